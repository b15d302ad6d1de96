// "Timber Search": the schedule dialog's search for timbers by number, name, jointing,
// numbering and type, which replaces or extends the schedule's lines.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "interaction/controls.h"
#include "interaction/dialog.h"
#include "model/drawing.h"
#include "schedule/timber_summary.h"

namespace varnholt {

// Modal dialog 32522: 1 "Find New List" (OK), 2 "Cancel", 3 "Add To List", 6 the timber
// number (0 any), 8 the name (empty any), 10 jointing, 14 numbering, 16 type, 17 "On This
// Storey", 18 "In Current Selection". Made for one run.
class FindTimberDialog : public lunvik::Dialog {
 public:
  static constexpr int32_t kResource = 32522;
  enum Item : int16_t { kFindItem = 1, kCancelItem = 2, kAddItem = 3, kNumberItem = 6, kNameItem = 8,
                        kJointingItem = 10, kNumberingItem = 14, kTypeItem = 16, kStoreyItem = 17,
                        kSelectionItem = 18 };
  // The pop-ups' choices.
  enum class Jointing { ignore, checked, unchecked };
  enum class Numbering { ignore, numbered, notNumbered };

  // What a search asks for, read from the dialog's fields.
  struct Criteria {
    int32_t number = 0;                 // 0 any
    lunvik::CadString name;             // lower case; empty any
    Jointing jointing = Jointing::ignore;
    Numbering numbering = Numbering::ignore;
    bool anyType = true;
    lunvik::CadString type;             // the timber type (seasonType) wanted unless anyType
    bool thisStorey = false;
    bool inSelection = false;
  };

  // The timbers that meet criteria: object elements with user data, host filter bits 2 (plus
  // 4, the current storey, when asked); selected ones only when asked.
  class SearchFilter : public lunvik::Drawing::Filter {
   public:
    explicit SearchFilter(const Criteria& criteria);
    std::unique_ptr<Filter> clone() const override { return std::make_unique<SearchFilter>(*this); }
    bool accept(const lunvik::Element& element) const override;

   private:
    Criteria criteria_;
  };

  // rows: the lines the search replaces or extends.
  explicit FindTimberDialog(std::vector<std::unique_ptr<TimberSummary>>& rows) : Dialog(kResource, true), rows_(rows) {}

  void setupControls() override;
  // Gathers the current drawing's timbers that meet the fields; when none does, says so and
  // fails. Otherwise drops every line first when replacing, then adds an unfilled line for
  // each timber not listed yet (its library part loaded); true.
  bool search(bool replace);
  // Whether "Add To List" has searched already.
  bool searched() const { return searched_; }

 private:
  // The fields; false after telling the user when one cannot be read.
  bool readCriteria(Criteria& criteria);

  std::vector<std::unique_ptr<TimberSummary>>& rows_;
  bool searched_ = false;
  lunvik::IntText* number_ = nullptr;
  lunvik::EditText* name_ = nullptr;
  lunvik::PopupMenu* jointing_ = nullptr;
  lunvik::PopupMenu* numbering_ = nullptr;
  lunvik::PopupMenu* type_ = nullptr;
  lunvik::CheckboxControl* storey_ = nullptr;
  lunvik::CheckboxControl* selection_ = nullptr;
};

}  // namespace varnholt
