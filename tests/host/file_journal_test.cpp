/*
 * Tests the file journal in a fresh temporary folder per test. Restore returns each kept file to
 * the bytes it had at its first keep and deletes files that did not exist then. Forget drops what
 * was kept, so later writes stand. Keep refuses a path that is a folder and records nothing.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/files/file_journal.h"
#include "host/files/file_replace.h"

namespace {

namespace fs = std::filesystem;

class FileJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/trestlar-journal-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Keeps then writes, as the library does for a part.
  static void write(standin::FileJournal& journal, const std::string& file, const std::string& bytes) {
    std::string problem;
    ASSERT_TRUE(journal.keep(file, problem)) << problem;
    ASSERT_TRUE(standin::writeFileReplacing(file, bytes, false, problem)) << problem;
  }
  std::string dir_;
};

TEST_F(FileJournalTest, RestorePutsBackFirstBytesAndRemovesNewFiles) {
  standin::FileJournal journal;
  std::ofstream(path("old.gsm")) << "before";
  // A link to the part: the file it leads to is what is kept.
  fs::create_symlink(path("old.gsm"), path("link.gsm"));
  // old.gsm is kept through its own path and again through the link. Restore gives back "before",
  // the bytes at the first keep, and leaves link.gsm a link.
  write(journal, path("old.gsm"), "first change");
  write(journal, path("link.gsm"), "second change");
  write(journal, path("new.gsm"), "made here");
  std::string problem;
  EXPECT_TRUE(journal.restore(problem)) << problem;
  EXPECT_EQ(read(path("old.gsm")), "before");
  EXPECT_TRUE(fs::is_symlink(path("link.gsm")));
  EXPECT_FALSE(fs::exists(path("new.gsm")));
  EXPECT_TRUE(journal.empty());
}

// After forget, restore has nothing to undo and still succeeds, so the file it would have deleted
// remains.
TEST_F(FileJournalTest, ForgottenWritesStand) {
  standin::FileJournal journal;
  write(journal, path("new.gsm"), "made here");
  journal.forget();
  std::string problem;
  EXPECT_TRUE(journal.restore(problem));
  EXPECT_EQ(read(path("new.gsm")), "made here");
}

// The problem text must name the path, and nothing may be recorded.
TEST_F(FileJournalTest, AFolderWhereAPartWouldGoIsNotKept) {
  standin::FileJournal journal;
  fs::create_directory(path("folder.gsm"));
  std::string problem;
  EXPECT_FALSE(journal.keep(path("folder.gsm"), problem));
  EXPECT_NE(problem.find("folder.gsm"), std::string::npos);
  EXPECT_TRUE(journal.empty());
}

}  // namespace
