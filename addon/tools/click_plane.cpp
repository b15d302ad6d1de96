/*
 * Maps points between the model and the click plane as (along, up, depth); with no cut plane each
 * mapping returns its input. In a view, read must come first, since it sets begin_ and depth_ from
 * the cut line.
 */
#include "tools/click_plane.h"

#include <cmath>

#include "geometry/tolerance.h"

namespace varnholt {

using lunvik::CadPoint;
using lunvik::Vector3;

bool ClickPlane::read() {
  if (!view_) return true;
  CadPoint end;
  double angle = 0;
  if (!view_->cutLine(begin_, end, angle)) return false;
  const Vector3 along(end - begin_);
  // A cut line with no plan length gives no depth direction.
  if (std::hypot(along.x, along.y) <= lunvik::kTolerance) return false;
  depth_ = Vector3(-along.y, along.x, 0).unit();
  return true;
}

bool ClickPlane::toPlane(const CadPoint& model, CadPoint& out) const {
  if (!view_) {
    out = model;
    return true;
  }
  double h = 0, v = 0;
  if (!view_->toView(model, h, v)) return false;
  out = CadPoint(h, v, Vector3(model - begin_).dot(depth_));
  return true;
}

bool ClickPlane::toModel(const CadPoint& p, CadPoint& out) const {
  if (!view_) {
    out = p;
    return true;
  }
  CadPoint on;
  if (!view_->toModel(p.getX(), p.getY(), on)) return false;
  out = on + (depth_ * p.getZ()).toPoint();
  return true;
}

Vector3 turned(const Vector3& v, double a, double b) {
  const Vector3 z(v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a), v.z);
  return Vector3(z.x * std::cos(b) + z.z * std::sin(b), z.y, -z.x * std::sin(b) + z.z * std::cos(b));
}

Vector3 alongChord(const Vector3& chord, const Vector3& v) {
  const double azimuth = std::atan2(chord.y, chord.x);
  // Example: chord (1,1,√2) has azimuth π/4, flattens to (√2,0,√2) and is then turned by π/4 onto
  // (2,0,0).
  const Vector3 flat = turned(chord, -azimuth, 0);
  return turned(v, -azimuth, std::atan2(flat.z, flat.x));
}

}  // namespace varnholt
