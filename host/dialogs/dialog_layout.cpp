/*
 * Reads the line-based text of a dialog resource into a DialogLayout. splitWords breaks each line
 * into blank-separated words and honours double quotes and backslashes; blank lines and lines
 * whose first unquoted word starts with '#' are skipped. The "title", "size" and "item" statements
 * fill a local result. Each item is checked for a fresh id, a kind word from kKinds, a quoted text
 * and its options. The caller's layout is assigned only after every line has parsed, so a failing
 * text leaves it untouched. itemKindName maps a kind back to its word through the same table.
 */
#include "host/dialogs/dialog_layout.h"

#include <cstdlib>
#include <set>
#include <sstream>

namespace standin {

namespace {

// Pairs a statement word with a platform item kind; one table serves both reading a layout and
// naming a kind.
struct KindName {
  const char* word;
  int32_t kind;
};

// Both "layer" and "pen" give kDGUserControl, so itemKindName, which takes the first match, names
// that kind "layer".
const KindName kKinds[] = {
    {"button", platform::kDGButton},       {"static", platform::kDGStaticText},
    {"text", platform::kDGEditText},       {"int", platform::kDGIntEdit},
    {"real", platform::kDGRealEdit},       {"length", platform::kDGLengthEdit},
    {"angle", platform::kDGAngleEdit},     {"check", platform::kDGCheckBox},
    {"radio", platform::kDGRadioButton},   {"popup", platform::kDGPopup},
    {"list", platform::kDGList},           {"layer", platform::kDGUserControl},
    {"pen", platform::kDGUserControl},     {"progress", platform::kDGProgressBar},
    {"group", platform::kDGGroupBox},
};

// A word of a line: quoted marks a text in double quotes.
struct Word {
  std::string text;
  bool quoted = false;
};

// Appends to words without clearing them. It fails only when a quoted text runs to the end of the
// line. A quoted word may be empty (""). An unquoted word runs to the next blank, so a quote
// inside it, as in ab"c, stays part of the word.
bool splitWords(const std::string& line, std::vector<Word>& words, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    Word w;
    if (c == '"') {
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        // A backslash takes the next character as it is, so "a\"b" reads as a"b. A backslash that
        // ends the line is kept, and the text is then reported as unclosed.
        if (d == '\\' && i < line.size()) {
          w.text += line[i++];
        } else if (d == '"') {
          closed = true;
          break;
        } else {
          w.text += d;
        }
      }
      if (!closed) {
        error = "a text has no closing quote";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') w.text += line[i++];
    }
    words.push_back(w);
  }
  return true;
}

// The whole word must be the number: "1.5x" fails because strtod stops before the 'x'. Quoted
// words never count as numbers.
bool number(const Word& w, double& out) {
  if (w.quoted || w.text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(w.text.c_str(), &end);
  return end && *end == '\0';
}

// Base 10 with inclusive bounds. "+5" reads as 5, and "5.0" fails because parsing stops at the
// '.'.
bool whole(const Word& w, long lo, long hi, long& out) {
  if (w.quoted || w.text.empty()) return false;
  char* end = nullptr;
  out = std::strtol(w.text.c_str(), &end, 10);
  return end && *end == '\0' && out >= lo && out <= hi;
}

}  // namespace

// Linear search of kKinds; the first entry with the kind wins.
const char* itemKindName(int32_t kind) {
  for (const KindName& k : kKinds)
    if (k.kind == kind) return k.word;
  return "item";
}

bool parseDialogLayout(const std::string& text, DialogLayout& layout, std::string& error) {
  DialogLayout result;
  std::set<int16_t> ids;
  std::istringstream lines(text);
  std::string line;
  int lineNo = 0;
  // Prefixes the current line number and returns false, so "return fail(...)" ends the parse with
  // error set.
  auto fail = [&](const std::string& message) {
    error = "line " + std::to_string(lineNo) + ": " + message;
    return false;
  };
  while (std::getline(lines, line)) {
    ++lineNo;
    // Drops the carriage return of CRLF text, so the last word does not carry it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<Word> words;
    std::string why;
    if (!splitWords(line, words, why)) return fail(why);
    // An unquoted word always holds at least one character, so text[0] exists here. A first word
    // in quotes that starts with '#' is not a comment.
    if (words.empty() || (!words[0].quoted && words[0].text[0] == '#')) continue;
    const std::string& head = words[0].text;
    if (head == "title") {
      if (words.size() != 2 || !words[1].quoted) return fail("expected title \"TEXT\"");
      result.title = words[1].text;
      continue;
    }
    if (head == "size") {
      long w = 0, h = 0, mw = 0, mh = 0;
      // Either "size W H" (three words) or "size W H min W H" (six words, the fourth being "min").
      // "size 837 204 min 380 202" gives 837x204, with 380x202 as the least size.
      const bool plain = words.size() == 3, withMinimum = words.size() == 6 && words[3].text == "min";
      if ((!plain && !withMinimum) || !whole(words[1], 1, 32767, w) || !whole(words[2], 1, 32767, h) ||
          (withMinimum && (!whole(words[4], 1, 32767, mw) || !whole(words[5], 1, 32767, mh))))
        return fail("expected size W H [min W H] (whole numbers of pixels from 1)");
      result.width = int16_t(w);
      result.height = int16_t(h);
      // Without "min" the least size becomes 0, which also replaces a least size given on an
      // earlier size line.
      result.minWidth = int16_t(mw);
      result.minHeight = int16_t(mh);
      continue;
    }
    // Any head word other than title, size and item is an error.
    if (head != "item") return fail("unknown statement '" + head + "'");
    if (words.size() < 4) return fail("expected item ID KIND \"TEXT\" [OPTIONS]");
    DialogItem item;
    long id = 0;
    if (!whole(words[1], 1, 32767, id)) return fail("the item id must be a whole number from 1 to 32767");
    item.id = int16_t(id);
    // std::set::insert reports false in .second when the id was already taken.
    if (!ids.insert(item.id).second) return fail("item " + std::to_string(id) + " is given twice");
    // The loop does not stop at a match; the duplicate kinds in the table map to the same value,
    // so the result is the same. A quoted kind word never matches and leaves kDGNoItem.
    for (const KindName& k : kKinds)
      if (!words[2].quoted && words[2].text == k.word) item.kind = k.kind;
    if (item.kind == platform::kDGNoItem) return fail("unknown item kind '" + words[2].text + "'");
    if (!words[3].quoted) return fail("the item's text must be in double quotes");
    item.text = words[3].text;
    // Options that take arguments advance i past them themselves.
    for (std::size_t i = 4; i < words.size(); ++i) {
      const std::string& option = words[i].text;
      // Advances i onto the argument only when one exists; words[++i] both moves and reads it.
      auto numberAfter = [&](double& out) { return i + 1 < words.size() && number(words[++i], out); };
      if (words[i].quoted) return fail("unexpected text \"" + option + "\"");
      if (option == "disabled") {
        item.enabled = false;
      } else if (option == "hidden") {
        item.visible = false;
      } else if (option == "multiple") {
        item.multiple = true;
      } else if (option == "group") {
        long g = 0;
        if (i + 1 >= words.size() || !whole(words[++i], 0, 1000000, g)) return fail("group needs a whole number");
        item.group = int32_t(g);
      } else if (option == "min") {
        if (!numberAfter(item.minimum)) return fail("min needs a number");
        item.hasMinimum = true;
      } else if (option == "max") {
        if (!numberAfter(item.maximum)) return fail("max needs a number");
        item.hasMaximum = true;
      } else if (option == "tabs") {
        long w = 0;
        // Takes consecutive whole numbers, stopping at the first word that is not one. "tabs 110
        // 200 60 60 disabled" gives four widths and leaves "disabled" as the next option.
        while (i + 1 < words.size() && whole(words[i + 1], 1, 32767, w)) {
          item.tabs.push_back(int16_t(w));
          ++i;
        }
        if (item.tabs.empty()) return fail("tabs needs the column widths");
      } else if (option == "entries") {
        // Takes the quoted words that follow, each enabled, keeping entryEnabled the same length
        // as entries; "entries" with no texts is accepted.
        while (i + 1 < words.size() && words[i + 1].quoted) {
          item.entries.push_back(words[++i].text);
          item.entryEnabled.push_back(true);
        }
      } else if (option == "rect") {
        // Four whole numbers, each from -32768 to 32767, stored in the order written.
        long r[4];
        for (long& v : r)
          if (i + 1 >= words.size() || !whole(words[++i], -32768, 32767, v)) return fail("rect needs four numbers");
        item.rect = platform::DGRect{int16_t(r[0]), int16_t(r[1]), int16_t(r[2]), int16_t(r[3])};
      } else {
        return fail("unknown option '" + option + "'");
      }
    }
    // A pop-up with entries starts on its first entry; value is 1-based.
    if (item.kind == platform::kDGPopup && !item.entries.empty()) item.value = 1;
    if (!item.entries.empty() && item.kind != platform::kDGPopup) return fail("only pop-ups have entries");
    if (!item.tabs.empty() && item.kind != platform::kDGList) return fail("only lists have tabs");
    result.items.push_back(std::move(item));
  }
  layout = std::move(result);
  return true;
}

}  // namespace standin
