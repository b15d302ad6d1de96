// The plane a drawing's clicks are given in, and the turn that lays a member's chord along +x:
// what the editing tools that take a click about a member's axis share.
#pragma once

#include "geometry/cad_point.h"
#include "geometry/vector3.h"
#include "model/drawing.h"

namespace varnholt {

// The plane the clicks are given in: the plan (x, y; depth z), or a section or elevation
// (along its cut line, up; depth square to it).
class ClickPlane {
 public:
  explicit ClickPlane(lunvik::Drawing& drawing) : view_(dynamic_cast<lunvik::CutPlane*>(&drawing)) {}
  // False when a view's cut line does not read.
  bool read();
  // A model point as (along, up, depth).
  bool toPlane(const lunvik::CadPoint& model, lunvik::CadPoint& out) const;
  // A point given as (along, up, depth) in the model.
  bool toModel(const lunvik::CadPoint& p, lunvik::CadPoint& out) const;
  lunvik::CutPlane* view() const { return view_; }

 private:
  lunvik::CutPlane* view_;
  lunvik::CadPoint begin_;
  lunvik::Vector3 depth_;
};

// v turned about z by a, then about y by b (right-handed).
lunvik::Vector3 turned(const lunvik::Vector3& v, double a, double b);

// v in the frame whose +x runs along chord: turned about z by minus the chord's plan angle,
// then about y by its elevation.
lunvik::Vector3 alongChord(const lunvik::Vector3& chord, const lunvik::Vector3& v);

}  // namespace varnholt
