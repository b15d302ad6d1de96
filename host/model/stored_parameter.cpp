/*
 * Converts part parameters to and from fixed-layout host parameter records. Record text is held as
 * a length-prefixed array of 16-bit units. ParameterText keeps the count in unit 0 and the
 * characters after it, and uses a null buffer for empty text. StoredRecord copies between that
 * form and platform::HostParameterRecord, where text is zero-terminated. storedParameter and
 * partParameter map a PartParameter onto a record. An array's numbers and texts are kept beside
 * the record, because take and fill carry no value for the array shape.
 */
#include "host/model/stored_parameter.h"

#include <algorithm>
#include <cstring>

#include "platform/library_records.h"
#include "platform/parameter_records.h"

namespace standin {

namespace {

// Longer text is cut at this many units, so a 256-unit record field always has room left for the
// terminating zero.
constexpr std::size_t kMaxTextUnits = 255;

}  // namespace

ParameterText& ParameterText::operator=(const ParameterText& other) {
  if (this == &other) return *this;
  if (other.empty()) {
    units_.reset();
    return *this;
  }
  // Copies the count unit as well as the characters, hence size() + 1 units.
  std::unique_ptr<uint16_t[]> copy(new uint16_t[other.size() + 1]);
  std::memcpy(copy.get(), other.units_.get(), (other.size() + 1) * sizeof(uint16_t));
  units_ = std::move(copy);
  return *this;
}

void ParameterText::assign(const std::string& text) {
  // Ends at a zero byte, as the record's text would.
  const std::size_t n = std::min(strnlen(text.c_str(), text.size()), kMaxTextUnits);
  if (n == 0) {
    units_.reset();
    return;
  }
  std::unique_ptr<uint16_t[]> units(new uint16_t[n + 1]);
  units[0] = uint16_t(n);
  // Each byte becomes one unit read as unsigned, so byte 0xE9 becomes unit 0x00E9 and is never
  // sign-extended.
  for (std::size_t i = 0; i < n; ++i) units[i + 1] = static_cast<unsigned char>(text[i]);
  units_ = std::move(units);
}

void ParameterText::assign(const uint16_t* text, std::size_t count) {
  std::size_t n = 0;
  // Stops at the first zero unit, at count units, or at 255 units, whichever comes first.
  const std::size_t most = std::min(count, kMaxTextUnits);
  while (n < most && text[n]) ++n;
  if (n == 0) {
    units_.reset();
    return;
  }
  std::unique_ptr<uint16_t[]> units(new uint16_t[n + 1]);
  units[0] = uint16_t(n);
  std::memcpy(units.get() + 1, text, n * sizeof(uint16_t));
  units_ = std::move(units);
}

void ParameterText::copyTo(uint16_t* out, std::size_t count) const {
  if (count == 0) return;
  // Keeps one slot for the terminator: with count 4 and ten stored units, three units are copied
  // and out[3] is set to zero.
  const std::size_t n = std::min(size(), count - 1);
  if (n) std::memcpy(out, units_.get() + 1, n * sizeof(uint16_t));
  out[n] = 0;
}

std::string ParameterText::narrow() const {
  // Units above 255 have no single-byte form and stay '?'; text set by assign(string) narrows back
  // to the same bytes.
  std::string text(size(), '?');
  for (std::size_t i = 0; i < text.size(); ++i)
    if (units_[i + 1] < 256) text[i] = char(units_[i + 1]);
  return text;
}

bool ParameterText::operator==(const ParameterText& other) const {
  return size() == other.size() &&
         (empty() || std::memcmp(units_.get() + 1, other.units_.get() + 1, size() * sizeof(uint16_t)) == 0);
}

bool StoredRecord::sameAs(const StoredRecord& o) const {
  // The real value is compared bytewise, so two NaNs with equal bits match, while 0.0 and -0.0
  // differ.
  return typeID == o.typeID && index == o.index && shape == o.shape && std::memcmp(name, o.name, sizeof name) == 0 &&
         dim1 == o.dim1 && dim2 == o.dim2 && flags == o.flags &&
         std::memcmp(&value.real, &o.value.real, sizeof value.real) == 0 && value.text == o.value.text &&
         description == o.description;
}

void StoredRecord::take(const platform::HostParameterRecord& r) {
  typeID = r.typeID;
  index = r.index;
  shape = r.shape;
  std::memcpy(name, r.name, sizeof name);
  // Forces termination even when the source name fills the whole field.
  name[sizeof name - 1] = 0;
  dim1 = r.dim1;
  dim2 = r.dim2;
  flags = r.flags;
  // assign stops at 255 units, so a longer description is cut.
  description.assign(r.description, 256);
  value.real = 0;
  value.text = ParameterText();
  // An array record carries no single value, so its value stays at zero and empty text.
  if (shape == platform::kShapeArray) return;
  if (typeID == platform::kParamString) value.text.assign(r.value.text, 256);
  else value.real = r.value.real;
}

void StoredRecord::fill(platform::HostParameterRecord& r) const {
  // Zeroing first leaves every field not written below at zero, including the value of an array
  // record.
  std::memset(&r, 0, sizeof r);
  r.typeID = typeID;
  r.index = index;
  r.shape = shape;
  std::memcpy(r.name, name, sizeof r.name);
  r.dim1 = dim1;
  r.dim2 = dim2;
  r.flags = flags;
  description.copyTo(r.description, 256);
  if (shape == platform::kShapeArray) return;
  if (typeID == platform::kParamString) value.text.copyTo(r.value.text, 256);
  else r.value.real = value.real;
}

StoredParameter storedParameter(const PartParameter& p, int16_t index) {
  StoredParameter sp;
  sp.record.typeID = p.typeID;
  sp.record.index = index;
  sp.record.flags = p.flags;
  // At most one byte less than the field is copied, so a longer name is cut.
  std::strncpy(sp.record.name, p.name.c_str(), sizeof sp.record.name - 1);
  if (p.isArray) {
    sp.record.shape = platform::kShapeArray;
    sp.record.dim1 = p.rows;
    sp.record.dim2 = p.columns;
    sp.numbers = p.numbers;
    sp.texts = p.texts;
  } else if (p.typeID == platform::kParamString) {
    sp.record.value.text.assign(p.texts.empty() ? std::string() : p.texts[0]);
  } else {
    sp.record.value.real = p.numbers.empty() ? 0.0 : p.numbers[0];
  }
  return sp;
}

PartParameter partParameter(const StoredParameter& stored) {
  const StoredRecord& r = stored.record;
  PartParameter p;
  // strnlen bounds the name by the field, so an unterminated name is read without going past it.
  p.name = std::string(r.name, strnlen(r.name, sizeof r.name));
  p.typeID = r.typeID;
  p.flags = r.flags;
  if (r.shape == platform::kShapeArray) {
    p.isArray = true;
    // A dimension of zero or less becomes 1, so the part has at least one row and one column.
    p.rows = r.dim1 > 0 ? r.dim1 : 1;
    p.columns = r.dim2 > 0 ? r.dim2 : 1;
    p.numbers = stored.numbers;
    p.texts = stored.texts;
  } else if (r.typeID == platform::kParamString) {
    p.texts.push_back(r.value.text.narrow());
  } else {
    p.numbers.push_back(r.value.real);
  }
  return p;
}

}  // namespace standin
