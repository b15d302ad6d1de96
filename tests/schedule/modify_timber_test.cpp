// The batch modification of scheduled timber inside the stand-in host: the ticked groups
// written to the members of the selected lines, numbers kept or reset, values ticking their
// groups, presets made, redefined, deleted and recalled, one undo step, and members that may
// not change or a host that refuses part way.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/core/fault_table.h"
#include "interaction/dg_calls.h"
#include "interaction/list_control.h"
#include "joints/joints_fixture.h"
#include "model/element_link.h"
#include "model/project.h"
#include "prefs/framing_template_prefs.h"
#include "runtime/addon.h"
#include "runtime/environment.h"
#include "schedule/modify_timber_dialog.h"
#include "schedule/timber_summary.h"
#include "support/dialog_script.h"
#include "timber/framing_member.h"
#include "timber/parameter_access.h"

namespace {

using namespace testing_support;
using varnholt::FramingTemplate;
using varnholt::FramingTemplatePrefs;
using varnholt::ModifyTimberDialog;
using varnholt::TimberSummary;

using Rows = std::vector<std::unique_ptr<TimberSummary>>;

// These are the modify dialog and the preset-name request dialog that the host's dialog queue is
// keyed on, plus the item of the preset pop-up.
constexpr int32_t kModifyDialog = 32526;
constexpr int32_t kRequestDialog = 32600;
constexpr int16_t kPresetMenu = 37;
// The group boxes of the dialog.
const std::vector<int16_t> kGroups = {3, 5, 7, 9, 11, 13, 15, 18, 21, 25, 29, 33};

// Reads an item of the string list 32524, which holds the texts whose item numbers
// FilterPresetName and the alerts refer to.
std::string errorText(int32_t item) { return lunvik::Environment::instance().string(32524, item).str(); }

// The schedule's list as the modification sees it: dialog 32523's list, one line per row.
class ScheduleLines : public lunvik::Dialog {
 public:
  explicit ScheduleLines(Rows& rows) : Dialog(32523, false), rows_(rows) {}
  // The list is item 33 with 16 columns, and it gets one row per summary, so line i is row i.
  void setupControls() override {
    list = add(new lunvik::ListControl(*this, 33));
    list->setColumns(std::vector<lunvik::ListColumnStyle>(16));
    for (std::size_t i = 0; i < rows_.size(); ++i) list->appendRow();
  }
  // Selects lines (0-based), the others not.
  void select(const std::vector<int>& lines) {
    // List rows are 1-based, hence line + 1. The first call, with row 0 and false, clears the
    // selection so only the given lines end up selected.
    lunvik::dgDo(&platform::HostFunctionTable::DGListSelectRow, dialId(), int16_t(33), int32_t(0), false);
    for (int line : lines)
      lunvik::dgDo(&platform::HostFunctionTable::DGListSelectRow, dialId(), int16_t(33), int32_t(line + 1), true);
  }

  lunvik::ListControl* list = nullptr;

 private:
  Rows& rows_;
};

class ModifyTimberTest : public JointsTest {
 protected:
  // The dialog is reset first and the lines next, both ahead of rows: the lines hold rows_ as a
  // reference to rows. The base fixture tears down last.
  void TearDown() override {
    dialog.reset();
    lines.reset();
    rows.clear();
    JointsTest::TearDown();
  }

  // A member numbered number.
  standin::HostElement* timber(double y, int number, std::vector<standin::ParameterValue> values = {}) {
    // Every member gets a number, so each test can tell a kept number from one reset to 0.
    values.push_back(numberValue("TimberNo", number));
    return member(0, y, values);
  }
  // Looks the member up through a summary made from the element's guid. The result is null when no
  // member is found.
  static std::unique_ptr<varnholt::FramingMember> memberOf(const standin::HostElement* e) {
    return TimberSummary(e->header().guid).findMember();
  }
  // Opens the schedule's lines, one per element.
  void schedule(const std::vector<standin::HostElement*>& elements) {
    for (const standin::HostElement* e : elements) {
      std::unique_ptr<varnholt::FramingMember> m = memberOf(e);
      ASSERT_TRUE(m);
      rows.push_back(std::make_unique<TimberSummary>(*m));
    }
    lines = std::make_unique<ScheduleLines>(rows);
    ASSERT_EQ(lines->run(), 1);
    host().clearRecords();
    host().dialogs().clearRecords();
  }
  // Runs the modification with the lines selected, the user's actions in it and the answers of
  // the dialogs it opens; answers what the dialog's run answers.
  int32_t modify(const std::vector<int>& selected, const Actions& actions,
                 const std::vector<std::pair<int32_t, Actions>>& nested = {}, lunvik::ElemRefList* toSelect = nullptr) {
    lines->select(selected);
    host().dialogs().queueDialog(kModifyDialog, actions);
    for (const auto& n : nested) host().dialogs().queueDialog(n.first, n.second);
    dialog = std::make_unique<ModifyTimberDialog>(rows, *lines->list, toSelect);
    return dialog->run();
  }
  // Reads the last record of the modify dialog. A missing item fails the EXPECT and returns a
  // static empty record, so the test can go on.
  const standin::ItemRecord& shown(int16_t item) {
    static const standin::ItemRecord none;
    const standin::DialogRecord* r = host().dialogs().lastRecord(kModifyDialog);
    const standin::ItemRecord* i = r ? r->item(item) : nullptr;
    EXPECT_TRUE(i) << "item " << item;
    return i ? *i : none;
  }
  // The project's presets' labels.
  std::vector<std::string> projectPresets() {
    std::vector<std::string> out;
    // Reads the presets stored in the project, not the dialog's own copy. The result is empty when
    // the store has no preferences.
    auto* prefs =
        dynamic_cast<FramingTemplatePrefs*>(lunvik::theAddon()->project()->store().get(FramingTemplatePrefs::kCode));
    if (prefs)
      for (const auto& t : prefs->templates()) out.push_back(t->label.str());
    return out;
  }
  // The 3D bodies the host was asked for while work ran: a recalculation asks for one.
  int bodiesAskedFor(const std::function<void()>& work) {
    // The fault plan only watches HostGetElement3DInfo and fails at call 1,000,000, so in practice
    // it just counts calls. The original table is put back after the work.
    standin::FaultPlan plan;
    plan.only = "HostGetElement3DInfo";
    plan.failAt = 1000000;
    const platform::HostFunctionTable sound = lunvik::host().table();
    lunvik::host().setTable(standin::faultyTable(sound, plan));
    work();
    lunvik::host().setTable(sound);
    return plan.calls;
  }
  std::vector<std::string> alertTexts() {
    std::vector<std::string> out;
    for (const auto& a : host().alerts()) out.push_back(a.text);
    return out;
  }

  // The rows are owned here. The lines and the dialog are built over them by the helpers above.
  Rows rows;
  std::unique_ptr<ScheduleLines> lines;
  std::unique_ptr<ModifyTimberDialog> dialog;
};

TEST_F(ModifyTimberTest, MidJointOneAloneWritesItsJointAndLaysItOutWithoutRecalculating) {
  // Joint 1 gets type Tenon2, is checked, and gets offset 1.2. No 3D body is asked for, the number
  // 7 is kept, and the joint position cell (2,0) reads 1.2.
  standin::HostElement* e = timber(0, 7, {numberValue("IntValid1", 0), numberValue("IntOffset1", 0)});
  schedule({e});
  EXPECT_EQ(bodiesAskedFor([&] {
              const Actions actions = {chooseEntry(23, "Tenon2"), standin::DialogAction::check(22, true),
                                       setItem(24, "1.2")};
              EXPECT_EQ(modify({0}, actions), 1);
            }),
            0);
  EXPECT_EQ(host().dialogs().scriptError(), "");
  EXPECT_EQ(text(e, "IntJuncType1"), "Tenon2");
  EXPECT_EQ(number(e, "IntValid1"), 1);
  EXPECT_DOUBLE_EQ(number(e, "IntOffset1"), 1.2);
  EXPECT_EQ(number(e, "TimberNo"), 7);
  std::unique_ptr<varnholt::FramingMember> m = memberOf(e);
  double x = 0;
  ASSERT_TRUE(varnholt::readCell(m->parameters(), "jointX", 2, 0, x));
  EXPECT_NEAR(x, 1.2, 1e-6) << "the joint was not laid out";
  EXPECT_EQ(undoSteps("Modify Timber"), 1);
}

TEST_F(ModifyTimberTest, NewSizesKeepTheNumbersOfMembersWhoseRoundedSizesStay) {
  // Both members get width 0.205. The one at 0.2 keeps its number 3 because its rounded size is
  // taken to be unchanged. The one at 0.15 is reset to 0, and a recalculation asks for bodies.
  standin::HostElement* stays = timber(0, 3, {numberValue("profWide", 0.2)});
  standin::HostElement* grows = timber(2, 4, {numberValue("profWide", 0.15)});
  schedule({stays, grows});
  EXPECT_GT(bodiesAskedFor([&] { EXPECT_EQ(modify({0, 1}, {setItem(6, "0.205")}), 1); }), 0);
  EXPECT_DOUBLE_EQ(number(stays, "profWide"), 0.205);
  EXPECT_DOUBLE_EQ(number(grows, "profWide"), 0.205);
  EXPECT_EQ(number(stays, "TimberNo"), 3);
  EXPECT_EQ(number(grows, "TimberNo"), 0);
}

TEST_F(ModifyTimberTest, AJointOnIgnoreWritesOnlyItsCheckedFlag) {
  // With its group ticked and the type on Ignore, only the end's checked flag becomes 1. The joint
  // type, the number and the bodies are all left alone.
  standin::HostElement* e = timber(0, 5, {numberValue("ValidSt", 0), textValue("JuncTypeSt", "Tenon2")});
  schedule({e});
  EXPECT_EQ(bodiesAskedFor([&] {
              EXPECT_EQ(modify({0}, {standin::DialogAction::check(16, true), chooseEntry(17, "Ignore")}), 1);
            }),
            0);
  EXPECT_EQ(number(e, "ValidSt"), 1);
  EXPECT_EQ(text(e, "JuncTypeSt"), "Tenon2");
  EXPECT_EQ(number(e, "TimberNo"), 5);
}

// Each value control ticks its own group's box and no other.
TEST_F(ModifyTimberTest, TouchingAValueTicksItsGroup) {
  // Each case pairs a value control with the group box it must tick. Every run is cancelled, so
  // afterwards the member keeps its number and no undo step exists.
  const struct {
    standin::DialogAction action;
    int16_t group;
  } cases[] = {
      {setItem(4, "Brace"), 3},         {setItem(8, "0.3"), 7},         {setItem(12, "4"), 11},
      {standin::DialogAction::check(19, true), 18}, {chooseEntry(31, "Tenon2"), 29}, {setItem(28, "0.5"), 25},
      {chooseEntry(34, "Green"), 33},
  };
  standin::HostElement* e = timber(0, 1);
  schedule({e});
  for (const auto& c : cases) {
    ASSERT_EQ(modify({0}, {c.action, pressCancel()}), 2);
    for (int16_t group : kGroups)
      EXPECT_EQ(shown(group).value, group == c.group ? 1 : 0) << c.action.item << " / " << group;
  }
  EXPECT_EQ(number(e, "TimberNo"), 1);
  EXPECT_EQ(undoSteps("Modify Timber"), 0);
}

TEST_F(ModifyTimberTest, TheDialogOpensOnTheFirstSelectedLineWithNothingTicked) {
  // Only the first selected line's values fill the dialog; the second member's name is never
  // shown. Pop-up values are 1-based, hence the minus 1 when reading an entry.
  standin::HostElement* a = timber(0, 1, {textValue("timberName", "Rafter"), numberValue("ValidEn", 0),
                                          textValue("IntJuncType2", "Tenon2"), numberValue("IntOffset2", 0.75),
                                          textValue("seasonType", "Green"),
                                          textValue("JuncTypeSt", "Dovetail")});
  standin::HostElement* b = timber(2, 2, {textValue("timberName", "Post")});
  schedule({a, b});
  ASSERT_EQ(modify({0, 1}, {pressCancel()}), 2);
  EXPECT_EQ(shown(4).text, "Rafter");
  EXPECT_EQ(shown(19).value, 0);
  EXPECT_EQ(shown(16).value, 1);
  EXPECT_EQ(shown(27).entries.at(std::size_t(shown(27).value) - 1), "Tenon2");
  // A joint type that is no joint of the preferences leaves its pop-up on "Ignore".
  EXPECT_EQ(shown(17).entries.at(std::size_t(shown(17).value) - 1), "Ignore");
  EXPECT_EQ(shown(20).entries.at(std::size_t(shown(20).value) - 1), "None");
  EXPECT_DOUBLE_EQ(shown(28).value, 0.75);
  EXPECT_EQ(shown(34).entries.at(std::size_t(shown(34).value) - 1), "Green");
  for (int16_t group : kGroups) EXPECT_EQ(shown(group).value, 0) << group;
}

TEST(FilterPresetName, RefusesBlanksAndTakenLabelsButTheExemptOne) {
  lunvik::List<FramingTemplate> presets;
  auto* ridge = new FramingTemplate;
  ridge->label = "Ridge";
  presets.push_back(ridge);
  // A blank or whitespace-only name is refused with item 22. A taken label is refused with item 21
  // unless it equals the exempt label. A leading blank makes " Ridge" a different label, and "-"
  // is accepted.
  const struct {
    const char* name;
    const char* exempt;
    int refusal;  // item of list 32524; 0 accepted
  } cases[] = {
      {"", "", 22},       {" \t\r\n", "", 22}, {"Ridge", "", 21},  {"Ridge", "Ridge", 0},
      {"Ridge", "Eaves", 21}, {" Ridge", "", 0}, {"-", "", 0},      {"Eaves", "", 0},
  };
  for (const auto& c : cases) {
    ModifyTimberDialog::ApplyPreset::FilterPresetName filter(presets, c.exempt);
    lunvik::CadString error = "unchanged";
    EXPECT_EQ(filter(c.name, error), c.refusal == 0) << '"' << c.name << '"';
    if (c.refusal == 0) continue;
    // Read outside a loaded add-on the string lists are empty; the item's text is checked in
    // the dialog tests below.
    EXPECT_NE(error.str(), "unchanged") << '"' << c.name << '"';
  }
}

TEST_F(ModifyTimberTest, ARefusedPresetNameKeepsTheRequestOpenAndCancelKeepsTheProjectsPresets) {
  schedule({timber(0, 1)});
  // In the request, a whitespace name is refused with one alert and "Ridge" is then accepted.
  // Cancelling the modify dialog keeps the preset in the dialog but not in the project.
  ASSERT_EQ(modify({0}, {setItem(6, "0.3"), chooseEntry(kPresetMenu, "New Preset..."), pressCancel()},
                   {{kRequestDialog, {setItem(4, " \t "), pressOk(), setItem(4, "Ridge"), pressOk()}}}),
            2);
  EXPECT_EQ(host().dialogs().scriptError(), "");
  EXPECT_EQ(alertTexts(), std::vector<std::string>{errorText(22)});
  ASSERT_EQ(dialog->presets().templates().size(), 1u);
  const FramingTemplate& made = dialog->presets().templates()[0];
  EXPECT_EQ(made.label.str(), "Ridge");
  EXPECT_TRUE(made.useWidth);
  EXPECT_DOUBLE_EQ(made.width, 0.3);
  EXPECT_FALSE(made.useDepth);
  EXPECT_EQ(dialog->currentLabel().str(), "Ridge");
  EXPECT_EQ(shown(kPresetMenu).entries.at(1), "Redefine Ridge");
  EXPECT_TRUE(projectPresets().empty());

  // A second preset may not take the label; "Modify" puts the presets into the project.
  ASSERT_EQ(modify({0}, {chooseEntry(kPresetMenu, "New Preset..."), chooseEntry(kPresetMenu, "New Preset...")},
                   {{kRequestDialog, {setItem(4, "Ridge"), pressOk()}},
                    {kRequestDialog, {setItem(4, "Ridge"), pressOk(), setItem(4, "Eaves"), pressOk()}}}),
            1);
  EXPECT_EQ(alertTexts(), (std::vector<std::string>{errorText(22), errorText(21)}));
  EXPECT_EQ(projectPresets(), (std::vector<std::string>{"Ridge", "Eaves"}));
}

TEST_F(ModifyTimberTest, RedefiningUnderItsOwnLabelIsAcceptedAndDeletingRestsOnTheSeparator) {
  schedule({timber(0, 1)});
  // The second request, which has no actions, redefines Ridge under its own label without an
  // alert. Since the depth was set first, the redefined preset uses depth.
  ASSERT_EQ(modify({0},
                   {chooseEntry(kPresetMenu, "New Preset..."), setItem(8, "0.3"),
                    chooseEntry(kPresetMenu, "Redefine Ridge"), pressCancel()},
                   {{kRequestDialog, {setItem(4, "Ridge")}}, {kRequestDialog, {}}}),
            2);
  EXPECT_TRUE(host().alerts().empty());
  ASSERT_EQ(dialog->presets().templates().size(), 1u);
  EXPECT_TRUE(dialog->presets().templates()[0].useDepth);
  EXPECT_EQ(shown(kPresetMenu).value, 5);

  // Deleting Ridge leaves no presets and no current label. The pop-up rests on the separator at
  // entry 4, and the Redefine and Delete entries are left with no name.
  ASSERT_EQ(modify({0},
                   {chooseEntry(kPresetMenu, "New Preset..."), chooseEntry(kPresetMenu, "Delete Ridge"), pressCancel()},
                   {{kRequestDialog, {setItem(4, "Ridge")}}}),
            2);
  EXPECT_TRUE(dialog->presets().templates().empty());
  EXPECT_EQ(dialog->currentLabel().str(), "");
  const standin::ItemRecord& menu = shown(kPresetMenu);
  EXPECT_EQ(menu.value, 4);
  EXPECT_EQ(menu.entries, (std::vector<std::string>{"New Preset...", "Redefine ", "Delete ", "-"}));

  // Resting on the separator, "Redefine " and "Delete " cannot be chosen.
  for (const char* entry : {"#2", "#3"}) {
    host().dialogs().clearScriptError();
    modify({0}, {chooseEntry(kPresetMenu, "New Preset..."), chooseEntry(kPresetMenu, "Delete Ridge"),
                 chooseEntry(kPresetMenu, entry)},
           {{kRequestDialog, {setItem(4, "Ridge")}}});
    EXPECT_NE(host().dialogs().scriptError().find("disabled"), std::string::npos) << host().dialogs().scriptError();
  }
}

TEST_F(ModifyTimberTest, ChoosingAPresetShowsEachJointsOwnCheckedState) {
  auto* prefs =
      dynamic_cast<FramingTemplatePrefs*>(lunvik::theAddon()->project()->store().get(FramingTemplatePrefs::kCode));
  ASSERT_TRUE(prefs);
  // The stored preset sets mid joint 2 and the end joint but does not use its width. The dialog
  // must therefore show the end's state as unchecked despite the member's ValidEn of 1, and keep
  // the member's width of 0.2 with that group unticked.
  auto* stored = new FramingTemplate;
  stored->label = "Purlin";
  stored->useMid2 = true;
  stored->mid2State = true;
  stored->midJoint2 = "Tenon2";
  stored->midOffset2 = 1.5;
  stored->useEnd = true;
  stored->endState = false;
  stored->width = 0.4;  // not used: not shown
  prefs->templates().push_back(stored);
  schedule({timber(0, 1, {numberValue("IntValid2", 0), numberValue("ValidEn", 1), numberValue("profWide", 0.2)})});
  ASSERT_EQ(modify({0}, {chooseEntry(kPresetMenu, "Purlin"), pressCancel()}), 2);
  EXPECT_EQ(shown(25).value, 1);
  EXPECT_EQ(shown(26).value, 1);
  EXPECT_EQ(shown(27).entries.at(std::size_t(shown(27).value) - 1), "Tenon2");
  EXPECT_DOUBLE_EQ(shown(28).value, 1.5);
  EXPECT_EQ(shown(18).value, 1);
  EXPECT_EQ(shown(19).value, 0);
  EXPECT_EQ(shown(5).value, 0);
  EXPECT_DOUBLE_EQ(shown(6).value, 0.2);
  EXPECT_EQ(shown(kPresetMenu).entries.at(2), "Delete Purlin");
  EXPECT_EQ(dialog->currentLabel().str(), "Purlin");
}

TEST_F(ModifyTimberTest, ALineWhoseMemberIsGoneIsSkippedAndAllRowsAreOneUndoStep) {
  standin::HostElement* a = timber(0, 1);
  standin::HostElement* gone = timber(2, 2);
  standin::HostElement* c = timber(4, 3);
  schedule({a, gone, c});
  // The removed member's line is skipped without an alert. The two remaining members change under
  // one undo step.
  model().remove(now(gone));
  ASSERT_EQ(modify({0, 1, 2}, {setItem(4, "Brace")}), 1);
  EXPECT_EQ(text(a, "timberName"), "Brace");
  EXPECT_EQ(text(c, "timberName"), "Brace");
  EXPECT_EQ(undoSteps("Modify Timber"), 1);
  EXPECT_TRUE(host().alerts().empty());
}

// Started from the plan, the members modified on its current storey are listed to be selected.
TEST_F(ModifyTimberTest, FromThePlanTheModifiedMembersOfTheCurrentStoreyAreListed) {
  standin::HostElement* here = timber(0, 1);
  // This member is placed on storey 1. It is modified but not listed, and the unselected member is
  // neither.
  standin::HostElement* above = member(0, 2, {}, 1);
  standin::HostElement* unselected = timber(4, 3);
  standin::HostElement* alsoHere = timber(6, 4);
  schedule({here, above, unselected, alsoHere});
  lunvik::ElemRefList toSelect;
  ASSERT_EQ(modify({0, 1, 3}, {setItem(4, "Brace")}, {}, &toSelect), 1);
  std::vector<std::string> listed;
  for (const auto& link : toSelect) listed.push_back(lunvik::guidText(link->guidValue()).str());
  // The last line first.
  EXPECT_EQ(listed, (std::vector<std::string>{lunvik::guidText(alsoHere->header().guid).str(),
                                              lunvik::guidText(here->header().guid).str()}));
  EXPECT_EQ(text(above, "timberName"), "Brace");
  EXPECT_NE(text(unselected, "timberName"), "Brace");
}

TEST_F(ModifyTimberTest, ALockedMemberLeavesEveryMemberAsItWas) {
  standin::HostElement* a = timber(0, 1);
  standin::HostElement* b = timber(2, 2);
  schedule({a, b});
  // Locking one member makes the whole modification refuse: answer 2, alert 56, the other member
  // unchanged, and no presets put into the project.
  model().lock({b->header().guid}, true);
  ASSERT_EQ(modify({0, 1}, {setItem(4, "Brace")}), 2);
  EXPECT_NE(text(a, "timberName"), "Brace");
  EXPECT_EQ(alertTexts(), std::vector<std::string>{errorText(56)});
  EXPECT_TRUE(projectPresets().empty());
}

// A host that refuses a change part way: the modification is done whole or every member is
// written back, and it says so.
TEST_F(ModifyTimberTest, AHostThatRefusesAChangeLeavesEveryMemberAsItWas) {
  standin::HostElement* a = timber(0, 1, {numberValue("profWide", 0.2)});
  standin::HostElement* b = timber(2, 2, {numberValue("profWide", 0.2)});
  schedule({a, b});
  int fired = 0;
  // Each round first restores both widths to 0.2 directly in the stored parameters, then fails the
  // k-th element change. The loop stops at the first k beyond the number of change calls the
  // modification makes.
  for (int k = 1; k < 50; ++k) {
    for (standin::HostElement* e : {a, b}) {
      for (standin::StoredParameter& p : now(e).parameters)
        if (std::string(p.record.name) == "profWide") p.record.value.real = 0.2;
    }
    host().clearRecords();
    standin::FaultPlan plan;
    plan.only = "HostChangeElement";
    plan.failAt = k;
    const platform::HostFunctionTable sound = lunvik::host().table();
    lunvik::host().setTable(standin::faultyTable(sound, plan));
    const int32_t answer = modify({0, 1}, {setItem(6, "0.3")});
    lunvik::host().setTable(sound);
    if (!plan.fired) break;
    ++fired;
    // A round without an alert must have succeeded whole. A round with an alert must answer 2 with
    // alert 57 and leave both widths at 0.2.
    if (host().alerts().empty()) {
      EXPECT_EQ(answer, 1) << k;
      continue;
    }
    EXPECT_EQ(answer, 2) << k;
    EXPECT_EQ(alertTexts(), std::vector<std::string>{errorText(57)}) << k;
    EXPECT_DOUBLE_EQ(number(a, "profWide"), 0.2) << k;
    EXPECT_DOUBLE_EQ(number(b, "profWide"), 0.2) << k;
  }
  // At least one round must have injected a fault, or the loop proved nothing.
  EXPECT_GT(fired, 0);
}

}  // namespace
