// Remove Cuts: takes every end cut off the selected timber members, so that each is drawn
// square-ended over its whole length again.
#pragma once

#include "runtime/subscriber.h"

namespace lunvik {
class Drawing;
}  // namespace lunvik

namespace varnholt {

// The command ('VRNH', 'RCTL').
class RemoveCutsTool : public lunvik::Subscriber {
 public:
  lunvik::EventSpec spec() const override;
  // Runs the tool on the current drawing; always takes the event.
  bool takeEvent(lunvik::Event& event) override;
  // The tool on a drawing; true when the cuts of a member were removed.
  bool run(lunvik::Drawing& drawing);
};

}  // namespace varnholt
