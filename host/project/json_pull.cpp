/*
 * Parses JSON incrementally, from a memory span or from a file descriptor read in chunks. scan
 * yields one token at a time, and refill slides unread bytes to the front of a growable buffer.
 * Callers walk a top-level object or array with beginTopObject, nextKey, beginArray and nextItem.
 * They read each member whole into a JsonTree with readValue, or drop it with skipValue; a token
 * already scanned is kept for the next read through pending_. The tree is a flat node array in
 * which each node's next is the index just past its subtree, and strings sit in one shared text
 * buffer addressed by offset and length. The first refusal is kept in problem_ with its line and
 * column, after which most calls return false at once.
 */
#include "host/project/json_pull.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace standin {

namespace {

// The first read buffer size, 1 MiB; it doubles whenever the bytes that must be kept fill it.
constexpr std::size_t kChunk = std::size_t(1) << 20;
// How much of what was read before the token at hand a refusal may quote.
constexpr std::size_t kQuoted = 4096;

// Names of the 32 control characters, indexed by code, for refusal messages.
const char* const kControlNames[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "HT", "LF",
                                     "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                     "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// The message for a control character inside a string, with the escapes that stand for it.
const char* controlMessage(int c) {
  // Each message is built on first use and never changed, so the returned pointer stays valid; c
  // is below 0x20 because scanString checks that first.
  static std::string messages[32];
  std::string& m = messages[c];
  if (m.empty()) {
    char code[8];
    std::snprintf(code, sizeof code, "%.4X", unsigned(c));
    m = std::string("invalid string: control character U+") + code + " (" + kControlNames[c] +
        ") must be escaped to \\u" + code;
    const char* shortForm = c == 8 ? "\\b" : c == 9 ? "\\t" : c == 10 ? "\\n" : c == 12 ? "\\f" : c == 13 ? "\\r" : nullptr;
    if (shortForm) m += std::string(" or ") + shortForm;
  }
  return m.c_str();
}

// Encodes one code point as UTF-8 chosen by range; U+00E9 takes two bytes, 0xC0|3 = 0xC3 and
// 0x80|0x29 = 0xA9.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

int hexDigit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Memory input counts as already at end of file, so refill never reads and returns -1 once the
// span is used up.
JsonPull::JsonPull(std::string_view text)
    : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), eof_(true) {}

// begin_, p_ and end_ all start at the empty buffer, so nothing is available until refill reads.
JsonPull::JsonPull(int fd) : fd_(fd), buffer_(new char[kChunk]), capacity_(kChunk) {
  begin_ = p_ = end_ = buffer_.get();
}

// Returns the next byte and moves past it once more is read, or -1 at end of input. A read error
// is recorded in readFailed_ and readErrno_ and then treated as the end.
int JsonPull::refill() {
  while (!eof_) {
    // Keep the token at hand and a little of what came before it, for the messages.
    const char* keep = p_;
    // token_ is null between tokens, and then only bytes from p_ on are kept.
    if (token_ && token_ < keep) keep = token_;
    const std::size_t keepAt = base_ + std::size_t(keep - begin_);
    // reset_ and base_ are offsets from the start of input. The start of the current string or
    // number is also kept if it lies before the token and within kQuoted bytes, so tokenText can
    // quote it.
    if (reset_ >= base_ && reset_ < keepAt && consumed() - reset_ <= kQuoted) keep = begin_ + (reset_ - base_);
    const std::size_t kept = std::size_t(end_ - keep);
    char* buffer = buffer_.get();
    // kept equals capacity only when nothing could be dropped, which would leave no room to read
    // into the same buffer.
    if (kept == capacity_) {
      // One token fills the buffer: it grows, as a good file with such a token would need.
      std::unique_ptr<char[]> bigger(new char[capacity_ * 2]);
      std::memcpy(bigger.get(), keep, kept);
      buffer_ = std::move(bigger);
      capacity_ *= 2;
    } else if (kept) {
      std::memmove(buffer, keep, kept);
    }
    // Fetched again because growing replaced the buffer.
    buffer = buffer_.get();
    const std::size_t moved = std::size_t(keep - begin_);
    // base_ advances by the dropped bytes, so base_ plus a pointer's place in the buffer stays
    // equal to its offset in the input.
    base_ += moved;
    if (token_) token_ = buffer + (token_ - keep);
    p_ = buffer + (p_ - keep);
    begin_ = buffer;
    end_ = buffer + kept;
    ssize_t n;
    do {
      n = ::read(fd_, buffer + kept, capacity_ - kept);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      readFailed_ = true;
      readErrno_ = errno;
      eof_ = true;
    } else if (n == 0) {
      eof_ = true;
    } else {
      end_ += n;
      // Hands back the first new byte just as an ordinary read would, with p_ moved past it.
      return static_cast<unsigned char>(*p_++);
    }
  }
  // Records that the last character asked for lay past the end; position counts it as one more
  // column.
  readEof_ = true;
  return -1;
}

// Records the message and makes Error the current token type, so refuse reports the message.
JsonPull::Token JsonPull::lexError(const char* message) {
  lexError_ = message;
  return token_type_ = Token::Error;
}

JsonPull::Token JsonPull::scan() {
  token_ = nullptr;
  int c;
  if (!started_) {
    started_ = true;
    c = get();
    // A leading 0xEF is accepted only as the start of the three-byte UTF-8 byte order mark, which
    // is then skipped.
    if (c == 0xEF) {
      token_ = p_ - 1;
      if (get() != 0xBB || get() != 0xBF) return lexError("invalid BOM; must be 0xEF 0xBB 0xBF if given");
      token_ = nullptr;
      c = get();
    }
  } else {
    // Spaces between tokens are passed over without a call per character.
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r')) ++p_;
    c = get();
  }
  // Line feeds are handled here rather than in the fast loop above, so that lines can be counted.
  while (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
    if (c == '\n') {
      ++lines_;
      // lineStart_ is the input offset just after the line feed, from which columns are counted.
      lineStart_ = consumed();
    }
    c = get();
  }
  // At end of input no byte was taken, so the token starts at p_.
  token_ = c < 0 ? p_ : p_ - 1;
  switch (c) {
    case '{': return token_type_ = Token::BeginObject;
    case '}': return token_type_ = Token::EndObject;
    case '[': return token_type_ = Token::BeginArray;
    case ']': return token_type_ = Token::EndArray;
    case ':': return token_type_ = Token::NameSeparator;
    case ',': return token_type_ = Token::ValueSeparator;
    case 't': return scanLiteral("rue", Token::True);
    case 'f': return scanLiteral("alse", Token::False);
    case 'n': return scanLiteral("ull", Token::Null);
    case '"':
      // reset_ is the token's start as an input offset, so tokenText can quote it after a refusal.
      reset_ = consumed() - 1;
      // A string read into string_ replaces the last one, while a tree's text buffer is appended
      // to; stringAt_ records where this string starts.
      if (into_ == &string_) string_.clear();
      stringAt_ = into_->size();
      stringIn_ = into_;
      return scanString(into_);
    case '-': case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
      reset_ = consumed() - 1;
      return scanNumber(c);
    case -1: return token_type_ = Token::EndOfInput;
    default: return lexError("invalid literal");
  }
}

JsonPull::Token JsonPull::scanLiteral(const char* rest, Token token) {
  for (; *rest; ++rest)
    if (get() != *rest) return lexError("invalid literal");
  return token_type_ = token;
}

JsonPull::Token JsonPull::scanString(std::string* out) {
  for (;;) {
    // Plain text runs are taken whole.
    const char* run = p_;
    while (p_ < end_) {
      unsigned char b = static_cast<unsigned char>(*p_);
      // Stops at anything that needs a check: control bytes, the quote, a backslash or any byte of
      // a multi-byte character.
      if (b < 0x20 || b == '"' || b == '\\' || b >= 0x80) break;
      ++p_;
    }
    if (p_ > run) out->append(run, std::size_t(p_ - run));
    int c = get();
    if (c == '"') return token_type_ = Token::String;
    if (c < 0) return lexError("invalid string: missing closing quote");
    if (c < 0x20) return lexError(controlMessage(c));
    if (c < 0x80 && c != '\\') {
      // A plain character the run stopped before: the text at hand had ended.
      *out += char(c);
      continue;
    }
    if (c == '\\') {
      int e = get();
      switch (e) {
        case '"': *out += '"'; break;
        case '\\': *out += '\\'; break;
        case '/': *out += '/'; break;
        case 'b': *out += '\b'; break;
        case 'f': *out += '\f'; break;
        case 'n': *out += '\n'; break;
        case 'r': *out += '\r'; break;
        case 't': *out += '\t'; break;
        case 'u': {
          auto codepoint = [this]() {
            int v = 0;
            for (int k = 0; k < 4; ++k) {
              int d = hexDigit(get());
              if (d < 0) return -1;
              v = v * 16 + d;
            }
            return v;
          };
          int cp = codepoint();
          if (cp < 0) return lexError("invalid string: '\\u' must be followed by 4 hex digits");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (get() != '\\' || get() != 'u')
              return lexError("invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF");
            int low = codepoint();
            if (low < 0) return lexError("invalid string: '\\u' must be followed by 4 hex digits");
            if (low < 0xDC00 || low > 0xDFFF)
              return lexError("invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF");
            appendUtf8(*out, 0x10000u + ((uint32_t(cp) - 0xD800u) << 10) + (uint32_t(low) - 0xDC00u));
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return lexError("invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
          } else {
            appendUtf8(*out, uint32_t(cp));
          }
          break;
        }
        default:
          return lexError("invalid string: forbidden character after backslash");
      }
      continue;
    }
    // A multi-byte character: its lead byte and the ranges its next bytes must fall in.
    int more = 0;
    int low = 0x80, high = 0xBF;
    // Narrowed second-byte bounds refuse overlong forms (after 0xE0 and 0xF0), encoded surrogates
    // (after 0xED) and values above U+10FFFF (after 0xF4). Lead bytes 0x80..0xC1 and 0xF5 and up
    // are refused outright.
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return lexError("invalid string: ill-formed UTF-8 byte");
    }
    *out += char(c);
    for (int k = 0; k < more; ++k) {
      int b = get();
      if (b < low || b > high) return lexError("invalid string: ill-formed UTF-8 byte");
      *out += char(b);
      // Only the second byte has narrowed bounds; later continuation bytes take the full
      // 0x80..0xBF.
      low = 0x80;
      high = 0xBF;
    }
  }
}

JsonPull::Token JsonPull::scanNumber(int c) {
  bool negative = c == '-';
  bool real = false;
  if (negative) {
    c = get();
    if (c < '0' || c > '9') return lexError("invalid number; expected digit after '-'");
  }
  uint64_t magnitude = uint64_t(c - '0');
  bool tooBig = false;
  c = get();
  // A leading zero ends the integer part, so "01" reads as 0 and the 1 is left as the next token,
  // which the caller then refuses.
  if (magnitude != 0) {
    while (c >= '0' && c <= '9') {
      uint64_t d = uint64_t(c - '0');
      // Sets tooBig instead of wrapping once another digit would pass UINT64_MAX, and the number
      // is then read as a real.
      if (magnitude > (UINT64_MAX - d) / 10) tooBig = true;
      else magnitude = magnitude * 10 + d;
      c = get();
    }
  }
  if (c == '.') {
    real = true;
    c = get();
    if (c < '0' || c > '9') return lexError("invalid number; expected digit after '.'");
    while (c >= '0' && c <= '9') c = get();
  }
  if (c == 'e' || c == 'E') {
    real = true;
    c = get();
    if (c == '+' || c == '-') {
      c = get();
      if (c < '0' || c > '9') return lexError("invalid number; expected digit after exponent sign");
    } else if (c < '0' || c > '9') {
      return lexError("invalid number; expected '+', '-', or digit after exponent");
    }
    while (c >= '0' && c <= '9') c = get();
  }
  // The character after the number belongs to what follows.
  if (c < 0) readEof_ = false;
  else --p_;
  if (!real && !tooBig) {
    if (!negative) {
      unsigned_ = magnitude;
      return token_type_ = Token::Unsigned;
    }
    // Negative integers reach down to INT64_MIN. Its magnitude, 9223372036854775808, is one more
    // than INT64_MAX and cannot be negated as int64_t, so it is set directly.
    if (magnitude <= uint64_t(INT64_MAX) + 1) {
      integer_ = magnitude == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(magnitude);
      return token_type_ = Token::Integer;
    }
  }
  // The whole token text, with sign, fraction and exponent, is parsed again as a double.
  const char* first = token_;
  auto parsed = std::from_chars(first, p_, real_);
  if (parsed.ec != std::errc()) {
    // Out of range: what strtod makes of it (infinity, or a number near zero).
    std::string text(first, p_);
    real_ = std::strtod(text.c_str(), nullptr);
  }
  return token_type_ = Token::Real;
}

void JsonPull::position(std::size_t& line, std::size_t& column) const {
  // Columns count bytes from the start of the current line; at end of input the position is one
  // past the last byte.
  std::size_t read = consumed() + (readEof_ ? 1 : 0);
  line = lines_ + 1;
  column = read - lineStart_;
  // A line feed inside a token is the character that was refused: the position is past it.
  if (!readEof_ && p_ > begin_ && p_[-1] == '\n' && consumed() != lineStart_) {
    ++line;
    column = 0;
  }
}

std::string JsonPull::tokenText() const {
  // If the token start has already been dropped from the buffer, quoting starts at the buffer's
  // first byte.
  std::size_t from = reset_ >= base_ ? reset_ - base_ : 0;
  std::string out;
  for (const char* c = begin_ + from; c < p_; ++c) {
    auto b = static_cast<unsigned char>(*c);
    // Control bytes are written as <U+XXXX> so the message stays on one line.
    if (b <= 0x1F) {
      char code[16];
      std::snprintf(code, sizeof code, "<U+%.4X>", unsigned(b));
      out += code;
    } else {
      out += char(b);
    }
  }
  return out;
}

namespace {

// Maps a token's numeric value to its name for messages; three values share "number literal".
const char* tokenName(int t) {
  switch (t) {
    case 1: return "'{'";
    case 2: return "'}'";
    case 3: return "'['";
    case 4: return "']'";
    case 5: return "':'";
    case 6: return "','";
    case 7: return "string literal";
    case 8: case 9: case 10: return "number literal";
    case 11: return "true literal";
    case 12: return "false literal";
    case 13: return "null literal";
    case 14: return "end of input";
    default: return "<parse error>";
  }
}

}  // namespace

bool JsonPull::refuseAt(const std::string& message) {
  // Only the first problem is kept, and false is returned either way, so callers can return the
  // result directly.
  if (!problem_.empty()) return false;
  std::size_t line, column;
  position(line, column);
  problem_ = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
  return false;
}

bool JsonPull::refuse(const std::string& context, Expect expected) {
  std::string message = "syntax error while parsing " + context + " - ";
  // A lexer error quotes the text read from the start of the failed token.
  if (token_type_ == Token::Error) message += std::string(lexError_) + "; last read: '" + tokenText() + "'";
  else message += std::string("unexpected ") + tokenName(int(token_type_));
  static const char* const kExpected[] = {nullptr, "string literal", "':'", "'}'", "']'", "end of input",
                                          "'[', '{', or a literal"};
  if (expected != Expect::Nothing) message += std::string("; expected ") + kExpected[int(expected)];
  return refuseAt(message);
}

bool JsonPull::overflow() {
  if (problem_.empty()) problem_ = "number overflow parsing '" + tokenText() + "'";
  return false;
}

// Reads a value whose first token is already scanned. With a null tree it only checks the syntax
// and builds nothing, which is how skipValue passes over a value.
bool JsonPull::value(JsonTree* tree, int depth) {
  JsonTree::Node node;
  switch (token_type_) {
    case Token::BeginObject:
    case Token::BeginArray:
      return containerValue(tree, token_type_, depth);
    case Token::String:
      if (tree) {
        node.type = JsonTree::Type::String;
        // A string read before the tree was given (the first of an array's items) is copied.
        if (stringIn_ != &tree->texts_) {
          const std::size_t at = tree->texts_.size();
          tree->texts_.append(*stringIn_, stringAt_, std::string::npos);
          stringAt_ = at;
        }
        // Text offsets are stored as 32-bit values, so the text buffer may not grow past kMaxSize.
        if (tree->texts_.size() > JsonTree::kMaxSize) return refuseAt("syntax error while parsing value - a value above 4 GB");
        node.text.at = uint32_t(stringAt_);
        node.text.length = uint32_t(tree->texts_.size() - stringAt_);
      }
      break;
    case Token::Integer:
      node.type = JsonTree::Type::Integer;
      node.integer = integer_;
      break;
    case Token::Unsigned:
      node.type = JsonTree::Type::Unsigned;
      node.whole = unsigned_;
      break;
    case Token::Real:
      // A real that was out of range and became infinite is refused as an overflow; one that went
      // to near zero is kept.
      if (!std::isfinite(real_)) return overflow();
      node.type = JsonTree::Type::Real;
      node.real = real_;
      break;
    case Token::True:
    case Token::False:
      node.type = JsonTree::Type::Boolean;
      node.flag = token_type_ == Token::True;
      break;
    case Token::Null:
      break;
    case Token::Error:
      return refuse("value", Expect::Nothing);
    case Token::EndOfInput:
      // Nothing at all before the end (the callers refuse a blank file before reading it).
      if (consumed() == 0)
        return refuseAt("attempting to parse an empty input; check that your input string or stream contains the expected JSON");
      return refuse("value", Expect::Value);
    default:
      return refuse("value", Expect::Value);
  }
  if (tree) {
    if (tree->nodes_.size() >= JsonTree::kMaxSize) return refuseAt("syntax error while parsing value - a value above 4 GB");
    // For a scalar, next is simply the following index; a container sets its own after its
    // members.
    node.next = uint32_t(tree->nodes_.size() + 1);
    tree->nodes_.push_back(node);
  }
  return true;
}

bool JsonPull::containerValue(JsonTree* tree, Token open, int depth) {
  if (depth >= kMaxDepth)
    return refuseAt("syntax error while parsing value - nesting deeper than " + std::to_string(kMaxDepth) + " levels");
  const bool object = open == Token::BeginObject;
  std::size_t at = 0;
  if (tree) {
    if (tree->nodes_.size() >= JsonTree::kMaxSize) return refuseAt("syntax error while parsing value - a value above 4 GB");
    // The container's node is reserved first and its members follow in order. count and next are
    // filled in after the closing bracket: for [1,2] at index 0, nodes 0..2 are added, and node 0
    // gets count 2 and next 3.
    at = tree->nodes_.size();
    JsonTree::Node node;
    node.type = object ? JsonTree::Type::Object : JsonTree::Type::Array;
    tree->nodes_.push_back(node);
  }
  uint32_t count = 0;
  Token t = scan();
  if (t != (object ? Token::EndObject : Token::EndArray)) {
    for (;;) {
      uint32_t key = 0, keyLength = 0;
      if (object) {
        if (t != Token::String) return refuse("object key", Expect::StringLiteral);
        if (tree) {
          if (tree->texts_.size() > JsonTree::kMaxSize) return refuseAt("syntax error while parsing value - a value above 4 GB");
          // The key's offset and length are taken now, before reading the value appends more text.
          key = uint32_t(stringAt_);
          keyLength = uint32_t(tree->texts_.size() - stringAt_);
        }
        if (punctuation() != Token::NameSeparator) return refuse("object separator", Expect::NameSeparator);
        scan();
      }
      // The member's first node index is taken before value runs, so the key lands on the member
      // itself and not on a nested node.
      const std::size_t member = tree ? tree->nodes_.size() : 0;
      if (!value(tree, depth + 1)) return false;
      if (tree && object) {
        tree->nodes_[member].key = key;
        tree->nodes_[member].keyLength = keyLength;
      }
      ++count;
      t = punctuation();
      if (t == Token::ValueSeparator) {
        t = scan();
        continue;
      }
      if (t == (object ? Token::EndObject : Token::EndArray)) break;
      // Anything else after a member, including end of input, is refused.
      return object ? refuse("object", Expect::EndObject) : refuse("array", Expect::EndArray);
    }
  }
  if (tree) {
    tree->nodes_[at].count = count;
    tree->nodes_[at].next = uint32_t(tree->nodes_.size());
  }
  return true;
}

bool JsonPull::beginTopObject(bool& isObject) {
  // If the first token does not open an object, it stays pending for readTopValue.
  scan();
  isObject = token_type_ == Token::BeginObject;
  if (isObject) {
    open_.push_back({false, true});
  } else {
    pending_ = true;
  }
  return true;
}

bool JsonPull::nextKey(std::string& key, bool& ended) {
  ended = false;
  if (!problem_.empty() || open_.empty()) return false;
  Token t = scan();
  // With the frame's first flag set, '}' ends the object at once; otherwise a ',' must come before
  // the next key, or '}' ends it.
  if (open_.back().first) {
    if (t == Token::EndObject) {
      open_.pop_back();
      ended = true;
      return false;
    }
  } else if (t == Token::ValueSeparator) {
    t = scan();
  } else if (t == Token::EndObject) {
    open_.pop_back();
    ended = true;
    return false;
  } else {
    return refuse("object", Expect::EndObject);
  }
  if (t != Token::String) return refuse("object key", Expect::StringLiteral);
  key = string_;
  if (scan() != Token::NameSeparator) return refuse("object separator", Expect::NameSeparator);
  // Clearing the flag means each later key needs a separating comma.
  open_.back().first = false;
  return true;
}

bool JsonPull::readValue(JsonTree& tree) {
  tree.clear();
  if (!problem_.empty()) return false;
  // Strings inside the value are scanned straight into the tree's text buffer; into_ goes back to
  // string_ afterwards.
  into_ = &tree.texts_;
  if (!pending_) scan();
  pending_ = false;
  // Depth starts at the number of open frames, so the nesting limit also counts the containers
  // being walked.
  bool read = value(&tree, int(open_.size()));
  into_ = &string_;
  return read;
}

bool JsonPull::skipValue() {
  if (!problem_.empty()) return false;
  // A token already scanned by nextItem or beginArray is used instead of scanning again.
  if (!pending_) scan();
  pending_ = false;
  return value(nullptr, int(open_.size()));
}

bool JsonPull::beginArray(bool& isArray) {
  if (!problem_.empty()) return false;
  scan();
  isArray = token_type_ == Token::BeginArray;
  // The first flag lets nextItem accept ']' at once for an empty array.
  if (isArray) open_.push_back({true, true});
  else pending_ = true;
  return true;
}

bool JsonPull::nextItem(bool& ended) {
  ended = false;
  if (!problem_.empty() || open_.empty()) return false;
  Token t = scan();
  if (open_.back().first) {
    open_.back().first = false;
    if (t == Token::EndArray) {
      open_.pop_back();
      ended = true;
      return false;
    }
    // The token just scanned is the item's first token and stays pending for readValue or
    // skipValue.
    pending_ = true;
    return true;
  }
  // After a comma, the item is scanned by the next readValue or skipValue, so a trailing comma is
  // refused there.
  if (t == Token::ValueSeparator) return true;
  if (t == Token::EndArray) {
    open_.pop_back();
    ended = true;
    return false;
  }
  return refuse("array", Expect::EndArray);
}

bool JsonPull::readTopValue(JsonTree& tree) {
  tree.clear();
  if (!problem_.empty()) return false;
  // Uses the token beginTopObject left pending, so this must follow a beginTopObject that found no
  // object.
  pending_ = false;
  into_ = &string_;
  bool read = value(&tree, 0);
  into_ = &string_;
  return read;
}

bool JsonPull::end() {
  if (!problem_.empty()) return false;
  // Anything after the top value other than whitespace is refused.
  if (scan() != Token::EndOfInput) return refuse("value", Expect::EndOfInput);
  return true;
}

// ---- JsonValue ----

JsonValue JsonValue::find(std::string_view key) const {
  if (!is_object()) return JsonValue();
  JsonValue found;
  const auto& nodes = tree_->nodes();
  // Members are visited by following next, which skips each member's subtree; when a key appears
  // more than once, the last match is kept.
  for (std::size_t at = at_ + 1, end = node().next; at < end; at = nodes[at].next) {
    const JsonTree::Node& n = nodes[at];
    // Comparing first characters avoids a full key comparison when they differ.
    if (n.keyLength == key.size() && (key.empty() || tree_->textAt(n.key, 1)[0] == key[0]) &&
        tree_->textAt(n.key, n.keyLength) == key)
      found = JsonValue(*tree_, at);
  }
  return found;
}

// An object counts only the members find would return, the last of each duplicate key, so
// {"a":1,"a":2} has size 1.
std::size_t JsonValue::size() const {
  if (is_array()) return node().count;
  if (!is_object()) return 0;
  std::size_t n = 0;
  for (JsonValue member : *this)
    if (find(member.key()).at_ == member.at_) ++n;
  return n;
}

JsonValue JsonValue::operator[](std::size_t i) const {
  Iterator it = begin();
  // Steps the iterator i times, so the cost grows with i.
  for (; i > 0; --i) ++it;
  return *it;
}

double JsonValue::number() const {
  switch (node().type) {
    case JsonTree::Type::Integer: return double(node().integer);
    case JsonTree::Type::Unsigned: return double(node().whole);
    case JsonTree::Type::Real: return node().real;
    // Non-numeric values read as 0.
    default: return 0;
  }
}

std::string JsonValue::dump() const {
  switch (type()) {
    case JsonTree::Type::String: return jsonQuoted(text());
    case JsonTree::Type::Integer: return std::to_string(integer());
    case JsonTree::Type::Unsigned: return std::to_string(whole());
    case JsonTree::Type::Boolean: return boolean() ? "true" : "false";
    case JsonTree::Type::Real: {
      char text[32];
      // to_chars without a format gives the shortest text that reads back as the same double.
      auto r = std::to_chars(text, text + sizeof text, node().real);
      return std::string(text, r.ptr);
    }
    case JsonTree::Type::Null: return "null";
    // Containers are not serialized, only shown as a placeholder.
    default: return is_array() ? "[...]" : "{...}";
  }
}

// Escapes the quote, backslash and control bytes, and copies every other byte unchanged, including
// UTF-8 sequences.
std::string jsonQuoted(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char code[8];
          std::snprintf(code, sizeof code, "\\u%04x", unsigned(c));
          out += code;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

}  // namespace standin
