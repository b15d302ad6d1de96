// Repair Object inside the stand-in host: the whole-project question only without a suitable
// selection, an extruded member whose part is gone re-pointed to the part its `timberName`
// names, members measured anew, a repair request repairing exactly its members, and a member
// the host refuses taking the others back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/drawing.h"
#include "runtime/addon.h"
#include "support/failing_host.h"
#include "timber/crafted.h"
#include "tools/member_host.h"
#include "tools/update_spots_tool.h"

namespace {

using standin::ParameterValue;

constexpr const char* kQuestion = "Do you want all the objects in this project to be checked and repaired as necessary?";

// Fixture on MemberHost: members are placed with place(), the tool runs through choose(), and
// results are read back from the host's records through now() and value().
class RepairTest : public testing_support::MemberHost {
 protected:
  // A purlin 4 long with a 0.2 by 0.2 profile, placed at x along the axis.
  standin::HostElement* purlin(double x) {
    return place("Round",
                 {ParameterValue::ofNumber("length", 4), ParameterValue::ofNumber("profWide", 0.2),
                  ParameterValue::ofNumber("profDeep", 0.2)},
                 x, 0);
  }
  // A member whose hotspots were never measured.
  void unmeasure(standin::HostElement* e) { setValue(now(e), "spotCount", 0); }
  // An extruded part like "Round" under another name, 0.15 wide and 0.25 high.
  void extrudedPart(const std::string& name) {
    // Reads the "Round" part file from folder_ as one string so that text swaps can derive a
    // second part from it.
    std::ifstream in(folder_ + "/Round.gsm");
    std::stringstream text;
    text << in.rdbuf();
    std::string part = text.str();
    // Each swap replaces only the first match, and its text must be present; a failed ASSERT_NE
    // ends just that lambda call while marking the test failed.
    const auto swap = [&](const std::string& from, const std::string& to) {
      const std::size_t at = part.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      part.replace(at, from.size(), to);
    };
    // The new name makes the copy a separate part; the other swaps give it a 0.15 by 0.25 profile
    // and the user data "EXTR", which the extrusion tests check on the placed member.
    swap("name \"Round\"", "name \"" + name + "\"");
    swap("DE3468ED", "DE3468EE");
    swap("size 3 0.2", "size 3 0.15");
    swap("\"Box size along y\" 0.2", "\"Box size along y\" 0.15");
    swap("\"Height\" 0.2", "\"Height\" 0.25");
    swap("\"ROUN\"", "\"EXTR\"");
    std::ofstream(folder_ + "/" + name + ".gsm") << part;
    // The library folders are set again so the host loads the part file just written.
    host().setLibraryFolders({folder_});
  }
};

TEST_F(RepairTest, WithNothingSuitableSelectedItAsksAboutTheWholeProject) {
  standin::HostElement* a = purlin(0);
  standin::HostElement* b = purlin(3);
  unmeasure(a);
  unmeasure(b);
  // Declined: nothing changes.
  host().queueAlertAnswer(2);
  choose("Repair Object", {});
  ASSERT_EQ(alertTexts(), std::vector<std::string>{kQuestion});
  EXPECT_EQ(value(now(a), "spotCount"), 0);
  EXPECT_TRUE(host().undoSteps().empty());
  // Agreed: both are measured in one step.
  host().queueAlertAnswer(1);
  choose("Repair Object", {});
  EXPECT_GT(value(now(a), "spotCount"), 0);
  EXPECT_GT(value(now(b), "spotCount"), 0);
  ASSERT_EQ(host().undoSteps().size(), 1u);
  EXPECT_EQ(host().undoSteps()[0].name, "Repair Object");
  EXPECT_TRUE(host().undoSteps()[0].closed);
}

TEST_F(RepairTest, WithASelectionItAsksNothingAndRepairsOnlyThat) {
  standin::HostElement* a = purlin(0);
  standin::HostElement* b = purlin(3);
  unmeasure(a);
  unmeasure(b);
  // An explicit selection skips the question, so b stays unmeasured.
  choose("Repair Object", {a});
  EXPECT_TRUE(alertTexts().empty());
  EXPECT_GT(value(now(a), "spotCount"), 0);
  EXPECT_EQ(value(now(b), "spotCount"), 0);
}

TEST_F(RepairTest, AnExtrudedMemberWhosePartIsGoneTakesThePartItsNameNames) {
  extrudedPart("Purlin Section");
  standin::HostElement* member = place("Purlin Section",
                                       {ParameterValue::ofNumber("length", 4), ParameterValue::ofText("timberName", "Purlin Section")},
                                       0, 0);
  ASSERT_NE(member, nullptr);
  ASSERT_EQ(member->userData, "EXTR");
  // The true part index is kept so the test can check that the repair restores it rather than
  // pointing at any other part.
  const int32_t part = now(member).record.part.libIndex;
  now(member).record.part.libIndex = 999;  // a part no loaded library has
  choose("Repair Object", {member});
  EXPECT_EQ(now(member).record.part.libIndex, part);
  // The profile values show that the member took the extruded part's sizes, not Round's 0.2.
  EXPECT_NEAR(value(now(member), "profWide"), 0.15, 1e-12);
  EXPECT_NEAR(value(now(member), "profDeep"), 0.25, 1e-12);
}

TEST_F(RepairTest, AnExtrudedMemberWhoseNameFindsNoPartIsLeftAsItWas) {
  extrudedPart("Purlin Section");
  standin::HostElement* lost =
      place("Purlin Section", {ParameterValue::ofText("timberName", "Nowhere Section")}, 0, 0);
  standin::HostElement* other = purlin(3);
  unmeasure(other);
  now(lost).record.part.libIndex = 999;
  // A copy of the record is taken before the run, so an unchanged stamp shows that nothing was
  // written to the lost member.
  const standin::HostElement before = now(lost);
  // other is included to show that one unresolvable member does not stop the rest from being
  // repaired.
  choose("Repair Object", {lost, other});
  EXPECT_EQ(now(lost).record.header.modiStamp, before.record.header.modiStamp);
  EXPECT_EQ(now(lost).record.part.libIndex, 999);
  EXPECT_GT(value(now(other), "spotCount"), 0);
}

TEST_F(RepairTest, ARequestRepairsItsMembersWithoutQuestionOrStepOfItsOwn) {
  standin::HostElement* a = purlin(0);
  standin::HostElement* b = purlin(3);
  unmeasure(a);
  unmeasure(b);
  lunvik::Drawing* plan = lunvik::theAddon()->currentDrawing();
  ASSERT_NE(plan, nullptr);
  varnholt::RepairRequest request;
  // Walks the drawing and wraps only the element whose guid is a's, so the request holds exactly
  // one member.
  for (auto it = plan->begin(lunvik::Drawing::Filter()); !it.atEnd(); ++it)
    if (it->link().guidValue() == a->record.header.guid)
      if (std::unique_ptr<varnholt::Crafted> member = varnholt::asTimber(*it)) request.add(std::move(member));
  ASSERT_EQ(request.size(), 1u);
  // Publishing the request directly, without the menu, must repair a without any question or undo
  // step of its own.
  lunvik::theAddon()->publish(request);
  EXPECT_FALSE(request.failed());
  EXPECT_GT(value(now(a), "spotCount"), 0);
  EXPECT_EQ(value(now(b), "spotCount"), 0);
  EXPECT_TRUE(alertTexts().empty());
  EXPECT_TRUE(host().undoSteps().empty());
}

TEST_F(RepairTest, AMemberTheHostRefusesTakesTheOthersBack) {
  standin::HostElement* a = purlin(0);
  standin::HostElement* b = purlin(3);
  unmeasure(a);
  unmeasure(b);
  // The second member's last write (measuring writes each member three times first).
  ASSERT_TRUE(testing_support::withFailingCall("HostChangeElement", 8, [&] { choose("Repair Object", {a, b}); }));
  // Both counts back at 0 show that the first member's completed writes were undone when the
  // second failed.
  EXPECT_EQ(value(now(a), "spotCount"), 0);
  EXPECT_EQ(value(now(b), "spotCount"), 0);
  ASSERT_FALSE(alertTexts().empty());
}

}  // namespace
