// The stand-in host's group tool as the table hands it out: the main group of an element
// ('GMGR'), grouping and ungrouping ('GRUP', 'UGRP') with their notifications, and the
// refusal of locked elements and locked layers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/model/project_model.h"

namespace {

using platform::fourcc;
using platform::GSErr;
using platform::Guid;

// Each test starts on a fresh project whose notifications are caught as text in events_, so a test
// can compare the exact sequence a tool produces.
class GroupToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.newProject();
    // Every record becomes its code in decimal, and only change-element records also get a colon
    // and the GUID; the tests' expected strings such as "3:" plus a GUID are built the same way.
    host_.model().setNotifier([this](const platform::ElementNotifyRecord& r) {
      std::string text = std::to_string(r.code);
      if (r.code == platform::kChangeElement) text += ":" + std::string(r.guid);
      events_.push_back(text);
    });
  }
  standin::ProjectModel& model() { return host_.model(); }
  Guid line(double x) {
    platform::ElementRecord r = model().defaults(platform::kLine);
    r.line.begC = {x, 0};
    r.line.endC = {x + 1, 0};
    return model().create(model().plan(), r).record.header.guid;
  }
  // Wraps each GUID in a selection item whose other fields stay zeroed and hands the list to the
  // host's element tool, returning its GSErr.
  GSErr tool(uint32_t code, const std::vector<Guid>& guids) {
    std::vector<platform::SelectionItem> items;
    for (const Guid& g : guids) {
      platform::SelectionItem item{};
      item.guid = g;
      items.push_back(item);
    }
    return host_.table().HostElementTool(host_.token(), items.data(), int32_t(items.size()), code);
  }
  // Asks 'GMGR' for the main group of element, which the host writes into group; the third slot is
  // passed as null.
  GSErr mainGroup(Guid element, Guid& group) {
    return host_.table().HostGoodies(host_.token(), fourcc("GMGR"), &element, &group, nullptr);
  }
  // Reads the group GUID stored on an element; the element must exist, since find's result is
  // dereferenced.
  Guid groupOf(const Guid& g) { return model().find(g)->record.header.groupGuid; }

  standin::Host host_;
  std::vector<std::string> events_;
};

TEST_F(GroupToolTest, TheMainGroupIsTheOutermostAndNoGroupGivesTheZeroGuid) {
  const Guid a = line(0), b = line(2), c = line(4);
  // Filled with non-zero bytes first, so the isZero check proves the host overwrote it.
  Guid group{{1, 2, 3, 4}};
  ASSERT_EQ(mainGroup(a, group), platform::kNoError);
  EXPECT_TRUE(platform::isZero(group));
  // a sits in inner, which itself sits in outer; asking for either a or inner must climb to outer.
  const Guid inner = model().group({a, b});
  const Guid outer = model().group({inner, c});
  ASSERT_EQ(mainGroup(a, group), platform::kNoError);
  EXPECT_EQ(standin::guidString(group), standin::guidString(outer));
  ASSERT_EQ(mainGroup(inner, group), platform::kNoError);
  EXPECT_EQ(standin::guidString(group), standin::guidString(outer));
  const Guid unknown{{9, 9, 9, 9}};
  // An unknown GUID is a bad-index error, while a null element pointer is a null-argument error
  // instead.
  EXPECT_EQ(mainGroup(unknown, group), platform::kErrBadIndex);
  EXPECT_EQ(host_.table().HostGoodies(host_.token(), fourcc("GMGR"), nullptr, &group, nullptr),
            platform::kErrNullArgument);
}

TEST_F(GroupToolTest, GroupingAndUngroupingNotifyEachRegroupedElementBetweenBeginAndEnd) {
  const Guid a = line(0), b = line(2);
  // Both lines must end up sharing one new, non-zero group.
  ASSERT_EQ(tool(fourcc("GRUP"), {a, b}), platform::kNoError);
  const Guid group = groupOf(a);
  ASSERT_FALSE(platform::isZero(group));
  EXPECT_EQ(standin::guidString(groupOf(b)), standin::guidString(group));
  const std::string ca = "3:" + standin::guidString(a), cb = "3:" + standin::guidString(b);
  // The changes for a and b come in selection order between -1 and -2.
  EXPECT_EQ(events_, (std::vector<std::string>{"-1", ca, cb, "-2"}));
  events_.clear();
  // One member names the whole group.
  ASSERT_EQ(tool(fourcc("UGRP"), {b}), platform::kNoError);
  EXPECT_TRUE(platform::isZero(groupOf(a)));
  EXPECT_TRUE(platform::isZero(groupOf(b)));
  // Ungrouping removes the group record itself, not only the members' links to it.
  EXPECT_EQ(model().find(group), nullptr);
  EXPECT_EQ(events_, (std::vector<std::string>{"-1", ca, cb, "-2"}));
}

TEST_F(GroupToolTest, GroupingAGroupedElementNestsItsGroupAndReportsTheGroupOnly) {
  const Guid a = line(0), b = line(2), c = line(4);
  const Guid inner = model().group({a, b});
  // a is already in inner, so the new group takes inner and c as its members while a keeps inner.
  ASSERT_EQ(tool(fourcc("GRUP"), {a, c}), platform::kNoError);
  const Guid outer = groupOf(c);
  EXPECT_EQ(standin::guidString(groupOf(inner)), standin::guidString(outer));
  EXPECT_EQ(standin::guidString(groupOf(a)), standin::guidString(inner));
  // Only the regrouped items are notified: inner and c, never a or b inside inner.
  EXPECT_EQ(events_,
            (std::vector<std::string>{"-1", "3:" + standin::guidString(inner), "3:" + standin::guidString(c), "-2"}));
}

TEST_F(GroupToolTest, ALockedElementOrALockedLayerBelowTheGroupsRefusesTheToolAndChangesNothing) {
  // Layer 2 is the locked layer that the second case moves b onto.
  model().addLayer(2, "Locked", false, true);
  struct Case {
    const char* name;
    bool lockElement;  // else the element lies on the locked layer
  } cases[] = {{"locked element", true}, {"locked layer", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case builds its own three lines and group, so b's lock from the first case does not
    // touch the second.
    const Guid a = line(0), b = line(2), c = line(4);
    const Guid group = model().group({a, b});
    if (k.lockElement) model().lock({b}, true);
    else model().find(b)->record.header.layer = 2;
    // Cleared after setup so that any notification from the refused tools would show.
    events_.clear();
    // b is reached through a's group for both tools.
    EXPECT_EQ(tool(fourcc("GRUP"), {a, c}), platform::kErrGeneral);
    EXPECT_EQ(tool(fourcc("UGRP"), {a}), platform::kErrGeneral);
    // Nothing changed: a is still in its group, c still has none, and the group record is still
    // stored.
    EXPECT_EQ(standin::guidString(groupOf(a)), standin::guidString(group));
    EXPECT_TRUE(platform::isZero(groupOf(c)));
    EXPECT_NE(model().find(group), nullptr);
    EXPECT_TRUE(events_.empty());
  }
}

}  // namespace
