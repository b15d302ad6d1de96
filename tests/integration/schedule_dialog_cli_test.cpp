// The timber schedule dialog through the command line: the README's worked examples (an edit
// in place with the list and the undo step shown, the cutting list it changes, Zoom To on two
// storeys) and values a script types that are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/cli_runner.h"

namespace {

using testing_support::CliRun;
using testing_support::readFile;

const std::string kBarn = std::string(TRESTLAR_SOURCE_DIR) + "/examples/barn.trestlar";

// The fenced block of README.md that starts with start (its first lines).
std::string readmeBlock(const std::string& start) {
  // The match starts at the opening fence, so from + 4 skips the three backticks and the newline,
  // and the block begins with start itself. The closing search also starts past the opening fence,
  // so that fence is not found again. The block runs up to the closing fence and keeps its own
  // last newline. For "```\nabc\n```\n", from is 0 and to is 8, so substr(4, 4) gives "abc\n". A
  // missing fence at either end gives an empty string, which each test refuses with ASSERT_FALSE.
  const std::string readme = readFile(std::string(TRESTLAR_SOURCE_DIR) + "/README.md");
  const std::size_t from = readme.find("```\n" + start);
  if (from == std::string::npos) return std::string();
  const std::size_t to = readme.find("```\n", from + 4);
  return to == std::string::npos ? std::string() : readme.substr(from + 4, to - from - 4);
}

// A parameter's value of the project's element of that element ID.
nlohmann::json parameter(const std::string& project, const std::string& id, const std::string& name) {
  // The file is parsed again on every call, so a value can be read from the sample and from an
  // output in the same expression. A missing element or parameter gives a null json, which makes
  // the comparison fail instead of throwing. If the first element with this ID lacks the
  // parameter, later elements with the same ID are still searched.
  const nlohmann::json p = nlohmann::json::parse(readFile(project));
  for (const auto& e : p.at("elements")) {
    if (e.value("id", "") != id) continue;
    for (const auto& q : e.value("parameters", nlohmann::json::array()))
      if (q.value("name", "") == name) return q.value("value", nlohmann::json());
  }
  return nlohmann::json();
}

// dir_, write() and trestlar() all come from CliFolderTest.
class ScheduleDialogCliTest : public testing_support::CliFolderTest {};

TEST_F(ScheduleDialogCliTest, TheReadmeEditShowsTheListAndOneUndoStepAndChangesTheCuttingList) {
  const std::string script = readmeBlock("# The brace, a post and a rafter");
  const std::string shown = readmeBlock("dialog 32523 \"Timber Schedule\" opens");
  const std::string cutting =
      readmeBlock("Description\tType\tNumber\tWidth\tDepth\tLength\tQuantity\tCubic Vol\tHours\nBrace\tGreen\t0\t");
  ASSERT_FALSE(script.empty());
  ASSERT_FALSE(shown.empty());
  ASSERT_FALSE(cutting.empty());
  const std::string out = dir_ + "/edited.trestlar";
  // With --verbose the dialog listing and the undo step go to stderr, and that output must equal
  // the README block character for character.
  CliRun run = trestlar("run " + kBarn + " " + write("edit.txt", script) + " -o " + out + " --verbose");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, shown);
  EXPECT_EQ(parameter(out, "BRC-02", "length"), 1.6);
  EXPECT_EQ(parameter(out, "BRC-02", "TimberNo"), 0);
  // The other braces keep their length and number.
  EXPECT_EQ(parameter(out, "BRC-05", "length"), parameter(kBarn, "BRC-05", "length"));
  // BRC-05 keeps its own number 3 while BRC-02 takes 0, so the edit reached one brace only.
  EXPECT_EQ(parameter(out, "BRC-05", "TimberNo"), 3);

  const std::string report = dir_ + "/cut.txt";
  run = trestlar("schedule " + out + " --cutlist --headings -o " + report);
  ASSERT_EQ(run.status, 0) << run.err;
  std::string lines;
  std::istringstream in(readFile(report));
  // Lines are read only until the text collected is as long as the README block, so rows below the
  // example are ignored. A trailing CR is dropped, and each line gets "\n" so it matches the
  // block's line ends.
  for (std::string line; lines.size() < cutting.size() && std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines += line + "\n";
  }
  EXPECT_EQ(lines, cutting);
}

TEST_F(ScheduleDialogCliTest, TheReadmeZoomToKeepsTheStoreyOfTheLastLine) {
  // The sample with a second storey, the rafter RFT-03 standing on it.
  nlohmann::json project = nlohmann::json::parse(readFile(kBarn));
  // The storey is added as index 1 at elevation 3.0, and only RFT-03 is moved onto it.
  project["storeys"].push_back({{"index", 1}, {"elevation", 3.0}, {"name", "First Floor"}});
  for (auto& e : project["elements"])
    if (e.value("id", "") == "RFT-03") e["storey"] = 1;
  const std::string two = write("two.trestlar", project.dump(2));
  // The link puts the example library beside the copy written into dir_.
  std::filesystem::create_symlink(std::string(TRESTLAR_SOURCE_DIR) + "/examples/library", dir_ + "/library");
  const std::string script = readmeBlock("pick PST-01 RFT-03");
  ASSERT_FALSE(script.empty());
  const std::string out = dir_ + "/zoomed.trestlar";
  CliRun run = trestlar("run " + two + " " + write("zoom.txt", script) + " -o " + out + " --verbose");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string readme = readFile(std::string(TRESTLAR_SOURCE_DIR) + "/README.md");
  const std::string zoom = "zoom: the window shows x -0.55 to 0.55, y -0.593633 to 3";
  // The same zoom line must appear in backticks in the README and as a full line on stderr, so the
  // README cannot drift from the program.
  EXPECT_NE(readme.find("`" + zoom + "`"), std::string::npos);
  EXPECT_NE(run.err.find(zoom + "\n"), std::string::npos) << run.err;
  // The last picked element, RFT-03, stands on storey 1, and the saved plan must stay on that
  // storey.
  EXPECT_EQ(nlohmann::json::parse(readFile(out))["plan"]["currentStorey"], 1);
}

TEST_F(ScheduleDialogCliTest, ValuesOutOfRangeAreRefusedAndTheProjectIsLeftAsItWas) {
  const struct {
    const char* edit;
    const char* message;
  } cases[] = {
      {"edit 33 1 5 long", "\"long\" is not a length"},
      {"edit 33 1 5 -1", "\"-1\" is outside the range of item 15 (length)"},
      {"edit 33 1 3 0", "\"0\" is outside the range of item 11 (length)"},
      {"edit 33 1 1 40000", "\"40000\" is outside the range of item 7 (int)"},
  };
  for (const auto& c : cases) {
    const std::string out = dir_ + "/refused.trestlar";
    const std::string script = write("bad.txt", std::string("pick BRC-02\nmenu Framing/Schedule/Schedule Timber...\n"
                                                            "dialog 32523\n  ") +
                                                    c.edit + "\nend\n");
    CliRun run = trestlar("run " + kBarn + " " + script + " -o " + out);
    EXPECT_EQ(run.status, 1) << c.edit;
    EXPECT_NE(run.err.find("line 4: " + std::string(c.message)), std::string::npos) << run.err;
    // A refused edit must leave no output file at all, not a partly edited one.
    EXPECT_FALSE(std::filesystem::exists(out)) << c.edit;
  }
}

}  // namespace
