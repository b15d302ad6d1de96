// New Profile, Upgrade Object, Rotate, Change Profile, Extract Profile and Swap Object from
// session scripts: the README's worked examples as written, the put list of a holed and arced
// polygon byte for byte and after an extract and change back, the refusals, and members turned
// in the plan, in a section and mirrored, and turned back.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <strings.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iomanip>
#include <sstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/library/part_file.h"
#include "support/cli_runner.h"
#include "support/saved_project.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::readFile;
using testing_support::runTrestlar;

constexpr double kPi = 3.14159265358979323846;

// Returns the distance between two angles on the circle, in [0, π]. fmod leaves a - b in (-2π,
// 2π), and the two folds bring it into (-π, π]. For example, a = 0.1 and b = 2π - 0.1 give d = -2π
// + 0.2, which folds to 0.2.
double angleGap(double a, double b) {
  double d = std::fmod(a - b, 2 * kPi);
  if (d > kPi) d -= 2 * kPi;
  if (d <= -kPi) d += 2 * kPi;
  return std::fabs(d);
}

// Runs the command-line tool on copies of the example projects inside the test folder, each run
// driven by a script file. It reads back the saved JSON project and the library part files the run
// wrote.
class ProfilesCli : public testing_support::CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    // This config folder is handed to every run.
    fs::create_directories(dir_ + "/config");
  }
  // The workshop example and its parts folder, copied.
  std::string workshop() {
    // The project and its parts folder are copied, so runs write new parts beside the copy and the
    // source examples stay as they are.
    fs::copy_file(std::string(TRESTLAR_SOURCE_DIR) + "/examples/workshop.trestlar", dir_ + "/workshop.trestlar");
    fs::copy(std::string(TRESTLAR_SOURCE_DIR) + "/examples/parts", dir_ + "/parts", fs::copy_options::recursive);
    return dir_ + "/workshop.trestlar";
  }
  // The sample with its library beside it.
  std::string barn() { return sample(); }
  testing_support::CliRun run(const std::string& project, const std::string& script, const std::string& out = "") {
    // The counter gives each script its own file, so a test that runs twice keeps both scripts.
    const std::string file = dir_ + "/script" + std::to_string(++scripts_) + ".txt";
    std::ofstream(file) << script;
    // Without out, the run saves over project itself, and the tests then read that file.
    return runTrestlar("run " + project + " " + file + (out.empty() ? "" : " -o " + out), dir_ + "/config");
  }
  static json project(const std::string& path) { return json::parse(readFile(path)); }
  // An element of the saved project by its element ID, or by its library part.
  static const json* element(const json& p, const std::string& key, const std::string& value) {
    // Returns the first element whose string member key equals value; a missing member reads as an
    // empty string.
    for (const json& e : p["elements"])
      if (e.value(key, std::string()) == value) return &e;
    return nullptr;
  }
  // Names compare ignoring case. A missing parameter gives NaN, so an EXPECT_NEAR on it fails
  // instead of passing on zero.
  static double parameter(const json& e, const std::string& name) {
    for (const json& p : e["parameters"])
      if (strcasecmp(p["name"].get<std::string>().c_str(), name.c_str()) == 0) return p["value"].get<double>();
    return std::nan("");
  }
  // A missing record field reads as 0.
  static double field(const json& e, const char* name) { return e["record"].value(name, 0.0); }
  // A part that does not parse fails the test, but whatever was read is still returned.
  static standin::LibraryPart part(const std::string& file) {
    standin::LibraryPart p;
    std::string problem;
    EXPECT_TRUE(standin::readPartText(readFile(file), p, problem)) << problem;
    return p;
  }
  static std::string putBlock(const standin::LibraryPart& p) {
    const standin::PartSection* s = p.section(0x33445343u);
    if (!s) return std::string();
    // Returns the text between the two markers in the section with this id.
    std::size_t from = s->data.find("!LUNVIK_PROFILE_START"), to = s->data.find("!LUNVIK_PROFILE_END");
    // The start marker's 21 characters are skipped but not the line break after it, so a block
    // begins with "\r\n". A missing section or marker gives an empty string.
    return from == std::string::npos || to == std::string::npos ? std::string() : s->data.substr(from + 21, to - from - 21);
  }

  int scripts_ = 0;
};

TEST_F(ProfilesCli, TheReadmesChannelExampleRunsAsWritten) {
  const std::string script = testing_support::readmeBlock("# channel.txt");
  ASSERT_FALSE(script.empty());
  const std::string file = workshop();
  testing_support::CliRun r = run(file, script);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(fs::exists(dir_ + "/parts/Channel.gsm"));
  const standin::LibraryPart channel = part(dir_ + "/parts/Channel.gsm");
  // The part file's rows as the README shows them.
  const std::string shown = testing_support::readmeBlock("section 3DSC crlf");
  ASSERT_FALSE(shown.empty());
  // 22 skips the start marker and its LF.
  const std::string rows = shown.substr(shown.find("!LUNVIK_PROFILE_START\n") + 22);
  // The README shows the rows with LF endings while the part file uses CRLF. Each row up to the
  // 19-character end marker is rebuilt with "\r\n", after a leading "\r\n" that stands for the
  // break following the start marker.
  std::string expected = "\r\n";
  for (std::size_t at = 0; at < rows.size() && rows.compare(at, 19, "!LUNVIK_PROFILE_END") != 0;) {
    std::size_t stop = rows.find('\n', at);
    expected += rows.substr(at, stop - at) + "\r\n";
    at = stop + 1;
  }
  EXPECT_EQ(putBlock(channel), expected);
  const json saved = project(file);
  const json* member = element(saved, "libraryPart", "Channel");
  ASSERT_NE(member, nullptr);
  // An incline of -π/2 and a body 3 tall mean the member stands upright.
  EXPECT_NEAR(parameter(*member, "incline"), -kPi / 2, 1e-12);
  standin::Vec3 low, high;
  ASSERT_TRUE(testing_support::savedBodyBox(file, (*member)["guid"], low, high));
  EXPECT_NEAR(high.z - low.z, 3, 1e-9);
}

TEST_F(ProfilesCli, TheReadmesBracketIsUpgradedAndStoodUp) {
  const std::string script = testing_support::readmeBlock("# bracket.txt");
  ASSERT_FALSE(script.empty());
  const std::string file = workshop();
  testing_support::CliRun r = run(file, script);
  ASSERT_EQ(r.status, 0) << r.err;
  // The upgraded part file gains the lunvik_incline parameter.
  EXPECT_NE(readFile(dir_ + "/parts/Bracket.gsm").find("lunvik_incline"), std::string::npos);
  const json saved = project(file);
  const json* bracket = element(saved, "libraryPart", "Bracket");
  ASSERT_NE(bracket, nullptr);
  EXPECT_NEAR(parameter(*bracket, "lunvik_incline"), -kPi / 2, 1e-12);
  standin::Vec3 low, high;
  ASSERT_TRUE(testing_support::savedBodyBox(file, (*bracket)["guid"], low, high));
  // The stood-up bracket spans 1.95 to 2 in x and reaches 0.6 in z.
  EXPECT_NEAR(low.x, 1.95, 1e-9);
  EXPECT_NEAR(high.x, 2, 1e-9);
  EXPECT_NEAR(high.z, 0.6, 1e-9);
}

TEST_F(ProfilesCli, TheReadmesRafterTurnsToTheInclineItShows) {
  const std::string script = testing_support::readmeBlock("# rafter.txt");
  ASSERT_FALSE(script.empty());
  const std::string file = barn();
  // Saved to a separate file, so the sample copy stays as it was.
  testing_support::CliRun r = run(file, script, dir_ + "/turned.trestlar");
  ASSERT_EQ(r.status, 0) << r.err;
  const json saved = project(dir_ + "/turned.trestlar");
  const json* rafter = element(saved, "id", "RFT-03");
  ASSERT_NE(rafter, nullptr);
  const double incline = parameter(*rafter, "incline");
  // The sample's -0.6741305066673152 steepened by 15 degrees.
  EXPECT_NEAR(incline, -0.6741305066673152 - kPi / 12, 1e-4);
  const std::string readme = readFile(std::string(TRESTLAR_SOURCE_DIR) + "/README.md");
  // The README must quote the resulting incline exactly as JSON prints it, keeping the README's
  // worked example in step with the code.
  EXPECT_NE(readme.find("`{\"name\": \"incline\", \"type\": \"angle\", \"value\": " + json(incline).dump() + "}`"),
            std::string::npos)
      << json(incline).dump();
}

TEST_F(ProfilesCli, AHoledArcedPolygonGivesThePutListByteForByte) {
  // The outline turned a quarter back is 0 <= x <= 2 (a half circle bulging to 2.5) by
  // 0 <= y <= 1, with a square hole.
  const std::string file = workshop();
  // The hatch has one edge as a 180 degree arc, and a square hole follows "hole". The dialog names
  // the part Holed, so the put list is read from parts/Holed.gsm.
  testing_support::CliRun r = run(file,
                                  "draw hatch 0 0 0 2 -1 2 arc=180deg -1 0 hole -0.25 0.5 -0.25 1 -0.75 1 -0.75 0.5 as=p\n"
                                  "pick p\n"
                                  "dialog 32511\n  choose 4 Section\n  set 6 Holed\n  set 10 2\n"
                                  "point 0 0\n"
                                  "menu \"Framing/Component/New Profile...\"\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The outline's rows come first and the hole's rows follow. Each contour repeats its first point
  // and then ends with a row whose third value is -1.
  EXPECT_EQ(putBlock(part(dir_ + "/parts/Holed.gsm")),
            "\r\nput 0,1,15,\r\n0,0,15,\r\n2,0,15,\r\n2,0.5,915,\r\n0.0,180,4015,\r\n0,1,15,\r\n0,1,-1,\r\n"
            "0.5,0.75,15,\r\n0.5,0.25,15,\r\n1,0.25,15,\r\n1,0.75,15,\r\n0.5,0.75,15,\r\n0.5,0.75,-1\r\n");
}

TEST_F(ProfilesCli, ALatheWhoseAxisCutsTheProfileIsRefusedAndNothingWritten) {
  const std::string file = workshop();
  // The hatch spans y from -0.1 to 0.1, while the axis given by the two points runs along y = 0,
  // through its middle.
  testing_support::CliRun r = run(file,
                                  "draw hatch 0 -0.1 1 -0.1 1 0.1 0 0.1 as=p\npick p\n"
                                  "dialog 32511\n  choose 4 Lathe\n  set 6 Spindle\n"
                                  "point 0 0\npoint 1 0\nmenu \"Framing/Component/New Profile...\"\n");
  // The alert is an error: the run fails and saves nothing.
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("The central line of a lathed object should not cut though the profile"), std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(dir_ + "/parts/Spindle.gsm"));
  // The project must still equal the example byte for byte.
  EXPECT_EQ(readFile(file), readFile(std::string(TRESTLAR_SOURCE_DIR) + "/examples/workshop.trestlar"));
}

TEST_F(ProfilesCli, AnEmptyOrTakenNameKeepsTheDialogOpen) {
  const std::string file = workshop();
  // The dialog is answered three times. The first is a blank name. The second is "bracket", which
  // the lowercase spelling does not free from Bracket.gsm. The third is "Square Post", which the
  // dialog accepts.
  testing_support::CliRun r = run(file,
                                  "draw hatch 0 0 1 0 1 1 0 1 as=p\npick p\n"
                                  "dialog 32511\n  choose 4 Section\n  set 6 \"  \"\n  ok\n  set 6 bracket\n  ok\n"
                                  "  set 6 \"Square Post\"\n  ok\n"
                                  "point 0 0\nmenu \"Framing/Component/New Profile...\"\n");
  // The alerts are errors, so the run saves no project, and the part the command went on to
  // make under the third name is taken back with it.
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("Please enter a name for the new profile"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("An object with this name already exists in your loaded libraries"), std::string::npos);
  // The accepted name never appears in an alert.
  EXPECT_EQ(r.err.find("Square Post"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ + "/parts/Square Post.gsm"));
  // The existing part whose name was tried must be untouched.
  EXPECT_EQ(readFile(dir_ + "/parts/Bracket.gsm"), readFile(std::string(TRESTLAR_SOURCE_DIR) + "/examples/parts/Bracket.gsm"));
}

TEST_F(ProfilesCli, ALevelMemberTurnedAQuarterAboutAnAxisAcrossItStandsUpright) {
  const std::string file = barn();
  // A 3 m beam at (10, 10); pick none first means only the beam is picked. The axis runs from (10,
  // 10) to (10, 11), along y through the beam's start, and the arc point (9, 10) gives the quarter
  // turn.
  testing_support::CliRun r = run(file,
                                  "place tool Rectilinear 10 10 A=3 B=0.2 as=beam\npick none\npick beam\n"
                                  "point 10 10\npoint 10 11\narc 9 10\nmenu Framing/Tools/Rotate\n",
                                  dir_ + "/out.trestlar");
  ASSERT_EQ(r.status, 0) << r.err;
  const json saved = project(dir_ + "/out.trestlar");
  const json* beam = nullptr;
  // The beam is found by an exact x of 10, which the turn must leave unchanged.
  for (const json& e : saved["elements"])
    if (e.value("libraryPart", std::string()) == "Rectilinear" && field(e, "x") == 10) beam = &e;
  ASSERT_NE(beam, nullptr);
  EXPECT_NEAR(field(*beam, "x"), 10, 1e-12);
  EXPECT_NEAR(field(*beam, "y"), 10, 1e-12);
  EXPECT_NEAR(field(*beam, "level"), 0, 1e-12);
  EXPECT_NEAR(parameter(*beam, "incline"), -kPi / 2, 1e-12);
  EXPECT_NEAR(parameter(*beam, "swivel"), 0, 1e-12);
  standin::Vec3 low, high;
  ASSERT_TRUE(testing_support::savedBodyBox(dir_ + "/out.trestlar", (*beam)["guid"], low, high));
  // Upright, the beam spans 0 to 3 in z, 9.8 to 10 in x, and 0.2 in y centred on 10.
  EXPECT_NEAR(low.x, 9.8, 1e-9);
  EXPECT_NEAR(high.x, 10, 1e-9);
  EXPECT_NEAR(low.y, 9.9, 1e-9);
  EXPECT_NEAR(high.y, 10.1, 1e-9);
  EXPECT_NEAR(low.z, 0, 1e-9);
  EXPECT_NEAR(high.z, 3, 1e-9);
}

// A member placed by a first run, then changed in the saved file (mirrored, or shown in a
// section), then turned by a second.
class ProfilesCliEdited : public ProfilesCli {
 protected:
  // Places a 3 m beam at (1.3, 0.7) at angle 0.4. Its saved project is kept in saved_ and its guid
  // in guid_; the guid stays empty when no element matches.
  std::string placed() {
    const std::string file = barn();
    testing_support::CliRun r = run(file, "place tool Rectilinear 1.3 0.7 A=3 B=0.2 angle=0.4 as=beam\n",
                                    dir_ + "/placed.trestlar");
    EXPECT_EQ(r.status, 0) << r.err;
    saved_ = project(dir_ + "/placed.trestlar");
    for (json& e : saved_["elements"])
      if (e.value("libraryPart", std::string()) == "Rectilinear" && field(e, "x") == 1.3) guid_ = e["guid"];
    return dir_ + "/placed.trestlar";
  }
  // Truncates and rewrites the placed project, so the next run reads the edited JSON.
  void write(const json& p) { std::ofstream(dir_ + "/placed.trestlar", std::ios::trunc) << p.dump(2); }
  // Returns the element of p whose guid is guid_.
  json& beam(json& p) {
    for (json& e : p["elements"])
      if (e["guid"] == guid_) return e;
    return p;
  }

  json saved_;
  std::string guid_;
};

TEST_F(ProfilesCliEdited, ARotationThenItsInverseReturnsEveryParameter) {
  const std::string file = placed();
  ASSERT_FALSE(guid_.empty());
  // The axis runs from a to b; r is its length and az its direction.
  const double ax = 0.2, ay = -0.5, bx = 2.1, by = 0.9;
  const double r = std::hypot(bx - ax, by - ay), az = std::atan2(by - ay, bx - ax), turn = 0.65;
  // Gives the point at radius r about a, turned by the given angle from the axis direction. The
  // first run turns by +turn and the second by -turn with cw, so the second rotation undoes the
  // first.
  auto arc = [&](double a) {
    std::ostringstream s;
    s << std::setprecision(17) << ax + r * std::cos(az + a) << " " << ay + r * std::sin(az + a);
    return s.str();
  };
  std::ostringstream script;
  // 17 significant digits keep each double exact through the script text.
  script << std::setprecision(17) << "pick none\npick " << guid_ << "\npoint " << ax << " " << ay << "\npoint " << bx
         << " " << by << "\narc " << arc(turn) << "\nmenu Framing/Tools/Rotate\n"
         << "point " << ax << " " << ay << "\npoint " << bx << " " << by << "\narc " << arc(-turn)
         << " cw\nmenu Framing/Tools/Rotate\n";
  testing_support::CliRun run2 = run(file, script.str(), dir_ + "/back.trestlar");
  ASSERT_EQ(run2.status, 0) << run2.err;
  json back = project(dir_ + "/back.trestlar");
  const json& before = beam(saved_);
  const json& after = beam(back);
  for (const char* f : {"x", "y", "level"}) EXPECT_NEAR(field(after, f), field(before, f), 1e-9) << f;
  // Angles compare on the circle, so a result off by a full turn still counts as returned.
  EXPECT_LT(angleGap(field(after, "angle"), field(before, "angle")), 1e-9);
  for (const json& p : before["parameters"]) {
    // Only numeric parameters are compared; any others are skipped.
    if (!p.contains("value") || !p["value"].is_number()) continue;
    const std::string name = p["name"];
    const double was = p["value"], now = parameter(after, name);
    // These four are angles, compared modulo a full turn; every other value must match directly.
    if (name == "incline" || name == "swivel" || name == "prevIncline" || name == "prevSwivel")
      EXPECT_LT(angleGap(now, was), 1e-9) << name;
    else
      EXPECT_NEAR(now, was, 1e-9) << name;
  }
}

TEST_F(ProfilesCliEdited, AMirroredMemberTurnsAsItIsDrawn) {
  placed();
  json p = saved_;
  // Marks the member mirrored in the saved file before the rotating run.
  beam(p)["record"]["mirrored"] = 1;
  write(p);
  // The axis runs along x = 1.3 from (1.3, 0) to (1.3, 5), through the beam's start at (1.3, 0.7);
  // the arc point is (0.3, 0).
  testing_support::CliRun r =
      run(dir_ + "/placed.trestlar",
          "pick none\npick " + guid_ + "\npoint 1.3 0\npoint 1.3 5\narc 0.3 0\nmenu Framing/Tools/Rotate\n",
          dir_ + "/out.trestlar");
  ASSERT_EQ(r.status, 0) << r.err;
  const json saved = project(dir_ + "/out.trestlar");
  const json* turned = nullptr;
  for (const json& e : saved["elements"])
    if (e["guid"] == guid_) turned = &e;
  ASSERT_NE(turned, nullptr);
  // The turn must not clear the mirrored flag.
  EXPECT_EQ(field(*turned, "mirrored"), 1);
  // A quarter turn about a line along y through its start: its far end, 3 m along 0.4, rises.
  standin::Vec3 low, high;
  ASSERT_TRUE(testing_support::savedBodyBox(dir_ + "/out.trestlar", guid_, low, high));
  // The far end lies 3 cos 0.4, about 2.76, from the axis, so a quarter turn lifts it to about
  // that height. The 0.2 allowance covers the section size, and the bound of 2.5 rules out a turn
  // downward.
  EXPECT_NEAR(high.z, 3 * std::cos(0.4), 0.2 + 1e-9);
  EXPECT_GT(high.z, 2.5);
  EXPECT_NEAR(field(*turned, "x"), 1.3, 1e-9);
  EXPECT_NEAR(field(*turned, "y"), 0.7, 1e-9);
}

TEST_F(ProfilesCliEdited, InASectionTheMemberTurnsInTheViewsPlane) {
  placed();
  json p = saved_;
  // Section S1 cuts along y = 0.7 from x 0 to x 10.
  p["databases"] = json::array({{{"kind", "section"}, {"index", 1}, {"name", "S1"}, {"cut", {0, 0.7, 10, 0.7}},
                                 {"angle", kPi / 2}}});
  // A proxy shows the beam in section 1 at h 1.3, v 0; the script picks the beam through it.
  p["elements"].push_back({{"guid", "54524553-0000-4000-0000-0000000000F1"},
                           {"kind", "proxy"},
                           {"database", "section 1"},
                           {"target", guid_},
                           {"record", {{"h", 1.3}, {"v", 0}}}});
  // Lying along the cut line.
  beam(p)["record"]["angle"] = 0;
  write(p);
  // In view S1 the axis runs horizontally from (1.3, 0) to (2.3, 0), and the arc point (1.3, 1)
  // above its start gives a quarter turn upward in the view.
  testing_support::CliRun r = run(dir_ + "/placed.trestlar",
                                  "view S1\npick 54524553-0000-4000-0000-0000000000F1\n"
                                  "point 1.3 0\npoint 2.3 0\narc 1.3 1\nmenu Framing/Tools/Rotate\n",
                                  dir_ + "/out.trestlar");
  ASSERT_EQ(r.status, 0) << r.err;
  const json saved = project(dir_ + "/out.trestlar");
  const json* turned = nullptr;
  for (const json& e : saved["elements"])
    if (e["guid"] == guid_) turned = &e;
  ASSERT_NE(turned, nullptr);
  EXPECT_NEAR(parameter(*turned, "incline"), -kPi / 2, 1e-9);
  EXPECT_NEAR(field(*turned, "x"), 1.3, 1e-9);
  EXPECT_NEAR(field(*turned, "y"), 0.7, 1e-9);
  standin::Vec3 low, high;
  ASSERT_TRUE(testing_support::savedBodyBox(dir_ + "/out.trestlar", guid_, low, high));
  // Upright: its top is at 3 and it reaches no further than 1.3 in x.
  EXPECT_NEAR(high.z, 3, 1e-9);
  EXPECT_NEAR(high.x, 1.3, 1e-9);
}

// Change Profile, Extract Profile and Swap Object, each after the README's channel was made.
class ProfilesCliChannel : public ProfilesCli {
 protected:
  // The workshop with the README's channel part and its member.
  std::string channel() {
    // A failed channel run is recorded but still returns the file, so the later checks also report
    // what went wrong.
    const std::string file = workshop();
    testing_support::CliRun r = run(file, testing_support::readmeBlock("# channel.txt"));
    EXPECT_EQ(r.status, 0) << r.err;
    return file;
  }
  std::string channelPart() const { return readFile(dir_ + "/parts/Channel.gsm"); }
  // Returns every element placed from partName, in saved order.
  static std::vector<const json*> elements(const json& p, const std::string& partName) {
    std::vector<const json*> out;
    for (const json& e : p["elements"])
      if (e.value("libraryPart", std::string()) == partName) out.push_back(&e);
    return out;
  }
  // Counts the elements of one kind, such as "hatch".
  static std::size_t count(const json& p, const std::string& kind) {
    std::size_t n = 0;
    for (const json& e : p["elements"]) n += e.value("kind", std::string()) == kind ? 1 : 0;
    return n;
  }
  // Writes a part file into the parts folder, where the runs look for parts.
  void writePart(const std::string& name, const std::string& text) { std::ofstream(dir_ + "/parts/" + name + ".gsm") << text; }
};

// The channel extracted beside a second member and changed back with the fill as it came.
constexpr const char* kExtractAndChangeBack =
    "pick none\nplace object Channel 2 0 as=second\npick second\npoint 1 1\n"
    "menu Framing/Component/Extract Profile\npick second\npoint 1 1\nmenu Framing/Component/Change Profile\n";

TEST_F(ProfilesCliChannel, AProfileExtractedAndChangedBackLeavesThePutListByteForByte) {
  const std::string file = channel();
  // The put list after the README channel, used as the reference for the round trip.
  const std::string before = putBlock(part(dir_ + "/parts/Channel.gsm"));
  ASSERT_FALSE(before.empty());
  testing_support::CliRun r = run(file, kExtractAndChangeBack);
  ASSERT_EQ(r.status, 0) << r.err;
  // Extracting the profile and applying the extracted fill back must reproduce the put list byte
  // for byte.
  EXPECT_EQ(putBlock(part(dir_ + "/parts/Channel.gsm")), before);
  // The extracted fill is the drawn outline again: the hatch drawn for the channel and this one.
  EXPECT_EQ(count(project(file), "hatch"), 2u);
}

TEST_F(ProfilesCliChannel, TheReadmesDeeperChannelChangesEveryMemberOfThePartAndNoOther) {
  const std::string file = channel();
  // A second part with a member of its own, which the change must leave alone.
  testing_support::CliRun made = run(file,
                                     "draw hatch 5 5 5.2 5 5.2 5.2 5 5.2 as=square\npick none\npick square\n"
                                     "dialog 32511\n  choose 4 Section\n  set 6 Post\n  set 10 2\n"
                                     "point 5 5\nmenu \"Framing/Component/New Profile...\"\n");
  // The second part is a square 0.2 on a side drawn at (5, 5) and made into part Post with one
  // member.
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string post = readFile(dir_ + "/parts/Post.gsm");
  const json before = project(file);
  ASSERT_EQ(elements(before, "Post").size(), 1u);
  const json postMember = *elements(before, "Post")[0];

  const std::string script = testing_support::readmeBlock("# deeper.txt");
  ASSERT_FALSE(script.empty());
  testing_support::CliRun r = run(file, script);
  ASSERT_EQ(r.status, 0) << r.err;
  const json after = project(file);
  const std::vector<const json*> channels = elements(after, "Channel");
  ASSERT_EQ(channels.size(), 2u);
  for (const json* c : channels) {
    // 0.15 and 0.2 are the section sizes the deeper script gives the channel.
    EXPECT_NEAR(parameter(*c, "profWide"), 0.15, 1e-9);
    EXPECT_NEAR(parameter(*c, "profDeep"), 0.2, 1e-9);
    // An extruded member keeps its own length.
    EXPECT_NEAR(parameter(*c, "length"), 3, 1e-9);
  }
  EXPECT_NE(putBlock(part(dir_ + "/parts/Channel.gsm")).find("0.15"), std::string::npos);
  // The other part and its member are as they were.
  EXPECT_EQ(readFile(dir_ + "/parts/Post.gsm"), post);
  ASSERT_EQ(elements(after, "Post").size(), 1u);
  // The Post member's parameters and record are compared whole.
  EXPECT_EQ((*elements(after, "Post")[0])["parameters"], postMember["parameters"]);
  EXPECT_EQ((*elements(after, "Post")[0])["record"], postMember["record"]);
}

TEST_F(ProfilesCliChannel, TheReadmesSwapMovesTheBarOntoTheChannelKeepingItsValues) {
  const std::string file = channel();
  const std::string script = testing_support::readmeBlock("# swap.txt");
  ASSERT_FALSE(script.empty());
  testing_support::CliRun r = run(file, script);
  ASSERT_EQ(r.status, 0) << r.err;
  const json saved = project(file);
  EXPECT_TRUE(elements(saved, "Bracket").empty());
  const json* bar = nullptr;
  // The member at x 2 is the one the swap moved onto Channel.
  for (const json* c : elements(saved, "Channel"))
    if (field(*c, "x") == 2) bar = c;
  ASSERT_NE(bar, nullptr);
  // It keeps A 0.6, B 0.1 and ZZYZX 0.05 across the swap.
  EXPECT_NEAR(parameter(*bar, "A"), 0.6, 1e-12);
  EXPECT_NEAR(parameter(*bar, "B"), 0.1, 1e-12);
  EXPECT_NEAR(parameter(*bar, "ZZYZX"), 0.05, 1e-12);
}

TEST_F(ProfilesCliChannel, RefusalsShowTheirAlertAndLeaveEveryFileAsItWas) {
  const std::string file = channel();
  // A part of the extruded family that New Profile did not make: no profile block.
  writePart("Fake", "trestlar-library-part 1\nname \"Fake\"\ntype 4\noptions 0 0\nvalue1040 0\nsize 1 1\n"
                    "parameter A length \"Box size along x\" 1\nparameter B length \"Box size along y\" 1\n"
                    "parameter ID string \"Type ID\" \"EXTR\"\n"
                    "section 3DSC\nBLOCK A, B, 1\nend 3DSC\n");
  // A door part, which the object tool may be made to place.
  writePart("Gate", "trestlar-library-part 1\nname \"Gate\"\ntype 3\noptions 0 0\nvalue1040 0\nsize 1 2\n"
                    "parameter A length \"Width\" 1\nparameter B length \"Height\" 2\n"
                    "section 3DSC\nBLOCK A, 0.1, B\nend 3DSC\n");
  // The project and the Channel part before any refused run.
  const std::string saved = readFile(file);
  const std::string channelFile = channelPart();
  struct Case {
    const char* name;
    const char* script;
    const char* alert;
  } cases[] = {
      {"change a part not made by New Profile",
       "place object Fake 0 3 as=f\ndraw hatch 0 0 1 0 1 1 as=h\npick none\npick h f\n"
       "menu Framing/Component/Change Profile\n",
       "Please select both an object with a custom profile and an element with a polygon shape"},
      {"extract a part not made by New Profile", "place object Fake 0 3 as=f\npick none\npick f\nmenu Framing/Component/Extract Profile\n",
       "Please select an object with a custom profile"},
      {"change without a polygon", "place object Channel 0 3 as=c\npick none\npick c\nmenu Framing/Component/Change Profile\n",
       "Please select both an object with a custom profile"},
      {"swap with nothing selected", "pick none\nmenu Framing/Component/Swap Object\n",
       "This tool swaps the library part of the selected object(s)"},
      {"swap to a part of another type",
       "place object Bracket 2 0 as=bar\nplace object Gate 4 0\npick none\npick bar\nmenu Framing/Component/Swap Object\n",
       "The library part a tool places by default is not of that tool's kind, so nothing was swapped"},
  };
  // Every case runs on the same project. A failing run saves nothing, so each case starts from the
  // same file, and the checks confirm that neither the project nor the Channel part changed.
  for (const Case& c : cases) {
    testing_support::CliRun r = run(file, c.script);
    EXPECT_EQ(r.status, 1) << c.name << "\n" << r.err;
    EXPECT_NE(r.err.find(c.alert), std::string::npos) << c.name << "\n" << r.err;
    EXPECT_EQ(readFile(file), saved) << c.name;
    EXPECT_EQ(channelPart(), channelFile) << c.name;
  }
}

TEST_F(ProfilesCliChannel, APartFileThatCannotBeWrittenStaysAsItWasWithItsMembers) {
  const std::string file = channel();
  const std::string before = channelPart();
  // Read-only for everyone, so writing the changed profile into Channel.gsm fails.
  fs::permissions(dir_ + "/parts/Channel.gsm", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Places a second channel at (2, 0), draws a 0.3 square fill, picks both, and applies the fill
  // as the new profile.
  testing_support::CliRun r =
      run(file,
          "pick none\nplace object Channel 2 0 as=second\n"
          "draw hatch 1 1 1.3 1 1.3 1.3 1 1.3 as=square\npick square second\npoint 1 1\n"
          "menu Framing/Component/Change Profile\n",
          dir_ + "/out.trestlar");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("The profile could not be saved into its library part"), std::string::npos) << r.err;
  EXPECT_EQ(channelPart(), before);
  // The failed run writes no output project.
  EXPECT_FALSE(fs::exists(dir_ + "/out.trestlar"));
  // Nothing was left beside the part file either.
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir_ + "/parts")) files.push_back(entry.path().filename().string());
  // Sorted, so the comparison does not depend on directory order.
  std::sort(files.begin(), files.end());
  // Only the two part files remain in the folder; no extra file sits beside Channel.gsm.
  EXPECT_EQ(files, (std::vector<std::string>{"Bracket.gsm", "Channel.gsm"}));
}

// A part made before the profile block was marked: its put list is the library text item
// "Old Channel_put" beside it. The project of tests/fixtures/profiles holds a member of it,
// M-OLD, one of the same channel made by New Profile ("Channel"), M-NEW, and a fill.
class ProfilesCliOlder : public ProfilesCliChannel {
 protected:
  // Copies the profiles fixture folder, both project and parts, into the test folder.
  std::string older() {
    fs::copy(std::string(TRESTLAR_FIXTURES) + "/profiles", dir_, fs::copy_options::recursive);
    return dir_ + "/profiles.trestlar";
  }
  std::string olderPart() const { return readFile(dir_ + "/parts/Old Channel.gsm"); }
  // The outline of each fill of a saved project that the fixture did not hold.
  static std::vector<json> outlines(const json& p) {
    // Keeps only the fills without an id, which the run made, and only the first contour of each.
    std::vector<json> out;
    for (const json& e : p["elements"])
      if (e.value("kind", std::string()) == "hatch" && !e.contains("id")) out.push_back(e["polygon"]["contours"][0]);
    return out;
  }
  // The channel's outline as it was drawn, from x, y.
  static void expectChannelAt(const json& outline, double x, double y) {
    // Corners relative to the outline's start, in drawn order; the channel is 0.1 wide and 0.2
    // deep.
    const double corners[][2] = {{0, 0}, {0.1, 0}, {0.1, 0.05}, {0.025, 0.05}, {0.025, 0.15}, {0.1, 0.15}, {0.1, 0.2}, {0, 0.2}};
    ASSERT_EQ(outline.size(), 8u) << outline.dump();
    for (std::size_t i = 0; i < 8; ++i) {
      EXPECT_NEAR(outline[i][0].get<double>(), x + corners[i][0], 1e-9) << outline.dump();
      EXPECT_NEAR(outline[i][1].get<double>(), y + corners[i][1], 1e-9) << outline.dump();
    }
  }
};

// Selects the member of the older part.
constexpr const char* kPickOlder = "pick none\npick M-OLD\n";

TEST_F(ProfilesCliOlder, AnOlderPartIsExtractedChangedBackAndExtractedAgain) {
  const std::string file = older();
  // The item's text, kept to check that the commands leave it unchanged.
  const std::string item = readFile(dir_ + "/parts/Old Channel_put.gdl");
  // Extracts at (1, 1), applies that fill back to M-OLD, then extracts again at (5, 5) from the
  // rewritten part.
  testing_support::CliRun r = run(file, std::string(kPickOlder) +
                                            "point 1 1\nmenu Framing/Component/Extract Profile\npick M-OLD\npoint 1 1\n"
                                            "menu Framing/Component/Change Profile\n" +
                                            kPickOlder + "point 5 5\nmenu Framing/Component/Extract Profile\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The part now holds its profile in its 3D script, as New Profile writes it; the item it
  // came from is left alone.
  EXPECT_EQ(putBlock(part(dir_ + "/parts/Old Channel.gsm")), putBlock(part(dir_ + "/parts/Channel.gsm")));
  EXPECT_EQ(readFile(dir_ + "/parts/Old Channel_put.gdl"), item);
  const json saved = project(file);
  const std::vector<json> placed = outlines(saved);
  // The two extracted fills, at (1, 1) and then at (5, 5), in saved order.
  ASSERT_EQ(placed.size(), 2u);
  expectChannelAt(placed[0], 1, 1);
  expectChannelAt(placed[1], 5, 5);
  const std::vector<const json*> members = elements(saved, "Old Channel");
  ASSERT_EQ(members.size(), 1u);
  // The member keeps the sizes and length it had.
  EXPECT_NEAR(parameter(*members[0], "profWide"), 0.1, 1e-9);
  EXPECT_NEAR(parameter(*members[0], "profDeep"), 0.2, 1e-9);
  EXPECT_NEAR(parameter(*members[0], "length"), 3, 1e-9);
}

TEST_F(ProfilesCliOlder, AnOlderPartWhoseTextIsNoProfileIsRefusedAndEveryFileStays) {
  // The last item's final row, "1,1", lacks its third value.
  struct Item {
    const char* name;
    const char* text;  // null: no item at all
  } items[] = {
      {"no item", nullptr},
      {"an item without a put list", "BLOCK 1, 1, 1\n"},
      {"a row left incomplete", "put 0,0,15,\n1,0,15,\n1,1\n"},
  };
  // Each command gets its own alert when the older part gives no profile.
  struct Command {
    const char* script;
    const char* alert;
  } commands[] = {
      {"pick H-DEEPER\npoint 0 0\nmenu Framing/Component/Change Profile\n",
       "Please select both an object with a custom profile and an element with a polygon shape"},
      {"point 1 1\nmenu Framing/Component/Extract Profile\n", "Please select an object with a custom profile"},
  };
  const std::string file = older();
  const std::string saved = readFile(file);
  const std::string partBefore = olderPart();
  const std::string itemFile = dir_ + "/parts/Old Channel_put.gdl";
  // Each item state is tried with both commands. The runs fail, so the project, the part and the
  // item all stay as set before them.
  for (const Item& item : items) {
    // Rewrites the item, or removes it for the null case, before the runs that use it.
    if (item.text) std::ofstream(itemFile, std::ios::trunc) << item.text;
    else fs::remove(itemFile);
    for (const Command& c : commands) {
      testing_support::CliRun r = run(file, std::string(kPickOlder) + c.script);
      EXPECT_EQ(r.status, 1) << item.name << "\n" << r.err;
      EXPECT_NE(r.err.find(c.alert), std::string::npos) << item.name << "\n" << r.err;
      EXPECT_EQ(readFile(file), saved) << item.name;
      EXPECT_EQ(olderPart(), partBefore) << item.name;
      // The item must still hold exactly the text written, or still be absent.
      if (item.text) EXPECT_EQ(readFile(itemFile), item.text) << item.name;
      else EXPECT_FALSE(fs::exists(itemFile)) << item.name;
    }
  }
}

}  // namespace
