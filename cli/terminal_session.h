// A person at the terminal working the stand-in host (trestlar run PROJECT -): lines are read
// one at a time and carried out at once with the verbs of session scripts; a dialog, alert,
// save-file dialog or click request that no queued answer takes is shown on the terminal and
// answered there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "cli/script.h"
#include "cli/session.h"

namespace trestlar {

// Reads lines and carries them out in a host with the add-on loaded, asking what the host asks
// when interactive (a person types at a terminal); otherwise a dialog nobody answered is
// cancelled, an alert gets its last button, a save-file dialog is cancelled and a click
// request escaped, each with a note on err.
class TerminalSession {
 public:
  TerminalSession(Session& session, std::istream& in, std::ostream& out, std::ostream& err, bool interactive);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Reads and carries out lines until "end" or the end of input; answers how many lines could
  // not be carried out (each reported on err, the session going on).
  int run();
  // True once the input has ended.
  bool inputEnded() const { return ended_; }

 private:
  // Reads the next line, showing prompt when interactive; false at the end of input.
  bool read(const std::string& prompt, std::string& text);
  // Reads the next line that holds words, reporting one that does not split; false at the end
  // of input.
  bool readWords(const std::string& prompt, std::vector<std::string>& words);
  // Reports a line that could not be carried out.
  void report(int line, const std::string& error);
  void note(const std::string& message);
  // Carries out a line of the session; false when it could not be.
  bool perform(const ScriptLine& line, const ScriptVerb& verb);
  void help();
  void showOpenDialogs();
  std::map<int16_t, standin::DialogRecord> modelessStates() const;
  void showModelessChanges(const std::map<int16_t, standin::DialogRecord>& before);

  // What the host asks.
  void workDialog(int16_t dialId);
  bool answerAlert(int32_t kind, const std::string& title, const std::string& text,
                   const std::vector<std::string>& buttons, int32_t& answer);
  bool answerSaveFile(const std::string& defaultName, const std::string& extension, std::string& path);
  bool answerClick(const standin::InputRecord& request, const std::string& refused);

  Session& session_;
  ScriptRun run_;
  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  bool interactive_;
  bool ended_ = false;
  int lines_ = 0;    // lines read
  int current_ = 0;  // the line of the session being carried out
  std::size_t notesShown_ = 0;
  std::function<void(const standin::AlertRecord&)> echo_;  // the alert echo the session had
  bool alertShown_ = false;                                // the alert being answered was shown to the person
};

// trestlar run PROJECT - [-o OUT] [--verbose]: the session on standard input, then the
// project saved to out.
int runTerminal(const SessionOptions& options, const std::string& project, const std::string& out, bool verbose);

}  // namespace trestlar
