// Set Display Order inside the stand-in host: levels from element tops, storey by storey,
// against hand-sorted heights; elements already at their level stay untouched; a host that
// refuses a step leaves the order as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "support/failing_host.h"
#include "tools/member_host.h"
#include "tools/set_display_order.h"

namespace {

using standin::ParameterValue;
using varnholt::StoreyTops;

TEST(DisplayLevel, LevelTopsGiveSevenAndTheRangeRunsFromOneToFourteen) {
  struct Case {
    double top;
    StoreyTops tops;
    int32_t level;
  } cases[] = {
      {2.0, {2.0, 2.0}, 7},         {2.0, {2.0, 2.000005}, 7},  {0.0, {0.0, 1.3}, 1},
      {1.3, {0.0, 1.3}, 14},        {0.65, {0.0, 1.3}, 7},      {0.1, {0.0, 1.3}, 2},
      {1.299, {0.0, 1.3}, 13},      {-1.0, {-1.0, 3.0}, 1},     {1.2, {0.2, 2.8}, 6},
      {2.2, {0.2, 2.8}, 11},  // on a band's edge, whatever the division rounds to
  };
  for (const Case& c : cases) EXPECT_EQ(varnholt::displayLevel(c.top, c.tops), c.level) << c.top;
}

TEST(DisplayLevel, EachStoreyKeepsItsOwnLowestAndHighestTop) {
  std::map<int16_t, StoreyTops> storeys;
  for (auto [storey, top] : {std::make_pair(0, 2.0), std::make_pair(1, 7.0), std::make_pair(0, 1.0),
                             std::make_pair(0, 3.0), std::make_pair(1, 6.0)})
    varnholt::addTop(storeys, int16_t(storey), top);
  EXPECT_EQ(storeys[0].low, 1.0);
  EXPECT_EQ(storeys[0].high, 3.0);
  EXPECT_EQ(storeys[1].low, 6.0);
  EXPECT_EQ(storeys[1].high, 7.0);
}

class DisplayOrderTest : public testing_support::MemberHost {
 protected:
  // A joist 0.2 wide and deep whose top is at top above its storey.
  standin::HostElement* joist(double x, double top) {
    return place("Round",
                 {ParameterValue::ofNumber("length", 3), ParameterValue::ofNumber("profWide", 0.2),
                  ParameterValue::ofNumber("profDeep", 0.2)},
                 x, 0, top - 0.2);
  }
  int32_t level(const standin::HostElement* e) { return now(e).record.header.drawIndex; }
};

TEST_F(DisplayOrderTest, LevelsFollowHandSortedHeightsOnTwoStoreysEachOnItsOwn) {
  model().setStoreys({{0, 0, "Ground"}, {1, 3, "First"}}, 0);
  // Ground: tops 0.2 to 2.8 in 0.2 steps, given out of order; 14 of them fill every level.
  std::vector<double> ground = {1.4, 0.2, 2.8, 0.6, 2.2, 1.0, 1.8, 0.4, 2.6, 1.2, 0.8, 2.0, 1.6, 2.4};
  std::vector<standin::HostElement*> low;
  for (std::size_t i = 0; i < ground.size(); ++i) low.push_back(joist(double(i), ground[i]));
  model().setStoreys({{0, 0, "Ground"}, {1, 3, "First"}}, 1);
  // First: three tops, the middle one a third of the way up.
  std::vector<standin::HostElement*> high = {joist(0, 0.5), joist(1, 2), joist(2, 1)};
  choose("Set Display Order", {});
  // Sorted by hand, the ground's tops take levels 1 to 14 in turn.
  std::vector<std::size_t> order(ground.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ground[a] < ground[b]; });
  for (std::size_t rank = 0; rank < order.size(); ++rank) EXPECT_EQ(level(low[order[rank]]), int32_t(rank) + 1) << rank;
  // The first storey on its own: 0.5 -> 1, 2 -> 14, 1 -> (0.5 / 1.5) x 13 + 1 = 5.33 -> 5.
  EXPECT_EQ(level(high[0]), 1);
  EXPECT_EQ(level(high[1]), 14);
  EXPECT_EQ(level(high[2]), 5);
  ASSERT_EQ(host().undoSteps().size(), 1u);
  EXPECT_EQ(host().undoSteps()[0].name, "Set Display Order");
  EXPECT_TRUE(host().undoSteps()[0].closed);
}

TEST_F(DisplayOrderTest, EqualTopsGoToSevenAndAnElementAtItsLevelIsNotTouched) {
  standin::HostElement* a = joist(0, 1);
  standin::HostElement* b = joist(1, 1);
  now(b).record.header.drawIndex = 7;
  const uint32_t stamp = now(b).record.header.modiStamp;
  choose("Set Display Order", {});
  EXPECT_EQ(level(a), 7);
  EXPECT_EQ(level(b), 7);
  EXPECT_EQ(now(b).record.header.modiStamp, stamp);
}

TEST_F(DisplayOrderTest, AStepTheHostRefusesLeavesTheOrderAsItWas) {
  standin::HostElement* a = joist(0, 1);
  standin::HostElement* b = joist(1, 2);
  ASSERT_TRUE(testing_support::withFailingCall("HostElementTool", 5, [&] { choose("Set Display Order", {}); }));
  EXPECT_EQ(level(a), 0);
  EXPECT_EQ(level(b), 0);
  ASSERT_FALSE(alertTexts().empty());
  EXPECT_EQ(alertTexts().back(), "The drawing order could not be changed, so it was left as it was");
}

}  // namespace
