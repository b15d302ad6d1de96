// Offset, Repair Object and Set Display Order from session scripts: the README.md examples as
// written, the drawing order kept in the project file and drawn by `trestlar draw`, and old
// files without it still read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/render/scene.h"
#include "support/cli_runner.h"
#include "support/saved_project.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::readFile;
using testing_support::readmeBlock;
using testing_support::savedParameter;

class OffsetRepairCli : public testing_support::CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    // Links the source tree's library folder into the test folder, so a project here that names
    // the folder "library" finds its parts.
    fs::create_directory_symlink(std::string(TRESTLAR_SOURCE_DIR) + "/library", dir_ + "/library");
  }
  std::string barn() { return sample(); }
  // Makes an empty project with `trestlar new`, then rewrites it to name the "library" folder,
  // which resolves to the link made in SetUp.
  std::string fresh() {
    const testing_support::CliRun made = trestlar("new " + dir_ + "/floor.trestlar");
    EXPECT_EQ(made.status, 0) << made.err;
    json p = project(dir_ + "/floor.trestlar");
    p["library"] = {{"folders", {"library"}}};
    write("floor.trestlar", p.dump(1));
    return dir_ + "/floor.trestlar";
  }
  testing_support::CliRun run(const std::string& project, const std::string& script, const std::string& out) {
    // Each call overwrites script.txt in the test folder.
    const std::string file = write("script.txt", script);
    return trestlar("run " + project + " " + file + " -o " + out);
  }
  static json project(const std::string& path) { return json::parse(readFile(path)); }
  // The elements the script placed (those without an element ID), in file order.
  static std::vector<json> placed(const json& p) {
    std::vector<json> out;
    for (const json& e : p["elements"])
      if (e.value("kind", std::string()) == "object" && e.value("id", std::string()).empty()) out.push_back(e);
    return out;
  }
};

TEST_F(OffsetRepairCli, TheReadmesRafterEndIsPulledSidewaysAndUp) {
  const std::string script = readmeBlock("# offset.txt");
  ASSERT_FALSE(script.empty());
  const testing_support::CliRun r = run(barn(), script, dir_ + "/out.trestlar");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<json> rafters = placed(project(dir_ + "/out.trestlar"));
  ASSERT_EQ(rafters.size(), 1u);
  // The single rafter's hEnd and vEnd must both come out as 1, to within 1e-6.
  EXPECT_NEAR(savedParameter(rafters[0], "hEnd"), 1, 1e-6);
  EXPECT_NEAR(savedParameter(rafters[0], "vEnd"), 1, 1e-6);
}

TEST_F(OffsetRepairCli, TheReadmesRepairMeasuresEveryMemberOfTheSampleAnew) {
  // The sample as saved with older parts: no hotspots, no volumes.
  json old = project(barn());
  for (json& e : old["elements"])
    for (json& p : e["parameters"]) {
      const std::string name = p["name"].get<std::string>();
      // Zeroing spotCount and actVol in every element stands for parts saved without hotspots or
      // volumes.
      if (name == "spotCount" || name == "actVol") p["value"] = 0;
    }
  write("old.trestlar", old.dump(1));
  const std::string script = readmeBlock("# repair.txt");
  ASSERT_FALSE(script.empty());
  const testing_support::CliRun r = run(dir_ + "/old.trestlar", script, dir_ + "/out.trestlar");
  ASSERT_EQ(r.status, 0) << r.err;
  // Output and error are searched together, so the confirmation question may be printed on either
  // stream.
  EXPECT_NE((r.out + r.err).find("Do you want all the objects in this project to be checked and repaired as necessary?"),
            std::string::npos)
      << r.out << r.err;
  int members = 0;
  const json repaired = project(dir_ + "/out.trestlar");
  for (const json& e : repaired["elements"]) {
    if (e.value("kind", std::string()) != "object") continue;
    ++members;
    // After repair, every object must have a positive spotCount and actVol, and all 35 of the
    // sample's objects must be reached.
    EXPECT_GT(savedParameter(e, "spotCount"), 0) << e.value("id", std::string());
    EXPECT_GT(savedParameter(e, "actVol"), 0) << e.value("id", std::string());
  }
  EXPECT_EQ(members, 35);
}

TEST_F(OffsetRepairCli, TheReadmesFloorIsOrderedByHeightAndDrawnInThatOrder) {
  const std::string script = readmeBlock("# floor.txt");
  ASSERT_FALSE(script.empty());
  const testing_support::CliRun r = run(fresh(), script, dir_ + "/out.trestlar");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<json> floor = placed(project(dir_ + "/out.trestlar"));
  ASSERT_EQ(floor.size(), 5u);
  const std::vector<int> levels = {1, 7, 7, 7, 14};  // binder, three joists, trimmer
  for (std::size_t i = 0; i < floor.size(); ++i) EXPECT_EQ(floor[i].value("drawOrder", 0), levels[i]) << i;
  // The plan picture draws the binder first, then the joists, and the trimmer last.
  standin::Host host;
  std::string error;
  ASSERT_TRUE(host.openProject(dir_ + "/out.trestlar", error)) << error;
  standin::ViewChoice plan;
  ASSERT_TRUE(standin::findView(host.model(), "plan", plan));
  const standin::Picture picture = standin::drawView(host, plan);
  // Where each element's faces start and end among the items.
  std::vector<std::size_t> from(floor.size(), SIZE_MAX), to(floor.size(), 0);
  std::size_t at = 0;
  for (const standin::PictureItem& item : picture.items()) {
    for (std::size_t i = 0; i < floor.size(); ++i)
      if (item.role == standin::PictureRole::Face && standin::guidString(item.element) == floor[i]["guid"].get<std::string>()) {
        from[i] = std::min(from[i], at);
        to[i] = std::max(to[i], at);
      }
    ++at;
  }
  // The binder's faces must all come before each joist's, and each joist's before the trimmer's.
  // The three joists share level 7, so no order among them is checked.
  for (std::size_t joist = 1; joist <= 3; ++joist) {
    EXPECT_LT(to[0], from[joist]) << joist;
    EXPECT_LT(to[joist], from[4]) << joist;
  }
  // Saved and read again, the order is kept; a file without it reads as order 0.
  json again = project(dir_ + "/out.trestlar");
  // Running an empty script only reads and saves again. Placed element 4, the trimmer, must still
  // hold order 14.
  const testing_support::CliRun reread = trestlar("run " + dir_ + "/out.trestlar " + write("none.txt", "") + " -o " +
                                                  dir_ + "/again.trestlar");
  ASSERT_EQ(reread.status, 0) << reread.err;
  EXPECT_EQ(placed(project(dir_ + "/again.trestlar"))[4].value("drawOrder", 0), 14);
  // Every drawOrder key is removed to make a file without one. After a read and a save, no placed
  // element may gain the key, so an absent order stays absent.
  for (json& e : again["elements"]) e.erase("drawOrder");
  write("plain.trestlar", again.dump(1));
  // Reuses none.txt, the empty script written for the previous run.
  const testing_support::CliRun plain = trestlar("run " + dir_ + "/plain.trestlar " + dir_ + "/none.txt -o " + dir_ +
                                                 "/plain-out.trestlar");
  ASSERT_EQ(plain.status, 0) << plain.err;
  for (const json& e : placed(project(dir_ + "/plain-out.trestlar"))) EXPECT_FALSE(e.contains("drawOrder"));
}

}  // namespace
