// Project files: parsing never crashes, and whatever parses writes out and parses back to the
// same project; read through a sink, the same elements arrive in the same order, and written
// from a source, the same text comes out; the host takes the parsed model without complaint.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/project/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  standin::ProjectData project;
  std::string error;
  if (!standin::parseProject(text, "fuzz.trestlar", project, error)) return 0;
  std::string written;
  if (!standin::serialiseProject(project, written, error)) return 0;
  standin::ProjectData back;
  if (!standin::parseProject(written, "again.trestlar", back, error) || !(back == project)) __builtin_trap();
  std::vector<standin::FileElement> streamed;
  standin::ProjectData sunk;
  auto sink = [&streamed](standin::FileElement&& e) { streamed.push_back(std::move(e)); };
  if (!standin::parseProject(text, "sink.trestlar", sunk, error, sink) || !sunk.model.elements.empty()) __builtin_trap();
  sunk.model.elements = streamed;
  if (!(sunk == project)) __builtin_trap();
  sunk.model.elements.clear();
  std::string sourced;
  auto source = [&streamed](const std::function<void(const standin::FileElement&)>& write) {
    for (const standin::FileElement& e : streamed) write(e);
  };
  if (!standin::serialiseProject(sunk, sourced, error, source) || sourced != written) __builtin_trap();
  static standin::Host* host = new standin::Host();
  host->model().load(project.model);
  standin::ModelData saved = host->model().save();
  (void)saved;
  return 0;
}
