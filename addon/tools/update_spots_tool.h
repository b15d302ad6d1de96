// Repair Object: brings timber members up to date. Extruded members take their section size
// from their library part (found again by `timberName` when their own is gone); every member
// has its hotspots and schedule data measured anew and its kind code stored again.
#pragma once

#include <memory>

#include "interaction/progress_window.h"
#include "model/drawing.h"
#include "profiles/repair_request.h"
#include "runtime/containers.h"
#include "runtime/event.h"
#include "runtime/subscriber.h"

namespace lunvik {
class Library;
}  // namespace lunvik

namespace varnholt {

class Crafted;

// Timber members, and objects whose part has a string parameter `ID` or `lunvik_ID`.
class IsRepairable : public lunvik::Drawing::Filter {
 public:
  explicit IsRepairable(bool selectedOnly = true);
  std::unique_ptr<Filter> clone() const override { return std::make_unique<IsRepairable>(*this); }
  bool accept(const lunvik::Element& element) const override;
};

// What the repair of one member works with: the progress window (may be null) and the
// drawing's library.
struct RepairContext {
  boost::shared_ptr<lunvik::ProgressWindow> progress;
  lunvik::Library* library = nullptr;
};

// Repairs one member in memory: an extruded member takes its part's default B and height as
// its section (re-pointed to the part its `timberName` names when its own is unknown), then
// the member is measured anew and its kind code copied to its user data. False when the host
// failed to give its body; skipped is set when its part could not be found, nothing being
// changed then.
bool repairMember(RepairContext& context, Crafted& member, bool& skipped);

// The command ('VRNH', 'USTL'), from the menu or as a repair request.
class UpdateSpotsTool : public lunvik::Subscriber {
 public:
  lunvik::EventSpec spec() const override;
  // Runs the tool on the current drawing, or repairs the members of a request; always takes
  // the event.
  bool takeEvent(lunvik::Event& event) override;
  // The command on a drawing; true when members were repaired.
  bool run(lunvik::Drawing& drawing);
  // Repairs the members of a request; false (each member as it was) when one could not be
  // written.
  bool repair(lunvik::Drawing& drawing, RepairRequest& request);
};

}  // namespace varnholt
