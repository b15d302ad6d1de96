// A pull reader of strict JSON text for the project file: it reads from text in memory or from
// a file in chunks, one value at a time, never past the text's end, and reports a refused text
// as "line L, column C: ..." in the words the project file's messages have always used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

class JsonTree;

// Reads one JSON text; each call reads the next piece of it. After a refusal every call
// answers false and problem() says why. Never throws but for memory.
class JsonPull {
 public:
  // How deep arrays and objects may nest.
  static constexpr int kMaxDepth = 512;

  // Reads text, which must outlive the reader.
  explicit JsonPull(std::string_view text);
  // Reads the open file descriptor fd from its current offset, in chunks; the caller closes it.
  explicit JsonPull(int fd);

  // The text's top-level value begins with '{'; false (and nothing read but the '{') when
  // it is another value or refused.
  bool beginTopObject(bool& isObject);
  // The next key of the object being read, or false at its '}' (ended true) or on a refusal.
  bool nextKey(std::string& key, bool& ended);
  // Reads the value that follows into tree (emptied first); false when refused.
  bool readValue(JsonTree& tree);
  // Reads past the value that follows, checking it; false when refused.
  bool skipValue();
  // The value that follows is an array: reads its '['; false when it is not (nothing read).
  bool beginArray(bool& isArray);
  // The next item of the array being read: true when one follows, false at its ']' (ended
  // true) or on a refusal.
  bool nextItem(bool& ended);
  // Reads the rest of an object whose '{' was read by beginTopObject, or the top-level value
  // when it was not an object, into tree.
  bool readTopValue(JsonTree& tree);
  // The text ends after the top-level value (only white space follows); false when refused.
  bool end();

  // Why the text was refused ("line 4, column 1: syntax error ..."); empty while it reads.
  const std::string& problem() const { return problem_; }
  // True when reading the file failed; readErrno() is the system's reason.
  bool readFailed() const { return readFailed_; }
  int readErrno() const { return readErrno_; }
  // The bytes read so far.
  std::size_t consumed() const { return base_ + std::size_t(p_ - begin_); }

 private:
  enum class Token : uint8_t {
    None, BeginObject, EndObject, BeginArray, EndArray, NameSeparator, ValueSeparator, String, Integer,
    Unsigned, Real, True, False, Null, EndOfInput, Error
  };
  // What a parse step expected, for the messages.
  enum class Expect : uint8_t { Nothing, StringLiteral, NameSeparator, EndObject, EndArray, EndOfInput, Value };

  int get() { return p_ < end_ ? static_cast<unsigned char>(*p_++) : refill(); }
  int refill();
  Token scan();
  // scan() for what most often follows a key or a value: a ':', ',', ']' or '}' straight
  // after it, taken without the whole scan.
  Token punctuation() {
    if (p_ < end_) {
      switch (*p_) {
        case ':': token_ = p_++; return token_type_ = Token::NameSeparator;
        case ',': token_ = p_++; return token_type_ = Token::ValueSeparator;
        case ']': token_ = p_++; return token_type_ = Token::EndArray;
        case '}': token_ = p_++; return token_type_ = Token::EndObject;
        default: break;
      }
    }
    return scan();
  }
  Token scanString(std::string* out);
  Token scanNumber(int first);
  Token scanLiteral(const char* rest, Token token);
  Token lexError(const char* message);
  bool refuse(const std::string& context, Expect expected);
  bool refuseAt(const std::string& message);
  bool overflow();
  // Reads one value whose first token was just scanned; into tree when given.
  bool value(JsonTree* tree, int depth);
  bool containerValue(JsonTree* tree, Token open, int depth);
  void position(std::size_t& line, std::size_t& column) const;
  std::string tokenText() const;

  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  const char* begin_ = nullptr;  // the window of text at hand
  const char* p_ = nullptr;
  const char* end_ = nullptr;
  std::size_t base_ = 0;          // the bytes before begin_
  const char* token_ = nullptr;   // where the token being scanned starts
  bool eof_ = false;
  bool readEof_ = false;          // the last get() read past the end (counts as one character)
  bool started_ = false;
  std::size_t lines_ = 0;         // line feeds read in white space
  std::size_t lineStart_ = 0;     // the offset after the last of them
  Token token_type_ = Token::None;
  std::string string_;            // a string token's bytes, when no tree takes them
  std::string* into_ = &string_;  // where string tokens go: string_ or the tree being read
  std::string* stringIn_ = &string_;  // where the last one went
  std::size_t stringAt_ = 0;          // and where it starts there
  const char* lexError_ = nullptr;
  int64_t integer_ = 0;
  uint64_t unsigned_ = 0;
  double real_ = 0;
  std::string problem_;
  bool readFailed_ = false;
  // The containers the caller opened: arrays or objects, and whether a member was read.
  struct Open {
    bool array;
    bool first;
  };
  std::vector<Open> open_;
  bool pending_ = false;          // the token at hand begins the value that follows
  std::size_t reset_ = 0;         // where the last string or number began (refusals quote from there)
  int readErrno_ = 0;
};

// One JSON value read whole: its nodes in document order. Values are reached through
// JsonValue handles, which stay valid while the tree is not read into again.
class JsonTree {
 public:
  enum class Type : uint8_t { Null, Boolean, Integer, Unsigned, Real, String, Array, Object };
  struct Node {
    Type type = Type::Null;
    bool flag = false;          // a boolean's value
    uint32_t count = 0;         // a container's members
    uint32_t next = 0;          // the node after this value's own
    uint32_t key = 0;           // an object member's key: offset and length in the text store
    uint32_t keyLength = 0;
    union {
      struct {
        uint32_t at;            // a string's bytes: offset and length in the text store
        uint32_t length;
      } text;
      int64_t integer;
      uint64_t whole;
      double real;
    };
    Node() : integer(0) {}
  };
  // The most nodes and text bytes one tree holds.
  static constexpr std::size_t kMaxSize = UINT32_MAX;

  void clear() {
    nodes_.clear();
    texts_.clear();
  }
  bool empty() const { return nodes_.empty(); }
  const std::vector<Node>& nodes() const { return nodes_; }
  std::string_view textAt(std::size_t offset, std::size_t length) const { return {texts_.data() + offset, length}; }

 private:
  friend class JsonPull;
  std::vector<Node> nodes_;
  std::string texts_;
};

// A value of a JsonTree, or none (a key that is not there).
class JsonValue {
 public:
  JsonValue() = default;
  JsonValue(const JsonTree& tree, std::size_t at) : tree_(&tree), at_(at) {}
  // The tree's whole value.
  static JsonValue root(const JsonTree& tree) { return tree.empty() ? JsonValue() : JsonValue(tree, 0); }

  explicit operator bool() const { return tree_ != nullptr; }
  bool is_object() const { return type() == JsonTree::Type::Object; }
  bool is_array() const { return type() == JsonTree::Type::Array; }
  bool is_string() const { return type() == JsonTree::Type::String; }
  bool is_boolean() const { return type() == JsonTree::Type::Boolean; }
  bool is_number() const {
    return type() == JsonTree::Type::Integer || type() == JsonTree::Type::Unsigned || type() == JsonTree::Type::Real;
  }
  bool is_number_integer() const { return type() == JsonTree::Type::Integer || type() == JsonTree::Type::Unsigned; }
  bool is_number_unsigned() const { return type() == JsonTree::Type::Unsigned; }

  // The member of an object named key (the last when the key repeats), or none.
  JsonValue find(std::string_view key) const;
  bool contains(std::string_view key) const { return bool(find(key)); }
  // The members of an array or object (an object's repeated keys counted once).
  std::size_t size() const;
  bool empty() const { return !tree_ || node().count == 0; }
  // The item at i of an array.
  JsonValue operator[](std::size_t i) const;
  // An object member's key.
  std::string_view key() const { return tree_->textAt(node().key, node().keyLength); }

  std::string_view text() const { return tree_->textAt(node().text.at, node().text.length); }
  bool boolean() const { return node().flag; }
  double number() const;
  int64_t integer() const { return node().integer; }
  uint64_t whole() const { return node().whole; }
  // The value as JSON text (strings quoted and escaped, whole numbers in full).
  std::string dump() const;

  // The items of an array or members of an object, in document order.
  class Iterator {
   public:
    Iterator(const JsonTree* tree, std::size_t at) : tree_(tree), at_(at) {}
    JsonValue operator*() const { return JsonValue(*tree_, at_); }
    Iterator& operator++() {
      at_ = tree_->nodes()[at_].next;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return at_ != o.at_; }

   private:
    const JsonTree* tree_;
    std::size_t at_;
  };
  Iterator begin() const { return tree_ && node().count ? Iterator(tree_, at_ + 1) : end(); }
  Iterator end() const { return tree_ ? Iterator(tree_, node().next) : Iterator(nullptr, 0); }

 private:
  JsonTree::Type type() const { return tree_ ? node().type : JsonTree::Type::Null; }
  const JsonTree::Node& node() const { return tree_->nodes()[at_]; }

  const JsonTree* tree_ = nullptr;
  std::size_t at_ = 0;
};

// Text as a JSON string: quoted, with quotes, backslashes and control characters escaped.
std::string jsonQuoted(std::string_view text);

}  // namespace standin
