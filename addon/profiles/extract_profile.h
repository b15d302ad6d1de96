// "Extract Profile": the profile of a member's custom-profile part read back and placed in the
// drawing at a clicked point, as a fill when it is closed and as a polyline when it is open.
#pragma once

#include <memory>

#include "geometry/cad_poly.h"
#include "interaction/rubber_bander.h"
#include "runtime/subscriber.h"
#include "tools/tool_support.h"

namespace lunvik {
class Drawing;
}  // namespace lunvik

namespace varnholt {

// Shows a polygon with its first vertex on the cursor.
class RubberPoly : public lunvik::RubberBander {
 public:
  explicit RubberPoly(const lunvik::CadPoly& polygon) : polygon_(polygon) {}
  void draw(const lunvik::PolyPoint* last, const lunvik::PolyPoint& cursor, bool drawFlag, bool accepted) override;

 private:
  lunvik::CadPoly polygon_;
};

// The polygon of a put list as it is placed: turned a quarter about the origin, then moved so
// that its first vertex lies on at. False, polygon unchanged, when the text does not read.
bool placedProfile(const lunvik::CadString& text, const lunvik::CadPoint& at, lunvik::CadPoly& polygon);

// The command ('VRNH', 'EXPF').
class ExtractProfile : public DrawingCommand {
 public:
  lunvik::EventSpec spec() const override;
  // The whole command on a drawing; true when the profile was placed.
  bool run(lunvik::Drawing& drawing) override;
};

}  // namespace varnholt
