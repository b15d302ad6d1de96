// Dialogs of the framework inside the stand-in host: the modal loop, accept and cancel, event
// delivery to controls and to the dialog's own subscribers, modeless dialogs and the project
// notifications that close them.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "interaction/controls.h"
#include "interaction/dialog.h"
#include "interaction/request_dialog.h"
#include "runtime/addon.h"
#include "support/dialog_script.h"
#include "support/failing_host.h"
#include "support/loaded_host.h"

namespace {

using namespace testing_support;

constexpr int32_t kTestDialog = 40001;

const char* const kTestLayout =
    "title \"Test\"\n"
    "item 1 button \"OK\"\n"
    "item 2 button \"Cancel\"\n"
    "item 3 button \"Stay\"\n"
    "item 4 text \"\"\n"
    "item 5 check \"Flag\"\n"
    "item 6 popup \"\"\n"
    "item 7 button \"Throw\"\n"
    "item 8 radio \"Schedule\" group 1\n"
    "item 9 radio \"Cutting list\" group 1\n"
    "item 10 layer \"\"\n"
    "item 11 pen \"\"\n"
    "item 12 angle \"\"\n";

// A dialog that counts its hooks; item 3 replies 0 to its clicks, item 7 throws.
class CountingDialog : public lunvik::Dialog {
 public:
  // The modal flag defaults to true; with false, run returns 1 and leaves the dialog open, and a
  // second run brings it forward without another setupControls.
  explicit CountingDialog(bool modal = true) : Dialog(kTestDialog, modal) {}
  // Runs once for each run that opens the dialog: the tests expect setups to be 1 after a close,
  // and 0 when the layout is missing. Each add returns the typed control, which is kept in a field
  // so accept and the probes can read it later.
  void setupControls() override {
    ++setups;
    text = add(new lunvik::EditText(*this, 4));
    add(new lunvik::CheckboxControl(*this, 5));
    popup = add(new lunvik::PopupMenu(*this, 6));
    popup->addEntry("Left", 10);
    popup->addEntry("Right", 20);
    // Replying 0 keeps the dialog open. In the close cases, item 3 is clicked twice and the dialog
    // still ends only at Cancel, with result 2, and stays counts every click.
    attach(add(new lunvik::Button(*this, 3)), new lunvik::ActionCall([this](lunvik::ActionEvent& e) {
             ++stays;
             e.reply(0);
             return true;
           }));
    // The framework catches this throw: the test sees one "Error" alert mentioning an internal
    // error, and OK then still closes the dialog with 1.
    attach(add(new lunvik::Button(*this, 7)), new lunvik::ActionCall([](lunvik::ActionEvent&) -> bool {
             throw std::runtime_error("boom");
           }));
    // The text is set after the control is added. A probe later reads "initial" back from its cell
    // 0,0.
    text->setText("initial");
    radio = add(new lunvik::RadioControl(*this, {8, 9}));
    // The setting counts the group's items from 0, so 1 starts the dialog on item 9. Clicking item
    // 8 makes the group read 0.
    radio->setCell(lunvik::IntegerSetting(1));
    // The third arguments, 3 here and 7 for the pen, are the values accept reads when nothing
    // changes them.
    layer = add(new lunvik::LayerMenu(*this, 10, 3));
    pen = add(new lunvik::PenMenu(*this, 11, 7));
    angle = add(new lunvik::AngleText(*this, 12));
  }
  // Every control is read only at accept time, so script actions are reflected. When accept never
  // runs, the fields keep their -1 and empty defaults.
  void accept() override {
    ++accepts;
    acceptedText = text->text().str();
    acceptedPopup = popup->selectedValue();
    acceptedRadio = radio->setting()->integer();
    acceptedLayer = layer->setting()->integer();
    acceptedPen = pen->value();
    acceptedAngle = angle->setting()->real();
  }
  void cancel() override { ++cancels; }
  void closed() override { ++closes; }

  // Hook counters the tests check after run. closes is 1 after OK, Cancel, or a project close, and
  // accepts and cancels exclude each other.
  int setups = 0, accepts = 0, cancels = 0, closes = 0, stays = 0;
  std::string acceptedText;
  int32_t acceptedPopup = -1;
  int32_t acceptedRadio = -1, acceptedLayer = -1, acceptedPen = -1;
  double acceptedAngle = -1;
  lunvik::EditText* text = nullptr;
  lunvik::RadioControl* radio = nullptr;
  lunvik::LayerMenu* layer = nullptr;
  lunvik::PenMenu* pen = nullptr;
  lunvik::AngleText* angle = nullptr;
  lunvik::PopupMenu* popup = nullptr;
};

// The layout is installed before each test so that run finds the dialog's resource. One test
// removes it to see the missing case.
class DialogTest : public LoadedHost {
 protected:
  void SetUp() override {
    LoadedHost::SetUp();
    host().dialogs().setLayout(kTestDialog, kTestLayout);
  }
  standin::DialogManager& dialogs() { return host().dialogs(); }
};

// result is what run returns: 1 for OK and 2 for Cancel. accepts and cancels give the expected
// hook counts.
struct CloseCase {
  const char* name;
  Actions actions;
  int32_t result;
  int accepts;
  int cancels;
};

TEST_F(DialogTest, OkAndCancelEndTheModalLoopThroughAcceptOrCancel) {
  // An empty action list closes with OK, so result 1 and one accept. A button replying 0 leaves
  // the loop to the later Cancel.
  const CloseCase cases[] = {
      {"ok", {pressOk()}, 1, 1, 0},
      {"cancel", {pressCancel()}, 2, 0, 1},
      {"silence is OK", {}, 1, 1, 0},
      {"a button replying 0 stays open", {clickItem(3), clickItem(3), pressCancel()}, 2, 0, 1},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The records are cleared so that each case finds exactly one record, whose closedBy equals
    // run's result.
    dialogs().clearRecords();
    dialogs().queueDialog(kTestDialog, c.actions);
    CountingDialog dialog;
    EXPECT_EQ(dialog.run(), c.result);
    EXPECT_EQ(dialog.setups, 1);
    EXPECT_EQ(dialog.accepts, c.accepts);
    EXPECT_EQ(dialog.cancels, c.cancels);
    EXPECT_EQ(dialog.closes, 1);
    EXPECT_FALSE(dialog.isOpen());
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].closedBy, c.result);
    EXPECT_TRUE(dialogs().scriptError().empty()) << dialogs().scriptError();
  }
}

TEST_F(DialogTest, APopupWhoseCountTheHostDoesNotGiveStartsEmpty) {
  // A failed count answers the host's error code, a large negative number.
  dialogs().queueDialog(kTestDialog, {pressOk()});
  CountingDialog dialog;
  // While this host call fails, the popup's count is not taken from the host. The two entries
  // added in setupControls still give a count of 2, and OK reads Left's value 10.
  ASSERT_TRUE(withFailingCall("DGPopUpGetItemCount", 1, [&] { EXPECT_EQ(dialog.run(), 1); }));
  EXPECT_EQ(dialog.popup->entryCount(), 2);
  EXPECT_EQ(dialog.acceptedPopup, 10);
}

TEST_F(DialogTest, ValuesTheUserSetsReachAcceptAndTheRecord) {
  // chooseEntry picks by text, so "Right" yields its value 20. clickItem(5) turns the check box
  // on, which the record shows as 1.
  dialogs().queueDialog(kTestDialog, {setItem(4, "typed"), chooseEntry(6, "Right"), clickItem(5), pressOk()});
  CountingDialog dialog;
  ASSERT_EQ(dialog.run(), 1);
  EXPECT_EQ(dialog.acceptedText, "typed");
  EXPECT_EQ(dialog.acceptedPopup, 20);
  const standin::DialogRecord* record = dialogs().lastRecord(kTestDialog);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->item(4)->text, "typed");
  EXPECT_EQ(record->item(5)->value, 1);
  EXPECT_EQ(record->item(6)->entries, (std::vector<std::string>{"Left", "Right"}));
}

TEST_F(DialogTest, RadioGroupsLayersPensAndAnglesReadAsTheirValues) {
  struct Case {
    const char* name;
    Actions actions;
    int32_t radio, layer, pen;
    double angle;
  };
  // The first case leaves every control as set up: radio 1, layer 3, pen 7, angle 0.
  const Case cases[] = {
      {"as set up", {}, 1, 3, 7, 0.0},
      {"changed by the user", {clickItem(8), setItem(10, "5"), setItem(11, "2"), setItem(12, "90")}, 0, 5, 2,
       1.5707963267948966},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs().queueDialog(kTestDialog, c.actions);
    CountingDialog dialog;
    ASSERT_EQ(dialog.run(), 1);
    EXPECT_EQ(dialog.acceptedRadio, c.radio);
    EXPECT_EQ(dialog.acceptedLayer, c.layer);
    EXPECT_EQ(dialog.acceptedPen, c.pen);
    EXPECT_NEAR(dialog.acceptedAngle, c.angle, 1e-12);
  }
}

// Without a layout, run answers 0 and never calls setupControls or accept. A record marked missing
// is still kept.
TEST_F(DialogTest, ADialogWithoutItsResourceAnswersZero) {
  dialogs().removeLayout(kTestDialog);
  CountingDialog dialog;
  EXPECT_EQ(dialog.run(), 0);
  EXPECT_EQ(dialog.setups, 0);
  EXPECT_EQ(dialog.accepts, 0);
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_TRUE(dialogs().records()[0].missing);
}

TEST_F(DialogTest, AnItemEventNoControlTakesReachesTheDialogsOwnSubscribers) {
  CountingDialog dialog;
  std::vector<int16_t> heard;
  // The text field and check box have no handlers of their own, so their item numbers 4 and 5 land
  // here in order.
  lunvik::ItemCall own([&](lunvik::ItemEvent& e) {
    heard.push_back(e.item());
    return true;
  });
  dialog.subscribe(&own);
  // The text field (4) and the check box (5) have no subscribers of their own; their changes
  // go to the dialog.
  dialogs().queueDialog(kTestDialog, {setItem(4, "x"), clickItem(5), pressOk()});
  EXPECT_EQ(dialog.run(), 1);
  dialog.unsubscribe(&own);
  EXPECT_EQ(heard, (std::vector<int16_t>{4, 5}));
}

TEST_F(DialogTest, AControlsSubscriberTakesTheEventBeforeTheDialog) {
  CountingDialog dialog;
  int dialogHeard = 0;
  // This handler returns false. Button 3's own handler takes its click, so only OK's click reaches
  // the dialog and dialogHeard ends at 1.
  lunvik::ActionCall own([&](lunvik::ActionEvent&) {
    ++dialogHeard;
    return false;
  });
  dialog.subscribe(&own);
  dialogs().queueDialog(kTestDialog, {clickItem(3), pressOk()});
  EXPECT_EQ(dialog.run(), 1);
  dialog.unsubscribe(&own);
  EXPECT_EQ(dialog.stays, 1);
  // Item 3's click was taken by its button's subscriber; OK's click reached the dialog.
  EXPECT_EQ(dialogHeard, 1);
}

TEST_F(DialogTest, AnExceptionInAHandlerIsReportedAndTheDialogGoesOn) {
  dialogs().queueDialog(kTestDialog, {clickItem(7), pressOk()});
  CountingDialog dialog;
  EXPECT_EQ(dialog.run(), 1);
  ASSERT_EQ(host().alerts().size(), 1u);
  EXPECT_EQ(host().alerts()[0].title, "Error");
  EXPECT_NE(host().alerts()[0].text.find("internal error"), std::string::npos);
}

TEST_F(DialogTest, AScriptErrorCancelsTheDialogAndNamesTheLine) {
  standin::DialogAction bad = setItem(99, "x");
  // The line number set on the action is the one the script error names. The earlier change to
  // item 4 is never accepted, and run answers 2.
  bad.line = 12;
  dialogs().queueDialog(kTestDialog, {setItem(4, "changed"), bad, pressOk()});
  CountingDialog dialog;
  EXPECT_EQ(dialog.run(), 2);
  EXPECT_EQ(dialog.accepts, 0);
  EXPECT_EQ(dialogs().scriptError(), "line 12: dialog 40001 \"Test\" has no item 99");
}

TEST_F(DialogTest, ModelessDialogsCloseWhenTheProjectCloses) {
  // The project is opened first so that closing it can close the modeless dialog: closes becomes 1
  // and no dialog stays open.
  host().newProject();
  CountingDialog dialog(false);
  EXPECT_EQ(dialog.run(), 1);
  ASSERT_TRUE(dialog.isOpen());
  EXPECT_EQ(dialog.run(), 1);  // opened once, brought to the front
  EXPECT_EQ(dialog.setups, 1);
  host().closeProject();
  EXPECT_FALSE(dialog.isOpen());
  EXPECT_EQ(dialog.closes, 1);
  EXPECT_EQ(dialogs().openDialogs().size(), 0u);
  ASSERT_NE(dialogs().lastRecord(kTestDialog), nullptr);
  EXPECT_FALSE(dialogs().lastRecord(kTestDialog)->modal);
}

// Leaving the scope destroys the dialog while it is still open. The manager then lists no open
// dialog, but its record remains.
TEST_F(DialogTest, ADestroyedModelessDialogIsClosedAndForgotten) {
  {
    CountingDialog dialog(false);
    dialog.run();
    ASSERT_TRUE(dialog.isOpen());
  }
  EXPECT_EQ(dialogs().openDialogs().size(), 0u);
  ASSERT_NE(dialogs().lastRecord(kTestDialog), nullptr);
}

TEST_F(DialogTest, ControlsOutsideTheirGridGiveNoSetting) {
  CountingDialog dialog;
  lunvik::DialogControl* text = nullptr;
  std::unique_ptr<lunvik::ControlSetting> inside, outside;
  // The probe runs on OK's click, while the controls still exist. The single text field gives a
  // setting at cell 0,0 and null at row 1.
  lunvik::ActionCall probe([&](lunvik::ActionEvent&) {
    text = dialog.control(4);
    inside = text->setting(0, 0);
    outside = text->setting(1, 0);
    return false;
  });
  dialog.subscribe(&probe);
  dialogs().queueDialog(kTestDialog, {pressOk()});
  dialog.run();
  dialog.unsubscribe(&probe);
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->text(), "initial");
  EXPECT_EQ(outside, nullptr);
}

TEST_F(DialogTest, PopupCellsSelectByValueForIntegersAndByTextOtherwise) {
  CountingDialog dialog;
  int32_t byValue = -2, byText = -2;
  lunvik::ActionCall probe([&](lunvik::ActionEvent&) {
    // An integer cell selects by entry value, here 20. A string cell selects by entry text, so
    // "Left" reads back as its value 10.
    dialog.popup->setCell(lunvik::IntegerSetting(20));
    byValue = dialog.popup->selectedValue();
    dialog.popup->setCell(lunvik::StringSetting("Left"));
    byText = dialog.popup->selectedValue();
    return false;
  });
  dialog.subscribe(&probe);
  dialogs().queueDialog(kTestDialog, {pressOk()});
  dialog.run();
  dialog.unsubscribe(&probe);
  EXPECT_EQ(byValue, 20);
  EXPECT_EQ(byText, 10);
}

struct RequestCase {
  const char* name;
  Actions actions;
  bool refuseFirst;
  int32_t result;
  // The expected name after run, kept apart from name, which only labels the case.
  std::string name_;
  std::size_t alerts;
};

TEST_F(DialogTest, TheNameRequestKeepsARefusedNameOpen) {
  const RequestCase cases[] = {
      {"taken", {setItem(4, "Barn"), pressOk()}, false, 1, "Barn", 0},
      {"refused, then taken", {setItem(4, "bad"), pressOk(), setItem(4, "Good"), pressOk()}, true, 1, "Good", 1},
      {"cancelled", {setItem(4, "Barn"), pressCancel()}, false, 2, "start", 0},
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.name);
    host().clearRecords();
    dialogs().clearRecords();
    bool refuse = c.refuseFirst;
    // refuse lets the check refuse only its first name when refuseFirst is set. That refusal
    // brings one alert and keeps the dialog open for the next OK. Cancel leaves the name at
    // "start".
    lunvik::RequestDialog request("", "", "start", [&](const lunvik::CadString&, lunvik::CadString&) {
      bool ok = !refuse;
      refuse = false;
      return ok;
    });
    dialogs().queueDialog(lunvik::RequestDialog::kResource, c.actions);
    EXPECT_EQ(request.run(), c.result);
    EXPECT_EQ(request.name().str(), c.name_);
    EXPECT_EQ(request.title().str(), "New Name Entry");
    EXPECT_EQ(request.prompt().str(), "Please specify a name");
    ASSERT_EQ(host().alerts().size(), c.alerts);
    if (c.alerts) {
      EXPECT_EQ(host().alerts()[0].text, "Sorry, this name is unsuitable.");
    }
  }
}

}  // namespace
