/*
 * Builds the alignment dialog's three pairs of axis pop-ups and its preset menu, and moves values
 * between them and the preset list in the preferences. Each type and origin entry carries the
 * matching AlignPreset enumerator as its value, so selectValue and selectedValue convert directly
 * to and from preset fields. Presets are addressed by their index in prefs_.presets(): index 0 is
 * the working preset that opens and that OK writes, and indices from 1 are the named presets in
 * the menu. Each write goes through readShownValues first, so a pop-up that cannot be read leaves
 * the preferences unchanged.
 */
#include "alignment/alignment_dialog.h"

#include <utility>

#include "alignment/preset_menu.h"
#include "alignment/store_preset_dialog.h"
#include "runtime/alert.h"
#include "runtime/environment.h"

namespace varnholt {

namespace {

// The items of each axis and the first string of its origins in list 32527.
struct AxisItems {
  int16_t type;
  int16_t origin;
  int32_t firstOriginString;
};
constexpr AxisItems kAxisItems[3] = {{4, 5, 4}, {7, 8, 8}, {10, 11, 12}};
constexpr int32_t kFirstTypeString = 1;
constexpr int32_t kTypeCount = 3;
constexpr int32_t kOriginCount = 4;
constexpr int32_t kSelectPresetString = 16;
constexpr int16_t kPresetMenu = 13;
constexpr int16_t kStoreButton = 14;
// The entry of Equal in an origin pop-up.
constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kUnreadableFieldError = 29;
constexpr int32_t kEqualEntry = int32_t(AlignPreset::Origin::equal);

lunvik::CadString alignString(int32_t index) { return lunvik::Environment::instance().string(kAlignStrings, index); }

}  // namespace

AlignmentDialog::AlignmentDialog(AlignPrefs& prefs, std::function<void()> stored)
    : Dialog(kResource, true), prefs_(prefs), stored_(std::move(stored)) {}

void AlignmentDialog::setupControls() {
  for (int a = 0; a < 3; ++a) {
    Axis& axis = axes_[a];
    axis.type = add(new lunvik::PopupMenu(*this, kAxisItems[a].type, 0));
    // Type entries take strings 1 to 3 and values 0 to 2.
    for (int32_t t = 0; t < kTypeCount; ++t) axis.type->addEntry(alignString(kFirstTypeString + t), t);
    axis.origin = add(new lunvik::PopupMenu(*this, kAxisItems[a].origin, 0));
    // Each axis takes four consecutive strings from its first: X uses 4 to 7, Y 8 to 11 and Z 12
    // to 15.
    for (int32_t o = 0; o < kOriginCount; ++o) axis.origin->addEntry(alignString(kAxisItems[a].firstOriginString + o), o);
    // The lambda holds a reference into axes_, a member, so it stays valid for the dialog's
    // lifetime.
    attach(axis.type, new lunvik::ItemCall([this, &axis](lunvik::ItemEvent&) {
      fitOrigin(axis, true);
      return true;
    }));
  }
  presets_ = add(new lunvik::PopupMenu(*this, kPresetMenu, 0));
  // Value 0 is the "Select Preset" placeholder, which presetChosen ignores.
  fillPresets(0);
  attach(presets_, new lunvik::ItemCall([this](lunvik::ItemEvent&) {
    presetChosen();
    return true;
  }));
  attach(add(new lunvik::Button(*this, kStoreButton)), lunvik::ActionCall::staysOpen([this] { storePreset(); }));
  // Opens on the working preset, index 0, when the list has one.
  if (!prefs_.presets().empty()) show(prefs_.presets()[0]);
}

void AlignmentDialog::show(const AlignPreset& preset) {
  const AlignPreset::Type types[3] = {preset.xType, preset.yType, preset.zType};
  const AlignPreset::Origin origins[3] = {preset.xOrigin, preset.yOrigin, preset.zOrigin};
  for (int a = 0; a < 3; ++a) {
    axes_[a].type->selectValue(int32_t(types[a]));
    axes_[a].origin->selectValue(int32_t(origins[a]));
    // The values are shown as they are: an aligned Equal works as Begin.
    fitOrigin(axes_[a], false);
  }
}

void AlignmentDialog::fitOrigin(Axis& axis, bool adjust) {
  const auto type = AlignPreset::Type(axis.type->selectedValue());
  // An Ignore axis needs no origin, and Equal can be picked only for Distribute.
  axis.origin->enable(type != AlignPreset::Type::ignore);
  axis.origin->enableEntry(kEqualEntry, type == AlignPreset::Type::distribute);
  if (adjust && type == AlignPreset::Type::align && axis.origin->selectedValue() == kEqualEntry)
    axis.origin->selectValue(int32_t(AlignPreset::Origin::begin));
}

// Stored presets get their list index as value. For example, fillPresets(2) with three stored
// presets lists values 1, 2 and 3 with no placeholder, and selects 2.
void AlignmentDialog::fillPresets(int32_t selected) {
  presets_->deleteAll();
  if (selected < 1) presets_->addEntry(alignString(kSelectPresetString), 0);
  for (int32_t n = 1; n <= storedPresetCount(prefs_); ++n) presets_->addEntry(presetLabel(prefs_, n), n);
  presets_->selectValue(selected);
}

void AlignmentDialog::presetChosen() {
  const int32_t n = presets_->selectedValue();
  // Rejects the placeholder and any value past the end of the list.
  if (n < 1 || std::size_t(n) >= prefs_.presets().size()) return;
  show(prefs_.presets()[std::size_t(n)]);
  // The first choice takes "Select Preset" away.
  if (presets_->entryValue(0) == 0) {
    // Deleting the placeholder can move the selection, so n is selected again.
    presets_->deleteEntry(0);
    presets_->selectValue(n);
  }
}

void AlignmentDialog::storePreset() {
  StorePresetDialog store(prefs_, presets_->selectedValue());
  // Any result but 1 stores nothing.
  if (store.run() != 1) return;
  const int32_t slot = store.slot();
  if (slot < 1 || std::size_t(slot) >= prefs_.presets().size()) return;
  AlignPreset values;
  // Reads before writing, so a failed read leaves the chosen preset untouched.
  if (!readShownValues(values)) {
    lunvik::ErrorAlert().show(lunvik::Environment::instance().string(kErrorStrings, kUnreadableFieldError));
    return;
  }
  AlignPreset& target = prefs_.presets()[std::size_t(slot)];
  target.name = store.name();
  copyPresetValues(values, target);
  // Rebuilds the menu with the stored slot selected, which drops the placeholder.
  fillPresets(slot);
  if (stored_) stored_();
}

AlignPreset AlignmentDialog::shownValues() const {
  AlignPreset values;
  // The result is ignored, so a failed read returns a default-constructed AlignPreset.
  readShownValues(values);
  return values;
}

bool AlignmentDialog::readShownValues(AlignPreset& values) const {
  // Fills a local copy so values changes only after all three axes have been read.
  AlignPreset read;
  AlignPreset::Type* types[3] = {&read.xType, &read.yType, &read.zType};
  AlignPreset::Origin* origins[3] = {&read.xOrigin, &read.yOrigin, &read.zOrigin};
  for (int a = 0; a < 3; ++a) {
    int32_t t = -1, o = -1;
    // Out-of-range values fall back: a type of 5 becomes Ignore, and an origin of 7 becomes Begin.
    if (!axes_[a].type->readSelectedValue(t) || !axes_[a].origin->readSelectedValue(o)) return false;
    *types[a] = t >= 0 && t < kTypeCount ? AlignPreset::Type(t) : AlignPreset::Type::ignore;
    *origins[a] = o >= 0 && o < kOriginCount ? AlignPreset::Origin(o) : AlignPreset::Origin::begin;
  }
  values = read;
  return true;
}

void AlignmentDialog::accept() {
  // With an empty list there is no working preset to write.
  if (prefs_.presets().empty()) return;
  AlignPreset values;
  // Pop-ups the host cannot read would align along the wrong axes.
  if (!readShownValues(values)) {
    reportUnreadFields(lunvik::Environment::instance().string(kErrorStrings, kUnreadableFieldError));
    return;
  }
  copyPresetValues(values, prefs_.presets()[0]);
}

}  // namespace varnholt
