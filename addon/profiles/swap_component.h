// "Swap Object": the selected doors, lamps, objects and windows move onto the library part that
// the host's tool of their kind places by default, keeping every value the new part shares;
// timber members take the framing tool's part's `timberName`, lose their number, and are
// handed to Repair Object.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/element.h"
#include "profiles/repair_request.h"
#include "profiles/swap_dialog.h"
#include "runtime/subscriber.h"
#include "tools/tool_support.h"

namespace lunvik {
class Drawing;
class Library;
}  // namespace lunvik

namespace varnholt {

// The selection sorted by kind: upgraded objects and other objects, upgraded and other lamps,
// doors, windows, and the product's timbers (held as the repair request that follows the swap).
struct SwapLists {
  std::array<std::vector<std::unique_ptr<lunvik::Element>>, SwapDialog::kRows> elements;  // by SwapRow; framing unused
  RepairRequest timbers;
  // True when no list holds an element.
  bool empty() const;
  // The number of elements of a row.
  int32_t count(SwapRow row) const;
};

// Sorts the drawing's selected elements, in selection order, into the lists.
void sortSelection(lunvik::Drawing& drawing, SwapLists& lists);

// The library part a row's tool places by default (0 when none), from the host's defaults.
int32_t replacementPart(SwapRow row);

// The command ('VRNH', 'SWAP').
class SwapComponent : public DrawingCommand {
 public:
  lunvik::EventSpec spec() const override;
  // The whole command on a drawing; true when the elements were swapped.
  bool run(lunvik::Drawing& drawing) override;
};

}  // namespace varnholt
