// One line of the timber schedule dialog: the values of one member as read when the line was
// last filled, and the way back to the member.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/element_records.h"
#include "runtime/cad_string.h"

namespace varnholt {

class FramingMember;

// A schedule dialog line. A value whose parameter is missing stays empty, 0 or false.
class TimberSummary {
 public:
  // A line for a member: the member is recalculated (without rebuild), then the line filled.
  explicit TimberSummary(FramingMember& member);
  // An unfilled line for the element of guid (made by a search, filled by the next refresh).
  explicit TimberSummary(const platform::Guid& guid);

  // Sets every value from member and marks the line filled.
  void fill(const FramingMember& member);
  // The member whose plan element has the line's GUID, or null when it is gone.
  std::unique_ptr<FramingMember> findMember() const;

  uint64_t stamp = 0;                   // the element's modification stamp
  lunvik::CadString description;        // `timberName`, else the library part's name
  lunvik::CadString joints[5];          // joint types: start, end, mid 1, mid 2, mid 3
  lunvik::CadString specification;      // `seasonType`
  double length = 0;                    // `length`, unrounded
  double width = 0;                     // the section width, unrounded
  double depth = 0;                     // `profDeep`, unrounded
  int16_t edgePen = 1;                  // `timberPen`
  int16_t fillPen = 0;                  // `fillPen`
  double roundedLength = 0;             // extended length up to the length increment
  double roundedWidth = 0;              // width to the section increment
  double roundedDepth = 0;              // depth to the section increment
  platform::Guid element{};             // the member in the plan
  int32_t number = 0;                   // `TimberNo`
  uint8_t checked[5] = {0, 0, 0, 0, 0};  // joints checked: start, end, mid 1, mid 2, mid 3
  bool filled = false;                  // false for a line made from a GUID alone
};

// The names of the project's timber types, in the order of its timber preferences
// (none without them).
std::vector<lunvik::CadString> specificationNames();
// The names of the project's joint types, in the order of its joint preferences.
std::vector<lunvik::CadString> jointTypeNames();
// The name of the member's library part when that part is loaded, read once per part
// index for as long as the lookup lives.
class PartLookup {
 public:
  // False when the member's library part is not loaded.
  bool found(const FramingMember& member);

 private:
  std::unordered_map<int64_t, bool> seen_;  // by part kind and index
};

}  // namespace varnholt
