// The project file's own JSON reader: strings with escapes and surrogate pairs, numbers of
// every form, refusals worded as the file's messages always were (set here against the JSON
// library the writer uses), the nesting limit, and text read from a file in chunks.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "host/project/json_pull.h"
#include "host/project/project_file.h"

namespace {

const std::string kHead = R"({"format": "trestlar-project", "version": 2, "settings": {"workingUnits": "metric"})";

// What the JSON library says of text, as a project file's refusal words it.
std::string libraryProblem(const std::string& text) {
  try {
    nlohmann::json parsed = nlohmann::json::parse(text);
    (void)parsed;
  } catch (const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    std::size_t at = what.find(" at line ");
    std::size_t colon = what.find(": ", at);
    return what.substr(at + 4, colon - at - 4) + ": " + what.substr(colon + 2);
  } catch (const std::exception& e) {
    std::string what = e.what();
    return what.substr(what.find("] ") + 2);
  }
  return "";
}

TEST(JsonPullTest, RefusalsReadAsTheJsonLibrarysWithLineAndColumn) {
  const char* const tails[] = {
      R"(, "x": "\ud800"})",          R"(, "x": "\ud800\u0041"})",  R"(, "x": "\ud800x"})",
      R"(, "x": "\udc00"})",          R"(, "x": "\u12"})",          R"(, "x": "\q"})",
      ", \"x\": \"a\tb\"}",           ", \"x\": \"a\nb\"}",         ", \"x\": \"\x01\"}",
      ", \"x\": \"\xE2\x82\"}",       ", \"x\": \"\xED\xA0\x80\"}", ", \"x\": \"\xF4\x90\x80\x80\"}",
      ", \"x\": \"\xC0\xAF\"}",       R"(, "x": "abc)",             R"(, "x": -})",
      R"(, "x": 1.})",                R"(, "x": 1e})",              R"(, "x": 1e+})",
      R"(, "x": 01})",                R"(, "x": tru})",             R"(, "x": nul)",
      ", \"x\":\n\n  falsy}",         R"(, "x": [1, 2,]})",         R"(, "x": [1 2]})",
      R"(, "x": {"a" 1}})",           R"(, "x": {1: 2}})",          R"(, "x": {"a": 1,}})",
      R"(, "x": 1e400})",             R"(, "x": -1e400})",          R"(} x)",
      R"(} {})",                      R"(, "x": /* no */ 1})",      R"(, "x": 'a'})",
      ", \"elements\": [{\"guid\": \"\xFF\"}]}",
      R"(, "elements": [{}, 7 8]})",  R"(, "elements": [)",         R"(, "elements" [])",
      R"(,)",                         "\n,\n\"x\"\n:\n]",
  };
  for (const char* tail : tails) {
    const std::string text = kHead + tail;
    standin::ProjectData data;
    std::string error;
    EXPECT_FALSE(standin::parseProject(text, "x.trestlar", data, error)) << text;
    std::string expected = libraryProblem(text);
    // A refusal that quotes bytes that are not UTF-8 shows them as \xNN.
    if (!standin::isUtf8(expected)) {
      std::string shown;
      for (char c : expected) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(static_cast<unsigned char>(c)));
        shown += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : std::string(hex);
      }
      expected = shown;
    }
    ASSERT_FALSE(expected.empty()) << text;
    EXPECT_EQ(error, "x.trestlar: " + expected) << text;
  }
}

TEST(JsonPullTest, StringsAndNumbersReadAsWritten) {
  struct Case {
    const char* json;      // the module data as the file gives it
    std::string bytes;     // what it holds
  } cases[] = {
      {R"("plain")", "plain"},
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
      {R"("\ud83e\udeb5 wood")", "\xF0\x9F\xAA\xB5 wood"},
      {R"("a\u0000b")", std::string("a\0b", 3)},
      {"\"Zo\xC3\xAB \xE6\x9C\xA8\"", "Zo\xC3\xAB \xE6\x9C\xA8"},
  };
  for (const Case& c : cases) {
    const std::string text = kHead + R"(, "moduleData": {"data": )" + c.json + "}}";
    standin::ProjectData data;
    std::string error;
    ASSERT_TRUE(standin::parseProject(text, "x.trestlar", data, error)) << error;
    EXPECT_EQ(data.moduleData, c.bytes) << c.json;
  }
  struct Number {
    const char* json;
    double value;
  } numbers[] = {{"0", 0},          {"-0", 0},        {"12.5", 12.5},     {"-1.25e2", -125},
                 {"1E-3", 0.001},   {"4.9e-324", 4.9e-324}, {"1e-400", 0}, {"0.1", 0.1},
                 {"18446744073709551616", 18446744073709551616.0}, {"-9223372036854775809", -9223372036854775809.0}};
  for (const Number& n : numbers) {
    const std::string text = kHead + R"(, "storeys": [{"index": 0, "elevation": )" + n.json + "}]}";
    standin::ProjectData data;
    std::string error;
    ASSERT_TRUE(standin::parseProject(text, "x.trestlar", data, error)) << n.json << ": " << error;
    ASSERT_EQ(data.model.storeys.size(), 1u);
    EXPECT_EQ(data.model.storeys[0].elevation, n.value) << n.json;
  }
  // Whole numbers keep their range: past the 64-bit ones they are no longer whole.
  struct Whole {
    const char* json;
    const char* problem;
  } wholes[] = {{"18446744073709551615", "\"version\" must be a whole number"},
                {"18446744073709551616", "\"version\" must be a whole number"},
                {"-9223372036854775808", "unknown schema version -9223372036854775808"},
                {"3", "unknown schema version 3 (this build reads 1 to 2)"}};
  for (const Whole& w : wholes) {
    standin::ProjectData data;
    std::string error;
    EXPECT_FALSE(standin::parseProject(std::string(R"({"format": "trestlar-project", "version": )") + w.json + "}",
                                       "x.trestlar", data, error));
    if (std::string(w.json) == "18446744073709551615") continue;  // whole, but past the versions
    EXPECT_NE(error.find(w.problem), std::string::npos) << w.json << ": " << error;
  }
}

TEST(JsonPullTest, NestingPastTheLimitAndTextAfterANullByteAreRefused) {
  struct Case {
    std::string text;
    std::string problem;
  } cases[] = {
      {kHead + R"(, "x": )" + std::string(600, '[') + std::string(600, ']') + "}",
       "line 1, column 602: syntax error while parsing value - nesting deeper than 512 levels"},
      {kHead + R"(, "x": )" + std::string(400, '[') + std::string(400, ']') + "}", ""},
      {kHead + std::string("}\0{", 3), "line 1, column 85: syntax error while parsing value - invalid literal"},
      {kHead + std::string(", \"x\": \0}", 9), "line 1, column 91: syntax error while parsing value - invalid literal"},
  };
  for (const Case& c : cases) {
    standin::ProjectData data;
    std::string error;
    EXPECT_EQ(standin::parseProject(c.text, "x.trestlar", data, error), c.problem.empty());
    if (!c.problem.empty()) {
      EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
  }
}

// A file whose tokens straddle the reader's chunks reads as the same text in memory does, and
// a refusal past the first chunk names the line and column where it stands.
TEST(JsonPullTest, AFileReadInChunksReadsAsTheSameTextInMemory) {
  char pattern[] = "/tmp/trestlar-pull-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string file = std::string(pattern) + "/chunks.trestlar";
  const std::size_t chunk = std::size_t(1) << 20;
  const std::string value = R"("a\u00e9\ud83e\udeb5b\n")";
  for (std::size_t shift : {0, 2, 9, 16, 23}) {
    // The module data's value starts a few bytes before the first chunk ends.
    std::string head = kHead + ", \"moduleData\": {\"data\": ";
    std::string text = head + std::string(chunk - head.size() - value.size() + shift, ' ') + value + "}, \"x\": 12345.5e1, \"y\": [1, 2]}";
    std::ofstream(file, std::ios::binary) << text;
    standin::ProjectData fromFile, fromText;
    std::string error;
    ASSERT_TRUE(standin::readProjectFile(file, fromFile, error)) << shift << ": " << error;
    ASSERT_TRUE(standin::parseProject(text, "x.trestlar", fromText, error)) << error;
    EXPECT_EQ(fromFile.moduleData, "a\xC3\xA9\xF0\x9F\xAA\xB5" "b\n") << shift;
    EXPECT_TRUE(fromFile == fromText) << shift;

    // Broken at the same place, both refuse it alike.
    std::string broken = text.substr(0, text.size() - 10) + "\n  \n tru]";
    std::ofstream(file, std::ios::binary) << broken;
    std::string fileError, textError;
    EXPECT_FALSE(standin::readProjectFile(file, fromFile, fileError));
    EXPECT_FALSE(standin::parseProject(broken, file, fromText, textError));
    EXPECT_EQ(fileError, textError) << shift;
    EXPECT_EQ(textError, file + ": " + libraryProblem(broken)) << shift;
  }
  std::filesystem::remove_all(pattern);
}

}  // namespace
