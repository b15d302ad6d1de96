/*
 * Runs the add-on's dialogs without a screen. DialogManager builds an OpenDialog from a parsed
 * layout, taken from an override text or a dialog resource and cached per text. It sends messages
 * to the dialog through the add-on's handler and drives it from queued script answers, or from
 * person_ callbacks when nothing is queued. perform turns one DialogAction into item changes and
 * handler messages. Each closing dialog's final state is saved as a DialogRecord. Shared state:
 * open_ holds the dialogs, answers_ the queue, error_ the first script failure, and busy_ delays
 * removal while a handler runs. The second anonymous namespace implements the host function table
 * that installDialogOperations fills, reaching the manager through Host::current().
 */
#include "host/dialogs/dialog_manager.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "host/core/host.h"

namespace standin {

using platform::GSErr;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Default stream formatting, six significant digits: 0.1234567 gives "0.123457" and 1e7 gives
// "1e+07".
std::string formatNumber(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Copies text into buffer (cut to size - 1 bytes); answers the full length.
int32_t copyOut(const std::string& text, char* buffer, int32_t size) {
  // A null buffer or a size of 0 only measures. Because the full length is returned, a caller sees
  // truncation when the result is at least size: "Delete" into size 4 writes "Del" and returns 6.
  if (buffer && size > 0) {
    std::size_t n = std::min(text.size(), std::size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return int32_t(text.size());
}

// strtod skips leading blanks but trailing ones leave end short of '\0', so " 1.5" is read and
// "1.5 " is not. An overflow such as "1e999" gives infinity and is refused by isfinite.
bool parseReal(const std::string& text, double& out) {
  // Decimals only, as a user types them: strtod would also read hexadecimal ("0x1p4").
  if (text.empty() || text.find_first_not_of("0123456789+-.eE \t") != std::string::npos) return false;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (!end || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Base 10, within int32 range; "1.0" fails because parsing stops at the '.'. Used for whole-number
// fields, rows, columns, sizes and button numbers.
bool parseWhole(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (!end || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  out = double(v);
  return true;
}

// A length in metres, with an optional unit: "m", "cm" or "mm".
bool parseLength(const std::string& text, double& out) {
  struct Unit {
    const char* suffix;
    double factor;
  };
  for (const Unit& u : {Unit{"mm", 0.001}, Unit{"cm", 0.01}, Unit{"m", 1.0}}) {
    std::size_t n = std::strlen(u.suffix);
    if (text.size() > n && text.compare(text.size() - n, n, u.suffix) == 0) {
      double v = 0;
      if (!parseReal(text.substr(0, text.size() - n), v)) return false;
      out = v * u.factor;
      return true;
    }
  }
  return parseReal(text, out);
}

// Case-insensitive words, giving 1 for on and 0 for off; "Yes" gives 1.
bool parseFlag(const std::string& text, double& out) {
  static const char* const on[] = {"1", "on", "true", "yes"};
  static const char* const off[] = {"0", "off", "false", "no"};
  for (const char* w : on)
    if (::strcasecmp(text.c_str(), w) == 0) return out = 1, true;
  for (const char* w : off)
    if (::strcasecmp(text.c_str(), w) == 0) return out = 0, true;
  return false;
}

// The text a number field shows.
std::string numberText(const DialogItem& item) {
  switch (item.kind) {
    case platform::kDGIntEdit:
    case platform::kDGUserControl:
      return std::to_string(long(std::lround(item.value)));
    case platform::kDGAngleEdit:
      return formatNumber(item.value * 180.0 / kPi);
    default:
      return formatNumber(item.value);
  }
}

// User controls (the "layer" and "pen" kinds) count as whole-number fields here.
bool isNumberField(int32_t kind) {
  return kind == platform::kDGIntEdit || kind == platform::kDGRealEdit || kind == platform::kDGLengthEdit ||
         kind == platform::kDGAngleEdit || kind == platform::kDGUserControl;
}

// Used in error messages: item 14, a button with text Delete, gives: item 14 (button "Delete").
std::string itemName(const DialogItem& item) {
  std::string name = "item " + std::to_string(item.id) + " (" + itemKindName(item.kind);
  if (!item.text.empty()) name += " \"" + item.text + "\"";
  return name + ")";
}

// Dereferences Host::current() unchecked, so callers test it for null first.
DialogManager& manager() { return Host::current()->dialogs(); }

}  // namespace

// The fraction done is clamped to 0..1 and is 0 when maximum is not positive. value 3, maximum 8,
// width 20: done is 0.375, filled is int(7.5 + 0.5) = 8 '#' followed by 12 blanks, and the percent
// is int(37.5 + 0.5) = 38. A phase counter such as " (2/3)" appears only with more than one phase,
// and the latest non-empty phase text ends the line.
std::string progressBarLine(const ProgressRecord& progress, int width) {
  double done = progress.maximum > 0 ? double(progress.value) / double(progress.maximum) : 0.0;
  done = std::min(1.0, std::max(0.0, done));
  int filled = int(done * width + 0.5);
  std::string line = progress.title;
  if (progress.phases > 1)
    line += " (" + std::to_string(progress.phase) + "/" + std::to_string(progress.phases) + ")";
  line += " [" + std::string(std::size_t(filled), '#') + std::string(std::size_t(width - filled), ' ') + "] ";
  line += std::to_string(int(done * 100 + 0.5)) + "%";
  if (!progress.phaseTexts.empty() && !progress.phaseTexts.back().empty()) line += " " + progress.phaseTexts.back();
  return line;
}

const ItemRecord* DialogRecord::item(int16_t id) const {
  for (const ItemRecord& i : items)
    if (i.id == id) return &i;
  return nullptr;
}

// index maps an item id to its position in items; it is built once in build.
DialogItem* OpenDialog::item(int16_t id) {
  auto it = index.find(id);
  return it == index.end() ? nullptr : &items[it->second];
}

// Skips answers of other kinds, so alert, dialog and save-file answers can be queued in any mix
// and each consumer takes its own in order.
std::deque<ScriptAnswer>::iterator DialogManager::firstAnswer(ScriptAnswer::Kind kind) {
  return std::find_if(answers_.begin(), answers_.end(), [kind](const ScriptAnswer& a) { return a.kind == kind; });
}

// A dialog of 0 is taken by whatever modal dialog opens next; answerOpenDialog and modelessInit
// need a real resource id.
void DialogManager::queueDialog(int32_t dialog, std::vector<DialogAction> actions, int line) {
  ScriptAnswer answer;
  answer.kind = ScriptAnswer::Kind::Dialog;
  answer.dialog = dialog;
  answer.actions = std::move(actions);
  answer.line = line;
  answers_.push_back(std::move(answer));
}

// Only the first failure is kept. Clearing the queue means later dialogs find no answers and fall
// back to cancelling. A line of 0 or less leaves out the "line N:" prefix.
void DialogManager::fail(int line, const std::string& message) {
  if (!error_.empty()) return;
  error_ = line > 0 ? "line " + std::to_string(line) + ": " + message : message;
  answers_.clear();
}

// Returns false only when no alert answer is queued, leaving the choice to the caller. Once the
// script has failed, or the named button is not found, the answer is the last button (1 when there
// are no buttons).
bool DialogManager::answerAlert(const std::vector<std::string>& buttons, int32_t& answer, int* line) {
  if (!error_.empty()) {
    // The script has failed: nothing more is agreed to.
    answer = int32_t(std::max<std::size_t>(buttons.size(), 1));
    return true;
  }
  auto it = firstAnswer(ScriptAnswer::Kind::Alert);
  if (it == answers_.end()) return false;
  ScriptAnswer a = *it;
  answers_.erase(it);
  if (line) *line = a.line;
  if (alertButton(buttons, a.button, answer)) return true;
  std::string names;
  for (const std::string& b : buttons) names += (names.empty() ? "" : ", ") + b;
  fail(a.line, "the alert has no button \"" + a.button + "\" (its buttons: " + names + ")");
  // The last button is the cautious one (Cancel where there is a choice).
  answer = int32_t(std::max<std::size_t>(buttons.size(), 1));
  return true;
}

// A number is tried before a name, so "2" with the buttons OK and Cancel gives 2 even if a button
// were called "2". Names are compared without case, so "cancel" also gives 2.
bool DialogManager::alertButton(const std::vector<std::string>& buttons, const std::string& given, int32_t& answer) {
  double n = 0;
  if (parseWhole(given, n) && n >= 1 && n <= double(buttons.size())) {
    answer = int32_t(n);
    return true;
  }
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (::strcasecmp(buttons[i].c_str(), given.c_str()) == 0) {
      answer = int32_t(i + 1);
      return true;
    }
  }
  return false;
}

// Returns false when no person can be asked. A failed callback or a button out of range falls back
// to the last button: with three buttons, an answer of 5 gives 3.
bool DialogManager::askAlert(int32_t kind, const std::string& title, const std::string& text,
                             const std::vector<std::string>& buttons, int32_t& answer) {
  if (!person_.alert) return false;
  int32_t given = 0;
  // Nobody to answer agrees to nothing: the last button is the cautious one.
  const int32_t last = int32_t(std::max<std::size_t>(buttons.size(), 1));
  answer = person_.alert(kind, title, text, buttons, given) && given >= 1 && given <= last ? given : last;
  return true;
}

// Ids listed in missing_ never have a layout. Override texts are parsed on every call. Resource
// texts go through parsed_, keyed by the full text, so two ids with the same text share one entry.
// out receives a copy, so changes to an open dialog never reach the cache.
bool DialogManager::layout(int32_t id, DialogLayout& out, std::string& error) const {
  if (std::find(missing_.begin(), missing_.end(), id) != missing_.end()) {
    error = "dialog " + std::to_string(id) + " has no layout";
    return false;
  }
  auto over = overrides_.find(id);
  if (over != overrides_.end()) return parseDialogLayout(over->second, out, error);
  Host* host = Host::current();
  const platform::ResourceEntry* entry =
      host ? ResourceManager::find(host->resources().current(), platform::kResourceDialog, id) : nullptr;
  if (!entry) {
    error = "dialog " + std::to_string(id) + " has no layout";
    return false;
  }
  // Layouts are parsed once per text: a report opens the same dialog every time it is made.
  std::string text(reinterpret_cast<const char*>(entry->data), entry->size);
  auto parsed = parsed_.find(text);
  if (parsed == parsed_.end()) {
    DialogLayout layout;
    if (!parseDialogLayout(text, layout, error)) {
      error = "dialog " + std::to_string(id) + ": " + error;
      return false;
    }
    parsed = parsed_.emplace(std::move(text), std::move(layout)).first;
  }
  out = parsed->second;
  return true;
}

// Scans from the newest record, so a dialog opened several times gives its latest state.
const DialogRecord* DialogManager::lastRecord(int32_t id) const {
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    if (it->resourceId == id) return &*it;
  return nullptr;
}

// Also clears the first error and the answer queue, so the next script starts clean.
void DialogManager::clearRecords() {
  records_.clear();
  progress_.clear();
  error_.clear();
  answers_.clear();
}

// Closed dialogs are skipped, even a modal one that modalDialog has not yet erased.
OpenDialog* DialogManager::dialog(int16_t dialId) {
  for (auto& d : open_)
    if (d->dialId == dialId && d->open) return d.get();
  return nullptr;
}

// Without a handler or a layout nothing opens: a record marked missing is kept so the attempt can
// be reported, and null is returned.
OpenDialog* DialogManager::build(int32_t resourceId, bool modal, platform::DGMessageHandlerFn handler,
                                 intptr_t userData) {
  DialogLayout layout;
  std::string error;
  if (!handler || !this->layout(resourceId, layout, error)) {
    DialogRecord r;
    r.resourceId = resourceId;
    r.modal = modal;
    r.missing = true;
    records_.push_back(r);
    return nullptr;
  }
  auto d = std::make_unique<OpenDialog>();
  // Dialog ids start over at 1 once the counter is no longer positive.
  if (++nextId_ <= 0) nextId_ = 1;
  d->dialId = nextId_;
  d->resourceId = resourceId;
  d->modal = modal;
  d->title = layout.title;
  d->width = layout.width;
  d->height = layout.height;
  d->minWidth = layout.minWidth;
  d->minHeight = layout.minHeight;
  d->items = std::move(layout.items);
  // Layout item ids are unique, so each id maps to one position.
  for (std::size_t i = 0; i < d->items.size(); ++i) d->index[d->items[i].id] = i;
  d->handler = handler;
  d->userData = userData;
  open_.push_back(std::move(d));
  return open_.back().get();
}

// Number fields are recorded as their shown text (degrees for angles) alongside the raw value.
// Selected rows are recorded as 1-based row numbers.
DialogRecord DialogManager::state(const OpenDialog& d) {
  DialogRecord r;
  r.resourceId = d.resourceId;
  r.title = d.title;
  r.modal = d.modal;
  r.closedBy = d.closedBy;
  for (const DialogItem& item : d.items) {
    ItemRecord i;
    i.id = item.id;
    i.kind = item.kind;
    i.text = isNumberField(item.kind) ? numberText(item) : item.text;
    i.value = item.value;
    i.enabled = item.enabled;
    i.visible = item.visible;
    i.entries = item.entries;
    i.rows = item.rows;
    for (std::size_t row = 0; row < item.selected.size(); ++row)
      if (item.selected[row]) i.selectedRows.push_back(int32_t(row + 1));
    r.items.push_back(std::move(i));
  }
  return r;
}

void DialogManager::record(const OpenDialog& d) {
  records_.push_back(state(d));
  if (closeEcho_) closeEcho_(records_.back());
}

// Returns 0 without calling when the dialog is closed or has no handler. busy_ counts nested
// handler calls so that sweep does not destroy a dialog whose handler is still running.
int16_t DialogManager::send(OpenDialog& d, int16_t message, int16_t item, intptr_t data) {
  if (!d.open || !d.handler) return 0;
  ++busy_;
  int16_t reply = d.handler(message, d.dialId, item, d.userData, data);
  --busy_;
  return reply;
}

// Removes only closed modeless dialogs; modalDialog erases its own dialog after reading closedBy.
void DialogManager::sweep() {
  if (busy_ > 0) return;
  open_.erase(std::remove_if(open_.begin(), open_.end(),
                             [](const std::unique_ptr<OpenDialog>& d) { return !d->open && !d->modal; }),
              open_.end());
}

// The state is recorded before the dialog is marked closed, so the record holds the values at
// closing. The handler is called directly because send refuses closed dialogs. The closing item
// goes in the data argument, and closing twice does nothing.
void DialogManager::close(OpenDialog& d, int32_t item) {
  if (!d.open) return;
  d.closedBy = item;
  record(d);
  d.open = false;
  ++busy_;
  d.handler(platform::kDGMsgClose, d.dialId, 0, d.userData, item);
  --busy_;
}

// In a modal dialog a nonzero reply closes it: a reply of 2 closes with 2, and any negative reply
// closes with 1. Replies from modeless dialogs are ignored.
void DialogManager::click(OpenDialog& d, int16_t item) {
  int16_t reply = send(d, platform::kDGMsgClick, item);
  if (d.open && d.modal && reply != 0) close(d, reply < 0 ? 1 : reply);
}

// A hidden item is reported as hidden even when it is also disabled. Text fields take the value as
// it is, number fields and check boxes parse it first, and pop-ups hand it to Choose. Every change
// that succeeds ends with a change message.
bool DialogManager::setValue(OpenDialog& d, DialogItem& item, const std::string& value, std::string& error) {
  if (!item.visible || !item.enabled) {
    error = itemName(item) + " is " + (item.visible ? "disabled" : "hidden");
    return false;
  }
  double number = 0;
  switch (item.kind) {
    case platform::kDGEditText:
      item.text = value;
      break;
    case platform::kDGIntEdit:
    case platform::kDGUserControl:
      if (!parseWhole(value, number)) {
        error = "\"" + value + "\" is not a whole number for " + itemName(item);
        return false;
      }
      break;
    case platform::kDGRealEdit:
      if (!parseReal(value, number)) {
        error = "\"" + value + "\" is not a number for " + itemName(item);
        return false;
      }
      break;
    case platform::kDGLengthEdit:
      if (!parseLength(value, number)) {
        error = "\"" + value + "\" is not a length (metres, or a number with m, cm or mm) for " + itemName(item);
        return false;
      }
      break;
    case platform::kDGAngleEdit:
      if (!parseReal(value, number)) {
        error = "\"" + value + "\" is not an angle in degrees for " + itemName(item);
        return false;
      }
      break;
    case platform::kDGCheckBox:
      if (!parseFlag(value, number)) {
        error = "\"" + value + "\" is not on or off for " + itemName(item);
        return false;
      }
      break;
    // Sharing Choose lets a pop-up be set by entry text or by "#N".
    case platform::kDGPopup: {
      DialogAction choose;
      choose.kind = DialogAction::Kind::Choose;
      choose.item = item.id;
      choose.args = {value};
      return perform(d, choose, error);
    }
    default:
      error = itemName(item) + " takes no value";
      return false;
  }
  if (isNumberField(item.kind)) {
    // The user types degrees; the field holds radians.
    double stored = item.kind == platform::kDGAngleEdit ? number * kPi / 180.0 : number;
    // The limits are checked against the value as typed, before the conversion to radians: degrees
    // for angle fields, and metres after any unit for lengths.
    if ((item.hasMinimum && number < item.minimum) || (item.hasMaximum && number > item.maximum)) {
      error = "\"" + value + "\" is outside the range of " + itemName(item);
      return false;
    }
    item.value = stored;
  } else if (item.kind == platform::kDGCheckBox) {
    item.value = number;
  }
  send(d, platform::kDGMsgChange, item.id);
  return true;
}

// OK and Cancel act on items 1 and 2. When the layout lacks that button, the dialog is closed with
// that number directly. Resize clamps to the least size and then sends the grow message. Every
// other action needs the item it names.
bool DialogManager::perform(OpenDialog& d, const DialogAction& action, std::string& error) {
  using Kind = DialogAction::Kind;
  if (action.kind == Kind::Ok || action.kind == Kind::Cancel) {
    int16_t id = action.kind == Kind::Ok ? 1 : 2;
    DialogItem* button = d.item(id);
    if (!button) {
      close(d, id);
      return true;
    }
    if (!button->enabled || !button->visible) {
      error = itemName(*button) + " is " + (button->visible ? "disabled" : "hidden");
      return false;
    }
    click(d, id);
    return true;
  }
  if (action.kind == Kind::Resize) {
    double width = 0, height = 0;
    if (action.args.size() != 2 || !parseWhole(action.args[0], width) || !parseWhole(action.args[1], height) ||
        width < 1 || height < 1 || width > 32767 || height > 32767) {
      error = "size needs a width and a height in pixels (whole numbers from 1 to 32767)";
      return false;
    }
    resize(d, int16_t(width), int16_t(height));
    send(d, platform::kDGMsgGrow, 0);
    return true;
  }
  DialogItem* item = d.item(action.item);
  if (!item) {
    error = "dialog " + std::to_string(d.resourceId) + " \"" + d.title + "\" has no item " +
            std::to_string(action.item);
    return false;
  }
  switch (action.kind) {
    case Kind::Set:
      if (action.args.size() != 1) {
        error = "set needs one value";
        return false;
      }
      // A radio button cannot be switched off directly, only on, which is done as a click so the
      // rest of its group goes off.
      if (item->kind == platform::kDGRadioButton) {
        double on = 0;
        if (!parseFlag(action.args[0], on) || on != 1) {
          error = "a radio button can only be set on";
          return false;
        }
        DialogAction c{Kind::Click, item->id, {}, action.line};
        return perform(d, c, error);
      }
      return setValue(d, *item, action.args[0], error);
    case Kind::Choose: {
      if (item->kind != platform::kDGPopup) {
        error = itemName(*item) + " is no pop-up";
        return false;
      }
      if (!item->enabled || !item->visible) {
        error = itemName(*item) + " is " + (item->visible ? "disabled" : "hidden");
        return false;
      }
      // The lookup order is "#N" as an entry number from 1, then an exact text, then a text
      // compared without case. With the entries Metric and Imperial, "imperial" gives position 1
      // and value 2, and so does "#2".
      const std::string& want = action.args.empty() ? std::string() : action.args[0];
      std::size_t found = item->entries.size();
      double n = 0;
      if (want.size() > 1 && want[0] == '#' && parseWhole(want.substr(1), n) && n >= 1 &&
          n <= double(item->entries.size()))
        found = std::size_t(n) - 1;
      for (std::size_t i = 0; i < item->entries.size() && found == item->entries.size(); ++i)
        if (item->entries[i] == want) found = i;
      for (std::size_t i = 0; i < item->entries.size() && found == item->entries.size(); ++i)
        if (::strcasecmp(item->entries[i].c_str(), want.c_str()) == 0) found = i;
      if (found == item->entries.size()) {
        error = itemName(*item) + " has no entry \"" + want + "\"";
        return false;
      }
      // entryEnabled is kept the same length as entries by the layout reader and the pop-up
      // functions, so found indexes both.
      if (!item->entryEnabled[found]) {
        error = "entry \"" + item->entries[found] + "\" of " + itemName(*item) + " is disabled";
        return false;
      }
      item->value = double(found + 1);
      send(d, platform::kDGMsgChange, item->id);
      return true;
    }
    case Kind::Select: {
      if (item->kind != platform::kDGList) {
        error = itemName(*item) + " is no list";
        return false;
      }
      if (!item->enabled || !item->visible) {
        error = itemName(*item) + " is " + (item->visible ? "disabled" : "hidden");
        return false;
      }
      // The selection is replaced as a whole; a "none" argument adds nothing, so "none" alone
      // clears it. Rows are 1-based.
      std::vector<bool> selection(item->rows.size(), false);
      std::size_t chosen = 0;
      for (const std::string& a : action.args) {
        if (::strcasecmp(a.c_str(), "none") == 0) continue;
        double row = 0;
        if (!parseWhole(a, row) || row < 1 || row > double(item->rows.size())) {
          error = "\"" + a + "\" is not a row of " + itemName(*item) + ", which has " +
                  std::to_string(item->rows.size()) + " rows";
          return false;
        }
        selection[std::size_t(row) - 1] = true;
        ++chosen;
      }
      if (chosen > 1 && !item->multiple) {
        error = itemName(*item) + " selects one row at a time";
        return false;
      }
      item->selected = selection;
      send(d, platform::kDGMsgChange, item->id);
      return true;
    }
    case Kind::Edit: {
      if (item->kind != platform::kDGList) {
        error = itemName(*item) + " is no list";
        return false;
      }
      double row = 0, field = 0;
      if (action.args.size() != 3 || !parseWhole(action.args[0], row) || !parseWhole(action.args[1], field)) {
        error = "edit needs a row, a column and a value";
        return false;
      }
      if (row < 1 || row > double(item->rows.size())) {
        error = "\"" + action.args[0] + "\" is not a row of " + itemName(*item) + ", which has " +
                std::to_string(item->rows.size()) + " rows";
        return false;
      }
      int32_t r = int32_t(row);
      // When the row is not the only selected row, it is selected first. The resulting change
      // message lets the handler lay its edit items on that row through dgListOnTab. The list is
      // then looked up again, and if it is gone the action counts as done.
      if (!item->selected[std::size_t(r - 1)] || std::count(item->selected.begin(), item->selected.end(), true) != 1) {
        DialogAction select{Kind::Select, item->id, {action.args[0]}, action.line};
        if (!perform(d, select, error)) return false;
        item = d.item(action.item);
        if (!item) return true;
      }
      auto on = item->fieldItems.find(int32_t(field));
      // An editor exists only when the handler has laid an item on that column of the very row
      // being edited.
      DialogItem* editor = on != item->fieldItems.end() && item->fieldRow == r ? d.item(on->second) : nullptr;
      if (!editor) {
        error = "no item lies on column " + action.args[1] + " of row " + action.args[0] + " of " + itemName(*item);
        return false;
      }
      return setValue(d, *editor, action.args[2], error);
    }
    case Kind::Click:
      if (!item->enabled || !item->visible) {
        error = itemName(*item) + " is " + (item->visible ? "disabled" : "hidden");
        return false;
      }
      // Check boxes and radio buttons report the change of their value; buttons a click.
      if (item->kind == platform::kDGCheckBox) {
        item->value = item->value != 0 ? 0 : 1;
      } else if (item->kind == platform::kDGRadioButton) {
        // Every radio button with the same group number goes off, including those left at group 0
        // by a layout that gave no group.
        for (DialogItem& other : d.items)
          if (other.kind == platform::kDGRadioButton && other.group == item->group) other.value = 0;
        item->value = 1;
      } else if (item->kind != platform::kDGButton) {
        error = itemName(*item) + " cannot be clicked";
        return false;
      }
      // A button click can close a modal dialog; check boxes and radio buttons only report the
      // change.
      if (item->kind == platform::kDGButton) click(d, item->id);
      else send(d, platform::kDGMsgChange, item->id);
      return true;
    // Action kinds with no case here are accepted and do nothing.
    default:
      return true;
  }
}

// A request below the least size is raised to it: with a least width of 380, a width of 300
// becomes 380.
void DialogManager::resize(OpenDialog& d, int16_t width, int16_t height) {
  d.width = std::max(width, d.minWidth);
  d.height = std::max(height, d.minHeight);
}

// Answers an open modeless dialog with the given resource id, the newest in open_, which is also
// the one bringToFront put last. The dialog is looked up again before each action because an
// action may close it. Closed dialogs are swept once all actions have run.
bool DialogManager::answerOpenDialog(const ScriptAnswer& answer) {
  if (answer.kind != ScriptAnswer::Kind::Dialog || answer.dialog == 0) return false;
  int16_t id = 0;
  for (auto it = open_.rbegin(); it != open_.rend() && id == 0; ++it)
    if ((*it)->open && !(*it)->modal && (*it)->resourceId == answer.dialog) id = (*it)->dialId;
  if (id == 0) return false;
  for (const DialogAction& action : answer.actions) {
    OpenDialog* d = dialog(id);
    if (!d || !error_.empty()) break;
    std::string why;
    if (!perform(*d, action, why)) fail(action.line, why);
  }
  if (OpenDialog* d = dialog(id); d && modelessEcho_) modelessEcho_(*d);
  sweep();
  return true;
}

void DialogManager::bringToFront(int16_t dialId) {
  auto it = std::find_if(open_.begin(), open_.end(), [dialId](const auto& d) { return d->dialId == dialId && d->open; });
  // Moves the dialog to the end of open_; the end counts as the front.
  if (it != open_.end()) std::rotate(it, it + 1, open_.end());
}

// Performs one action from outside the answer queue and then removes any modeless dialog the
// action closed.
bool DialogManager::act(int16_t dialId, const DialogAction& action, std::string& error) {
  OpenDialog* d = dialog(dialId);
  if (!d) {
    error = "no dialog " + std::to_string(dialId) + " is open";
    return false;
  }
  bool ok = perform(*d, action, error);
  sweep();
  return ok;
}

// The first queued dialog answer is taken even when it names another resource; that mismatch fails
// the script rather than being skipped. Order: init message, open echo, then a person or the
// queued actions, then closing. OK is clicked only when there was no error and no person. If the
// dialog is still open, Cancel is clicked, and if it is open after that, it is closed with 2.
int32_t DialogManager::modalDialog(int32_t resourceId, platform::DGMessageHandlerFn handler, intptr_t userData) {
  auto next = firstAnswer(ScriptAnswer::Kind::Dialog);
  bool forThis = next != answers_.end();
  OpenDialog* d = build(resourceId, true, handler, userData);
  if (!d) {
    // Answers meant for this dialog go with it.
    if (forThis && (next->dialog == 0 || next->dialog == resourceId)) answers_.erase(next);
    return 0;
  }
  ScriptAnswer answer;
  bool mismatch = false;
  if (forThis) {
    answer = *next;
    answers_.erase(next);
    mismatch = answer.dialog != 0 && answer.dialog != resourceId;
  }
  send(*d, platform::kDGMsgInit, 0);
  if (openEcho_) openEcho_(*d, forThis ? &answer : nullptr);
  // A person works a dialog nobody queued answers for; what they leave open is cancelled.
  const bool byPerson = !forThis && error_.empty() && person_.dialog;
  if (byPerson) {
    person_.dialog(d->dialId);
  } else if (mismatch) {
    fail(answer.line, "the answers are for dialog " + std::to_string(answer.dialog) + ", but dialog " +
                          std::to_string(resourceId) + " \"" + d->title + "\" opened");
  } else {
    // Stops at the first failure or once an action has closed the dialog.
    for (const DialogAction& action : answer.actions) {
      if (!d->open || !error_.empty()) break;
      std::string why;
      if (!perform(*d, action, why)) fail(action.line, why);
    }
  }
  if (d->open) {
    // A script error cancels; silence is the user pressing OK.
    if (error_.empty() && !byPerson && d->item(1)) click(*d, 1);
    // Reached when the OK handler replied 0 or the script failed. If even the Cancel handler keeps
    // the dialog open, it is closed with 2 anyway.
    if (d->open && d->item(2)) click(*d, 2);
    if (d->open) close(*d, 2);
  }
  // Read before the dialog is erased below, since d points into open_.
  int32_t result = d->closedBy;
  auto self = std::find_if(open_.begin(), open_.end(), [d](const std::unique_ptr<OpenDialog>& p) { return p.get() == d; });
  if (self != open_.end()) open_.erase(self);
  sweep();
  return result;
}

// Queued actions apply only when the first queued dialog answer names this exact resource.
// Otherwise a person may work the dialog, or it stays open for answerOpenDialog or act. The id is
// returned even when the dialog has closed during initialisation.
int16_t DialogManager::modelessInit(int32_t resourceId, platform::DGMessageHandlerFn handler, intptr_t userData) {
  OpenDialog* d = build(resourceId, false, handler, userData);
  if (!d) return 0;
  int16_t id = d->dialId;
  send(*d, platform::kDGMsgInit, 0);
  auto next = firstAnswer(ScriptAnswer::Kind::Dialog);
  const bool named = next != answers_.end() && next->dialog == resourceId;
  if (openEcho_) openEcho_(*d, named ? &*next : nullptr);
  if (named) {
    ScriptAnswer answer = *next;
    answers_.erase(next);
    for (const DialogAction& action : answer.actions) {
      OpenDialog* live = dialog(id);
      if (!live || !error_.empty()) break;
      std::string why;
      if (!perform(*live, action, why)) fail(action.line, why);
    }
  } else if (error_.empty() && person_.dialog) {
    person_.dialog(id);
  }
  if (OpenDialog* live = dialog(id); live && modelessEcho_) modelessEcho_(*live);
  sweep();
  return id;
}

void DialogManager::modelessClose(int16_t dialId) {
  OpenDialog* d = dialog(dialId);
  if (!d || d->modal) return;
  close(*d, 0);
  // A dialog closed from inside a handler goes once that handler has returned.
  sweep();
}

// An empty queued path stands for a cancelled choice. With nothing queued, a person is asked only
// while the script has not failed.
bool DialogManager::saveFile(const std::string& defaultName, const std::string& extension, std::string& path) {
  auto next = firstAnswer(ScriptAnswer::Kind::SaveFile);
  if (next == answers_.end()) {
    path.clear();
    return error_.empty() && person_.saveFile && person_.saveFile(defaultName, extension, path) && !path.empty();
  }
  path = next->path;
  answers_.erase(next);
  return !path.empty();
}

void DialogManager::echoProgress() {
  if (progressEcho_ && !progress_.empty()) progressEcho_(progress_.back());
}

// Returns false for codes it does not handle. "SUCC" stores a user control's value. "IPWD" opens a
// progress record and fails while one is open. The other progress codes need an open record and
// change the newest one. "CANC" only reports progressCancel_. Each change other than "CANC" and a
// refused null value counts an update and is echoed.
bool DialogManager::interfaceOperation(uint32_t code, void* p1, void* p2, void* p3, GSErr& result) {
  using platform::fourcc;
  result = platform::kNoError;
  if (code == fourcc("SUCC")) {
    const auto* r = static_cast<const platform::DGUserControlRecord*>(p1);
    OpenDialog* d = r ? dialog(r->dialId) : nullptr;
    DialogItem* item = d ? d->item(r->item) : nullptr;
    if (!r) result = platform::kErrNullArgument;
    else if (!item || item->kind != platform::kDGUserControl) result = platform::kErrBadIndex;
    else item->value = r->value;
    return true;
  }
  if (code == fourcc("IPWD")) {
    if (progressOpen_) {
      result = platform::kErrGeneral;
      return true;
    }
    ProgressRecord r;
    r.title = p1 ? static_cast<const char*>(p1) : "";
    r.phases = p2 ? *static_cast<const int32_t*>(p2) : 1;
    progress_.push_back(r);
    progressOpen_ = true;
    echoProgress();
    return true;
  }
  if (code != fourcc("SPRP") && code != fourcc("SPRV") && code != fourcc("IPRV") && code != fourcc("CANC") &&
      code != fourcc("CPWD"))
    return false;
  if (!progressOpen_) {
    result = platform::kErrGeneral;
    return true;
  }
  ProgressRecord& r = progress_.back();
  if (code == fourcc("SPRP")) {
    // A new phase replaces the maximum and restarts the value at 0, and its text is appended so
    // progressBarLine shows the latest one.
    if (p1) r.phase = *static_cast<const int32_t*>(p1);
    r.phaseTexts.push_back(p2 ? static_cast<const char*>(p2) : "");
    r.maximum = p3 ? *static_cast<const int32_t*>(p3) : 0;
    r.value = 0;
  } else if (code == fourcc("SPRV")) {
    if (!p1) return result = platform::kErrNullArgument, true;
    r.value = *static_cast<const int32_t*>(p1);
  } else if (code == fourcc("IPRV")) {
    // A null step adds 1.
    r.value += p1 ? *static_cast<const int32_t*>(p1) : 1;
  } else if (code == fourcc("CANC")) {
    result = progressCancel_ ? platform::kErrCancelled : platform::kNoError;
    return true;
  } else {
    r.closed = true;
    progressOpen_ = false;
    progressCancel_ = false;
  }
  ++r.updates;
  echoProgress();
  return true;
}

// ---- the table's functions ----

namespace {

// Null when there is no host, no open dialog with that id, or no item with that id; closed dialogs
// are unreachable.
DialogItem* itemOf(int16_t dialId, int16_t item) {
  if (!Host::current()) return nullptr;
  OpenDialog* d = manager().dialog(dialId);
  return d ? d->item(item) : nullptr;
}

int32_t dgModal(int32_t resourceId, platform::DGMessageHandlerFn handler, intptr_t userData) {
  if (!Host::current()) return 0;
  Host::current()->countCall("DGModalDialog");
  return manager().modalDialog(resourceId, handler, userData);
}
int16_t dgModelessInit(int32_t resourceId, platform::DGMessageHandlerFn handler, intptr_t userData) {
  if (!Host::current()) return 0;
  Host::current()->countCall("DGModelessInit");
  return manager().modelessInit(resourceId, handler, userData);
}
void dgModelessClose(int16_t dialId) {
  if (!Host::current()) return;
  Host::current()->countCall("DGModelessClose");
  manager().modelessClose(dialId);
}
void dgBringToFront(int16_t dialId) {
  if (Host::current()) manager().bringToFront(dialId);
}
void dgSetTitle(int16_t dialId, const char* title) {
  if (!Host::current()) return;
  if (OpenDialog* d = manager().dialog(dialId)) d->title = title ? title : "";
}
bool dgGetSize(int16_t dialId, int16_t* width, int16_t* height) {
  OpenDialog* d = Host::current() ? manager().dialog(dialId) : nullptr;
  if (!d || !width || !height) return false;
  *width = d->width;
  *height = d->height;
  return true;
}
// Goes through resize, so the least size applies, but unlike a scripted resize no grow message is
// sent.
void dgSetSize(int16_t dialId, int16_t width, int16_t height) {
  if (OpenDialog* d = Host::current() ? manager().dialog(dialId) : nullptr) DialogManager::resize(*d, width, height);
}
int32_t dgItemKind(int16_t dialId, int16_t item) {
  DialogItem* i = itemOf(dialId, item);
  return i ? i->kind : platform::kDGNoItem;
}
// The raw value, so angle fields give radians and pop-ups the 1-based entry.
platform::GSErr dgGetValue(int16_t dialId, int16_t item, double* value) {
  if (!value) return platform::kErrNullArgument;
  DialogItem* i = itemOf(dialId, item);
  if (!i) return platform::kErrBadIndex;
  *value = i->value;
  return platform::kNoError;
}
// Non-finite values are ignored. A nonzero radio value switches off its group first, itself
// included, before the new value is stored. A pop-up accepts 0 through its entry count, and no
// change message is sent.
void dgSetValue(int16_t dialId, int16_t item, double value) {
  DialogItem* i = itemOf(dialId, item);
  if (!i || !std::isfinite(value)) return;
  if (i->kind == platform::kDGRadioButton && value != 0) {
    OpenDialog* d = manager().dialog(dialId);
    for (DialogItem& other : d->items)
      if (other.kind == platform::kDGRadioButton && other.group == i->group) other.value = 0;
  }
  if (i->kind == platform::kDGPopup && (value < 0 || value > double(i->entries.size()))) return;
  i->value = value;
}
// -1 for an unknown item. Pop-ups give the text of the chosen entry (value 2 gives the second
// entry) and an empty text when none is chosen.
int32_t dgGetText(int16_t dialId, int16_t item, char* buffer, int32_t size) {
  DialogItem* i = itemOf(dialId, item);
  if (!i) return -1;
  if (isNumberField(i->kind)) return copyOut(numberText(*i), buffer, size);
  if (i->kind == platform::kDGPopup) {
    std::size_t n = std::size_t(i->value);
    return copyOut(n >= 1 && n <= i->entries.size() ? i->entries[n - 1] : std::string(), buffer, size);
  }
  return copyOut(i->text, buffer, size);
}
// Number fields parse plain decimals with no units, taking angles in degrees, and text that does
// not parse leaves the value as it was. Every other kind stores the text, pop-ups included.
void dgSetText(int16_t dialId, int16_t item, const char* text) {
  DialogItem* i = itemOf(dialId, item);
  if (!i) return;
  std::string t = text ? text : "";
  double v = 0;
  if (isNumberField(i->kind)) {
    if (parseReal(t, v)) i->value = i->kind == platform::kDGAngleEdit ? v * kPi / 180.0 : v;
  } else {
    i->text = t;
  }
}
void dgEnable(int16_t dialId, int16_t item, bool enable) {
  if (DialogItem* i = itemOf(dialId, item)) i->enabled = enable;
}
bool dgIsEnabled(int16_t dialId, int16_t item) {
  DialogItem* i = itemOf(dialId, item);
  return i && i->enabled;
}
void dgShow(int16_t dialId, int16_t item, bool show) {
  if (DialogItem* i = itemOf(dialId, item)) i->visible = show;
}
bool dgIsVisible(int16_t dialId, int16_t item) {
  DialogItem* i = itemOf(dialId, item);
  return i && i->visible;
}
bool dgGetRect(int16_t dialId, int16_t item, platform::DGRect* rect) {
  DialogItem* i = itemOf(dialId, item);
  if (!i || !rect) return false;
  *rect = i->rect;
  return true;
}
void dgSetRect(int16_t dialId, int16_t item, const platform::DGRect* rect) {
  DialogItem* i = itemOf(dialId, item);
  if (i && rect) i->rect = *rect;
}
void dgSetFocus(int16_t, int16_t) {}
void dgSetFont(int16_t dialId, int16_t item, int32_t font) {
  if (DialogItem* i = itemOf(dialId, item)) i->font = font;
}
void dgRedraw(int16_t, int16_t) {}

DialogItem* popupOf(int16_t dialId, int16_t item) {
  DialogItem* i = itemOf(dialId, item);
  return i && i->kind == platform::kDGPopup ? i : nullptr;
}
// Positions run from 1 to count + 1. A chosen entry at or after the insertion moves down, so value
// 2 with an insertion at 1 becomes 3. The first entry put into an empty pop-up becomes the chosen
// one.
bool dgPopInsert(int16_t dialId, int16_t item, int32_t position, const char* text) {
  DialogItem* i = popupOf(dialId, item);
  if (!i || position < 1 || std::size_t(position) > i->entries.size() + 1) return false;
  i->entries.insert(i->entries.begin() + (position - 1), text ? text : "");
  i->entryEnabled.insert(i->entryEnabled.begin() + (position - 1), true);
  if (i->value >= position) i->value += 1;
  if (i->value == 0) i->value = 1;
  return true;
}
bool dgPopDelete(int16_t dialId, int16_t item, int32_t position) {
  DialogItem* i = popupOf(dialId, item);
  if (!i || position < 1 || std::size_t(position) > i->entries.size()) return false;
  i->entries.erase(i->entries.begin() + (position - 1));
  i->entryEnabled.erase(i->entryEnabled.begin() + (position - 1));
  // With A, B, C and value 3, deleting 1 gives 2 and keeps C chosen. Deleting the chosen last
  // entry chooses the new last entry, and deleting the only entry leaves 0.
  if (i->value > position || i->value > double(i->entries.size())) i->value -= 1;
  if (i->value < 1 && !i->entries.empty()) i->value = 1;
  return true;
}
int32_t dgPopCount(int16_t dialId, int16_t item) {
  DialogItem* i = popupOf(dialId, item);
  return i ? int32_t(i->entries.size()) : 0;
}
// An invalid position writes an empty text and returns 0.
int32_t dgPopGetText(int16_t dialId, int16_t item, int32_t position, char* buffer, int32_t size) {
  DialogItem* i = popupOf(dialId, item);
  bool ok = i && position >= 1 && std::size_t(position) <= i->entries.size();
  return copyOut(ok ? i->entries[std::size_t(position - 1)] : std::string(), buffer, size);
}
bool dgPopSetText(int16_t dialId, int16_t item, int32_t position, const char* text) {
  DialogItem* i = popupOf(dialId, item);
  if (!i || position < 1 || std::size_t(position) > i->entries.size()) return false;
  i->entries[std::size_t(position - 1)] = text ? text : "";
  return true;
}
void dgPopEnable(int16_t dialId, int16_t item, int32_t position, bool enable) {
  DialogItem* i = popupOf(dialId, item);
  if (i && position >= 1 && std::size_t(position) <= i->entries.size()) i->entryEnabled[std::size_t(position - 1)] = enable;
}

DialogItem* listOf(int16_t dialId, int16_t item) {
  DialogItem* i = itemOf(dialId, item);
  return i && i->kind == platform::kDGList ? i : nullptr;
}
// Every row gets exactly count cells, losing cells beyond it or gaining empty ones.
bool dgListTabs(int16_t dialId, int16_t item, int32_t count, const int16_t* widths) {
  DialogItem* i = listOf(dialId, item);
  if (!i || count < 0 || (count > 0 && !widths)) return false;
  i->tabs.assign(widths, widths + count);
  for (auto& row : i->rows) row.resize(std::size_t(count));
  return true;
}
bool dgListInsert(int16_t dialId, int16_t item, int32_t position) {
  DialogItem* i = listOf(dialId, item);
  if (!i || position < 1 || std::size_t(position) > i->rows.size() + 1) return false;
  // A new row has one cell per tab, or one cell when there are no tabs. Edit items on a row at or
  // after the insertion follow that row down.
  i->rows.insert(i->rows.begin() + (position - 1), std::vector<std::string>(std::max<std::size_t>(i->tabs.size(), 1)));
  i->selected.insert(i->selected.begin() + (position - 1), false);
  if (i->fieldRow >= position) ++i->fieldRow;
  return true;
}
bool dgListDelete(int16_t dialId, int16_t item, int32_t row) {
  DialogItem* i = listOf(dialId, item);
  if (!i) return false;
  // Row 0 empties the list. Deleting a row forgets which row the edit items lay on, but keeps the
  // column-to-item map, so Edit finds no editor until dgListOnTab is called again.
  if (row == 0) {
    i->rows.clear();
    i->selected.clear();
    i->fieldRow = 0;
    return true;
  }
  if (row < 1 || std::size_t(row) > i->rows.size()) return false;
  i->rows.erase(i->rows.begin() + (row - 1));
  i->selected.erase(i->selected.begin() + (row - 1));
  if (i->fieldRow == row) i->fieldRow = 0;
  else if (i->fieldRow > row) --i->fieldRow;
  return true;
}
int32_t dgListCount(int16_t dialId, int16_t item) {
  DialogItem* i = listOf(dialId, item);
  return i ? int32_t(i->rows.size()) : 0;
}
bool dgListSetCell(int16_t dialId, int16_t item, int32_t row, int32_t field, const char* text) {
  DialogItem* i = listOf(dialId, item);
  if (!i || row < 1 || std::size_t(row) > i->rows.size() || field < 1) return false;
  auto& cells = i->rows[std::size_t(row - 1)];
  // Without tabs a row grows to hold the column; with tabs a column beyond their count fails.
  if (std::size_t(field) > cells.size()) {
    if (!i->tabs.empty()) return false;
    cells.resize(std::size_t(field));
  }
  cells[std::size_t(field - 1)] = text ? text : "";
  return true;
}
int32_t dgListGetCell(int16_t dialId, int16_t item, int32_t row, int32_t field, char* buffer, int32_t size) {
  DialogItem* i = listOf(dialId, item);
  bool ok = i && row >= 1 && std::size_t(row) <= i->rows.size() && field >= 1 &&
            std::size_t(field) <= i->rows[std::size_t(row - 1)].size();
  return copyOut(ok ? i->rows[std::size_t(row - 1)][std::size_t(field - 1)] : std::string(), buffer, size);
}
void dgListSelect(int16_t dialId, int16_t item, int32_t row, bool select) {
  DialogItem* i = listOf(dialId, item);
  if (!i) return;
  // Row 0 selects every row only in a multiple-selection list; otherwise it clears the selection.
  // Selecting one row of a single-selection list clears the others first.
  if (row == 0) {
    std::fill(i->selected.begin(), i->selected.end(), select && i->multiple);
    return;
  }
  if (row < 1 || std::size_t(row) > i->rows.size()) return;
  if (select && !i->multiple) std::fill(i->selected.begin(), i->selected.end(), false);
  i->selected[std::size_t(row - 1)] = select;
}
int32_t dgListSelected(int16_t dialId, int16_t item, int32_t after) {
  DialogItem* i = listOf(dialId, item);
  if (!i) return 0;
  // after is a 1-based row, so starting at index after finds the next selected row. With rows 2
  // and 5 selected, 0 gives 2, 2 gives 5, and 5 gives 0.
  for (std::size_t r = std::size_t(std::max(after, 0)); r < i->selected.size(); ++r)
    if (i->selected[r]) return int32_t(r + 1);
  return 0;
}
bool dgListOnTab(int16_t dialId, int16_t listItem, int32_t row, int32_t field, int16_t editItem) {
  DialogItem* list = listOf(dialId, listItem);
  DialogItem* editor = itemOf(dialId, editItem);
  if (!list || !editor || row < 0 || std::size_t(row) > list->rows.size()) return false;
  // Row 0 takes the column's item off and hides it. Laying an item on a different row forgets
  // every column laid on the previous row.
  if (row == 0) {
    list->fieldItems.erase(field);
    editor->visible = false;
    return true;
  }
  if (list->fieldRow != row) {
    // Items laid on another row come off it.
    list->fieldItems.clear();
    list->fieldRow = row;
  }
  list->fieldItems[field] = editItem;
  editor->visible = true;
  return true;
}
bool dgSaveFile(const char* title, const char* defaultName, const char* extension, uint32_t, char* path,
                int32_t size) {
  // title is ignored. A path that does not fit with its terminator fails instead of being cut
  // short.
  if (!Host::current() || !path || size <= 0) return false;
  Host::current()->countCall("DGGetSaveFile");
  (void)title;
  std::string chosen;
  if (!manager().saveFile(defaultName ? defaultName : "", extension ? extension : "", chosen)) return false;
  if (chosen.size() >= std::size_t(size)) return false;
  copyOut(chosen, path, size);
  return true;
}
int32_t dgNumberToText(double value, int32_t kind, char* buffer, int32_t size) {
  std::string text;
  // Whole numbers are rounded, and angles are converted from radians to degrees.
  if (kind == platform::kDGNumberInteger) text = std::to_string(long(std::lround(value)));
  else if (kind == platform::kDGNumberAngle) text = formatNumber(value * 180.0 / kPi);
  else text = formatNumber(value);
  return copyOut(text, buffer, size);
}
int32_t dgDoubleToString(double value, int32_t precision, char* buffer, int32_t size) {
  // Precision is clamped to 0..17 in fixed notation. The largest double needs 309 integer digits
  // plus sign, point and 17 decimals, which fits in 400. 3.14159 with precision 2 gives "3.14".
  if (precision < 0) precision = 0;
  if (precision > 17) precision = 17;
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", int(precision), value);
  return copyOut(text, buffer, size);
}
bool dgTextToNumber(const char* text, int32_t kind, double* value) {
  if (!text || !value) return false;
  double v = 0;
  // Lengths take an m, cm or mm unit and give metres; whole numbers go through strtol. Angles are
  // read in degrees and stored in radians.
  bool ok = kind == platform::kDGNumberLength ? parseLength(text, v)
            : kind == platform::kDGNumberInteger ? parseWhole(text, v)
                                                  : parseReal(text, v);
  if (!ok) return false;
  *value = kind == platform::kDGNumberAngle ? v * kPi / 180.0 : v;
  return true;
}

}  // namespace

// Points each dialog entry of the host function table at the matching function above.
void installDialogOperations(platform::HostFunctionTable& t) {
  t.DGModalDialog = &dgModal;
  t.DGModelessInit = &dgModelessInit;
  t.DGModelessClose = &dgModelessClose;
  t.DGBringToFront = &dgBringToFront;
  t.DGSetDialogTitle = &dgSetTitle;
  t.DGGetDialogSize = &dgGetSize;
  t.DGSetDialogSize = &dgSetSize;
  t.DGGetItemKind = &dgItemKind;
  t.DGGetItemValue = &dgGetValue;
  t.DGSetItemValue = &dgSetValue;
  t.DGGetItemText = &dgGetText;
  t.DGSetItemText = &dgSetText;
  t.DGEnableItem = &dgEnable;
  t.DGIsItemEnabled = &dgIsEnabled;
  t.DGShowItem = &dgShow;
  t.DGIsItemVisible = &dgIsVisible;
  t.DGGetItemRect = &dgGetRect;
  t.DGSetItemRect = &dgSetRect;
  t.DGSetFocus = &dgSetFocus;
  t.DGSetItemFont = &dgSetFont;
  t.DGRedrawItem = &dgRedraw;
  t.DGPopUpInsertItem = &dgPopInsert;
  t.DGPopUpDeleteItem = &dgPopDelete;
  t.DGPopUpGetItemCount = &dgPopCount;
  t.DGPopUpGetItemText = &dgPopGetText;
  t.DGPopUpSetItemText = &dgPopSetText;
  t.DGPopUpEnableItem = &dgPopEnable;
  t.DGListSetTabs = &dgListTabs;
  t.DGListInsertRow = &dgListInsert;
  t.DGListDeleteRow = &dgListDelete;
  t.DGListGetRowCount = &dgListCount;
  t.DGListSetCellText = &dgListSetCell;
  t.DGListGetCellText = &dgListGetCell;
  t.DGListSelectRow = &dgListSelect;
  t.DGListGetSelected = &dgListSelected;
  t.DGListSetDialItemOnTabField = &dgListOnTab;
  t.DGGetSaveFile = &dgSaveFile;
  t.DGNumberToText = &dgNumberToText;
  t.DGTextToNumber = &dgTextToNumber;
  t.DGDoubleToString = &dgDoubleToString;
}

}  // namespace standin
