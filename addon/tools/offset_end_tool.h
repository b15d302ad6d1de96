// Offset: moves the far end of the axis of straight or bent constant-section members sideways
// and up or down to a clicked point, written as `hEnd` (across the member's chord) and `vEnd`
// (up from it); every selected member takes the offset worked out from the first.
#pragma once

#include <memory>

#include "geometry/cad_point.h"
#include "geometry/matrix.h"
#include "interaction/rubber_bander.h"
#include "model/drawing.h"
#include "runtime/subscriber.h"
#include "tools/tool_support.h"

namespace varnholt {

class Crafted;

// The new end of the axis from a click, all in the clicking plane (depth is z): a level axis
// (start and end at one depth) keeps the end's depth offset; a sloping one lifts the click
// onto the plane through the end square to the axis.
lunvik::CadPoint offsetEndOf(const lunvik::CadPoint& start, const lunvik::CadPoint& end, double endDepthOffset,
                             const lunvik::CadPoint& click);

// `hEnd` and `vEnd` of the moved end: start, end and the new end in the model, turned into the
// member's frame by the transpose of its orientation, then into the chord's.
void endOffsets(const lunvik::Matrix3x3& orientation, const lunvik::CadPoint& start, const lunvik::CadPoint& end,
                const lunvik::CadPoint& moved, double& hEnd, double& vEnd);

// The command ('VRNH', 'OETL').
class OffsetEndTool : public DrawingCommand {
 public:
  // Feedback while the end is clicked: lines from the axis start and from its end to the
  // cursor; for a level axis the cursor is held on the line through the end square to the axis.
  class RubberOffset : public lunvik::RubberBander {
   public:
    // start and end in the clicking plane; level when they lie at the same depth out of it.
    RubberOffset(const lunvik::CadPoint& start, const lunvik::CadPoint& end, bool level);
    void draw(const lunvik::PolyPoint* last, const lunvik::PolyPoint& cursor, bool drawFlag, bool accepted) override;
    // Where the cursor is taken to.
    lunvik::CadPoint heldCursor(const lunvik::CadPoint& cursor) const;

   private:
    lunvik::CadPoint start_, end_;  // flattened to depth 0
    bool level_ = false;
    double across_ = 0;             // the plan direction of start -> end plus a quarter turn
    lunvik::CadPoint fromStart_[2];
    lunvik::CadPoint fromEnd_[2];
    bool drawn_ = false;
  };

  lunvik::EventSpec spec() const override;
  // The tool on a drawing; true when members were offset.
  bool run(lunvik::Drawing& drawing) override;
};

}  // namespace varnholt
