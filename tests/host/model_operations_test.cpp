// The stand-in host's model operations as the table hands them out: element boxes ('CABO'),
// screen points ('PTOC'), databases by their whole identity, attributes created and changed,
// files moved, and what the project file keeps of them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/model/project_model.h"
#include "host/project/project_file.h"

namespace {

namespace fs = std::filesystem;
using platform::fourcc;
using platform::GSErr;
using standin::Host;

// Each test starts a new project with a temporary folder for the files it writes; TearDown removes
// the folder whatever the outcome.
class ModelOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.newProject();
    char pattern[] = "/tmp/trestlar-ops-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  standin::ProjectModel& model() { return host_.model(); }
  // Calls the table's database entry; unused parameter slots default to null.
  GSErr database(uint32_t code, void* p1, void* p2 = nullptr, void* p3 = nullptr) {
    return host_.table().HostDatabase(host_.token(), code, p1, p2, p3);
  }
  // Calls the table's environment entry the same way.
  GSErr environment(uint32_t code, void* p1, void* p2 = nullptr, void* p3 = nullptr) {
    return host_.table().HostEnvironment(host_.token(), code, p1, p2, p3);
  }
  // The table takes untyped pointers, so the header's const is cast away; header is the input and
  // out receives the box.
  GSErr box(const platform::ElementHeader& header, platform::Box3DRecord& out) {
    return database(fourcc("CABO"), const_cast<platform::ElementHeader*>(&header), &out);
  }
  // Creates an element in the current database from the kind's defaults after fill adjusts them;
  // the tests' captureless lambdas convert to this function pointer.
  standin::HostElement& make(int32_t kind, void (*fill)(platform::ElementRecord&)) {
    platform::ElementRecord r = model().defaults(kind);
    fill(r);
    return model().create(model().currentDatabase(), r);
  }

  Host host_;
  std::string folder_;
};

TEST_F(ModelOperationsTest, TheHostAnswersABoxForEachKindThatHasOne) {
  standin::HostElement& text = make(platform::kText, [](platform::ElementRecord& r) {
    r.text.loc = {2, 1};
    r.text.width = 3;
    r.text.height = 1;
  });
  platform::Box3DRecord b{};
  ASSERT_EQ(box(text.header(), b), platform::kNoError);
  // Text at (2, 1) with width 3 and height 1 gives x 2 to 5 and y 1 to 2, flat at z 0.
  EXPECT_DOUBLE_EQ(b.xMin, 2);
  EXPECT_DOUBLE_EQ(b.xMax, 5);
  EXPECT_DOUBLE_EQ(b.yMax, 2);
  EXPECT_DOUBLE_EQ(b.zMin, 0);
  EXPECT_DOUBLE_EQ(b.zMax, 0);
  // Without a GUID the element is the current database's of that kind and index.
  platform::ElementHeader byIndex{};
  byIndex.typeID = platform::kText;
  byIndex.index = text.header().index;
  // The same box is found by type and index in the current database.
  ASSERT_EQ(box(byIndex, b), platform::kNoError);
  EXPECT_DOUBLE_EQ(b.xMax, 5);
  // A placed part stands on its level: the box is measured from it.
  standin::HostElement& part = make(platform::kObject, [](platform::ElementRecord& r) {
    // A quarter turn about (1, 1) sends the 2-wide x side along y to 3 and the 1-deep y side back
    // along x to 0, giving x 0 to 1 and y 1 to 3.
    r.part.pos = {1, 1};
    r.part.level = 2;
    r.part.angle = 3.14159265358979323846 / 2;
    r.part.xRatio = 2;
    r.part.yRatio = 1;
    r.part.height = 0.5;
  });
  ASSERT_EQ(box(part.header(), b), platform::kNoError);
  EXPECT_NEAR(b.xMin, 0, 1e-12);
  EXPECT_NEAR(b.xMax, 1, 1e-12);
  EXPECT_NEAR(b.yMin, 1, 1e-12);
  EXPECT_NEAR(b.yMax, 3, 1e-12);
  EXPECT_DOUBLE_EQ(b.zMin, 0);
  EXPECT_DOUBLE_EQ(b.zMax, 0.5);
}

TEST_F(ModelOperationsTest, KindsWithoutABoxAndMissingElementsAreRefused) {
  standin::HostElement& image = make(platform::kImage, [](platform::ElementRecord&) {});
  // Pre-filled so a refusal can be shown to leave it unwritten.
  platform::Box3DRecord b{1, 2, 3, 4, 5, 6};
  // An image has no box, and the refusal is the bad-index error.
  EXPECT_EQ(box(image.header(), b), platform::kErrBadIndex);
  standin::HostElement& line = make(platform::kLine, [](platform::ElementRecord& r) { r.line.endC = {1, 1}; });
  platform::ElementHeader header = line.header();
  // The copied header outlives its element, so looking it up by GUID afterwards must fail.
  model().remove(line);
  EXPECT_EQ(box(header, b), platform::kErrBadIndex);
  // With the GUID cleared the lookup goes by index 99, which no line in the database has.
  header.guid = platform::Guid{};
  header.index = 99;
  EXPECT_EQ(box(header, b), platform::kErrBadIndex);
  EXPECT_DOUBLE_EQ(b.xMin, 1);  // untouched
  // A null header pointer is a null-argument error.
  EXPECT_EQ(database(fourcc("CABO"), nullptr, &b), platform::kErrNullArgument);
  // A polygon element whose arc names coordinates it does not have still has the box of its
  // vertices.
  standin::HostElement& hatch = make(platform::kHatch, [](platform::ElementRecord&) {});
  // The arcs name coordinate 40 and -2, outside the five given, yet the box still comes from the
  // vertices, x and y 0 to 1.
  hatch.polygon.coords = {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 0}};
  hatch.polygon.ends = {0, 4};
  hatch.polygon.arcs = {{3, 40, 1.0}, {-2, 1, 2.0}};
  ASSERT_EQ(box(hatch.header(), b), platform::kNoError);
  EXPECT_DOUBLE_EQ(b.xMax, 1);
  EXPECT_DOUBLE_EQ(b.yMax, 1);
}

TEST_F(ModelOperationsTest, AScreenPointMapsToTheDrawingAtItsScale) {
  standin::StoredPolygon square;
  // The hatch's extent is x -1 to 9 and y 2 to 8, so its top-left corner is (-1, 8).
  square.coords = {{0, 0}, {-1, 2}, {9, 2}, {9, 8}, {-1, 2}};
  square.ends = {0, 4};
  ASSERT_NE(model().placePolygon(platform::kHatch, square), nullptr);
  platform::Coord2D screen{96, 96}, at{};
  // 'PTOC' turns a screen point into model coordinates through the automation entry.
  ASSERT_EQ(host_.table().HostAutomate(host_.token(), fourcc("PTOC"), &screen, &at, nullptr), platform::kNoError);
  // An inch on the screen is 2.54 m at 1:100, from the extent's top-left corner down.
  EXPECT_NEAR(at.x, -1 + 2.54, 1e-12);
  EXPECT_NEAR(at.y, 8 - 2.54, 1e-12);
  // A NaN coordinate is a bad parameter rather than a point.
  screen = {NAN, 0};
  EXPECT_EQ(host_.table().HostAutomate(host_.token(), fourcc("PTOC"), &screen, &at, nullptr), platform::kErrBadParameter);
}

TEST_F(ModelOperationsTest, DatabasesAreKnownByKindIndexAndNumber) {
  // Two section views; only the second carries the number 12.
  platform::DatabaseRecord plain = model().addCutPlane(platform::kDatabaseSection, 0, 0, 1, 0, 0, "A-A");
  platform::DatabaseRecord numbered = model().addCutPlane(platform::kDatabaseSection, 0, 1, 1, 1, 0, "B-B", 12);
  platform::GSHandle ids = nullptr;
  // 'GSDI' hands back a host handle with one DatabaseRecord for each database, which the caller
  // disposes; the size check shows exactly the two sections, in creation order.
  ASSERT_EQ(database(fourcc("GSDI"), &ids), platform::kNoError);
  ASSERT_EQ(host_.memory().size(ids), int64_t(2 * sizeof(platform::DatabaseRecord)));
  const auto* listed = reinterpret_cast<const platform::DatabaseRecord*>(*ids);
  EXPECT_EQ(listed[0].index, plain.index);
  EXPECT_EQ(listed[1].number, 12);
  host_.memory().dispose(ids);
  // 'SDAT' takes the number too; without it the numbered view is not found.
  int32_t kind = numbered.kind, index = numbered.index;
  int16_t number = 12;
  // Kind and index alone do not match a view that has a number.
  EXPECT_EQ(database(fourcc("SDAT"), &kind, &index), platform::kErrBadIndex);
  ASSERT_EQ(database(fourcc("SDAT"), &kind, &index, &number), platform::kNoError);
  int32_t gotKind = 0, gotIndex = 0;
  int16_t gotNumber = 0;
  // 'GDAT' reports the current database, now the numbered view, with its number.
  ASSERT_EQ(database(fourcc("GDAT"), &gotKind, &gotIndex, &gotNumber), platform::kNoError);
  EXPECT_EQ(gotKind, platform::kDatabaseSection);
  EXPECT_EQ(gotIndex, numbered.index);
  EXPECT_EQ(gotNumber, 12);
  // Its elements carry it, and a copy lands beside them.
  standin::HostElement& line = make(platform::kLine, [](platform::ElementRecord&) {});
  EXPECT_EQ(line.header().databaseNumber, 12);
  platform::EditRecord copy{};
  // A 'DRAG' edit offset 1 along x; edit returns the GUIDs it makes, here one.
  copy.kind = int32_t(fourcc("DRAG"));
  copy.second = {1, 0, 0};
  auto made = model().edit({line.header().guid}, copy);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(model().find(made[0])->header().databaseNumber, 12);
}

TEST_F(ModelOperationsTest, AttributesAreCreatedAndChangedThroughTheTable) {
  const platform::HostFunctionTable& t = host_.table();
  // A locked layer named Timber; creation writes the new index back into the record, 2 here.
  platform::AttributeRecord layer{};
  layer.header.typeID = platform::kAttrLayer;
  layer.header.flags = platform::kLayerLocked;
  std::strcpy(layer.header.name, "Timber");
  ASSERT_EQ(t.HostCreateAttribute(host_.token(), &layer, nullptr), platform::kNoError);
  EXPECT_EQ(layer.header.index, 2);
  ASSERT_NE(model().layer(2), nullptr);
  EXPECT_TRUE(model().layer(2)->locked);
  // The same name a second time is refused.
  EXPECT_EQ(t.HostCreateAttribute(host_.token(), &layer, nullptr), platform::kErrBadParameter);  // name taken
  // Modify replaces the flags whole: hidden is set and locked, no longer given, is cleared.
  layer.header.flags = platform::kLayerHidden;
  ASSERT_EQ(t.HostModifyAttribute(host_.token(), &layer, nullptr), platform::kNoError);
  EXPECT_TRUE(model().layer(2)->hidden);
  EXPECT_FALSE(model().layer(2)->locked);
  platform::AttributeRecord read{};
  read.header.typeID = platform::kAttrLayer;
  read.header.index = 2;
  // 'GATT' reads the attribute back by type and index.
  ASSERT_EQ(environment(fourcc("GATT"), &read), platform::kNoError);
  EXPECT_STREQ(read.header.name, "Timber");
  EXPECT_EQ(read.header.flags, platform::kLayerHidden);
  // No layer 9 exists to modify.
  layer.header.index = 9;
  EXPECT_EQ(t.HostModifyAttribute(host_.token(), &layer, nullptr), platform::kErrBadIndex);

  // A composite with its skins in the memo; a memo handle the host did not hand out is refused.
  platform::AttributeRecord composite{};
  composite.header.typeID = platform::kAttrComposite;
  std::strcpy(composite.header.name, "Frame wall");
  platform::CompositeSkinRecord skins[2] = {{3, 1, 0, 0, 0.02}, {4, 1, 1, 0, 0.15}};
  platform::ElementMemoRecord memo{};
  // A stack copy of the skins reached through a plain pointer has a handle's shape but did not
  // come from host memory, so creation refuses it.
  char foreign[sizeof skins];
  std::memcpy(foreign, skins, sizeof skins);
  char* foreignPointer = foreign;
  memo.skins = &foreignPointer;
  EXPECT_EQ(t.HostCreateAttribute(host_.token(), &composite, &memo), platform::kErrBadParameter);
  // A handle from host memory is accepted; the test disposes it right after creation and still
  // expects the skins back through 'GATM' and the stored body.
  memo.skins = host_.memory().newHandle(sizeof skins);
  std::memcpy(*memo.skins, skins, sizeof skins);
  ASSERT_EQ(t.HostCreateAttribute(host_.token(), &composite, &memo), platform::kNoError);
  host_.memory().dispose(memo.skins);
  EXPECT_EQ(composite.header.index, 256);
  platform::ElementMemoRecord back{};
  // 'GATM' returns the memo's skins in a handle the caller disposes, the same size as the two
  // written.
  ASSERT_EQ(environment(fourcc("GATM"), &composite.header, &back), platform::kNoError);
  ASSERT_EQ(host_.memory().size(back.skins), int64_t(sizeof skins));
  EXPECT_DOUBLE_EQ(reinterpret_cast<platform::CompositeSkinRecord*>(*back.skins)[1].thickness, 0.15);
  host_.memory().dispose(back.skins);
  const standin::StoredAttribute* stored = model().storedAttribute(platform::kAttrComposite, 256);
  ASSERT_NE(stored, nullptr);
  // The stored body counts the two skins.
  EXPECT_EQ(reinterpret_cast<const platform::CompositeBody*>(stored->record.body)->skinCount, 2);
}

TEST_F(ModelOperationsTest, AttributesAndDatabaseNumbersAreKeptInTheProjectFile) {
  // An elevation view numbered 3; the number must appear in the saved text and come back after
  // reopening.
  model().addCutPlane(platform::kDatabaseElevation, 0, 0, 5, 0, 1.5, "North", 3);
  standin::StoredAttribute zone;
  zone.record.header.typeID = platform::kAttrZoneCategory;
  std::strcpy(zone.record.header.name, "Workshop");
  standin::StoredParameter p;
  p.record.typeID = platform::kParamLength;
  std::strcpy(p.record.name, "ceiling");
  p.record.value.real = 3.2;
  zone.parameters.push_back(p);
  ASSERT_EQ(model().createAttribute(zone), 256);  // after the categories 1 to 255 every project has
  standin::StoredAttribute fill;
  fill.record.header.typeID = platform::kAttrFill;
  std::strcpy(fill.record.header.name, "Grain");
  // The body is copied in as raw bytes and compared the same way after reopening.
  platform::FillBody body{platform::kFillSolid, {}, {0x81, 0, 0, 0, 0, 0, 0, 0x18}, 0.002, 0.5};
  std::memcpy(fill.record.body, &body, sizeof body);
  // Fills are numbered apart from zone categories, so this one also gets 256.
  ASSERT_EQ(model().createAttribute(fill), 256);
  // Layer 4 is hidden, to check that layer flags survive the file.
  model().addLayer(4, "Hidden", true, false);

  std::string error;
  const std::string path = folder_ + "/kept.trestlar";
  ASSERT_TRUE(host_.saveProject(path, error)) << error;
  // The saved text is searched for the zone category type and for the database number as written,
  // "number":3 with no space.
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"zoneCategory\""), std::string::npos);
  EXPECT_NE(text.find("\"number\":3"), std::string::npos);
  // Every check below reads the reopened project.
  ASSERT_TRUE(host_.openProject(path, error)) << error;
  const standin::StoredAttribute* zoneBack = model().storedAttribute(platform::kAttrZoneCategory, 256);
  ASSERT_NE(zoneBack, nullptr);
  EXPECT_STREQ(zoneBack->record.header.name, "Workshop");
  ASSERT_EQ(zoneBack->parameters.size(), 1u);
  EXPECT_DOUBLE_EQ(zoneBack->parameters[0].record.value.real, 3.2);
  const standin::StoredAttribute* fillBack = model().storedAttribute(platform::kAttrFill, 256);
  ASSERT_NE(fillBack, nullptr);
  EXPECT_EQ(std::memcmp(fillBack->record.body, &body, sizeof body), 0);
  ASSERT_NE(model().layer(4), nullptr);
  EXPECT_TRUE(model().layer(4)->hidden);
  standin::HostDatabase* north = model().databaseNamed("North");
  ASSERT_NE(north, nullptr);
  EXPECT_EQ(north->id.number, 3);
}

TEST_F(ModelOperationsTest, BadAttributesInAProjectFileAreRefusedByName) {
  const std::string head = R"({"format": "trestlar-project", "version": 2, "settings": {"workingUnits": "metric"},
      "attributes": [)";
  // "AAAA" decodes to 3 bytes, not a multiple of 16, while 22 'A's with "==" decode to exactly 16,
  // one skin, so that case passes the size check and fails because a fill has no skins.
  struct Case {
    std::string attribute;
    std::string problem;
  } cases[] = {
      {R"({"type": "layer", "index": 2, "name": "x"})", "names no attribute type"},
      {R"({"type": "fill", "index": 0, "name": "x"})", "\"attributes[0].index\" must be from 1"},
      {R"({"type": "fill", "index": 2, "name": ""})", "must be 1 to 31 bytes"},
      {R"({"type": "fill", "index": 2, "name": "x", "data": "@@@@"})", "is not valid base64"},
      {R"({"type": "fill", "index": 2, "name": "x", "skins": "AAAA"})", "must hold 16 bytes a skin"},
      {R"({"type": "fill", "index": 2, "name": "x", "skins": "AAAAAAAAAAAAAAAAAAAAAA=="})", "only a composite has skins"},
      {R"({"type": "pen", "index": 2, "name": "x", "parameters": []})", "only a zone category has parameters"},
      {R"({"type": "pen", "index": 2, "name": "x"}, {"type": "pen", "index": 2, "name": "y"})", "repeats pen 2"},
  };
  // Each case puts its attributes after a valid head and must be refused with the given words in
  // the error.
  for (const Case& c : cases) {
    standin::ProjectData data;
    std::string error;
    EXPECT_FALSE(standin::parseProject(head + c.attribute + "]}", "bad.trestlar", data, error)) << c.attribute;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
  }
}

// Moves are refused onto an existing file, into the source's own subfolder, and from a missing
// source, each as a file error; a null path is a null-argument error.
TEST_F(ModelOperationsTest, AFileOrFolderMovesOnlyWhereNothingIs) {
  const platform::HostFunctionTable& t = host_.table();
  fs::create_directories(folder_ + "/from/inner");
  std::ofstream(folder_ + "/from/inner/a.txt") << "a";
  std::ofstream(folder_ + "/taken") << "b";
  const std::string from = folder_ + "/from";
  EXPECT_EQ(t.IOMoveFile(from.c_str(), (folder_ + "/taken").c_str()), platform::kErrFile);
  EXPECT_EQ(t.IOMoveFile(from.c_str(), (folder_ + "/from/inner/deeper").c_str()), platform::kErrFile);
  EXPECT_EQ(t.IOMoveFile((folder_ + "/none").c_str(), (folder_ + "/x").c_str()), platform::kErrFile);
  EXPECT_EQ(t.IOMoveFile(nullptr, from.c_str()), platform::kErrNullArgument);
  // The destination is written with a backslash and the move must land at folder/moved, so the
  // backslash is read as a separator.
  const std::string to = folder_ + "\\moved";
  ASSERT_EQ(t.IOMoveFile(from.c_str(), to.c_str()), platform::kNoError);
  EXPECT_TRUE(fs::exists(folder_ + "/moved/inner/a.txt"));
  EXPECT_FALSE(fs::exists(from));
  // The file at the refused destination still holds its contents.
  std::ifstream taken(folder_ + "/taken");
  std::string kept;
  taken >> kept;
  EXPECT_EQ(kept, "b");
}

}  // namespace
