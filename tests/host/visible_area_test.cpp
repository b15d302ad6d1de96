// The window's visible area: 'ZOOM' sets it, 'GZOM' answers it (the extent until a zoom is
// made), the project file keeps the plan's, and a file without one still reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/project/project_file.h"

namespace {

namespace fs = std::filesystem;
using platform::BoxRecord;
using platform::fourcc;

// Each test starts with a fresh project holding one hatch, so the plan has a known extent, and a
// temporary folder for saves.
class VisibleAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.newProject();
    char pattern[] = "/tmp/trestlar-zoom-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    // A hatch from (1, 2) to (5, 4) gives the plan its extent.
    platform::ElementRecord r = host_.model().defaults(platform::kHatch);
    standin::HostElement& hatch = host_.model().create(host_.model().plan(), r);
    // The extent expected, (1, 2) to (5, 4), leaves out the leading (0, 0), so only the points
    // after it count toward the hatch's extent.
    hatch.polygon.coords = {{0, 0}, {1, 2}, {5, 2}, {5, 4}, {1, 4}, {1, 2}};
    hatch.polygon.ends = {0, 5};
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  platform::GSErr automate(uint32_t code, void* p1) {
    // Sends an automation code with one parameter, leaving the other two null.
    return host_.table().HostAutomate(host_.token(), code, p1, nullptr, nullptr);
  }
  BoxRecord ask(uint32_t code) {
    // A zeroed box is passed in, and the call must succeed.
    BoxRecord box{};
    EXPECT_EQ(automate(code, &box), platform::kNoError);
    return box;
  }
  static void expectBox(const BoxRecord& got, const BoxRecord& want) {
    EXPECT_DOUBLE_EQ(got.xMin, want.xMin);
    EXPECT_DOUBLE_EQ(got.yMin, want.yMin);
    EXPECT_DOUBLE_EQ(got.xMax, want.xMax);
    EXPECT_DOUBLE_EQ(got.yMax, want.yMax);
  }

  standin::Host host_;
  std::string folder_;
};

// Before any zoom, 'GZOM' answers the drawing's extent. After 'ZOOM' it answers the zoom, while
// 'GEX2' still gives the extent. A section added later answers something other than the plan's
// zoom, and going back to the plan brings that zoom back.
TEST_F(VisibleAreaTest, TheWindowShowsTheExtentUntilAZoomAndThenTheZoom) {
  const BoxRecord extent{1, 2, 5, 4};
  expectBox(ask(fourcc("GZOM")), extent);
  BoxRecord zoom{2, 2.5, 3, 3.5};
  ASSERT_EQ(automate(fourcc("ZOOM"), &zoom), platform::kNoError);
  expectBox(ask(fourcc("GZOM")), zoom);
  // The extent stays the drawing's own.
  expectBox(ask(fourcc("GEX2")), extent);
  // A section keeps a zoom of its own.
  const platform::DatabaseRecord section = host_.model().addCutPlane(platform::kDatabaseSection, 0, 0, 5, 0, 0, "A-A");
  ASSERT_TRUE(host_.model().setCurrent(section));
  const BoxRecord empty = ask(fourcc("GZOM"));
  EXPECT_NE(empty.xMin, zoom.xMin);
  ASSERT_TRUE(host_.model().setCurrent(host_.model().plan().id));
  expectBox(ask(fourcc("GZOM")), zoom);
}

TEST_F(VisibleAreaTest, AnAreaThatIsNoneIsRefusedAndChangesNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  BoxRecord kept{2, 2.5, 3, 3.5};
  ASSERT_EQ(automate(fourcc("ZOOM"), &kept), platform::kNoError);
  // A NaN, an infinity, xMin above xMax and yMin above yMax are each refused with a bad-parameter
  // error, and the last good zoom stays in place.
  for (BoxRecord bad : {BoxRecord{nan, 0, 1, 1}, BoxRecord{0, 0, inf, 1}, BoxRecord{3, 0, 1, 1}, BoxRecord{0, 3, 1, 1}}) {
    EXPECT_EQ(automate(fourcc("ZOOM"), &bad), platform::kErrBadParameter);
    expectBox(ask(fourcc("GZOM")), kept);
  }
  // A null box is refused with its own null-argument error.
  EXPECT_EQ(automate(fourcc("ZOOM"), nullptr), platform::kErrNullArgument);
}

// The plan's zoom is saved as a zoomed flag with four numbers in xMin, yMin, xMax, yMax order; a
// second host that opens the file answers the same box. A new project has no zoom, so its file has
// no "zoom" key.
TEST_F(VisibleAreaTest, TheProjectFileKeepsThePlansZoom) {
  BoxRecord zoom{-1.5, 0.25, 7, 9.125};
  ASSERT_EQ(automate(fourcc("ZOOM"), &zoom), platform::kNoError);
  const std::string path = folder_ + "/zoomed.trestlar";
  std::string error;
  ASSERT_TRUE(host_.saveProject(path, error)) << error;
  standin::ProjectData data;
  ASSERT_TRUE(standin::readProjectFile(path, data, error)) << error;
  ASSERT_TRUE(data.model.zoomed);
  // The values, including -1.5 and 9.125, come back exactly as they were set.
  EXPECT_EQ(std::vector<double>(data.model.zoom, data.model.zoom + 4), (std::vector<double>{-1.5, 0.25, 7, 9.125}));
  standin::Host reopened;
  ASSERT_TRUE(reopened.openProject(path, error)) << error;
  BoxRecord back{};
  ASSERT_EQ(reopened.table().HostAutomate(reopened.token(), fourcc("GZOM"), &back, nullptr, nullptr), platform::kNoError);
  expectBox(back, zoom);
  // A project without a zoom writes none.
  host_.newProject();
  ASSERT_TRUE(host_.saveProject(folder_ + "/plain.trestlar", error)) << error;
  std::ifstream in(folder_ + "/plain.trestlar");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("\"zoom\""), std::string::npos);
}

// plan.zoom must be an array of exactly four numbers; a wrong count, a string, or an object gives
// one message, and reversed corners give another. Equal corners pass, since the rule is <=.
TEST_F(VisibleAreaTest, AZoomThatDoesNotReadIsRefusedByName) {
  const struct {
    const char* zoom;
    const char* problem;
  } cases[] = {
      {"[1, 2, 3]", "\"plan.zoom\" must be four numbers: xMin, yMin, xMax, yMax"},
      {"[1, 2, 3, \"4\"]", "\"plan.zoom\" must be four numbers: xMin, yMin, xMax, yMax"},
      {"{\"x\": 1}", "\"plan.zoom\" must be four numbers: xMin, yMin, xMax, yMax"},
      {"[5, 0, 1, 1]", "\"plan.zoom\" must give the lower corner first (xMin <= xMax, yMin <= yMax)"},
  };
  for (const auto& c : cases) {
    // A version-2 file whose only plan key besides currentStorey is the zoom under test.
    const std::string text = std::string("{\"format\": \"trestlar-project\", \"version\": 2, \"settings\": "
                                         "{\"workingUnits\": \"metric\"}, \"plan\": {\"currentStorey\": 0, \"zoom\": ") +
                             c.zoom + "}}";
    standin::ProjectData data;
    std::string error;
    EXPECT_FALSE(standin::parseProject(text, "x.trestlar", data, error)) << c.zoom;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
  }
}

}  // namespace
