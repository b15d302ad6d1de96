// Set Display Order: sets the plan drawing order of the model elements from their heights, so
// that within each storey elements whose tops are higher are drawn over lower ones. The
// host's order has levels 1 to 14; each storey's lowest top goes to 1 and its highest to 14.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "interaction/progress_window.h"
#include "model/drawing.h"
#include "runtime/subscriber.h"

namespace varnholt {

// Walls, columns, beams, objects, lamps, slabs, roofs and meshes of the whole drawing; steps
// the progress window (when there is one) for each element offered.
class IsOrdered : public lunvik::Drawing::Filter {
 public:
  explicit IsOrdered(lunvik::ProgressWindow* progress = nullptr);
  std::unique_ptr<Filter> clone() const override { return std::make_unique<IsOrdered>(*this); }
  bool accept(const lunvik::Element& element) const override;

 private:
  lunvik::ProgressWindow* progress_;
};

// The lowest and highest element top of one storey.
struct StoreyTops {
  double low = 0;
  double high = 0;
};

// The drawing level of a top on a storey: 7 when the storey's tops are all level, else 1 for
// its lowest top rising evenly to 14 for its highest.
int32_t displayLevel(double top, const StoreyTops& tops);

// The lowest and highest tops by storey number, the first top of a storey setting both.
void addTop(std::map<int16_t, StoreyTops>& storeys, int16_t storey, double top);

// The command ('VRNH', 'DOTL').
class SetDisplayOrder : public lunvik::Subscriber {
 public:
  lunvik::EventSpec spec() const override;
  // Runs the command on the current drawing; always takes the event.
  bool takeEvent(lunvik::Event& event) override;
  // The command on a drawing; true when every element reached its level.
  bool run(lunvik::Drawing& drawing);
};

}  // namespace varnholt
