/*
 * Turns dialog records into lines for a terminal. terminalText escapes control characters and
 * every byte that does not begin a well-formed UTF-8 character, so shown text cannot drive the
 * terminal, and the line builders pad cells by terminal columns rather than bytes. dialogLines
 * writes a heading and one line per item. changedLines compares two records of one dialog item by
 * item, looking each up by id, and writes only the items that differ; it passes the earlier item
 * so that a list's table shows only the rows whose cells or selection changed.
 */
#include "host/dialogs/dialog_text.h"

#include <algorithm>
#include <cstddef>

#include "host/dialogs/dialog_layout.h"
#include "platform/dialog_operations.h"

namespace standin {

namespace {

// Writes one byte as a four-character escape, high nibble first: the byte 0x1B gives "\x1B".
std::string hexByte(unsigned char b) {
  static const char digits[] = "0123456789ABCDEF";
  return std::string("\\x") + digits[b >> 4] + digits[b & 15];
}

// True for a byte of the form 10xxxxxx; false past the end, so a sequence cut short by the end of
// the text counts as malformed.
bool continuation(const std::string& text, std::size_t i) {
  return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence of a character of two bytes or more at i; 0
// when there is none (a stray byte, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t sequenceLength(const std::string& text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  // next is 0 past the end; the continuation check below then fails in any case.
  const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
  std::size_t n = 0;
  // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, so two-byte leads begin at 0xC2;
  // leads above 0xF4 would be beyond U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF)
    n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    n = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    n = 4;
  if (n == 0) return 0;
  // Four leads also limit the second byte: below 0xA0 after 0xE0 is overlong, from 0xA0 after 0xED
  // is a surrogate, below 0x90 after 0xF0 is overlong, and from 0x90 after 0xF4 is beyond
  // U+10FFFF. For example, ED A0 80 gives 0.
  if ((lead == 0xE0 && next < 0xA0) || (lead == 0xED && next >= 0xA0) || (lead == 0xF0 && next < 0x90) ||
      (lead == 0xF4 && next >= 0x90))
    return 0;
  for (std::size_t k = 1; k < n; ++k)
    if (!continuation(text, i + k)) return 0;
  return n;
}

// Characters a terminal shows in a column: UTF-8 continuation bytes take none.
std::size_t columns(const std::string& shown) {
  // Counts one column for each byte that is not a continuation byte: "é" (C3 A9) counts as one.
  std::size_t n = 0;
  for (char c : shown)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::string padded(const std::string& shown, std::size_t width) {
  const std::size_t n = columns(shown);
  // Text already as wide as width, or wider, comes back whole and is not cut.
  return n >= width ? shown : shown + std::string(width - n, ' ');
}

std::string quoted(const std::string& text) { return terminalText(text, true); }

// The kinds whose text is a number: itemLines shows them without quotes.
bool isNumberKind(int32_t kind) {
  return kind == platform::kDGIntEdit || kind == platform::kDGRealEdit || kind == platform::kDGLengthEdit ||
         kind == platform::kDGAngleEdit || kind == platform::kDGUserControl;
}

bool selectedRow(const ItemRecord& list, std::size_t row) {
  // row counts from 0 while selectedRows holds numbers from 1, hence row + 1.
  return std::find(list.selectedRows.begin(), list.selectedRows.end(), int32_t(row + 1)) != list.selectedRows.end();
}

// A list's rows as a table: the column numbers, then each row with its number, a '*' when it
// is selected, and its cells; of a list that had before's rows, only the rows that changed.
void listTable(const ItemRecord& list, const ItemRecord* before, std::vector<std::string>& lines) {
  // A list whose row count changed cannot be compared row by row, so its whole table is written.
  if (before && before->rows.size() != list.rows.size()) before = nullptr;
  // Wide cells keep their text whole; the columns line up to this width.
  constexpr std::size_t kWidest = 30;
  // fields is the most cells in any row; a row with fewer cells leaves its later columns empty.
  std::size_t fields = 0;
  for (const auto& row : list.rows) fields = std::max(fields, row.size());
  std::vector<std::size_t> widths(fields, 0);
  std::vector<std::vector<std::string>> cells;
  for (const auto& row : list.rows) {
    std::vector<std::string> shown;
    for (std::size_t f = 0; f < row.size(); ++f) {
      shown.push_back(terminalText(row[f], false));
      // A column is as wide as its widest shown cell, up to kWidest; a longer cell runs past its
      // column rather than being cut.
      widths[f] = std::min(kWidest, std::max(widths[f], columns(shown.back())));
    }
    cells.push_back(std::move(shown));
  }
  // Blanks as wide as the largest row number, so that the numbers line up on the right: 12 rows
  // give two.
  const std::string numberWidth(std::to_string(list.rows.size()).size(), ' ');
  // Eight spaces match the six-space indent and the two-character selection mark of each row line.
  std::string head = "        " + numberWidth + "  ";
  for (std::size_t f = 0; f < fields; ++f)
    head += (f ? " | " : "") + padded(std::to_string(f + 1), std::max<std::size_t>(widths[f], 1));
  while (!head.empty() && head.back() == ' ') head.pop_back();
  lines.push_back(head);
  for (std::size_t r = 0; r < cells.size(); ++r) {
    const bool selected = selectedRow(list, r);
    // With an earlier state, a row is left out only when both its cells and its selection are the
    // same as before.
    if (before && before->rows[r] == list.rows[r] && selectedRow(*before, r) == selected) continue;
    std::string row = std::to_string(r + 1);
    // For example, row 3 of 12, selected: six spaces, "* ", one blank to align, "3", then two
    // spaces before the cells.
    std::string line = std::string("      ") + (selected ? "* " : "  ") +
                       std::string(numberWidth.size() - row.size(), ' ') + row + "  ";
    for (std::size_t f = 0; f < cells[r].size(); ++f)
      line += (f ? " | " : "") + padded(cells[r][f], std::max<std::size_t>(widths[f], 1));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
}

// The line of one item, and a list's table under it (the rows that changed since before, when
// given).
void itemLines(const ItemRecord& item, const ItemRecord* before, std::vector<std::string>& lines) {
  std::string id = std::to_string(item.id);
  // The id is right-aligned in five columns; a longer id pushes the rest of the line along.
  std::string line =
      std::string(id.size() < 5 ? 5 - id.size() : 0, ' ') + id + " " + padded(itemKindName(item.kind), 7) + " ";
  switch (item.kind) {
    case platform::kDGCheckBox:
    case platform::kDGRadioButton:
      // Any nonzero value shows as on.
      line += quoted(item.text) + (item.value != 0 ? " on" : " off");
      break;
    case platform::kDGPopup: {
      // value holds the chosen entry counted from 1; any value outside 1 to the number of entries,
      // such as 0 or 5 of 4, shows as "none".
      const std::size_t n = item.value >= 1 ? std::size_t(item.value) : 0;
      line += n >= 1 && n <= item.entries.size() ? "#" + std::to_string(n) + " " + quoted(item.entries[n - 1]) : "none";
      std::string entries;
      for (std::size_t e = 0; e < item.entries.size(); ++e)
        entries += (e ? ", " : "") + std::to_string(e + 1) + " " + quoted(item.entries[e]);
      line += " (entries: " + entries + ")";
      break;
    }
    case platform::kDGList: {
      // The line gives only the list's text and row count; the rows follow in the table.
      line += quoted(item.text) + ", " + std::to_string(item.rows.size()) + (item.rows.size() == 1 ? " row" : " rows");
      break;
    }
    default:
      // Number fields hold their number as they show it; the rest their text.
      line += isNumberKind(item.kind) ? terminalText(item.text, false) : quoted(item.text);
      break;
  }
  if (!item.enabled) line += "  disabled";
  if (!item.visible) line += "  hidden";
  lines.push_back(line);
  if (item.kind == platform::kDGList && !item.rows.empty()) listTable(item, before, lines);
}

bool sameItem(const ItemRecord& a, const ItemRecord& b) {
  // Every recorded field is compared; any difference makes changedLines write the item.
  return a.id == b.id && a.kind == b.kind && a.text == b.text && a.value == b.value && a.enabled == b.enabled &&
         a.visible == b.visible && a.entries == b.entries && a.rows == b.rows && a.selectedRows == b.selectedRows;
}

}  // namespace

std::string terminalText(const std::string& text, bool quote) {
  std::string out = quote ? "\"" : "";
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Only in quoted text are the quote and backslash escaped, so a name cannot close the quotes
    // early.
    if (quote && (c == '"' || c == '\\')) {
      out += '\\';
      out += char(c);
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      out += hexByte(c);
      ++i;
    } else if (c < 0x80) {
      out += char(c);
      ++i;
    } else if (std::size_t n = sequenceLength(text, i)) {
      // U+0080 to U+009F are the C1 controls (a CSI among them).
      const auto second = static_cast<unsigned char>(text[i + 1]);
      // C2 followed by 80 to 9F: both bytes are escaped, so C2 9B gives "\xC2\x9B".
      if (c == 0xC2 && second < 0xA0)
        out += hexByte(c) + hexByte(second);
      else
        out.append(text, i, n);
      // A well-formed character is copied whole and stepped over.
      i += n;
    } else {
      // A byte that starts no well-formed sequence (a stray continuation, a bad lead or a cut-off
      // sequence) is escaped alone, and the scan goes on at the next byte.
      out += hexByte(c);
      ++i;
    }
  }
  return quote ? out + "\"" : out;
}

std::string dialogHeading(const DialogRecord& dialog) {
  return "dialog " + std::to_string(dialog.resourceId) + " " + quoted(dialog.title);
}

std::vector<std::string> dialogLines(const DialogRecord& dialog) {
  // Only modeless dialogs carry a mark after the heading.
  std::vector<std::string> lines{dialogHeading(dialog) + (dialog.modal ? "" : " (modeless)")};
  for (const ItemRecord& item : dialog.items) itemLines(item, nullptr, lines);
  return lines;
}

std::vector<std::string> changedLines(const DialogRecord& before, const DialogRecord& after) {
  std::vector<std::string> lines;
  // A title line is written only when the title changed.
  if (before.title != after.title) lines.push_back("title " + quoted(after.title));
  for (const ItemRecord& item : after.items) {
    // An item absent from the earlier state gives null here, so it is written in full, with its
    // whole table.
    const ItemRecord* old = before.item(item.id);
    if (!old || !sameItem(*old, item)) itemLines(item, old, lines);
  }
  return lines;
}

}  // namespace standin
