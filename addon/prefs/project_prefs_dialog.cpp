/*
 * Runs the project preferences dialog. setupControls binds edit fields for the project number and
 * person ID, and checkboxes for loading timber and steel, all filled from prefs_. accept copies
 * them back.
 */
#include "prefs/project_prefs_dialog.h"

#include "prefs/project_prefs.h"
#include "runtime/environment.h"

namespace varnholt {

namespace {

constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kUnreadableFieldError = 29;

}  // namespace

void ProjectPrefsDialog::setupControls() {
  projectNo_ = add(new lunvik::EditText(*this, 4));
  personID_ = add(new lunvik::EditText(*this, 6));
  loadTimber_ = add(new lunvik::CheckboxControl(*this, 7));
  loadSteel_ = add(new lunvik::CheckboxControl(*this, 8));
  projectNo_->setText(prefs_.projectNo);
  personID_->setText(prefs_.personID);
  loadTimber_->setChecked(prefs_.loadTimber);
  loadSteel_->setChecked(prefs_.loadSteel);
}

void ProjectPrefsDialog::accept() {
  lunvik::CadString projectNo, personID;
  bool loadTimber = false, loadSteel = false;
  // A field the host cannot read would be stored as an empty text or an unchecked box.
  if (!projectNo_->readText(projectNo) || !personID_->readText(personID) || !loadTimber_->readChecked(loadTimber) ||
      !loadSteel_->readChecked(loadSteel)) {
    reportUnreadFields(lunvik::Environment::instance().string(kErrorStrings, kUnreadableFieldError));
    return;
  }
  // All four are stored only after every read has succeeded, so a failure leaves prefs_ wholly
  // unchanged.
  prefs_.projectNo = projectNo;
  prefs_.personID = personID;
  prefs_.loadTimber = loadTimber;
  prefs_.loadSteel = loadSteel;
}

}  // namespace varnholt
