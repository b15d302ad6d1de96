// trestlar run PROJECT -: lines carried out one at a time, piped in (no one to ask) and typed
// by a person at a terminal (driven under tmux).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/cli_runner.h"

namespace {

using testing_support::CliRun;
using testing_support::readFile;

// A copy of the bundled sample in a folder of its own.
class TerminalTest : public testing_support::CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    project_ = sample();
  }
  // trestlar run PROJECT - with input piped in.
  CliRun piped(const std::string& input, const std::string& options = std::string()) {
    return trestlar("run " + project_ + " - " + options + " < " + write("input.txt", input));
  }
  bool saved(const std::string& text) const { return readFile(project_).find(text) != std::string::npos; }
  // trestlar with the tests' pointer add-on (tests/pointer_addon).
  CliRun pointer(const std::string& args) {
    return testing_support::runTrestlar("--addon " + std::string(TRESTLAR_POINTER_ADDON_PATH) + " " + args,
                                        dir_ + "/config");
  }
  // Makes the project a new one of the pointer add-on's.
  void pointerProject() {
    project_ = dir_ + "/p.trestlar";
    ASSERT_EQ(pointer("new " + project_).status, 0);
  }

  std::string project_;
};

const std::string kProjectNumber = "dialog 32514\n  set 4 P-7\nmenu Framing/Preferences/Project...\n";

TEST_F(TerminalTest, PipedLinesAreCarriedOutInOrderAndTheEndOfInputSaves) {
  CliRun run = piped(kProjectNumber + "dialog 32514\n  set 6 JW\nmenu Framing/Preferences/Project...\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "saved " + project_ + "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(saved("<projectNo>P-7</projectNo>"));
  EXPECT_TRUE(saved("<personID>JW</personID>"));
}

TEST_F(TerminalTest, EndSavesAndTheLinesAfterItAreNotRead) {
  CliRun run = piped(kProjectNumber + "end\ndialog 32514\n  set 4 P-8\nmenu Framing/Preferences/Project...\n",
                     "-o " + dir_ + "/out.trestlar");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "saved " + dir_ + "/out.trestlar\n");
  const std::string out = readFile(dir_ + "/out.trestlar");
  EXPECT_NE(out.find("<projectNo>P-7</projectNo>"), std::string::npos);
  EXPECT_EQ(out.find("P-8"), std::string::npos);
  // -o leaves the project as it was.
  EXPECT_EQ(readFile(project_), readFile(std::string(TRESTLAR_SOURCE_DIR) + "/examples/barn.trestlar"));
}

// With no one at a terminal, what no line answered is refused: where a script would press OK
// the dialog is cancelled, an alert gets its last button.
TEST_F(TerminalTest, WhatNoLineAnswersIsCancelledWhenNoOneIsAsked) {
  ASSERT_EQ(piped("").status, 0);
  const std::string unchanged = readFile(project_);
  CliRun run = piped("menu Framing/Schedule/Enumerate Timbers\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "trestlar: -: line 1: dialog 32518 \"Enumerating Timbers\" has no answers, so it is cancelled\n");
  EXPECT_EQ(readFile(project_), unchanged);
  // The same line in a script numbers the timbers.
  ASSERT_EQ(trestlar("run " + project_ + " " + write("number.txt", "menu Framing/Schedule/Enumerate Timbers\n")).status,
            0);
  EXPECT_NE(readFile(project_), unchanged);

  // "Make Default" asks for confirmation: nobody confirms, so no default list is written.
  run = piped("dialog 32515\n  click 16\n  ok\nmenu Framing/Preferences/Joints...\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("has no answer, so it gets \"Cancel\""), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/config/Trestlar/Default Joints.xml"));
}

TEST_F(TerminalTest, ABadLineIsReportedAndTheSessionGoesOn) {
  struct Case {
    const char* line;
    const char* message;
  };
  // Each bad line comes before the answers and the command that follow it.
  const Case cases[] = {
      {"saw beam", "line 1: unknown verb \"saw\""},
      {"set 4", "line 1: expected set ITEM VALUE"},
      {"click 4", "line 1: \"click\" answers a dialog: start the answers with a \"dialog\" line"},
      {"menu Framing/Preferences/Roofs...",
       "line 1: there is no menu item \"Framing/Preferences/Roofs...\" (trestlar menus lists them)"},
      {"dialog 32516\n  set 17 many\nmenu Framing/Preferences/Reports...",
       "line 2: \"many\" is not a whole number for item 17 (int)"},
      {"place tool Rectilinear 0 0 length=nan", "line 1: \"nan\" is not a number (length)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::copy_file(std::string(TRESTLAR_SOURCE_DIR) + "/examples/barn.trestlar", project_,
                               std::filesystem::copy_options::overwrite_existing);
    CliRun run = piped(std::string(c.line) + "\n" + kProjectNumber);
    // The work of the other lines is saved, but the run says that a line failed.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "saved " + project_ + "\n");
    EXPECT_EQ(run.err,
              "trestlar: -: " + std::string(c.message) +
                  "\ntrestlar: -: 1 line could not be carried out (above) and changed nothing; the project was "
                  "saved with the others\n");
    EXPECT_TRUE(saved("<projectNo>P-7</projectNo>"));
  }
}

// An error alert fails its command's line but not the session: the other lines' work is saved.
TEST_F(TerminalTest, ACommandThatShowsAnErrorFailsItsLineAndTheOthersAreSaved) {
  // "Make Default" cannot write where a folder stands in the way of the default file.
  std::filesystem::create_directories(dir_ + "/config/Trestlar/Default Joints.xml");
  CliRun run =
      piped("dialog 32515\n  click 16\n  alert OK\n  cancel\nmenu Framing/Preferences/Joints...\n" + kProjectNumber);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "saved " + project_ + "\n");
  EXPECT_NE(run.err.find("trestlar: -: line 5: the add-on reported an error (\"The default list could not be written "
                         "into the preferences folder\")\n"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(saved("<projectNo>P-7</projectNo>"));
}

TEST_F(TerminalTest, AnswersTypedForACommandThatIsNotFoundWaitForTheNextOne) {
  CliRun run =
      piped("dialog 32514\n  set 4 P-9\nmenu Framing/Preferences/Project\nmenu Framing/Preferences/Project...\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(saved("<projectNo>P-9</projectNo>"));
  // Answers no command took are dropped at the end, and said so; the project is still saved.
  run = piped("dialog 32514\n  set 4 P-10\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("line 1: these answers are followed by no menu line to use them; they are dropped"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "saved " + project_ + "\n");
}

// ---- a person at a terminal ----

bool haveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A terminal of 200 columns and 50 rows under a tmux server of its own, running one command.
class Terminal {
 public:
  explicit Terminal(const std::string& command)
      : socket_("trestlar-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count_)) {
    // The shell stays after the command so that its last words and status can be read.
    tmux("new-session -d -x 200 -y 50 -s t " + shellQuoted(command + "; echo \"[exit $?]\"; sleep 60"));
  }
  ~Terminal() { tmux("kill-server"); }

  // Types a line and waits for text to appear once more than it did before; false when it
  // does not within a few seconds.
  bool type(const std::string& line, const std::string& text) {
    const std::size_t seen = occurrences(screen(), text);
    tmux("send-keys -t t -l " + shellQuoted(line));
    tmux("send-keys -t t Enter");
    return waitFor(text, seen + 1);
  }
  // Presses Ctrl-D.
  bool endInput(const std::string& text) {
    tmux("send-keys -t t C-d");
    return waitFor(text, occurrences(screen(), text) + 1);
  }
  // Waits for text to appear count times on the screen and in its history.
  bool waitFor(const std::string& text, std::size_t count = 1) {
    // Under the sanitizers the program starts in a second or two.
    for (int i = 0; i < 300; ++i) {
      if (occurrences(screen(), text) >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // What the terminal shows, its history included.
  std::string screen() const {
    FILE* pipe = ::popen(("tmux -L " + socket_ + " capture-pane -p -J -S - -t t 2>/dev/null").c_str(), "r");
    std::string text;
    if (!pipe) return text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    ::pclose(pipe);
    return text;
  }

 private:
  static std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
  }
  void tmux(const std::string& args) const {
    const std::string command = "tmux -L " + socket_ + " " + args + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 && args != "kill-server") ADD_FAILURE() << "failed: " << command;
  }

  std::string socket_;
  static int count_;
};
int Terminal::count_ = 0;

// One thing a person types and what the terminal then shows.
struct Keys {
  std::string line;
  std::string shows;
};

// A session a person works through, and what the saved project then holds.
struct Scenario {
  const char* name;
  std::vector<Keys> keys;
  std::vector<std::string> saved;
};

class TerminalPersonTest : public TerminalTest {
 protected:
  void SetUp() override {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TerminalTest::SetUp();
  }
  // trestlar run PROJECT - with the add-on addon.
  std::string command(const std::string& addon = TRESTLAR_MODULE_PATH) const {
    return std::string(TRESTLAR_CLI_PATH) + " --addon " + addon + " --config " + dir_ + "/config run " + project_ +
           " -";
  }
};

TEST_F(TerminalPersonTest, APersonEditsANumberInPlaceAndSaves) {
  const Scenario scenarios[] = {
      {"a joint's length, in millimetres",
       {{"menu Framing/Preferences/Joints...", "dialog 32515> "},
        {"edit 12 2 4 250mm", "dialog 32515> "},
        {"ok", "dialog 32515 \"Joint Preferences\" closed with OK"},
        {"end", "[exit 0]"}},
       // The module data's XML, as the project file holds it in a JSON string.
       {"<name>Tenon2</name>\\n\\t\\t\\t<description>perpendicular over 8 inch</description>\\n\\t\\t\\t"
        "<additionalLength>0.25</additionalLength>"}},
      // The modeless timber schedule stays open after its command and is worked in with a
      // dialog block: the brace's number typed into its line's first column.
      {"a timber's number in the schedule",
       {{"pick PST-01 BRC-02", "trestlar> "},
        {"menu Framing/Schedule/Schedule Timber...", "It stays open: work in it with \"dialog 32523\""},
        {"dialog 32523", "trestlar> "},
        {"edit 33 1 1 42", "trestlar> "},
        {"end", "* 1  42 | Brace"},
        {"end", "[exit 0]"}},
       {"\"TimberNo\",\"type\":\"integer\",\"value\":42.0"}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    std::filesystem::copy_file(std::string(TRESTLAR_SOURCE_DIR) + "/examples/barn.trestlar", project_,
                               std::filesystem::copy_options::overwrite_existing);
    Terminal terminal(command());
    ASSERT_TRUE(terminal.waitFor("trestlar> ")) << terminal.screen();
    for (const Keys& k : s.keys) ASSERT_TRUE(terminal.type(k.line, k.shows)) << k.line << "\n" << terminal.screen();
    EXPECT_NE(terminal.screen().find("saved " + project_), std::string::npos) << terminal.screen();
    for (const std::string& text : s.saved) EXPECT_TRUE(saved(text)) << text << "\n" << readFile(project_);
  }
}

// The README's transcript, typed line by line: what the terminal shows holds the transcript's
// lines in order ("..." marking lines left out), and the project is saved as it says.
TEST_F(TerminalPersonTest, TheReadmeTranscriptIsWhatThePersonSees) {
  const std::string readme = readFile(std::string(TRESTLAR_SOURCE_DIR) + "/README.md");
  const std::string marker = "<!-- example: checked by tests/integration/terminal_cli_test.cpp -->\n```\n";
  const std::size_t start = readme.find(marker);
  ASSERT_NE(start, std::string::npos);
  const std::size_t from = start + marker.size();
  std::vector<std::string> transcript;
  std::istringstream block(readme.substr(from, readme.find("```", from) - from));
  for (std::string line; std::getline(block, line);) transcript.push_back(line);
  const std::string shell = "$ trestlar run barn.trestlar -";
  ASSERT_FALSE(transcript.empty());
  ASSERT_EQ(transcript.front(), shell);
  transcript.erase(transcript.begin());

  std::string run = command();
  run.replace(run.find(project_), project_.size(), "barn.trestlar");
  Terminal terminal("cd " + dir_ + " && " + run);
  ASSERT_TRUE(terminal.waitFor("trestlar> ")) << terminal.screen();
  // Each line typed after a prompt, waiting for the line the transcript shows next.
  for (std::size_t i = 0; i < transcript.size(); ++i) {
    const std::string& line = transcript[i];
    const std::size_t prompt = line.find("> ");
    if (prompt == std::string::npos || !(line.compare(0, 9, "trestlar>") == 0 || line.compare(0, 7, "dialog ") == 0))
      continue;
    // A line typed before its prompt shows would be echoed ahead of it: wait for the prompt to
    // be shown as often as the transcript has shown it so far.
    const std::string promptText = line.substr(0, prompt + 2);
    const auto shownSoFar = std::count_if(transcript.begin(), transcript.begin() + std::ptrdiff_t(i) + 1,
                                          [&](const std::string& l) { return l.find(promptText) != std::string::npos; });
    ASSERT_TRUE(terminal.waitFor(promptText, std::size_t(shownSoFar))) << line << "\n" << terminal.screen();
    const std::string next = i + 1 < transcript.size() ? transcript[i + 1] : "[exit 0]";
    ASSERT_TRUE(terminal.type(line.substr(prompt + 2), next)) << line << "\n" << terminal.screen();
  }
  ASSERT_TRUE(terminal.waitFor("[exit 0]")) << terminal.screen();
  std::vector<std::string> shown;
  std::istringstream screen(terminal.screen());
  for (std::string line; std::getline(screen, line);) shown.push_back(line);
  // Each run of lines between "..." follows the one before it, line for line.
  std::size_t at = 0;
  for (std::size_t i = 0; i < transcript.size();) {
    std::size_t end = i;
    while (end < transcript.size() && transcript[end] != "...") ++end;
    auto found = std::search(shown.begin() + std::ptrdiff_t(at), shown.end(), transcript.begin() + std::ptrdiff_t(i),
                             transcript.begin() + std::ptrdiff_t(end));
    ASSERT_TRUE(found != shown.end() || end == i) << "not shown: " << transcript[i] << "\n" << terminal.screen();
    at = std::size_t(found - shown.begin()) + (end - i);
    i = end + 1;
  }
  EXPECT_TRUE(saved("<additionalHours>2.75</additionalHours>"));
}

// A save that is refused loses nothing: the session goes on until it can save.
TEST_F(TerminalPersonTest, ARefusedSaveLeavesTheSessionOpenToTryAgain) {
  const std::string out = write("out.trestlar", "kept");
  std::filesystem::permissions(out, std::filesystem::perms::owner_read);
  Terminal terminal(command() + " -o " + out);
  ASSERT_TRUE(terminal.waitFor("trestlar> ")) << terminal.screen();
  ASSERT_TRUE(terminal.type("dialog 32514", "trestlar> ")) << terminal.screen();
  ASSERT_TRUE(terminal.type("set 4 P-11", "trestlar> ")) << terminal.screen();
  ASSERT_TRUE(terminal.type("menu Framing/Preferences/Project...", "trestlar> ")) << terminal.screen();
  ASSERT_TRUE(terminal.type("end", "the session goes on (end tries again)")) << terminal.screen();
  EXPECT_EQ(readFile(out), "kept");
  std::filesystem::permissions(out, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_TRUE(terminal.type("end", "[exit 0]")) << terminal.screen();
  EXPECT_NE(readFile(out).find("<projectNo>P-11</projectNo>"), std::string::npos);
}

TEST_F(TerminalPersonTest, TheDialogShowsItsItemsAndAListAsATable) {
  Terminal terminal(command());
  ASSERT_TRUE(terminal.waitFor("trestlar> ")) << terminal.screen();
  ASSERT_TRUE(terminal.type("menu Framing/Preferences/Joints...", "dialog 32515> ")) << terminal.screen();
  const std::string shown = terminal.screen();
  for (const char* line :
       {"dialog 32515 \"Joint Preferences\"", "    1 button  \"OK\"", "   14 button  \"Delete\"  disabled",
        "   10 real    0  hidden", "   12 list    \"Timber Joints\", 17 rows",
        "        1  Tenon1.5      | perpendicular up to 8 inch"})
    EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
  // Selecting a row shows its editors and marks the row; a disabled item is refused.
  ASSERT_TRUE(terminal.type("select 12 2", "dialog 32515> ")) << terminal.screen();
  EXPECT_NE(terminal.screen().find("      *  2  Tenon2"), std::string::npos) << terminal.screen();
  ASSERT_TRUE(terminal.type("set 40 x", "has no item 40")) << terminal.screen();
  ASSERT_TRUE(terminal.type("menu Framing/Preferences/Project...", "\"menu\" is no action in a dialog"))
      << terminal.screen();
  ASSERT_TRUE(terminal.type("cancel", "closed with Cancel")) << terminal.screen();
  ASSERT_TRUE(terminal.endInput("[exit 0]")) << terminal.screen();
}

// A name in the project is shown as data: the C1 control introducing a terminal command
// (U+009B) is shown escaped, so the terminal does not carry it out.
TEST_F(TerminalPersonTest, ANameCannotDriveTheTerminal) {
  CliRun run = piped(
      "dialog 32515\n  edit 12 1 1 \"A\xC2\x9B"
      "31mB\"\n  ok\nmenu Framing/Preferences/Joints...\n");
  ASSERT_EQ(run.status, 0) << run.err;
  Terminal terminal(command());
  ASSERT_TRUE(terminal.waitFor("trestlar> ")) << terminal.screen();
  ASSERT_TRUE(terminal.type("menu Framing/Preferences/Joints...", "dialog 32515> ")) << terminal.screen();
  EXPECT_NE(terminal.screen().find("A\\xC2\\x9B31mB"), std::string::npos) << terminal.screen();
  ASSERT_TRUE(terminal.type("cancel", "closed with Cancel")) << terminal.screen();
  ASSERT_TRUE(terminal.type("end", "[exit 0]")) << terminal.screen();
}

// The tests' pointer add-on asks for a point, the end of a line, an arc and a polygon, then
// tells what it got in an alert.
TEST_F(TerminalPersonTest, ClickRequestsAreAskedAndAnswerThatDoesNotFitIsAskedAgain) {
  pointerProject();
  Terminal terminal(command(TRESTLAR_POINTER_ADDON_PATH));
  ASSERT_TRUE(terminal.waitFor("trestlar> ")) << terminal.screen();
  ASSERT_TRUE(terminal.type("menu \"Pointer/Ask for Clicks\"", "point> ")) << terminal.screen();
  EXPECT_NE(terminal.screen().find("prompt \"Click a point\" (a point)"), std::string::npos) << terminal.screen();
  ASSERT_TRUE(terminal.type("polygon 1 1 2 2", "\"polygon\" does not answer a point: \"point\" or \"escape\" does"))
      << terminal.screen();
  ASSERT_TRUE(terminal.type("point 0 0", "point> ")) << terminal.screen();
  ASSERT_TRUE(terminal.type("point 2 0", "arc> ")) << terminal.screen();
  ASSERT_TRUE(terminal.type("arc 0 2 cw", "polygon> ")) << terminal.screen();
  ASSERT_TRUE(terminal.type("polygon 2 2 0 2 back 1 3", "alert> ")) << terminal.screen();
  EXPECT_NE(
      terminal.screen().find("alert \"Clicks\": \"point 0 0 0; line 2 0 0; arc 0 2 0 angle 1.5708; polygon 0 2 0, "
                             "2 2 0, 1 3 0\""),
      std::string::npos)
      << terminal.screen();
  ASSERT_TRUE(terminal.type("ok", "trestlar> ")) << terminal.screen();
  ASSERT_TRUE(terminal.endInput("[exit 0]")) << terminal.screen();
}

TEST_F(TerminalTest, AClickRequestNoLineAnswersIsEscaped) {
  pointerProject();
  const CliRun run =
      pointer("run " + project_ + " - < " + write("clicks.txt", "point 0 0\nmenu \"Pointer/Ask for Clicks\"\n"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "trestlar: -: line 2: prompt \"Click the end of the line\" (the end of a line) has no answer, so it is "
            "cancelled as Escape does\n"
            "trestlar: -: line 2: alert \"Clicks\": \"cancelled at the line\" has no answer, so it gets \"OK\"\n");
}

TEST_F(TerminalPersonTest, AnAlertIsAskedAndTheEndOfInputCancelsWhatIsOpen) {
  Terminal terminal(command());
  ASSERT_TRUE(terminal.waitFor("trestlar> ")) << terminal.screen();
  ASSERT_TRUE(terminal.type("menu Framing/Preferences/Joints...", "dialog 32515> ")) << terminal.screen();
  ASSERT_TRUE(terminal.type("click 16", "alert> ")) << terminal.screen();
  ASSERT_TRUE(terminal.type("Maybe", "the alert has no button \"Maybe\"")) << terminal.screen();
  ASSERT_TRUE(terminal.type("1", "dialog 32515> ")) << terminal.screen();
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/config/Trestlar/Default Joints.xml"));
  // Ctrl-D in the dialog cancels it, and the session ends with the project saved.
  ASSERT_TRUE(terminal.endInput("[exit 0]")) << terminal.screen();
  EXPECT_NE(terminal.screen().find("the input has ended, so it is cancelled"), std::string::npos) << terminal.screen();
  EXPECT_NE(terminal.screen().find("saved " + project_), std::string::npos) << terminal.screen();
}

}  // namespace
