/*
 * Implements the single-item dialog controls on top of the host's DG calls. Each control turns its
 * current value into a ControlSetting for a cell and stores one back. The read* variants report a
 * failed host read instead of returning a default. A radio group spans several items and finds its
 * selection by scanning them. A pop-up keeps values_ position-for-position with the host's
 * entries, with the host counting from 1 and values_ from 0. Layer and pen choosers are set up
 * once through a host interface call in their constructor.
 */
#include "interaction/controls.h"

#include <cmath>
#include <vector>

#include "interaction/dg_calls.h"

namespace lunvik {

using platform::HostFunctionTable;

// A button has no value to store, so its cell always reads as integer 0.
std::unique_ptr<ControlSetting> Button::cellSetting(int32_t, int32_t) const {
  return std::make_unique<IntegerSetting>(0);
}

// lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int32_t IntText::value() const { return int32_t(std::lround(itemValue())); }

bool IntText::readValue(int32_t& value) const {
  double read = 0;
  if (!readItemValue(read)) return false;
  value = int32_t(std::lround(read));
  return true;
}

// Null rather than a default setting when the host cannot give the value, so a failed read is not
// mistaken for 0.
std::unique_ptr<ControlSetting> IntText::cellSetting(int32_t, int32_t) const {
  int32_t read = 0;
  return readValue(read) ? std::make_unique<IntegerSetting>(read) : nullptr;
}

std::unique_ptr<ControlSetting> RealText::cellSetting(int32_t, int32_t) const {
  double read = 0;
  return readValue(read) ? std::make_unique<RealSetting>(read) : nullptr;
}

std::unique_ptr<ControlSetting> LengthText::cellSetting(int32_t, int32_t) const {
  double read = 0;
  return readValue(read) ? std::make_unique<LengthSetting>(read) : nullptr;
}

std::unique_ptr<ControlSetting> AngleText::cellSetting(int32_t, int32_t) const {
  double read = 0;
  return readValue(read) ? std::make_unique<AngleSetting>(read) : nullptr;
}

bool CheckboxControl::readChecked(bool& on) const {
  double read = 0;
  if (!readItemValue(read)) return false;
  // Any nonzero host value counts as checked.
  on = read != 0;
  return true;
}

std::unique_ptr<ControlSetting> CheckboxControl::cellSetting(int32_t, int32_t) const {
  bool on = false;
  return readChecked(on) ? std::make_unique<IntegerSetting>(on ? 1 : 0) : nullptr;
}

// The group's first button serves as the control's own item; an empty group gets item -1.
RadioControl::RadioControl(Dialog& dialog, std::vector<int16_t> buttons)
    : DialogControl(dialog, buttons.empty() ? int16_t(-1) : buttons.front()), buttons_(std::move(buttons)) {}

// Answers -1 both when no button is on and when a read fails, because the result of readSelected
// is not checked.
int32_t RadioControl::selected() const {
  int32_t position = -1;
  readSelected(position);
  return position;
}

// The first button that reads nonzero wins. A failed read returns false before position is
// written.
bool RadioControl::readSelected(int32_t& position) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    double value = 0;
    if (!readDialogValue(dialId(), buttons_[i], value)) return false;
    if (value != 0) {
      position = int32_t(i);
      return true;
    }
  }
  position = -1;
  return true;
}

// Writes every button, so a position outside the group, such as -1, turns them all off.
void RadioControl::select(int32_t position) {
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    dgDo(&HostFunctionTable::DGSetItemValue, dialId(), buttons_[i], int32_t(i) == position ? 1.0 : 0.0);
}

std::unique_ptr<ControlSetting> RadioControl::cellSetting(int32_t, int32_t) const {
  int32_t position = -1;
  return readSelected(position) ? std::make_unique<IntegerSetting>(position) : nullptr;
}

PopupMenu::PopupMenu(Dialog& dialog, int16_t item, int32_t count) : DialogControl(dialog, item) {
  // Starts from the host's own entry count so an existing item is adopted as it is.
  int32_t present = dgCall(&HostFunctionTable::DGPopUpGetItemCount, int32_t(0), dialId(), this->item());
  // A host that answers no count (a negative one) would otherwise have billions of entries made.
  if (present < 0) present = 0;
  // For example, the host has 2 entries and count is 4: blanks are inserted at host positions 3
  // and 4. The loop below then gives values 0 to 3.
  if (count >= 0) {
    for (; present < count; ++present)
      dgCall(&HostFunctionTable::DGPopUpInsertItem, false, dialId(), this->item(), present + 1, "");
    for (; present > count; --present)
      dgCall(&HostFunctionTable::DGPopUpDeleteItem, false, dialId(), this->item(), present);
  }
  // Every entry, whether pre-existing or added, gets its 0-based position as its value.
  for (int32_t i = 0; i < present; ++i) values_.push_back(i);
}

void PopupMenu::addEntry(const CadString& text, int32_t value) { insertEntry(entryCount(), text, value); }

void PopupMenu::insertEntry(int32_t position, const CadString& text, int32_t value) {
  // Out-of-range positions append: with 3 entries, position 7 becomes 3, which is host position 4.
  if (position < 0 || position > entryCount()) position = entryCount();
  if (!dgCall(&HostFunctionTable::DGPopUpInsertItem, false, dialId(), item(), position + 1, text.c_str())) return;
  // values_ changes only after the host insert succeeds, which keeps it in step with the host's
  // entries.
  values_.insert(values_.begin() + position, value);
}

void PopupMenu::deleteEntry(int32_t position) {
  if (position < 0 || position >= entryCount()) return;
  if (!dgCall(&HostFunctionTable::DGPopUpDeleteItem, false, dialId(), item(), position + 1)) return;
  values_.erase(values_.begin() + position);
}

// Stops as soon as a delete leaves the count unchanged (a failed host call), instead of looping
// forever.
void PopupMenu::deleteAll() {
  while (entryCount() > 0) {
    int32_t before = entryCount();
    deleteEntry(before - 1);
    if (entryCount() == before) break;
  }
}

void PopupMenu::enableEntry(int32_t position, bool on) {
  if (position >= 0 && position < entryCount())
    dgDo(&HostFunctionTable::DGPopUpEnableItem, dialId(), item(), position + 1, on);
}

CadString PopupMenu::entryText(int32_t position) const {
  if (position < 0 || position >= entryCount()) return CadString();
  char buffer[1024];
  // Pre-terminated, so a failed host call yields an empty string.
  buffer[0] = '\0';
  dgCall(&HostFunctionTable::DGPopUpGetItemText, int32_t(0), dialId(), item(), position + 1, buffer,
         int32_t(sizeof buffer));
  return CadString(buffer);
}

int32_t PopupMenu::entryValue(int32_t position) const {
  return position >= 0 && position < entryCount() ? values_[std::size_t(position)] : -1;
}

// The host's selection counts from 1 and 0 means none. Selection 0 becomes position -1, which
// entryValue maps to -1.
int32_t PopupMenu::selectedValue() const { return entryValue(int32_t(std::lround(itemValue())) - 1); }

bool PopupMenu::readSelectedValue(int32_t& value) const {
  double read = 0;
  if (!readItemValue(read)) return false;
  value = entryValue(int32_t(std::lround(read)) - 1);
  return true;
}

CadString PopupMenu::selectedText() const { return entryText(int32_t(std::lround(itemValue())) - 1); }

// Selects the first entry with the value; the host position is the index plus 1.
bool PopupMenu::selectValue(int32_t value) {
  for (std::size_t i = 0; i < values_.size(); ++i) {
    if (values_[i] == value) {
      setItemValue(double(i + 1));
      return true;
    }
  }
  return false;
}

bool PopupMenu::selectText(const CadString& text) {
  // Compares host texts one by one, so it costs one host call per entry until a match.
  for (int32_t i = 0; i < entryCount(); ++i) {
    if (entryText(i) == text) {
      setItemValue(double(i + 1));
      return true;
    }
  }
  return false;
}

std::unique_ptr<ControlSetting> PopupMenu::cellSetting(int32_t, int32_t) const {
  return std::make_unique<MenuSetting>(selectedValue(), selectedText());
}

void PopupMenu::storeCell(const ControlSetting& value, int32_t, int32_t) {
  // Only the dynamic type decides: an IntegerSetting is matched by value, any other setting by its
  // text.
  if (dynamic_cast<const IntegerSetting*>(&value)) selectValue(value.integer());
  else selectText(value.text());
}

// Delegates with the layer kind; PenMenu uses the same constructor with the pen kind.
LayerMenu::LayerMenu(Dialog& dialog, int16_t item, int32_t layer)
    : LayerMenu(dialog, item, platform::kDGUserControlLayer, layer) {}

// The record tells the host which item becomes which kind of user control and what value it shows
// first.
LayerMenu::LayerMenu(Dialog& dialog, int16_t item, int32_t kind, int32_t value) : DialogControl(dialog, item) {
  platform::DGUserControlRecord record;
  record.dialId = dialId();
  record.item = item;
  record.kind = kind;
  record.value = value;
  host().call(&HostFunctionTable::HostInterface, platform::fourcc("SUCC"), &record, nullptr, nullptr);
}

int32_t LayerMenu::value() const { return int32_t(std::lround(itemValue())); }

std::unique_ptr<ControlSetting> LayerMenu::cellSetting(int32_t, int32_t) const {
  return std::make_unique<IntegerSetting>(value());
}

PenMenu::PenMenu(Dialog& dialog, int16_t item, int32_t pen)
    : LayerMenu(dialog, item, platform::kDGUserControlPen, pen) {}

}  // namespace lunvik
