// Dialogs shown on a terminal: texts from a project kept to data, the items and a list's
// table, and only what changed after an action.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dialogs/dialog_text.h"

namespace {

using standin::DialogRecord;
using standin::ItemRecord;
using standin::terminalText;

// terminalText keeps valid UTF-8 as it is. It writes each control byte, and each byte of a
// malformed sequence, as \xHH with upper-case hex; with quoting on it also wraps the result in
// double quotes. For example ESC, 0x1B, becomes the four characters \x1B, which a terminal does
// not act on.
TEST(TerminalText, ControlsAndBytesThatAreNotUtf8ShowAsData) {
  struct Case {
    std::string text;
    std::string plain;
    std::string quoted;
  };
  const Case cases[] = {
      {"Wall plate", "Wall plate", "\"Wall plate\""},
      {"\x1b[2J", "\\x1B[2J", "\"\\x1B[2J\""},
      {"a\nb\tc\r\x7f", "a\\x0Ab\\x09c\\x0D\\x7F", "\"a\\x0Ab\\x09c\\x0D\\x7F\""},
      // U+009B, the one-byte CSI, in UTF-8; U+00A0 and U+00E9 are text.
      {"\xc2\x9b" "31m", "\\xC2\\x9B31m", "\"\\xC2\\x9B31m\""},
      {"caf\xc3\xa9\xc2\xa0!", "caf\xc3\xa9\xc2\xa0!", "\"caf\xc3\xa9\xc2\xa0!\""},
      // A stray continuation byte, a cut sequence, an overlong form, a surrogate.
      {"\x9b" "x", "\\x9Bx", "\"\\x9Bx\""},
      {"\xe2\x82", "\\xE2\\x82", "\"\\xE2\\x82\""},
      {"\xc0\xaf", "\\xC0\\xAF", "\"\\xC0\\xAF\""},
      {"\xed\xa0\x80", "\\xED\\xA0\\x80", "\"\\xED\\xA0\\x80\""},
      {"\xf0\x9f\x8c\xb2", "\xf0\x9f\x8c\xb2", "\"\xf0\x9f\x8c\xb2\""},
      // In quotes, a quote and a backslash are written as a script writes them.
      {"say \"hi\" \\ ok", "say \"hi\" \\ ok", "\"say \\\"hi\\\" \\\\ ok\""},
  };
  for (const Case& c : cases) {
    // Each message shows the expected text, so a failing case can be told apart.
    EXPECT_EQ(terminalText(c.text, false), c.plain) << c.plain;
    EXPECT_EQ(terminalText(c.text, true), c.quoted) << c.quoted;
  }
}

// Sets only id, kind, text and value; enabled and visible keep ItemRecord's defaults unless a
// caller changes them.
ItemRecord item(int16_t id, int32_t kind, const std::string& text, double value = 0) {
  ItemRecord i;
  i.id = id;
  i.kind = kind;
  i.text = text;
  i.value = value;
  return i;
}

// Holds one item for each way the line format differs: a button, a checkbox that is on but
// disabled, a popup on entry 2, a hidden length edit, and a list with a selected row. The title
// carries an ESC byte, which the heading shows escaped.
DialogRecord probe() {
  DialogRecord d;
  d.resourceId = 7;
  d.title = "Probe \x1b";
  d.items.push_back(item(1, platform::kDGButton, "OK"));
  ItemRecord off = item(3, platform::kDGCheckBox, "Flag", 1);
  off.enabled = false;
  d.items.push_back(off);
  ItemRecord side = item(4, platform::kDGPopup, "", 2);
  side.entries = {"Left", "Right"};
  d.items.push_back(side);
  ItemRecord length = item(5, platform::kDGLengthEdit, "0.25");
  length.visible = false;
  d.items.push_back(length);
  ItemRecord list = item(6, platform::kDGList, "Rows");
  list.rows = {{"a", "1"}, {"b\xc3\xa9", "22"}, {"c", ""}};
  // Row numbers count from 1, so this selects the second row.
  list.selectedRows = {2};
  d.items.push_back(list);
  return d;
}

// Each item gives one line: its ID right-aligned in five columns, its kind padded, then its text
// or value and flags. A popup shows its entry number and entry text. A list adds a header of
// column numbers and one line per row, with * on selected rows. Columns are padded to their widest
// cell in characters, not bytes: the second row's first cell is two characters, so "a" and "c"
// each get one space.
TEST(DialogLines, ShowEachItemAndAListAsATable) {
  EXPECT_EQ(standin::dialogLines(probe()), (std::vector<std::string>{
                                               "dialog 7 \"Probe \\x1B\"",
                                               "    1 button  \"OK\"",
                                               "    3 check   \"Flag\" on  disabled",
                                               "    4 popup   #2 \"Right\" (entries: 1 \"Left\", 2 \"Right\")",
                                               "    5 length  0.25  hidden",
                                               "    6 list    \"Rows\", 3 rows",
                                               "           1  | 2",
                                               "        1  a  | 1",
                                               "      * 2  b\xc3\xa9 | 22",
                                               "        3  c  |",
                                           }));
}

// Equal records give no lines. A changed popup gives its line again. A changed list gives its item
// line, its header and only the rows whose cells or mark changed: row 2 lost its mark, row 3
// gained one and a cell, and row 1 is left out.
TEST(DialogLines, AfterAnActionOnlyWhatChangedIsShown) {
  const DialogRecord before = probe();
  EXPECT_TRUE(standin::changedLines(before, before).empty());
  DialogRecord after = before;
  // The popup moves from entry 2 to entry 1, so its line shows "Left".
  after.items[2].value = 1;
  after.items[4].rows[2][1] = "3";
  after.items[4].selectedRows = {3};
  EXPECT_EQ(standin::changedLines(before, after), (std::vector<std::string>{
                                                      "    4 popup   #1 \"Left\" (entries: 1 \"Left\", 2 \"Right\")",
                                                      "    6 list    \"Rows\", 3 rows",
                                                      "           1  | 2",
                                                      "        2  b\xc3\xa9 | 22",
                                                      "      * 3  c  | 3",
                                                  }));
}

}  // namespace
