// Bend and the curve tools from session scripts: the README.md examples as written, the half
// circles of clicks on an axis end, a click on the axis, a curved member's schedule row and
// its cuts against hand values, curves in an elevation, the hidden layer question, and the
// refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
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

constexpr double kPi = 3.14159265358979323846;

class CurvesCli : public testing_support::CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    barn_ = sample();
  }
  testing_support::CliRun run(const std::string& script, const std::string& out, const std::string& project = "") {
    const std::string file = write("script" + std::to_string(++scripts_) + ".txt", script);
    return trestlar("run " + (project.empty() ? barn_ : project) + " " + file + " -o " + out);
  }
  // The sample with an edit of its project file, saved beside it.
  std::string barnWith(const std::string& name, const std::function<void(json&)>& edit) {
    json p = json::parse(readFile(barn_));
    edit(p);
    const std::string path = dir_ + "/" + name;
    std::ofstream(path) << p.dump();
    return path;
  }
  // The sample with the README's elevation "South", looking north along y = -1.
  std::string southBarn() {
    const std::string entries = readmeBlock("{\"kind\": \"elevation\"");
    EXPECT_FALSE(entries.empty());
    return barnWith("south.trestlar", [&](json& p) {
      p["databases"] = json::array({json::parse(entries.substr(0, entries.find('\n')))});
    });
  }
  // The one element of a saved project placed by the script (the sample's are numbered).
  static json added(const std::string& path) {
    const json p = json::parse(readFile(path));
    json found;
    for (const json& e : p["elements"])
      if (e.value("kind", std::string()) == "object" && e.value("id", std::string()).empty()) found = e;
    return found;
  }
  // The schedule (or cutting list) row of a description.
  std::string scheduleRow(const std::string& file, const std::string& description, bool cutlist) {
    const std::string out = dir_ + "/report" + std::to_string(++scripts_) + ".txt";
    testing_support::CliRun r = trestlar("schedule " + file + (cutlist ? " --cutlist" : "") + " -o " + out);
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream lines(readFile(out));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.compare(0, description.size() + 1, description + "\t") == 0) return line;
    }
    return std::string();
  }

  std::string barn_;
  int scripts_ = 0;
};

TEST_F(CurvesCli, TheReadmesPurlinBendsThroughTheClick) {
  const std::string script = readmeBlock("# bend.txt");
  ASSERT_FALSE(script.empty());
  const std::string out = dir_ + "/out.trestlar";
  testing_support::CliRun r = run(script, out);
  ASSERT_EQ(r.status, 0) << r.err;
  const json purlin = added(out);
  EXPECT_NEAR(savedParameter(purlin, "hPath"), 0.2, 1e-9);
  EXPECT_NEAR(savedParameter(purlin, "vPath"), 0, 1e-12);
  EXPECT_EQ(savedParameter(purlin, "isStretchy"), 0);
  // As drawn: bowed 0.2 m to the left of its chord, the round's half width beyond.
  standin::Vec3 low, high;
  ASSERT_TRUE(savedBodyBox(out, purlin["guid"], low, high));
  EXPECT_NEAR(high.y, 0.3, 0.002);
  EXPECT_NEAR(low.y, -0.1, 0.002);
  EXPECT_EQ(trestlar("draw " + out + " -o " + dir_ + "/plan.svg").status, 0);
  // The developed length of an arc of chord 4 and rise 0.2, rounded up to 0.25.
  const double radius = (4 + 0.2 * 0.2) / (2 * 0.2), developed = 2 * radius * std::asin(2 / radius);
  EXPECT_NEAR(developed, 4.0266, 1e-4);
  EXPECT_EQ(scheduleRow(out, "Round purlin", true), "Round purlin\t\t0\t0.200000\t0.200000\t4.250000\t1\t0.17\t0");
}

TEST_F(CurvesCli, ClicksOnTheAxisEndsGiveHalfCirclesAndOnTheAxisNone) {
  struct Case {
    const char* click;
    double hPath;
    bool stretchy;
  } cases[] = {
      {"point 20 0", 2, false},   // the start: a half circle to the left
      {"point 24 0", -2, false},  // the end: to the right
      {"point 22 0", 0, true},
  };
  for (const Case& c : cases) {
    const std::string out = dir_ + "/out.trestlar";
    fs::remove(out);
    testing_support::CliRun r = run(std::string("place tool Round 20 0 length=4 profWide=0.2 profDeep=0.2 hPath=0.5 as=p\n"
                                                "pick p\n") +
                                        c.click + "\nmenu Framing/Tools/Bend\n",
                                    out);
    ASSERT_EQ(r.status, 0) << c.click << ": " << r.err;
    const json member = added(out);
    EXPECT_NEAR(savedParameter(member, "hPath"), c.hPath, 1e-9) << c.click;
    EXPECT_NEAR(savedParameter(member, "vPath"), 0, 1e-9) << c.click;
    EXPECT_EQ(savedParameter(member, "isStretchy") != 0, c.stretchy) << c.click;
  }
}

TEST_F(CurvesCli, ABendThroughAPointOnAStraightAxisChangesNothing) {
  const std::string place = "place tool Round 20 0 length=4 profWide=0.2 profDeep=0.2 as=p\n";
  const std::string before = dir_ + "/before.trestlar", after = dir_ + "/after.trestlar";
  ASSERT_EQ(run(place, before).status, 0);
  testing_support::CliRun r = run(place + "pick p\npoint 21 0\nmenu Framing/Tools/Bend\n", after);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(added(after), added(before));
}

TEST_F(CurvesCli, BendRefusals) {
  struct Case {
    const char* what;
    const char* script;
    const char* alert;
  } cases[] = {
      {"no constant section", "pick TIE-07\npoint 2 2\nmenu Framing/Tools/Bend\n",
       "This tool only works on objects with a constant cross-sectional profile"},
      {"tighter than its width", "place tool Round 20 0 length=0.2 profWide=0.2 profDeep=0.2 as=p\npick p\n"
                                 "point 20.1 0.1\nmenu Framing/Tools/Bend\n",
       "The clicked point would bend the timber tighter than its own width allows"},
  };
  for (const Case& c : cases) {
    const std::string out = dir_ + "/out.trestlar";
    testing_support::CliRun r = run(c.script, out);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.err.find(c.alert), std::string::npos) << c.what << ": " << r.err;
    EXPECT_FALSE(fs::exists(out)) << c.what;
  }
}

TEST_F(CurvesCli, TheReadmesKneeBraceIsACurveBetweenItsFaces) {
  const std::string script = readmeBlock("# knee.txt");
  ASSERT_FALSE(script.empty());
  const std::string out = dir_ + "/out.trestlar";
  testing_support::CliRun r = run(script, out);
  ASSERT_EQ(r.status, 0) << r.err;
  const json knee = added(out);
  ASSERT_TRUE(knee.is_object());
  EXPECT_EQ(knee["libraryPart"], "Curved Timber");
  // The circle through (30, 1), (30.8, 0.8) and (31, 0): centre (30.2333, 0.2333).
  const double cx = 30 + 0.7 / 3, radius = std::hypot(30 - cx, 1 - cx + 30);
  EXPECT_NEAR(savedParameter(knee, "length"), 2 * radius, 1e-9);
  EXPECT_NEAR(savedParameter(knee, "profWide"), radius - std::hypot(0.7 - 0.7 / 3, 0.7 - 0.7 / 3), 1e-9);
  EXPECT_NEAR(savedParameter(knee, "timberWid"), 0.1, 1e-12);
  EXPECT_EQ(savedParameter(knee, "numCuts"), 2);
  // Flat, its top at the storey's level, and only between the two faces.
  standin::Vec3 low, high;
  ASSERT_TRUE(savedBodyBox(out, knee["guid"], low, high));
  EXPECT_NEAR(low.z, -0.1, 1e-9);
  EXPECT_NEAR(high.z, 0, 1e-9);
  EXPECT_NEAR(low.x, 30, 1e-6);
  EXPECT_NEAR(low.y, 0, 1e-6);
  EXPECT_NEAR(high.x, cx + radius, 0.002);
  EXPECT_NEAR(high.y, cx - 30 + radius, 0.002);
  EXPECT_EQ(trestlar("draw " + out + " -o " + dir_ + "/plan.svg").status, 0);
  EXPECT_EQ(scheduleRow(out, "Curved Timber", true), "Curved Timber\t\t0\t0.100000\t0.150000\t2.000000\t1\t0.03\t0");
}

TEST_F(CurvesCli, ACurvedMembersScheduleRowIsItsBandsNotItsBlock) {
  // The part's defaults: a half ring of outer radius 2 (chord 4), 0.2 thick radially and 0.15
  // wide. By hand: developed at the outer edge 2 pi = 6.283, rounded up to 6.5; 6.5 x 0.15 x
  // 0.2 = 0.195 cubic; the ring itself pi / 2 (2^2 - 1.8^2) 0.15 = 0.179 (faceted a little less).
  const std::string out = dir_ + "/out.trestlar";
  ASSERT_EQ(run("place tool \"Curved Timber\" 40 0 timberName=Knee\n", out).status, 0);
  const std::string row = scheduleRow(out, "Knee", false);
  std::istringstream fields(row);
  std::vector<std::string> cells;
  for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
  ASSERT_GE(cells.size(), 6u) << row;
  EXPECT_EQ(cells[1], "0.150000");
  EXPECT_EQ(cells[2], "0.200000");
  EXPECT_EQ(cells[3], "6.500000");
  EXPECT_NEAR(std::stod(cells[4]), kPi / 2 * (4 - 1.8 * 1.8) * 0.15, 0.0005);
  EXPECT_EQ(cells[5], "0.195");
}

TEST_F(CurvesCli, AnUnequalCurveTakesItsEndWhereItIsClicked) {
  const std::string out = dir_ + "/out.trestlar";
  testing_support::CliRun r = run(
      "point 30 0\npoint 30 1\npoint 31.5 0\npoint 31 0.8\npoint 31 0.8\ndialog 32510\n  set 6 0.1\n  ok\n"
      "menu Framing/Tools/Make Unequal Curve...\n",
      out);
  ASSERT_EQ(r.status, 0) << r.err;
  const json knee = added(out);
  ASSERT_TRUE(knee.is_object());
  // A fifth click on the arc: the stored radial width.
  EXPECT_NEAR(savedParameter(knee, "profWide"), 0.15, 1e-9);
  standin::Vec3 low, high;
  ASSERT_TRUE(savedBodyBox(out, knee["guid"], low, high));
  EXPECT_NEAR(low.x, 30, 1e-6);
  EXPECT_NEAR(low.y, 0, 1e-6);
}

TEST_F(CurvesCli, ACurveFromClicksOnALineIsRefused) {
  const std::string out = dir_ + "/out.trestlar";
  testing_support::CliRun r = run("point 30 0\npoint 30 1\narc 31 0 cw\npoint 30.5 0.5\n"
                                  "menu Framing/Tools/Make Equal Curve...\n",
                                  out);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("The three points of the curve lie on one line"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(CurvesCli, InAnElevationTheBendLiesInTheViewsPlane) {
  const std::string placed = dir_ + "/placed.trestlar", out = dir_ + "/out.trestlar";
  ASSERT_EQ(run("place tool Round 20 -0.5 length=4 profWide=0.2 profDeep=0.2 as=p\n", placed).status, 0);
  // An elevation looking north along y = -1, showing the round by a proxy.
  json p = json::parse(readFile(placed));
  p["databases"] = json::array({{{"kind", "elevation"}, {"index", 1}, {"name", "South"}, {"cut", {-1, -1, 29, -1}},
                                 {"angle", kPi / 2}}});
  p["elements"].push_back({{"guid", "54524553-0000-4000-0000-0000000000F1"},
                           {"kind", "proxy"},
                           {"database", "elevation 1"},
                           {"target", added(placed)["guid"]},
                           {"record", {{"h", 21}, {"v", 0}}}});
  std::ofstream(placed) << p.dump();
  // Half-way along, 0.4 m above its axis (0.1 m up).
  const std::string file = write("view.txt", "view South\npick 54524553-0000-4000-0000-0000000000F1\npoint 23 0.5\n"
                                             "menu Framing/Tools/Bend\n");
  testing_support::CliRun r = trestlar("run " + placed + " " + file + " -o " + out);
  ASSERT_EQ(r.status, 0) << r.err;
  const json round = added(out);
  EXPECT_NEAR(savedParameter(round, "hPath"), 0, 1e-9);
  EXPECT_NEAR(savedParameter(round, "vPath"), 0.4, 1e-9);
}

TEST_F(CurvesCli, AnArchUnderItsClippingOriginLosesItsStrayEnds) {
  // An arch of outer radius 1.5 about (50, 0), 0.27 wide radially, clipped by two edges from
  // (50, 2) through its ends at (50 +- 0.42, 1.44). Both edges run on through the hole, so the
  // kept band is cut again along the chord through the points where they first meet its inner
  // edge, (50 +- 0.798, 0.936): without it the band's two far ends would stay inside the edges.
  const std::string out = dir_ + "/out.trestlar";
  testing_support::CliRun r = run("point 50 2\npoint 50.42 1.44\npoint 49.58 1.44\npoint 50 1.5\npoint 50 1.23\n"
                                  "dialog 32510\n  set 6 0.1\n  ok\nmenu Framing/Tools/Make Unequal Curve...\n",
                                  out);
  ASSERT_EQ(r.status, 0) << r.err;
  const json arch = added(out);
  ASSERT_TRUE(arch.is_object());
  EXPECT_NEAR(savedParameter(arch, "length"), 3, 1e-9);
  EXPECT_NEAR(savedParameter(arch, "profWide"), 0.27, 1e-9);
  EXPECT_EQ(savedParameter(arch, "numCuts"), 3);
  standin::Vec3 low, high;
  ASSERT_TRUE(savedBodyBox(out, arch["guid"], low, high));
  EXPECT_NEAR(low.y, 0.936, 1e-6);
  EXPECT_NEAR(high.y, 1.5, 0.002);
  EXPECT_NEAR(low.x, 50 - 0.798, 1e-6);
  EXPECT_NEAR(high.x, 50 + 0.798, 1e-6);
}

TEST_F(CurvesCli, AHiddenOrLockedLayerIsShownAndUnlockedOnlyWhenTheUserAgrees) {
  // Layer 2 "Braces" is hidden and locked. Declining keeps the dialog open: its next actions
  // still work in it.
  const std::string project = barnWith("layers.trestlar", [](json& p) {
    p["layers"].push_back({{"index", 2}, {"name", "Braces"}, {"hidden", true}, {"locked", true}});
  });
  const std::string knee = "point 30 0\npoint 30 1\narc 31 0 cw\npoint 30.8 0.8\npoint 30.7 0.7\n";
  const char* const kQuestion = "The selected layer for new timber is either hidden or locked - do you wish to show/unlock it?";
  struct Case {
    const char* what;
    const char* answers;  // the dialog's block and the alerts' answers
    int layer;            // of the new member; 0: none made
    bool shown;           // layer 2 is then shown and unlocked
  } cases[] = {
      {"agreed", "dialog 32510\n  set 6 0.1\n  set 14 2\n  ok\nalert OK\n", 2, true},
      {"declined, then another layer", "dialog 32510\n  set 6 0.1\n  set 14 2\n  ok\n  set 14 1\n  ok\nalert Cancel\n", 1,
       false},
      {"declined, then cancelled", "dialog 32510\n  set 6 0.1\n  set 14 2\n  ok\n  cancel\nalert Cancel\n", 0, false},
  };
  for (const Case& c : cases) {
    const std::string out = dir_ + "/out.trestlar";
    fs::remove(out);
    testing_support::CliRun r = run(knee + c.answers + "menu Framing/Tools/Make Equal Curve...\n", out, project);
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(kQuestion), std::string::npos) << c.what << ": " << r.err;
    const json saved = json::parse(readFile(fs::exists(out) ? out : project));
    const json member = fs::exists(out) ? added(out) : json();
    if (c.layer == 0) EXPECT_TRUE(member.is_null()) << c.what;
    else EXPECT_EQ(member.value("layer", 0), c.layer) << c.what;
    for (const json& layer : saved["layers"]) {
      if (layer["index"] != 2) continue;
      EXPECT_EQ(layer["hidden"], !c.shown) << c.what;
      EXPECT_EQ(layer["locked"], !c.shown) << c.what;
    }
  }
  // A layer the project does not have is no layer for the member: the command ends.
  const std::string out = dir_ + "/missing.trestlar";
  testing_support::CliRun r =
      run(knee + "dialog 32510\n  set 14 5\n  ok\nmenu Framing/Tools/Make Equal Curve...\n", out, project);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("The layer chosen for the curve could not be read, or shown and unlocked. Nothing has been made"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(CurvesCli, TheReadmesKneeInAnElevationStandsInTheViewsPlane) {
  const std::string script = readmeBlock("# knee-south.txt");
  ASSERT_FALSE(script.empty());
  const std::string out = dir_ + "/out.trestlar";
  testing_support::CliRun r = run(script, out, southBarn());
  ASSERT_EQ(r.status, 0) << r.err;
  const json knee = added(out);
  ASSERT_TRUE(knee.is_object());
  EXPECT_EQ(knee["database"], "plan");
  // The plan knee's arc turned into the view: its centre 0.2333 from the post face (x = 0.2)
  // and below the beam's underside (2.4 m up), its corner on the elevation's line y = -1.
  const double reach = 0.7 / 3, radius = std::hypot(reach, 1 - reach);
  EXPECT_NEAR(savedParameter(knee, "length"), 2 * radius, 1e-9);
  EXPECT_NEAR(savedParameter(knee, "timberWid"), 0.1, 1e-12);
  EXPECT_EQ(savedParameter(knee, "numCuts"), 2);
  // Its chord runs down the view from (x 0.2 + reach + radius / sqrt 2, z 2.4 - reach + radius / sqrt 2).
  EXPECT_NEAR(knee["record"]["x"].get<double>(), 0.2 + reach + radius / std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(knee["record"]["y"].get<double>(), -1, 1e-9);
  EXPECT_NEAR(knee["record"]["level"].get<double>(), 2.4 - reach + radius / std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(knee["record"]["angle"].get<double>(), 0, 1e-9);
  standin::Vec3 low, high;
  ASSERT_TRUE(savedBodyBox(out, knee["guid"], low, high));
  EXPECT_NEAR(low.y, -1.05, 1e-9);
  EXPECT_NEAR(high.y, -0.95, 1e-9);
  EXPECT_NEAR(low.x, 0.2, 1e-6);
  EXPECT_NEAR(high.z, 2.4, 1e-6);
  EXPECT_NEAR(high.x, 0.2 + reach + radius, 0.002);
  EXPECT_NEAR(low.z, 2.4 - reach - radius, 0.002);
  // Scheduled as the plan's knee is.
  EXPECT_EQ(scheduleRow(out, "Curved Timber", true), "Curved Timber\t\t0\t0.100000\t0.150000\t2.000000\t1\t0.03\t0");
}

TEST_F(CurvesCli, InAnElevationTheCurveDialogHasNoLevel) {
  // The level comes from the clicks: its fields are disabled.
  std::string script = readmeBlock("# knee-south.txt");
  ASSERT_NE(script.find("  ok"), std::string::npos);
  script.insert(script.find("  ok"), "  set 9 0.5\n");
  testing_support::CliRun r = run(script, dir_ + "/out.trestlar", southBarn());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is disabled"), std::string::npos) << r.err;
}

}  // namespace
