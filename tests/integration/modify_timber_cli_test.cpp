// Batch modification through the command line: the README's example modifies three braces of
// the sample from the schedule dialog and keeps its settings as a preset, which a later run
// recalls from the project file for the other three.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/cli_runner.h"

namespace {

using testing_support::CliRun;
using testing_support::readFile;

// A member's values as the project file holds them.
struct Member {
  // Fields stay empty or 0 when the file lacks the parameter or holds it with another JSON type,
  // so a member without TimberNo reads as number 0.
  std::string name;
  std::string type;
  double width = 0;
  double number = 0;
};

class ModifyTimberCliTest : public testing_support::CliFolderTest {
 protected:
  // The project's objects by element ID.
  static std::map<std::string, Member> members(const std::string& path) {
    std::map<std::string, Member> out;
    const nlohmann::json project = nlohmann::json::parse(readFile(path));
    // Only elements of kind "object" are kept, keyed by their id. Elements without an id all key
    // as "", and a later one replaces an earlier one.
    for (const auto& e : project.at("elements")) {
      if (e.value("kind", "") != "object") continue;
      Member m;
      for (const auto& p : e.value("parameters", nlohmann::json::array())) {
        const std::string name = p.value("name", "");
        const nlohmann::json value = p.value("value", nlohmann::json());
        if (name == "timberName" && value.is_string()) m.name = value.get<std::string>();
        if (name == "seasonType" && value.is_string()) m.type = value.get<std::string>();
        if (name == "profWide" && value.is_number()) m.width = value.get<double>();
        if (name == "TimberNo" && value.is_number()) m.number = value.get<double>();
      }
      out[e.value("id", "")] = m;
    }
    return out;
  }
  // The README's fenced block that starts with first.
  static std::string readmeBlock(const std::string& first) {
    const std::string readme = readFile(std::string(TRESTLAR_SOURCE_DIR) + "/README.md");
    // from + 4 skips the opening "```\n", so the block starts at first. A missing block records a
    // failure and returns an empty script.
    const std::size_t from = readme.find("```\n" + first);
    EXPECT_NE(from, std::string::npos) << first;
    if (from == std::string::npos) return "";
    // If no closing fence follows, to is npos and substr takes the rest of the README.
    const std::size_t to = readme.find("```\n", from + 4);
    return readme.substr(from + 4, to - from - 4);
  }
};

TEST_F(ModifyTimberCliTest, TheReadmeExampleModifiesThreeBracesAndALaterRunRecallsItsPreset) {
  const std::string sample = std::string(TRESTLAR_SOURCE_DIR) + "/examples/barn.trestlar";
  const std::string first = write("first.txt", readmeBlock("# Three braces"));
  const std::string second = write("second.txt", readmeBlock("# The other three braces"));
  const std::string out1 = dir_ + "/first.trestlar";
  const std::string out2 = dir_ + "/second.trestlar";
  CliRun run = trestlar("run " + sample + " " + first + " -o " + out1);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::map<std::string, Member> before = members(sample);
  const std::map<std::string, Member> once = members(out1);
  // The first script sets these three braces to a Seasoned "Brace" 0.125 wide.
  for (const char* id : {"BRC-02", "BRC-05", "BRC-09"}) {
    EXPECT_EQ(once.at(id).name, "Brace") << id;
    EXPECT_EQ(once.at(id).type, "Seasoned") << id;
    EXPECT_DOUBLE_EQ(once.at(id).width, 0.125) << id;
    // Rounded to 125 mm the braces no longer match the number they shared.
    EXPECT_EQ(once.at(id).number, 0) << id;
  }
  // Members the script did not pick keep their type, width and number.
  for (const char* id : {"BRC-12", "BRC-16", "BRC-19", "PST-01"}) {
    EXPECT_EQ(once.at(id).type, before.at(id).type) << id;
    EXPECT_DOUBLE_EQ(once.at(id).width, before.at(id).width) << id;
    EXPECT_EQ(once.at(id).number, before.at(id).number) << id;
  }
  // The preset saved by the first run must be listed under its label "Knee brace".
  CliRun prefs = trestlar("prefs " + out1);
  ASSERT_EQ(prefs.status, 0) << prefs.err;
  EXPECT_NE(prefs.out.find("<label>Knee brace</label>"), std::string::npos) << prefs.out;

  // The second run starts from the first run's output, so the preset it applies can only come from
  // that project file.
  run = trestlar("run " + out1 + " " + second + " -o " + out2);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::map<std::string, Member> twice = members(out2);
  // All six braces now hold the preset's values, and none keeps a timber number.
  for (const char* id : {"BRC-02", "BRC-05", "BRC-09", "BRC-12", "BRC-16", "BRC-19"}) {
    EXPECT_EQ(twice.at(id).type, "Seasoned") << id;
    EXPECT_DOUBLE_EQ(twice.at(id).width, 0.125) << id;
    EXPECT_EQ(twice.at(id).number, 0) << id;
  }
  EXPECT_EQ(twice.at("PST-01").type, before.at("PST-01").type);
}

// "Cancel" keeps the project's presets as they were, whatever the run made.
TEST_F(ModifyTimberCliTest, CancelKeepsTheProjectsPresets) {
  // Sets 125mm in dialog 32526, then chooses "New Preset..." and cancels. Dialog 32600 names a
  // "Knee" preset, and dialog 32523 selects item 1 of 33 and clicks 4.
  const std::string script = write("cancel.txt",
                                   "pick BRC-02\n"
                                   "menu Framing/Schedule/Schedule Timber...\n"
                                   "dialog 32526\n  set 6 125mm\n  choose 37 \"New Preset...\"\n  cancel\n"
                                   "dialog 32600\n  set 4 Knee\n"
                                   "dialog 32523\n  select 33 1\n  click 4\nend\n");
  const std::string out = dir_ + "/cancelled.trestlar";
  CliRun run = trestlar("run " + std::string(TRESTLAR_SOURCE_DIR) + "/examples/barn.trestlar " + script + " -o " + out);
  ASSERT_EQ(run.status, 0) << run.err;
  // BRC-02 keeps its 0.1 width, and no preset named Knee reaches the saved file.
  EXPECT_DOUBLE_EQ(members(out).at("BRC-02").width, 0.1);
  CliRun prefs = trestlar("prefs " + out);
  ASSERT_EQ(prefs.status, 0) << prefs.err;
  EXPECT_EQ(prefs.out.find("Knee"), std::string::npos) << prefs.out;
}

}  // namespace
