/*
 * Reads a marker member's placement (where it stands, its plan home or its model home) into a
 * HomePlacement, and builds the rigid move that carries an assembly from one such placement to
 * another. An AssemblyMove is made once from two placements. It holds six rotaters: three that
 * undo the source's rotation, incline and swivel, and three that apply the target's. move() passes
 * each member's axes, plan direction and offset from the source origin through them, then
 * re-anchors the result at the target origin. place() sets the marker straight onto the target
 * values.
 */
#include "assemblies/assembly_move.h"

#include <cmath>

#include "geometry/vector3.h"
#include "timber/framing_member.h"
#include "tools/rotate_tool.h"

namespace varnholt {

using lunvik::CadPoint;
using lunvik::Vector3;

namespace {

// The rotations of a move: exact, so that a move and its way back meet again.
constexpr double kExact = 0;

}  // namespace

// Fills a local first, so placement is left unchanged when incline or swivel cannot be read.
bool currentPlacement(const FramingMember& marker, HomePlacement& placement) {
  HomePlacement now;
  if (!marker.incline(now.incline) || !marker.swivel(now.swivel)) return false;
  now.rotation = marker.planAngle();
  now.origin = marker.absolutePlacement();
  placement = now;
  return true;
}

// The || chain stops at the first missing value, and placement is written only when all four read.
bool planHome(const FramingMember& marker, HomePlacement& placement) {
  HomePlacement home;
  if (!marker.origin2D(home.origin) || !marker.rotate2D(home.rotation) || !marker.incline2D(home.incline) ||
      !marker.swivel2D(home.swivel))
    return false;
  placement = home;
  return true;
}

bool modelHome(const FramingMember& marker, HomePlacement& placement) {
  HomePlacement home;
  if (!marker.origin3D(home.origin) || !marker.rotate3D(home.rotation) || !marker.incline3D(home.incline) ||
      !marker.swivel3D(home.swivel))
    return false;
  placement = home;
  return true;
}

// The undo rotaters take the negated source angles, so turning by them and then by the target
// angles takes a source-frame vector into the target frame.
AssemblyMove::AssemblyMove(const HomePlacement& from, const HomePlacement& to)
    : from_(from),
      to_(to),
      undoRotation_(-from.rotation, kExact),
      undoIncline_(-from.incline, kExact),
      undoSwivel_(-from.swivel, kExact),
      swivel_(to.swivel, kExact),
      incline_(to.incline, kExact),
      rotation_(to.rotation, kExact) {}

template <typename T>
void AssemblyMove::turn(T& value) const {
  undoRotation_.rotate(value);
  undoIncline_.rotate(value);
  undoSwivel_.rotate(value);
  swivel_.rotate(value);
  incline_.rotate(value);
  rotation_.rotate(value);
}

bool AssemblyMove::move(Crafted& member) const {
  double incline = 0, swivel = 0;
  // Both angles are read before anything is computed, so a failed read leaves the member
  // untouched.
  if (!member.incline(incline) || !member.swivel(swivel)) return false;
  Vector3 u, v;
  memberAxes(swivel, incline, member.planAngle(), u, v, kExact);
  // The plan direction an upright member keeps.
  Vector3 plan(std::cos(member.planAngle()), std::sin(member.planAngle()), 0);
  const CadPoint at = member.placement();
  // The z of the offset is the element's elevation rather than the placement's z, so the offset is
  // taken in 3D against the source origin, which also holds a height.
  CadPoint offset = CadPoint(at.getX(), at.getY(), member.timberElement().elevation(true)) - from_.origin;
  turn(u);
  turn(v);
  turn(plan);
  turn(offset);
  // The plan vector is passed along so that an upright member, whose axes alone do not fix its
  // plan angle, keeps its turned plan direction.
  setMemberAttitude(member, to_.origin + offset, u, v, &plan);
  return true;
}

bool AssemblyMove::place(Crafted& marker) const {
  double incline = 0, swivel = 0;
  if (!marker.incline(incline) || !marker.swivel(swivel)) return false;
  // The marker is set from the stored values rather than turned, so it lands on the target
  // exactly.
  marker.setPlacement(to_.origin);
  marker.timberElement().setElevation(to_.origin.getZ(), true);
  marker.setPlanAngle(to_.rotation);
  marker.setIncline(to_.incline);
  marker.setSwivel(to_.swivel);
  // Runs after all three angles are set, so that state derived from them matches the new values.
  marker.syncFromRotation();
  return true;
}

}  // namespace varnholt
