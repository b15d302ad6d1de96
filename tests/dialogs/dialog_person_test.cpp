// A person standing in for the answers a script did not queue: dialogs worked by hand, what a
// person leaves open cancelled, alerts and save-file dialogs asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/host.h"
#include "support/dialog_script.h"

namespace {

using namespace testing_support;
using standin::DialogAction;

// The resource ID under which SetUp registers the layout below.
constexpr int32_t kDialog = 7;

// Item 3 takes whole numbers from 0 to 10, so the tests' "12" is refused and "4" accepted.
const char* const kLayout =
    "title \"Probe\"\n"
    "item 1 button \"OK\"\n"
    "item 2 button \"Cancel\"\n"
    "item 3 int \"\" min 0 max 10\n";

// What the dialog's handler heard.
struct Probe {
  std::vector<std::string> heard;
};

// Logs each call as "message:item" on the Probe passed through user. Returns the item's number for
// a click on item 1 or 2, and 0 for anything else.
int16_t probeHandler(int16_t message, int16_t, int16_t item, intptr_t user, intptr_t) {
  reinterpret_cast<Probe*>(user)->heard.push_back(std::to_string(message) + ":" + std::to_string(item));
  return message == platform::kDGMsgClick && item <= 2 ? item : 0;
}

class DialogPersonTest : public ::testing::Test {
 protected:
  // Each test starts from this layout, which lives on the fixture's own host.
  void SetUp() override { dialogs().setLayout(kDialog, kLayout); }
  standin::DialogManager& dialogs() { return host.dialogs(); }
  // The Probe's address travels in the user value, which probeHandler casts back.
  int32_t modal() { return dialogs().modalDialog(kDialog, &probeHandler, reinterpret_cast<intptr_t>(&probe)); }
  // A person who takes these actions in each dialog handed over, and says what went wrong.
  void person(std::vector<DialogAction> actions) {
    // The new person replaces any earlier one. In each dialog handed over it takes every action in
    // order and counts itself in shown. A refused action's message goes to errors, and the
    // remaining actions still run.
    standin::DialogPerson p;
    // actions is captured by value, so the lambda keeps its own copy after person returns.
    p.dialog = [this, actions](int16_t dialId) {
      ++shown;
      for (const DialogAction& a : actions) {
        std::string error;
        if (!dialogs().act(dialId, a, error)) errors.push_back(error);
      }
    };
    dialogs().setPerson(p);
  }
  standin::Host host;
  Probe probe;
  int shown = 0;
  std::vector<std::string> errors;
};

// "12" is refused but the person goes on: the next value and OK still apply, so modal returns 1
// and item 3 ends at 4.
TEST_F(DialogPersonTest, APersonWorksADialogWithNoAnswersQueued) {
  person({setItem(3, "12"), setItem(3, "4"), pressOk()});
  EXPECT_EQ(modal(), 1);
  EXPECT_EQ(shown, 1);
  // A refused value is the person's to put right: it is no script error.
  EXPECT_EQ(errors, (std::vector<std::string>{"\"12\" is outside the range of item 3 (int)"}));
  EXPECT_EQ(dialogs().scriptError(), "");
  EXPECT_EQ(dialogs().lastRecord(kDialog)->item(3)->value, 4);
}

// Only a value is set and no button is pressed, so the dialog ends as item 2, Cancel, and is not
// confirmed. The handler's log shows the messages in the order the host sends them.
TEST_F(DialogPersonTest, WhatAPersonLeavesOpenIsCancelledNotConfirmed) {
  person({setItem(3, "4")});
  EXPECT_EQ(modal(), 2);
  EXPECT_EQ(probe.heard, (std::vector<std::string>{"1:0", "6:3", "4:2", "3:0"}));
}

// A queued script is used before the person: the first modal call takes it and shown stays 0.
// After the script that fails on "x", both calls return 2 and the person is still never asked.
TEST_F(DialogPersonTest, QueuedAnswersGoFirstAndAFailedScriptAsksNobody) {
  person({pressCancel()});
  dialogs().queueDialog(kDialog, {setItem(3, "5")});
  EXPECT_EQ(modal(), 1);
  EXPECT_EQ(shown, 0);
  dialogs().queueDialog(kDialog, {setItem(3, "x")}, 4);
  EXPECT_EQ(modal(), 2);
  EXPECT_EQ(modal(), 2);
  EXPECT_EQ(shown, 0);
}

// The person is handed the modeless dialog once, when it opens. Even after OK the dialog's record
// stays until modelessClose.
TEST_F(DialogPersonTest, AModelessDialogIsOnlyShown) {
  person({pressOk()});
  const int16_t id = dialogs().modelessInit(kDialog, &probeHandler, reinterpret_cast<intptr_t>(&probe));
  ASSERT_NE(id, 0);
  EXPECT_EQ(shown, 1);
  EXPECT_NE(dialogs().dialog(id), nullptr);
  dialogs().modelessClose(id);
}

TEST_F(DialogPersonTest, AlertsAndSaveFileDialogsAreAskedWhenNothingIsQueued) {
  const std::vector<std::string> buttons{"Yes", "No", "Cancel"};
  int32_t answer = 0;
  // No person: the host answers.
  EXPECT_FALSE(dialogs().askAlert(platform::kAlertWarning, "T", "Sure?", buttons, answer));

  // given and able are captured by reference, so the lines below change what the same person
  // answers without setting the person again.
  int32_t given = 2;
  bool able = true;
  standin::DialogPerson p;
  // The hook also checks that it receives the text and buttons passed to askAlert.
  p.alert = [&](int32_t, const std::string&, const std::string& text, const std::vector<std::string>& b, int32_t& a) {
    EXPECT_EQ(text, "Sure?");
    EXPECT_EQ(b, buttons);
    a = given;
    return able;
  };
  p.saveFile = [&](const std::string& name, const std::string&, std::string& path) {
    path = "/tmp/" + name;
    return able;
  };
  dialogs().setPerson(p);
  EXPECT_TRUE(dialogs().askAlert(platform::kAlertWarning, "T", "Sure?", buttons, answer));
  EXPECT_EQ(answer, 2);
  std::string path;
  EXPECT_TRUE(dialogs().saveFile("s.txt", "txt", path));
  EXPECT_EQ(path, "/tmp/s.txt");
  // A person who cannot answer, or answers out of range, agrees to nothing.
  for (int32_t g : {0, 4}) {
    // With three buttons, 0 and 4 are out of range, and askAlert still succeeds with answer 3, the
    // last button.
    given = g;
    EXPECT_TRUE(dialogs().askAlert(platform::kAlertWarning, "T", "Sure?", buttons, answer));
    EXPECT_EQ(answer, 3);
  }
  // A person who cannot answer still leaves askAlert true with answer 3, but makes saveFile return
  // false.
  able = false;
  given = 1;
  EXPECT_TRUE(dialogs().askAlert(platform::kAlertWarning, "T", "Sure?", buttons, answer));
  EXPECT_EQ(answer, 3);
  EXPECT_FALSE(dialogs().saveFile("s.txt", "txt", path));
}

// A button is named by its number from 1 or by its text in any case. "3" and "0" fall outside two
// buttons, and unknown or empty text names none.
TEST(AlertButton, NamesAButtonByItsNumberOrText) {
  const std::vector<std::string> buttons{"Yes", "No"};
  struct Case {
    const char* given;
    int32_t answer;  // 0: none
  };
  for (const Case& c : {Case{"1", 1}, Case{"2", 2}, Case{"no", 2}, Case{"YES", 1}, Case{"3", 0}, Case{"0", 0},
                        Case{"Maybe", 0}, Case{"", 0}}) {
    int32_t answer = 0;
    EXPECT_EQ(standin::DialogManager::alertButton(buttons, c.given, answer), c.answer != 0) << c.given;
    // answer is checked only where a button is expected.
    if (c.answer) {
      EXPECT_EQ(answer, c.answer) << c.given;
    }
  }
}

}  // namespace
