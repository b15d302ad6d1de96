// "Change Profile": the profile of a custom-profile part replaced by a polygon the user drew;
// the part is saved over itself and every placed member of it brought up to date.
#pragma once

#include <cstdint>

#include "geometry/cad_point.h"
#include "profiles/profile_writer.h"
#include "runtime/subscriber.h"
#include "tools/tool_support.h"

namespace lunvik {
class Drawing;
class ParametricSource;
}  // namespace lunvik

namespace varnholt {

// What every member of a changed part takes from it: the part's default `anchorY`, `anchorZ`
// (0 when missing), `length`, `profWide` and `profDeep` (1 when missing), the profile kind,
// and for an elevation part rebuilt from an older member the anchor that member had.
struct MemberUpdate {
  double anchorY = 0;
  double anchorZ = 0;
  double length = 1;
  double profWide = 1;
  double profDeep = 1;
  ProfileKind kind = ProfileKind::elevation;
  bool legacy = false;
  lunvik::CadPoint legacyAnchor;
};

// The update record of a part's defaults.
MemberUpdate memberUpdate(lunvik::ParametricSource& part, ProfileKind kind);

// The value a profile part is built with: the default height of an elevation part, the default
// A of a section part, a lathe's `latheSweep` (a full turn when it has none).
double profileValue(lunvik::ParametricSource& part, ProfileKind kind);

// The command ('VRNH', 'UPPF').
class ChangeProfile : public DrawingCommand {
 public:
  lunvik::EventSpec spec() const override;
  // The whole command on a drawing; true when the part was changed and its members updated.
  bool run(lunvik::Drawing& drawing) override;
};

}  // namespace varnholt
