// Change Profile inside the stand-in host: the part saved over its own file and every member of
// it updated in one undo step, each extruded member keeping its own length; a member the host
// refuses puts the members and the part file back as they were, also for a part of the older
// form whose put list is a library text item of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile_fixture.h"
#include "support/failing_host.h"

namespace {

using namespace profile_testing;

// A 2 x 0.5 rectangle from the origin, and one 3 wide.
const std::vector<Contour> kRectangle = {{{0, 0}, {2, 0}, {2, 0.5}, {0, 0.5}}};
const std::vector<Contour> kWider = {{{0, 0}, {3, 0}, {3, 0.5}, {0, 0.5}}};

class ChangeProfileTest : public ProfileHost {
 protected:
  void SetUp() override {
    ProfileHost::SetUp();
    draw(kRectangle, platform::kSlab);
    answerProfileDialog("Section", "Post Section", "3");
    click(0, 0);
    newProfile();
    ASSERT_EQ(objects().size(), 1u);
    first_ = objects()[0];
    second_ = model().placeObject("Post Section", {standin::ParameterValue::ofNumber("length", 4)}, 5, 0, 0, 0);
    ASSERT_NE(second_, nullptr);
    host().clearRecords();
  }
  void click(double x, double y) { host().pointer().queue(standin::PointerAnswer::point(x, y)); }
  // Draws the wider rectangle, selects it with the second member and changes the profile,
  // clicking the anchor when asked to.
  void change(bool clicking = true) {
    standin::HostElement* polygon = draw(kWider);
    model().select(polygon->record.header.guid, true);
    model().select(second_->record.header.guid, true);
    if (clicking) click(0, 0);
    chooseMenu("Framing/Component/Change Profile");
  }
  standin::HostElement* now(standin::HostElement* e) { return model().find(e->record.header.guid); }

  standin::HostElement* first_ = nullptr;
  standin::HostElement* second_ = nullptr;
};

TEST_F(ChangeProfileTest, EveryMemberOfThePartTakesItsNewWidthAndKeepsItsLength) {
  change();
  EXPECT_EQ(alertTexts(), std::vector<std::string>{"A profile change cannot be undone - do you wish to continue?"});
  const standin::LibraryPart part = partFile("Post Section");
  EXPECT_DOUBLE_EQ(number(part, "profWide"), 3);
  EXPECT_EQ(putBlock(part), "\r\nput 0.5,3,15,\r\n0,3,15,\r\n0,0,15,\r\n0.5,0,15,\r\n0.5,3,15\r\n");
  for (standin::HostElement* e : {first_, second_}) EXPECT_NEAR(value(*now(e), "profWide"), 3, 1e-12);
  EXPECT_NEAR(value(*now(first_), "length"), 3, 1e-12);
  EXPECT_NEAR(value(*now(second_), "length"), 4, 1e-12);
  ASSERT_EQ(host().undoSteps().size(), 1u);
  EXPECT_EQ(host().undoSteps()[0].name, "Change Profile");
}

TEST_F(ChangeProfileTest, AMemberTheHostRefusesPutsThePartBack) {
  const std::string before = readText(folder_ + "/Post Section.gsm");
  const double width = value(*first_, "profWide");
  EXPECT_TRUE(testing_support::withFailingCall("HostChangeElement", 1, [&] { change(); }));
  EXPECT_EQ(readText(folder_ + "/Post Section.gsm"), before);
  for (standin::HostElement* e : {first_, second_}) EXPECT_NEAR(value(*now(e), "profWide"), width, 1e-12);
  EXPECT_EQ(alertTexts().back(),
            "The members of the changed profile could not all be updated, so the part and its members were left as they "
            "were");
}

TEST_F(ChangeProfileTest, ADeclinedQuestionOrACancelledClickChangesNothing) {
  const std::string before = readText(folder_ + "/Post Section.gsm");
  testing_support::answerAlert(host().dialogs(), "Cancel");
  change(false);
  host().pointer().queue(standin::PointerAnswer::escape());
  change(false);
  EXPECT_EQ(readText(folder_ + "/Post Section.gsm"), before);
  EXPECT_NEAR(value(*now(second_), "profWide"), 2, 1e-12);
}

// A member of "Old Channel" (tests/fixtures/profiles), a part made before the profile block
// was marked: its put list is the library text item "Old Channel_put".
class ChangeOlderProfileTest : public ProfileHost {
 protected:
  void SetUp() override {
    ProfileHost::SetUp();
    for (const char* file : {"Old Channel.gsm", "Old Channel_put.gdl"})
      fs::copy_file(std::string(TRESTLAR_FIXTURES) + "/profiles/parts/" + file, folder_ + "/" + file);
    host().touchLibrary();
    member_ = model().placeObject("Old Channel", {}, 2, 0, 0, 0);
    ASSERT_NE(member_, nullptr);
    host().clearRecords();
  }
  std::string partText() const { return readText(folder_ + "/Old Channel.gsm"); }
  std::string itemText() const { return readText(folder_ + "/Old Channel_put.gdl"); }
  // Selects a 0.3 square with the member and changes the profile, clicking the anchor.
  void change() {
    standin::HostElement* polygon = draw({{{0, 0}, {0.3, 0}, {0.3, 0.3}, {0, 0.3}}});
    model().select(polygon->record.header.guid, true);
    model().select(member_->record.header.guid, true);
    host().pointer().queue(standin::PointerAnswer::point(0, 0));
    chooseMenu("Framing/Component/Change Profile");
  }

  standin::HostElement* member_ = nullptr;
};

TEST_F(ChangeOlderProfileTest, TheProfileIsWrittenIntoThePartWhichTakesTheCurrentTemplate) {
  const std::string item = itemText();
  change();
  const standin::LibraryPart part = partFile("Old Channel");
  EXPECT_EQ(putBlock(part), "\r\nput 0.3,0.3,15,\r\n0,0.3,15,\r\n0,0,15,\r\n0.3,0,15,\r\n0.3,0.3,15\r\n");
  EXPECT_NE(part.parameter("lunvik_version"), nullptr);
  EXPECT_NEAR(value(*model().find(member_->record.header.guid), "profWide"), 0.3, 1e-12);
  EXPECT_EQ(itemText(), item);
  ASSERT_EQ(host().undoSteps().size(), 1u);
}

TEST_F(ChangeOlderProfileTest, AFailingHostLeavesThePartAndItsItemByteForByte) {
  struct Case {
    const char* operation;
    const char* alert;
  } cases[] = {
      {"HostSaveLibraryPart", "The profile could not be saved into its library part"},
      {"HostChangeElement", "The members of the changed profile could not all be updated"},
      {"HostGetLibraryPartDetails", "The library part of the selected member could not be read"},
      {"IOReadFile", "The library part of the selected member could not be read"},
  };
  const std::string part = partText(), item = itemText();
  const double width = value(*member_, "profWide");
  for (const Case& c : cases) {
    host().clearRecords();
    EXPECT_TRUE(testing_support::withFailingCall(c.operation, 1, [&] { change(); })) << c.operation;
    EXPECT_EQ(partText(), part) << c.operation;
    EXPECT_EQ(itemText(), item) << c.operation;
    EXPECT_NEAR(value(*model().find(member_->record.header.guid), "profWide"), width, 1e-12) << c.operation;
    ASSERT_FALSE(alertTexts().empty()) << c.operation;
    EXPECT_EQ(alertTexts().back().rfind(c.alert, 0), 0u) << c.operation << ": " << alertTexts().back();
  }
}

}  // namespace
