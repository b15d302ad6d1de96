// The group wrapper inside the stand-in host: its name, members and identity, and the
// immediate and main groups of an element.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/element_kinds.h"
#include "model_fixture.h"

namespace {

using lunvik::ElementLink;
using lunvik::Group;
using platform::Guid;

class GroupTest : public testing_support::ModelHost {
 protected:
  // Builds a link that pairs the GUID with the plan's identity and looks the element up in the
  // plan; the caller owns what is returned.
  std::unique_ptr<lunvik::Element> read(const Guid& g) {
    return plan().findByGuid(ElementLink(0, 0, g, plan().identity()));
  }
  std::unique_ptr<Group> readGroup(const Guid& g) {
    std::unique_ptr<lunvik::Element> e = read(g);
    // Answers null when no element is found or when the one found is not a Group.
    return std::unique_ptr<Group>(dynamic_cast<Group*>(e.release()));
  }
  // Comparing GUIDs as text lets a failed EXPECT_EQ print both values.
  static std::string text(const Guid& g) { return standin::guidString(g); }
};

TEST_F(GroupTest, TheImmediateGroupIsTheInnermostAndTheMainGroupTheOutermost) {
  const Guid a = place(0, 0)->header().guid;
  const Guid b = place(1, 0)->header().guid;
  const Guid c = place(2, 0)->header().guid;
  const Guid loose = place(3, 0)->header().guid;
  const Guid inner = model().group({a, b});
  // Nests two levels: a sits in inner, inner and c sit in outer, and loose is in no group.
  const Guid outer = model().group({inner, c});
  std::unique_ptr<lunvik::Element> first = read(a);
  ASSERT_NE(first, nullptr);
  std::unique_ptr<Group> immediate = lunvik::immediateGroup(*first);
  std::unique_ptr<Group> top = lunvik::mainGroup(*first);
  ASSERT_NE(immediate, nullptr);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(text(immediate->header().guid), text(inner));
  EXPECT_EQ(text(top->header().guid), text(outer));
  // a's two groups differ, so inequality must tell them apart.
  EXPECT_TRUE(*immediate != *top);
  // An element directly in the outermost group has it as both.
  std::unique_ptr<lunvik::Element> third = read(c);
  EXPECT_TRUE(*lunvik::immediateGroup(*third) == *lunvik::mainGroup(*third));
  // No group gives none.
  std::unique_ptr<lunvik::Element> alone = read(loose);
  EXPECT_EQ(lunvik::immediateGroup(*alone), nullptr);
  EXPECT_EQ(lunvik::mainGroup(*alone), nullptr);
  // The members of the outer group: the inner group and c.
  const std::vector<Guid>& members = top->members();
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(text(members[0]), text(inner));
  EXPECT_EQ(text(members[1]), text(c));
}

TEST_F(GroupTest, GroupsAreTheSameByDrawingAndGuid) {
  const Guid a = place(0, 0)->header().guid;
  const Guid b = place(1, 0)->header().guid;
  const Guid one = model().group({a});
  const Guid two = model().group({b});
  std::unique_ptr<Group> first = readGroup(one);
  std::unique_ptr<Group> again = readGroup(one);
  std::unique_ptr<Group> other = readGroup(two);
  ASSERT_TRUE(first && again && other);
  EXPECT_TRUE(*first == *again);
  EXPECT_FALSE(*first == *other);
  // The same GUID seen from no drawing is another group.
  std::unique_ptr<Group> loose(static_cast<Group*>(first->clone().release()));
  // Detaching the copy from its drawing leaves only the drawing different from first.
  loose->setDrawing(nullptr);
  EXPECT_FALSE(*loose == *first);
}

TEST_F(GroupTest, ANameKeepsItsFirstThirtyTwoBytes) {
  const Guid g = model().group({place(0, 0)->header().guid});
  std::unique_ptr<Group> group = readGroup(g);
  ASSERT_NE(group, nullptr);
  group->setName(lunvik::CadString("Truss"));
  EXPECT_EQ(group->name().str(), "Truss");
  const std::string longer = "Frame bent three, north side, with braces";
  group->setName(lunvik::CadString(longer.c_str()));
  // The 41-byte text keeps its first 32 bytes: "Frame bent three, north side, wi".
  EXPECT_EQ(group->name().str(), longer.substr(0, 32));
}

TEST_F(GroupTest, TheAssemblySwitchIsOnForItsScopeOnly) {
  EXPECT_FALSE(lunvik::assemblyInProgress());
  {
    lunvik::AssemblyScope scope;
    EXPECT_TRUE(lunvik::assemblyInProgress());
    {
      // A nested scope leaves the switch on.
      lunvik::AssemblyScope nested;
      EXPECT_TRUE(lunvik::assemblyInProgress());
    }
    // The switch stays on after the inner scope ends, so ending a nested scope does not clear it.
    EXPECT_TRUE(lunvik::assemblyInProgress());
    // Group memos read whole still give the members.
    const Guid g = model().group({place(0, 0)->header().guid});
    std::unique_ptr<Group> group = readGroup(g);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->members().size(), 1u);
  }
  // The switch goes off only once the outermost scope has ended.
  EXPECT_FALSE(lunvik::assemblyInProgress());
}

}  // namespace
