// Change Profile inside the stand-in host: the part saved over its own file and every member of
// it updated in one undo step, each extruded member keeping its own length; a member the host
// refuses puts the members and the part file back as they were.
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

}  // namespace
