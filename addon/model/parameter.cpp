/*
 * Converts parameters between the in-memory Parameter classes and two host layouts: the full host
 * record (fixed name, wide description, scalar or array shape with a handle) and the short record
 * (name, value kind and one value, with text in malloc'd buffers). fromHostRecord and
 * fromShortRecord pick a subclass by the record's type code, let the constructor take the common
 * fields, then have the subclass read its values. toHostRecord and toShortRecord fill the common
 * fields and then call the subclass writer. Numeric kinds share readNumbers and writeNumbers,
 * which keep every array value as a double, while string arrays pack NUL-terminated 16-bit texts
 * into one handle.
 */
#include "model/parameter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "model/parameter_list.h"
#include "runtime/memory.h"
#include "storage/shipping_text.h"

namespace lunvik {

using platform::HostParameterRecord;
using platform::ShortParameterRecord;

// Stops at max units or the first zero unit, whichever comes first. A unit above 255 becomes '?',
// so {0x41, 0x3A9, 0} reads as "A?".
CadString narrowText(const uint16_t* text, std::size_t max) {
  std::size_t n = 0;
  while (n < max && text[n]) ++n;
  std::string out(n, '\0');
  for (std::size_t i = 0; i < n; ++i) out[i] = text[i] < 256 ? char(text[i]) : '?';
  return CadString(std::move(out));
}

// Bytes widen as unsigned, so 128–255 keep their values. At most max-1 units are written, then a
// zero; a 300-byte text with max 256 keeps its first 255 bytes. max must be at least 1.
void wideText(const CadString& text, uint16_t* out, std::size_t max) {
  std::size_t n = std::min(text.size(), max - 1);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(text[i]);
  out[n] = 0;
}

namespace {

// The NUL-terminated copy is malloc'd and handed to a short record, which then holds it. A failed
// allocation throws rather than returning null.
char* newBuffer(const CadString& text) {
  char* p = static_cast<char*>(std::malloc(text.size() + 1));
  if (!p) throw std::bad_alloc();
  std::memcpy(p, text.c_str(), text.size() + 1);
  return p;
}

// v starts at 0 and scanDouble's result is not checked, so the returned value is whatever v holds
// after the call.
double parseReal(const CadString& text) {
  double v = 0;
  scanDouble(text.c_str(), text.size(), v);
  return v;
}

// The array of doubles of a record, or null when the handle is too small.
const double* arrayNumbers(const HostParameterRecord& record, std::size_t count) {
  platform::GSHandle h = record.value.array;
  // Compared by division: rows x columns x 8 may not fit a size.
  if (!h || !*h || handleSize(h) / sizeof(double) < count) return nullptr;
  return reinterpret_cast<const double*>(*h);
}

template <typename T, typename Convert>
bool readNumbers(const HostParameterRecord& record, std::vector<T>& values, Convert convert) {
  // The count is dim1 times dim2, each raised to at least 1; dim1 3 with dim2 0 gives 3 values.
  // Values are appended to what the vector already holds.
  if (record.shape == platform::kShapeArray) {
    std::size_t n = std::size_t(std::max(record.dim1, 1)) * std::size_t(std::max(record.dim2, 1));
    const double* numbers = arrayNumbers(record, n);
    if (!numbers) return false;
    values.reserve(values.size() + n);
    for (std::size_t i = 0; i < n; ++i) values.push_back(convert(numbers[i]));
    return true;
  }
  // Any shape other than array or scalar is rejected.
  if (record.shape != platform::kShapeScalar) return false;
  values.push_back(convert(record.value.real));
  return true;
}

template <typename T>
bool writeNumbers(const Parameter& p, const std::vector<T>& values, HostParameterRecord& record) {
  // A scalar stores the first value, or 0 when there are none.
  if (!p.isArray()) {
    record.value.real = values.empty() ? 0.0 : double(values[0]);
    return true;
  }
  // An empty vector may get a null handle; that is accepted because the loop then writes nothing.
  platform::GSHandle h = newHandle(values.size() * sizeof(double));
  if (!h && !values.empty()) return false;
  for (std::size_t i = 0; i < values.size(); ++i) reinterpret_cast<double*>(*h)[i] = double(values[i]);
  record.value.array = h;
  return true;
}

// Clamping before the cast keeps the conversion in range: 40000.0 becomes 32767, and -3e9 becomes
// -2147483648.
short toShort(double v) { return short(std::max(-32768.0, std::min(32767.0, v))); }
int32_t toLong(double v) { return int32_t(std::max(-2147483648.0, std::min(2147483647.0, v))); }

}  // namespace

// A columns value above 1 is kept; otherwise an array gets 1 and a scalar 0. columns_ > 0 is
// therefore what marks an array, and toHostRecord relies on that.
Parameter::Parameter(const CadString& name, const CadString& description, int16_t index, int32_t columns,
                     bool isArray)
    : name_(name), description_(description), columns_(columns > 1 ? columns : isArray ? 1 : 0), index_(index) {}

// strnlen bounds the name by the field size, so a name filling the whole field without a
// terminator still reads safely. Arrays take dim2 raised to at least 1 as their column count.
Parameter::Parameter(const HostParameterRecord& record)
    : name_(CadString(record.name, strnlen(record.name, sizeof record.name))),
      description_(narrowText(record.description, 256)),
      columns_(record.shape == platform::kShapeArray ? std::max(record.dim2, 1) : 0),
      flags_(record.flags),
      index_(record.index) {}

// A null name reads as empty, and any nonzero flag becomes flags 1.
Parameter::Parameter(const ShortParameterRecord& record)
    : name_(record.name ? record.name : ""), flags_(record.flag ? 1 : 0), index_(record.index) {}

// owner_ is not copied, so a copy has no tie to the original's owner.
Parameter::Parameter(const Parameter& other)
    : name_(other.name_),
      description_(other.description_),
      columns_(other.columns_),
      flags_(other.flags_),
      index_(other.index_) {}

// This object keeps its own owner_, which is told of the possibly new name.
Parameter& Parameter::operator=(const Parameter& other) {
  if (this == &other) return *this;
  name_ = other.name_;
  description_ = other.description_;
  columns_ = other.columns_;
  flags_ = other.flags_;
  index_ = other.index_;
  if (owner_) owner_->nameChanged();
  return *this;
}

Parameter::~Parameter() = default;

void Parameter::setName(const CadString& name) {
  name_ = name;
  if (owner_) owner_->nameChanged();
}

// The number of rows is the value count divided by the column count; 6 values in 3 columns give 2
// rows.
int32_t Parameter::rows() const { return int32_t(valueCount() / std::size_t(columns())); }

void Parameter::checkIndex(int32_t row, int32_t column) const {
  if (row < 0 || column < 0 || column >= columns() || row >= rows()) throw std::out_of_range("parameter index");
}

// True when the column is valid but the row lies at or beyond the end of an array. That is the one
// case growing can serve.
bool Parameter::pastLastRow(int32_t row, int32_t column) const {
  return isArray() && column >= 0 && column < columns() && row >= 0 && row >= rows();
}

// Only arrays grow, and just enough rows are added. With 3 rows, row 4 adds 2, making rows 3 and 4
// exist.
void Parameter::checkIndex(int32_t row, int32_t column, bool grow) {
  if (row < 0 || column < 0 || column >= columns()) throw std::out_of_range("parameter index");
  if (row >= rows()) {
    if (!grow || !isArray()) throw std::out_of_range("parameter index");
    addRows(row - rows() + 1);
  }
}

// This is the same clamped product readNumbers uses, so both agree on how many values a record
// holds.
std::size_t Parameter::recordValueCount(const HostParameterRecord& record) {
  return std::size_t(std::max(record.dim1, 1)) * std::size_t(std::max(record.dim2, 1));
}

// The record is reset first, so fields the writer leaves alone are zero. The name goes into a
// fresh malloc'd buffer.
bool Parameter::toShortRecord(ShortParameterRecord& record) const {
  record = ShortParameterRecord{};
  record.index = index_;
  record.name = newBuffer(name_);
  record.valueKind = valueKind();
  record.flag = flags_ != 0;
  return writeShortValue(record);
}

bool Parameter::toHostRecord(HostParameterRecord& record) const {
  std::memset(&record, 0, sizeof record);
  record.typeID = typeCode();
  record.index = index_;
  record.shape = columns_ > 0 ? platform::kShapeArray : platform::kShapeScalar;
  // At most 31 bytes are copied; the memset leaves the rest of the field zero.
  if (name_.size() <= 31) {
    std::memcpy(record.name, name_.c_str(), name_.size());
  } else {
    CadString name = name_.truncated(31);
    std::memcpy(record.name, name.c_str(), name.size());
  }
  wideText(description_, record.description, 256);
  // Scalars get both dimensions 0. Arrays get rows by columns, matching recordValueCount on the
  // way back.
  record.dim1 = columns_ > 0 ? rows() : 0;
  record.dim2 = columns_ > 0 ? columns() : 0;
  record.flags = flags_;
  return writeHostValue(record);
}

// An unknown type code returns null.
std::unique_ptr<Parameter> Parameter::fromHostRecord(const HostParameterRecord& record) {
  std::unique_ptr<Parameter> p;
  switch (record.typeID) {
    case platform::kParamInteger: p = std::make_unique<IntegerParameter>(record); break;
    case platform::kParamLength: p = std::make_unique<LengthParameter>(record); break;
    case platform::kParamAngle: p = std::make_unique<AngleParameter>(record); break;
    case platform::kParamReal: p = std::make_unique<RealParameter>(record); break;
    case platform::kParamLightSwitch: p = std::make_unique<SwitchParameter>(record); break;
    case platform::kParamColour: p = std::make_unique<ColourParameter>(record); break;
    case platform::kParamIntensity: p = std::make_unique<IntensityParameter>(record); break;
    case platform::kParamLineStyle: p = std::make_unique<LineStyleParameter>(record); break;
    case platform::kParamMaterial: p = std::make_unique<MaterialParameter>(record); break;
    case platform::kParamFill: p = std::make_unique<FillParameter>(record); break;
    case platform::kParamPen: p = std::make_unique<PenParameter>(record); break;
    case platform::kParamString: p = std::make_unique<StringParameter>(record); break;
    case platform::kParamBoolean: p = std::make_unique<BooleanParameter>(record); break;
    case platform::kParamSeparator: p = std::make_unique<SeparatorParameter>(record); break;
    case platform::kParamTitle: p = std::make_unique<TitleParameter>(record); break;
    default: return nullptr;
  }
  // A parameter whose values fail to read is discarded, so a half-filled parameter is never
  // returned.
  if (!p->readHostValue(record)) return nullptr;
  return p;
}

// Short records know only text, integer and real. Integers become LongParameter, which keeps 32
// bits.
std::unique_ptr<Parameter> Parameter::fromShortRecord(const ShortParameterRecord& record) {
  std::unique_ptr<Parameter> p;
  switch (record.valueKind) {
    case platform::kValueText: p = std::make_unique<StringParameter>(record); break;
    case platform::kValueInteger: p = std::make_unique<LongParameter>(record); break;
    case platform::kValueReal: p = std::make_unique<RealParameter>(record); break;
    default: return nullptr;
  }
  if (!p->readShortValue(record)) return nullptr;
  return p;
}

// ---- integers ----

CadString IntegerParameter::getText(int32_t row, int32_t column) const {
  return CadString(std::to_string(get(row, column)));
}
// The text is parsed as a real and then clamped to short; "3.7" becomes 3 because the cast
// truncates toward zero.
bool IntegerParameter::setText(const CadString& text, int32_t row, int32_t column) {
  set(toShort(parseReal(text)), row, column);
  return true;
}
bool IntegerParameter::writeShortValue(ShortParameterRecord& r) const {
  r.integerValue = values_.empty() ? 0 : values_[0];
  return true;
}
bool IntegerParameter::writeHostValue(HostParameterRecord& r) const { return writeNumbers(*this, values_, r); }
bool IntegerParameter::readShortValue(const ShortParameterRecord& r) {
  values_.push_back(short(r.integerValue));
  return true;
}
// Host values arrive as doubles and are clamped into the short range one by one.
bool IntegerParameter::readHostValue(const HostParameterRecord& r) { return readNumbers(r, values_, toShort); }

CadString LongParameter::getText(int32_t row, int32_t column) const {
  return CadString(std::to_string(get(row, column)));
}
bool LongParameter::setText(const CadString& text, int32_t row, int32_t column) {
  set(toLong(parseReal(text)), row, column);
  return true;
}
bool LongParameter::writeShortValue(ShortParameterRecord& r) const {
  r.integerValue = values_.empty() ? 0 : values_[0];
  return true;
}
bool LongParameter::writeHostValue(HostParameterRecord& r) const { return writeNumbers(*this, values_, r); }
bool LongParameter::readShortValue(const ShortParameterRecord& r) {
  values_.push_back(r.integerValue);
  return true;
}
bool LongParameter::readHostValue(const HostParameterRecord& r) { return readNumbers(r, values_, toLong); }

// ---- reals ----

CadString RealParameter::getText(int32_t row, int32_t column) const { return formatDouble(get(row, column)); }
bool RealParameter::setText(const CadString& text, int32_t row, int32_t column) {
  set(parseReal(text), row, column);
  return true;
}
bool RealParameter::writeShortValue(ShortParameterRecord& r) const {
  r.realValue = values_.empty() ? 0.0 : values_[0];
  return true;
}
bool RealParameter::writeHostValue(HostParameterRecord& r) const { return writeNumbers(*this, values_, r); }
bool RealParameter::readShortValue(const ShortParameterRecord& r) {
  values_.push_back(r.realValue);
  return true;
}
bool RealParameter::readHostValue(const HostParameterRecord& r) {
  return readNumbers(r, values_, [](double v) { return v; });
}

// ---- booleans ----

CadString BooleanParameter::getText(int32_t row, int32_t column) const { return get(row, column) ? "1" : "0"; }
// Any text other than exactly "0", including the empty text, sets true.
bool BooleanParameter::setText(const CadString& text, int32_t row, int32_t column) {
  set(text != CadString("0"), row, column);
  return true;
}
bool BooleanParameter::writeShortValue(ShortParameterRecord& r) const {
  r.integerValue = !values_.empty() && values_[0] ? 1 : 0;
  return true;
}
// The booleans are widened to 0.0 and 1.0 so they can go through the shared numeric writer.
bool BooleanParameter::writeHostValue(HostParameterRecord& r) const {
  std::vector<double> numbers(values_.begin(), values_.end());
  return writeNumbers(*this, numbers, r);
}
bool BooleanParameter::readShortValue(const ShortParameterRecord& r) {
  values_.push_back(r.integerValue != 0);
  return true;
}
bool BooleanParameter::readHostValue(const HostParameterRecord& r) {
  return readNumbers(r, values_, [](double v) { return v != 0.0; });
}

// ---- texts ----

bool StringParameter::setText(const CadString& text, int32_t row, int32_t column) {
  set(text, row, column);
  return true;
}
bool StringParameter::writeShortValue(ShortParameterRecord& r) const {
  r.textValue = newBuffer(values_.empty() ? CadString() : values_[0]);
  return true;
}
bool StringParameter::writeHostValue(HostParameterRecord& r) const {
  if (!isArray()) {
    // A scalar goes into the record's fixed wide buffer and is cut to 255 units.
    wideText(values_.empty() ? CadString() : values_[0], r.value.text, 256);
    return true;
  }
  std::size_t units = 0;
  // Each string needs its bytes plus one terminator. units is 0 only when there are no values, so
  // the null out pointer is never written through.
  for (const CadString& v : values_) units += v.size() + 1;
  platform::GSHandle h = newHandle(units * sizeof(uint16_t));
  if (!h && units) return false;
  auto* out = reinterpret_cast<uint16_t*>(h ? *h : nullptr);
  for (const CadString& v : values_) {
    for (std::size_t i = 0; i < v.size(); ++i) *out++ = static_cast<unsigned char>(v[i]);
    *out++ = 0;
  }
  r.value.array = h;
  return true;
}
bool StringParameter::readShortValue(const ShortParameterRecord& r) {
  values_.push_back(CadString(r.textValue ? r.textValue : ""));
  return true;
}
bool StringParameter::readHostValue(const HostParameterRecord& r) {
  if (r.shape == platform::kShapeScalar) {
    values_.push_back(narrowText(r.value.text, 256));
    return true;
  }
  // An array needs a non-null handle with a block behind it. Any other shape fails.
  if (r.shape != platform::kShapeArray || !r.value.array || !*r.value.array) return false;
  std::size_t n = recordValueCount(r);
  std::size_t units = handleSize(r.value.array) / sizeof(uint16_t);
  const auto* p = reinterpret_cast<const uint16_t*>(*r.value.array);
  std::size_t at = 0;
  // Each string takes at least one unit, so reserving min(n, units) keeps a large declared count
  // from over-reserving.
  values_.reserve(values_.size() + std::min(n, units));
  for (std::size_t k = 0; k < n; ++k) {
    std::string text;
    // Every string must end inside the block.
    while (at < units && p[at]) text += p[at] < 256 ? char(p[at]) : '?', ++at;
    // With units "ab\0c\0" and n 2, the values are "ab" and "c". With n 3 the third string runs
    // off the block, and the whole read fails.
    if (at >= units) return false;
    ++at;
    values_.push_back(CadString(text));
  }
  return true;
}

}  // namespace lunvik
