// Joint checking through the command line: the README's walk over the bundled sample and the
// whole walk to its end, the zooms it prints and the project keeps, the joint symbols in
// pictures before and after marking, the visible area drawn, and a locked member refused.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/cli_runner.h"

namespace {

using testing_support::CliRun;
using testing_support::readFile;
using testing_support::runTrestlar;

const std::string kBarn = std::string(TRESTLAR_SOURCE_DIR) + "/examples/barn.trestlar";
const std::string kZoomToNext = "menu Framing/Joint/Zoom To Next\n";
const std::string kMarkAsChecked = "menu Framing/Joint/Mark As Checked\n";
// The joint symbols' colours as Cairo writes them: green (46, 139, 58) and red (214, 39, 40).
const std::string kGreen = "rgb(18.039216%,54.509804%,22.745098%)";
const std::string kRed = "rgb(83.921569%,15.294118%,15.686275%)";
const char* const kFlags[] = {"ValidSt", "ValidEn", "IntValid1", "IntValid2", "IntValid3"};

class JointsCliTest : public testing_support::CliFolderTest {
 protected:
  // Runs a script on the sample with --verbose, saving to name.
  CliRun walk(const std::string& script, const std::string& name) {
    return trestlar("run " + kBarn + " " + write(name + ".txt", script) + " -o " + dir_ + "/" + name + " --verbose");
  }
  // The fenced block of the README that starts with start.
  static std::string readmeBlock(const std::string& start) {
    const std::string readme = readFile(std::string(TRESTLAR_SOURCE_DIR) + "/README.md");
    const std::size_t from = readme.find("```\n" + start);
    if (from == std::string::npos) return std::string();
    const std::size_t to = readme.find("```\n", from + 4);
    return to == std::string::npos ? std::string() : readme.substr(from + 4, to - from - 4);
  }
  // The lines of text that start with prefix.
  static std::vector<std::string> linesStarting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
  }
  // A parameter of the element with that ID in a project file.
  static nlohmann::json parameter(const nlohmann::json& project, const std::string& id, const std::string& name) {
    for (const auto& e : project.at("elements")) {
      if (e.value("id", "") != id) continue;
      for (const auto& p : e.value("parameters", nlohmann::json::array()))
        if (p.value("name", "") == name) return p.at("value");
    }
    ADD_FAILURE() << id << " has no " << name;
    return nullptr;
  }
  // The zoom a project file keeps, as run --verbose prints a zoom.
  static std::string keptZoom(const nlohmann::json& project) {
    const auto& zoom = project.at("plan").at("zoom");
    std::ostringstream kept;
    kept << "zoom: the window shows x " << zoom[0].get<double>() << " to " << zoom[2].get<double>() << ", y "
         << zoom[1].get<double>() << " to " << zoom[3].get<double>();
    return kept.str();
  }
  static nlohmann::json load(const std::string& path) { return nlohmann::json::parse(readFile(path)); }
  // The sample's members in element order: their IDs and whether they count in schedules.
  static std::vector<std::pair<std::string, bool>> sampleMembers() {
    std::vector<std::pair<std::string, bool>> out;
    const nlohmann::json barn = load(kBarn);
    for (const auto& e : barn.at("elements"))
      if (e.value("kind", "") == "object") out.emplace_back(e.value("id", ""), parameter(barn, e.value("id", ""), "IncInSched") == true);
    return out;
  }
  // Expects the member's five flags all on (checked) or all as the sample has them (off).
  void expectFlags(const nlohmann::json& project, const std::string& id, bool on) {
    for (const char* flag : kFlags) EXPECT_EQ(parameter(project, id, flag), on) << id << " " << flag;
  }
};

TEST_F(JointsCliTest, TheReadmeExampleTicksOffTwoMembersAndPrintsItsZooms) {
  const std::string script = readmeBlock("# Show the unchecked joints, then walk");
  ASSERT_FALSE(script.empty());
  const std::string zooms = readmeBlock("zoom: ");
  ASSERT_FALSE(zooms.empty());
  CliRun run = walk(script, "checked.trestlar");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "saved " + dir_ + "/checked.trestlar\n");
  std::string printed;
  for (const std::string& line : linesStarting(run.err, "zoom: ")) printed += line + "\n";
  EXPECT_EQ(printed, zooms);

  const nlohmann::json project = load(dir_ + "/checked.trestlar");
  expectFlags(project, "PST-01", true);
  expectFlags(project, "BRC-02", true);
  expectFlags(project, "RFT-03", false);
  EXPECT_EQ(parameter(project, "PST-01", "showSyms"), "None");
  EXPECT_EQ(parameter(project, "BRC-02", "showSyms"), "Unchecked");
  EXPECT_EQ(parameter(project, "RFT-03", "showSyms"), "Unchecked");
  // The project keeps the last zoom, BRC-02's.
  const std::vector<std::string> lines = linesStarting(zooms, "zoom: ");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(keptZoom(project), lines[1]);
}

TEST_F(JointsCliTest, TheWholeWalkChecksEveryScheduledMemberAndItsLastStepFindsNone) {
  std::string script = readmeBlock("# Show the unchecked joints, then walk");
  ASSERT_FALSE(script.empty());
  for (int member = 3; member <= 31; ++member) script += kZoomToNext + kMarkAsChecked;
  script += kZoomToNext;
  CliRun run = walk(script, "walked.trestlar");
  ASSERT_EQ(run.status, 0) << run.err;
  // 32 steps, 31 zooms: the last step found no member.
  EXPECT_EQ(linesStarting(run.err, "zoom: ").size(), 31u) << run.err;
  const nlohmann::json project = load(dir_ + "/walked.trestlar");
  const std::vector<std::pair<std::string, bool>> members = sampleMembers();
  ASSERT_EQ(members.size(), 35u);
  int scheduled = 0;
  for (const auto& member : members) {
    scheduled += member.second;
    expectFlags(project, member.first, member.second);
    EXPECT_EQ(parameter(project, member.first, "showSyms"), member.second ? "None" : "Unchecked") << member.first;
  }
  EXPECT_EQ(scheduled, 31);
  // The zoom stays on the last member found, PEG-31 with half a metre around it.
  const std::string last = linesStarting(run.err, "zoom: ").back();
  EXPECT_EQ(keptZoom(project), last);

  // The members walked show no symbols now; only the pegs left out of schedules keep their
  // crosses.
  auto crosses = [](const std::string& svg) {
    std::size_t n = 0;
    for (std::size_t at = svg.find(kRed); at != std::string::npos; at = svg.find(kRed, at + 1)) ++n;
    return n;
  };
  CliRun before = trestlar("draw " + kBarn + " -o -");
  CliRun after = trestlar("draw " + dir_ + "/walked.trestlar -o -");
  ASSERT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(after.out.find(kGreen), std::string::npos);
  EXPECT_GT(crosses(after.out), 0u);
  EXPECT_LT(crosses(after.out), crosses(before.out));
}

TEST_F(JointsCliTest, DrawShowsTheSymbolsBeforeAndAfterMarking) {
  CliRun before = trestlar("draw " + kBarn + " -o -");
  ASSERT_EQ(before.status, 0) << before.err;
  EXPECT_NE(before.out.find(kRed), std::string::npos);
  EXPECT_EQ(before.out.find(kGreen), std::string::npos);
  CliRun run = walk("pick PST-01\n" + kMarkAsChecked + "menu Framing/Joint/Show All\n", "marked.trestlar");
  ASSERT_EQ(run.status, 0) << run.err;
  CliRun after = trestlar("draw " + dir_ + "/marked.trestlar -o -");
  ASSERT_EQ(after.status, 0) << after.err;
  // PST-01's joints are ticks now; the other members' still crosses.
  EXPECT_NE(after.out.find(kGreen), std::string::npos);
  EXPECT_NE(after.out.find(kRed), std::string::npos);
}

TEST_F(JointsCliTest, VisibleDrawsOnlyWhatTheWindowShows) {
  CliRun run = walk(kZoomToNext, "zoomed.trestlar");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string zoomed = dir_ + "/zoomed.trestlar";
  CliRun whole = trestlar("draw " + zoomed + " -o -");
  CliRun visible = trestlar("draw " + zoomed + " --visible -o -");
  ASSERT_EQ(whole.status, 0) << whole.err;
  ASSERT_EQ(visible.status, 0) << visible.err;
  EXPECT_EQ(whole.out.find("clip-path"), std::string::npos);
  EXPECT_NE(visible.out.find("clip-path"), std::string::npos);
  // The page is laid out for PST-01 with half a metre around it: at most 100 pixels a metre.
  auto pageWidth = [](const std::string& svg) {
    const std::size_t at = svg.find("width=\"");
    return at == std::string::npos ? -1.0 : std::atof(svg.c_str() + at + 7);
  };
  EXPECT_LT(pageWidth(visible.out), pageWidth(whole.out));
  // Without a zoom the window shows the whole plan, and so does the picture.
  CliRun barn = trestlar("draw " + kBarn + " -o -");
  CliRun barnVisible = trestlar("draw " + kBarn + " --visible -o -");
  ASSERT_EQ(barnVisible.status, 0) << barnVisible.err;
  EXPECT_EQ(barnVisible.out, barn.out);
  // The 3D view has no visible area.
  CliRun model = trestlar("draw " + zoomed + " --view 3d --visible -o " + dir_ + "/3d.svg");
  EXPECT_EQ(model.status, 1);
  EXPECT_NE(model.err.find("--visible draws the part of the plan, a section or an elevation its window shows"),
            std::string::npos)
      << model.err;
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/3d.svg"));
}

TEST_F(JointsCliTest, ALockedMemberIsRefusedAndNothingIsSaved) {
  nlohmann::json project = load(kBarn);
  for (auto& e : project.at("elements"))
    if (e.value("id", "") == "BRC-02") e["locked"] = true;
  const std::string locked = write("locked.trestlar", project.dump(2));
  std::filesystem::create_directory_symlink(std::string(TRESTLAR_SOURCE_DIR) + "/library", dir_ + "/library");
  const std::string before = readFile(locked);
  CliRun run = trestlar("run " + locked + " " + write("show.txt", "menu Framing/Joint/Show All\n"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Some of the timber members are locked, on a locked layer or in a locked group, so no joint "
                         "was changed"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(readFile(locked), before);
}

}  // namespace
