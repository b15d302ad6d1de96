// trestlar schedule as a user runs it on the bundled sample: the report, --strict, a bad
// output path, and the sample kept true to its generator.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/cli_runner.h"

namespace {

using testing_support::CliRun;

CliRun trestlar(const std::string& args) { return testing_support::runTrestlar(args); }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string temp(const std::string& name) { return ::testing::TempDir() + std::to_string(::getpid()) + "-" + name; }

// Runs the report on the bundled sample, with no project named on the command line; --cutlist
// makes one row of identical members and --headings adds the title row checked below.
TEST(ScheduleCli, CuttingListOfTheSample) {
  std::string out = temp("cutlist.txt");
  CliRun run = trestlar("schedule --cutlist --headings -o " + out);
  ASSERT_EQ(run.status, 0) << run.err;
  // Standard output carries only the confirmation naming the written path; questions and warnings
  // go to standard error.
  EXPECT_EQ(run.out, "wrote " + out + "\n");
  // The purlins are not numbered: the question is asked and answered OK.
  EXPECT_NE(run.err.find("has not been numbered"), std::string::npos) << run.err;
  std::string text = readFile(out);
  // The first line is the text up to the first CRLF, so this compares the whole title row of nine
  // tab-separated headings.
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "Description\tType\tNumber\tWidth\tDepth\tLength\tQuantity\tCubic Vol\tHours");
  // Six identical posts make one row.
  EXPECT_NE(text.find("Post\tGreen\t1\t0.200000\t0.200000\t3.250000\t6\t"), std::string::npos) << text;
  // Pegs left out of schedules do not count.
  EXPECT_NE(text.find("Peg\tGreen\t7\t0.025000\t0.025000\t0.500000\t2\t"), std::string::npos) << text;
}

// Without --headings the report opens straight on the first member row, and each line ends in
// CRLF.
TEST(ScheduleCli, ScheduleOfTheSampleWithoutHeadings) {
  std::string out = temp("schedule.txt");
  CliRun run = trestlar("schedule -o " + out);
  ASSERT_EQ(run.status, 0) << run.err;
  std::string text = readFile(out);
  // rfind with a start of 0 can only match at position 0, so this is a starts-with test.
  EXPECT_EQ(text.rfind("Brace\t", 0), 0u) << text;
  std::size_t lines = 0;
  // Counts CRLF pairs: each found pair counts one line and the search resumes two bytes past it.
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 31u);  // 35 members, four pegs left out
}

// --strict turns the unnumbered purlins into an error: exit status 1 and no report file at all.
TEST(ScheduleCli, StrictRefusesUnnumberedMembers) {
  std::string out = temp("strict.txt");
  CliRun run = trestlar("schedule --strict -o " + out);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("not numbered (--strict)"), std::string::npos) << run.err;
  // An ifstream that cannot open the path is not good, so this proves the file was never created.
  EXPECT_FALSE(std::ifstream(out).good());
}

// Each bad request ends with status 1: a report inside a folder that does not exist, an unknown
// option, --selection with nothing selected, and --select naming an id the sample lacks.
TEST(ScheduleCli, UnwritablePathAndBadArguments) {
  CliRun run = trestlar("schedule -o " + temp("no-such-folder") + "/report.txt");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("could not be written"), std::string::npos) << run.err;
  EXPECT_EQ(trestlar("schedule --sideways").status, 1);
  EXPECT_EQ(trestlar("schedule --selection -o " + temp("sel.txt")).status, 1);
  EXPECT_EQ(trestlar("schedule --select NOPE -o " + temp("sel.txt")).status, 1);
}

// --select takes a comma-separated list of ids and --selection limits the report to them, so no
// Brace row appears.
TEST(ScheduleCli, SelectionReportsTheSelectedMembers) {
  std::string out = temp("selected.txt");
  CliRun run = trestlar("schedule --select PST-01,TIE-07 --selection -o " + out);
  ASSERT_EQ(run.status, 0) << run.err;
  std::string text = readFile(out);
  EXPECT_EQ(text.find("Brace"), std::string::npos) << text;
  EXPECT_NE(text.find("PST-01"), std::string::npos) << text;
  EXPECT_NE(text.find("TIE-07"), std::string::npos) << text;
}

TEST(ScheduleCli, SelectionWithoutAScheduledMemberIsAnError) {
  // Pegs 32 and 33 are left out of schedules; selecting only them leaves nothing to report.
  std::string out = temp("pegs.txt");
  CliRun run = trestlar("schedule --select PEG-32,PEG-33 --selection -o " + out);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("no scheduled timber member is selected"), std::string::npos) << run.err;
  EXPECT_FALSE(std::ifstream(out).good());
  // A scheduled peg beside them makes the selection usable.
  run = trestlar("schedule --select PEG-32,PEG-33,PEG-30 --selection -o " + out);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(readFile(out).find("PEG-30"), std::string::npos) << readFile(out);
}

// The sample in other working units: a copy naming them, its library given by full path.
std::string sampleIn(const std::string& units) {
  // Copies the sample's text so that one working-units entry can be swapped without touching the
  // bundled file.
  std::string text = readFile(std::string(TRESTLAR_SOURCE_DIR) + "/examples/barn.trestlar");
  // Both substrings must appear exactly as written, with no spaces around the colon, for the copy
  // to be made.
  const std::string metric = "\"workingUnits\":\"metric\"", folder = "\"folders\":[\"library\"]";
  std::size_t at = text.find(metric);
  std::size_t lib = text.find(folder);
  // An empty path tells the caller the sample no longer has the expected text; the test asserts
  // against it.
  if (at == std::string::npos || lib == std::string::npos) return "";
  // The relative library folder becomes an absolute path under the source tree, because the copy
  // is written into the temp directory where a relative folder would not resolve.
  text.replace(lib, folder.size(), "\"folders\":[\"" + std::string(TRESTLAR_SOURCE_DIR) + "/examples/library\"]");
  text.replace(at, metric.size(), "\"workingUnits\":\"" + units + "\"");
  std::string path = temp(units + ".trestlar");
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The metre report of the sample is the reference: every metric unit must give the same bytes,
// every imperial one cubic feet, the cubic-metre figure times about 35.3147.
TEST(ScheduleCli, MetricUnitsScheduleInCubicMetresAndImperialOnesInCubicFeet) {
  std::string metres = temp("metres.txt");
  ASSERT_EQ(trestlar("schedule --cutlist -o " + metres).status, 0);
  // Six posts of 3.25 x 0.2 x 0.2: 0.78 cubic metres, 27.5454 cubic feet.
  ASSERT_NE(readFile(metres).find("\t6\t0.78\t"), std::string::npos) << readFile(metres);
  // Each case pairs the units name written into the project with whether a metric report is
  // expected.
  struct Case {
    const char* units;
    bool metric;
  } cases[] = {{"centimetres", true}, {"millimetres", true}, {"imperial", false}, {"decimalFeet", false},
               {"decimalInches", false}};
  for (const Case& c : cases) {
    // Each unit gets its own project copy and report file, so a failure names the unit that caused
    // it.
    std::string project = sampleIn(c.units), out = temp(std::string(c.units) + ".txt");
    ASSERT_FALSE(project.empty());
    CliRun run = trestlar("schedule " + project + " --cutlist -o " + out);
    ASSERT_EQ(run.status, 0) << c.units << ": " << run.err;
    if (c.metric) EXPECT_EQ(readFile(out), readFile(metres)) << c.units;
    else EXPECT_NE(readFile(out).find("\t6\t27.5454\t"), std::string::npos) << c.units << "\n" << readFile(out);
  }
}

// Sets a parameter of a project file's element: its type and value, or drops it (null type).
void setParameter(nlohmann::json& element, const std::string& name, const char* type, nlohmann::json value) {
  // If the element has no parameter of that name, the loop finds nothing and the element is left
  // unchanged; nothing is added.
  nlohmann::json& list = element["parameters"];
  for (auto it = list.begin(); it != list.end(); ++it)
    if ((*it)["name"] == name) {
      // Erasing invalidates the iterator, so the function returns at once rather than continuing
      // the loop.
      if (!type) {
        list.erase(it);
        return;
      }
      (*it)["type"] = type;
      (*it)["value"] = std::move(value);
      return;
    }
}

// Seven members are cloned from the sample's first post, each with one malformed parameter, and
// the report must still come out as well-formed rows.
TEST(ScheduleCli, HostileMembersKeepTheReportSound) {
  nlohmann::json barn = nlohmann::json::parse(readFile(std::string(TRESTLAR_SOURCE_DIR) + "/examples/barn.trestlar"));
  // The library folder is made absolute, as in sampleIn, since the project is written to the temp
  // directory.
  barn["library"]["folders"] = {std::string(TRESTLAR_SOURCE_DIR) + "/examples/library"};
  nlohmann::json post;
  for (const nlohmann::json& e : barn["elements"])
    if (e["id"] == "PST-01") post = e;
  // The post must be found, or there is no template to clone.
  ASSERT_FALSE(post.is_null());
  using Change = std::function<void(nlohmann::json&)>;
  // Pairs of the new member's id and the change made to its cloned parameters: control characters
  // in a name, a negative cut count, a large spot count, spot arrays of the wrong type or shape,
  // and an angle given as an array.
  const std::vector<std::pair<std::string, Change>> members{
      {"TAB-01", [](nlohmann::json& e) { setParameter(e, "timberName", "string", "Brace\tleft\r\nside"); }},
      {"NEG-01", [](nlohmann::json& e) { setParameter(e, "numCuts", "integer", -3); }},
      {"SPT-01", [](nlohmann::json& e) { setParameter(e, "spotCount", "integer", 1000); }},
      {"SPX-01", [](nlohmann::json& e) { setParameter(e, "spots", "length", {{0, 0}, {1, 1}}); }},
      {"SPS-01", [](nlohmann::json& e) { setParameter(e, "spots", "string", {{"a", "b", "c"}, {"d", "e", "f"}}); }},
      {"CUT-01", [](nlohmann::json& e) { setParameter(e, "cutAngle", "angle", {0, 0}); }},
      // A version-1 tapered member claiming as many cuts as 32 bits hold: its upgrade turns
      // only the cut rows there are.
      {"V1-01",
       [](nlohmann::json& e) {
         e["libraryPart"] = "Tapered Timber";
         e["userData"]["data"] = "TAPR";
         setParameter(e, "lunvik_version", "integer", 1);
         setParameter(e, "vAnchor", "string", "Bottom");
         setParameter(e, "hAnchor", "string", "Centre");
         setParameter(e, "numCuts", "real", 2147483647);
       }},
  };
  // The sample's own elements are dropped, so the report holds only these seven members.
  barn["elements"] = nlohmann::json::array();
  int n = 0;
  for (const auto& m : members) {
    nlohmann::json e = post;
    char guid[40];
    // The guid keeps a fixed prefix and puts n in the last twelve hex digits, e.g. n = 1 gives
    // ...-000000000001; the 40-byte buffer holds the 36 characters and the terminator.
    std::snprintf(guid, sizeof guid, "54524553-0000-4000-0000-%012X", ++n);
    e["guid"] = guid;
    e["id"] = m.first;
    // Each clone lies at x = 2n, from 2 for the first to 14 for the seventh.
    e["record"]["x"] = 2.0 * n;
    m.second(e);
    barn["elements"].push_back(e);
  }
  std::string project = temp("hostile.trestlar"), out = temp("hostile.txt");
  // Written with an indent of 1; the same dump is compared at the end to show the tool left the
  // file untouched.
  std::ofstream(project, std::ios::binary) << barn.dump(1);

  CliRun run = trestlar("schedule " + project + " --headings -o " + out);
  ASSERT_EQ(run.status, 0) << run.err;
  std::string text = readFile(out);
  std::size_t lines = 0;
  // Walks the CRLF-terminated lines; eleven tabs means twelve columns, and no stray newline, nan
  // or inf may appear in any line.
  for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2, ++lines) {
    std::string line = text.substr(start, end - start);
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 11) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(line.find("nan"), std::string::npos) << line;
    EXPECT_EQ(line.find("inf"), std::string::npos) << line;
  }
  // Seven member rows plus the title row from --headings.
  EXPECT_EQ(lines, members.size() + 1);
  // The tab and the CR and LF in the name each become a space, so "Brace\tleft\r\nside" reads
  // "Brace left  side" with two spaces.
  EXPECT_NE(text.find("Brace left  side\t"), std::string::npos) << text;
  // Members whose hotspot arrays cannot hold points are measured all the same.
  EXPECT_EQ(text.find("\t0.000000\t"), std::string::npos) << text;
  // Each member's id appears as a whole column, bounded by tabs on both sides.
  for (const auto& m : members) EXPECT_NE(text.find("\t" + m.first + "\t"), std::string::npos) << m.first;
  // The project file is left as it was.
  EXPECT_EQ(readFile(project), barn.dump(1));
}

// make-sample must reproduce the bundled sample byte for byte, so a change to the generator shows
// up here until the sample is regenerated.
TEST(ScheduleCli, TheSampleIsWhatItsGeneratorMakes) {
  std::string out = temp("barn.trestlar");
  ASSERT_EQ(trestlar("make-sample " + out).status, 0);
  EXPECT_EQ(readFile(out), readFile(std::string(TRESTLAR_SOURCE_DIR) + "/examples/barn.trestlar"));
}

}  // namespace
