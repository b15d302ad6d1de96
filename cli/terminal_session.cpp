/*
 * Drives a started Session from a line-oriented input stream: each line is split, read as a script
 * line and carried out through run_ against the host, and failures are reported with their line
 * number. TerminalSession also registers itself as the host's dialog, alert, save-file and pointer
 * person, so a modal dialog, alert, save-file request or click request raised while a command runs
 * is answered by reading further lines from the same stream under a nested prompt. Without an
 * interactive terminal, or once input has ended, each such request gets no answer and a note says
 * what it gets instead. The destructor unregisters these handlers and restores the alert echo.
 * runTerminal opens the session, runs the loop and saves, and while interactive it goes round
 * again when the save is refused.
 */
#include "cli/terminal_session.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "cli/commands.h"
#include "cli/script_pointer.h"
#include "host/dialogs/dialog_text.h"

namespace trestlar {

using standin::DialogRecord;
using standin::ItemRecord;

using standin::changedLines;
using standin::dialogLines;
using standin::terminalText;

namespace {

std::string quoted(const std::string& text) { return terminalText(text, true); }
std::string dialogName(const DialogRecord& dialog) { return standin::dialogHeading(dialog); }

// A verb's form with blanks after it up to width.
std::string padded(const std::string& form, std::size_t width) {
  // A form already width long or longer comes back unchanged, so columns shift rather than cut;
  // "end" with width 28 gets 25 blanks.
  return form.size() >= width ? form : form + std::string(width - form.size(), ' ');
}

// Item 1 reads OK and 2 Cancel; any other number, including the 0 used when no record is found,
// reads "item N".
std::string closedBy(int32_t item) { return item == 1 ? "OK" : item == 2 ? "Cancel" : "item " + std::to_string(item); }

// The words of a line, joined by single blanks.
std::string joined(const std::vector<std::string>& words, std::size_t first) {
  std::string text;
  // The blank goes only between words: {"alert", "Save", "As"} from first 1 gives "Save As"; a
  // first at or past the end gives "".
  for (std::size_t i = first; i < words.size(); ++i) text += (i > first ? " " : "") + words[i];
  return text;
}

const char* alertKindName(int32_t kind) {
  switch (kind) {
    case platform::kAlertError:
      return "error";
    case platform::kAlertWarning:
      return "warning";
    default:
      return "alert";
  }
}

}  // namespace

// session must already be started, since session.host() dereferences its host; run_ is built over
// that same host.
TerminalSession::TerminalSession(Session& session, std::istream& in, std::ostream& out, std::ostream& err,
                                 bool interactive)
    : session_(session), run_(session.host()), in_(in), out_(out), err_(err), interactive_(interactive) {
  // Each handler captures this, so they are all replaced in the destructor before the object goes.
  standin::DialogPerson person;
  person.dialog = [this](int16_t dialId) { workDialog(dialId); };
  person.alert = [this](int32_t kind, const std::string& title, const std::string& text,
                        const std::vector<std::string>& buttons,
                        int32_t& answer) { return answerAlert(kind, title, text, buttons, answer); };
  person.saveFile = [this](const std::string& name, const std::string& extension, std::string& path) {
    return answerSaveFile(name, extension, path);
  };
  session_.host().dialogs().setPerson(std::move(person));
  session_.host().pointer().setPerson([this](const standin::InputRecord& request, const std::string& refused) {
    return answerClick(request, refused);
  });
  // An alert shown to the person is not printed again once answered.
  echo_ = session_.host().alertEcho();
  session_.host().setAlertEcho([this](const standin::AlertRecord& alert) {
    // answerAlert sets alertShown_ when it handles an alert; the next echo clears the flag instead
    // of printing, so each handled alert suppresses exactly one echo.
    if (alertShown_)
      alertShown_ = false;
    else if (echo_)
      echo_(alert);
  });
}

TerminalSession::~TerminalSession() {
  session_.host().dialogs().setPerson(standin::DialogPerson());
  session_.host().pointer().setPerson(nullptr);
  session_.host().setAlertEcho(echo_);
}

bool TerminalSession::read(const std::string& prompt, std::string& text) {
  // Once end of input was seen, every later read fails at once, so nested prompts after it fall
  // back to their defaults.
  if (ended_) return false;
  if (interactive_) out_ << prompt << std::flush;
  if (!std::getline(in_, text)) {
    ended_ = true;
    // Ctrl-D leaves the cursor after the prompt.
    if (interactive_) out_ << "\n" << std::flush;
    return false;
  }
  // Editors that save UTF-8 may start a file with a byte order mark.
  static const std::string kByteOrderMark = "\xEF\xBB\xBF";
  // lines_ counts every line read, nested prompts included, and only the very first line of the
  // stream has a byte order mark stripped.
  if (++lines_ == 1 && text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
    text.erase(0, kByteOrderMark.size());
  return true;
}

bool TerminalSession::readWords(const std::string& prompt, std::vector<std::string>& words) {
  std::string line;
  // Skips blank lines and lines that do not split (reporting those); true only with at least one
  // word, false only when input ends.
  while (read(prompt, line)) {
    std::string error;
    words.clear();
    if (!splitScriptLine(line, words, error)) report(lines_, error);
    else if (!words.empty()) return true;
  }
  return false;
}

void TerminalSession::report(int line, const std::string& error) {
  std::string message = error.compare(0, 5, "line ") == 0 ? error : "line " + std::to_string(line) + ": " + error;
  const std::string fault = session_.faultNote();
  // The fault note is appended once, and not when the message already quotes it.
  if (!fault.empty() && message.find(fault) == std::string::npos) message += " (" + fault + ")";
  err_ << "trestlar: -: " << terminalText(message, false) << "\n" << std::flush;
}

void TerminalSession::note(const std::string& message) {
  // Uses current_, the line of the command being carried out, since nested prompts move lines_ on.
  err_ << "trestlar: -: line " << current_ << ": " << message << "\n" << std::flush;
}

// Returns the number of lines that failed, counting the tail checks after the loop.
int TerminalSession::run() {
  int failed = 0;
  std::string text;
  while (read("trestlar> ", text)) {
    // Fixed before the line runs, because a dialog or alert it raises reads more lines and
    // advances lines_.
    current_ = lines_;
    std::vector<std::string> words;
    std::string error;
    if (splitScriptLine(text, words, error) && !words.empty()) {
      // The terminal's own words: they change nothing.
      if (words[0] == "help" && words.size() == 1) {
        help();
        continue;
      }
      if (words[0] == "show" && words.size() == 1) {
        showOpenDialogs();
        continue;
      }
      // "end" outside a dialog block ends the session.
      if (words[0] == "end" && words.size() == 1 && !run_.dialogBlock()) break;
    }
    ScriptLine line;
    const ScriptVerb* verb = nullptr;
    if (!readScriptLine(current_, text, line, verb, error)) {
      report(current_, error);
      ++failed;
      continue;
    }
    // A line read without error but with no verb is neither carried out nor counted as failed.
    if (verb && !perform(line, *verb)) ++failed;
  }
  // A dialog block left open is carried out or queued, as the end of a script does.
  current_ = lines_;
  std::string error;
  if (!run_.endDialog(error)) {
    report(current_, error);
    ++failed;
  }
  standin::DialogManager& dialogs = session_.host().dialogs();
  dialogs.clearScriptError();
  // Answers queued for dialogs no command opened are reported at the line of the first, dropped,
  // and count as one failure.
  if (!dialogs.pendingAnswers().empty()) {
    report(dialogs.pendingAnswers().front().line,
           "these answers are followed by no menu line to use them; they are dropped");
    dialogs.dropAnswers();
    ++failed;
  }
  if (!pointerAfterScript(run_, error)) {
    report(current_, error);
    ++failed;
  }
  return failed;
}

bool TerminalSession::perform(const ScriptLine& line, const ScriptVerb& verb) {
  // Modeless dialogs are snapshotted only when interactive, since only then are their changes
  // printed.
  const auto before = interactive_ ? modelessStates() : std::map<int16_t, DialogRecord>();
  const auto& alerts = session_.host().alerts();
  // Only alerts shown while this verb runs are judged here.
  const std::size_t alertsBefore = alerts.size();
  std::string error;
  bool ok = verb.run(run_, line, error);
  // notesShown_ persists across lines, so each note of the run is printed once.
  for (; notesShown_ < run_.notes().size(); ++notesShown_)
    err_ << "trestlar: -: " << terminalText(run_.notes()[notesShown_], false) << "\n";
  // A command that showed an error alert failed, though the line was carried out; once said,
  // it no longer stands in the way of saving the work of the others.
  for (std::size_t i = alertsBefore; ok && i < alerts.size(); ++i) {
    if (alerts[i].kind != platform::kAlertError) continue;
    error = "the add-on reported an error (" + quoted(alerts[i].text) + ")";
    ok = false;
  }
  // After each line, so a failure already reported here no longer makes Session::succeeded refuse
  // the final save.
  session_.settleAlerts();
  if (!ok) {
    report(line.number, error);
    // What failed is over: the next line starts afresh. Answers queued for a command that did
    // not run wait for the next one.
    session_.host().dialogs().clearScriptError();
    session_.host().pointer().clearFailure();
  }
  if (interactive_) showModelessChanges(before);
  return ok;
}

void TerminalSession::help() {
  out_ << "Lines are carried out at once:\n";
  // Script verbs, then tool verbs, then the terminal's own show and end.
  for (const auto* verbs : {&scriptVerbs(), &toolVerbs()})
    for (const ScriptVerb& verb : *verbs) out_ << "  " << padded(verb.form, 28) << " " << verb.help << "\n";
  out_ << "  " << padded("show", 28) << " show the open dialogs\n"
       << "  " << padded("end", 28) << " save the project and leave (in a dialog block: end the block)\n";
}

void TerminalSession::showOpenDialogs() {
  bool any = false;
  for (const auto& d : session_.host().dialogs().openDialogs()) {
    if (!d->open) continue;
    for (const std::string& l : dialogLines(standin::DialogManager::state(*d))) out_ << l << "\n";
    any = true;
  }
  if (!any) out_ << "no dialog is open\n";
  out_ << std::flush;
}

std::map<int16_t, DialogRecord> TerminalSession::modelessStates() const {
  std::map<int16_t, DialogRecord> states;
  for (const auto& d : session_.host().dialogs().openDialogs())
    if (d->open && !d->modal) states[d->dialId] = standin::DialogManager::state(*d);
  return states;
}

void TerminalSession::showModelessChanges(const std::map<int16_t, DialogRecord>& before) {
  standin::DialogManager& dialogs = session_.host().dialogs();
  // Only dialogs open before the line are compared; one the line opened is printed by workDialog
  // instead.
  for (const auto& entry : before) {
    const standin::OpenDialog* d = dialogs.dialog(entry.first);
    // Gone from the manager means the line closed it.
    if (!d) {
      out_ << dialogName(entry.second) << " is closed\n";
      continue;
    }
    std::vector<std::string> lines = changedLines(entry.second, standin::DialogManager::state(*d));
    if (lines.empty()) continue;
    out_ << dialogName(entry.second) << " now:\n";
    for (const std::string& l : lines) out_ << l << "\n";
  }
  out_ << std::flush;
}

void TerminalSession::workDialog(int16_t dialId) {
  standin::DialogManager& dialogs = session_.host().dialogs();
  const standin::OpenDialog* d = dialogs.dialog(dialId);
  if (!d) return;
  DialogRecord shown = standin::DialogManager::state(*d);
  const std::string name = dialogName(shown);
  // A modeless dialog is not answered here; the method returns and the dialog stays open.
  if (!d->modal) {
    // A modeless dialog stays open: the person works in it with dialog blocks.
    if (!interactive_) return;
    for (const std::string& l : dialogLines(shown)) out_ << l << "\n";
    out_ << "It stays open: work in it with \"dialog " << shown.resourceId << "\", its actions, then \"end\".\n"
         << std::flush;
    return;
  }
  // Returns without acting on the modal dialog.
  if (!interactive_ || ended_) {
    note(terminalText(name, false) + " has no answers, so it is cancelled");
    return;
  }
  for (const std::string& l : dialogLines(shown)) out_ << l << "\n";
  out_ << "Answer with set, choose, select, edit, click, ok or cancel (show: the whole dialog).\n" << std::flush;
  const int32_t resource = shown.resourceId;
  const std::string prompt = "dialog " + std::to_string(resource) + "> ";
  std::string text;
  while (read(prompt, text)) {
    const int number = lines_;
    ScriptLine line;
    const ScriptVerb* verb = nullptr;
    std::string error;
    if (!splitScriptLine(text, line.words, error)) {
      report(number, error);
      continue;
    }
    if (line.words.empty()) continue;
    if (line.words[0] == "show" || line.words[0] == "help") {
      const standin::OpenDialog* live = dialogs.dialog(dialId);
      if (live)
        for (const std::string& l : dialogLines(standin::DialogManager::state(*live))) out_ << l << "\n";
      out_ << "Answer with set, choose, select, edit, click, ok or cancel.\n" << std::flush;
      continue;
    }
    if (line.words[0] == "end") {
      report(number, "this dialog is modal: it closes with ok or cancel");
      continue;
    }
    standin::DialogAction action;
    // The line must read as a script line and also convert to a dialog action; either error is
    // reported and the prompt repeats.
    if (!readScriptLine(number, text, line, verb, error) || !dialogActionOf(line, action, error)) {
      report(number, error);
      continue;
    }
    if (!dialogs.act(dialId, action, error)) {
      report(number, error);
      continue;
    }
    const standin::OpenDialog* live = dialogs.dialog(dialId);
    // The action closed the dialog; its closing item comes from the last record of the same
    // resource, 0 when there is none.
    if (!live) {
      const DialogRecord* record = dialogs.lastRecord(resource);
      out_ << name << " closed with " << closedBy(record ? record->closedBy : 0) << "\n" << std::flush;
      return;
    }
    DialogRecord now = standin::DialogManager::state(*live);
    // Changes are against what was last shown, which is then replaced, so each action prints only
    // its own changes.
    std::vector<std::string> lines = changedLines(shown, now);
    if (lines.empty()) out_ << "(nothing changed)\n";
    for (const std::string& l : lines) out_ << l << "\n";
    out_ << std::flush;
    shown = std::move(now);
  }
  // The dialog manager cancels what is left open.
  current_ = lines_;
  note(terminalText(name, false) + ": the input has ended, so it is cancelled");
}

bool TerminalSession::answerAlert(int32_t kind, const std::string& title, const std::string& text,
                                  const std::vector<std::string>& given, int32_t& answer) {
  // An alert without buttons of its own has OK.
  const std::vector<std::string> buttons = given.empty() ? std::vector<std::string>{"OK"} : given;
  const std::string shown =
      std::string(alertKindName(kind)) + (title.empty() ? "" : " " + quoted(title)) + ": " + quoted(text);
  // Set before the non-interactive return too, so that alert is noted rather than echoed as well.
  alertShown_ = true;
  if (!interactive_ || ended_) {
    note(shown + " has no answer, so it gets " + quoted(buttons.back()));
    return false;
  }
  out_ << shown << "\n ";
  for (std::size_t b = 0; b < buttons.size(); ++b) out_ << "  " << b + 1 << " " << quoted(buttons[b]);
  out_ << "\nAnswer with a button's number or text.\n" << std::flush;
  std::vector<std::string> words;
  while (readWords("alert> ", words)) {
    // "alert BUTTON" as in scripts, or the button alone.
    const std::string button = words[0] == "alert" && words.size() == 2 ? words[1] : joined(words, 0);
    if (standin::DialogManager::alertButton(buttons, button, answer)) return true;
    report(lines_, "the alert has no button " + quoted(button));
  }
  current_ = lines_;
  note(shown + ": the input has ended, so it gets " + quoted(buttons.back()));
  return false;
}

bool TerminalSession::answerSaveFile(const std::string& defaultName, const std::string& extension, std::string& path) {
  const std::string shown =
      "save-file " + quoted(defaultName) + (extension.empty() ? "" : " (." + terminalText(extension, false) + ")");
  if (!interactive_ || ended_) {
    note(shown + " has no answer, so it is cancelled");
    return false;
  }
  out_ << shown << "\nAnswer with a path, or cancel.\n" << std::flush;
  std::vector<std::string> words;
  while (readWords("save-file> ", words)) {
    // An optional leading "save-file" verb; exactly one path word must follow.
    const std::size_t first = words[0] == "save-file" ? 1 : 0;
    if (words.size() != first + 1 || words[first].empty()) {
      report(lines_, "expected a path (in quotes when it has blanks), or cancel");
      continue;
    }
    if (words[first] == "cancel") return false;
    path = words[first];
    return true;
  }
  current_ = lines_;
  note(shown + ": the input has ended, so it is cancelled");
  return false;
}

bool TerminalSession::answerClick(const standin::InputRecord& request, const std::string& refused) {
  const std::string shown = "prompt " + quoted(request.prompt) + " (" + standin::inputKindName(request.kind) + ")";
  // A previous answer's refusal is reported before asking again.
  if (!refused.empty()) report(lines_, refused);
  if (!interactive_ || ended_) {
    note(shown + " has no answer, so it is cancelled as Escape does");
    return false;
  }
  const std::string verb = standin::inputAnswerVerb(request.kind);
  out_ << shown << "\nAnswer with " << verb << " or escape.\n" << std::flush;
  std::string text;
  while (read(verb + "> ", text)) {
    ScriptLine line;
    const ScriptVerb* found = nullptr;
    std::string error;
    if (!readScriptLine(lines_, text, line, found, error)) {
      report(lines_, error);
      continue;
    }
    if (!found) continue;
    const std::string name = found->name;
    // Only these verbs answer a click request; others are reported and the prompt repeats.
    if (name != "point" && name != "arc" && name != "polygon" && name != "escape") {
      report(lines_, "a click request takes point, arc, polygon or escape");
      continue;
    }
    // The verb queues the answer the request then takes.
    if (found->run(run_, line, error)) return true;
    report(lines_, error);
  }
  current_ = lines_;
  note(shown + ": the input has ended, so it is cancelled as Escape does");
  return false;
}

int runTerminal(const SessionOptions& options, const std::string& project, const std::string& out, bool verbose) {
  Session session;
  std::string error;
  if (!openSession(session, options, project, error)) return fail(error);
  if (verbose) session.echoAnswers();
  // An error the add-on showed while the project opened would keep the work from being saved:
  // said now, before any is done.
  if (!session.succeeded(error)) return fail(session, error + "; " + project + " is left as it was");
  // Interactive only when standard input is a terminal, which also decides prompts, dialog display
  // and retries.
  const bool interactive = ::isatty(0) == 1;
  TerminalSession terminal(session, std::cin, std::cout, std::cerr, interactive);
  if (interactive)
    std::cout << project << " is open. Type lines as in a session script (help lists the verbs); end or Ctrl-D saves\n"
              << "and leaves, Ctrl-C leaves without saving.\n";
  int failed = 0;
  for (;;) {
    // Each pass runs until end or end of input; a refused save lets an interactive person go on
    // and type end again.
    failed += terminal.run();
    if (session.saveProject(out, error)) break;
    // A person who typed end may put the matter right and try again; the work is still here.
    if (!interactive || terminal.inputEnded()) return fail(error);
    std::cerr << "trestlar: " << error << "; the session goes on (end tries again)\n";
  }
  std::cout << "saved " << out << "\n";
  // Failed lines change the exit status only for a script; an interactive session that saved
  // returns 0.
  if (failed > 0 && !interactive)
    return fail("-: " + std::to_string(failed) + (failed == 1 ? " line" : " lines") +
                " could not be carried out (above) and changed nothing; the project was saved with the others");
  return 0;
}

}  // namespace trestlar
