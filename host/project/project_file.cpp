/*
 * Reads a project file's JSON text into ProjectData and writes ProjectData back as that text; it
 * also maps element kinds, attribute types and working units between their names and their codes.
 * Reading goes through JsonPull: Reader::parse walks the top-level object key by key, keeps each
 * known section as its own JsonTree, and hands each "elements" item to element() as soon as it is
 * read. Once the text has ended, read() checks the kept sections in a fixed order. Checks that
 * need the whole file (listed databases, GUIDs and groups) are held in placed_ and links_ until
 * streamedElements and groupsFit run. Writing builds the other sections with
 * nlohmann::ordered_json and appends one line per element through ElementWriter, which must stay
 * key for key in step with elementJson.
 */
#include "host/project/project_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <string_view>
#include <unordered_set>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "host/files/file_library.h"
#include "host/files/file_replace.h"
#include "host/project/json_pull.h"

namespace standin {

// read() refuses any "format" other than this exact string, and serialiseProject always writes it.
const char* const kProjectFileFormat = "trestlar-project";

namespace {

// Searched linearly in both directions by elementKind and elementKindName, so each name and each
// code appears once. The codes have gaps (12 to 14 are absent), so a code is never an index into
// the table.
const struct {
  const char* name;
  int32_t typeID;
} kKinds[] = {
    {"wall", 1},          {"column", 2},          {"beam", 3},             {"window", 4},
    {"door", 5},          {"object", 6},          {"lamp", 7},             {"slab", 8},
    {"roof", 9},          {"mesh", 10},           {"dimension", 11},       {"text", 15},
    {"label", 16},        {"zone", 17},           {"hatch", 18},           {"line", 19},
    {"polyline", 20},     {"arc", 21},            {"circle", 22},          {"hotspot", 24},
    {"sectionReference", 25}, {"group", 28},      {"proxy", 29},           {"drawing", 30},
    {"image", 31},        {"elevationReference", 33}, {"curtainWall", 37}, {"curtainWallSegment", 38},
    {"curtainWallFrame", 39}, {"curtainWallPanel", 40}, {"curtainWallJunction", 41},
    {"curtainWallAccessory", 42},
};

}  // namespace

// Matches exactly, case included; typeID is left untouched for an unknown name. For example,
// "curtainWall" gives 37.
bool elementKind(const std::string& kind, int32_t& typeID) {
  for (const auto& k : kKinds) {
    if (kind == k.name) {
      typeID = k.typeID;
      return true;
    }
  }
  return false;
}

// Gives an empty string for a code the table lacks, such as 12.
std::string elementKindName(int32_t typeID) {
  for (const auto& k : kKinds)
    if (k.typeID == typeID) return k.name;
  return std::string();
}


namespace {

// Indexed by attribute type code. The empty entries at 0, 2 and 8 mark codes that have no name, so
// both lookups treat those codes as unknown.
const char* const kAttributeTypes[] = {"",         "pen",  "",     "lineType",     "fill", "composite",
                                       "material", "city", "",     "zoneCategory", "font"};

}  // namespace

// Empty entries are skipped so that an empty name never matches code 2 or 8; an unknown name gives
// 0. For example, "fill" gives 4.
int32_t attributeTypeCode(const std::string& name) {
  for (int32_t i = 1; i <= 10; ++i)
    if (kAttributeTypes[i][0] && name == kAttributeTypes[i]) return i;
  return 0;
}

// Codes outside 1..10 give an empty string, and codes 2 and 8 do too through their empty entries.
std::string attributeTypeName(int32_t type) {
  return type >= 1 && type <= 10 ? kAttributeTypes[type] : std::string();
}

// Only these two fields take part in equality.
bool operator==(const ProjectSettings& a, const ProjectSettings& b) {
  return a.workingUnits == b.workingUnits && a.groupsSuspended == b.groupsSuspended;
}

namespace {
// Declared here so that ProjectData equality can compare models by their written text.
std::string modelText(const ModelData& model);
}  // namespace

// Models compare through their serialised JSON. Two models are equal only when writeModel gives
// the same text for both, so the order of elements, fields and list items all matter.
bool operator==(const ProjectData& a, const ProjectData& b) {
  return a.settings == b.settings && a.libraryFolders == b.libraryFolders && a.moduleData == b.moduleData &&
         modelText(a.model) == modelText(b.model);
}

// Accepts only well-formed UTF-8: no overlong forms, no surrogates and nothing above U+10FFFF.
// Empty text passes.
bool isUtf8(const std::string& text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    unsigned char c = s[i];
    // ASCII bytes stand alone.
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    // Narrowing this range for particular lead bytes is what rules out overlong, surrogate and
    // out-of-range sequences.
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    // Lead bytes 0xC0 and 0xC1 fall through to the refusal, because they could only begin overlong
    // two-byte forms.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      // After E0 the second byte must be A0..BF, or the form is overlong; after ED it must be
      // 80..9F, or it encodes a surrogate.
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      // After F0 the second byte must be 90..BF, or the form is overlong; after F4 it must be
      // 80..8F, which keeps the value at or below U+10FFFF.
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      // A continuation byte (80..BF) used as a lead byte, and any byte F5..FF, is refused here.
      return false;
    }
    // The length test comes first, so no byte past the end is ever read; a lone C3 at the end of
    // the text fails here.
    if (n - i < length || s[i + 1] < low || s[i + 1] > high) return false;
    // Bytes after the second only need the 10xxxxxx pattern, since the second byte's range already
    // settled the checks that depend on the lead byte.
    for (std::size_t k = 2; k < length; ++k)
      if ((s[i + k] & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

namespace {


// Each unit's own name, in code order, and the names it is written under.
const char* const kUnitNames[] = {"metres",      "centimetres",      "millimetres",   "feetAndFractionalInches",
                                  "feetAndDecimalInches", "decimalFeet", "fractionalInches", "decimalInches"};
// settings.workingUnits accepts these two group names as well as the unit names.
const char* const kMetricName = "metric";
const char* const kImperialName = "imperial";

// The standard base64 alphabet: a character's index in it is its 6-bit value.
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each 3 bytes become 4 characters, and a short last group is padded with '='. For example, the
// single byte 0x4D gives v = 0x4D0000 and so "TQ==".
std::string toBase64(const std::string& bytes) {
  std::string out;
  // Reserves exactly ceil(n/3)*4 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 2]));
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    // When the last group holds only one byte, both the third and the fourth characters are '='.
    out += i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kBase64[v & 63] : '=';
  }
  return out;
}

// Gives -1 for a character outside the alphabet. The test for NUL is needed because strchr finds
// kBase64's own terminator for c == 0 and would give 64.
int base64Value(char c) {
  const char* at = c ? std::strchr(kBase64, c) : nullptr;
  return at ? int(at - kBase64) : -1;
}

// Decodes padded base64; false on any other text.
bool fromBase64(std::string_view text, std::string& bytes) {
  // Empty text decodes to empty bytes.
  if (text.size() % 4 != 0) return false;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    // Padding is recognised only in the last group: "TQ==" has pad 2 and "TWE=" has pad 1. A '='
    // anywhere else reaches base64Value and fails with -1.
    int pad = last && text[i + 3] == '=' ? (text[i + 2] == '=' ? 2 : 1) : 0;
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      // Padded positions count as zero bits, so v keeps its 24-bit layout.
      int d = k >= 4 - pad ? 0 : base64Value(text[i + std::size_t(k)]);
      if (d < 0) return false;
      v = (v << 6) | uint32_t(d);
    }
    // Appends 3 - pad bytes; "TQ==" gives v = 0x4D0000 and the one byte 0x4D.
    out += char((v >> 16) & 0xFF);
    if (pad < 2) out += char((v >> 8) & 0xFF);
    if (pad < 1) out += char(v & 0xFF);
  }
  // bytes changes only on success.
  bytes.swap(out);
  return true;
}

// A refusal's text as messages show it: bytes that are not UTF-8 (a quoted piece of a bad
// file) written as \xNN.
std::string shownProblem(const std::string& problem) {
  // UTF-8 text passes unchanged. Otherwise every byte of 0x80 or above is escaped, including the
  // bytes of valid sequences, so é (C3 A9) becomes \xC3\xA9.
  if (isUtf8(problem)) return problem;
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (char c : problem) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      shown += c;
    } else {
      shown += "\\x";
      shown += kHex[b >> 4];
      shown += kHex[b & 15];
    }
  }
  return shown;
}

// Quotes the key as it is, with no escaping.
std::string keyName(const std::string& key) { return "\"" + key + "\""; }

// Where a value stands, as messages name it: a head ("elements[3] (object ...)") and, for an
// item of a list inside it, the list's name and the index. Spelled out only for a refusal.
struct Place {
  // head is held by reference, so the string passed in must outlive the Place; each use here
  // builds the Place inside a single call. The one-argument constructor lets the checkers take a
  // plain std::string.
  Place(const std::string& head) : head(head) {}  // a plain name converts
  Place(const std::string& head, const char* list, std::size_t index) : head(head), list(list), index(index) {}
  // For example, head "elements[3] (door G)", list ": parameters[" and index 2 give "elements[3]
  // (door G): parameters[2]".
  std::string str() const { return list ? head + list + std::to_string(index) + "]" : head; }

  const std::string& head;
  const char* list = nullptr;
  std::size_t index = 0;
};

// The top-level keys whose values are read; others are checked and passed over.
const char* const kSections[] = {"format", "version", "settings", "library", "moduleData", "plan",
                                 "storeys", "layers", "attributes", "databases", "groups", "elements"};
// Fixes the size of sections_, which has one tree per name, at the same index.
constexpr std::size_t kSectionCount = sizeof kSections / sizeof kSections[0];

// Reads a project file's text; problem names the first thing refused. The elements are read
// one at a time as the text is read, so that the whole list never stands in memory: each goes
// to the sink as it is read, or without one into the model. The other sections are small and
// are read whole, then checked in a fixed order.
class Reader {
 public:
  // sink_ is a reference, so the sink must outlive the Reader. An empty sink sends the elements
  // into elements_ instead.
  explicit Reader(const ElementSink& sink) : sink_(sink) {}

  // Reads the text through pull into data; false with problem() set (data untouched).
  bool parse(JsonPull& pull, ProjectData& data) {
    // When the text is not an object, beginTopObject's result is not needed: isObject stays false
    // both for another value and for a refusal, and readTopValue then either reports the refusal
    // or reads the value.
    bool isObject = false;
    pull.beginTopObject(isObject);
    if (!isObject) {
      JsonTree top;
      // A well-formed top-level value that is not an object is refused only after the whole text
      // is checked, so a syntax error is reported first.
      if (!pull.readTopValue(top) || !pull.end()) return syntax(pull);
      return refuse("the top level must be an object");
    }
    std::string key;
    bool ended = false;
    // The loop stops at '}' with ended true, or on a refusal with ended false; the test after the
    // loop tells the two apart.
    while (pull.nextKey(key, ended)) {
      std::size_t s = 0;
      while (s < kSectionCount && key != kSections[s]) ++s;
      // Keys that are not in kSections are checked for syntax but not kept.
      if (s == kSectionCount) {
        if (!pull.skipValue()) break;
        continue;
      }
      if (key == "elements") {
        // Every "elements" key is counted, so a repeated list is refused later by streamedElements
        // rather than merged.
        ++elementLists_;
        bool isArray = false;
        if (!pull.beginArray(isArray)) break;
        elementsListed_ = isArray;
        if (isArray) {
          bool listEnded = false;
          while (pull.nextItem(listEnded) && pull.readValue(item_)) streamed(JsonValue::root(item_));
          if (!listEnded) break;
          // Empties any tree left by an earlier "elements" key that was not an array.
          sections_[s].clear();
          continue;
        }
      }
      // A repeated section key replaces the tree read before it, because readValue empties the
      // tree first, so the last value wins. A non-array "elements" value is kept here and is
      // refused later by model().
      if (!pull.readValue(sections_[s])) break;
    }
    // Syntax refusals take precedence over every content check, because read() runs only once the
    // whole text has parsed and nothing but white space follows it.
    if (!ended || !pull.end()) return syntax(pull);
    return read(data);
  }

  const std::string& problem() const { return problem_; }

 private:
  // Shows pull's message with any non-UTF-8 bytes escaped.
  bool syntax(const JsonPull& pull) { return refuse(shownProblem(pull.problem())); }

  // The top-level value of a key, or none.
  JsonValue top(const char* key) const {
    for (std::size_t s = 0; s < kSectionCount; ++s)
      if (std::strcmp(key, kSections[s]) == 0) return JsonValue::root(sections_[s]);
    return JsonValue();
  }

  // An element of the list, as the text is read. Past a refused element the rest are only
  // read, for the text's own errors.
  void streamed(JsonValue value) {
    // at counts every item, including those after the first refusal, so the indexes in messages
    // match the file.
    const std::size_t at = elementCount_++;
    // After the first refused element, later elements are only parsed by JsonPull and never
    // checked.
    if (!elementFailed_ && !element(value, at)) {
      elementFailed_ = true;
      elementFailedAt_ = at;
      // The refusal is held back and problem_ is cleared, so problems that read() finds in the
      // other sections are reported before it; streamedElements reports it after the database
      // check.
      elementProblem_ = problem_;
      problem_.clear();
    }
  }

  bool read(ProjectData& data) {
    JsonValue format = top("format");
    // format is checked before version, so a JSON file of some other kind gets this message rather
    // than a complaint about its version.
    if (!format) return refuse("not a Trestlar project file (\"format\" is missing)");
    if (!format.is_string() || format.text() != kProjectFileFormat)
      return refuse("not a Trestlar project file (\"format\" must be \"" + std::string(kProjectFileFormat) + "\")");
    JsonValue version = top("version");
    if (!version) return missing("version");
    if (!version.is_number_integer()) return wrongType("version", "a whole number");
    // An unsigned value above INT64_MAX becomes -1 so that it falls below the oldest version. For
    // example, 18446744073709551615 gives -1 and is refused.
    int64_t number = version.is_number_unsigned() ? (version.whole() > uint64_t(INT64_MAX) ? -1 : int64_t(version.whole()))
                                                  : version.integer();
    if (number < kOldestProjectFileVersion || number > kProjectFileVersion)
      return refuse("unknown schema version " + version.dump() + " (this build reads " +
                    std::to_string(kOldestProjectFileVersion) + " to " + std::to_string(kProjectFileVersion) + ")");
    // Everything is built in a local value, so data stays as it was on any refusal.
    ProjectData read;
    // This order decides which problem is reported when there are several.
    if (!settings(read.settings) || !library(read.libraryFolders) || !moduleData(read.moduleData)) return false;
    // Version 1 has no model sections of its own, but a file of that version that carries them
    // has them read: ignoring them would save the project without its elements.
    if (!model(read.model)) return false;
    data = std::move(read);
    return true;
  }

  // Always returns false, so that callers can return its result directly.
  bool refuse(const std::string& problem) {
    problem_ = problem;
    return false;
  }
  bool missing(const std::string& key) { return refuse(keyName(key) + " is missing"); }
  bool wrongType(const std::string& key, const std::string& what) { return refuse(keyName(key) + " must be " + what); }

  // The section named key: none when absent (and not required), false when refused.
  bool section(const char* key, bool required, JsonValue& out) {
    out = top(key);
    // An absent optional section gives an empty out and true; callers test out before using it.
    if (!out) return required ? missing(key) : true;
    if (!out.is_object()) return wrongType(key, "an object");
    return true;
  }

  // workingUnits is required. groupsSuspended is optional and keeps ProjectSettings' default when
  // it is absent.
  bool settings(ProjectSettings& out) {
    JsonValue s;
    if (!section("settings", true, s)) return false;
    ProjectSettings read;
    JsonValue units = s.find("workingUnits");
    if (!units) return missing("settings.workingUnits");
    if (!units.is_string()) return wrongType("settings.workingUnits", "a string");
    // Takes "metric", "imperial" or any of the kUnitNames entries that kAllWorkingUnits lists.
    if (!workingUnitsOf(std::string(units.text()), read.workingUnits))
      return refuse("\"settings.workingUnits\" must be \"metric\", \"imperial\" or a unit's name (\"metres\", "
                    "\"centimetres\", \"millimetres\", \"feetAndFractionalInches\", \"feetAndDecimalInches\", "
                    "\"decimalFeet\", \"fractionalInches\", \"decimalInches\"), not " +
                    units.dump());
    JsonValue suspended = s.find("groupsSuspended");
    if (suspended) {
      if (!suspended.is_boolean()) return wrongType("settings.groupsSuspended", "true or false");
      read.groupsSuspended = suspended.boolean();
    }
    out = read;
    return true;
  }

  // The section and its folders list are both optional, and either one absent gives an empty list.
  // Each folder must be a non-empty string, and refusals name its index, as in
  // "library.folders[2]".
  bool library(std::vector<std::string>& out) {
    JsonValue l;
    if (!section("library", false, l)) return false;
    std::vector<std::string> folders;
    if (l) {
      JsonValue list = l.find("folders");
      if (list) {
        if (!list.is_array()) return wrongType("library.folders", "an array of folder paths");
        std::size_t i = 0;
        for (JsonValue folder : list) {
          std::string key = "library.folders[" + std::to_string(i++) + "]";
          if (!folder.is_string()) return wrongType(key, "a string");
          if (folder.text().empty()) return refuse(keyName(key) + " must not be empty");
          folders.emplace_back(folder.text());
        }
      }
    }
    out.swap(folders);
    return true;
  }

  // encoding defaults to "text" when absent, and data is required once the section is present. An
  // absent section leaves out empty.
  bool moduleData(std::string& out) {
    JsonValue m;
    if (!section("moduleData", false, m)) return false;
    std::string bytes;
    if (m) {
      bool base64 = false;
      JsonValue encoding = m.find("encoding");
      if (encoding) {
        if (!encoding.is_string()) return wrongType("moduleData.encoding", "a string");
        if (encoding.text() == "base64") base64 = true;
        else if (encoding.text() != "text")
          return refuse("\"moduleData.encoding\" must be \"text\" or \"base64\", not " + encoding.dump());
      }
      JsonValue text = m.find("data");
      if (!text) return missing("moduleData.data");
      if (!text.is_string()) return wrongType("moduleData.data", "a string");
      if (!base64) bytes = std::string(text.text());
      else if (!fromBase64(text.text(), bytes)) return refuse("\"moduleData.data\" is not valid base64");
    }
    out.swap(bytes);
    return true;
  }


  // ---- the model sections (version 2) ----

  bool number(JsonValue o, const char* k, const Place& where, double& out, bool required = false) {
    JsonValue it = o.find(k);
    if (!it) return required ? missing(where.str() + "." + k) : true;
    if (!it.is_number()) return wrongType(where.str() + "." + k, "a number");
    out = it.number();
    if (!std::isfinite(out)) return wrongType(where.str() + "." + k, "a finite number");
    return true;
  }
  bool whole(JsonValue o, const char* k, const Place& where, int32_t& out, int64_t lo, int64_t hi,
             bool required = false) {
    return wholeOf(o.find(k), k, where, out, lo, hi, required);
  }
  // The same for a member already found (it), named k.
  bool wholeOf(JsonValue it, const char* k, const Place& where, int32_t& out, int64_t lo, int64_t hi,
               bool required = false) {
    if (!it) return required ? missing(where.str() + "." + k) : true;
    if (!it.is_number_integer()) return wrongType(where.str() + "." + k, "a whole number");
    // An unsigned value above hi becomes hi + 1 so that the range check refuses it and the cast
    // cannot wrap. For example, with hi 32767, the value 4000000000 becomes 32768 and is refused.
    int64_t v = it.is_number_unsigned() ? (it.whole() > uint64_t(hi) ? hi + 1 : int64_t(it.whole())) : it.integer();
    if (v < lo || v > hi)
      return refuse(keyName(where.str() + "." + k) + " must be from " + std::to_string(lo) + " to " + std::to_string(hi));
    // Every caller passes bounds within int32_t, so a value that passed the range check keeps its
    // value through the cast.
    out = int32_t(v);
    return true;
  }
  bool text(JsonValue o, const char* k, const Place& where, std::string& out, bool required = false) {
    return textOf(o.find(k), k, where, out, required);
  }
  bool textOf(JsonValue it, const char* k, const Place& where, std::string& out, bool required = false) {
    if (!it) return required ? missing(where.str() + "." + k) : true;
    if (!it.is_string()) return wrongType(where.str() + "." + k, "a string");
    // Copies the bytes as they are, embedded NULs included.
    out.assign(it.text().data(), it.text().size());
    return true;
  }
  // Never required: an absent flag leaves out at its default.
  bool flag(JsonValue o, const char* k, const Place& where, bool& out) {
    JsonValue it = o.find(k);
    if (!it) return true;
    if (!it.is_boolean()) return wrongType(where.str() + "." + k, "true or false");
    out = it.boolean();
    return true;
  }
  bool guid(JsonValue o, const char* k, const Place& where, std::string& out, bool required) {
    if (!text(o, k, where, out, required)) return false;
    // An optional GUID may be empty, which is how "no group" is written; any other value must
    // match the pattern.
    if (out.empty() && !required) return true;
    if (!validGuid(out)) return refuse(keyName(where.str() + "." + k) + " is not a GUID (8-4-4-4-12 hex digits)");
    return true;
  }
  // Requires 36 characters, dashes at 8, 13, 18 and 23, and hex digits of either case everywhere
  // else, as in "0123ABCD-0000-0000-0000-00000000abcd".
  static bool validGuid(const std::string& g) {
    if (g.size() != 36) return false;
    for (std::size_t i = 0; i < g.size(); ++i) {
      bool dash = i == 8 || i == 13 || i == 18 || i == 23;
      if (dash ? g[i] != '-' : !std::isxdigit(static_cast<unsigned char>(g[i]))) return false;
    }
    return true;
  }
  bool array(JsonValue o, const char* k, const Place& where, JsonValue& out) {
    out = o.find(k);
    if (!out) return true;
    // The key is appended with no dot, so callers pass where already ending in '.'.
    if (!out.is_array()) return wrongType(where.str() + k, "an array");
    return true;
  }
  // A top-level list: none when absent.
  bool list(const char* k, JsonValue& out) {
    // An absent list leaves out empty, so the loops over it run no times.
    out = top(k);
    if (!out) return true;
    if (!out.is_array()) return wrongType(k, "an array");
    return true;
  }

  // The plan window's visible area: four finite numbers, the lower corner first.
  bool zoom(JsonValue plan, ModelData& m) {
    // A wrong size, a non-number or a non-finite item all get the same message. m.zoom may be
    // partly written before a refusal, but m is then thrown away.
    JsonValue it = plan.find("zoom");
    if (!it) return true;
    const char* what = "four numbers: xMin, yMin, xMax, yMax";
    if (!it.is_array() || it.size() != 4) return wrongType("plan.zoom", what);
    std::size_t k = 0;
    for (JsonValue v : it) {
      if (!v.is_number()) return wrongType("plan.zoom", what);
      m.zoom[k] = v.number();
      if (!std::isfinite(m.zoom[k++])) return wrongType("plan.zoom", what);
    }
    // Equal corners are allowed, so a zero-width area passes.
    if (m.zoom[0] > m.zoom[2] || m.zoom[1] > m.zoom[3])
      return refuse("\"plan.zoom\" must give the lower corner first (xMin <= xMax, yMin <= yMax)");
    // zoomed records that the zoom was given, so writeModel writes it back.
    m.zoomed = true;
    return true;
  }

  // Checks plan, storeys, layers, attributes, databases and groups in that order, then the
  // streamed elements and the group links; out is set only when everything passes.
  bool model(ModelData& out) {
    ModelData m;
    JsonValue items;
    JsonValue plan = top("plan");
    if (plan) {
      if (!plan.is_object()) return wrongType("plan", "an object");
      // currentStorey is optional and keeps ModelData's default when absent.
      if (!whole(plan, "currentStorey", std::string("plan"), m.currentStorey, -32768, 32767) || !zoom(plan, m)) return false;
    }
    if (!list("storeys", items)) return false;
    std::size_t i = 0;
    for (JsonValue s : items) {
      std::string where = "storeys[" + std::to_string(i++) + "]";
      if (!s.is_object()) return wrongType(where, "an object");
      FileStorey st;
      if (!whole(s, "index", where, st.index, -32768, 32767, true) || !number(s, "elevation", where, st.elevation, true) ||
          !text(s, "name", where, st.name))
        return false;
      // Storey indexes must be unique; each new storey is compared with every earlier one.
      for (const auto& other : m.storeys)
        if (other.index == st.index) return refuse(keyName(where + ".index") + " repeats storey " + std::to_string(st.index));
      m.storeys.push_back(st);
    }
    if (!list("layers", items)) return false;
    i = 0;
    for (JsonValue l : items) {
      std::string where = "layers[" + std::to_string(i++) + "]";
      if (!l.is_object()) return wrongType(where, "an object");
      FileLayer layer;
      if (!whole(l, "index", where, layer.index, 1, 32767, true) || !text(l, "name", where, layer.name) ||
          !flag(l, "hidden", where, layer.hidden) || !flag(l, "locked", where, layer.locked))
        return false;
      m.layers.push_back(layer);
    }
    if (!list("attributes", items)) return false;
    i = 0;
    for (JsonValue a : items)
      if (!attribute(a, i++, m)) return false;
    if (!list("databases", items)) return false;
    i = 0;
    for (JsonValue d : items) {
      std::string where = "databases[" + std::to_string(i++) + "]";
      if (!d.is_object()) return wrongType(where, "an object");
      FileDatabase db;
      if (!text(d, "kind", where, db.kind, true) || !whole(d, "index", where, db.index, 1, 999999, true) ||
          !whole(d, "number", where, db.number, 0, 32767) || !text(d, "name", where, db.name) ||
          !number(d, "angle", where, db.angle))
        return false;
      DatabaseName parsed;
      // The kind is checked by parsing kind + " 1" with parseDatabaseText. "plan" and "model" are
      // refused here whatever that parse says.
      if (db.kind == "plan" || db.kind == "model" || !parseDatabaseText(db.kind + " 1", parsed))
        return refuse(keyName(where + ".kind") + " names no database kind: " + jsonQuoted(db.kind));
      // cut is optional; when it is absent, FileDatabase's defaults stand.
      JsonValue cut = d.find("cut");
      if (cut) {
        if (!cut.is_array() || cut.size() != 4) return wrongType(where + ".cut", "four numbers");
        int k = 0;
        for (JsonValue v : cut) {
          if (!v.is_number()) return wrongType(where + ".cut", "four numbers");
          db.cut[k++] = v.number();
        }
      }
      // The pair of kind and index must be unique among the databases.
      for (const auto& other : m.databases)
        if (other.kind == db.kind && other.index == db.index)
          return refuse(keyName(where) + " repeats " + db.kind + " " + std::to_string(db.index));
      m.databases.push_back(db);
    }
    if (!list("groups", items)) return false;
    i = 0;
    for (JsonValue g : items) {
      std::string where = "groups[" + std::to_string(i++) + "]";
      if (!g.is_object()) return wrongType(where, "an object");
      FileGroup group;
      // A group's own GUID is required, while its parent group may be empty.
      if (!guid(g, "guid", where, group.guid, true) || !text(g, "name", where, group.name) ||
          !guid(g, "group", where, group.group, false) || !flag(g, "locked", where, group.locked))
        return false;
      m.groups.push_back(group);
    }
    // elementsListed_ reflects the last "elements" key given, so this refuses a file whose last
    // "elements" was not an array.
    if (elementLists_ > 0 && !elementsListed_) return wrongType("elements", "an array");
    // Without an "elements" key, m.elements stays empty and nothing streamed is checked.
    if (elementLists_ > 0 && !streamedElements(m)) return false;
    // Runs last because it needs the GUIDs and groups of every element, which links_ holds.
    if (!groupsFit(m)) return false;
    out = std::move(m);
    return true;
  }

  // Every GUID once; every group named exists and no group contains itself.
  bool groupsFit(const ModelData& m) {
    // GUIDs compare without regard to case, by upper-casing them. parent maps each group's GUID to
    // its parent's, which is empty for a top-level group.
    std::map<std::string, std::string> parent;
    std::unordered_set<std::string> seen;
    auto upper = [](std::string g) {
      for (char& c : g) c = char(std::toupper(static_cast<unsigned char>(c)));
      return g;
    };
    for (std::size_t i = 0; i < m.groups.size(); ++i) {
      std::string g = upper(m.groups[i].guid);
      // Group GUIDs and then element GUIDs go into one set, so a GUID shared by a group and an
      // element is also refused as used twice.
      if (!seen.insert(g).second) return refuse("GUID " + m.groups[i].guid + " is used twice");
      parent[g] = upper(m.groups[i].group);
    }
    seen.reserve(seen.size() + links_.size());
    for (const Link& e : links_)
      if (!seen.insert(upper(e.guid)).second) return refuse("GUID " + e.guid + " is used twice");
    for (std::size_t i = 0; i < m.groups.size(); ++i) {
      std::string at = upper(m.groups[i].guid);
      // Walks up from each group. A walk with more steps than there are groups must have visited
      // some group twice. For example, with A→B→A and two groups, depth reaches 3 > 2 and the walk
      // is refused.
      for (std::size_t depth = 0; !parent[at].empty(); ++depth) {
        // A parent GUID that names no group is refused, naming the index of the group that gave
        // it.
        if (!parent.count(parent[at])) return refuse("groups[" + std::to_string(i) + "]: no group " + parent[at]);
        if (depth > m.groups.size()) return refuse("groups[" + std::to_string(i) + "] contains itself");
        at = parent[at];
      }
    }
    // This runs only when every element passed, so links_ holds one entry per element in file
    // order and i is that element's index.
    for (std::size_t i = 0; i < links_.size(); ++i) {
      const std::string& g = links_[i].group;
      if (!g.empty() && !parent.count(upper(g)))
        return refuse("elements[" + std::to_string(i) + "] (" + links_[i].guid + "): no group " + g);
    }
    return true;
  }

  // The elements read while parsing: the first refusal in file order (an element in a
  // database the file does not list counts where that element stands), else the elements.
  bool streamedElements(ModelData& m) {
    if (elementLists_ > 1) return refuse("\"elements\" is given twice");
    // Holds the parsed (kind, index) of each listed database, for comparison with the parsed
    // database of each recorded element.
    std::set<std::pair<int32_t, int32_t>> known;
    for (const auto& d : m.databases) {
      DatabaseName dn;
      if (parseDatabaseText(d.kind + " " + std::to_string(d.index), dn)) known.emplace(dn.kind, dn.index);
    }
    // placed_ is in file order, and entries after the failed element are skipped, so the earliest
    // problem in the file is reported. For example, with a refusal at element 5 and an unlisted
    // database at element 2, element 2's message wins.
    for (const Placed& p : placed_) {
      if (elementFailed_ && p.at > elementFailedAt_) break;
      if (!known.count({p.database.kind, p.database.index}))
        return refuse(p.name + ": no database " + jsonQuoted(p.text) + " in \"databases\"");
    }
    if (elementFailed_) return refuse(elementProblem_);
    // With a sink, elements_ is empty, because the sink already took every element.
    m.elements = std::move(elements_);
    return true;
  }

  static std::string article(const std::string& kind) {
    // Gives "an" before a, e, i or o, so "an arc" but "a lamp"; an empty kind gets "a ".
    return (std::string("aeio").find(kind.empty() ? 'x' : kind[0]) != std::string::npos ? "an " : "a ") + kind;
  }

  // The type must be named in kAttributeTypes, the index must be 1..32767 and the name 1 to 31
  // bytes. data may decode to at most 216 bytes; skins must come in 16-byte units and appear only
  // on type 5 (composite); parameters appear only on type 9 (zoneCategory). Each (type, index)
  // pair must be unique.
  bool attribute(JsonValue a, std::size_t i, ModelData& m) {
    std::string where = "attributes[" + std::to_string(i) + "]";
    if (!a.is_object()) return wrongType(where, "an object");
    FileAttribute fa;
    if (!text(a, "type", where, fa.type, true) || !whole(a, "index", where, fa.index, 1, 32767, true) ||
        !text(a, "name", where, fa.name, true) || !whole(a, "flags", where, fa.flags, -32768, 32767))
      return false;
    int32_t type = attributeTypeCode(fa.type);
    if (type == 0) return refuse(keyName(where + ".type") + " names no attribute type: " + jsonQuoted(fa.type));
    if (fa.name.empty() || fa.name.size() > 31) return refuse(keyName(where + ".name") + " must be 1 to 31 bytes");
    std::string data, skins;
    // data and skins are optional; an absent one stays empty and decodes to empty bytes.
    if (!text(a, "data", where, data) || !text(a, "skins", where, skins)) return false;
    if (!fromBase64(data, fa.data)) return refuse(keyName(where + ".data") + " is not valid base64");
    if (fa.data.size() > 216) return refuse(keyName(where + ".data") + " holds more than 216 bytes");
    if (!fromBase64(skins, fa.skins)) return refuse(keyName(where + ".skins") + " is not valid base64");
    if (fa.skins.size() % 16 != 0) return refuse(keyName(where + ".skins") + " must hold 16 bytes a skin");
    if (type != 5 && !fa.skins.empty()) return refuse(where + ": only a composite has skins");
    JsonValue params;
    // where gets a trailing '.', because array() appends the key without one.
    if (!array(a, "parameters", where + ".", params)) return false;
    if (params && type != 9) return refuse(where + ": only a zone category has parameters");
    std::size_t k = 0;
    if (params)
      for (JsonValue p : params)
        if (!parameter(p, Place(where, ": parameters[", k++), fa.parameters)) return false;
    for (const auto& other : m.attributes)
      if (other.type == fa.type && other.index == fa.index)
        return refuse(keyName(where) + " repeats " + fa.type + " " + std::to_string(fa.index));
    m.attributes.push_back(std::move(fa));
    return true;
  }

  // A record's fields in the order of their names, each name once (the last value given).
  void recordFields(JsonValue record) {
    // fields_ is a member reused for every element, so it keeps its capacity from one element to
    // the next.
    fields_.clear();
    for (JsonValue f : record) fields_.push_back(f);
    // stable_sort keeps the file's order among equal keys, so the pass below keeps the last value
    // given. For example, {"b":1,"a":2,"b":3} gives a:2 and b:3.
    std::stable_sort(fields_.begin(), fields_.end(), [](JsonValue a, JsonValue b) { return a.key() < b.key(); });
    std::size_t kept = 0;
    for (std::size_t k = 0; k < fields_.size(); ++k) {
      // A later duplicate overwrites the entry already kept.
      if (kept > 0 && fields_[kept - 1].key() == fields_[k].key()) fields_[kept - 1] = fields_[k];
      else fields_[kept++] = fields_[k];
    }
    fields_.resize(kept);
  }

  // Checks one element, then hands it to the sink or adds it to elements_; on a refusal problem_
  // says why and nothing is kept.
  bool element(JsonValue e, std::size_t i) {
    std::string where = "elements[" + std::to_string(i) + "]";
    if (!e.is_object()) return wrongType(where, "an object");
    FileElement fe;
    if (!guid(e, "guid", where, fe.guid, true) || !text(e, "kind", where, fe.kind, true)) return false;
    // Most messages name the element this way, for example "elements[4] (door <guid>)".
    std::string name = where + " (" + fe.kind + " " + fe.guid + ")";
    int32_t typeID = 0;
    if (!elementKind(fe.kind, typeID)) return refuse(name + ": unknown kind " + jsonQuoted(fe.kind));
    // Code 28 is "group" in kKinds; groups may be given only in the "groups" list.
    if (typeID == 28) return refuse(name + ": groups go in \"groups\"");
    int32_t variation = 0;
    JsonValue v = e.find("variation");
    // A string variation passes here and is decoded after the other fields, so problems in those
    // fields are reported first.
    if (!(v && v.is_string()) && !whole(e, "variation", where, variation, INT32_MIN, INT32_MAX)) return false;
    if (!whole(e, "layer", where, fe.layer, 1, 32767) ||
        !whole(e, "storey", where, fe.storey, -32768, 32767) || !text(e, "database", where, fe.database) ||
        !guid(e, "group", where, fe.group, false) || !flag(e, "locked", where, fe.locked) || !text(e, "id", where, fe.id) ||
        !whole(e, "drawOrder", where, fe.drawOrder, INT32_MIN, INT32_MAX))
      return false;
    if (v && v.is_string()) {
      std::string_view code = v.text();
      if (code.size() != 4) return refuse(name + ": \"variation\" must be a number or four characters");
      // Packs the four bytes with the first in the top byte, so "abcd" gives 0x61626364.
      variation = int32_t((uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
                          (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3])));
    }
    // Stored unsigned, so a negative number keeps its bit pattern.
    fe.variation = uint32_t(variation);
    DatabaseName db;
    // The database is parsed even when the key is absent, in which case it is the empty string.
    if (!parseDatabaseText(fe.database, db)) return refuse(name + ": no database " + jsonQuoted(fe.database));
    // Whether the file lists the database is known once the whole file is read.
    if (db.kind != 1 && db.kind != 4) placed_.push_back({i, name, fe.database, db});
    JsonValue record = e.find("record");
    if (record) {
      if (!record.is_object()) return refuse(name + ": \"record\" must be an object");
      recordFields(record);
      // Fields are checked in key order, so the refused field named is the first by key, not the
      // first in the file.
      for (JsonValue f : fields_) {
        if (!isRecordField(typeID, f.key()))
          return refuse(name + ": " + article(fe.kind) + " has no record field " + jsonQuoted(f.key()));
        if (!f.is_number() || !std::isfinite(f.number()))
          return refuse(name + ": record field " + jsonQuoted(f.key()) + " must be a number");
        // The keys arrive sorted and unique, so the hint at the end is where each one belongs.
        fe.record.emplace_hint(fe.record.end(), std::string(f.key()), f.number());
      }
    }
    // By their kKinds codes, placed covers window, door, object, lamp, label, zone,
    // sectionReference and elevationReference, and polygonal covers slab, roof, mesh, hatch,
    // polyline and drawing.
    bool placed = typeID == 4 || typeID == 5 || typeID == 6 || typeID == 7 || typeID == 16 || typeID == 17 ||
                  typeID == 25 || typeID == 33;
    bool polygonal = typeID == 8 || typeID == 9 || typeID == 10 || typeID == 18 || typeID == 20 || typeID == 30;
    // The type of libraryPart is checked first, so a wrong type is reported before the rules about
    // which kinds may have one.
    if (!text(e, "libraryPart", where, fe.libraryPart)) return false;
    if (placed && fe.libraryPart.empty()) return refuse(name + ": " + article(fe.kind) + " needs \"libraryPart\"");
    if (!placed && e.contains("libraryPart")) return refuse(name + ": " + article(fe.kind) + " has no library part");
    // Only placed kinds may have parameters, and among them "parameters" is optional.
    if (e.contains("parameters") && !placed) return refuse(name + ": " + article(fe.kind) + " has no parameters");
    JsonValue params;
    // where gets a trailing '.', because array() appends the key without one.
    if (!array(e, "parameters", where + ".", params)) return false;
    if (params) {
      fe.parameters.reserve(params.size());
      std::size_t k = 0;
      for (JsonValue p : params)
        if (!parameter(p, Place(name, ": parameters[", k++), fe.parameters)) return false;
    }
    JsonValue poly = e.find("polygon");
    if (poly && !polygonal) return refuse(name + ": " + article(fe.kind) + " has no polygon");
    if (polygonal && !poly) return refuse(name + ": " + article(fe.kind) + " needs \"polygon\"");
    // The polygon is required exactly for the polygonal kinds, and polygon() checks its shape.
    if (poly && !polygon(poly, name, fe)) return false;
    if (!text(e, "text", where, fe.text)) return false;
    // Kind 15 (text) must have "text" and no other kind may, which matches elementJson writing it
    // only for that kind.
    if (typeID == 15 && !e.contains("text")) return refuse(name + ": a text needs \"text\"");
    if (typeID != 15 && e.contains("text")) return refuse(name + ": " + article(fe.kind) + " has no text");
    // A target is required and GUID-checked only for a proxy (29); on any other kind even an empty
    // target is refused by the contains test below.
    if (!guid(e, "target", where, fe.target, typeID == 29)) return false;
    if (typeID != 29 && e.contains("target")) return refuse(name + ": only a proxy has a \"target\"");
    // A proxy is accepted only in database kinds 2, 10 and 11.
    if (typeID == 29 && db.kind != 2 && db.kind != 10 && db.kind != 11)
      return refuse(name + ": a proxy lives in a section or an elevation");
    // data is required, encoding defaults to "text", and value and flags are optional.
    JsonValue user = e.find("userData");
    if (user) {
      if (!user.is_object()) return refuse(name + ": \"userData\" must be an object");
      std::string data, encoding = "text";
      const std::string at = where + ".userData";
      if (!text(user, "data", at, data, true) || !text(user, "encoding", at, encoding) ||
          !whole(user, "value", at, fe.userValue, INT32_MIN, INT32_MAX) ||
          !whole(user, "flags", at, fe.userFlags, INT32_MIN, INT32_MAX))
        return false;
      if (encoding == "base64") {
        if (!fromBase64(data, fe.userData)) return refuse(name + ": \"userData.data\" is not valid base64");
      } else if (encoding == "text") {
        fe.userData = data;
      } else {
        return refuse(name + ": \"userData.encoding\" must be \"text\" or \"base64\"");
      }
      // Data that is empty after decoding is refused, so hasUserData always goes with non-empty
      // bytes.
      if (fe.userData.empty()) return refuse(name + ": \"userData.data\" is empty");
      fe.hasUserData = true;
    }
    // Each accepted element is recorded here, with or without a sink, for groupsFit.
    links_.push_back({fe.guid, fe.group});
    // The sink takes the element by move; fe is not used afterwards.
    if (sink_) sink_(std::move(fe));
    else elements_.push_back(std::move(fe));
    return true;
  }

  // Needs a name of 1 to 31 bytes and a type known to parameterTypeCode. Codes 14 and 15 must have
  // no value; every other type needs one.
  bool parameter(JsonValue p, const Place& place, std::vector<FileParameter>& out) {
    if (!p.is_object()) return refuse(place.str() + " must be an object");
    // The members in one pass (a repeated key counts by its last value): there are many
    // parameters to a member.
    JsonValue nameOf, typeOf, flagsOf, value;
    for (JsonValue m : p) {
      std::string_view k = m.key();
      if (k == "name") nameOf = m;
      else if (k == "type") typeOf = m;
      else if (k == "flags") flagsOf = m;
      else if (k == "value") value = m;
    }
    FileParameter fp;
    if (!textOf(nameOf, "name", place, fp.name, true) || !textOf(typeOf, "type", place, fp.type, true) ||
        !wholeOf(flagsOf, "flags", place, fp.flags, INT32_MIN, INT32_MAX))
      return false;
    if (fp.name.empty() || fp.name.size() > 31) return refuse(place.str() + ": a name of 1 to 31 bytes");
    int32_t code = parameterTypeCode(fp.type);
    if (code == 0) return refuse(place.str() + ": unknown parameter type " + jsonQuoted(fp.type));
    bool marker = code == 14 || code == 15;
    if (marker) {
      if (value) return refuse(place.str() + ": " + article(fp.type) + " has no value");
      out.push_back(std::move(fp));
      return true;
    }
    if (!value) return refuse(place.str() + ": \"value\" is missing");
    // Checks one value by type code: 12 takes text of at most 255 bytes, 13 and 5 take true, false
    // or a number (true and false stored as 1 and 0), and every other code takes a finite number.
    auto one = [&](JsonValue v) {
      if (code == 12) {
        if (!v.is_string()) return refuse(place.str() + ": a string parameter takes text");
        if (v.text().size() > 255) return refuse(place.str() + ": text longer than 255 bytes");
        fp.texts.emplace_back(v.text());
      } else if (code == 13 || code == 5) {
        if (!v.is_boolean() && !v.is_number())
          return refuse(place.str() + ": " + article(fp.type) + " takes true, false or a number");
        fp.numbers.push_back(v.is_boolean() ? (v.boolean() ? 1.0 : 0.0) : v.number());
      } else {
        if (!v.is_number() || !std::isfinite(v.number()))
          return refuse(place.str() + ": " + article(fp.type) + " takes a number");
        fp.numbers.push_back(v.number());
      }
      return true;
    };
    if (value.is_array()) {
      fp.isArray = true;
      // Rows of columns: [[1, 2], [3, 4]]; a flat list is one column.
      fp.rows = int32_t(value.size());
      fp.columns = 1;
      if (value.empty()) return refuse(place.str() + ": an array needs a row");
      // In a flat list, a nested array further on reaches one() and is refused as the wrong type.
      if ((*value.begin()).is_array()) {
        fp.columns = int32_t((*value.begin()).size());
        if (fp.columns == 0) return refuse(place.str() + ": an array row needs a value");
        for (JsonValue row : value) {
          if (!row.is_array() || int32_t(row.size()) != fp.columns) return refuse(place.str() + ": rows of unequal length");
          for (JsonValue v : row)
            if (!one(v)) return false;
        }
      } else {
        for (JsonValue v : value)
          if (!one(v)) return false;
      }
      // The limit is checked after every value was read and checked; 400 rows of 300 columns,
      // 120000 values, is refused.
      if (std::size_t(fp.rows) * std::size_t(fp.columns) > 100000)
        return refuse(place.str() + ": an array above 100000 values");
    } else if (!one(value)) {
      return false;
    }
    out.push_back(std::move(fp));
    return true;
  }

  // closed is optional and keeps FilePolygon's default. contours must be a non-empty list. Each
  // contour holds 1 to 100000 vertices, each vertex [x, y] or [x, y, arc] with finite numbers, and
  // arc is 0 when not given.
  bool polygon(JsonValue p, const std::string& name, FileElement& fe) {
    if (!p.is_object()) return refuse(name + ": \"polygon\" must be an object");
    FilePolygon poly;
    if (!flag(p, "closed", name + ".polygon", poly.closed)) return false;
    JsonValue contours = p.find("contours");
    if (!contours || !contours.is_array() || contours.empty())
      return refuse(name + ": \"polygon.contours\" must be a list of contours");
    std::size_t c = 0;
    for (JsonValue contour : contours) {
      if (!contour.is_array() || contour.empty()) return refuse(name + ": polygon contour " + std::to_string(c) + " has no vertex");
      if (contour.size() > 100000) return refuse(name + ": polygon contour " + std::to_string(c) + " is too long");
      std::vector<FileVertex> vertices;
      vertices.reserve(contour.size());
      for (JsonValue v : contour) {
        // [x, y] or [x, y, arc]
        if (!v.is_array() || v.size() < 2 || v.size() > 3) return refuse(name + ": a polygon vertex is [x, y] or [x, y, arc]");
        double xya[3] = {0, 0, 0};
        std::size_t k = 0;
        for (JsonValue n : v) {
          if (!n.is_number() || !std::isfinite(n.number())) return refuse(name + ": a polygon vertex holds numbers");
          xya[k++] = n.number();
        }
        vertices.push_back({xya[0], xya[1], xya[2]});
      }
      // Every contour after the first counts as closed. So a closed polygon and every later
      // contour need three vertices, while an open first contour needs two.
      bool closing = poly.closed || c > 0;
      if (closing && vertices.size() < 3) return refuse(name + ": a closed contour needs three vertices");
      if (!closing && vertices.size() < 2) return refuse(name + ": an open polygon needs two vertices");
      poly.contours.push_back(std::move(vertices));
      ++c;
    }
    // hasPolygon tells the writers to write the polygon.
    fe.hasPolygon = true;
    fe.polygon = std::move(poly);
    return true;
  }

  // An element's GUID and group, for the check of the groups.
  struct Link {
    // Kept as written; groupsFit upper-cases both fields when it compares them.
    std::string guid;
    std::string group;
  };
  // An element in a database other than the plan and the 3D model.
  struct Placed {
    // The element's index in the list, compared with elementFailedAt_.
    std::size_t at;
    std::string name;  // as messages name the element
    std::string text;  // the database as the file names it
    // The parsed (kind, index), looked up in streamedElements' set of known databases.
    DatabaseName database;
  };

  // The last refusal; streamed() clears it while it holds an element's refusal back.
  std::string problem_;
  const ElementSink& sink_;
  // One tree per kSections entry, at the same index; a section that was never read stays empty.
  JsonTree sections_[kSectionCount];
  JsonTree item_;                      // the element being read
  std::vector<JsonValue> fields_;      // its record's fields
  std::vector<FileElement> elements_;  // without a sink
  std::vector<Link> links_;
  std::vector<Placed> placed_;
  // The number of "elements" keys; more than one is refused.
  int elementLists_ = 0;
  bool elementsListed_ = false;        // the last "elements" given is an array
  std::size_t elementCount_ = 0;
  // Set by the first refused element. With elementFailedAt_ and elementProblem_ it records where
  // that element stands and why it was refused.
  bool elementFailed_ = false;
  std::size_t elementFailedAt_ = 0;
  std::string elementProblem_;
};


// A parameter as the file writes it.
nlohmann::ordered_json parameterJson(const FileParameter& p) {
  using OJ = nlohmann::ordered_json;
  // flags is written only when non-zero. Separators and titles get no value; a missing text is
  // written as "" and a missing number as 0.
  OJ pj{{"name", p.name}, {"type", p.type}};
  if (p.flags) pj["flags"] = p.flags;
  bool text = p.type == "string";
  bool marker = p.type == "separator" || p.type == "title";
  auto value = [&](std::size_t i) -> OJ {
    if (text) return i < p.texts.size() ? OJ(p.texts[i]) : OJ("");
    double v = i < p.numbers.size() ? p.numbers[i] : 0.0;
    // Turns 0 and 1 back into false and true; any other value, such as 0.5, stays a number.
    if ((p.type == "boolean" || p.type == "lightSwitch") && (v == 0.0 || v == 1.0)) return OJ(v != 0.0);
    return OJ(v);
  };
  if (marker) {
  } else if (!p.isArray) {
    pj["value"] = value(0);
  } else {
    OJ rows = OJ::array();
    // Writes at least one row, because reading refuses an empty array. One column gives a flat
    // list; more give nested rows.
    for (int32_t r = 0; r < std::max(p.rows, 1); ++r) {
      if (p.columns <= 1) {
        rows.push_back(value(std::size_t(r)));
      } else {
        OJ row = OJ::array();
        // Values are stored row by row: rows 2, columns 2 and numbers {1,2,3,4} give
        // [[1,2],[3,4]].
        for (int32_t c = 0; c < p.columns; ++c) row.push_back(value(std::size_t(r * p.columns + c)));
        rows.push_back(row);
      }
    }
    pj["value"] = rows;
  }
  return pj;
}

// Declared here so that writeModel can use it.
nlohmann::ordered_json elementJson(const FileElement& e);

// The model sections of a file.
void writeModel(const ModelData& m, nlohmann::ordered_json& root) {
  using OJ = nlohmann::ordered_json;
  // The keys are written in the order the file uses. plan.currentStorey is always written, zoom
  // only when it was given, and attributes only when there are some.
  root["plan"]["currentStorey"] = m.currentStorey;
  if (m.zoomed) root["plan"]["zoom"] = OJ::array({m.zoom[0], m.zoom[1], m.zoom[2], m.zoom[3]});
  root["storeys"] = OJ::array();
  for (const auto& s : m.storeys) root["storeys"].push_back(OJ{{"index", s.index}, {"elevation", s.elevation}, {"name", s.name}});
  root["layers"] = OJ::array();
  for (const auto& l : m.layers)
    root["layers"].push_back(OJ{{"index", l.index}, {"name", l.name}, {"hidden", l.hidden}, {"locked", l.locked}});
  if (!m.attributes.empty()) {
    root["attributes"] = OJ::array();
    for (const auto& a : m.attributes) {
      OJ j{{"type", a.type}, {"index", a.index}, {"name", a.name}};
      if (a.flags) j["flags"] = a.flags;
      // data and skins are written as base64, which attribute() decodes when reading.
      if (!a.data.empty()) j["data"] = toBase64(a.data);
      if (!a.skins.empty()) j["skins"] = toBase64(a.skins);
      if (!a.parameters.empty()) {
        j["parameters"] = OJ::array();
        for (const auto& p : a.parameters) j["parameters"].push_back(parameterJson(p));
      }
      root["attributes"].push_back(j);
    }
  }
  root["databases"] = OJ::array();
  for (const auto& d : m.databases) {
    OJ j{{"kind", d.kind}, {"index", d.index}};
    // number is left out when it is 0, while cut and angle are always written.
    if (d.number) j["number"] = d.number;
    j["name"] = d.name;
    j["cut"] = OJ::array({d.cut[0], d.cut[1], d.cut[2], d.cut[3]});
    j["angle"] = d.angle;
    root["databases"].push_back(j);
  }
  root["groups"] = OJ::array();
  for (const auto& g : m.groups) {
    OJ j{{"guid", g.guid}, {"name", g.name}};
    if (!g.group.empty()) j["group"] = g.group;
    if (g.locked) j["locked"] = true;
    root["groups"].push_back(j);
  }
  // serialiseProject removes this array and writes the elements itself, line by line; modelText
  // keeps it.
  root["elements"] = OJ::array();
  for (const auto& e : m.elements) root["elements"].push_back(elementJson(e));
}

// An element as the file writes it.
nlohmann::ordered_json elementJson(const FileElement& e) {
  using OJ = nlohmann::ordered_json;
  // ElementWriter::write writes the same keys in this same order, and the two must change
  // together. variation is written as a signed 32-bit number, so a four-character variation comes
  // back as a number.
  OJ j{{"guid", e.guid}, {"kind", e.kind}};
  if (e.variation) j["variation"] = int32_t(e.variation);
  j["layer"] = e.layer;
  j["storey"] = e.storey;
  j["database"] = e.database;
  if (!e.group.empty()) j["group"] = e.group;
  if (e.locked) j["locked"] = true;
  if (e.drawOrder) j["drawOrder"] = e.drawOrder;
  if (!e.id.empty()) j["id"] = e.id;
  if (!e.libraryPart.empty()) j["libraryPart"] = e.libraryPart;
  // record is always written, even when it is empty.
  j["record"] = OJ::object();
  for (const auto& f : e.record) j["record"][f.first] = f.second;
  if (!e.parameters.empty()) {
    j["parameters"] = OJ::array();
    for (const auto& p : e.parameters) j["parameters"].push_back(parameterJson(p));
  }
  if (e.hasPolygon) {
    OJ contours = OJ::array();
    for (const auto& c : e.polygon.contours) {
      OJ contour = OJ::array();
      for (const auto& v : c) {
        // arc is written only when it is non-zero, matching the reader's default of 0.
        if (v.arc != 0.0) contour.push_back(OJ::array({v.x, v.y, v.arc}));
        else contour.push_back(OJ::array({v.x, v.y}));
      }
      contours.push_back(contour);
    }
    j["polygon"] = OJ{{"closed", e.polygon.closed}, {"contours", contours}};
  }
  if (e.kind == "text") j["text"] = e.text;
  if (!e.target.empty()) j["target"] = e.target;
  if (e.hasUserData && !e.userData.empty()) {
    bool textual = isUtf8(e.userData);
    // UTF-8 data is written as text and any other bytes as base64.
    OJ u{{"encoding", textual ? "text" : "base64"}, {"data", textual ? e.userData : toBase64(e.userData)}};
    if (e.userValue) u["value"] = e.userValue;
    if (e.userFlags) u["flags"] = e.userFlags;
    j["userData"] = u;
  }
  return j;
}

// Writes an element's line as the JSON library writes the same value compactly (the keys in
// the order elementJson gives them), without building the value: a large model's save
// writes its elements straight into the text. False, with out as it was, when a text of the
// element is not UTF-8.
class ElementWriter {
 public:
  // Appends to out, which must outlive the writer.
  explicit ElementWriter(std::string& out) : out_(out) {}

  bool write(const FileElement& e) {
    // Remembers where this element began, so that a refused element can be cut away afterwards.
    const std::size_t start = out_.size();
    // ok_ is reset for each element, so one refusal does not affect later ones.
    ok_ = true;
    out_ += "{\"guid\":";
    text(e.guid);
    out_ += ",\"kind\":";
    text(e.kind);
    // Each comma expression writes the key and then its value in one statement.
    if (e.variation) key("variation"), whole(int32_t(e.variation));
    key("layer"), whole(e.layer);
    key("storey"), whole(e.storey);
    key("database"), text(e.database);
    if (!e.group.empty()) key("group"), text(e.group);
    if (e.locked) key("locked"), out_ += "true";
    if (e.drawOrder) key("drawOrder"), whole(e.drawOrder);
    if (!e.id.empty()) key("id"), text(e.id);
    if (!e.libraryPart.empty()) key("libraryPart"), text(e.libraryPart);
    // record is always written, as elementJson does.
    key("record");
    out_ += '{';
    bool first = true;
    for (const auto& f : e.record) {
      if (!first) out_ += ',';
      first = false;
      text(f.first);
      out_ += ':';
      real(f.second);
    }
    out_ += '}';
    if (!e.parameters.empty()) {
      key("parameters");
      out_ += '[';
      for (std::size_t i = 0; i < e.parameters.size(); ++i) {
        if (i) out_ += ',';
        parameter(e.parameters[i]);
      }
      out_ += ']';
    }
    if (e.hasPolygon) {
      key("polygon");
      out_ += "{\"closed\":";
      out_ += e.polygon.closed ? "true" : "false";
      out_ += ",\"contours\":[";
      for (std::size_t c = 0; c < e.polygon.contours.size(); ++c) {
        if (c) out_ += ',';
        out_ += '[';
        const auto& contour = e.polygon.contours[c];
        for (std::size_t v = 0; v < contour.size(); ++v) {
          if (v) out_ += ',';
          out_ += '[';
          real(contour[v].x);
          out_ += ',';
          real(contour[v].y);
          if (contour[v].arc != 0.0) out_ += ',', real(contour[v].arc);
          out_ += ']';
        }
        out_ += ']';
      }
      out_ += "]}";
    }
    if (e.kind == "text") key("text"), text(e.text);
    if (!e.target.empty()) key("target"), text(e.target);
    if (e.hasUserData && !e.userData.empty()) {
      bool textual = isUtf8(e.userData);
      key("userData");
      out_ += "{\"encoding\":";
      out_ += textual ? "\"text\"" : "\"base64\"";
      out_ += ",\"data\":";
      text(textual ? e.userData : toBase64(e.userData));
      if (e.userValue) key("value"), whole(e.userValue);
      if (e.userFlags) key("flags"), whole(e.userFlags);
      out_ += '}';
    }
    out_ += '}';
    // The whole element is written before this test; on a refusal out is cut back to where it was.
    if (!ok_) out_.resize(start);
    return ok_;
  }

 private:
  // Used for every key after guid and kind, so each one starts with a comma.
  void key(const char* name) {
    out_ += ",\"";
    out_ += name;
    out_ += "\":";
  }
  void text(const std::string& t) {
    // Text that is not UTF-8 marks the element refused, but it is still appended so that the
    // writing can go on.
    if (!isUtf8(t)) ok_ = false;
    out_ += jsonQuoted(t);
  }
  void whole(int32_t v) {
    // 16 characters hold any int32_t, which needs at most 11.
    char digits[16];
    auto r = std::to_chars(digits, digits + sizeof digits, v);
    out_.append(digits, r.ptr);
  }
  void real(double v) {
    // Non-finite values are written as null, as nlohmann dump writes them. Finite values go
    // through the library's own to_chars, so the digits match what dump gives.
    if (!std::isfinite(v)) {
      out_ += "null";
      return;
    }
    char digits[64];
    char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, v);
    out_.append(digits, end);
  }
  // Mirrors parameterJson: flags only when non-zero, no value for separators and titles, true and
  // false for a boolean or lightSwitch holding 0 or 1.
  void parameter(const FileParameter& p) {
    out_ += "{\"name\":";
    text(p.name);
    out_ += ",\"type\":";
    text(p.type);
    if (p.flags) key("flags"), whole(p.flags);
    bool isText = p.type == "string";
    if (p.type == "separator" || p.type == "title") {
      out_ += '}';
      return;
    }
    bool isSwitch = p.type == "boolean" || p.type == "lightSwitch";
    auto value = [&](std::size_t i) {
      if (isText) return text(i < p.texts.size() ? p.texts[i] : std::string());
      double v = i < p.numbers.size() ? p.numbers[i] : 0.0;
      if (isSwitch && (v == 0.0 || v == 1.0)) out_ += v != 0.0 ? "true" : "false";
      else real(v);
    };
    key("value");
    if (!p.isArray) {
      value(0);
    } else {
      out_ += '[';
      // Writes at least one row, as parameterJson does.
      for (int32_t r = 0; r < std::max(p.rows, 1); ++r) {
        if (r) out_ += ',';
        if (p.columns <= 1) {
          value(std::size_t(r));
        } else {
          out_ += '[';
          for (int32_t c = 0; c < p.columns; ++c) {
            if (c) out_ += ',';
            value(std::size_t(r * p.columns + c));
          }
          out_ += ']';
        }
      }
      out_ += ']';
    }
    out_ += '}';
  }

  std::string& out_;
  bool ok_ = true;
};

std::string modelText(const ModelData& model) {
  // Used by ProjectData equality; it includes the elements.
  nlohmann::ordered_json root;
  writeModel(model, root);
  return root.dump();
}

// The system's message for an errno value.
std::string systemError(int error) { return std::strerror(error); }

}  // namespace

// Metric and Imperial give their group names. Other units index kUnitNames by code, but only when
// kAllWorkingUnits lists them; anything else gives nullptr, which serialiseProject refuses.
const char* workingUnitsName(WorkingUnits units) {
  if (units == WorkingUnits::Metric) return kMetricName;
  if (units == WorkingUnits::Imperial) return kImperialName;
  for (WorkingUnits u : kAllWorkingUnits)
    if (u == units) return kUnitNames[int32_t(u)];
  return nullptr;
}

// The inverse of workingUnitsName; units is left unchanged when the name is unknown.
bool workingUnitsOf(const std::string& name, WorkingUnits& units) {
  if (name == kMetricName) units = WorkingUnits::Metric;
  else if (name == kImperialName) units = WorkingUnits::Imperial;
  else {
    for (WorkingUnits u : kAllWorkingUnits)
      if (name == kUnitNames[int32_t(u)]) {
        units = u;
        return true;
      }
    return false;
  }
  return true;
}

namespace {

// Reads a project file's text through pull; source names it in messages.
bool parseWith(JsonPull& pull, const std::string& source, ProjectData& data, std::string& error,
               const ElementSink& sink) {
  // A fresh Reader for each parse, so no state carries over from one file to the next; problems
  // are prefixed with source.
  Reader reader(sink);
  if (reader.parse(pull, data)) return true;
  error = source + ": " + reader.problem();
  return false;
}

// JSON's four white-space characters.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool parseProject(const std::string& text, const std::string& source, ProjectData& data, std::string& error,
                  const ElementSink& sink) {
  // Text that is empty or only white space gets this message instead of a syntax error. text
  // outlives pull, which exists only during this call.
  if (std::all_of(text.begin(), text.end(), blank)) {
    error = source + ": the file is empty";
    return false;
  }
  JsonPull pull(text);
  return parseWith(pull, source, data, error, sink);
}

bool serialiseProject(const ProjectData& data, std::string& text, std::string& error, const ElementSource& more) {
  // Folders are checked before the JSON is built, because nlohmann dump throws on text that is not
  // UTF-8. Folders are counted from 1 in the message.
  for (std::size_t i = 0; i < data.libraryFolders.size(); ++i) {
    if (!isUtf8(data.libraryFolders[i])) {
      error = "library folder " + std::to_string(i + 1) + " is not UTF-8 text";
      return false;
    }
  }
  try {
    nlohmann::ordered_json root;
    root["format"] = kProjectFileFormat;
    root["version"] = kProjectFileVersion;
    const char* units = workingUnitsName(data.settings.workingUnits);
    if (!units) {
      error = "working units " + std::to_string(int32_t(data.settings.workingUnits)) + " are no unit";
      return false;
    }
    root["settings"]["workingUnits"] = units;
    root["settings"]["groupsSuspended"] = data.settings.groupsSuspended;
    root["library"]["folders"] = nlohmann::ordered_json::array();
    for (const std::string& folder : data.libraryFolders) root["library"]["folders"].push_back(folder);
    if (!data.moduleData.empty()) {
      bool textual = isUtf8(data.moduleData);
      root["moduleData"]["encoding"] = textual ? "text" : "base64";
      root["moduleData"]["data"] = textual ? data.moduleData : toBase64(data.moduleData);
    }
    // A copy of the model without its elements: the other sections are built as JSON, while the
    // elements are written straight into the text below.
    ModelData sections;
    sections.currentStorey = data.model.currentStorey;
    sections.zoomed = data.model.zoomed;
    std::copy(std::begin(data.model.zoom), std::end(data.model.zoom), sections.zoom);
    sections.storeys = data.model.storeys;
    sections.layers = data.model.layers;
    sections.attributes = data.model.attributes;
    sections.databases = data.model.databases;
    sections.groups = data.model.groups;
    writeModel(sections, root);
    // Removed so that the elements can be written last and by hand.
    root.erase("elements");
    // Indented only where a person reads the file: the top-level keys, one to a line.
    std::string out = "{\n";
    // Each top-level key goes on its own line with its value compact, for example   "format":
    // "trestlar-project",.
    for (auto it = root.begin(); it != root.end(); ++it)
      out += "  " + nlohmann::ordered_json(it.key()).dump() + ": " + it.value().dump() + ",\n";
    out += "  \"elements\": [";
    bool first = true;
    std::string refused;
    ElementWriter writer(out);
    // After the first refusal, later elements are ignored; the text written so far is discarded
    // anyway when a refusal is returned.
    auto write = [&](const FileElement& e) {
      if (!refused.empty()) return;
      out += first ? "\n" : ",\n";
      if (!writer.write(e)) {
        refused = "element " + e.guid + " holds text that is not UTF-8";
        return;
      }
      // first is cleared only after a successful write, so the separators stay right.
      first = false;
    };
    for (const FileElement& e : data.model.elements) write(e);
    // more supplies further elements through the same callback, after those in
    // data.model.elements.
    if (more) more(write);
    if (!refused.empty()) {
      error = refused;
      return false;
    }
    // An empty list is written as "[]".
    out += first ? "]\n}\n" : "\n  ]\n}\n";
    // text changes only on success.
    text.swap(out);
    return true;
  } catch (const std::exception& e) {
    // Exceptions from the JSON library, such as a non-UTF-8 name in another section, become the
    // error.
    error = e.what();
    return false;
  }
}

bool readProjectFile(const std::string& path, ProjectData& data, std::string& error, const ElementSink& sink) {
  // stat comes first so that a folder gets its own message instead of a read failure.
  std::string native = FileLibrary::nativePath(path);
  struct stat st;
  if (::stat(native.c_str(), &st) != 0) {
    error = path + ": cannot read the file (" + systemError(errno) + ")";
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    error = path + ": is a folder, not a project file";
    return false;
  }
  // The file is parsed as it is read: its text never stands whole in memory beside the model.
  int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": cannot read the file (" + systemError(errno) + ")";
    return false;
  }
  // Only white space: the file is empty.
  char c = ' ';
  // Reads one byte at a time, retrying on EINTR, until it finds a non-blank byte or the end; c
  // starts blank, so at least one byte is read. Afterwards n == 0 means only white space.
  ssize_t n = 0;
  while (blank(c)) {
    do {
      n = ::read(fd, &c, 1);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) break;
  }
  // Rewinds so that JsonPull starts from offset 0; a file that cannot seek to 0 is refused with
  // the system's reason.
  if (n < 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
    error = path + ": cannot read the file (" + systemError(errno) + ")";
    ::close(fd);
    return false;
  }
  if (n == 0) {
    error = path + ": the file is empty";
    ::close(fd);
    return false;
  }
  // The descriptor is closed here on every path after parsing, because JsonPull does not close it.
  JsonPull pull(fd);
  bool parsed = parseWith(pull, path, data, error, sink);
  ::close(fd);
  if (parsed) return true;
  // What the reader took for the end of the text may be a failed read.
  if (pull.readFailed()) error = path + ": cannot read the file (" + systemError(pull.readErrno()) + ")";
  return false;
}

bool writeProjectFile(const std::string& path, const ProjectData& data, std::string& error, bool replaceReadOnly,
                      const ElementSource& more) {
  // The whole text is built in memory before anything is written, so a refused project leaves the
  // file as it was. writeFileReplacing sets its own error.
  std::string text;
  if (!serialiseProject(data, text, error, more)) {
    error = path + ": cannot write the project: " + error;
    return false;
  }
  return writeFileReplacing(path, text, replaceReadOnly, error);
}

std::string resolveLibraryFolder(const std::string& projectPath, const std::string& folder) {
  std::string f = FileLibrary::nativePath(folder);
  // A folder counts as absolute when it begins with '/' or with a drive letter and ':', such as
  // "C:".
  bool absolute = (!f.empty() && f[0] == '/') ||
                  (f.size() >= 2 && std::isalpha(static_cast<unsigned char>(f[0])) && f[1] == ':');
  if (absolute) return f;
  std::string project = FileLibrary::nativePath(projectPath);
  std::size_t slash = project.find_last_of('/');
  if (slash == std::string::npos) return f;
  // A relative folder is joined to the project's own folder: project "/p/a.json" and folder "lib"
  // give "/p/lib". With no '/' in the project path, the folder comes back as it was.
  return project.substr(0, slash + 1) + f;
}

}  // namespace standin
