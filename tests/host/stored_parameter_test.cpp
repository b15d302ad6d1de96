// Parameters as the host keeps them: a record the add-on hands over comes back the same bytes
// when the host builds it again for a memo, whatever it holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/model/project_model.h"
#include "platform/parameter_records.h"

namespace {

using platform::HostParameterRecord;
using standin::ParameterText;
using standin::StoredRecord;

// Writes UTF-16 units with no terminator, so the caller's zeroed buffer supplies the end.
void setText(uint16_t* out, const std::u16string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = uint16_t(text[i]);
}

// The record is zeroed, filled and then taken. Filling it back into a buffer pre-set to 0xAB must
// reproduce every byte, padding and unused text tail included, so fill writes the whole record. A
// text of 255 characters is the longest the record keeps.
TEST(StoredParameterTest, ARecordTakenAndFilledAgainIsTheSameBytes) {
  struct Case {
    const char* what;
    int32_t typeID;
    int16_t shape;
    std::u16string text;
    std::u16string description;
    double real;
  } cases[] = {
      {"a text beyond 8 bits", platform::kParamString, platform::kShapeScalar, u"Eiche \u0153 \u2014 oak", u"Timber", 0},
      {"a text of 255 characters", platform::kParamString, platform::kShapeScalar, std::u16string(255, u'x'), u"", 0},
      {"an empty text", platform::kParamString, platform::kShapeScalar, u"", u"", 0},
      {"a number with a description", platform::kParamLength, platform::kShapeScalar, u"", u"Length \u00e9", 3.25},
      {"an array's record", platform::kParamReal, platform::kShapeArray, u"", u"", 0},
  };
  for (const Case& c : cases) {
    HostParameterRecord record;
    std::memset(&record, 0, sizeof record);
    record.typeID = c.typeID;
    record.index = 7;
    record.shape = c.shape;
    std::strcpy(record.name, "timberName");
    record.dim1 = c.shape == platform::kShapeArray ? 2 : 0;
    record.dim2 = c.shape == platform::kShapeArray ? 3 : 0;
    record.flags = 5;
    setText(record.description, c.description);
    // String parameters carry text, scalars a real, and array records neither.
    if (c.typeID == platform::kParamString) setText(record.value.text, c.text);
    else if (c.shape != platform::kShapeArray) record.value.real = c.real;
    StoredRecord stored;
    stored.take(record);
    HostParameterRecord back;
    std::memset(&back, 0xAB, sizeof back);
    stored.fill(back);
    EXPECT_EQ(std::memcmp(&record, &back, sizeof record), 0) << c.what;
    // The stored text's size counts characters, not the record's buffer length.
    EXPECT_EQ(stored.value.text.size(), c.text.size()) << c.what;
    StoredRecord copy = stored;
    // A copy of a stored record must compare as the same.
    EXPECT_TRUE(copy.sameAs(stored)) << c.what;
  }
}

// assign stops at the first NUL, so "Oak\0hidden" gives 3. Any index at or past the end reads 0,
// even 300. Text longer than 255 is cut to 255. copyTo with room for 4 writes 3 units and a
// terminator. narrow turns a unit beyond 8 bits, such as 0x0100, into '?'.
TEST(StoredParameterTest, TextReadsAsTheRecordsBufferAndEndsWhereTheRecordWould) {
  ParameterText text;
  text.assign(std::string("Oak\0hidden", 10));
  EXPECT_EQ(text.size(), 3u);
  EXPECT_EQ(text[2], 'k');
  EXPECT_EQ(text[3], 0);
  EXPECT_EQ(text[300], 0);
  text.assign(std::string(400, 'y'));
  EXPECT_EQ(text.size(), 255u);
  uint16_t small[4];
  text.copyTo(small, 4);
  EXPECT_EQ(small[2], 'y');
  EXPECT_EQ(small[3], 0);
  const uint16_t wide[] = {'a', 0x0100, 'b', 0};
  text.assign(wide, 4);
  EXPECT_EQ(text.narrow(), "a?b");
  ParameterText other;
  EXPECT_NE(other, text);
  other = text;
  EXPECT_EQ(other, text);
  text.assign(std::string());
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(text[0], 0);
}

}  // namespace

namespace {

// An array's cells belong to their parameter alone: a copy is a copy, and a parameter of one
// value keeps no cells.
TEST(StoredParameterTest, ArrayCellsAreCopiedWholeAndASingleValueKeepsNone) {
  // An array parameter with number and text cells, copied and then changed, to show that the copy
  // shares no cells with the original.
  standin::StoredParameter array;
  array.record.shape = platform::kShapeArray;
  array.numbers = std::vector<double>{1, 2, 3};
  array.texts.push_back("tenon");
  standin::StoredParameter copy = array;
  copy.numbers = std::vector<double>{9};
  copy.texts.clear();
  EXPECT_EQ(array.numbers, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(array.texts, (std::vector<std::string>{"tenon"}));
  EXPECT_TRUE(copy.texts.empty());
  // Clearing the texts releases their storage entirely.
  EXPECT_EQ(copy.texts.data(), nullptr);
  EXPECT_TRUE(array.numbers != copy.numbers);
  copy = array;
  EXPECT_TRUE(copy.numbers == array.numbers);
  // Assigning copies the cells into a buffer of the copy's own.
  EXPECT_NE(copy.numbers.data(), array.numbers.data());

  // A parameter of one value keeps its number in the record.
  standin::StoredParameter single;
  single.record.value.real = 0.15;
  EXPECT_TRUE(single.numbers.empty());
  EXPECT_EQ(single.numbers.data(), nullptr);
  // numbers is a single pointer wide, so a one-value parameter carries no vector, yet it still
  // converts to an empty std::vector<double>.
  EXPECT_EQ(sizeof single.numbers, sizeof(void*));
  EXPECT_EQ(std::vector<double>(single.numbers), std::vector<double>());
}

}  // namespace
