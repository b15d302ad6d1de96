/*
 * Implements the joint filter. hasUncheckedJoint walks every joint index of a member that counts
 * in schedules and skips intermediate joints without a non-zero offset. IsUnedited accepts framing
 * members, and in strict mode only those that hasUncheckedJoint reports.
 */
#include "joints/is_unedited.h"

#include <cmath>

#include "geometry/tolerance.h"
#include "timber/framing_member.h"

namespace varnholt {

bool hasUncheckedJoint(const FramingMember& member) {
  bool scheduled = false;
  if (!member.incInSched(scheduled) || !scheduled) return false;
  for (int which = kStartJoint; which < kJointCount; ++which) {
    if (which >= kFirstIntermediateJoint) {
      double offset = 0;
      // The negated comparison also skips a NaN offset.
      if (!member.jointOffset(which, offset) || !(std::fabs(offset) > lunvik::kTolerance)) continue;
    }
    bool checked = true;
    if (member.jointValid(which, checked) && !checked) return true;
  }
  return false;
}

IsUnedited::IsUnedited(bool strict, bool selectedOnly)
    : Filter(platform::kObject, selectedOnly, false, true), strict_(strict) {}

bool IsUnedited::accept(const lunvik::Element& element) const {
  const auto* member = dynamic_cast<const FramingMember*>(&element);
  return member && (!strict_ || hasUncheckedJoint(*member));
}

}  // namespace varnholt
