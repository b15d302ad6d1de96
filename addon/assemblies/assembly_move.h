// Moving an assembly between its homes: every member turned and moved rigidly so that the
// marker goes from where it stands to a stored placement.
#pragma once

#include "geometry/cad_point.h"
#include "geometry/rotater.h"

namespace varnholt {

class Crafted;
class FramingMember;

// Where a marker stands or one of its homes: the origin (its height above the project's
// zero), the plan rotation, `incline` and `swivel`.
struct HomePlacement {
  lunvik::CadPoint origin;
  double rotation = 0;
  double incline = 0;
  double swivel = 0;
};

// The marker's current placement; false when its `incline` or `swivel` does not read.
bool currentPlacement(const FramingMember& marker, HomePlacement& placement);
// The plan home (`xOrig2D` ... `swivel2D`); false when a value is missing.
bool planHome(const FramingMember& marker, HomePlacement& placement);
// The model home (`xOrig3D` ... `swivel3D`); false when a value is missing.
bool modelHome(const FramingMember& marker, HomePlacement& placement);

// The rigid move that takes a marker from one placement to another: its orientation undone
// (about z, y, x), the target's applied (about x, y, z), the origin carried across.
class AssemblyMove {
 public:
  AssemblyMove(const HomePlacement& from, const HomePlacement& to);
  // Moves and turns one member in memory; false (the member unchanged) when its `incline` or
  // `swivel` does not read.
  bool move(Crafted& member) const;
  // Puts the marker itself exactly on the target placement; false as move.
  bool place(Crafted& marker) const;
  const HomePlacement& target() const { return to_; }

 private:
  // Turns a point or vector from the marker's frame at the start to its frame at the target.
  template <typename T>
  void turn(T& value) const;

  HomePlacement from_;
  HomePlacement to_;
  lunvik::ZRotater undoRotation_;
  lunvik::YRotater undoIncline_;
  lunvik::XRotater undoSwivel_;
  lunvik::XRotater swivel_;
  lunvik::YRotater incline_;
  lunvik::ZRotater rotation_;
};

}  // namespace varnholt
