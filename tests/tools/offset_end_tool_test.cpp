// Offset inside the stand-in host: the far end of a level axis follows the click sideways and
// keeps its height offset, a sloping axis takes the click onto the plane square to it, every
// selected member takes the first one's offsets, and what the command refuses changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/tolerance.h"
#include "support/failing_host.h"
#include "tools/member_host.h"
#include "tools/offset_end_tool.h"

namespace {

using lunvik::CadPoint;
using standin::ParameterValue;
using standin::PointerAnswer;

TEST(OffsetEnd, ALevelAxisKeepsTheEndsDepthAndASlopingOneMeetsThePlaneSquareToIt) {
  const CadPoint level = varnholt::offsetEndOf(CadPoint(0, 0, 1), CadPoint(4, 0, 1), 0.3, CadPoint(4.5, 1, 0));
  EXPECT_NEAR(level.getZ(), 1.3, 1e-12);
  const CadPoint start(0, 0, 0), end(4, 0, 3);
  const CadPoint lifted = varnholt::offsetEndOf(start, end, 0.3, CadPoint(3.4, 1, 0));
  EXPECT_NEAR(lifted.getX(), 3.4, 1e-12);
  EXPECT_NEAR(lifted.getZ(), 3.8, 1e-12);
  const lunvik::Vector3 axis(end - start), moved(lifted - end);
  EXPECT_NEAR(axis.dot(moved), 0, 1e-12);
}

TEST(OffsetEnd, TheHeldCursorOfALevelAxisStaysOnTheLineSquareToItThroughTheEnd) {
  const varnholt::OffsetEndTool::RubberOffset level(CadPoint(0, 0, 0), CadPoint(3, 3, 0), true);
  const CadPoint held = level.heldCursor(CadPoint(5, 2, 0));
  // Square to the axis through (3, 3): along (-1, 1).
  EXPECT_NEAR(held.getX() + held.getY(), 6, 1e-12);
  EXPECT_NEAR(held.getX(), 4.5, 1e-12);
  const varnholt::OffsetEndTool::RubberOffset sloping(CadPoint(0, 0, 0), CadPoint(3, 3, 2), false);
  EXPECT_NEAR(sloping.heldCursor(CadPoint(5, 2, 0)).getX(), 5, 1e-12);
}

class OffsetTest : public testing_support::MemberHost {
 protected:
  // A round purlin 4 m long along x from (x, y), 0.2 across.
  standin::HostElement* purlin(double x, double y, std::vector<ParameterValue> more = {}) {
    std::vector<ParameterValue> values = {ParameterValue::ofNumber("length", 4), ParameterValue::ofNumber("profWide", 0.2),
                                          ParameterValue::ofNumber("profDeep", 0.2)};
    values.insert(values.end(), more.begin(), more.end());
    return place("Round", values, x, y);
  }
  void click(double x, double y) { host().pointer().queue(PointerAnswer::point(x, y)); }
};

TEST_F(OffsetTest, ALevelAxisFollowsTheClickSidewaysAndKeepsItsVerticalOffset) {
  standin::HostElement* first = purlin(0, 0, {ParameterValue::ofNumber("vEnd", 0.3)});
  standin::HostElement* second = purlin(0, 5);
  click(4.7, 1);  // 1 m to the left of the first's end, and along it: the lengthwise part counts not
  choose("Offset", {first, second});
  for (standin::HostElement* e : {first, second}) {
    EXPECT_NEAR(value(now(e), "hEnd"), 1, 1e-9);
    EXPECT_NEAR(value(now(e), "vEnd"), 0.3, 1e-9);
  }
  ASSERT_EQ(host().undoSteps().size(), 1u);
  EXPECT_EQ(host().undoSteps()[0].name, "Offset");
  EXPECT_TRUE(host().undoSteps()[0].closed);
  EXPECT_TRUE(model().isSelected(first->record.header.guid));
  EXPECT_TRUE(model().isSelected(second->record.header.guid));
  ASSERT_FALSE(host().pointer().requests().empty());
  EXPECT_EQ(host().pointer().requests().back().prompt, "Click to set the curvature");
}

TEST_F(OffsetTest, ASlopingAxisTakesTheClickOntoThePlaneSquareToIt) {
  // Rising 3 in 4 along x: 5 long, its end at (4, 0, 3).
  standin::HostElement* rafter =
      purlin(0, 0, {ParameterValue::ofNumber("length", 5), ParameterValue::ofNumber("incline", -std::asin(0.6))});
  click(3.4, 1);  // lifted to (3.4, 1, 3.8): 1 across and 1 up, square to the axis
  choose("Offset", {rafter});
  EXPECT_NEAR(value(now(rafter), "hEnd"), 1, 1e-9);
  EXPECT_NEAR(value(now(rafter), "vEnd"), 1, 1e-9);
}

TEST_F(OffsetTest, WithoutAConstantSectionMemberOrWithTheClickCancelledNothingChanges) {
  standin::HostElement* beam = place("Rectilinear", {ParameterValue::ofNumber("A", 3)}, 0, 0);
  choose("Offset", {beam});
  ASSERT_EQ(alertTexts().size(), 1u);
  EXPECT_EQ(alertTexts()[0],
            "This tool only works on objects with a constant cross-sectional profile. Please select one or more "
            "objects of this type and try again");
  standin::HostElement* member = purlin(0, 0);
  const standin::HostElement before = now(member);
  host().pointer().queue(PointerAnswer::escape());
  choose("Offset", {member});
  EXPECT_EQ(value(now(member), "hEnd"), value(before, "hEnd"));
  EXPECT_EQ(now(member).record.header.modiStamp, before.record.header.modiStamp);
  EXPECT_TRUE(host().undoSteps().empty());
}

TEST_F(OffsetTest, AMemberTheHostRefusesTakesEveryMemberBack) {
  standin::HostElement* first = purlin(0, 0);
  standin::HostElement* second = purlin(0, 5);
  click(4, 1);
  // The second member's first write (each member is written, measured and written again).
  ASSERT_TRUE(testing_support::withFailingCall("HostChangeElement", 6, [&] { choose("Offset", {first, second}); }));
  for (standin::HostElement* e : {first, second}) EXPECT_EQ(value(now(e), "hEnd"), 0);
}

}  // namespace
