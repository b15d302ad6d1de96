// The timber database through the host's own tools: members drawn, copied, stretched and
// changed in the stand-in host reach the add-on as database notifications, and what the
// add-on makes of them is read back from the host's model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/failing_host.h"
#include "support/host_values.h"
#include "timber_fixture.h"

namespace {

// Compared against plan angles and inclines that the add-on stores as quarter turns.
constexpr double kPi = 3.14159265358979323846;
// The creator tool code that both helpers pass to placeObject, so the host reports each placement
// as made with the add-on's element tool.
constexpr uint32_t kTool = platform::fourcc("Vrnh");

// numberValue builds a named numeric parameter and storedValue reads one back from an element by
// name; the tests use these two throughout.
const auto number = testing_support::numberValue;
const auto valueOf = testing_support::storedValue;

// A fixture over TimberHost whose helpers place members and measure the bodies the host generates
// for them, so each test checks stored values against real geometry.
class TimberDatabaseTest : public testing_support::TimberHost {
 protected:
  // Draws a member with the add-on's element tool; a swept part takes its box into its sizes.
  standin::HostElement* draw(std::vector<standin::ParameterValue> values, double x = 0, double y = 0,
                             const platform::DatabaseRecord* view = nullptr, const char* part = "Rectilinear") {
    // draw adds isSwept to every placement and drawPart does not, so tests that need the flag go
    // through draw. It is appended after the caller's values.
    values.push_back(number("isSwept", 1));
    // Placed at (x, y) with no elevation or rotation. A given view sends the placement into that
    // view's database, which the section test relies on.
    return model().placeObject(part, values, x, y, 0, 0, view, platform::kObject, kTool);
  }

  // Draws a member of a part as it ships, with the add-on's element tool.
  standin::HostElement* drawPart(const char* part, std::vector<standin::ParameterValue> values) {
    // The same placement as draw but always at the origin and in no view, with the caller's values
    // passed unchanged.
    return model().placeObject(part, values, 0, 0, 0, 0, nullptr, platform::kObject, kTool);
  }

  // The extent of the element's 3D model as the host generated it.
  standin::Vec3 modelSize(const standin::HostElement& e) {
    standin::Vec3 low, high;
    // An empty range of 0..-1 means a bodyRange that leaves both untouched still fails the last <
    // first check below.
    int32_t first = 0, last = -1;
    // Bodies are looked up by the element's type and index. With none, the test fails without
    // stopping and gets a zero size, so the caller's checks fail on numbers rather than crashing.
    if (!host().bodies().bodyRange(e.record.header.typeID, e.record.header.index, first, last) || last < first) {
      ADD_FAILURE() << "no bodies";
      return {};
    }
    for (int32_t i = first; i <= last; ++i) {
      const standin::GeneratedBody* b = host().bodies().body(i);
      if (!b) continue;
      // Seeds the bounds from the first body so the min and max below do not start from the
      // origin. For one body spanning (0, -0.15, 0) to (5, 0.15, 0.25), the size is (5, 0.3,
      // 0.25).
      if (i == first) low = b->boxMin, high = b->boxMax;
      low = {std::min(low.x, b->boxMin.x), std::min(low.y, b->boxMin.y), std::min(low.z, b->boxMin.z)};
      high = {std::max(high.x, b->boxMax.x), std::max(high.y, b->boxMax.y), std::max(high.z, b->boxMax.z)};
    }
    // The size on each axis of the union of all the element's body boxes.
    return {high.x - low.x, high.y - low.y, high.z - low.z};
  }

  // a and b are the box's new x and y sizes (xRatio and yRatio), and height its height. kind is
  // passed unchanged to the host, and the host's success is returned.
  bool resize(const standin::HostElement& e, double a, double b, double height, uint32_t kind) {
    return model().resizeObject(e.record.header.guid, a, b, height, kind);
  }
};

// Expected results for one part drawn from the same box.
struct BoxCase {
  const char* part;
  double length, width, depth;  // the member's sizes from a box 5 x 0.3 x 0.25
  double bodyDepth;             // its body's height
};

// Every part gets the same box, and its stored sizes, its box fields written back, its plan angle
// and its generated body are all checked against the case.
TEST_F(TimberDatabaseTest, EachStraightPartDrawnByItsBoxTakesItsSizes) {
  const BoxCase cases[] = {
      {"Rectilinear", 5, 0.3, 0.25, 0.25},
      {"Tapered Timber", 5, 0.3, 0.25, 0.25},
      {"Round", 5, 0.3, 0.25, 0.25},
      {"Square to Round Post", 5, 0.3, 0.25, 0.25},
      // One diameter: the box's width sets it, and the box follows.
      {"Round Tapered", 5, 0.3, 0.3, 0.3},
      // The head keeps its own depth (0.3) below the post's.
      {"Jowl Post", 5, 0.3, 0.25, 0.3},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.part);
    // The box is given as A, B and ZZYZX, which the checks below pair with xRatio, yRatio and
    // height.
    standin::HostElement* e = drawPart(c.part, {number("A", 5), number("B", 0.3), number("ZZYZX", 0.25)});
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(valueOf(*e, "length"), c.length, 1e-9);
    EXPECT_NEAR(valueOf(*e, "profWide"), c.width, 1e-9);
    EXPECT_NEAR(valueOf(*e, "profDeep"), c.depth, 1e-9);
    // The box fields are rewritten from the member's sizes. For Round Tapered the height therefore
    // comes back as 0.3, not the 0.25 it was drawn with.
    EXPECT_NEAR(e->record.part.xRatio, c.length, 1e-9);
    EXPECT_NEAR(e->record.part.yRatio, c.width, 1e-9);
    EXPECT_NEAR(e->record.part.height, c.depth, 1e-9);
    EXPECT_NEAR(e->record.part.angle, 0, 1e-9) << "longest along its length: not turned";
    standin::Vec3 size = modelSize(*e);
    EXPECT_NEAR(size.x, c.length, 1e-6);
    EXPECT_NEAR(size.y, c.width, 1e-6);
    // The loose tolerance allows for faceted round sections, whose body can fall short of the
    // diameter.
    EXPECT_NEAR(size.z, c.bodyDepth, 0.005);
  }
}

TEST_F(TimberDatabaseTest, AWiderBoxKeepsTheStandardAnchorOnTheMembersMiddle) {
  // Anchored bottom middle: the drawn member's body stands centred across its placement line.
  standin::HostElement* e = drawPart("Rectilinear", {number("A", 5), number("B", 0.3)});
  ASSERT_NE(e, nullptr);
  // -0.15 is half the 0.3 width, so the placement line runs down the member's middle.
  EXPECT_NEAR(valueOf(*e, "yOffset"), -0.15, 1e-9);
  int32_t first = 0, last = -1;
  ASSERT_TRUE(host().bodies().bodyRange(e->record.header.typeID, e->record.header.index, first, last));
  // Only the first body is checked; its y span of -0.15..0.15 and its bottom at z 0 confirm the
  // bottom-middle anchor.
  const standin::GeneratedBody* body = host().bodies().body(first);
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(body->boxMin.y, -0.15, 1e-9);
  EXPECT_NEAR(body->boxMax.y, 0.15, 1e-9);
  EXPECT_NEAR(body->boxMin.z, 0, 1e-9);
}

TEST_F(TimberDatabaseTest, StretchingAndResizingTheBoxSizeTheMemberFromItsOwnSizes) {
  // Placed by its length: the box follows the member, so a stretch starts from 2.5 m.
  standin::HostElement* e = drawPart("Rectilinear", {number("length", 2.5)});
  ASSERT_NE(e, nullptr);
  EXPECT_NEAR(e->record.part.xRatio, 2.5, 1e-9);
  // Only x grows, from 2.5 to 3.0. Width and depth stay at 0.2, the values this part takes when
  // only its length is given.
  ASSERT_TRUE(resize(*e, e->record.part.xRatio + 0.5, e->record.part.yRatio, e->record.part.height, platform::fourcc("STRE")));
  EXPECT_NEAR(valueOf(*e, "length"), 3.0, 1e-9);
  EXPECT_NEAR(valueOf(*e, "profWide"), 0.2, 1e-9);
  EXPECT_NEAR(valueOf(*e, "profDeep"), 0.2, 1e-9);
  EXPECT_NEAR(modelSize(*e).x, 3.0, 1e-6);
  // Up: the depth.
  ASSERT_TRUE(resize(*e, e->record.part.xRatio, e->record.part.yRatio, e->record.part.height + 0.1, platform::fourcc("VSTR")));
  EXPECT_NEAR(valueOf(*e, "profDeep"), 0.3, 1e-9);
  EXPECT_NEAR(valueOf(*e, "length"), 3.0, 1e-9);
  // All three at once.
  ASSERT_TRUE(resize(*e, 4, 0.25, 0.15, platform::fourcc("RSIZ")));
  EXPECT_NEAR(valueOf(*e, "length"), 4, 1e-9);
  EXPECT_NEAR(valueOf(*e, "profWide"), 0.25, 1e-9);
  EXPECT_NEAR(valueOf(*e, "profDeep"), 0.15, 1e-9);
  standin::Vec3 size = modelSize(*e);
  EXPECT_NEAR(size.x, 4, 1e-6);
  EXPECT_NEAR(size.y, 0.25, 1e-6);
  EXPECT_NEAR(size.z, 0.15, 1e-6);
  // A typed length moves the box with it.
  ASSERT_TRUE(model().changeParameters(e->record.header.guid, {number("length", 3.5)}));
  EXPECT_NEAR(e->record.part.xRatio, 3.5, 1e-9);
  EXPECT_NEAR(valueOf(*e, "A"), 3.5, 1e-9);
}

TEST_F(TimberDatabaseTest, AStretchedMemberWhoseBodyDoesNotReadIsLeftAndSaidSo) {
  // Hotspots make a stretch measure the member from its body.
  standin::HostElement* e = drawPart("Rectilinear", {number("length", 2.5), number("spotCount", 1)});
  ASSERT_NE(e, nullptr);
  // Kept so the test can show that the schedule data is not rewritten when measuring fails.
  const double volume = valueOf(*e, "actVol");
  // Each host call the measurement depends on is failed in turn, against the same member.
  for (const char* operation : {"HostGetElement3DInfo", "HostGet3DComponent", "HostElementQuery"}) {
    // Clears the alerts left by earlier passes, so exactly one alert per pass can be asserted.
    host().clearRecords();
    bool resized = false;
    // The count picks which call of that name fails, here its first during the stretch.
    ASSERT_TRUE(testing_support::withFailingCall(operation, 1, [&] {
      resized = resize(*e, 3.0, e->record.part.yRatio, e->record.part.height, platform::fourcc("STRE"));
    })) << operation;
    // The host still takes the box change. Only the add-on's values stay as they were.
    ASSERT_TRUE(resized) << operation;
    EXPECT_NEAR(valueOf(*e, "length"), 2.5, 1e-9) << operation << ": nothing measured from it is stored";
    EXPECT_EQ(valueOf(*e, "actVol"), volume) << operation;
    ASSERT_EQ(host().alerts().size(), 1u) << operation;
    EXPECT_EQ(host().alerts()[0].kind, platform::kAlertError) << operation;
    EXPECT_EQ(host().alerts()[0].text,
              "The 3D model or the settings of some timbers could not be read, so their sizes and schedule data "
              "were not brought up to date")
        << operation;
  }
  // The host answering, the stretch is taken.
  ASSERT_TRUE(resize(*e, 3.0, e->record.part.yRatio, e->record.part.height, platform::fourcc("STRE")));
  EXPECT_NEAR(valueOf(*e, "length"), 3.0, 1e-9);
}

TEST_F(TimberDatabaseTest, ABoxDrawnUprightStandsAPostThatAVerticalStretchLengthens) {
  // The height of 2.5 is the longest side, so the member is stood up: length 2.5, depth 0.2,
  // incline a quarter turn down.
  standin::HostElement* e = drawPart("Rectilinear", {number("A", 0.2), number("B", 0.2), number("ZZYZX", 2.5)});
  ASSERT_NE(e, nullptr);
  EXPECT_NEAR(valueOf(*e, "length"), 2.5, 1e-9);
  EXPECT_NEAR(valueOf(*e, "profDeep"), 0.2, 1e-9);
  EXPECT_NEAR(valueOf(*e, "incline"), -kPi / 2, 1e-9);
  EXPECT_NEAR(modelSize(*e).z, 2.5, 1e-6);
  // For an upright member the vertical stretch lengthens it: 2.5 + 0.5 gives a length of 3.0, and
  // the depth stays 0.2.
  ASSERT_TRUE(resize(*e, e->record.part.xRatio, e->record.part.yRatio, e->record.part.height + 0.5, platform::fourcc("VSTR")));
  EXPECT_NEAR(valueOf(*e, "length"), 3.0, 1e-9);
  EXPECT_NEAR(valueOf(*e, "profDeep"), 0.2, 1e-9);
  EXPECT_NEAR(modelSize(*e).z, 3.0, 1e-6);
}

TEST_F(TimberDatabaseTest, ARoundTaperKeepsOneDiameterWhicheverSideOfTheBoxChanges) {
  // This part has one diameter, so width and depth move together whichever box side changes.
  standin::HostElement* e = drawPart("Round Tapered", {number("length", 3.0)});
  ASSERT_NE(e, nullptr);
  // A height of 0.4 sets both sizes to 0.4, and the box's y size follows.
  ASSERT_TRUE(resize(*e, e->record.part.xRatio, e->record.part.yRatio, 0.4, platform::fourcc("VSTR")));
  EXPECT_NEAR(valueOf(*e, "profWide"), 0.4, 1e-9);
  EXPECT_NEAR(valueOf(*e, "profDeep"), 0.4, 1e-9);
  EXPECT_NEAR(e->record.part.yRatio, 0.4, 1e-9);
  // A y size of 0.3 sets both sizes back to 0.3, and the box height follows.
  ASSERT_TRUE(resize(*e, e->record.part.xRatio, 0.3, e->record.part.height, platform::fourcc("STRE")));
  EXPECT_NEAR(valueOf(*e, "profWide"), 0.3, 1e-9);
  EXPECT_NEAR(valueOf(*e, "profDeep"), 0.3, 1e-9);
  EXPECT_NEAR(e->record.part.height, 0.3, 1e-9);
  standin::Vec3 size = modelSize(*e);
  EXPECT_NEAR(size.y, 0.3, 1e-6);
  EXPECT_NEAR(size.z, 0.3, 0.005) << "faceted";
}

TEST_F(TimberDatabaseTest, APegIsSizedByItsValuesNotByItsBox) {
  // A = 0.5 is ignored, and the length of 0.3 comes from the part's own values.
  standin::HostElement* e = drawPart("Peg", {number("A", 0.5)});
  ASSERT_NE(e, nullptr);
  EXPECT_NEAR(valueOf(*e, "length"), 0.3, 1e-9);
}

TEST_F(TimberDatabaseTest, ABoxDrawnAcrossThePlanIsTurnedToRunAlongItsLength) {
  // The box: 0.2 along x, 3.0 along y, so the member is 0.2 long and 3.0 wide as drawn.
  standin::HostElement* e = draw({number("A", 0.2), number("B", 3.0), number("prevA", 3.0), number("prevB", 0.2)});
  ASSERT_NE(e, nullptr);
  // The user data carries the part's kind code, which is how a member is recognised as a timber.
  EXPECT_EQ(e->userData, "RECT");
  EXPECT_NEAR(valueOf(*e, "length"), 3.0, 1e-9);
  EXPECT_NEAR(valueOf(*e, "profWide"), 0.2, 1e-9);
  // A quarter turn lays the 3.0 length along plan y, where the box had it.
  EXPECT_NEAR(e->record.part.angle, kPi / 2, 1e-9);
  // The box follows the turned member.
  EXPECT_NEAR(e->record.part.xRatio, 3.0, 1e-9);
  EXPECT_NEAR(e->record.part.yRatio, 0.2, 1e-9);
}

TEST_F(TimberDatabaseTest, AnUprightBoxIsInclined) {
  standin::HostElement* e = draw({number("length", 0.2), number("profWide", 0.2), number("profDeep", 2.5)});
  ASSERT_NE(e, nullptr);
  EXPECT_NEAR(valueOf(*e, "length"), 2.5, 1e-9);
  EXPECT_NEAR(valueOf(*e, "profDeep"), 0.2, 1e-9);
  EXPECT_NEAR(valueOf(*e, "incline"), -kPi / 2, 1e-9);
}

TEST_F(TimberDatabaseTest, ABoxAtMostAQuarterMetreAcrossIsLeftAlone) {
  // 0.24 across exceeds the 0.2 length, but no side passes 0.25, so nothing is turned or swapped.
  standin::HostElement* e = draw({number("length", 0.2), number("profWide", 0.24), number("profDeep", 0.2)});
  ASSERT_NE(e, nullptr);
  EXPECT_NEAR(valueOf(*e, "length"), 0.2, 1e-9);
  EXPECT_NEAR(valueOf(*e, "profWide"), 0.24, 1e-9);
  EXPECT_NEAR(e->record.part.angle, 0, 1e-9);
}

TEST_F(TimberDatabaseTest, ATypedNumberIsKeptUntilAStretchChangesTheRoundedLength) {
  // 3.1 m rounds up to 3.25 m at the default 0.25 m increment.
  standin::HostElement* e = draw({number("length", 3.1), number("A", 3.1), number("prevA", 3.1), number("TimberNo", 5),
                                  number("enumTNum", 5)});
  ASSERT_NE(e, nullptr);
  const platform::Guid guid = e->record.header.guid;
  // Changing TimberNo copies it into enumTNum and records the length rounded up: 3.1 gives 3.25 at
  // the 0.25 increment.
  ASSERT_TRUE(model().changeParameters(guid, {number("TimberNo", 12)}));
  EXPECT_EQ(valueOf(*e, "TimberNo"), 12);
  EXPECT_EQ(valueOf(*e, "enumTNum"), 12);
  EXPECT_NEAR(valueOf(*e, "enumLen"), 3.25, 1e-9) << "recorded rounded, as the enumeration records it";
  EXPECT_NEAR(valueOf(*e, "enumWid"), 0.2, 1e-9);

  // Neither another change nor a stretch within the increment touches the number ...
  ASSERT_TRUE(model().changeParameters(guid, {number("showLabel", 1)}));
  // 3.2 still rounds to 3.25, so the rounded length and the number stand.
  ASSERT_TRUE(model().resizeObject(guid, 3.2, e->record.part.yRatio, e->record.part.height, platform::fourcc("STRE")));
  EXPECT_NEAR(valueOf(*e, "length"), 3.2, 1e-9);
  EXPECT_EQ(valueOf(*e, "TimberNo"), 12);
  // ... nor does a move.
  platform::EditRecord move{};
  move.kind = int32_t(platform::fourcc("DRAG"));
  // Flag 1 moves the element; the copy test below uses flag 0, which returns a new guid.
  move.flag = 1;
  move.second = {1, 0, 0};
  model().edit({guid}, move);
  EXPECT_EQ(valueOf(*e, "TimberNo"), 12);
  // A stretch past the increment does.
  ASSERT_TRUE(model().resizeObject(guid, 3.3, e->record.part.yRatio, e->record.part.height, platform::fourcc("STRE")));
  EXPECT_NEAR(valueOf(*e, "length"), 3.3, 1e-9);
  EXPECT_EQ(valueOf(*e, "TimberNo"), 0);
}

TEST_F(TimberDatabaseTest, ACopyKeepsItsNumberAndTakesItsUserDataFromItsId) {
  standin::HostElement* e = draw({number("TimberNo", 7), number("enumTNum", 7)});
  ASSERT_NE(e, nullptr);
  // A host that does not copy user data: the source's is gone when the copy is made.
  e->hasUserData = false;
  e->userData.clear();
  platform::EditRecord copy{};
  copy.kind = int32_t(platform::fourcc("DRAG"));
  copy.flag = 0;
  copy.second = {2, 0, 0};
  // A copy edit returns the guids it made; one source gives exactly one copy.
  std::vector<platform::Guid> made = model().edit({e->record.header.guid}, copy);
  ASSERT_EQ(made.size(), 1u);
  standin::HostElement* c = model().find(made[0]);
  ASSERT_NE(c, nullptr);
  // The copy regains its user data even though the source had none, and keeps number 7.
  EXPECT_TRUE(c->hasUserData);
  EXPECT_EQ(c->userData, "RECT");
  EXPECT_EQ(valueOf(*c, "TimberNo"), 7);
}

TEST_F(TimberDatabaseTest, AnAssemblyEditedWithGroupsSuspendedWarnsOncePerOperation) {
  // Placed without the element tool, and still given the assembly kind code.
  standin::HostElement* a = model().placeObject("Assembly", {}, 0, 0, 0, 0);
  standin::HostElement* b = model().placeObject("Assembly", {}, 3, 0, 0, 0);
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->userData, "ASSM");
  platform::EditRecord move{};
  move.kind = int32_t(platform::fourcc("DRAG"));
  move.flag = 1;
  move.second = {0.5, 0, 0};
  // Only alerts from the edits below count.
  host().clearRecords();
  model().edit({a->record.header.guid, b->record.header.guid}, move);
  EXPECT_TRUE(host().alerts().empty()) << "groups are not suspended";
  host().setGroupsSuspended(true);
  // One edit of two anchors gives one alert, not one per anchor.
  model().edit({a->record.header.guid, b->record.header.guid}, move);
  ASSERT_EQ(host().alerts().size(), 1u);
  EXPECT_EQ(host().alerts()[0].text,
            "An assembly anchor has been edited with groups suspended. Use 'Undo' immediately if this is unintended");
  // A separate edit is a new operation and warns again.
  model().edit({a->record.header.guid}, move);
  EXPECT_EQ(host().alerts().size(), 2u) << "a new operation warns again";
}

TEST_F(TimberDatabaseTest, AMemberDrawnInASectionMovesIntoThePlan) {
  // A section along y: its x runs from (1, 0) towards (1, 10).
  platform::DatabaseRecord section = model().addCutPlane(platform::kDatabaseSection, 1, 0, 1, 10, 0, "A-A");
  // Drawn at view x 4, which lies 4 along the section line from (1, 0).
  standin::HostElement* drawn = draw({number("length", 2.0)}, 4, 0, &section);
  ASSERT_NE(drawn, nullptr);
  EXPECT_TRUE(drawn->deleted) << "the view keeps no copy";
  // The view copy is deleted, and the plan then holds exactly one object.
  std::vector<standin::HostElement*> plan = model().elements(model().plan(), platform::kObject);
  ASSERT_EQ(plan.size(), 1u);
  const standin::HostElement& moved = *plan[0];
  EXPECT_EQ(moved.userData, "RECT");
  // View x 4 from (1, 0) along +y gives plan (1, 4).
  EXPECT_NEAR(moved.record.part.pos.x, 1, 1e-9);
  EXPECT_NEAR(moved.record.part.pos.y, 4, 1e-9);
  EXPECT_NEAR(moved.record.part.angle, kPi / 2, 1e-9) << "the member runs along the section line";
  // Standing on the view's ground: raised by its section's height.
  EXPECT_NEAR(moved.record.part.level, 0.2, 1e-9);
  EXPECT_NEAR(valueOf(moved, "length"), 2.0, 1e-9);
}

TEST_F(TimberDatabaseTest, APlainObjectOfATimberPartIsATimberToo) {
  // A plain placement, with no tool code, of a timber part is still tagged with its kind code.
  standin::HostElement* e = model().placeObject("Round", {number("length", 2.0)}, 0, 0, 0, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->userData, "ROUN");
  EXPECT_EQ(e->userFlags, 0x1000003);
  // A part without a kind code gets no user data.
  standin::HostElement* other = model().placeObject("Plain Box", {}, 0, 0, 0, 0);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->hasUserData) << "a part without a kind code is no timber";
}

}  // namespace
