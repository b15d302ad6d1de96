// The timber schedule dialog inside the stand-in host: the lines of the selection, in-place
// edits each in one undo step, refusals that change nothing, search, zoom to, save, refresh,
// the resizing rule and a cancelled progress window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "joints/joints_fixture.h"
#include "model/element_link.h"
#include "runtime/environment.h"
#include "support/dialog_script.h"

namespace {

using namespace testing_support;
using standin::HostElement;

// Resource ids of the schedule and search dialogs, and the item id of the schedule's list.
constexpr int32_t kSchedule = 32523;
constexpr int32_t kSearch = 32522;
constexpr int16_t kList = 33;
// The list's columns as the script counts them (from 1).
constexpr int kNumberColumn = 1;
// The row vectors are indexed from 0, so each of these is used minus one.
constexpr int kLengthColumn = 5;
constexpr int kStartCheckColumn = 6;
constexpr int kStartJointColumn = 7;

// The text of the given item in string list 32524, compared with the alerts the host records.
std::string errorText(int32_t item) { return lunvik::Environment::instance().string(32524, item).str(); }

class ScheduleDialogTest : public JointsTest {
 protected:
  // A scheduled member with a name, number and timber type.
  HostElement* timber(double y, const char* name, int number, std::vector<standin::ParameterValue> more = {},
                      int32_t storey = 0) {
    // Values in more go after the defaults; the tests rely on a later entry, such as IncInSched 0,
    // taking effect over the default.
    std::vector<standin::ParameterValue> values = {textValue("timberName", name), numberValue("TimberNo", number),
                                                   numberValue("IncInSched", 1)};
    values.insert(values.end(), more.begin(), more.end());
    return member(0, y, values, storey);
  }
  // Chooses "Schedule Timber..." with the elements selected.
  void open(const std::vector<HostElement*>& selected) {
    // The selection is set before the menu command, which reads it to fill the list.
    pick(selected);
    standin::MenuItem item;
    ASSERT_TRUE(host().findMenuItem("Framing/Schedule/Schedule Timber...", item));
    host().chooseMenuItem(item.menuList, item.itemIndex);
    // The schedule must be open as a modeless dialog, or the helpers below have nothing to act on.
    ASSERT_NE(schedule(), nullptr);
  }
  // Returns the first open, modeless dialog with the schedule's resource id, or null once it is
  // closed.
  standin::OpenDialog* schedule() {
    for (const auto& d : host().dialogs().openDialogs())
      if (d->open && !d->modal && d->resourceId == kSchedule) return d.get();
    return nullptr;
  }
  // Dereferences without a check, so it needs the schedule open and the item present.
  const standin::DialogItem& item(int16_t id) { return *schedule()->item(id); }
  const std::vector<std::vector<std::string>>& lines() { return item(kList).rows; }
  // The names of the lines, in list order.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    // Column 2 of each row holds the member's name.
    for (const auto& line : lines()) out.push_back(line[1]);
    return out;
  }
  // Carries out an action in the open schedule; the host's refusal in why.
  bool act(const standin::DialogAction& action, std::string* why = nullptr) {
    std::string error;
    // Goes through the dialog's id, so the action reaches the schedule even when other dialogs are
    // open.
    const bool ok = host().dialogs().act(schedule()->dialId, action, error);
    if (why) *why = error;
    return ok;
  }
  // Counts the undo steps that have been closed; each closed flag adds one.
  int closedSteps() {
    int n = 0;
    for (const auto& u : host().undoSteps()) n += u.closed;
    return n;
  }
  bool alerted(const std::string& text) {
    for (const auto& a : host().alerts())
      if (a.text == text) return true;
    return false;
  }
  std::vector<platform::Guid> selectedGuids() { return model().selection(); }
};

// With nothing selected, items 2 and 4, which act on chosen lines, are disabled, while item 3
// stays enabled.
TEST_F(ScheduleDialogTest, OpensEmptyWithZoomAndModifyDisabledWhenNothingIsSelected) {
  timber(0, "Sill", 1);
  open({});
  EXPECT_TRUE(lines().empty());
  EXPECT_FALSE(item(2).enabled);
  EXPECT_FALSE(item(4).enabled);
  EXPECT_TRUE(item(3).enabled);
}

// Of five selected members only two are listed: the peg is left out of schedules, the one with
// user data "ASSM" is not a timber, and the one with library index 999 has no part; the rest sort
// by name.
TEST_F(ScheduleDialogTest, ListsSelectedScheduledTimbersOnlyInNameOrder) {
  HostElement* post = timber(0, "Post", 2);
  HostElement* beam = timber(1, "Beam", 1, {numberValue("length", 2.0)});
  HostElement* unscheduled = timber(2, "Peg", 3, {numberValue("IncInSched", 0)});
  HostElement* assembly = timber(3, "Frame", 0);
  now(assembly).userData = "ASSM";
  model().touch(now(assembly));
  HostElement* noPart = timber(4, "Lost", 4);
  now(noPart).record.part.libIndex = 999;
  model().touch(now(noPart));
  open({post, beam, unscheduled, assembly, noPart});
  EXPECT_EQ(names(), (std::vector<std::string>{"Beam", "Post"}));
  // Each line has sixteen columns, matching the type column 16 used in the edit cases.
  ASSERT_EQ(lines()[0].size(), 16u);
  EXPECT_EQ(lines()[0][kNumberColumn - 1], "1");
  EXPECT_EQ(lines()[0][kStartCheckColumn - 1], "1");
  // Selecting a line enables the buttons that act on lines.
  ASSERT_TRUE(act(selectRow(kList, 1)));
  EXPECT_TRUE(item(2).enabled);
  EXPECT_TRUE(item(4).enabled);
}

// One in-place edit: the column, the value typed or chosen, the parameter it writes with the
// value expected, the undo step and whether the number is reset.
struct EditCase {
  const char* what;
  int column;
  std::string value;
  const char* parameter;
  std::string expected;  // a number as text, or a text
  const char* undo;
  bool resetsNumber;
  bool isText;  // the parameter is a text
};

class ScheduleEditTest : public ScheduleDialogTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(ScheduleEditTest, WritesTheMemberInOneUndoStep) {
  // Each case edits one cell of the only line and checks the parameter written, the timber number
  // and the single undo step.
  const EditCase& c = GetParam();
  HostElement* e = timber(0, "Sill", 5, {textValue("JuncTypeSt", "None")});
  open({e});
  // Clears what opening recorded, so only the edit's undo step is counted.
  host().clearRecords();
  std::string value = c.value;
  // Pop-ups are chosen by their first real entry, whatever the preferences call it.
  if (value == "first joint") value = item(18).entries.at(1);
  if (value == "first type") value = item(32).entries.at(0);
  ASSERT_TRUE(act(editCell(kList, 1, c.column, value))) << c.what;
  // "chosen" means the expected value is whatever pop-up entry was picked above.
  std::string expected = c.expected == "chosen" ? value : c.expected;
  std::ostringstream out;
  // Numbers are printed with the stream's default format, so "300mm" typed as a depth is expected
  // as 0.3 and 12 as "12".
  out << number(e, c.parameter);
  EXPECT_EQ(c.isText ? text(e, c.parameter) : out.str(), expected) << c.what;
  // Edits that change the member's size or type reset the timber number to 0, an edit of the
  // number column sets it to 12, and other edits keep the 5 it was made with.
  EXPECT_EQ(number(e, "TimberNo"), c.resetsNumber ? 0 : (c.column == kNumberColumn ? 12 : 5)) << c.what;
  ASSERT_EQ(host().undoSteps().size(), 1u) << c.what;
  EXPECT_EQ(host().undoSteps()[0].name, c.undo);
  EXPECT_TRUE(host().undoSteps()[0].closed);
  // The line shows the member as it now is.
  EXPECT_EQ(lines()[0][kNumberColumn - 1], std::to_string(int(number(e, "TimberNo")))) << c.what;
}

// The name generator turns every character that is not a letter or digit into an underscore, so
// "start joint" becomes start_joint.
INSTANTIATE_TEST_SUITE_P(
    Schedule, ScheduleEditTest,
    ::testing::Values(EditCase{"number", 1, "12", "TimberNo", "12", "Edit Framing No.", false, false},
                      EditCase{"name", 2, "Wall plate", "timberName", "Wall plate", "Edit Framing Name", false, true},
                      EditCase{"width", 3, "0.25", "profWide", "0.25", "Edit Framing Width", true, false},
                      EditCase{"depth", 4, "300mm", "profDeep", "0.3", "Edit Framing Depth", true, false},
                      EditCase{"length", 5, "2.5", "length", "2.5", "Edit Framing Length", true, false},
                      EditCase{"start joint", 7, "first joint", "JuncTypeSt", "chosen", "Edit Framing Start Joint", true, true},
                      EditCase{"type", 16, "first type", "seasonType", "chosen", "Edit Framing Type", true, true},
                      EditCase{"start checked", 6, "off", "ValidSt", "0", "Edit Framing Start Joint", false, false}),
    [](const ::testing::TestParamInfo<EditCase>& info) {
      std::string name;
      for (char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// Choosing a start joint also sets ValidSt to 1, updates the line's check column and item 17, all
// from one edit.
TEST_F(ScheduleDialogTest, ChoosingAJointTypeTicksItsCheckBox) {
  HostElement* e = timber(0, "Sill", 5, {numberValue("ValidSt", 0)});
  open({e});
  EXPECT_EQ(lines()[0][kStartCheckColumn - 1], "0");
  ASSERT_TRUE(act(editCell(kList, 1, kStartJointColumn, item(18).entries.at(1))));
  EXPECT_EQ(number(e, "ValidSt"), 1);
  EXPECT_EQ(lines()[0][kStartCheckColumn - 1], "1");
  EXPECT_EQ(item(17).value, 1);
}

// Text for a length, a negative length, a zero width, the number 40000 and a fractional number are
// each refused with a reason.
TEST_F(ScheduleDialogTest, RefusesValuesOutOfRangeAndChangesNothing) {
  HostElement* e = timber(0, "Sill", 5);
  open({e});
  host().clearRecords();
  const struct {
    int column;
    const char* value;
  } cases[] = {{kLengthColumn, "long"}, {kLengthColumn, "-1"}, {3, "0"}, {kNumberColumn, "40000"},
               {kNumberColumn, "2.5"}};
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(act(editCell(kList, 1, c.column, c.value), &why)) << c.value;
    EXPECT_FALSE(why.empty()) << c.value;
  }
  // The member keeps its made length of 3 and number 5, and no undo step is opened by a refusal.
  EXPECT_EQ(number(e, "length"), 3);
  EXPECT_EQ(number(e, "TimberNo"), 5);
  EXPECT_TRUE(host().undoSteps().empty());
}

// The line for a member removed after the list was filled still edits without failing the action;
// the host shows an alert instead, opens no undo step and leaves the other member alone.
TEST_F(ScheduleDialogTest, AnEditOfAMemberDeletedSinceTheListWasReadSaysSoAndChangesNothing) {
  HostElement* gone = timber(0, "Sill", 5);
  HostElement* kept = timber(1, "Beam", 6);
  open({gone, kept});
  model().remove(now(gone));
  host().clearRecords();
  ASSERT_TRUE(act(editCell(kList, 2, kLengthColumn, "2")));  // "Sill" sorts second
  EXPECT_TRUE(alerted(errorText(14)));
  EXPECT_TRUE(host().undoSteps().empty());
  EXPECT_EQ(number(kept, "length"), 3);
}

// Item 5 refreshes the list: the removed member disappears and the renamed one comes back under
// its new name.
TEST_F(ScheduleDialogTest, RefreshDropsVanishedMembersAndRefillsChangedOnes) {
  HostElement* a = timber(0, "Alpha", 1);
  HostElement* b = timber(1, "Beta", 2);
  HostElement* c = timber(2, "Gamma", 3);
  open({a, b, c});
  model().remove(now(b));
  ASSERT_TRUE(model().changeParameters(c->header().guid, {textValue("timberName", "Delta")}));
  ASSERT_TRUE(act(clickItem(5)));
  EXPECT_EQ(names(), (std::vector<std::string>{"Alpha", "Delta"}));
}

// After the progress window is cancelled, a refresh leaves the list empty and turns off item 2
// again.
TEST_F(ScheduleDialogTest, ACancelledProgressWindowEmptiesTheList) {
  HostElement* a = timber(0, "Alpha", 1);
  HostElement* b = timber(1, "Beta", 2);
  open({a, b});
  ASSERT_EQ(lines().size(), 2u);
  host().dialogs().cancelProgress();
  ASSERT_TRUE(act(clickItem(5)));
  EXPECT_TRUE(lines().empty());
  EXPECT_FALSE(item(2).enabled);
}

TEST_F(ScheduleDialogTest, ZoomToKeepsTheStoreyOfTheFirstMemberFoundFromTheBottom) {
  HostElement* ground = timber(0, "Alpha", 1);
  HostElement* upper = timber(5, "Beta", 2, {}, 1);
  open({ground, upper});
  host().clearRecords();
  // Both lines are selected before item 2 zooms to them.
  ASSERT_TRUE(act(selectRows(kList, {"1", "2"})));
  ASSERT_TRUE(act(clickItem(2)));
  // "Beta" is the last line, so its storey is the one kept.
  EXPECT_EQ(model().currentStorey(), 1);
  // Only the member whose storey was kept stays selected.
  const std::vector<platform::Guid> selected = selectedGuids();
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(lunvik::guidText(selected[0]), lunvik::guidText(upper->header().guid));
  ASSERT_EQ(zooms().size(), 1u);
  // The member's box grown by half a metre: it lies along x from 0 to 3 at y = 5.
  EXPECT_NEAR(zooms()[0].xMin, -0.5, 0.01);
  EXPECT_NEAR(zooms()[0].xMax, 3.5, 0.01);
  EXPECT_LT(zooms()[0].yMin, 4.6);
  EXPECT_GT(zooms()[0].yMax, 5.4);
}

// Three drags: one too large is cut down, 900 x 210 to 837 x 204; one that fits is kept, 500 x
// 238; one too small grows to 380 x 204.
TEST_F(ScheduleDialogTest, ADialogDraggedTooLargeIsSetToWholeLines) {
  open({});
  const struct {
    int width, height, expectWidth, expectHeight;
  } cases[] = {{900, 210, 837, 204}, {500, 238, 500, 238}, {100, 100, 380, 204}};
  for (const auto& c : cases) {
    ASSERT_TRUE(act({standin::DialogAction::Kind::Resize, 0, {std::to_string(c.width), std::to_string(c.height)}, 0}));
    EXPECT_EQ(schedule()->width, c.expectWidth) << c.width << "x" << c.height;
    EXPECT_EQ(schedule()->height, c.expectHeight) << c.width << "x" << c.height;
  }
  // The list fills the dialog but for the buttons' margin.
  const platform::DGRect& list = item(kList).rect;
  // The last resize left 380 x 204, so the list is 373 wide and 153 high: 7 and 51 less than the
  // dialog.
  EXPECT_EQ(list.right - list.left, 380 - 7);
  EXPECT_EQ(list.bottom - list.top, 204 - 51);
}

// A search by type with Add To List adds only members not yet listed: Alpha stays once and Beta is
// added, while Gamma, of the second type, is not.
TEST_F(ScheduleDialogTest, SearchByTypeAddsNoSecondLineForAListedTimber) {
  HostElement* a = timber(0, "Alpha", 1);
  HostElement* b = timber(1, "Beta", 2);
  HostElement* c = timber(2, "Gamma", 3);
  open({a});
  // The types the preferences offer, as the type pop-ups list them.
  const std::vector<std::string> types = item(32).entries;
  // At least two types are needed to give Gamma a different one.
  ASSERT_GE(types.size(), 2u);
  for (HostElement* e : {a, b})
    ASSERT_TRUE(model().changeParameters(e->header().guid, {textValue("seasonType", types[0].c_str())}));
  ASSERT_TRUE(model().changeParameters(c->header().guid, {textValue("seasonType", types[1].c_str())}));
  host().dialogs().queueDialog(kSearch, {chooseEntry(16, types[0]), clickItem(3)});  // "Add To List"
  ASSERT_TRUE(act(clickItem(1)));
  EXPECT_EQ(names(), (std::vector<std::string>{"Alpha", "Beta"}));
  // The second search replaces the list instead of adding to it, leaving only Gamma.
  host().dialogs().queueDialog(kSearch, {setItem(6, "3")});  // "Find New List"
  ASSERT_TRUE(act(clickItem(1)));
  EXPECT_EQ(names(), (std::vector<std::string>{"Gamma"}));
}

// With item 17 on, the name search keeps to the current storey; without it both storeys are
// searched, and "AL" still finds both names, so the match ignores case.
TEST_F(ScheduleDialogTest, SearchOnThisStoreyLeavesOtherStoreysOut) {
  HostElement* ground = timber(0, "Alpha", 1);
  timber(1, "Alder", 2, {}, 1);
  open({ground});
  host().dialogs().queueDialog(kSearch, {setItem(8, "al"), setItem(17, "on")});
  ASSERT_TRUE(act(clickItem(1)));
  EXPECT_EQ(names(), (std::vector<std::string>{"Alpha"}));
  host().dialogs().queueDialog(kSearch, {setItem(8, "AL")});
  ASSERT_TRUE(act(clickItem(1)));
  EXPECT_EQ(names(), (std::vector<std::string>{"Alder", "Alpha"}));
}

// A search with no match raises alert 13 and leaves the current list as it was.
TEST_F(ScheduleDialogTest, ASearchThatFindsNothingSaysSoAndKeepsTheList) {
  HostElement* a = timber(0, "Alpha", 1);
  open({a});
  host().dialogs().queueDialog(kSearch, {setItem(8, "zzz"), pressOk()});
  ASSERT_TRUE(act(clickItem(1)));
  EXPECT_TRUE(alerted(errorText(13)));
  EXPECT_EQ(names(), (std::vector<std::string>{"Alpha"}));
}

// The save path and the answers for dialog 32512 are queued before the click, so the save runs
// unattended with those choices.
TEST_F(ScheduleDialogTest, SaveAsWritesTheSelectedLinesReport) {
  HostElement* a = timber(0, "Alpha", 1);
  HostElement* b = timber(1, "Beta", 2);
  open({a, b});
  const std::string path = appData() + "/report.txt";
  standin::ScriptAnswer file;
  file.kind = standin::ScriptAnswer::Kind::SaveFile;
  file.path = path;
  host().dialogs().queue(file);
  host().dialogs().queueDialog(32512, {clickItem(4), setItem(6, "off")});
  host().clearRecords();
  // Only the second line, Beta, is selected, so the report holds that single line.
  ASSERT_TRUE(act(selectRow(kList, 2)));
  ASSERT_TRUE(act(clickItem(3)));
  std::ifstream in(path);
  std::string first, second;
  ASSERT_TRUE(std::getline(in, first));
  EXPECT_EQ(first.substr(0, 5), "Beta\t");
  EXPECT_FALSE(std::getline(in, second));
  ASSERT_EQ(host().undoSteps().size(), 1u);
  // The save opens one undo step of its own.
  EXPECT_EQ(host().undoSteps()[0].name, "Schedule Timber");
}

// Project notification 2 empties the list yet keeps the dialog open; notification 16 leaves the
// list as it is.
TEST_F(ScheduleDialogTest, AProjectResetEmptiesTheOpenList) {
  HostElement* a = timber(0, "Alpha", 1);
  open({a});
  ASSERT_EQ(lines().size(), 1u);
  host().notifyProject(2);  // a new project, reset
  ASSERT_NE(schedule(), nullptr);
  EXPECT_TRUE(lines().empty());
  // Other notifications leave it.
  open({a});
  host().notifyProject(16);  // before a save
  EXPECT_EQ(lines().size(), 1u);
}

}  // namespace
