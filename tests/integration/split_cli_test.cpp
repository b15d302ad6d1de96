// Split and Remove Cuts from session scripts: the README.md examples as written, a member lying
// at a slope and swivelled split into portions whose volumes add up, a line that misses, the
// refusals, and cuts taken off again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/saved_project.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::readFile;
using testing_support::readmeBlock;
using testing_support::savedBodyBox;
using testing_support::savedParameter;

// The expected roundLen is computed as ceil(length / 0.25 - 1e-9) * 0.25. For example 2.6 gives
// ceil(10.4) = 11, which is 2.75. The 1e-9 keeps an exact multiple such as 2.5 at 10 steps instead
// of rounding it up to 11.
constexpr double kLengthIncrement = 0.25;  // the sample's

class SplitCli : public testing_support::CliFolderTest {
 protected:
  // The sample with its library beside it, as name.
  std::string barn(const std::string& name = "barn.trestlar") { return sample(name); }
  testing_support::CliRun run(const std::string& project, const std::string& script, const std::string& out) {
    // Each call writes its script under a new number, so several runs in one test never overwrite
    // each other. cutlistRows draws its output names from the same counter.
    const std::string file = write("script" + std::to_string(++scripts_) + ".txt", script);
    return trestlar("run " + project + " " + file + " -o " + out);
  }
  static json project(const std::string& path) { return json::parse(readFile(path)); }
  // The objects of a saved project with an element ID.
  static std::vector<json> members(const json& p, const std::string& id) {
    std::vector<json> out;
    for (const json& e : p["elements"])
      if (e.value("id", std::string()) == id) out.push_back(e);
    return out;
  }
  // A field the record lacks reads as 0.0.
  static double field(const json& e, const char* name) { return e["record"].value(name, 0.0); }
  // The cutting list of a project, its rows for one description.
  std::vector<std::string> cutlistRows(const std::string& file, const std::string& description) {
    const std::string out = dir_ + "/cutlist" + std::to_string(++scripts_) + ".txt";
    // EXPECT rather than ASSERT lets the file still be read, so a failed schedule shows up as
    // missing rows.
    testing_support::CliRun r = trestlar("schedule " + file + " --cutlist -o " + out);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> rows;
    std::istringstream lines(readFile(out));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // A row must start with the description followed by a tab, so a longer description that
      // begins with the same words does not match.
      if (line.compare(0, description.size() + 1, description + "\t") == 0) rows.push_back(line);
    }
    return rows;
  }

  int scripts_ = 0;
};

TEST_F(SplitCli, TheReadmesTieBeamSplitsAtMidSpan) {
  const std::string script = readmeBlock("# tie.txt");
  ASSERT_FALSE(script.empty());
  const std::string out = dir_ + "/out.trestlar";
  testing_support::CliRun r = run(barn(), script, out);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<json> ties = members(project(out), "TIE-07");
  ASSERT_EQ(ties.size(), 2u);
  // The member itself keeps the clicked start side; the copy takes the far half.
  const json& kept = ties[0]["guid"] == "54524553-0000-4000-0000-000000000007" ? ties[0] : ties[1];
  const json& copy = &kept == &ties[0] ? ties[1] : ties[0];
  EXPECT_EQ(kept["guid"], "54524553-0000-4000-0000-000000000007");
  for (const json* e : {&kept, &copy}) {
    EXPECT_NEAR(savedParameter(*e, "length"), 2.5, 1e-9);
    EXPECT_EQ(savedParameter(*e, "TimberNo"), 0);
    // Both halves of the 5 m tie are 2.5 m long, keep number 0 and have half the volume each.
    EXPECT_NEAR(savedParameter(*e, "actVol"), 0.125, 1e-9);
  }
  EXPECT_NEAR(field(kept, "y"), 0, 1e-9);
  EXPECT_NEAR(field(copy, "y"), 2.5, 1e-9);
  // As drawn: the halves meet at the cut.
  standin::Vec3 low, high, copyLow, copyHigh;
  ASSERT_TRUE(savedBodyBox(out, kept["guid"], low, high));
  ASSERT_TRUE(savedBodyBox(out, copy["guid"], copyLow, copyHigh));
  EXPECT_NEAR(low.y, 0, 1e-9);
  EXPECT_NEAR(high.y, 2.5, 1e-9);
  EXPECT_NEAR(copyLow.y, 2.5, 1e-9);
  EXPECT_NEAR(copyHigh.y, 5, 1e-9);
  // Drawing the plan must still succeed on a project that holds a split member.
  testing_support::CliRun drawn = trestlar("draw " + out + " -o " + dir_ + "/plan.svg");
  EXPECT_EQ(drawn.status, 0) << drawn.err;
  const std::string row = readmeBlock("Tie beam\tGreen\t0");
  ASSERT_FALSE(row.empty());
  const std::vector<std::string> rows = cutlistRows(out, "Tie beam");
  // The block's last character is dropped, so the rest must equal one whole cutting-list row.
  EXPECT_NE(std::find(rows.begin(), rows.end(), row.substr(0, row.size() - 1)), rows.end()) << row;
}

TEST_F(SplitCli, TheReadmesPostSplitsInAnElevation) {
  const std::string entries = readmeBlock("{\"kind\": \"elevation\"");
  const std::string script = readmeBlock("# post.txt");
  ASSERT_FALSE(entries.empty());
  ASSERT_FALSE(script.empty());
  json p = project(barn());
  std::istringstream lines(entries);
  std::string database, proxy;
  std::getline(lines, database);
  std::getline(lines, proxy);
  // The README block's first line becomes the project's only database and its second line is added
  // as a new element.
  p["databases"] = json::array({json::parse(database)});
  p["elements"].push_back(json::parse(proxy));
  std::ofstream(dir_ + "/south.trestlar") << p.dump();
  const std::string out = dir_ + "/out.trestlar";
  testing_support::CliRun r = run(dir_ + "/south.trestlar", script, out);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<json> posts = members(project(out), "PST-01");
  ASSERT_EQ(posts.size(), 2u);
  for (const json& post : posts) {
    EXPECT_NEAR(savedParameter(post, "length"), 1.5, 1e-9);
    standin::Vec3 low, high;
    ASSERT_TRUE(savedBodyBox(out, post["guid"], low, high));
    const bool foot = post["guid"] == "54524553-0000-4000-0000-000000000001";
    // The original GUID is the foot of the post, spanning 0 to 1.5 m. The copy spans 1.5 to 3 m.
    EXPECT_NEAR(low.z, foot ? 0 : 1.5, 1e-9);
    EXPECT_NEAR(high.z, foot ? 1.5 : 3, 1e-9);
  }
  const std::vector<std::string> rows = cutlistRows(out, "Post");
  // Both halves share one cutting-list row with quantity 2.
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Post\tGreen\t0\t0.200000\t0.200000\t1.750000\t2\t0.14\t8"), rows.end());
}

TEST_F(SplitCli, AnInclinedSwivelledMemberSplitsIntoPortionsThatAddUp) {
  const std::string place =
      "place tool Rectilinear 20 0 angle=0.3 length=4 profWide=0.2 profDeep=0.3 incline=-0.5 swivel=0.7 "
      "timberName=Strut as=m\n";
  const std::string whole = dir_ + "/whole.trestlar", split = dir_ + "/split.trestlar";
  // The first project has only the strut placed, and its volume is the total that the split
  // portions must add up to.
  ASSERT_EQ(run(barn(), place, whole).status, 0);
  testing_support::CliRun r =
      run(dir_ + "/barn.trestlar", place + "pick m\npoint 21 -2\npoint 22.5 2\npoint 20 0\nmenu Framing/Tools/Split\n", split);
  ASSERT_EQ(r.status, 0) << r.err;
  double volume = 0;
  const json wholeProject = project(whole), splitProject = project(split);
  for (const json& e : wholeProject["elements"])
    if (e.contains("parameters") && e["libraryPart"] == "Rectilinear" && field(e, "x") == 20) volume = savedParameter(e, "actVol");
  ASSERT_GT(volume, 0);
  std::vector<json> portions;
  for (const json& e : splitProject["elements"])
    if (e.contains("parameters") && e.value("libraryPart", "") == "Rectilinear" && field(e, "x") >= 19.9) portions.push_back(e);
  ASSERT_EQ(portions.size(), 2u);
  const double first = savedParameter(portions[0], "actVol"), second = savedParameter(portions[1], "actVol");
  EXPECT_NEAR(first + second, volume, 1e-6);
  EXPECT_GT(first, 0.01);
  // Each portion must hold more than 0.01 of volume, so the line really crossed the strut instead
  // of shaving an end.
  EXPECT_GT(second, 0.01);
  std::vector<std::string> expected;
  for (const json& e : portions) {
    const double length = savedParameter(e, "length");
    EXPECT_LT(length, 4);
    const double rounded = std::ceil(length / kLengthIncrement - 1e-9) * kLengthIncrement;
    EXPECT_NEAR(savedParameter(e, "roundLen"), rounded, 1e-9);
    std::ostringstream row;
    row << std::fixed;
    row.precision(6);
    // The expected row begins with the timber name, an empty type, number 0, width and depth to
    // six places, and the rounded length. Only that prefix is compared.
    row << "Strut\t\t0\t0.200000\t0.300000\t" << rounded;
    expected.push_back(row.str());
  }
  // The cut face is skew to the axis: the portions overlap along it.
  EXPECT_GT(savedParameter(portions[0], "length") + savedParameter(portions[1], "length"), 4);
  const std::vector<std::string> rows = cutlistRows(split, "Strut");
  ASSERT_EQ(rows.size(), 2u);
  for (const std::string& want : expected) {
    bool found = false;
    // The rest of the row, such as quantity and volume, may be anything, so rows are matched by
    // prefix. Every expected prefix must match some row.
    for (const std::string& row : rows) found = found || row.compare(0, want.size(), want) == 0;
    EXPECT_TRUE(found) << want;
  }
}

TEST_F(SplitCli, ALineThatMissesEveryMemberChangesNothing) {
  const std::string file = barn();
  const std::string out = dir_ + "/out.trestlar";
  // The cut line at x 10 to 11 passes no picked member, so the run still succeeds.
  testing_support::CliRun r = run(file, "pick TIE-07 PST-01\npoint 10 1\npoint 10 4\npoint 11 1\nmenu Framing/Tools/Split\n", out);
  ASSERT_EQ(r.status, 0) << r.err;
  // The saved elements must equal the input's exactly, with no copy and no changed parameter.
  EXPECT_EQ(project(out)["elements"], project(file)["elements"]);
}

TEST_F(SplitCli, BadCutLinesAreRefusedAndNothingIsWritten) {
  struct Case {
    const char* what;
    const char* clicks;
    const char* alert;
  } cases[] = {
      {"no length", "point 0 2.5\npoint 0 2.5\npoint 0 1\n", "The cut line needs two different points"},
      {"side on the line", "point -1 2.5\npoint 1 2.5\npoint 0.5 2.5\n", "The cut line needs two different points"},
      {"along the axis", "point 0 1\npoint 0 4\npoint 1 1\n", "The cut line runs along the axis of a selected timber"},
  };
  const std::string file = barn();
  const std::string before = readFile(file);
  for (const Case& c : cases) {
    const std::string out = dir_ + "/out.trestlar";
    testing_support::CliRun r = run(file, std::string("pick TIE-07\n") + c.clicks + "menu Framing/Tools/Split\n", out);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.err.find(c.alert), std::string::npos) << c.what << ": " << r.err;
    EXPECT_FALSE(fs::exists(out)) << c.what;
    // A refused split writes no output file and leaves the input file byte for byte as it was.
    EXPECT_EQ(readFile(file), before) << c.what;
  }
}

TEST_F(SplitCli, RemoveCutsGivesTheScheduleTheUncutLength) {
  const std::string out = dir_ + "/out.trestlar";
  // A wall plate with its far 1.5 m cut away square, then its cuts removed.
  json p = project(barn());
  for (json& e : p["elements"]) {
    if (e.value("id", std::string()) != "WPL-22") continue;
    for (json& param : e["parameters"]) {
      if (param["name"] == "numCuts") param["value"] = 1;
      // One square cut is set up, with angle pair {0, pi/2} and offset 1.5. The 4 m plate then
      // schedules at 4 - 1.5 = 2.5 m.
      if (param["name"] == "cutAngle") param["value"][0] = {0.0, 1.5707963267948966};
      if (param["name"] == "cutOffset") param["value"][0] = 1.5;
    }
  }
  std::ofstream(dir_ + "/cut.trestlar") << p.dump();
  const std::vector<std::string> cutRows = cutlistRows(dir_ + "/cut.trestlar", "Wall plate");
  EXPECT_NE(std::find(cutRows.begin(), cutRows.end(), "Wall plate\tGreen\t5\t0.150000\t0.200000\t2.500000\t1\t0.075\t3"),
            cutRows.end());
  testing_support::CliRun r = run(dir_ + "/cut.trestlar", "pick WPL-22\nmenu Framing/Tools/Remove Cuts\n", out);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<json> plates = members(project(out), "WPL-22");
  ASSERT_EQ(plates.size(), 1u);
  EXPECT_EQ(savedParameter(plates[0], "numCuts"), 0);
  // With the cut removed, roundLen returns to the plate's full 4 m.
  EXPECT_NEAR(savedParameter(plates[0], "roundLen"), 4, 1e-9);
  const std::vector<std::string> rows = cutlistRows(out, "Wall plate");
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Wall plate\tGreen\t5\t0.150000\t0.200000\t4.000000\t4\t0.48\t12"), rows.end());
}

TEST_F(SplitCli, RemoveCutsAfterASplitKeepsThePortionsLength) {
  const std::string out = dir_ + "/out.trestlar";
  testing_support::CliRun r = run(barn(),
                                  "pick TIE-07\npoint -1 2.5\npoint 1 2.5\npoint 0 1\nmenu Framing/Tools/Split\n"
                                  "pick none\npick 54524553-0000-4000-0000-000000000007\nmenu Framing/Tools/Remove Cuts\n",
                                  out);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<json> ties = members(project(out), "TIE-07");
  ASSERT_EQ(ties.size(), 2u);
  for (const json& tie : ties) {
    const bool kept = tie["guid"] == "54524553-0000-4000-0000-000000000007";
    // The kept portion loses its cuts while the copy keeps 2. Both still schedule at 2.5 m, so
    // removing cuts does not undo the split.
    EXPECT_EQ(savedParameter(tie, "numCuts"), kept ? 0 : 2);
    EXPECT_NEAR(savedParameter(tie, "roundLen"), 2.5, 1e-9);
  }
}

TEST_F(SplitCli, APlainObjectIsUpgradedAndSplitAlongItsOwnLength) {
  // The workshop's bracket, a plain 0.6 m bar: it keeps its length, each half cut at the line.
  fs::copy_file(std::string(TRESTLAR_SOURCE_DIR) + "/examples/workshop.trestlar", dir_ + "/workshop.trestlar");
  // The workshop project and its parts folder are copied into dir_ so the Bracket part can be
  // found beside the project.
  fs::copy(std::string(TRESTLAR_SOURCE_DIR) + "/examples/parts", dir_ + "/parts", fs::copy_options::recursive);
  const std::string out = dir_ + "/out.trestlar";
  testing_support::CliRun r = run(dir_ + "/workshop.trestlar",
                                  "place object Bracket 2 0 as=bracket\npick bracket\npoint 2.3 -1\npoint 2.3 1\npoint 2 0\n"
                                  "menu Framing/Tools/Split\n",
                                  out);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<json> halves;
  const json saved = project(out);
  for (const json& e : saved["elements"])
    if (e.value("libraryPart", std::string()) == "Bracket") halves.push_back(e);
  ASSERT_EQ(halves.size(), 2u);
  double lowest = 10, highest = -10;
  for (const json& half : halves) {
    EXPECT_EQ(savedParameter(half, "lunvik_cutCount"), 1);
    // A is 0.6 on both halves, so the part keeps its full length and the split shows only through
    // the cut count and the body.
    EXPECT_NEAR(savedParameter(half, "A"), 0.6, 1e-12);
    standin::Vec3 low, high;
    ASSERT_TRUE(savedBodyBox(out, half["guid"], low, high));
    // One half ends at the cut, the other starts there.
    EXPECT_TRUE(std::fabs(high.x - 2.3) < 1e-9 || std::fabs(low.x - 2.3) < 1e-9) << low.x << " " << high.x;
    lowest = std::min(lowest, low.x);
    highest = std::max(highest, high.x);
  }
  EXPECT_NEAR(lowest, 2, 1e-9);
  // Together the halves cover x 2 to 2.6, the whole 0.6 m bar placed at x 2.
  EXPECT_NEAR(highest, 2.6, 1e-9);
}

}  // namespace
