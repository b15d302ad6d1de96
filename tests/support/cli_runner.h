// Runs the trestlar program as a user does, capturing its output and exit status.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

// What one run of the command line gave.
struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs trestlar with args, the built add-on and configDir as the user's application-data
// folder; in workDir when one is given.
inline CliRun runTrestlar(const std::string& args, const std::string& configDir = ::testing::TempDir(),
                          const std::string& workDir = std::string()) {
  // Test programs run in parallel: each call gets a standard-error file of its own.
  static int calls = 0;
  const std::string errFile = ::testing::TempDir() + "trestlar-stderr-" + std::to_string(::getpid()) + "-" +
                              std::to_string(++calls) + ".txt";
  const std::string command = (workDir.empty() ? std::string() : "cd '" + workDir + "' && ") + TRESTLAR_CLI_PATH +
                              " --addon " + TRESTLAR_MODULE_PATH + " --config " + configDir + " " + args + " 2>" +
                              errFile;
  CliRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errFile);
  std::stringstream ss;
  ss << in.rdbuf();
  run.err = ss.str();
  std::remove(errFile.c_str());
  return run;
}

// The bytes of a file ("" when it cannot be read).
inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A test that runs the command line in a folder of its own, removed afterwards; the user's
// application-data folder is its "config".
class CliFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/trestlar-cli-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  // Writes text as the folder's file name; answers its path.
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  CliRun trestlar(const std::string& args) { return runTrestlar(args, dir_ + "/config"); }
  // Copies the bundled sample into the folder as name, with the timber library linked beside
  // it; answers its path.
  std::string sample(const std::string& name = "barn.trestlar") {
    namespace fs = std::filesystem;
    fs::copy_file(std::string(TRESTLAR_SOURCE_DIR) + "/examples/barn.trestlar", dir_ + "/" + name);
    if (!fs::exists(dir_ + "/library"))
      fs::create_directory_symlink(std::string(TRESTLAR_SOURCE_DIR) + "/library", dir_ + "/library");
    return dir_ + "/" + name;
  }

  std::string dir_;
};

}  // namespace testing_support
