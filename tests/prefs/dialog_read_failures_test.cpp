// The preference dialogs under a host whose row count, item text or item value fails once: OK
// either stores the rows and fields as a sound host gives them, or changes no package and
// says so with an error alert.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/core/fault_table.h"
#include "runtime/addon.h"
#include "runtime/host_interface.h"
#include "support/dialog_script.h"
#include "support/loaded_host.h"

namespace {

using namespace testing_support;

constexpr int32_t kJointDialog = 32515;
constexpr int32_t kReportsDialog = 32516;
constexpr int32_t kCostingDialog = 32527;

// The row count's k-th call answers 0, as DG does for a list it cannot find.
platform::HostFunctionTable gSound{};
int gCalls = 0;
int gFailAt = 0;
bool gFired = false;

int32_t rowCountFailingOnce(int16_t dialId, int16_t item) {
  if (++gCalls == gFailAt) {
    gFired = true;
    return 0;
  }
  return gSound.DGListGetRowCount(dialId, item);
}

// The item text's k-th call answers -1, as DG does for an item it cannot find.
int32_t itemTextFailingOnce(int16_t dialId, int16_t item, char* buffer, int32_t size) {
  if (++gCalls == gFailAt) {
    gFired = true;
    return -1;
  }
  return gSound.DGGetItemText(dialId, item, buffer, size);
}

// The host's value reads fail through the fault-injecting table, as `--fail-host-call` makes
// them fail.
standin::FaultPlan gValuePlan;

// What fails.
enum class Fails { rowCount, itemText, itemValue };

const char* const kFieldsError = "The dialog's fields could not be read, so nothing was changed";
const char* const kListError = "The dialog's list could not be read, so nothing was changed";

struct DialogCase {
  const char* name;
  Fails fails;
  const char* menu;
  int32_t dialog;
  Actions actions;
  int32_t nestedDialog;  // 0: none
  Actions nested;
  std::vector<std::string> errors;  // the alerts a failure may raise
};

const std::vector<DialogCase>& dialogCases() {
  static const std::vector<DialogCase> cases = {
      {"project", Fails::itemText, "Project...", 32514, {setItem(4, "P-42"), setItem(6, "JB"), pressOk()}, 0, {},
       {kFieldsError}},
      {"reports_fields", Fails::itemText, "Reports...", kReportsDialog,
       {setItem(13, "T-"), setItem(15, "/A"), pressOk()}, 0, {}, {kFieldsError}},
      {"joints", Fails::rowCount, "Joints...", kJointDialog,
       {editCell(12, 1, 1, "Mortice"), clickItem(13), editCell(12, 2, 4, "0.2"), pressOk()}, 0, {}, {kListError}},
      {"reports", Fails::rowCount, "Reports...", kReportsDialog,
       {editCell(8, 2, 1, "Oak"), clickItem(23), pressOk()}, 0, {}, {kListError}},
      {"costing", Fails::rowCount, "Reports...", kReportsDialog, {selectRow(8, 2), clickItem(24), pressOk()},
       kCostingDialog, {clickItem(9), editCell(8, 1, 1, "2.4"), editCell(8, 1, 2, "150"), pressOk()}, {kListError}},
      {"project_checks", Fails::itemValue, "Project...", 32514, {setItem(7, "off"), setItem(8, "off"), pressOk()}, 0,
       {}, {kFieldsError}},
      {"reports_numbers", Fails::itemValue, "Reports...", kReportsDialog,
       {setItem(10, "35"), setItem(17, "4"), setItem(20, "0.5"), setItem(22, "0.05"), pressOk()}, 0, {},
       {kFieldsError}},
      // A cost typed into the list's number field, and the costs of the costing dialog's.
      {"reports_cost", Fails::itemValue, "Reports...", kReportsDialog, {editCell(8, 1, 2, "450"), pressOk()}, 0, {},
       {kFieldsError, kListError}},
      {"costing_values", Fails::itemValue, "Reports...", kReportsDialog, {selectRow(8, 2), clickItem(24), pressOk()},
       kCostingDialog, {clickItem(9), editCell(8, 1, 1, "2.4"), editCell(8, 1, 2, "150"), pressOk()},
       {kFieldsError, kListError}},
  };
  return cases;
}

class DialogReadFailuresTest : public LoadedHost, public ::testing::WithParamInterface<DialogCase> {
 protected:
  void SetUp() override { fresh(); }
  // A new host with the add-on loaded and a new project open.
  void fresh() {
    if (host_) LoadedHost::TearDown();
    LoadedHost::SetUp();
    host().newProject();
    host().clearRecords();
    gSound = lunvik::host().table();
    failing_ = gSound;
    gValuePlan = standin::FaultPlan{};
    gValuePlan.only = "DGGetItemValue";
    switch (GetParam().fails) {
      case Fails::itemText: failing_.DGGetItemText = &itemTextFailingOnce; break;
      case Fails::rowCount: failing_.DGListGetRowCount = &rowCountFailingOnce; break;
      case Fails::itemValue: failing_ = standin::faultyTable(gSound, gValuePlan); break;
    }
  }
  // Makes the k-th read fail (0: none) and starts the count.
  static void failAt(int k) {
    gCalls = 0;
    gFailAt = k;
    gFired = false;
    gValuePlan.calls = 0;
    gValuePlan.failAt = k;
    gValuePlan.fired = false;
  }
  static int calls() { return gCalls + gValuePlan.calls; }
  static bool fired() { return gFired || gValuePlan.fired; }
  // The project's packages as the add-on stores them.
  std::string packages() {
    lunvik::theAddon()->saveToProject();
    return host().moduleData();
  }
  // Runs the case; answers the error alerts it raised.
  std::vector<std::string> run(const DialogCase& c) {
    host().clearRecords();
    host().dialogs().queueDialog(c.dialog, c.actions);
    if (c.nestedDialog) host().dialogs().queueDialog(c.nestedDialog, c.nested);
    standin::MenuItem menu;
    EXPECT_TRUE(host().findMenuItem("Framing/Preferences/" + std::string(c.menu), menu));
    host().chooseMenuItem(menu.menuList, menu.itemIndex);
    std::vector<std::string> errors;
    for (const auto& alert : host().alerts())
      if (alert.kind == platform::kAlertError) errors.push_back(alert.text);
    return errors;
  }

  platform::HostFunctionTable failing_{};
};

TEST_P(DialogReadFailuresTest, AFailedReadStoresTheDialogWholeOrChangesNothing) {
  const DialogCase& c = GetParam();
  const std::string before = packages();

  // Without a failure: the edited rows are stored, and how often the read is made.
  failAt(0);
  lunvik::host().setTable(failing_);
  ASSERT_TRUE(run(c).empty());
  lunvik::host().setTable(gSound);
  const std::string edited = packages();
  ASSERT_NE(edited, before);
  const int count = calls();
  ASSERT_GT(count, 0);

  int refused = 0;
  for (int k = 1; k <= count; ++k) {
    fresh();
    ASSERT_EQ(packages(), before);
    failAt(k);
    lunvik::host().setTable(failing_);
    std::vector<std::string> errors = run(c);
    lunvik::host().setTable(gSound);
    ASSERT_TRUE(fired()) << "call " << k;
    const std::string after = packages();
    if (errors.empty()) {
      EXPECT_EQ(after, edited) << "call " << k << " changed the rows without a word";
    } else {
      ++refused;
      ASSERT_EQ(errors.size(), 1u) << "call " << k;
      EXPECT_NE(std::find(c.errors.begin(), c.errors.end(), errors[0]), c.errors.end())
          << "call " << k << ": " << errors[0];
      // The costing dialog's own OK is what fails; its type then keeps its costs.
      EXPECT_EQ(after, before) << "call " << k;
    }
  }
  EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogReadFailuresTest, ::testing::ValuesIn(dialogCases()),
                         [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

}  // namespace
