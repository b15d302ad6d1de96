/*
 * Carries out session scripts on the host one line at a time. splitScriptLine cuts a line into
 * words, readScriptLine finds the verb in kVerbs or toolVerbs and checks its word count, and the
 * verb's function acts on the ScriptRun. Dialog verbs gather actions into a block that a "dialog"
 * line opens. The block goes to the host's dialog manager at "end", at the next dialog or menu
 * line, or at the end of the script; alert and save-file answers are queued at once. After each
 * menu choice, afterCommand turns host errors, missing dialogs and unused answers into errors or
 * notes. runRun reads the script, runs it, saves the project, then moves staged saves into place.
 */
#include "cli/script.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/commands.h"
#include "cli/script_draw.h"
#include "cli/script_pointer.h"
#include "cli/terminal_session.h"

namespace trestlar {

using standin::DialogAction;
using standin::ScriptAnswer;

namespace {

// Bytes a script may not hold: the C0 controls (a NUL would cut a text where the host reads
// it, a line feed would split a name) and DEL. Tabs and carriage returns outside texts are
// blanks.
bool controlByte(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

std::string byteName(char c) {
  static const char digits[] = "0123456789ABCDEF";
  // The high four bits pick the first hex digit and the low four the second, so a tab prints as
  // "0x09".
  const auto b = static_cast<unsigned char>(c);
  return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

}  // namespace

// Accepts an optional sign, digits with an optional point and fraction (at least one digit in
// all), and an optional exponent with at least one digit. The whole word must match. So "1.", ".5"
// and "-2e3" pass, while "e3", "1e", "0x10", "inf" and "nan" fail, though std::strtod would read
// some of them. isfinite turns away overflow such as "1e999". value changes only on success.
bool scriptNumber(const std::string& word, double& value) {
  std::size_t i = 0, n = word.size(), digits = 0;
  auto digit = [&](std::size_t k) { return k < n && std::isdigit(static_cast<unsigned char>(word[k])); };
  if (i < n && (word[i] == '+' || word[i] == '-')) ++i;
  for (; digit(i); ++i) ++digits;
  if (i < n && word[i] == '.')
    for (++i; digit(i); ++i) ++digits;
  if (digits == 0) return false;
  if (i < n && (word[i] == 'e' || word[i] == 'E')) {
    ++i;
    if (i < n && (word[i] == '+' || word[i] == '-')) ++i;
    if (!digit(i)) return false;
    while (digit(i)) ++i;
  }
  if (i != n) return false;
  double v = std::strtod(word.c_str(), nullptr);
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

std::string menuPath(const ScriptLine& line) {
  std::string path;
  // Joins the words after the verb with single blanks. So "menu Framing/Schedule/Enumerate
  // Timbers" gives the path "Framing/Schedule/Enumerate Timbers" without quotes.
  for (std::size_t i = 1; i < line.words.size(); ++i) path += (i > 1 ? " " : "") + line.words[i];
  return path;
}

bool splitScriptLine(const std::string& line, std::vector<std::string>& words, std::string& error) {
  // Cleared first, so a false return can leave the words read before the fault.
  words.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // A comment, unless a verb's word "#N" (a pop-up entry by its number).
    if (c == '#' && (words.empty() || i + 1 >= line.size() || !std::isdigit(static_cast<unsigned char>(line[i + 1]))))
      break;
    // A word runs to the next blank; a double quote inside it takes a text with blanks
    // (NAME="Wall plate" is the word NAME=Wall plate).
    std::string word;
    // Quoted and unquoted pieces join into one word, so a"b c"d gives the word "ab cd".
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
      char d = line[i++];
      if (d != '"') {
        if (controlByte(d)) {
          error = "the line holds the control character " + byteName(d);
          return false;
        }
        word += d;
        continue;
      }
      bool closed = false;
      while (i < line.size()) {
        char q = line[i++];
        if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          word += line[i++];
        } else if (q == '"') {
          closed = true;
          break;
        } else if (controlByte(q)) {
          error = "a text holds the control character " + byteName(q);
          return false;
        } else {
          word += q;
        }
      }
      if (!closed) {
        error = "a text has no closing quote";
        return false;
      }
    }
    // An empty text "" still makes a word: an empty one, which save-file then turns away.
    words.push_back(word);
  }
  return true;
}

namespace {

bool itemNumber(const std::string& word, int16_t& item, std::string& error) {
  char* end = nullptr;
  // strtol saturates on overflow, so a huge number fails the 32767 test instead of wrapping. An
  // empty word fails the first test.
  long n = std::strtol(word.c_str(), &end, 10);
  if (word.empty() || !end || *end != '\0' || n < 1 || n > 32767) {
    error = "\"" + word + "\" is not an item number";
    return false;
  }
  item = int16_t(n);
  return true;
}

// The verbs that act in a dialog, and whether their first word is an item.
struct DialogVerb {
  const char* name;
  DialogAction::Kind kind;
  bool hasItem;
};
// Every verb that kVerbs sends to verbDialogAction needs a row here, or dialogActionOf rejects it.
// hasItem makes the first word after the verb an item number.
const DialogVerb kDialogVerbs[] = {
    {"set", DialogAction::Kind::Set, true},       {"choose", DialogAction::Kind::Choose, true},
    {"select", DialogAction::Kind::Select, true}, {"edit", DialogAction::Kind::Edit, true},
    {"click", DialogAction::Kind::Click, true},   {"ok", DialogAction::Kind::Ok, false},
    {"cancel", DialogAction::Kind::Cancel, false}, {"size", DialogAction::Kind::Resize, false},
};

// Adds the action of a dialog verb's line to the dialog block being written.
bool dialogAction(ScriptRun& run, const ScriptLine& line, std::string& error) {
  ScriptAnswer* block = run.dialogBlock();
  // With no block, the error asks for a "dialog" line first.
  if (!block) {
    error = "\"" + line.words[0] + "\" answers a dialog: start the answers with a \"dialog\" line";
    return false;
  }
  DialogAction action;
  if (!dialogActionOf(line, action, error)) return false;
  block->actions.push_back(action);
  return true;
}

bool verbDialog(ScriptRun& run, const ScriptLine& line, std::string& error) {
  int32_t dialog = 0;
  if (line.words.size() > 1) {
    char* end = nullptr;
    long n = std::strtol(line.words[1].c_str(), &end, 10);
    // The dialog ID must lie from 1 to 0x7FFFFFFF. Without one, the block keeps 0.
    if (!end || *end != '\0' || n < 1 || n > 0x7FFFFFFF) {
      error = "\"" + line.words[1] + "\" is not a dialog number";
      return false;
    }
    dialog = int32_t(n);
  }
  // Any block still open is handed over first, so two dialog lines in a row give two blocks. If
  // that fails, no new block starts.
  if (!run.endDialog(error)) return false;
  run.beginDialog(dialog, line.number);
  return true;
}

bool verbDialogAction(ScriptRun& run, const ScriptLine& line, std::string& error) {
  return dialogAction(run, line, error);
}

bool verbAlert(ScriptRun& run, const ScriptLine& line, std::string&) {
  // The alert answer is queued at once, outside any open block. An alert line inside a dialog's
  // answers is therefore queued ahead of that block.
  ScriptAnswer answer;
  answer.kind = ScriptAnswer::Kind::Alert;
  answer.button = line.words[1];
  answer.line = line.number;
  run.host().dialogs().queue(answer);
  return true;
}

bool verbSaveFile(ScriptRun& run, const ScriptLine& line, std::string& error) {
  // An empty path would cancel the dialog where the script meant to save.
  if (line.words[1].empty()) {
    error = "save-file needs a path (or cancel)";
    return false;
  }
  ScriptAnswer answer;
  answer.kind = ScriptAnswer::Kind::SaveFile;
  // The word "cancel" gives an empty path, which cancels the dialog. Any other path goes through
  // savePath, so the add-on writes to the staged file.
  answer.path = line.words.size() > 1 && line.words[1] != "cancel" ? run.savePath(line.words[1]) : std::string();
  answer.line = line.number;
  run.host().dialogs().queue(answer);
  return true;
}

bool verbEnd(ScriptRun& run, const ScriptLine&, std::string& error) { return run.endDialog(error); }

}  // namespace

std::string ScriptRun::savePath(const std::string& path) {
  // Without a staging function the path stays as given. Otherwise the pair (asked path, staged
  // path) is kept for runRun to place after a good run, and the add-on gets the staged path.
  // Naming a path twice records it twice.
  if (!stage_) return path;
  saved_.emplace_back(path, stage_(path));
  return saved_.back().second;
}

namespace {

bool verbMenu(ScriptRun& run, const ScriptLine& line, std::string& error) {
  // Answers still being gathered are handed over before the command, so the command's dialogs can
  // use them.
  if (!run.endDialog(error)) return false;
  standin::Host& host = run.host();
  const std::string path = menuPath(line);
  standin::MenuItem item;
  if (!host.findMenuItem(path, item)) {
    error = "there is no menu item \"" + path + "\" (trestlar menus lists them)";
    return false;
  }
  if (item.flags & platform::kMenuItemDisabled) {
    error = "the menu item \"" + item.path + "\" is greyed";
    return false;
  }
  // The count taken before the choice lets afterCommand look only at the dialogs this command
  // opened.
  std::size_t before = host.dialogs().records().size();
  host.chooseMenuItem(item.menuList, item.itemIndex);
  return run.afterCommand(line, before, error);
}

// The two numbers are the fewest and most words after the verb; -1 sets no upper limit. form is
// the text of the "expected" error. findScriptVerb searches this table before the tool verbs, so a
// name here hides a tool verb of the same name.
const std::vector<ScriptVerb> kVerbs = {
    {"menu", 1, -1, &verbMenu, "menu PATH", "choose a menu item (\"Framing/Schedule/Enumerate Timbers\")"},
    {"dialog", 0, 1, &verbDialog,
     "dialog [ID]", "start the answers for the next dialog (ID: its dialog resource)"},
    {"set", 2, 2, &verbDialogAction, "set ITEM VALUE", "type a value into a field, set a check box (on/off)"},
    {"choose", 2, 2, &verbDialogAction, "choose ITEM ENTRY", "choose a pop-up entry by its text, or #N"},
    {"select", 2, -1, &verbDialogAction, "select ITEM ROW...", "select list rows (from 1), or none"},
    {"edit", 4, 4, &verbDialogAction, "edit LIST ROW COL VALUE", "select a row and set the field laid on its column"},
    {"click", 1, 1, &verbDialogAction, "click ITEM", "click a button, check box or radio button"},
    {"size", 2, 2, &verbDialogAction, "size WIDTH HEIGHT", "drag the dialog to a size in pixels"},
    {"ok", 0, 0, &verbDialogAction, "ok", "click OK (item 1)"},
    {"cancel", 0, 0, &verbDialogAction, "cancel", "click Cancel (item 2)"},
    {"end", 0, 0, &verbEnd, "end", "end the answers for a dialog"},
    {"alert", 1, 1, &verbAlert, "alert BUTTON", "answer the next alert with a button (its text or number)"},
    {"save-file", 1, 1, &verbSaveFile,
     "save-file PATH", "answer the next save-file dialog with PATH (cancel: cancel it)"},
    {"point", 2, 3, &verbPoint, "point X Y [Z]", "click a point for the next point request or line end"},
    {"arc", 2, 4, &verbArc, "arc X Y [Z] [cw]", "click the end of the next arc request (cw: drawn clockwise)"},
    {"polygon", 1, -1, &verbPolygon, "polygon X Y ... | back", "add vertices to the next polygon request"},
    {"escape", 0, 0, &verbEscape, "escape", "cancel the next input request"},
    {"draw", 3, -1, &verbDraw, "draw hatch|slab X Y [arc=ANGLE] ... [hole X Y ...] [view=NAME] [as=NAME]",
     "draw a polygon with the host's tool (arc= the edge ending at the vertex before, radians or deg)"},
};

}  // namespace

const std::vector<ScriptVerb>& scriptVerbs() { return kVerbs; }

const ScriptVerb* findScriptVerb(const std::string& name) {
  for (const ScriptVerb& v : kVerbs)
    if (name == v.name) return &v;
  for (const ScriptVerb& v : toolVerbs())
    if (name == v.name) return &v;
  return nullptr;
}

bool dialogActionOf(const ScriptLine& line, DialogAction& action, std::string& error) {
  // An empty line gives an empty verb, which matches no row and ends in the "no action" error.
  const std::string verb = line.words.empty() ? std::string() : line.words[0];
  for (const DialogVerb& v : kDialogVerbs) {
    if (verb != v.name) continue;
    DialogAction made;
    made.kind = v.kind;
    made.line = line.number;
    std::size_t first = 1;
    if (v.hasItem) {
      if (line.words.size() < 2 || !itemNumber(line.words[1], made.item, error)) {
        // A bad item number keeps itemNumber's message; only a missing item replaces it.
        if (line.words.size() < 2) error = "\"" + verb + "\" needs an item";
        return false;
      }
      first = 2;
    }
    // The words after the item, or after the verb, become the arguments. "set 5 on" gives item 5
    // and args ["on"]; "ok" gives no item and no args.
    made.args.assign(line.words.begin() + std::ptrdiff_t(first), line.words.end());
    action = made;
    return true;
  }
  error = "\"" + verb + "\" is no action in a dialog";
  return false;
}

bool readScriptLine(int number, const std::string& text, ScriptLine& line, const ScriptVerb*& verb,
                    std::string& error) {
  line = ScriptLine();
  line.number = number;
  verb = nullptr;
  if (!splitScriptLine(text, line.words, error)) return false;
  // A blank or comment-only line succeeds with verb left null, and runLine does nothing with it.
  if (line.words.empty()) return true;
  const ScriptVerb* found = findScriptVerb(line.words[0]);
  if (!found) {
    error = "unknown verb \"" + line.words[0] + "\"";
    return false;
  }
  int given = int(line.words.size()) - 1;
  // given counts the words after the verb. "point 1 2 3 4" gives 4, over point's most of 3, so the
  // error quotes "point X Y [Z]".
  if (given < found->minWords || (found->maxWords >= 0 && given > found->maxWords)) {
    error = std::string("expected ") + found->form;
    return false;
  }
  verb = found;
  return true;
}

void ScriptRun::beginDialog(int32_t dialog, int line) {
  // Overwrites whatever block_ held. verbDialog ends the previous block before calling this.
  block_ = ScriptAnswer();
  block_.kind = ScriptAnswer::Kind::Dialog;
  block_.dialog = dialog;
  block_.line = line;
  open_ = true;
}

bool ScriptRun::endDialog(std::string& error) {
  if (!open_) return true;
  open_ = false;
  standin::DialogManager& dialogs = host_.dialogs();
  // A copy: what the actions bring up may start answers of its own.
  const ScriptAnswer block = block_;
  // When no open dialog takes the block, it is queued for a dialog the next command brings up.
  // Otherwise the dialog manager's script error decides the result, and an empty one is success.
  if (!dialogs.answerOpenDialog(block)) {
    dialogs.queue(block);
    return true;
  }
  error = dialogs.scriptError();
  return error.empty();
}

bool ScriptRun::afterCommand(const ScriptLine& line, std::size_t recordsBefore, std::string& error) {
  standin::DialogManager& dialogs = host_.dialogs();
  // A script error the host recorded during the command is reported before anything else, ahead of
  // pointer input and unused answers.
  if (!dialogs.scriptError().empty()) {
    error = dialogs.scriptError();
    return false;
  }
  if (!pointerAfterCommand(*this, line, error)) return false;
  const auto& records = dialogs.records();
  for (std::size_t i = recordsBefore; i < records.size(); ++i)
    if (records[i].missing)
      notes_.push_back("line " + std::to_string(line.number) + ": dialog " + std::to_string(records[i].resourceId) +
                       " could not be opened; nothing changed");
  if (!dialogs.pendingAnswers().empty()) {
    const ScriptAnswer& left = dialogs.pendingAnswers().front();
    const char* what = left.kind == ScriptAnswer::Kind::Dialog  ? "no dialog opened for the answers"
                       : left.kind == ScriptAnswer::Kind::Alert ? "no alert was shown for the answer"
                                                                : "no save-file dialog was shown for the answer";
    error = "line " + std::to_string(left.line) + ": " + what + " (the command of line " +
            std::to_string(line.number) + " has ended)";
    dialogs.dropAnswers();
    return false;
  }
  return true;
}

bool ScriptRun::runLine(int number, const std::string& text, std::string& error) {
  ScriptLine line;
  const ScriptVerb* verb = nullptr;
  std::string why;
  // The verb runs only when the line read cleanly and is not blank.
  if (readScriptLine(number, text, line, verb, why) && (!verb || verb->run(*this, line, why))) return true;
  // Messages from the host carry their line already.
  error = why.compare(0, 5, "line ") == 0 ? why : "line " + std::to_string(number) + ": " + why;
  return false;
}

void ScriptRun::name(const std::string& label, const platform::Guid& guid) {
  names_[label] = guid;
  // "last" always follows the latest naming, so a later line can refer to the newest named element
  // without a label of its own.
  names_["last"] = guid;
}

bool ScriptRun::element(const std::string& word, platform::Guid& guid, std::string& error) {
  auto named = names_.find(word);
  // Lookup goes label, then GUID text, then element ID. A label whose element is gone falls
  // through to the next two. When several elements share an ID, the first found is used.
  if (named != names_.end() && host_.model().find(named->second)) {
    guid = named->second;
    return true;
  }
  platform::Guid parsed{};
  if (standin::parseGuid(word, parsed) && host_.model().find(parsed)) {
    guid = parsed;
    return true;
  }
  // An element ID of an element of any kind, in any view.
  std::vector<standin::HostElement*> byId = host_.model().findById(word);
  if (!byId.empty()) {
    guid = byId.front()->header().guid;
    return true;
  }
  error = "no element is named \"" + word + "\" (give one a name with as=NAME, or use its element ID)";
  return false;
}

bool ScriptRun::run(const std::string& text, std::string& error) {
  // Editors that save UTF-8 may start the file with a byte order mark.
  static const std::string kByteOrderMark = "\xEF\xBB\xBF";
  std::istringstream lines(text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0
                               ? text.substr(kByteOrderMark.size())
                               : text);
  std::string raw;
  int number = 0;
  // getline drops the line feed. A carriage return left from CRLF ends is a blank to
  // splitScriptLine. The run stops at the first line that fails.
  while (std::getline(lines, raw))
    if (!runLine(++number, raw, error)) return false;
  // A dialog block still open at the end is handed over like an "end" line. Answers then left in
  // the queue have no menu line to use them.
  if (!endDialog(error)) return false;
  if (!host_.dialogs().pendingAnswers().empty()) {
    const ScriptAnswer& left = host_.dialogs().pendingAnswers().front();
    error = "line " + std::to_string(left.line) + ": these answers are followed by no menu line to use them";
    return false;
  }
  return pointerAfterScript(*this, error);
}

int runRun(const SessionOptions& options, const Arguments& args) {
  ParsedArguments parsed;
  std::string error;
  if (!parseArguments(args, {"--verbose"}, {"-o"}, parsed, error)) return fail(error + " for run (see trestlar --help)");
  if (parsed.plain.size() != 2) return fail("run takes a project and a script (trestlar run PROJECT SCRIPT [-o OUT] [--verbose])");
  const std::string& project = parsed.plain[0];
  const std::string& scriptPath = parsed.plain[1];
  // "-": a person at the terminal, or lines piped in, carried out one at a time.
  if (scriptPath == "-")
    return runTerminal(options, project, parsed.has("-o") ? parsed.value("-o") : project, parsed.has("--verbose"));
  // A folder opens as a stream that reads nothing: it would run as an empty script.
  std::error_code ignored;
  // A folder would open as a stream that reads nothing and run as an empty script.
  if (std::filesystem::is_directory(scriptPath, ignored))
    return fail(scriptPath + ": is a folder, not a script; " + project + " is left as it was");
  std::ifstream in(scriptPath, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  // The whole script is read before the session opens, so a script that cannot be read stops the
  // run before the project is opened.
  if (!in || in.bad()) return fail(scriptPath + ": cannot be read; " + project + " is left as it was");

  Session session;
  if (!openSession(session, options, project, error)) return fail(error);
  if (parsed.has("--verbose")) session.echoAnswers();
  ScriptRun run(session.host());
  // A file the add-on saves while the run goes takes its place only once the run has gone well.
  run.setStaging([&session](const std::string& path) { return session.stageOutput(path); });
  bool ok = run.run(text.str(), error);
  for (const std::string& note : run.notes()) std::cerr << "trestlar: " << scriptPath << ": " << note << "\n";
  // A script line that failed after a host call was made to fail says which call it was.
  if (!ok) return fail(session, scriptPath + ": " + error + "; " + project + " is left as it was");
  std::string out = parsed.has("-o") ? parsed.value("-o") : project;
  // With no -o the project is saved over itself. The staged files are placed only after this save
  // succeeds.
  if (!session.saveProject(out, error)) return fail(error);
  for (const auto& file : run.savedFiles()) {
    // A save the user or the add-on called off wrote nothing, and leaves the file as it was.
    if (!std::filesystem::exists(file.second)) continue;
    // Each staged file moves to the path the script gave for it.
    if (!session.placeOutput(file.second, file.first, error)) return fail(error);
  }
  std::cout << "saved " << out << "\n";
  return 0;
}

}  // namespace trestlar
