// The Joint menu's commands inside the stand-in host: symbols shown, flags marked, the walk
// from member to member with its zooms, storeys, selection and groups, the undo steps, and
// members that may not change or a host that refuses part way.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/fault_table.h"
#include "joints_fixture.h"
#include "model/drawing.h"
#include "runtime/addon.h"
#include "runtime/host_interface.h"

namespace {

using testing_support::numberValue;
using testing_support::textValue;

const char* const kFlags[] = {"ValidSt", "ValidEn", "IntValid1", "IntValid2", "IntValid3"};

class JointToolsTest : public testing_support::JointsTest {
 protected:
  // The flags of a member, 1 on and 0 off, in the order of kFlags.
  std::vector<double> flags(const standin::HostElement* e) {
    std::vector<double> out;
    for (const char* flag : kFlags) out.push_back(number(e, flag));
    return out;
  }
  std::vector<std::string> symbols(const std::vector<standin::HostElement*>& members) {
    std::vector<std::string> out;
    for (standin::HostElement* e : members) out.push_back(text(e, "showSyms"));
    return out;
  }
  bool selected(const standin::HostElement* e) { return model().isSelected(e->header().guid); }
  // The member's 3D body's box, grown by half a metre in the plan.
  platform::BoxRecord zoomAround(const standin::HostElement* e) {
    int32_t first = 0, last = -1;
    EXPECT_TRUE(host().bodies().bodyRange(platform::kObject, now(e).header().index, first, last));
    const standin::GeneratedBody* body = host().bodies().body(first);
    if (!body) return {};
    return {body->boxMin.x - 0.5, body->boxMin.y - 0.5, body->boxMax.x + 0.5, body->boxMax.y + 0.5};
  }
  static void expectBox(const platform::BoxRecord& got, const platform::BoxRecord& want, const std::string& what) {
    // Bodies keep their vertices in single precision.
    EXPECT_NEAR(got.xMin, want.xMin, 1e-6) << what;
    EXPECT_NEAR(got.yMin, want.yMin, 1e-6) << what;
    EXPECT_NEAR(got.xMax, want.xMax, 1e-6) << what;
    EXPECT_NEAR(got.yMax, want.yMax, 1e-6) << what;
  }
};

TEST_F(JointToolsTest, ShowWithNothingSelectedChangesEveryMemberOfEveryStorey) {
  const struct {
    const char* item;
    const char* undo;
    const char* value;
  } cases[] = {{"Show All", "Show All Joints", "All"},
               {"Show None", "Show No Joints", "None"},
               {"Show Unchecked", "Show Unchecked Joints", "Unchecked"}};
  std::vector<standin::HostElement*> members = {member(0, 0, {textValue("showSyms", "None")}),
                                                member(0, 2, {textValue("showSyms", "Unchecked")}),
                                                member(0, 4, {textValue("showSyms", "All")}, 1)};
  standin::HostElement* plain = plainObject(9, 9, {textValue("showSyms", "None")});
  for (const auto& c : cases) {
    host().clearRecords();
    choose(c.item);
    EXPECT_EQ(symbols(members), std::vector<std::string>(3, c.value)) << c.item;
    EXPECT_EQ(text(plain, "showSyms"), "None") << c.item;
    EXPECT_EQ(undoSteps(c.undo), 1) << c.item;
    EXPECT_TRUE(model().selection().empty()) << c.item;
    EXPECT_TRUE(host().alerts().empty()) << c.item;
  }
}

TEST_F(JointToolsTest, ShowWithASelectionChangesTheSelectedMembersAndKeepsThemSelected) {
  standin::HostElement* a = member(0, 0);
  standin::HostElement* b = member(0, 2);
  standin::HostElement* c = member(0, 4);
  const std::string before = text(b, "showSyms");
  pick({a, c});
  choose("Show All");
  EXPECT_EQ(text(a, "showSyms"), "All");
  EXPECT_EQ(text(b, "showSyms"), before);
  EXPECT_EQ(text(c, "showSyms"), "All");
  EXPECT_TRUE(selected(a));
  EXPECT_TRUE(selected(c));
  EXPECT_FALSE(selected(b));
  EXPECT_EQ(undoSteps("Show All Joints"), 1);
}

TEST_F(JointToolsTest, MarkSetsOrClearsAllFiveFlagsOfTheSelectedMembersOnly) {
  standin::HostElement* a = member(0, 0, {numberValue("ValidEn", 0), numberValue("IntValid2", 0)});
  standin::HostElement* b = member(0, 2, {numberValue("ValidSt", 0)});
  pick({a});
  choose("Mark As Checked");
  EXPECT_EQ(flags(a), std::vector<double>(5, 1));
  EXPECT_EQ(flags(b), (std::vector<double>{0, 1, 1, 1, 1}));
  EXPECT_TRUE(selected(a));
  EXPECT_EQ(undoSteps("Mark As Checked  Joint"), 1);
  pick({a, b});
  choose("Mark As Unchecked");
  EXPECT_EQ(flags(a), std::vector<double>(5, 0));
  EXPECT_EQ(flags(b), std::vector<double>(5, 0));
  EXPECT_TRUE(selected(a) && selected(b));
  EXPECT_EQ(undoSteps("Mark As Unchecked Joint"), 1);
}

TEST_F(JointToolsTest, MarkWithoutASelectedMemberAndShowWithASelectionOfNoMemberChangeNothing) {
  standin::HostElement* a = member(0, 0, {numberValue("ValidSt", 0), textValue("showSyms", "None")});
  standin::HostElement* plain = plainObject(9, 9, {numberValue("ValidSt", 0), textValue("showSyms", "None")});
  const struct {
    const char* item;
    bool pickPlain;
  } cases[] = {{"Mark As Checked", false}, {"Mark As Checked", true}, {"Show All", true}};
  for (const auto& c : cases) {
    host().clearRecords();
    pick(c.pickPlain ? std::vector<standin::HostElement*>{plain} : std::vector<standin::HostElement*>{});
    choose(c.item);
    const std::string what = std::string(c.item) + (c.pickPlain ? ", an object selected" : "");
    EXPECT_EQ(number(a, "ValidSt"), 0) << what;
    EXPECT_EQ(number(plain, "ValidSt"), 0) << what;
    EXPECT_EQ(symbols({a, plain}), (std::vector<std::string>{"None", "None"})) << what;
    EXPECT_TRUE(host().undoSteps().empty()) << what;
    EXPECT_TRUE(host().alerts().empty()) << what;
  }
}

TEST_F(JointToolsTest, ZoomToNextFindsTheFirstUncheckedMemberAndShowsItOnItsStorey) {
  member(0, 0);                                                            // all checked
  member(0, 2, {numberValue("ValidSt", 0), numberValue("IncInSched", 0)});  // never counts
  standin::HostElement* upstairs = member(5, 1, {numberValue("ValidEn", 0), textValue("showSyms", "None")}, 1);
  member(0, 6, {numberValue("ValidSt", 0)});
  choose("Zoom To Next");
  EXPECT_EQ(model().currentStorey(), 1);
  ASSERT_EQ(zooms().size(), 1u);
  expectBox(zooms()[0], zoomAround(upstairs), "the zoom");
  EXPECT_EQ(text(upstairs, "showSyms"), "Unchecked");
  ASSERT_EQ(model().selection().size(), 1u);
  EXPECT_TRUE(selected(upstairs));
  EXPECT_EQ(undoSteps("Zoom To Next"), 1);
  // The member is selected alone: the groups stay suspended.
  EXPECT_TRUE(host().groupsSuspended());
}

TEST_F(JointToolsTest, ZoomToNextWalksInDrawingOrderAndWrapsOnce) {
  std::vector<standin::HostElement*> open = {member(0, 0, {numberValue("ValidSt", 0)}),
                                             member(0, 2, {numberValue("ValidEn", 0)}),
                                             member(0, 4, {numberValue("IntValid1", 0), numberValue("IntOffset1", 1)})};
  member(0, 6);
  // Starting from the middle one, the walk goes on to the third, then wraps to the first.
  pick({open[1]});
  const std::vector<int> expected = {2, 0, 1, 2};
  for (std::size_t step = 0; step < expected.size(); ++step) {
    choose("Zoom To Next");
    ASSERT_EQ(model().selection().size(), 1u) << "step " << step;
    EXPECT_TRUE(selected(open[std::size_t(expected[step])])) << "step " << step;
  }
  // A selected member that still has unchecked joints and is the only one comes back to itself.
  for (std::size_t i = 0; i < 2; ++i) {
    pick({open[i]});
    choose("Mark As Checked");
  }
  pick({open[2]});
  choose("Zoom To Next");
  EXPECT_TRUE(selected(open[2]));
  EXPECT_EQ(text(open[2], "showSyms"), "Unchecked");
}

TEST_F(JointToolsTest, ZoomToNextAfterTheLastMemberIsCheckedHidesItsSymbolsAndSelectsNothingNew) {
  standin::HostElement* a = member(0, 0, {numberValue("ValidSt", 0)});
  standin::HostElement* b = member(0, 2, {textValue("showSyms", "All")});
  choose("Zoom To Next");
  ASSERT_TRUE(selected(a));
  choose("Mark As Checked");
  host().clearRecords();
  const bool suspended = host().groupsSuspended();
  const std::size_t zoomed = zooms().size();
  choose("Zoom To Next");
  EXPECT_EQ(text(a, "showSyms"), "None");
  EXPECT_EQ(text(b, "showSyms"), "All");
  ASSERT_EQ(model().selection().size(), 1u);
  EXPECT_TRUE(selected(a));
  EXPECT_EQ(zooms().size(), zoomed);
  EXPECT_EQ(undoSteps("Zoom To Next"), 1);
  EXPECT_EQ(host().groupsSuspended(), suspended);
  // Nothing left and nothing selected: nothing happens at all.
  pick({});
  host().clearRecords();
  choose("Zoom To Next");
  EXPECT_TRUE(host().undoSteps().empty());
  EXPECT_EQ(zooms().size(), zoomed);
  EXPECT_TRUE(model().selection().empty());
}

TEST_F(JointToolsTest, ZoomToNextTakesAMemberOutOfItsGroupAndTheHostAnswersTheZoom) {
  standin::HostElement* a = member(0, 0, {numberValue("ValidSt", 0)});
  standin::HostElement* b = member(4, 0);
  model().group({a->header().guid, b->header().guid});
  ASSERT_FALSE(host().groupsSuspended());
  choose("Zoom To Next");
  EXPECT_TRUE(host().groupsSuspended());
  ASSERT_EQ(model().selection().size(), 1u);
  EXPECT_TRUE(selected(a));
  // 'GZOM' answers the visible area from now on.
  std::unique_ptr<lunvik::CadCube> shown = lunvik::theAddon()->plan()->extent(false);
  ASSERT_NE(shown, nullptr);
  const platform::BoxRecord want = zoomAround(a);
  expectBox({shown->min().getX(), shown->min().getY(), shown->max().getX(), shown->max().getY()}, want, "GZOM");
}

TEST_F(JointToolsTest, ALockedMemberLayerOrGroupChangesNothingAndSaysWhy) {
  struct LockCase {
    const char* what;
    std::function<void(standin::HostElement*, standin::HostElement*)> lock;
  } locks[] = {
      {"locked member", [this](auto*, auto* b) { model().lock({b->header().guid}, true); }},
      {"locked layer",
       [this](auto*, auto* b) {
         model().addLayer(2, "Fixed", false, true);
         now(b).record.header.layer = 2;
       }},
      {"locked outer group",
       [this](auto* a, auto* b) {
         platform::Guid inner = model().group({b->header().guid});
         platform::Guid outer = model().group({inner, a->header().guid});
         model().lock({outer}, true);
       }},
  };
  const char* const items[] = {"Show All", "Mark As Checked", "Zoom To Next"};
  for (const LockCase& c : locks) {
    for (const char* item : items) {
      fresh();
      standin::HostElement* a = member(0, 0, {textValue("showSyms", "None")});
      standin::HostElement* b = member(0, 2, {numberValue("ValidSt", 0), textValue("showSyms", "None")});
      c.lock(a, b);
      host().setGroupsSuspended(true);
      pick(std::string(item) == "Mark As Checked" ? std::vector<standin::HostElement*>{a, b}
                                                  : std::vector<standin::HostElement*>{});
      host().setGroupsSuspended(false);
      host().clearRecords();
      choose(item);
      const std::string what = std::string(c.what) + ", " + item;
      EXPECT_EQ(symbols({a, b}), (std::vector<std::string>{"None", "None"})) << what;
      EXPECT_EQ(flags(a), std::vector<double>(5, 1)) << what;
      EXPECT_EQ(number(b, "ValidSt"), 0) << what;
      EXPECT_TRUE(zooms().empty()) << what;
      ASSERT_EQ(host().alerts().size(), 1u) << what;
      EXPECT_EQ(host().alerts()[0].text,
                "Some of the timber members are locked, on a locked layer or in a locked group, so no joint was "
                "changed")
          << what;
      EXPECT_TRUE(host().undoSteps().empty()) << what;
      EXPECT_FALSE(host().groupsSuspended()) << what;
    }
  }
}

// What the members, storey, zoom and groups are after a run.
struct Outcome {
  std::vector<std::string> symbols;
  std::vector<std::vector<double>> flags;
  int32_t storey = 0;
  bool zoomed = false;
  bool groupsSuspended = false;
};

// A command of the fault runs: its menu item, with the first two members selected or not.
struct FaultRun {
  const char* item;
  bool select;
};

const FaultRun kFaultRuns[] = {{"Show All", false},        {"Show Unchecked", true}, {"Mark As Checked", true},
                               {"Mark As Unchecked", true}, {"Zoom To Next", true},   {"Zoom To Next", false}};

class JointFaultsTest : public JointToolsTest {
 protected:
  // Three members (the first two grouped, the third upstairs) and the run's command with the
  // host's calls failing as plan says (none when plan is null); what it came to.
  Outcome run(const FaultRun& r, standin::FaultPlan* plan) {
    fresh();
    members_ = {member(0, 0, {numberValue("ValidSt", 0), textValue("showSyms", "None")}),
                member(0, 2, {textValue("showSyms", "All")}),
                member(4, 4, {numberValue("ValidEn", 0), textValue("showSyms", "None")}, 1)};
    model().group({members_[0]->header().guid, members_[1]->header().guid});
    if (r.select) {
      host().setGroupsSuspended(true);
      pick({members_[0], members_[1]});
    }
    host().setGroupsSuspended(false);
    host().clearRecords();
    before_ = now();
    const platform::HostFunctionTable original = lunvik::host().table();
    if (plan) lunvik::host().setTable(standin::faultyTable(original, *plan));
    choose(r.item);
    lunvik::host().setTable(original);
    return now();
  }
  Outcome now() {
    Outcome o;
    o.symbols = symbols(members_);
    for (auto* m : members_) o.flags.push_back(flags(m));
    o.storey = model().currentStorey();
    o.zoomed = model().plan().zoomed;
    o.groupsSuspended = host().groupsSuspended();
    return o;
  }
  static void expectSame(const Outcome& got, const Outcome& want, const std::string& what) {
    EXPECT_EQ(got.symbols, want.symbols) << what;
    EXPECT_EQ(got.flags, want.flags) << what;
    EXPECT_EQ(got.storey, want.storey) << what;
    EXPECT_EQ(got.zoomed, want.zoomed) << what;
    EXPECT_EQ(got.groupsSuspended, want.groupsSuspended) << what;
  }

  std::vector<standin::HostElement*> members_;
  Outcome before_;
};

// A host that refuses a change, the storey switch or the zoom part way: the command is done
// whole or every member is written back, the view and the groups as they were, and it says so.
TEST_F(JointFaultsTest, AHostThatRefusesAStepLeavesTheCommandDoneWholeOrNotAtAll) {
  for (const FaultRun& r : kFaultRuns) {
    const Outcome done = run(r, nullptr);
    ASSERT_NE(done.symbols == before_.symbols && done.flags == before_.flags, true) << r.item;
    for (const char* operation : {"HostChangeElement", "HostEnvironment", "HostAutomate"}) {
      int fired = 0;
      for (int k = 1; k < 100; ++k) {
        standin::FaultPlan plan;
        plan.only = operation;
        plan.failAt = k;
        const Outcome got = run(r, &plan);
        if (!plan.fired) break;
        ++fired;
        const std::string what = std::string(r.item) + (r.select ? " (selection)" : "") + ", " + operation + " " +
                                 std::to_string(k);
        if (host().alerts().empty()) {
          expectSame(got, done, what);
        } else {
          expectSame(got, before_, what);
          EXPECT_EQ(host().alerts()[0].kind, platform::kAlertError) << what;
        }
      }
      if (std::string(operation) == "HostChangeElement") {
        EXPECT_GT(fired, 0) << r.item;
      }
    }
  }
}

// Any host call may fail, reads as well: no member ends in a state neither the command nor
// the project had, and a command that says it failed changed nothing.
TEST_F(JointFaultsTest, AnyFailingHostCallEndsCleanly) {
  for (const FaultRun& r : kFaultRuns) {
    const Outcome done = run(r, nullptr);
    int fired = 0;
    for (int k = 1; k < 3000; ++k) {
      standin::FaultPlan plan;
      plan.failAt = k;
      const Outcome got = run(r, &plan);
      if (!plan.fired) break;
      ++fired;
      const std::string what = std::string(r.item) + (r.select ? " (selection)" : "") + ", call " + std::to_string(k);
      if (!host().alerts().empty()) {
        expectSame(got, before_, what);
        continue;
      }
      // A member the framework could not read is left out of the command (so it does less,
      // never more); Zoom To Next, whose place in the walk is the selection, may then start
      // from the beginning.
      if (std::string(r.item) == "Zoom To Next") continue;
      for (std::size_t i = 0; i < members_.size(); ++i) {
        EXPECT_TRUE(got.symbols[i] == before_.symbols[i] || got.symbols[i] == done.symbols[i]) << what << ", member " << i;
        EXPECT_TRUE(got.flags[i] == before_.flags[i] || got.flags[i] == done.flags[i]) << what << ", member " << i;
      }
      EXPECT_FALSE(got.groupsSuspended) << what;
    }
    EXPECT_GT(fired, 10) << r.item;
  }
}

}  // namespace
