// Dialog 32528 "Swap Component": how many doors, lamps, objects, timbers and windows are
// selected, and the library part each kind will take.
#pragma once

#include <array>
#include <cstdint>

#include "interaction/dialog.h"
#include "runtime/cad_string.h"

namespace varnholt {

// The rows of the summary, in the dialog's order.
enum class SwapRow : int { door = 0, lamp, object, framing, window };

class SwapDialog : public lunvik::Dialog {
 public:
  static constexpr int32_t kResource = 32528;
  static constexpr int kRows = 5;

  // One row: the number of elements and the name of the replacement part.
  struct Row {
    int32_t count = 0;
    lunvik::CadString replacement;
  };

  explicit SwapDialog(std::array<Row, kRows> rows) : Dialog(kResource, true), rows_(std::move(rows)) {}

  // Fills the counts, and the replacement names of the rows that count any element.
  void setupControls() override;

 private:
  std::array<Row, kRows> rows_;
};

}  // namespace varnholt
