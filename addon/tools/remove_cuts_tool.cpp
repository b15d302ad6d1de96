/*
 * Carries out the Remove Cuts command on the selected timber members. With group editing suspended
 * and inside one undo step, it sets each unlocked member's cut count and hotspot count to 0 and
 * stores the member. Afterwards the original selection is restored, the drawing is rebuilt and
 * brought to the front.
 */
#include "tools/remove_cuts_tool.h"

#include <memory>
#include <vector>

#include "model/drawing.h"
#include "profiles/upgrade_profile.h"
#include "runtime/addon.h"
#include "runtime/alert.h"
#include "runtime/environment.h"
#include "timber/crafted.h"
#include "tools/edit_locks.h"
#include "tools/split_tool.h"
#include "tools/tool_support.h"

namespace varnholt {

namespace {

constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kUnreadElementsError = 28;
constexpr int32_t kUndoName = 4;

// Timber members only: other objects are not upgraded here.
class IsTimberMember : public lunvik::Drawing::Filter {
 public:
  IsTimberMember() : Filter(false, false) {}
  std::unique_ptr<Filter> clone() const override { return std::make_unique<IsTimberMember>(*this); }
  bool accept(const lunvik::Element& element) const override { return dynamic_cast<const Crafted*>(&element); }
};

}  // namespace

lunvik::EventSpec RemoveCutsTool::spec() const {
  return lunvik::EventSpec(lunvik::kProductCategory, platform::fourcc("RCTL"));
}

bool RemoveCutsTool::takeEvent(lunvik::Event&) {
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Drawing* drawing = addon ? addon->currentDrawing() : nullptr;
  // Without an add-on or a current drawing the command does nothing, but the event is still taken.
  if (drawing) run(*drawing);
  return true;
}

bool RemoveCutsTool::run(lunvik::Drawing& drawing) {
  std::vector<std::unique_ptr<lunvik::Element>> selected;
  lunvik::ElemRefList starting;
  if (const lunvik::ElemRefList* refs = drawing.selection()) {
    const IsTimberMember members;
    // Every selected link is kept in starting, including those the filter rejects, so the whole
    // selection can be restored at the end.
    for (const auto& link : *refs) {
      starting.push_back(std::make_unique<lunvik::ElementLink>(*link));
      if (std::unique_ptr<lunvik::Element> element = drawing.getElement(*link, &members)) {
        selected.push_back(std::move(element));
      } else if (drawing.walkFailed()) {
        lunvik::ErrorAlert().show(productText(kErrorStrings, kUnreadElementsError));
        return false;
      }
    }
  }
  if (selected.empty()) return false;
  lunvik::Environment& environment = lunvik::Environment::instance();
  // Groups are suspended, and later resumed, only when they were not already suspended, so an
  // outer suspension stays in place.
  const bool suspend = !environment.groupsSuspended();
  if (suspend) environment.setGroupsSuspended(true);
  bool removed = false;
  {
    CommandStep step(kUndoName);
    drawing.deselectAll();
    std::vector<std::unique_ptr<Crafted>> members = membersForTools(drawing, std::move(selected), false);
    removed = changeUnlockedMembers(drawing, members, false, [](Crafted& member, WrittenMembers& written) {
      int32_t count = 0;
      // A member whose cut count cannot be read is reported as unread; one with no cuts is left
      // unchanged and is not stored.
      if (!member.cutCount(count)) return MemberChange::unread;
      if (count == 0) return MemberChange::unchanged;
      // The clone is taken before either count is changed, so it holds the member with its cuts.
      std::unique_ptr<Crafted> was = member.cloneCrafted();
      // The joints and hotspots are laid out anew over the uncut length.
      if (!member.putNumber(member.parameterName(kCutCountParameter).c_str(), 0) ||
          !member.putNumber(member.parameterName(kSpotCountParameter).c_str(), 0) ||
          !written.store(member, std::move(was)))
        return MemberChange::refused;
      return MemberChange::written;
    });
  }
  if (suspend) environment.setGroupsSuspended(false);
  // The original selection is restored after the deselectAll done inside the step.
  drawing.select(starting);
  drawing.rebuild(0);
  bringToFront(drawing);
  return removed;
}

}  // namespace varnholt
