// The stand-in host's model: its tools fire the database notifications in the host's order,
// groups and edits behave as the host's, and the project file carries the model.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/library/library_index.h"
#include "host/model/project_model.h"
#include "host/project/project_file.h"

namespace {

using standin::Host;
using standin::ProjectData;

// Joins the fixture root given by the TRESTLAR_FIXTURES macro with the "model" subfolder, so each
// test names only the file or folder it needs.
std::string fixture(const std::string& name) { return std::string(TRESTLAR_FIXTURES) + "/model/" + name; }

// Each test starts from a new project with the "library" fixture folder loaded, and records every
// element notification the model sends as a string in events_, so a test can compare a whole
// sequence at once.
class HostModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.newProject();
    ASSERT_TRUE(host_.addLibraryFolder(fixture("library")));
    // The notifier writes each record's code, and for an edit notification also its param, so a
    // DRAG edit shows as "4:" followed by the integer value of its four-character code.
    host_.model().setNotifier([this](const platform::ElementNotifyRecord& r) {
      std::string text = std::to_string(r.code);
      if (r.code == platform::kEditElement) text += ":" + std::to_string(r.param);
      events_.push_back(text);
    });
  }
  standin::ProjectModel& model() { return host_.model(); }

  Host host_;
  std::vector<std::string> events_;
};

TEST_F(HostModelTest, PlacingCopyingAndEditingNotifyInTheHostsOrder) {
  // New elements are reported for the kinds the add-on catches only.
  ASSERT_NE(model().placeObject("Timber", {}, 0, 0, 0, 0), nullptr);
  // "-1" and "-2" bracket each change of the model; since no kind is caught yet, nothing is
  // reported between them.
  EXPECT_EQ(events_, (std::vector<std::string>{"-1", "-2"}));
  events_.clear();
  // Catching new objects is what makes the next placement report "1" inside the brackets.
  ASSERT_EQ(host_.table().HostCatchNewElement(host_.token(), platform::kObject, 0, true), platform::kNoError);
  standin::HostElement* e = model().placeObject("Timber", {}, 1, 1, 0, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(events_, (std::vector<std::string>{"-1", "1", "-2"}));
  events_.clear();
  // A DRAG with flag 1 moves the element by second minus first, here (2,1), so the object placed
  // at (1,1) ends at x 3.
  platform::EditRecord move{};
  move.kind = int32_t(platform::fourcc("DRAG"));
  move.flag = 1;
  move.first = {1, 1, 0};
  move.second = {3, 2, 0};
  platform::Guid g = e->header().guid;
  uint32_t stamp = e->header().modiStamp;
  // edit returns the guids it touched; a move keeps the element, so its own guid comes back.
  auto moved = model().edit({g}, move);
  EXPECT_EQ(events_, (std::vector<std::string>{"-1", "4:" + std::to_string(int32_t(platform::fourcc("DRAG"))), "-2"}));
  EXPECT_EQ(moved[0], g);
  EXPECT_DOUBLE_EQ(e->record.part.pos.x, 3);
  // Any edit must change the modification stamp, or the host could not tell the element changed.
  EXPECT_NE(e->header().modiStamp, stamp);
  events_.clear();
  move.flag = 0;  // keep the original: a copy
  // With flag 0 the same offset is applied to a new element: from x 3 the copy lands at 5, and it
  // is reported as new ("2"), not as an edit.
  auto copies = model().edit({g}, move);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_NE(copies[0], g);
  EXPECT_EQ(events_, (std::vector<std::string>{"-1", "2", "-2"}));
  standin::HostElement* copy = model().find(copies[0]);
  ASSERT_NE(copy, nullptr);
  EXPECT_DOUBLE_EQ(copy->record.part.pos.x, 5);
  EXPECT_EQ(copy->libraryPart, "Timber");
  events_.clear();
  // Changing parameters reports "3" even when the list of values is empty.
  EXPECT_TRUE(model().changeParameters(g, {}));
  EXPECT_EQ(events_, (std::vector<std::string>{"-1", "3", "-2"}));
}

// The rotate edit turns the direction of first, (1,0), into that of second, (0,1). The expected
// numbers match a quarter turn about the origin: the object at (2,0) goes to (0,2) and its angle
// becomes pi/2.
TEST_F(HostModelTest, RotateAndMirrorTurnThePlacement) {
  standin::HostElement* e = model().placeObject("Timber", {}, 2, 0, 0, 0);
  platform::EditRecord rotate{};
  rotate.kind = int32_t(platform::fourcc("ROTA"));
  rotate.flag = 1;
  rotate.first = {1, 0, 0};
  rotate.second = {0, 1, 0};
  model().edit({e->header().guid}, rotate);
  EXPECT_NEAR(e->record.part.pos.x, 0, 1e-12);
  EXPECT_NEAR(e->record.part.pos.y, 2, 1e-12);
  EXPECT_NEAR(e->record.part.angle, 1.5707963267948966, 1e-12);
  platform::EditRecord mirror{};
  mirror.kind = int32_t(platform::fourcc("MIRR"));
  mirror.flag = 1;
  mirror.first = {1, -5, 0};
  mirror.second = {1, 5, 0};
  // The mirror axis is the line x = 1 through first and second, so the point at (0,2) reflects to
  // x 2 and the placement is marked mirrored.
  model().edit({e->header().guid}, mirror);
  EXPECT_NEAR(e->record.part.pos.x, 2, 1e-12);
  EXPECT_EQ(e->record.part.mirrored, 1);
}

TEST_F(HostModelTest, APlacedPartStandsAsHighAsItsPartsDefaultHeight) {
  // The "parts" folder is added on top of "library", so both "Bracket" and "Timber" resolve.
  ASSERT_TRUE(host_.addLibraryFolder(fixture("parts")));
  // "Bracket" is 0.5 m high by default; a given ZZYZX wins; a part without one keeps the
  // host's 1 m.
  standin::ParameterValue given = standin::ParameterValue::ofNumber("ZZYZX", 0.8);
  // The given value is typed as a length, matching the kind of a height.
  given.type = platform::kParamLength;
  struct Case {
    const char* part;
    std::vector<standin::ParameterValue> values;
    double height;
  } cases[] = {{"Bracket", {}, 0.5}, {"Bracket", {given}, 0.8}, {"Timber", {}, 1.0}};
  // Each case checks the height twice: in the placement record and as the z span of the element's
  // box.
  for (const Case& c : cases) {
    standin::HostElement* e = model().placeObject(c.part, c.values, 0, 0, 0, 0);
    ASSERT_NE(e, nullptr) << c.part;
    EXPECT_DOUBLE_EQ(e->record.part.height, c.height) << c.part;
    platform::Box3DRecord box{};
    ASSERT_TRUE(standin::elementBox(*e, box)) << c.part;
    EXPECT_DOUBLE_EQ(box.zMax - box.zMin, c.height) << c.part;
  }
}

TEST_F(HostModelTest, NestedGroupsHaveAnImmediateAndAMainGroup) {
  auto* a = model().placeObject("Timber", {}, 0, 0, 0, 0);
  auto* b = model().placeObject("Timber", {}, 1, 0, 0, 0);
  auto* c = model().placeObject("Timber", {}, 2, 0, 0, 0);
  // group returns the guid of the new group, which can itself be grouped, as the next line does.
  platform::Guid inner = model().group({a->header().guid, b->header().guid});
  platform::Guid outer = model().group({inner, c->header().guid});
  // groupGuid holds only the immediate group; mainGroup climbs to the outermost one.
  EXPECT_EQ(a->header().groupGuid, inner);
  EXPECT_EQ(model().mainGroup(a->header().guid), outer);
  // Selecting one member selects its whole main group: a, b and c, three elements.
  model().select(a->header().guid, true);
  EXPECT_EQ(model().selection().size(), 3u);
  model().deselectAll();
  // With groups suspended, the same selection stays on the one element.
  host_.setGroupsSuspended(true);
  model().select(a->header().guid, true);
  EXPECT_EQ(model().selection().size(), 1u);
}

TEST_F(HostModelTest, TheProjectFileCarriesTheModel) {
  std::string error;
  ASSERT_TRUE(host_.openProject(fixture("barn.trestlar"), error)) << error;
  standin::ProjectModel& m = host_.model();
  // elements filters by database and kind; the barn fixture holds two objects in the plan.
  auto objects = m.elements(m.plan(), platform::kObject);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0]->parameters.size(), 5u);
  // The stored part name is resolved against the host's library on opening, so libIndex must equal
  // the index the library gives "Timber".
  EXPECT_EQ(objects[0]->record.part.libIndex, host_.library().find("Timber", 0));
  EXPECT_EQ(objects[0]->userData, "TSTR");
  EXPECT_FALSE(platform::isZero(objects[0]->header().groupGuid));
  auto hatches = m.elements(m.plan(), platform::kHatch);
  ASSERT_EQ(hatches.size(), 1u);
  EXPECT_EQ(hatches[0]->polygon.ends, (std::vector<int32_t>{0, 5, 9}));
  EXPECT_EQ(hatches[0]->polygon.arcs.size(), 1u);
  // Stored attributes are looked up by attribute type and index; the fixture puts both at 256.
  const standin::StoredAttribute* grain = m.storedAttribute(platform::kAttrFill, 256);
  ASSERT_NE(grain, nullptr);
  EXPECT_STREQ(grain->record.header.name, "Oak grain");
  // The raw body bytes are read as a fill body to check one byte of its pattern.
  EXPECT_EQ(reinterpret_cast<const platform::FillBody*>(grain->record.body)->pattern[7], 0x18);
  const standin::StoredAttribute* workshop = m.storedAttribute(platform::kAttrZoneCategory, 256);
  ASSERT_NE(workshop, nullptr);
  ASSERT_EQ(workshop->parameters.size(), 1u);
  EXPECT_DOUBLE_EQ(workshop->parameters[0].record.value.real, 3.2);
  // Databases can be found by name; the section "A-A" must keep its number 4, which its proxy's
  // header repeats.
  standin::HostDatabase* section = m.databaseNamed("A-A");
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->id.number, 4);
  auto proxies = m.elements(*section, platform::kSectionProxy);
  ASSERT_EQ(proxies.size(), 1u);
  EXPECT_EQ(proxies[0]->header().databaseNumber, 4);

  // The model is taken out of the host, written as text and parsed back, and must compare equal,
  // so nothing is lost by serialising.
  ProjectData data;
  data.settings.workingUnits = standin::WorkingUnits::Metric;
  data.libraryFolders = {"library"};
  data.model = m.save();
  std::string text;
  ASSERT_TRUE(standin::serialiseProject(data, text, error)) << error;
  ProjectData back;
  ASSERT_TRUE(standin::parseProject(text, "round", back, error)) << error;
  EXPECT_TRUE(back == data) << text;
  // The same model once more through the host: saved and opened again.
  char pattern[] = "/tmp/trestlar-model-XXXXXX";
  // mkdtemp rewrites the XXXXXX in place, so pattern then holds the new folder's path.
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  std::string saved = std::string(pattern) + "/barn.trestlar";
  ASSERT_TRUE(host_.saveProject(saved, error)) << error;
  ASSERT_TRUE(host_.openProject(saved, error)) << error;
  ProjectData again;
  // Settings and library folders are copied from data so the comparison judges only the model that
  // went through the host's save and open.
  again.settings = data.settings;
  again.libraryFolders = data.libraryFolders;
  again.model = host_.model().save();
  EXPECT_TRUE(again == data);
  // The temporary folder is removed once the reopened model has been checked.
  std::filesystem::remove_all(pattern);
}

// Every case must be refused, must name its problem, and must begin with the file name passed to
// parseProject.
TEST_F(HostModelTest, AnElementThatDoesNotFitItsKindIsRefusedByName) {
  // head opens the elements list; each case closes it with "]}" when parsed.
  const std::string head = R"({"format": "trestlar-project", "version": 2, "settings": {"workingUnits": "metric"},
      "elements": [)";
  // g is the guid field shared by the cases; the "is used twice" case repeats it in two elements.
  const std::string g = R"("guid": "54524553-0000-4000-0000-000000000001")";
  struct Case {
    std::string element;
    std::string problem;
  } cases[] = {
      {"{" + g + R"(, "kind": "object"})", "elements[0] (object 54524553-0000-4000-0000-000000000001): an object needs \"libraryPart\""},
      {"{" + g + R"(, "kind": "hatch"})", "a hatch needs \"polygon\""},
      {"{" + g + R"(, "kind": "line", "polygon": {"contours": [[[0,0],[1,0]]]}})", "a line has no polygon"},
      {"{" + g + R"(, "kind": "line", "record": {"libIndex": 3}})", "a line has no record field \"libIndex\""},
      {"{" + g + R"(, "kind": "slab", "polygon": {"contours": [[[0,0],[1,0]]]}})", "a closed contour needs three vertices"},
      {"{" + g + R"(, "kind": "spaceship"})", "unknown kind \"spaceship\""},
      {"{" + g + R"(, "kind": "object", "libraryPart": "Timber", "parameters": [{"name": "x", "type": "cheese", "value": 1}]})",
       "unknown parameter type \"cheese\""},
      {"{" + g + R"(, "kind": "object", "libraryPart": "Timber", "database": "section 4"})", "no database \"section 4\""},
      {"{" + g + R"(, "kind": "proxy", "target": "54524553-0000-4000-0000-000000000009"})", "a proxy lives in a section"},
      {"{" + g + R"(, "kind": "text", "group": "54524553-0000-4000-0000-0000000000FF", "text": "x"})", "no group"},
      {"{" + g + R"(, "kind": "text", "text": "a"}, {)" + g + R"(, "kind": "text", "text": "b"})", "is used twice"},
      {R"({"guid": "nope", "kind": "text", "text": "a"})", "\"elements[0].guid\" is not a GUID"},
      {"{" + g + R"(, "kind": "line", "variation": "Vrn"})", "\"variation\" must be a number or four characters"},
      {"{" + g + R"(, "kind": "line", "variation": true})", "\"elements[0].variation\" must be a whole number"},
      // Fields are checked in the order of their names, a repeated one by its last value.
      {"{" + g + R"(, "kind": "line", "record": {"y": 1, "x": 2, "x": "a", "y": "b"}})", "record field \"x\" must be a number"},
  };
  for (const Case& c : cases) {
    ProjectData data;
    std::string error;
    EXPECT_FALSE(standin::parseProject(head + c.element + "]}", "bad.trestlar", data, error)) << c.element;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    // rfind from position 0 checks only the prefix: the message starts with "bad.trestlar: ".
    EXPECT_EQ(error.rfind("bad.trestlar: ", 0), 0u) << error;
  }
}

TEST_F(HostModelTest, AVariationIsANumberOrFourCharacters) {
  const std::string head = R"({"format": "trestlar-project", "version": 2, "settings": {"workingUnits": "metric"},
      "elements": [{"guid": "54524553-0000-4000-0000-000000000001", "kind": "line", "variation": )";
  struct Case {
    const char* variation;
    uint32_t code;
  } cases[] = {{"\"Vrnh\"", 0x56726E68u}, {"1450339944", 0x56726E68u}, {"-1", 0xFFFFFFFFu}};
  for (const Case& c : cases) {
    ProjectData data;
    std::string error;
    ASSERT_TRUE(standin::parseProject(head + c.variation + "}]}", "v.trestlar", data, error)) << error;
    ASSERT_EQ(data.model.elements.size(), 1u);
    EXPECT_EQ(data.model.elements[0].variation, c.code) << c.variation;
  }
}

TEST_F(HostModelTest, VersionOneFilesStillOpenWithAnEmptyModel) {
  ProjectData data;
  std::string error;
  // A version 1 file with no elements section still parses, giving an empty model.
  ASSERT_TRUE(standin::parseProject(R"({"format": "trestlar-project", "version": 1, "settings": {"workingUnits": "metric"}})",
                                    "old.trestlar", data, error))
      << error;
  EXPECT_TRUE(data.model.elements.empty());
}

TEST_F(HostModelTest, AVersionOneFileKeepsTheElementsItCarriesThroughASave) {
  const std::string text = R"({"format": "trestlar-project", "version": 1, "settings": {"workingUnits": "metric"},
      "elements": [{"guid": "54524553-0000-4000-0000-000000000001", "kind": "text", "text": "kept"}]})";
  ProjectData data;
  std::string error;
  // Elements in a version 1 file are read, not dropped for the old version.
  ASSERT_TRUE(standin::parseProject(text, "old.trestlar", data, error)) << error;
  ASSERT_EQ(data.model.elements.size(), 1u);

  char pattern[] = "/tmp/trestlar-model-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string file = std::string(pattern) + "/old.trestlar";
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete before openProject reads it.
  std::ofstream(file) << text;
  ASSERT_TRUE(host_.openProject(file, error)) << error;
  ASSERT_TRUE(host_.saveProject(file, error)) << error;
  ProjectData saved;
  ASSERT_TRUE(standin::readProjectFile(file, saved, error)) << error;
  ASSERT_EQ(saved.model.elements.size(), 1u);
  std::ostringstream written;
  // The saved file is read back as text to confirm the element's own text was written out.
  written << std::ifstream(file).rdbuf();
  EXPECT_NE(written.str().find("\"kept\""), std::string::npos);
  // A model section of the wrong shape is refused, not passed over.
  EXPECT_FALSE(standin::parseProject(R"({"format": "trestlar-project", "version": 1, "settings": {"workingUnits": "metric"},
      "elements": "not a list"})",
                                     "old.trestlar", data, error));
  // The error names the section, so a wrong shape is reported, not treated as an empty model.
  EXPECT_NE(error.find("\"elements\" must be"), std::string::npos) << error;
  std::filesystem::remove_all(pattern);
}

}  // namespace
