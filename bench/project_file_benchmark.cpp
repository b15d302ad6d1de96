// Project file benchmarks: files of 1,000 to 100,000 timber members (a generated project's
// members, each with its part's whole parameter table, repeated under new GUIDs) are opened,
// saved, and opened and scheduled by the host. Each figure stands beside a peer measured in
// the same run: RapidJSON parsing the same text into its own document ("peer_ms"), where it is
// installed. Peak memory is what a phase added to the process at its worst ("peak_mb"), set
// against the file's size ("peak_over_file"); "model_kb_per_member" is what an open project
// keeps per member once the open is done.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "generated_project.h"
#include "peak_memory.h"

#ifdef TRESTLAR_HAVE_RAPIDJSON
#include <rapidjson/document.h>
#endif

namespace {

// The figures set against each other are the process's CPU time: the machine's other work
// then moves both sides of a ratio alike.
struct Clock {
  static double now() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  }
};

double secondsSince(double start) { return Clock::now() - start; }

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A project file of n members written from a seed project of a hundred generated members:
// the seed's saved file with its members repeated, each under a GUID of its own and moved
// along a grid. The host that made the seed stays loaded (with the
// add-on) to open, save and schedule the file.
class MemberFile : public bench_support::GeneratedProject {
 public:
  explicit MemberFile(int n) : bench_support::GeneratedProject(kSeedMembers), path_(folder() + "/members.trestlar") {
    std::string error;
    const std::string seed = folder() + "/seed.trestlar";
    if (!ok() || !host().saveProject(seed, error)) return;
    // The seed as the host writes it, up to its list of elements, then the members in the
    // host's own layout: one to a line.
    const std::string text = fileText(seed);
    const std::string list = "\"elements\": [";
    const std::size_t at = text.find(list);
    nlohmann::ordered_json root = nlohmann::ordered_json::parse(text, nullptr, false);
    if (at == std::string::npos || root.is_discarded() || root["elements"].empty()) return;
    const nlohmann::ordered_json& members = root["elements"];
    std::ofstream out(path_, std::ios::binary);
    out << text.substr(0, at + list.size());
    for (int i = 0; i < n; ++i) {
      nlohmann::ordered_json member = members[std::size_t(i) % members.size()];
      char guid[40];
      std::snprintf(guid, sizeof guid, "4D454D42-0000-4000-8000-%012X", unsigned(i + 1));
      member["guid"] = guid;
      if (member.contains("record") && member["record"].contains("x")) {
        member["record"]["x"] = double(i % 1000);
        member["record"]["y"] = double(i / 1000);
      }
      out << (i ? ",\n" : "\n") << member.dump();
    }
    out << "\n  ]\n}\n";
    written_ = bool(out.flush());
    host().closeProject();
  }

  bool written() const { return written_; }
  const std::string& path() const { return path_; }

 private:
  static constexpr int kSeedMembers = 100;
  std::string path_;
  bool written_ = false;
};

// The peer: RapidJSON parses text into its own document; answers the seconds it took, or 0
// where RapidJSON is not installed (or the text did not parse).
double peerSeconds(const std::string& text) {
#ifdef TRESTLAR_HAVE_RAPIDJSON
  const double start = Clock::now();
  rapidjson::Document document;
  document.Parse(text.data(), text.size());
  double seconds = secondsSince(start);
  return document.HasParseError() || !document.IsObject() ? 0 : seconds;
#else
  (void)text;
  return 0;
#endif
}

std::size_t fileSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return in ? std::size_t(in.tellg()) : 0;
}

std::size_t objectCount(standin::Host& host) {
  return host.model().elements(host.model().plan(), platform::kObject).size();
}

// Sets the counters every benchmark here shares.
void fileCounters(benchmark::State& state, const MemberFile& file, double peer) {
  state.counters["members"] = double(state.range(0));
  state.counters["file_mb"] = double(fileSize(file.path())) / (1024 * 1024);
  state.counters["peer_ms"] = peer * 1000;
}

// Opens the file: the time, the peak memory of the first open, and the memory the open
// project keeps per member.
void BM_OpenProject(benchmark::State& state) {
  const int n = int(state.range(0));
  MemberFile file(n);
  if (!file.written()) {
    state.SkipWithError("the project file could not be written");
    return;
  }
  const double peer = peerSeconds(fileText(file.path()));
  bench_support::PeakMemory peak;
  double openSeconds = 0, peakMb = -1, keptKb = 0;
  bool opened = true;
  for (auto _ : state) {
    state.PauseTiming();
    file.host().closeProject();
    peak.start();
    const double before = bench_support::statusKb("VmRSS");
    state.ResumeTiming();
    const double start = Clock::now();
    std::string error;
    opened = file.host().openProject(file.path(), error) && opened;
    openSeconds += secondsSince(start);
    state.PauseTiming();
    if (peakMb < 0) {
      peakMb = peak.addedMb();
      malloc_trim(0);
      keptKb = bench_support::statusKb("VmRSS") - before;
    }
    state.ResumeTiming();
  }
  if (!opened || objectCount(file.host()) != std::size_t(n)) {
    state.SkipWithError("the project did not open with every member");
    return;
  }
  fileCounters(state, file, peer);
  const double open = openSeconds / double(state.iterations());
  state.counters["open_ms"] = open * 1000;
  state.counters["open_over_peer"] = peer > 0 ? open / peer : 0;
  state.counters["peak_mb"] = peakMb;
  state.counters["peak_over_file"] = peakMb * 1024 * 1024 / double(fileSize(file.path()));
  state.counters["model_kb_per_member"] = keptKb / n;
  state.SetComplexityN(n);
}
BENCHMARK(BM_OpenProject)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

// Saves the opened file: the time against an open of the same file, the saved file's size
// against the opened one's. Two saves must give the same bytes.
void BM_SaveProject(benchmark::State& state) {
  const int n = int(state.range(0));
  MemberFile file(n);
  std::string error;
  double start = Clock::now();
  if (!file.written() || !file.host().openProject(file.path(), error)) {
    state.SkipWithError("the project file could not be written or opened");
    return;
  }
  const double open = secondsSince(start);
  const std::string saved = file.folder() + "/saved.trestlar";
  double saveSeconds = 0;
  bool written = true;
  std::string first;
  for (auto _ : state) {
    start = Clock::now();
    written = file.host().saveProject(saved, error) && written;
    saveSeconds += secondsSince(start);
    state.PauseTiming();
    if (first.empty()) first = fileText(saved);
    state.ResumeTiming();
  }
  if (!written || fileText(saved) != first) {
    state.SkipWithError("the saves failed or differ");
    return;
  }
  fileCounters(state, file, peerSeconds(first));
  const double save = saveSeconds / double(state.iterations());
  state.counters["open_ms"] = open * 1000;
  state.counters["save_ms"] = save * 1000;
  state.counters["save_over_open"] = save / open;
  state.counters["saved_over_opened"] = double(first.size()) / double(fileSize(file.path()));
  state.SetComplexityN(n);
}
BENCHMARK(BM_SaveProject)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

// Opens the file and saves a schedule of it: the time and the peak memory of both together.
void BM_OpenAndSchedule(benchmark::State& state) {
  const int n = int(state.range(0));
  MemberFile file(n);
  if (!file.written()) {
    state.SkipWithError("the project file could not be written");
    return;
  }
  const std::string report = file.folder() + "/schedule.txt";
  bench_support::PeakMemory peak;
  double peakMb = -1, seconds = 0;
  bool done = true;
  for (auto _ : state) {
    state.PauseTiming();
    file.host().closeProject();
    peak.start();
    state.ResumeTiming();
    const double start = Clock::now();
    std::string error;
    done = file.host().openProject(file.path(), error) && file.report(report, false) && done;
    seconds += secondsSince(start);
    state.PauseTiming();
    if (peakMb < 0) peakMb = peak.addedMb();
    state.ResumeTiming();
  }
  std::ifstream in(report);
  std::size_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  if (!done || lines != std::size_t(n) + 1) {
    state.SkipWithError("the schedule was not written in full");
    return;
  }
  fileCounters(state, file, 0);
  state.counters["open_and_schedule_ms"] = seconds / double(state.iterations()) * 1000;
  state.counters["peak_mb"] = peakMb;
  state.counters["peak_over_file"] = peakMb * 1024 * 1024 / double(fileSize(file.path()));
  state.SetComplexityN(n);
}
BENCHMARK(BM_OpenAndSchedule)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
