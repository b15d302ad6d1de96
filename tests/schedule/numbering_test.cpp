// Timber numbering through the Schedule menu: "Enumerate Timbers" with its dialog's options,
// "Reset Timber Nos." and the cut number switch, on members placed with the host's tools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/project.h"
#include "prefs/package_codes.h"
#include "prefs/project_prefs.h"
#include "runtime/addon.h"
#include "runtime/host_interface.h"
#include "support/failing_host.h"
#include "support/host_values.h"
#include "support/loaded_host.h"

namespace {

// A member: description, timber type, width, number, scheduled; 0.2 deep and 3.0 long.
struct Member {
  const char* name;
  const char* season;
  double width;
  int number;
  // When false, the member is placed with IncInSched 0. The cases below show that such a member
  // keeps its number whether all timbers or only new ones are numbered, and that its number still
  // counts toward the highest.
  bool scheduled = true;
};

// Reads a stored parameter of a placed element by name. numbers() truncates what it gives to int,
// and the tests compare it directly.
const auto valueOf = testing_support::storedValue;

// Each test starts from a new project with the repository's library folder added, so the
// "Rectilinear" object used by place() can be found. SetUp stops the test if the folder cannot be
// added.
class NumberingTest : public testing_support::LoadedHost {
 protected:
  void SetUp() override {
    LoadedHost::SetUp();
    host().newProject();
    ASSERT_TRUE(host().addLibraryFolder(std::string(TRESTLAR_SOURCE_DIR) + "/library"));
  }

  // Every member is 3.0 long and 0.2 deep, so only description, timber type, width, number and the
  // scheduled flag can tell two members apart. The flag is stored as IncInSched 1 or 0.
  standin::HostElement* place(const Member& m, double x) {
    using testing_support::numberValue;
    using testing_support::textValue;
    return host().model().placeObject(
        "Rectilinear",
        {textValue("timberName", m.name), textValue("seasonType", m.season), numberValue("length", 3.0),
         numberValue("profWide", m.width), numberValue("profDeep", 0.2), numberValue("TimberNo", m.number),
         numberValue("IncInSched", m.scheduled ? 1 : 0)},
        x, 0, 0, 0);
  }

  std::vector<standin::HostElement*> placeAll(const std::vector<Member>& members) {
    std::vector<standin::HostElement*> placed;
    // The x position is the count placed so far, read before the push, so the members stand at 0,
    // 1, 2 and so on without overlapping.
    for (const Member& m : members) placed.push_back(place(m, double(placed.size())));
    return placed;
  }

  // Chooses a menu item; answers what went wrong with the queued dialog answers ("" none).
  std::string choose(const char* path) {
    standin::MenuItem item;
    // A path the host cannot find gives "no menu item " plus the path. Otherwise the dialog
    // script's own error, such as the "is disabled" message checked below, is passed through.
    if (!host().findMenuItem(path, item)) return std::string("no menu item ") + path;
    host().chooseMenuItem(item.menuList, item.itemIndex);
    return host().dialogs().scriptError();
  }

  // Queues the answers for dialog 32518. Item 3 takes newOnly, and item 4 (grouping) is set only
  // when newOnly is true, because the dialog refuses it while disabled. Item 1 is the OK. Any
  // script error fails the test.
  void enumerate(bool newOnly, bool group) {
    using standin::DialogAction;
    std::vector<DialogAction> answers{DialogAction::check(3, newOnly)};
    if (newOnly) answers.push_back(DialogAction::check(4, group));
    answers.push_back(DialogAction::of(DialogAction::Kind::Ok, 1));
    host().dialogs().queueDialog(32518, answers);
    EXPECT_EQ(choose("Framing/Schedule/Enumerate Timbers"), "");
  }

  // Gives each element's TimberNo in placement order, truncated to int, so it lines up with
  // NumberingCase::expected.
  static std::vector<int> numbers(const std::vector<standin::HostElement*>& placed) {
    std::vector<int> out;
    for (const standin::HostElement* e : placed) out.push_back(int(valueOf(*e, "TimberNo")));
    return out;
  }

  // The add-on's project preferences, looked up in the project's store by their package code.
  // Tests read numberNewOnly and set sectionInc through it.
  varnholt::ProjectPrefs& prefs() {
    return *dynamic_cast<varnholt::ProjectPrefs*>(
        lunvik::theAddon()->project()->store().get(varnholt::kProjectPrefsCode));
  }
};

// What one dialog choice should do to a list of members. expected holds each member's TimberNo
// afterwards, in the order the members were placed.
struct NumberingCase {
  const char* what;
  bool newOnly;
  bool group;
  std::vector<Member> members;
  std::vector<int> expected;
};

class NumberingOptions : public NumberingTest, public ::testing::WithParamInterface<NumberingCase> {};

TEST_P(NumberingOptions, GiveIdenticalTimbersOneNumber) {
  const NumberingCase& c = GetParam();
  std::vector<standin::HostElement*> placed = placeAll(c.members);
  enumerate(c.newOnly, c.group);
  EXPECT_EQ(numbers(placed), c.expected) << c.what;
  // The dialog's new-only choice is kept in the project preferences after OK.
  EXPECT_EQ(prefs().numberNewOnly, c.newOnly);
}

// Beam takes 1 in the first case although placed second, so numbers do not follow placement order.
// In the second, the differing timber type keeps the two Posts apart (2 and 3) and the old 7 and 3
// are dropped. In the third, the highest number is 5, so both identical new members take 6. In the
// fourth, the new Post joins Post 3 and the Brace follows Beam 5 with 6. In the fifth, the
// excluded 9 makes the new Beam 10.
INSTANTIATE_TEST_SUITE_P(
    Schedule, NumberingOptions,
    ::testing::Values(
        NumberingCase{"all renumbered in order, identical ones sharing",
                      false,
                      false,
                      {{"Post", "Green", 0.2, 0}, {"Beam", "Green", 0.2, 0}, {"Post", "Green", 0.2, 0},
                       {"Post", "Green", 0.2, 0}},
                      {2, 1, 2, 2}},
        NumberingCase{"existing numbers are replaced when all are renumbered",
                      false,
                      false,
                      {{"Post", "Green", 0.2, 7}, {"Post", "Oak", 0.2, 3}, {"Beam", "Green", 0.2, 0}},
                      {2, 3, 1}},
        NumberingCase{"new timbers continue after the highest number",
                      true,
                      false,
                      {{"A", "Green", 0.2, 1}, {"B", "Green", 0.2, 2}, {"C", "Green", 0.2, 3}, {"D", "Green", 0.2, 4},
                       {"E", "Green", 0.2, 5}, {"New", "Green", 0.2, 0}, {"New", "Green", 0.2, 0}},
                      {1, 2, 3, 4, 5, 6, 6}},
        NumberingCase{"a new timber identical to a numbered one takes its number",
                      true,
                      true,
                      {{"Post", "Green", 0.2, 3}, {"Post", "Green", 0.2, 0}, {"Beam", "Green", 0.2, 5},
                       {"Brace", "Green", 0.2, 0}},
                      {3, 3, 5, 6}},
        NumberingCase{"an excluded timber keeps its number and raises the start",
                      true,
                      false,
                      {{"Post", "Green", 0.2, 9, false}, {"Post", "Green", 0.2, 2}, {"Beam", "Green", 0.2, 0}},
                      {9, 2, 10}},
        NumberingCase{"an excluded timber is never renumbered",
                      false,
                      false,
                      {{"Post", "Green", 0.2, 9, false}, {"Post", "Green", 0.2, 0}},
                      {9, 1}}));

// Widths 0.000005 apart count as the same and 0.00002 apart do not, so without rounding the third
// Post gets its own number 2.
TEST_F(NumberingTest, WidthsAreTheSameWithinTheToleranceAfterRounding) {
  // No section rounding, so the widths are compared as they are.
  prefs().sectionInc = 0;
  std::vector<standin::HostElement*> placed =
      placeAll({{"Post", "Green", 0.2, 0}, {"Post", "Green", 0.200005, 0}, {"Post", "Green", 0.20002, 0}});
  enumerate(false, false);
  EXPECT_EQ(numbers(placed), (std::vector<int>{1, 1, 2}));
  // At the default 25 mm increment all three round to 0.2 m.
  prefs().sectionInc = 0.025;
  // The second run renumbers everything again, so the earlier 1, 1, 2 is replaced.
  enumerate(false, false);
  EXPECT_EQ(numbers(placed), (std::vector<int>{1, 1, 1}));
  // What a member was numbered for is recorded with it.
  EXPECT_NEAR(valueOf(*placed[2], "enumWid"), 0.2, 1e-9);
  EXPECT_NEAR(valueOf(*placed[2], "enumLen"), 3.0, 1e-9);
  EXPECT_EQ(valueOf(*placed[2], "enumTNum"), 1);
}

// Item 2 is the dialog's Cancel: the member keeps 4 and no undo step is opened. A completed run
// leaves exactly one undo step, named and closed.
TEST_F(NumberingTest, EnumerationIsOneStepAndCancelChangesNothing) {
  std::vector<standin::HostElement*> placed = placeAll({{"Post", "Green", 0.2, 4}});
  host().dialogs().queueDialog(32518, {standin::DialogAction::of(standin::DialogAction::Kind::Cancel, 2)});
  EXPECT_EQ(choose("Framing/Schedule/Enumerate Timbers"), "");
  EXPECT_EQ(numbers(placed), (std::vector<int>{4}));
  EXPECT_TRUE(host().undoSteps().empty());
  enumerate(false, false);
  ASSERT_EQ(host().undoSteps().size(), 1u);
  EXPECT_EQ(host().undoSteps()[0].name, "Enumerate Timbers");
  EXPECT_TRUE(host().undoSteps()[0].closed);
}

// withFailingCall makes the named host call fail at its second call while the lambda runs, and the
// test requires it to report true for each operation in turn.
TEST_F(NumberingTest, AMemberTheHostCannotReadStopsTheNumberingWithoutANumber) {
  struct Read {
    const char* operation;
    bool beforeAnyChange;  // met while the members are gathered, not while they are measured
  };
  // Only for the first four must no undo step have been opened. For the other three the failure
  // may come after a step has begun, but the numbers must still stay 0.
  const Read reads[] = {{"HostGetElement", true},        {"HostFilterElement", true},  {"HostGetElementList", true},
                        {"HostGetElementMemo", true},    {"HostGetElement3DInfo", false},
                        {"HostGet3DComponent", false},   {"HostElementQuery", false}};
  auto placed = placeAll({{"Post", "Oak", 0.2, 0}, {"Beam", "Oak", 0.2, 0}, {"Brace", "Oak", 0.2, 0}});
  for (const Read& read : reads) {
    // Clears the alerts and undo steps left by the previous attempt, so back() and the undo check
    // see only this one.
    host().clearRecords();
    ASSERT_TRUE(testing_support::withFailingCall(read.operation, 2, [&] { enumerate(false, false); }))
        << read.operation;
    // Zero sizes or a member left out would have put members in the wrong groups.
    EXPECT_EQ(numbers(placed), (std::vector<int>{0, 0, 0})) << read.operation;
    ASSERT_FALSE(host().alerts().empty()) << read.operation;
    EXPECT_EQ(host().alerts().back().text, "The project's elements could not all be read, so nothing was done")
        << read.operation;
    if (read.beforeAnyChange) {
      EXPECT_TRUE(host().undoSteps().empty()) << read.operation;
    }
  }
  // With no failing call, the three Oak members are numbered Beam 1, Brace 2, Post 3, which shows
  // the failed attempts left nothing behind.
  enumerate(false, false);
  EXPECT_EQ(numbers(placed), (std::vector<int>{3, 1, 2}));
}

TEST_F(NumberingTest, GroupingIsOnlyOfferedForNewTimbersOnly) {
  // Checking item 4 while item 3 stays as the new project has it is refused, and choose() returns
  // the dialog's "is disabled" error.
  host().dialogs().queueDialog(32518, {standin::DialogAction::check(4, true)});
  EXPECT_NE(choose("Framing/Schedule/Enumerate Timbers").find("is disabled"), std::string::npos);
}

TEST_F(NumberingTest, ResetWithNothingSelectedChangesNothing) {
  std::vector<standin::HostElement*> placed = placeAll({{"Post", "Green", 0.2, 4}, {"Beam", "Green", 0.2, 5}});
  // With no selection, Reset changes no number.
  EXPECT_EQ(choose("Framing/Schedule/Reset Timber Nos."), "");
  EXPECT_EQ(numbers(placed), (std::vector<int>{4, 5}));
  host().model().select(placed[1]->record.header.guid, true);
  // With a selection, only the selected Beam returns to 0, and the step is named "Reset Framing
  // Numbers".
  EXPECT_EQ(choose("Framing/Schedule/Reset Timber Nos."), "");
  EXPECT_EQ(numbers(placed), (std::vector<int>{4, 0}));
  EXPECT_TRUE(host().model().isSelected(placed[1]->record.header.guid)) << "the reset timbers stay selected";
  EXPECT_EQ(host().undoSteps().back().name, "Reset Framing Numbers");
}

TEST_F(NumberingTest, HideWithNothingSelectedHidesEveryCutNumberInOneStep) {
  std::vector<standin::HostElement*> placed = placeAll({{"Post", "Green", 0.2, 1}, {"Beam", "Green", 0.2, 2}});
  // With nothing selected, Show Cut Number sets showCutID to 1 on every timber.
  EXPECT_EQ(choose("Framing/Schedule/Show Cut Number"), "");
  for (const standin::HostElement* e : placed) EXPECT_EQ(valueOf(*e, "showCutID"), 1);
  // clearRecords drops the Show step from the undo list, so the count below covers Hide alone: one
  // step for both members.
  host().clearRecords();
  EXPECT_EQ(choose("Framing/Schedule/Hide Cut Number"), "");
  for (const standin::HostElement* e : placed) EXPECT_EQ(valueOf(*e, "showCutID"), 0);
  ASSERT_EQ(host().undoSteps().size(), 1u);
  EXPECT_EQ(host().undoSteps()[0].name, "Hide Cut ID's");
  // With a selection only the selected timbers' labels change.
  host().model().select(placed[0]->record.header.guid, true);
  EXPECT_EQ(choose("Framing/Schedule/Show Label"), "");
  EXPECT_EQ(valueOf(*placed[0], "showLabel"), 1);
  // The unselected Beam keeps showLabel 0.
  EXPECT_EQ(valueOf(*placed[1], "showLabel"), 0);
  EXPECT_EQ(host().undoSteps().back().name, "Show Framing Label");
}

// A selection that holds no timber counts as no selection, so the switch reaches every timber.
TEST_F(NumberingTest, ASelectionWithoutTimbersSwitchesEveryTimber) {
  std::vector<standin::HostElement*> placed = placeAll({{"Post", "Green", 0.2, 1}, {"Beam", "Green", 0.2, 2}});
  // An object carrying data of its own, not a timber kind code.
  standin::HostElement* other = host().model().placeObject("Rectilinear", {}, 5, 0, 0, 0);
  ASSERT_NE(other, nullptr);
  // The user data is set on the element and flagged both on it and in its record header. touch()
  // then passes the changed element to the model before it is selected.
  other->userData = "ZZZZ";
  other->hasUserData = true;
  other->record.header.hasUserData = 1;
  host().model().touch(*other);
  host().model().select(other->record.header.guid, true);
  EXPECT_EQ(choose("Framing/Schedule/Show Cut Number"), "");
  for (const standin::HostElement* e : placed) EXPECT_EQ(valueOf(*e, "showCutID"), 1);
}

}  // namespace
