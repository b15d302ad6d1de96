// A large project: ten thousand members, generated here, open, save and open again whole; a
// truncated or corrupted copy is refused where it breaks, and a save that runs out of room
// leaves the old file whole.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/core/host.h"
#include "host/project/project_file.h"

namespace {

namespace fs = std::filesystem;

// Count of generated members, checked after every open.
constexpr int kMembers = 10000;

// Reads the whole file in binary mode so bytes compare exactly.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Overwrites path with text in binary mode; the temporary stream closes at the end of the
// statement, so the file is complete when this returns.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The last twelve hex digits hold i + 1, so member 7777 ends in 000000001E62 and every member's
// GUID differs.
std::string memberGuid(int i) {
  char guid[40];
  std::snprintf(guid, sizeof guid, "4D454D42-0000-4000-8000-%012X", unsigned(i + 1));
  return guid;
}

standin::FileParameter parameter(const std::string& name, const std::string& type, std::vector<double> numbers,
                                 std::vector<std::string> texts = {}) {
  standin::FileParameter p;
  p.name = name;
  p.type = type;
  p.numbers = std::move(numbers);
  p.texts = std::move(texts);
  return p;
}

// Members with a parameter of each kind the host keeps: numbers, texts, a switch, arrays.
standin::ProjectData members() {
  standin::ProjectData data;
  for (int i = 0; i < kMembers; ++i) {
    standin::FileElement e;
    e.guid = memberGuid(i);
    e.kind = "object";
    e.libraryPart = "Rectilinear";
    e.id = "M" + std::to_string(i);
    // Members lie on a grid 100 wide: member 7777 sits at x 77, y 77.
    e.record = {{"x", double(i % 100)}, {"y", double(i / 100)}};
    // Values vary with i so a member read back can be checked: for 7777 the length is 1.75 (7777 %
    // 13 is 3), the name is "Post" because i is odd, TimberNo is 18 and incline 0.25; even members
    // carry a quoted name that must survive escaping.
    e.parameters = {parameter("length", "length", {1.0 + (i % 13) * 0.25}),
                    parameter("timberName", "string", {}, {i % 2 ? "Post" : "Beam \"oak\""}),
                    parameter("TimberNo", "integer", {double(1 + i % 97)}),
                    parameter("IncInSched", "boolean", {1}),
                    parameter("incline", "angle", {0.125 * (i % 5)})};
    // The two array parameters follow the five plain ones, at indices 5 and 6: a 2 by 2 real grid
    // ending in i, and three text rows ending in i.
    standin::FileParameter grid = parameter("grid", "real", {1, 2, 3, double(i)});
    grid.isArray = true;
    grid.rows = 2;
    grid.columns = 2;
    standin::FileParameter labels = parameter("labels", "string", {}, {"tenon", "peg", std::to_string(i)});
    labels.isArray = true;
    labels.rows = 3;
    e.parameters.push_back(grid);
    e.parameters.push_back(labels);
    data.model.elements.push_back(std::move(e));
  }
  return data;
}

// The generated file is written once for the suite; each test works in a folder of its own.
class LargeProjectTest : public ::testing::Test {
 protected:
  // Writes the generated file once, with the project writer rather than a host, for every test of
  // the suite.
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/trestlar-large-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    generated_ = std::string(pattern) + "/generated.trestlar";
    std::string error;
    ASSERT_TRUE(standin::writeProjectFile(generated_, members(), error)) << error;
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(fs::path(generated_).parent_path(), ignored);
  }
  // Each test gets its own folder with a copy of the generated file, since a test may overwrite
  // it, and an empty new project.
  void SetUp() override {
    char pattern[] = "/tmp/trestlar-large-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::copy_file(generated_, path("generated.trestlar"));
    host_.newProject();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Counts the objects on the plan.
  std::size_t memberCount() { return host_.model().elements(host_.model().plan(), platform::kObject).size(); }

  static std::string generated_;
  std::string dir_;
  standin::Host host_;
};

// Out-of-class definition of the path shared by the suite.
std::string LargeProjectTest::generated_;

// The generated file and the host's save need not match byte for byte, so the comparison is
// between the host's two saves.
TEST_F(LargeProjectTest, TenThousandMembersOpenSaveAndOpenAgainToTheSameBytes) {
  std::string error;
  ASSERT_TRUE(host_.openProject(path("generated.trestlar"), error)) << error;
  ASSERT_EQ(memberCount(), std::size_t(kMembers));
  ASSERT_TRUE(host_.saveProject(path("first.trestlar"), error)) << error;

  ASSERT_TRUE(host_.openProject(path("first.trestlar"), error)) << error;
  ASSERT_EQ(memberCount(), std::size_t(kMembers));
  ASSERT_TRUE(host_.saveProject(path("second.trestlar"), error)) << error;
  const std::string first = readFile(path("first.trestlar"));
  EXPECT_EQ(readFile(path("second.trestlar")), first);
  // One member a line.
  std::istringstream lines(first);
  int memberLines = 0;
  // rfind from position 0 matches only at the line's start, so this counts the lines that begin a
  // member.
  for (std::string line; std::getline(lines, line);) memberLines += line.rfind("{\"guid\":", 0) == 0;
  EXPECT_EQ(memberLines, kMembers);

  // A member far into the file came through with its values.
  standin::HostElement* member = host_.model().find([] {
    platform::Guid g{};
    standin::parseGuid(memberGuid(7777), g);
    return g;
  }());
  ASSERT_NE(member, nullptr);
  // Seven parameters: the five plain ones, then grid and labels.
  ASSERT_EQ(member->parameters.size(), 7u);
  EXPECT_EQ(member->parameters[1].record.value.text.narrow(), "Post");
  // 7777 % 97 is 17, so TimberNo is 18.
  EXPECT_DOUBLE_EQ(member->parameters[2].record.value.real, 1 + 7777 % 97);
  EXPECT_EQ(member->parameters[5].numbers, (std::vector<double>{1, 2, 3, 7777}));
  EXPECT_EQ(member->parameters[6].texts, (std::vector<std::string>{"tenon", "peg", "7777"}));
}

TEST_F(LargeProjectTest, ATruncatedOrCorruptedFileIsRefusedWhereItBreaksAndTheOpenProjectStays) {
  const std::string whole = readFile(path("generated.trestlar"));
  // The line of member 5000 (the top-level keys take the first lines).
  const std::string guid = "\"" + memberGuid(5000) + "\"";
  const std::size_t at = whole.find(guid);
  ASSERT_NE(at, std::string::npos);
  // Line of the match: one plus the newlines before it.
  const long line = 1 + std::count(whole.begin(), whole.begin() + long(at), '\n');
  std::string corrupted = whole;
  // Replaces the character right after member 5000's GUID string, so the reader breaks on that
  // member's line.
  corrupted[at + guid.size()] = ';';

  // Three breaks: the file cut in half, a stray ';' on member 5000's line, and a file closed after
  // members 0 to 4999 plus one whose GUID is "x", which lands at index 5000.
  struct Case {
    std::string text;
    std::string problem;
  } cases[] = {
      {whole.substr(0, whole.size() / 2), "unexpected end of input"},
      {corrupted, "line " + std::to_string(line) + ", column "},
      {whole.substr(0, whole.rfind('\n', at) + 1) + "{\"guid\": \"x\"}]}", "\"elements[5000].guid\" is not a GUID"},
  };
  // Each broken text must be refused with its problem in the message while the host keeps its
  // empty new project and no path.
  for (const Case& c : cases) {
    writeFile(path("bad.trestlar"), c.text);
    std::string error;
    EXPECT_FALSE(host_.openProject(path("bad.trestlar"), error));
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    EXPECT_EQ(memberCount(), 0u);
    EXPECT_EQ(host_.projectPath(), "");
  }
}

// The save runs under a file-size limit of half the old file, so it fails partway through.
TEST_F(LargeProjectTest, ASaveThatRunsOutOfRoomLeavesTheOldFileWhole) {
  std::string error;
  const std::string file = path("generated.trestlar");
  ASSERT_TRUE(host_.openProject(file, error)) << error;
  const std::string before = readFile(file);
  // The project grows by a member, and the process may write only half the file.
  ASSERT_TRUE(host_.model().changeParameters(host_.model().plan().kinds[platform::kObject][0]->header().guid,
                                             {standin::ParameterValue::ofText("timberName", "Sill")}));
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Passing the limit raises SIGXFSZ, which would end the process; ignored, the write fails with
  // EFBIG instead, whose text is "File too large".
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit half = saved;
  half.rlim_cur = before.size() / 2;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &half), 0);
  const bool wrote = host_.saveProject(file, error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(wrote);
  EXPECT_EQ(error, file + ": cannot write the file (File too large)");
  EXPECT_EQ(readFile(file), before);
  // No temporary file whose name holds ".tmp-" may remain in the folder after the failed save.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

}  // namespace
