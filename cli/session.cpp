#include "cli/session.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "host/dialogs/dialog_text.h"
#include "host/files/file_replace.h"
#include "platform/host_records.h"

namespace trestlar {

using standin::terminalText;

std::string Session::defaultAddonPath() {
  if (const char* env = std::getenv("TRESTLAR_ADDON")) return env;
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "libtrestlar.so";
  std::string exe(buffer, std::size_t(n));
  std::string dir = exe.substr(0, exe.find_last_of('/'));
  return dir + "/lib/libtrestlar.so";
}

std::string Session::defaultConfigFolder() {
  if (const char* env = std::getenv("TRESTLAR_CONFIG_DIR"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config";
  return std::string();
}

Session::~Session() {
  // Library parts written by a command whose project was not saved are put back as they were,
  // so that a failed run leaves every file as it found it.
  if (host_) {
    std::string problem;
    if (!host_->library().written().restore(problem))
      std::cerr << "trestlar: library parts could not all be put back as they were: " << problem << "\n";
  }
  // The host first: it unloads the add-on through the table while the fault plan still lives.
  host_.reset();
  // A fault sweep learns from here how many calls a run makes (the K past which nothing fails).
  const char* countFile = std::getenv("TRESTLAR_HOST_CALL_COUNT");
  if (options_.failHostCall > 0 && countFile && *countFile) {
    if (FILE* out = std::fopen(countFile, "w")) {
      std::fprintf(out, "%d\n", faults_.calls);
      std::fclose(out);
    }
  }
  for (const std::string& path : staged_) std::remove(path.c_str());
}

bool Session::start(const SessionOptions& options, std::string& error) {
  options_ = options;
  host_ = std::make_unique<standin::Host>();
  host_->setApplicationDataFolder(options.configFolder.empty() ? defaultConfigFolder() : options.configFolder);
  host_->setAlertEcho([](const standin::AlertRecord& alert) {
    std::cerr << terminalText(alert.title.empty() ? "Alert" : alert.title, false) << ": "
              << terminalText(alert.text, false) << "\n";
  });
  // Every save of the session is judged by what the host saw before anything is written.
  host_->setSaveCheck([this](std::string& why) {
    if (succeeded(why)) return true;
    why += ", so nothing was saved";
    return false;
  });
  // Progress windows show as a bar when someone watches standard error.
  if (::isatty(2)) {
    host_->dialogs().setProgressEcho([](const standin::ProgressRecord& p) {
      std::cerr << "\r" << standin::progressBarLine(p, 30) << "\033[K";
      if (p.closed) std::cerr << "\n";
      std::cerr.flush();
    });
  }
  if (options.failHostCall > 0) {
    faults_ = standin::FaultPlan();
    faults_.failAt = options.failHostCall;
    host_->setTable(standin::faultyTable(host_->table(), faults_));
  }
  std::string path = options.addonPath.empty() ? defaultAddonPath() : options.addonPath;
  options_.inputs.push_back(path);
  auto module = standin::AddonModule::open(path, error);
  if (!module) return false;
  if (host_->load(std::move(module), error)) return true;
  // A call made to fail is the cause of whatever the add-on answered.
  if (faults_.fired && !succeeded(error)) error += ", so the add-on could not be loaded";
  return false;
}

namespace {

std::string answeredBy(int line) {
  return line > 0 ? " (line " + std::to_string(line) + ")" : " (the script has no answer for it)";
}

}  // namespace

void Session::echoAnswers() {
  if (!host_) return;
  host_->dialogs().setDialogEcho(
      [](const standin::OpenDialog& dialog, const standin::ScriptAnswer* answer) {
        std::cerr << "dialog " << dialog.resourceId << " \"" << terminalText(dialog.title, false) << "\" opens: "
                  << (answer ? "the answers of line " + std::to_string(answer->line)
                             : std::string("the script has no answers for it"))
                  << "\n";
      },
      [](const standin::DialogRecord& record) {
        std::cerr << "dialog " << record.resourceId << " \"" << terminalText(record.title, false)
                  << "\" closes with item " << record.closedBy << "\n";
      });
  // A modeless dialog's lists as they stand once it has opened and after each block of the
  // script's answers in it: one line per row, cells between " | ", selected rows marked "*".
  host_->dialogs().setModelessEcho([](const standin::OpenDialog& dialog) {
    for (const standin::DialogItem& item : dialog.items) {
      if (item.kind != platform::kDGList) continue;
      std::cerr << "dialog " << dialog.resourceId << " \"" << dialog.title << "\" list " << item.id << ": "
                << item.rows.size() << (item.rows.size() == 1 ? " row" : " rows") << "\n";
      for (std::size_t r = 0; r < item.rows.size(); ++r) {
        const bool selected = r < item.selected.size() && item.selected[r];
        std::cerr << (selected ? "* " : "  ") << r + 1;
        for (const std::string& cell : item.rows[r]) std::cerr << " | " << cell;
        std::cerr << "\n";
      }
    }
  });
  // Undo steps as the add-on closes them.
  host_->setUndoEcho([](const standin::UndoRecord& step) { std::cerr << "undo step \"" << step.name << "\"\n"; });
  // Alerts are printed as they come in any case; the answer follows.
  host_->setAlertEcho([](const standin::AlertRecord& alert) {
    std::cerr << terminalText(alert.title.empty() ? "Alert" : alert.title, false) << ": "
              << terminalText(alert.text, false) << "\n";
    std::string button = alert.answer >= 1 && std::size_t(alert.answer) <= alert.buttons.size()
                             ? alert.buttons[std::size_t(alert.answer) - 1]
                             : std::to_string(alert.answer);
    std::cerr << "alert answered \"" << terminalText(button, false) << "\"" << answeredBy(alert.answerLine) << "\n";
  });
  // The view's zooms: where the add-on takes the window (Zoom To Next).
  host_->model().setViewEcho([](const standin::ProjectModel::ViewRecord& view) {
    if (view.what != "zoom") return;
    std::cerr << "zoom: the window shows x " << view.box.xMin << " to " << view.box.xMax << ", y " << view.box.yMin
              << " to " << view.box.yMax << "\n";
  });
  host_->pointer().setEcho([](const standin::InputRecord& request) {
    std::cerr << "prompt \"" << terminalText(request.prompt, false) << "\" (" << standin::inputKindName(request.kind)
              << "): ";
    if (request.answerLine > 0) std::cerr << request.answerText << " (line " << request.answerLine << ")";
    else std::cerr << "the script has no answer for it";
    std::cerr << "\n";
  });
}

bool Session::openProject(const std::string& path, std::string& error) {
  if (!host_) {
    error = "the host is not started";
    return false;
  }
  if (!host_->openProject(path, error)) {
    if (faults_.fired) error += " (" + faultNote() + ")";
    return false;
  }
  options_.inputs.push_back(path);
  // What of the project's library did not load is said now: its parts' members would
  // otherwise drop out of the work without a word.
  for (const std::string& message : host_->library().messages())
    std::cerr << "trestlar: " << path << ": " << message << "\n";
  return true;
}

bool Session::saveProject(const std::string& path, std::string& error) {
  if (!host_) {
    error = "the host is not started";
    return false;
  }
  const std::string target = path.empty() ? host_->projectPath() : path;
  if (!target.empty() && !checkOutputFile(target, true, error)) return false;
  // What the project stored and the add-on could not read would be replaced by its defaults.
  if (host_->moduleDataUnread() && !options_.force) {
    const std::string& package = host_->unreadModulePackage();
    error = "the project's module data did not read (" + (package.empty() ? std::string("no package named") : package) +
            "), so saving would replace it with defaults (--force saves all the same); nothing was saved";
    // A read that failed because a call was made to fail says which call.
    if (faults_.fired) error = faultNote() + ": " + error;
    return false;
  }
  if (!host_->saveProject(path, error, options_.force)) return false;
  // The saved project counts on the library parts the command wrote: they now stand.
  host_->library().written().forget();
  return true;
}

bool Session::checkOutput(const std::string& output, std::string& error) const {
  return checkOutputFile(output, false, error);
}

bool Session::checkOutputFile(const std::string& output, bool projectSave, std::string& error) const {
  const std::string project = host_ ? host_->projectPath() : std::string();
  for (const std::string& input : options_.inputs) {
    if (!standin::sameFile(output, input)) continue;
    // Saving a project over the file it came from is what a save is.
    if (projectSave && !project.empty() && standin::sameFile(input, project)) continue;
    error = output + ": is the same file as " + input + ", which this command reads; nothing was written";
    return false;
  }
  switch (standin::replaceable(output)) {
    case standin::Replaceable::notRegular:
      error = output + ": is not a regular file, so it is not replaced; nothing was written";
      return false;
    case standin::Replaceable::readOnly:
      if (options_.force) break;
      error = output + ": is read-only (--force replaces it and keeps it read-only); nothing was written";
      return false;
    case standin::Replaceable::absent:
    case standin::Replaceable::file: break;
  }
  return true;
}

std::string Session::faultNote() const {
  if (!faults_.fired) return std::string();
  return "host call " + std::to_string(faults_.failAt) + " (" + (faults_.operation ? faults_.operation : "?") +
         ") was made to fail";
}

bool Session::succeeded(std::string& error) const {
  if (faults_.fired) {
    error = faultNote();
    return false;
  }
  if (host_) {
    const auto& alerts = host_->alerts();
    for (std::size_t i = alertsSettled_; i < alerts.size(); ++i) {
      const standin::AlertRecord& alert = alerts[i];
      if (alert.kind != platform::kAlertError) continue;
      error = "the add-on reported an error (\"" + alert.text + "\")";
      return false;
    }
  }
  return true;
}

bool Session::writeOutput(const std::string& output, const std::string& bytes, std::string& error) {
  if (!succeeded(error)) {
    error += ", so nothing was written";
    return false;
  }
  if (!checkOutput(output, error)) return false;
  return standin::writeFileReplacing(output, bytes, options_.force, error);
}

std::string Session::stageOutput(const std::string& output) {
  // Beside the file the output replaces, so that putting it in place is one rename.
  const std::string base = standin::hiddenSibling(output, ".trestlar-" + std::to_string(::getpid()) + "-");
  std::string staged;
  for (int n = 0; n < 100; ++n) {
    staged = base + std::to_string(n);
    if (standin::replaceable(staged) == standin::Replaceable::absent) break;
  }
  staged_.push_back(staged);
  return staged;
}

bool Session::placeOutput(const std::string& staged, const std::string& output, std::string& error) {
  bool ok = succeeded(error);
  if (!ok) error += ", so nothing was written";
  // A writer that answered success without writing anything has not written the output.
  if (ok && standin::replaceable(staged) == standin::Replaceable::absent) {
    error = output + ": the add-on wrote nothing, so it is left as it was";
    ok = false;
  }
  ok = ok && checkOutput(output, error) && standin::replaceFile(staged, output, options_.force, error);
  if (!ok) std::remove(staged.c_str());
  return ok;
}

}  // namespace trestlar
