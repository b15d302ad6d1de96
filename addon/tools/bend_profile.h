// Bend: gives straight members of constant cross-section a circular curvature through a point
// the user clicks, written as the rises of their axis (`hPath` across it in the plan of the
// member, `vPath` up), from which their library part and axis path draw the bent member.
#pragma once

#include <memory>

#include "geometry/cad_point.h"
#include "geometry/cad_arc.h"
#include "interaction/rubber_bander.h"
#include "model/drawing.h"
#include "runtime/subscriber.h"
#include "tools/tool_support.h"

namespace varnholt {

// The click adjusted as the bend takes it: a click on the start (within 0.001 in both plan
// coordinates) becomes the point of a half circle to the left of start -> end, one on the end
// the point of a half circle to the right; z is 0.
lunvik::CadPoint bendClick(const lunvik::CadPoint& start, const lunvik::CadPoint& end, const lunvik::CadPoint& click);

// Feedback: the arc from the axis start through the (adjusted) cursor to its end, as 36 lines.
class RubberBender : public lunvik::RubberBander {
 public:
  RubberBender(const lunvik::CadPoint& start, const lunvik::CadPoint& end) : start_(start), end_(end) {}
  void draw(const lunvik::PolyPoint* last, const lunvik::PolyPoint& cursor, bool drawFlag, bool accepted) override;

 private:
  lunvik::CadPoint start_, end_;
  lunvik::CadArc arc_;
};

// The command ('VRNH', 'BDPF').
class BendProfile : public DrawingCommand {
 public:
  lunvik::EventSpec spec() const override;
  // The command on a drawing; true when members were bent.
  bool run(lunvik::Drawing& drawing) override;
};

}  // namespace varnholt
