/*
 * Runs the timber preferences dialog, which edits the project's labour cost, numbering and length
 * increments together with the list of timber types and their base costs. Adding, deleting,
 * costing and loading defaults all work on copy_, a clone of the timber package made at
 * construction, so the real package changes only in accept. Row i of the list stands for
 * specification i of copy_, and the row methods keep that pairing.
 */
#include "prefs/reports_prefs_dialog.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "prefs/costing_dialog.h"
#include "prefs/prefs_defaults.h"
#include "prefs/project_prefs.h"
#include "prefs/timber_prefs.h"
#include "runtime/alert.h"
#include "runtime/environment.h"

namespace varnholt {

namespace {

constexpr int32_t kQuestionStrings = 32523;
constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kUnreadableListError = 27;
constexpr int32_t kUnreadableFieldError = 29;

}  // namespace

TimberPrefsDialog::TimberPrefsDialog(ProjectPrefs& project, TimberPrefs& timbers)
    : Dialog(kResource, true), project_(project), timbers_(timbers),
      copy_(static_cast<TimberPrefs*>(timbers.clone())) {}

TimberPrefsDialog::~TimberPrefsDialog() = default;

void TimberPrefsDialog::setupControls() {
  list_ = add(new lunvik::ListControl(*this, 8));
  list_->setColumns({{159, 0, "Timber Type"}, {73, 2, "Cost"}});
  // Column 0 is edited as text and column 1 as a real number, matching the name and cost that fill
  // sets.
  list_->attachEditor(0, add(new lunvik::EditText(*this, 6)));
  list_->attachEditor(1, add(new lunvik::RealText(*this, 7)));
  // Selection changes re-enable the detail and delete buttons, which start disabled because no row
  // is selected yet.
  attach(list_, new lunvik::ItemCall([this](lunvik::ItemEvent&) {
           enableRowButtons();
           return true;
         }));
  labour_ = add(new lunvik::RealText(*this, 10));
  prefix_ = add(new lunvik::EditText(*this, 13));
  suffix_ = add(new lunvik::EditText(*this, 15));
  padding_ = add(new lunvik::IntText(*this, 17));
  lengthInc_ = add(new lunvik::LengthText(*this, 20));
  sectionInc_ = add(new lunvik::LengthText(*this, 22));
  attach(add(new lunvik::Button(*this, 23)), lunvik::ActionCall::staysOpen([this] { addType(); }));
  detail_ = add(new lunvik::Button(*this, 24));
  attach(detail_, lunvik::ActionCall::staysOpen([this] { detail(); }));
  delete_ = add(new lunvik::Button(*this, 25));
  attach(delete_, lunvik::ActionCall::staysOpen([this] { deleteType(); }));
  attach(add(new lunvik::Button(*this, 26)), lunvik::ActionCall::staysOpen([this] { applyDefault(); }));
  attach(add(new lunvik::Button(*this, 27)), lunvik::ActionCall::staysOpen([this] { makeDefault(); }));

  labour_->setValue(project_.labourCost);
  prefix_->setText(project_.numPrefix);
  suffix_->setText(project_.numSuffix);
  padding_->setValue(project_.numPadding);
  lengthInc_->setValue(project_.lengthInc);
  sectionInc_->setValue(project_.sectionInc);
  fill();
  detail_->disable();
  delete_->disable();
}

void TimberPrefsDialog::fill() {
  list_->clearRows();
  for (const auto& type : copy_->specifications()) {
    int32_t row = list_->appendRow();
    // Filling stops at the first row that cannot be appended, leaving the later types without
    // rows.
    if (row < 0) break;
    list_->setValue(row, 0, lunvik::StringSetting(type->name));
    list_->setValue(row, 1, lunvik::RealSetting(type->baseCost));
  }
}

void TimberPrefsDialog::enableRowButtons() {
  bool selected = list_->selectedRow() >= 0;
  detail_->enable(selected);
  delete_->enable(selected);
}

void TimberPrefsDialog::addType() {
  int32_t row = list_->appendRow();
  // The type is added only once its row exists, so rows and copy_ stay paired.
  if (row < 0) return;
  TimberSpecification& type = copy_->add(defaultText(kPrefsDefaultStrings, 9, "Untitled"), 0.0);
  list_->setValue(row, 0, lunvik::StringSetting(type.name));
  list_->setValue(row, 1, lunvik::RealSetting(type.baseCost));
  list_->selectRow(row);
  enableRowButtons();
}

void TimberPrefsDialog::deleteType() {
  int32_t row = list_->selectedRow();
  if (row < 0) return;
  list_->deleteRow(row);
  if (std::size_t(row) < copy_->specifications().size()) copy_->specifications().erase(std::size_t(row));
  int32_t count = list_->rows();
  // The selection stays at the same index or moves to the new last row. Deleting row 2 of 3
  // selects row 1, and deleting the only row clears the selection.
  list_->selectRow(count == 0 ? -1 : std::min(row, count - 1));
  enableRowButtons();
}

void TimberPrefsDialog::detail() {
  int32_t row = list_->selectedRow();
  if (row < 0 || std::size_t(row) >= copy_->specifications().size()) return;
  TimberCostDialog costing(copy_->specifications()[std::size_t(row)]);
  costing.run();
}

void TimberPrefsDialog::applyDefault() {
  // Defaults that cannot be had leave the working copy and its rows as they are.
  if (!copy_->loadDefaults()) return;
  fill();
  enableRowButtons();
}

void TimberPrefsDialog::makeDefault() {
  lunvik::CadString question = lunvik::Environment::instance().string(kQuestionStrings, 5);
  // Only an answer of 1 from the confirmation lets the write go on.
  if (lunvik::ConfirmAlert().show(question) != 1) return;
  // The default file gets a fresh package built from the rows, not copy_ or timbers_. A failure in
  // rowsInto has already shown its own alert.
  TimberPrefs timbers;
  if (!rowsInto(timbers)) return;
  if (!timbers.writeDefaultFile()) lunvik::ErrorAlert().show(lunvik::Environment::instance().string(kErrorStrings, 24));
}

// Rebuilds the list in timbers from the rows. Each row is paired by position with copy_'s
// specification, which is copied so its other settings carry over, while name and cost come from
// the row. Rows beyond the shorter of the two, and rows whose name has no visible text, are
// dropped: rows Oak, blank, Pine give two types. When the rows cannot be read, timbers is left as
// it was.
bool TimberPrefsDialog::rowsInto(TimberPrefs& timbers) {
  std::vector<std::vector<std::unique_ptr<lunvik::ControlSetting>>> rows;
  if (!list_->readRows(rows)) {
    lunvik::ErrorAlert().show(lunvik::Environment::instance().string(kErrorStrings, kUnreadableListError));
    return false;
  }
  timbers.specifications().clear();
  std::size_t count = std::min(rows.size(), copy_->specifications().size());
  for (std::size_t i = 0; i < count; ++i) {
    lunvik::CadString name = rows[i][0]->text();
    if (!name.hasVisibleText()) continue;
    auto* type = new TimberSpecification(copy_->specifications()[i]);
    type->name = name;
    type->baseCost = rows[i][1]->real();
    timbers.specifications().push_back(type);
  }
  return true;
}

void TimberPrefsDialog::accept() {
  // The texts and the list first: what cannot be read leaves both packages as they were.
  lunvik::CadString prefix, suffix;
  double labour = 0, lengthInc = 0, sectionInc = 0;
  int32_t padding = 0;
  if (!prefix_->readText(prefix) || !suffix_->readText(suffix) || !labour_->readValue(labour) ||
      !lengthInc_->readValue(lengthInc) || !sectionInc_->readValue(sectionInc) || !padding_->readValue(padding)) {
    reportUnreadFields(lunvik::Environment::instance().string(kErrorStrings, kUnreadableFieldError));
    return;
  }
  if (!rowsInto(timbers_)) return;
  project_.labourCost = labour;
  project_.lengthInc = lengthInc;
  project_.sectionInc = sectionInc;
  project_.numPrefix = prefix;
  project_.numSuffix = suffix;
  // Padding is clamped into the range of short: -3 becomes 0 and 40000 becomes 32767.
  project_.numPadding = short(std::max<int32_t>(0, std::min<int32_t>(padding, std::numeric_limits<short>::max())));
}

}  // namespace varnholt
