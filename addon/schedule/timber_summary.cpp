/*
 * Reads a member's values into a schedule dialog line and finds the member again from the line's
 * GUID. It also supplies the timber type and joint type names and a cached check of whether a
 * member's library part is loaded. A line made from a member is recalculated and filled at once; a
 * line made from a GUID stays unfilled until fill is called with the member findMember returns.
 */
#include "schedule/timber_summary.h"

#include "model/drawing.h"
#include "model/project.h"
#include "prefs/joint_prefs.h"
#include "prefs/timber_prefs.h"
#include "runtime/addon.h"
#include "schedule/timber_list.h"
#include "timber/framing_member.h"

namespace varnholt {

TimberSummary::TimberSummary(FramingMember& member) {
  // Recalculated first so that the rounded sizes and other derived values read by fill are
  // current.
  member.recalculate(false);
  fill(member);
}

TimberSummary::TimberSummary(const platform::Guid& guid) : element(guid) {}

void TimberSummary::fill(const FramingMember& member) {
  const lunvik::ElementLink& link = member.timberLink();
  stamp = member.timberElement().modificationStamp();
  element = link.guidValue();
  // Each string is cleared before its getter, so a missing parameter leaves it empty instead of
  // keeping the previous fill's value.
  description = lunvik::CadString();
  member.timberName(description);
  for (int i = 0; i < kJointCount; ++i) {
    joints[i] = lunvik::CadString();
    member.jointType(i, joints[i]);
    bool on = false;
    member.jointValid(i, on);
    checked[i] = on ? 1 : 0;
  }
  specification = lunvik::CadString();
  member.seasonType(specification);
  // Zeroed for the same reason; a getter that fails leaves 0.
  length = width = depth = 0;
  member.length(length);
  member.sectionWidth(width);
  member.profileDepth(depth);
  int32_t pen = 1;
  // When the parameter is missing, the edge pen falls back to 1 and the fill pen to 0.
  edgePen = member.getInteger("timberPen", pen) ? int16_t(pen) : 1;
  pen = 0;
  fillPen = member.getInteger("fillPen", pen) ? int16_t(pen) : 0;
  roundedLength = roundedWidth = roundedDepth = 0;
  member.roundedSizes(roundedLength, roundedWidth, roundedDepth);
  number = 0;
  member.timberNo(number);
  filled = true;
}

std::unique_ptr<FramingMember> TimberSummary::findMember() const {
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Plan* plan = addon ? addon->plan() : nullptr;
  // A zero GUID names no element, so no lookup is made.
  if (!plan || platform::isZero(element)) return nullptr;
  int32_t kind = platform::kObject;
  uint32_t variation = 0;
  const int32_t index = plan->indexOfGuid(element, &kind, &variation);
  // Index 0 means the plan has no element with this GUID; an element of any other kind is rejected
  // as well.
  if (index == 0 || kind != platform::kObject) return nullptr;
  std::unique_ptr<lunvik::Element> read =
      plan->findByGuid(lunvik::ElementLink(platform::kObject, index, element, plan->identity()));
  // A read element that is not a framing member is freed here as read goes out of scope.
  if (!dynamic_cast<FramingMember*>(read.get())) return nullptr;
  return std::unique_ptr<FramingMember>(static_cast<FramingMember*>(read.release()));
}

namespace {

template <typename T>
const T* projectPackage() {
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Project* project = addon ? addon->project() : nullptr;
  return project ? dynamic_cast<const T*>(project->store().get(T::kCode)) : nullptr;
}

}  // namespace

std::vector<lunvik::CadString> specificationNames() {
  std::vector<lunvik::CadString> names;
  if (const TimberPrefs* prefs = projectPackage<TimberPrefs>())
    for (const auto& type : prefs->specifications()) names.push_back(type->name);
  return names;
}

std::vector<lunvik::CadString> jointTypeNames() {
  std::vector<lunvik::CadString> names;
  if (const JointPrefs* prefs = projectPackage<JointPrefs>())
    for (const auto& joint : prefs->joints()) names.push_back(joint->name);
  return names;
}

bool PartLookup::found(const FramingMember& member) {
  const int32_t type = member.timberElement().typeID() == platform::kLamp ? platform::kPartLamp : platform::kPartObject;
  // Same key as TimberList::partName, but only the loaded flag is kept; the name itself is
  // discarded.
  const int64_t key = (int64_t(type) << 32) | uint32_t(member.libraryIndex());
  auto it = seen_.find(key);
  if (it != seen_.end()) return it->second;
  lunvik::CadString name;
  const bool loaded = libraryPartName(member, name);
  seen_.emplace(key, loaded);
  return loaded;
}

}  // namespace varnholt
