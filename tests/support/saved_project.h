// Reading what a command-line run saved: the README's fenced blocks, a saved element's
// parameter values and the body box the stand-in host draws for an element.
#pragma once

#include <strings.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "host/core/host.h"
#include "support/cli_runner.h"

namespace testing_support {

// The README's fenced block that starts with first (empty when there is none).
inline std::string readmeBlock(const std::string& first) {
  const std::string readme = readFile(std::string(TRESTLAR_SOURCE_DIR) + "/README.md");
  const std::size_t from = readme.find("```\n" + first);
  if (from == std::string::npos) return std::string();
  const std::size_t to = readme.find("```\n", from + 4);
  return readme.substr(from + 4, to - from - 4);
}

// A saved element's number parameter (a switch as 1 or 0); NaN when it has none.
inline double savedParameter(const nlohmann::json& element, const std::string& name) {
  for (const nlohmann::json& p : element["parameters"])
    if (strcasecmp(p["name"].get<std::string>().c_str(), name.c_str()) == 0)
      return p["value"].is_boolean() ? (p["value"].get<bool>() ? 1.0 : 0.0) : p["value"].get<double>();
  return std::nan("");
}

// The box of the first body of the element of a GUID in a saved project, as the host draws it.
inline bool savedBodyBox(const std::string& path, const std::string& guid, standin::Vec3& low, standin::Vec3& high) {
  standin::Host host;
  std::string error;
  if (!host.openProject(path, error)) return false;
  platform::Guid g{};
  if (!standin::parseGuid(guid, g)) return false;
  standin::HostElement* e = host.model().find(g);
  if (!e) return false;
  int32_t first = 0, last = -1;
  if (!host.bodies().bodyRange(e->record.header.typeID, e->record.header.index, first, last)) return false;
  const standin::GeneratedBody* b = host.bodies().body(first);
  if (!b) return false;
  low = b->boxMin;
  high = b->boxMax;
  return true;
}

}  // namespace testing_support
