/*
 * Implements the list by keeping its own row count, madeRows_, and changing it only on inserts and
 * deletes the host confirms. A FieldProxy per column holds an edit control and the values stored
 * by row. Host rows and columns are 1-based, so every call adds 1 to the 0-based indices. On a
 * selection change, selectionChanged first commits the editors into editRow_, then loads them with
 * the new row's values and lays them on its tab fields.
 */
#include "interaction/list_control.h"

#include <vector>

#include "interaction/dg_calls.h"

namespace lunvik {

using platform::HostFunctionTable;

// The grid starts at 0 x 0: columns come from setColumns and rows from insertRow, since both
// counts are overridden.
ListControl::ListControl(Dialog& dialog, int16_t item) : DialogControl(dialog, item, 0, 0) {}

void ListControl::setColumns(const std::vector<ListColumnStyle>& columns) {
  columns_ = columns;
  // resize keeps the editors and values of columns that remain.
  proxies_.resize(columns.size());
  std::vector<int16_t> widths;
  for (const ListColumnStyle& c : columns) widths.push_back(c.width);
  dgCall(&HostFunctionTable::DGListSetTabs, false, dialId(), item(), int32_t(widths.size()),
         static_cast<const int16_t*>(widths.data()));
}

int32_t ListControl::hostRows() const {
  return dgCall(&HostFunctionTable::DGListGetRowCount, int32_t(-1), dialId(), item());
}

int32_t ListControl::appendRow() {
  const int32_t row = madeRows_;
  insertRow(row);
  // madeRows_ grows only when the host confirmed the insert, so -1 means it refused.
  return madeRows_ > row ? row : -1;
}

void ListControl::insertRow(int32_t row) {
  const int32_t count = madeRows_;
  // An out-of-range row appends: with 3 rows, row 7 or -1 becomes 3.
  if (row < 0 || row > count) row = count;
  if (!dgCall(&HostFunctionTable::DGListInsertRow, false, dialId(), item(), row + 1)) return;
  ++madeRows_;
  for (FieldProxy& p : proxies_)
    if (std::size_t(row) < p.values.size()) p.values.insert(p.values.begin() + row, nullptr);
  // The edited row moves with its row: editing 2 and inserting at 2 makes it 3.
  if (editRow_ >= row) ++editRow_;
}

bool ListControl::deleteRow(int32_t row) {
  if (row < 0 || row >= rows()) return false;
  if (!dgCall(&HostFunctionTable::DGListDeleteRow, false, dialId(), item(), row + 1)) return false;
  --madeRows_;
  for (FieldProxy& p : proxies_)
    if (std::size_t(row) < p.values.size()) p.values.erase(p.values.begin() + row);
  // The edited row is gone: its controls' values must not land on the row that follows.
  if (editRow_ == row) {
    editRow_ = -1;
    hideEditors();
  } else if (editRow_ > row) {
    --editRow_;
  }
  return true;
}

void ListControl::clearRows() {
  // Row 0 asks the host to delete every row; madeRows_ resets only when it confirms.
  if (dgCall(&HostFunctionTable::DGListDeleteRow, false, dialId(), item(), int32_t(0))) madeRows_ = 0;
  for (FieldProxy& p : proxies_) p.values.clear();
  editRow_ = -1;
  hideEditors();
}

CadString ListControl::cellText(int32_t row, int32_t column) const {
  if (!hasCell(row, column)) return CadString();
  char small[512];
  int32_t length = dgCall(&HostFunctionTable::DGListGetCellText, int32_t(0), dialId(), item(), row + 1, column + 1,
                          small, int32_t(sizeof small));
  // A length of 512 or more means the text did not fit, so it is read again into a buffer of
  // length + 1.
  if (length < int32_t(sizeof small)) return CadString(small);
  std::vector<char> buffer(std::size_t(length) + 1, '\0');
  dgCall(&HostFunctionTable::DGListGetCellText, int32_t(0), dialId(), item(), row + 1, column + 1, buffer.data(),
         int32_t(buffer.size()));
  return CadString(buffer.data());
}

bool ListControl::setCellText(const CadString& text, int32_t row, int32_t column) {
  if (!hasCell(row, column)) return false;
  return dgCall(&HostFunctionTable::DGListSetCellText, false, dialId(), item(), row + 1, column + 1, text.c_str());
}

int32_t ListControl::selectedRow() const {
  // Asking for the first selected row after 0 answers a 1-based index or 0, so -1 means none.
  return dgCall(&HostFunctionTable::DGListGetSelected, int32_t(0), dialId(), item(), int32_t(0)) - 1;
}

std::vector<int32_t> ListControl::selectedRows() const {
  std::vector<int32_t> selected;
  int32_t after = 0;
  // The host answers the rows in order; a row past the list would mean it does not.
  while (int32_t(selected.size()) < madeRows_) {
    const int32_t next = dgCall(&HostFunctionTable::DGListGetSelected, int32_t(0), dialId(), item(), after);
    // after holds the last 1-based row found. With rows 2 and 5 selected the answers are 2, 5,
    // then 0, which ends the walk and gives {1, 4}.
    if (next <= after || next > madeRows_) break;
    selected.push_back(next - 1);
    after = next;
  }
  return selected;
}

void ListControl::selectRow(int32_t row) {
  // A row past the list counts as none; row 0 with false clears the host's selection.
  if (row >= rows()) row = -1;
  if (row < 0) dgDo(&HostFunctionTable::DGListSelectRow, dialId(), item(), int32_t(0), false);
  else dgDo(&HostFunctionTable::DGListSelectRow, dialId(), item(), row + 1, true);
  // The cycle runs on the row the host reports, so a refused selection edits what is actually
  // selected.
  selectionChanged(selectedRow());
}

void ListControl::attachEditor(int32_t column, DialogControl* editor) {
  if (column < 0) return;
  // An editor may be attached beyond the set columns; the proxies grow to reach it.
  if (std::size_t(column) >= proxies_.size()) proxies_.resize(std::size_t(column) + 1);
  proxies_[std::size_t(column)].editor = editor;
}

DialogControl* ListControl::editor(int32_t column) const {
  return column >= 0 && std::size_t(column) < proxies_.size() ? proxies_[std::size_t(column)].editor : nullptr;
}

void ListControl::setValue(int32_t row, int32_t column, const ControlSetting& value) {
  if (!hasCell(row, column)) return;
  FieldProxy& p = proxies_[std::size_t(column)];
  // New slots are null, meaning nothing stored yet.
  if (p.values.size() <= std::size_t(row)) p.values.resize(std::size_t(row) + 1);
  // The list owns a copy, so the caller's setting may go away.
  p.values[std::size_t(row)].reset(value.copy());
  setCellText(value.text(), row, column);
}

std::unique_ptr<ControlSetting> ListControl::value(int32_t row, int32_t column) const {
  if (!hasCell(row, column)) return nullptr;
  const FieldProxy& p = proxies_[std::size_t(column)];
  if (std::size_t(row) < p.values.size() && p.values[std::size_t(row)])
    return std::unique_ptr<ControlSetting>(p.values[std::size_t(row)]->copy());
  return std::make_unique<StringSetting>(cellText(row, column));
}

std::unique_ptr<ControlSetting> ListControl::cellSetting(int32_t row, int32_t column) const {
  return value(row, column);
}

bool ListControl::commitEdit() {
  // With nothing being edited, or the edited row gone, there is nothing to write, and that counts
  // as success.
  if (editRow_ < 0 || editRow_ >= rows()) return true;
  bool all = true;
  for (std::size_t c = 0; c < proxies_.size(); ++c) {
    if (!proxies_[c].editor) continue;
    auto current = proxies_[c].editor->setting();
    // A null setting leaves that cell as it was and marks the commit incomplete.
    if (current) setValue(editRow_, int32_t(c), *current);
    else all = false;
  }
  // Once set, editLost_ makes readRows refuse.
  if (!all) editLost_ = true;
  return all;
}

bool ListControl::readRows(std::vector<std::vector<std::unique_ptr<ControlSetting>>>& out) {
  // The rows would hold what the cell had before the edit the user made.
  if (!commitEdit() || editLost_) return false;
  const int32_t count = madeRows_;
  if (hostRows() != count) return false;
  // Rows are built in a local, so out stays unchanged on any failure.
  std::vector<std::vector<std::unique_ptr<ControlSetting>>> read(static_cast<std::size_t>(count));
  for (int32_t row = 0; row < count; ++row) {
    for (int32_t column = 0; column < columns(); ++column) {
      std::unique_ptr<ControlSetting> cell = value(row, column);
      if (!cell) return false;
      read[std::size_t(row)].push_back(std::move(cell));
    }
  }
  out = std::move(read);
  return true;
}

void ListControl::hideEditors() {
  for (FieldProxy& p : proxies_)
    if (p.editor) p.editor->hide();
}

void ListControl::selectionChanged(int32_t row) {
  // The outgoing row is committed while editRow_ still names it, so its values land on the row
  // that was edited.
  commitEdit();
  for (std::size_t c = 0; c < proxies_.size(); ++c) {
    FieldProxy& p = proxies_[c];
    if (!p.editor || row < 0) continue;
    if (p.values.size() <= std::size_t(row)) p.values.resize(std::size_t(row) + 1);
    auto stored = value(row, int32_t(c));
    // setCell writes the editor's first cell, by default its item text.
    if (stored) p.editor->setCell(*stored);
    // Lays the editor's item on the row's tab field, both 1-based.
    dgCall(&HostFunctionTable::DGListSetDialItemOnTabField, false, dialId(), item(), row + 1, int32_t(c + 1),
           p.editor->item());
  }
  // With nothing selected no control may stand in for a row.
  if (row < 0) hideEditors();
  // Set last, because commitEdit above needed the old row.
  editRow_ = row;
}

bool ListControl::handleEvent(InterfaceEvent& event) {
  if (event.message() == platform::kDGMsgInit) {
    hideEditors();
    editRow_ = -1;
  } else if (event.message() == platform::kDGMsgChange && event.item() == item()) {
    selectionChanged(selectedRow());
  }
  return publish(event);
}

}  // namespace lunvik
