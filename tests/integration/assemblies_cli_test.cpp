// Assemblies through the command line: the README's worked example, run whole and stopped in
// the model, and scripts the commands refuse.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "support/angles.h"
#include "support/cli_runner.h"

namespace {

using testing_support::angleGap;
using testing_support::CliRun;
using testing_support::kPi;
using testing_support::readFile;
using testing_support::runTrestlar;

// A member as the project file holds it.
struct Member {
  // Besides the record fields, incline and swivel are copied out of the numeric parameters.
  double x = 0, y = 0, level = 0, angle = 0, incline = 0, swivel = 0;
  // Holds every parameter whose value is a JSON number, keyed by its name. Parameters with other
  // value types are left out.
  std::map<std::string, double> numbers;
};

class AssembliesCliTest : public testing_support::CliFolderTest {
 protected:
  CliRun run(const std::string& script, const std::string& out) {
    // Each call overwrites "assembly.txt" and passes dir_ + "/config" as runTrestlar's second
    // argument.
    return runTrestlar("run " + barn() + " " + write("assembly.txt", script) + " -o " + out, dir_ + "/config");
  }
  static std::string barn() { return std::string(TRESTLAR_SOURCE_DIR) + "/examples/barn.trestlar"; }
  // The README's worked example.
  static std::string example() {
    // Returns an empty string when either fence is missing. The tests assert against that before
    // running anything.
    const std::string readme = readFile(std::string(TRESTLAR_SOURCE_DIR) + "/README.md");
    const std::size_t from = readme.find("```\n# The first cross frame as an assembly");
    if (from == std::string::npos) return std::string();
    const std::size_t to = readme.find("```\n", from + 4);
    return to == std::string::npos ? std::string() : readme.substr(from + 4, to - from - 4);
  }
  // The project's objects by element ID (the marker, which has none, as "ASSM").
  static std::map<std::string, Member> members(const std::string& path) {
    std::map<std::string, Member> out;
    const nlohmann::json project = nlohmann::json::parse(readFile(path));
    for (const auto& e : project.at("elements")) {
      if (e.value("kind", "") != "object") continue;
      Member m;
      const auto& r = e.at("record");
      m.x = r.value("x", 0.0);
      m.y = r.value("y", 0.0);
      m.level = r.value("level", 0.0);
      m.angle = r.value("angle", 0.0);
      std::string kind;
      for (const auto& p : e.value("parameters", nlohmann::json::array())) {
        const std::string name = p.value("name", "");
        // Only an ID of "ASSM" changes how the element is keyed. Any other ID leaves the element
        // under its "id".
        if (name == "ID") kind = p.value("value", "");
        if (p.contains("value") && p.at("value").is_number()) m.numbers[name] = p.at("value").get<double>();
      }
      // operator[] inserts 0 for a missing name, so a member without an incline or swivel
      // parameter reads 0.
      m.incline = m.numbers["incline"];
      m.swivel = m.numbers["swivel"];
      // The marker is keyed "ASSM" whatever its "id" is.
      out[kind == "ASSM" ? "ASSM" : e.value("id", "")] = m;
    }
    return out;
  }
};

// The members of the frame, as element IDs. The model test checks each one.
const char* const kFrame[] = {"PST-01", "BRC-02", "RFT-03", "PST-04", "BRC-05", "RFT-06", "TIE-07"};

TEST_F(AssembliesCliTest, TheReadmeExampleBringsEveryMemberOfTheFrameBackToThePlan) {
  const std::string script = example();
  ASSERT_FALSE(script.empty());
  const std::string out = dir_ + "/assembly.trestlar";
  CliRun done = run(script, out);
  ASSERT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.out, "saved " + out + "\n");
  // "before" is read from the unchanged sample, so every key it has must also appear in the saved
  // result.
  const std::map<std::string, Member> before = members(barn());
  std::map<std::string, Member> after = members(out);
  // Every member, of the frame and of the rest of the barn.
  for (const auto& built : before) {
    SCOPED_TRACE(built.first);
    ASSERT_TRUE(after.count(built.first));
    const Member& a = after[built.first];
    const Member& b = built.second;
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.level, b.level, 1e-9);
    // Angles are compared through angleGap rather than by subtracting them.
    EXPECT_LT(angleGap(a.angle, b.angle), 1e-9);
    EXPECT_LT(angleGap(a.incline, b.incline), 1e-9);
    EXPECT_LT(angleGap(a.swivel, b.swivel), 1e-9);
  }
  // The marker stands on its plan home; its model home lies 2 m west, standing up.
  ASSERT_TRUE(after.count("ASSM"));
  Member& marker = after["ASSM"];
  EXPECT_NEAR(marker.x, 0, 1e-9);
  EXPECT_NEAR(marker.y, 0, 1e-9);
  // Its 3D origin is x = -2 with an incline of -pi/2. Its 2D origin and incline are both 0,
  // matching where it stands.
  EXPECT_NEAR(marker.numbers["xOrig3D"], -2, 1e-9);
  EXPECT_NEAR(marker.numbers["yOrig3D"], 0, 1e-9);
  EXPECT_NEAR(marker.numbers["zOrig3D"], 0, 1e-9);
  EXPECT_NEAR(marker.numbers["incline3D"], -kPi / 2, 1e-9);
  EXPECT_NEAR(marker.numbers["xOrig2D"], 0, 1e-9);
  EXPECT_NEAR(marker.numbers["incline2D"], 0, 1e-9);
}

TEST_F(AssembliesCliTest, InTheModelTheFrameLiesFlatInTheModelAreaBesideTheBuilding) {
  std::string script = example();
  ASSERT_FALSE(script.empty());
  // Stopped after "Go To Model".
  const std::size_t last = script.rfind("menu Framing/Assembly/Go To Plan");
  ASSERT_NE(last, std::string::npos);
  script.erase(last);
  const std::string out = dir_ + "/model.trestlar";
  CliRun done = run(script, out);
  ASSERT_EQ(done.status, 0) << done.err;
  std::map<std::string, Member> after = members(out);
  for (const char* id : kFrame) {
    SCOPED_TRACE(id);
    // A missing ID would be inserted with x = 0, which then fails the x <= -2 check below.
    const Member& m = after[id];
    // Every placement point in the model area west of the building, near the ground.
    EXPECT_LE(m.x, -2 + 1e-9);
    EXPECT_GE(m.x, -7.5);
    EXPECT_GE(m.y, -1);
    EXPECT_LE(m.y, 6);
    EXPECT_GE(m.level, -1e-9);
    EXPECT_LE(m.level, 0.1 + 1e-9);
    // Lying flat: no member slopes.
    EXPECT_NEAR(m.incline, 0, 1e-9);
  }
  // This matches the xOrig3D of -2 that the first test reads back after returning to the plan.
  EXPECT_NEAR(after["ASSM"].x, -2, 1e-9);
}

TEST_F(AssembliesCliTest, ACommandWithoutAnAssemblySelectedFailsTheRunAndSavesNothing) {
  const std::string out = dir_ + "/none.trestlar";
  // PST-01 is a frame member, not an assembly, so the command refuses and the run exits with
  // status 1.
  CliRun done = run("pick PST-01\nmenu Framing/Assembly/Go To Model\n", out);
  EXPECT_EQ(done.status, 1);
  EXPECT_NE(done.err.find("Please select at least one assembly before using this function"), std::string::npos)
      << done.err;
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
