// Which timber members still have joints to check: the element filter of the joint commands.
#pragma once

#include <memory>

#include "model/drawing.h"

namespace varnholt {

class FramingMember;

// True when the member counts in schedules (`IncInSched` reads true) and one of its joints is
// not checked: `ValidSt` or `ValidEn` reads false, or an intermediate joint whose offset
// (`IntOffset1`-`IntOffset3`) is not 0 has its `IntValid` flag reading false. A flag that
// cannot be read counts as checked; an offset that cannot be read as no joint.
bool hasUncheckedJoint(const FramingMember& member);

// Timber members of the product (placed objects with user data); in strict mode only those
// with an unchecked joint.
class IsUnedited : public lunvik::Drawing::Filter {
 public:
  explicit IsUnedited(bool strict = false, bool selectedOnly = false);
  std::unique_ptr<Filter> clone() const override { return std::make_unique<IsUnedited>(*this); }
  bool accept(const lunvik::Element& element) const override;
  bool strict() const { return strict_; }

 private:
  bool strict_;
};

}  // namespace varnholt
