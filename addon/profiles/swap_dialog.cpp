#include "profiles/swap_dialog.h"

#include <string>

#include "interaction/controls.h"

namespace varnholt {

namespace {

// The count item of the first row; each row's items follow three apart.
constexpr int16_t kFirstCountItem = 8;

}  // namespace

void SwapDialog::setupControls() {
  for (int row = 0; row < kRows; ++row) {
    const auto countItem = int16_t(kFirstCountItem + 3 * row);
    auto* count = add(new lunvik::StaticText(*this, countItem));
    auto* name = add(new lunvik::StaticText(*this, int16_t(countItem + 1)));
    const Row& r = rows_[std::size_t(row)];
    count->setItemText(lunvik::CadString(std::to_string(r.count)));
    name->setItemText(r.count > 0 ? r.replacement : lunvik::CadString());
  }
}

}  // namespace varnholt
