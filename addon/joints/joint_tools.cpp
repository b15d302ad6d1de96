#include "joints/joint_tools.h"

#include <functional>
#include <memory>
#include <vector>

#include "tools/edit_locks.h"
#include "joints/is_unedited.h"
#include "model/selection.h"
#include "runtime/addon.h"
#include "runtime/alert.h"
#include "runtime/environment.h"
#include "runtime/host_interface.h"
#include "runtime/memory.h"
#include "timber/framing_member.h"
#include "tools/tool_support.h"

namespace varnholt {

namespace {

constexpr int32_t kErrorStrings = 32524;
// "The project's elements could not all be read, so nothing was done".
constexpr int32_t kReadMessage = 28;
// "Some of the timber members are locked, ... so no joint was changed".
constexpr int32_t kLockedMessage = 38;
// "The joints could not be changed, so every timber member was left as it was".
constexpr int32_t kFailedMessage = 39;
// The texts of `showSyms` (string list 32521).
constexpr int32_t kFixedNames = 32521;
constexpr int32_t kAllSymbols = 15;
constexpr int32_t kNoSymbols = 16;
constexpr int32_t kUncheckedSymbols = 17;
// The room left around a member the view zooms to, on every side.
constexpr double kZoomMargin = 0.5;

using Members = lunvik::ElementSelection<FramingMember>;

JointOutcome refuse(int32_t message) {
  lunvik::ErrorAlert().show(productText(kErrorStrings, message));
  return message == kLockedMessage ? JointOutcome::locked : JointOutcome::failed;
}

// The members that pass filter, in the drawing's order; false when the walk ended early.
bool gather(lunvik::Drawing& drawing, const IsUnedited& filter, Members& members) {
  for (auto it = drawing.begin(filter); !it.atEnd(); ++it) members.add(it.release().release());
  return !drawing.walkFailed();
}

// Whether the host has anything selected; false when it cannot say.
bool anythingSelected(lunvik::Drawing& drawing, bool& selected) {
  if (!drawing.activate()) return false;
  platform::GSHandle items = nullptr;
  int32_t count = 0;
  const platform::GSErr read = lunvik::host().call(&platform::HostFunctionTable::HostGetSelection, &items, &count);
  lunvik::HandleOwner own(items);
  if (read != platform::kNoError) return false;
  selected = count > 0;
  return true;
}

// The element as a framing member, owned; null for anything else.
std::unique_ptr<FramingMember> asMember(std::unique_ptr<lunvik::Element> element) {
  auto* member = dynamic_cast<FramingMember*>(element.get());
  if (!member) return nullptr;
  element.release();
  return std::unique_ptr<FramingMember>(member);
}

// True when the member's parameters read: when the host cannot hand them over, writing the
// member back would replace its values by what stood in for them.
bool readWhole(FramingMember& member) {
  lunvik::ComponentElem& element = member.timberElement();
  element.lunvik::ParameterMemo::ensureLoaded(platform::kMemoParams);
  return !element.memoReadFailed();
}

// Done when every member read whole and may be changed; otherwise the refusal, its message
// shown.
JointOutcome checkMembers(lunvik::Drawing& drawing, const std::vector<FramingMember*>& members) {
  lunvik::Project* project = drawing.project();
  if (!project) return refuse(kReadMessage);
  for (FramingMember* member : members)
    if (!readWhole(*member)) return refuse(kReadMessage);
  EditLocks locks(*project, drawing);
  for (const FramingMember* member : members) {
    switch (locks.of(member->timberElement())) {
      case EditLocks::State::free: break;
      case EditLocks::State::locked: return refuse(kLockedMessage);
      case EditLocks::State::unread: return refuse(kReadMessage);
    }
  }
  return JointOutcome::done;
}

// Suspends the host's groups while a command works, when they are active.
class GroupPause {
 public:
  // False when the groups were active and could not be suspended (they are then active).
  bool begin() {
    lunvik::Environment& environment = lunvik::Environment::instance();
    if (environment.groupsSuspended()) return true;
    environment.setGroupsSuspended(true);
    paused_ = true;
    if (environment.groupsSuspended()) return true;
    end();
    return false;
  }
  // Makes the groups active again when begin suspended them. A failed query would make the
  // switch think it was done already, so the state is asked once more.
  void end() {
    if (!paused_) return;
    paused_ = false;
    lunvik::Environment& environment = lunvik::Environment::instance();
    environment.setGroupsSuspended(false);
    if (environment.groupsSuspended()) environment.setGroupsSuspended(false);
  }

 private:
  bool paused_ = false;
};

// The frame of the commands that change members in place: the groups suspended, one undo
// step, the selection cleared while the members are written (each that change answers true
// for) and set to the members again (when reselect), the window brought to the front, the
// drawing rebuilt and the groups made active again. A member the host refuses takes the
// others back.
JointOutcome changeMembers(lunvik::Drawing& drawing, int32_t undoName, Members& members, bool reselect,
                           const std::function<bool(FramingMember&)>& change) {
  std::vector<FramingMember*> targets;
  for (const auto& member : members) targets.push_back(member.get());
  const JointOutcome allowed = checkMembers(drawing, targets);
  if (allowed != JointOutcome::done) return allowed;
  GroupPause groups;
  if (!groups.begin()) return refuse(kFailedMessage);
  bool done = true;
  {
    CommandStep step(undoName);
    if (reselect) drawing.deselectAll();
    WrittenMembers rollback;
    for (auto& member : members) {
      std::unique_ptr<Crafted> was = member->cloneCrafted();
      if (!change(*member)) continue;
      if (!rollback.store(*member, std::move(was))) {
        rollback.restore();
        done = false;
        break;
      }
    }
    bringToFront(drawing);
    if (reselect) drawing.addToSelection(members);
  }
  drawing.rebuildAll();
  groups.end();
  return done ? JointOutcome::done : refuse(kFailedMessage);
}

}  // namespace

// ---- JointTool ----

lunvik::EventSpec JointTool::spec() const { return lunvik::EventSpec(lunvik::kProductCategory, kind_); }

bool JointTool::takeEvent(lunvik::Event&) {
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Drawing* drawing = addon ? addon->currentDrawing() : nullptr;
  if (drawing) run(*drawing);
  return true;
}

// ---- Show All / Show Unchecked / Show None ----

JointOutcome ShowJointsTool::run(lunvik::Drawing& drawing) {
  // With something selected the command keeps to the members among it (none: nothing
  // changes), so that a selection that did not read never widens it to the whole project.
  bool fromSelection = false;
  if (!anythingSelected(drawing, fromSelection)) return refuse(kReadMessage);
  Members members;
  if (!gather(drawing, IsUnedited(false, fromSelection), members)) return refuse(kReadMessage);
  if (members.empty()) return JointOutcome::nothing;
  const lunvik::CadString value = productText(kFixedNames, value_);
  if (value.empty()) return refuse(kFailedMessage);
  // A member whose part has no `showSyms` is left as it is.
  return changeMembers(drawing, undoName(), members, fromSelection,
                       [&value](FramingMember& member) { return member.setShowSyms(value); });
}

ShowAllTool::ShowAllTool() : ShowJointsTool(platform::fourcc("SAJN"), 18, kAllSymbols) {}

ShowInvalidTool::ShowInvalidTool() : ShowJointsTool(platform::fourcc("SUJN"), 19, kUncheckedSymbols) {}

ShowNoneTool::ShowNoneTool() : ShowJointsTool(platform::fourcc("SNJN"), 20, kNoSymbols) {}

// ---- Mark As Checked / Mark As Unchecked ----

JointOutcome MarkJointsTool::run(lunvik::Drawing& drawing) {
  Members members;
  if (!gather(drawing, IsUnedited(false, true), members)) return refuse(kReadMessage);
  if (members.empty()) return JointOutcome::nothing;
  const bool checked = checked_;
  // The flags a member's part lacks are left out.
  return changeMembers(drawing, undoName(), members, true, [checked](FramingMember& member) {
    bool any = false;
    for (int which = kStartJoint; which < kJointCount; ++which) any = member.setJointValid(which, checked) || any;
    return any;
  });
}

SetFlagsTool::SetFlagsTool() : MarkJointsTool(platform::fourcc("SFJN"), 21, true) {}

ClearFlagsTool::ClearFlagsTool() : MarkJointsTool(platform::fourcc("CFJN"), 22, false) {}

// ---- Zoom To Next ----

ZoomToNextTool::ZoomToNextTool() : JointTool(platform::fourcc("ZOJN"), 23) {}

JointOutcome ZoomToNextTool::run(lunvik::Drawing& drawing) {
  // The walk goes through the plan's members and zooms to plan boxes.
  if (drawing.kind() != platform::kDatabasePlan) return JointOutcome::nothing;
  // The place in the walk: the first selected member.
  std::unique_ptr<FramingMember> current;
  std::unique_ptr<lunvik::ElemRefList> starting;
  if (const lunvik::ElemRefList* refs = drawing.selection()) starting = refs->clone();
  {
    auto first = drawing.begin(IsUnedited(false, true));
    if (drawing.walkFailed()) return refuse(kReadMessage);
    if (!first.atEnd()) current = asMember(first.release());
  }
  const bool hide = current && !hasUncheckedJoint(*current);
  // The next member with unchecked joints after it, or from the beginning.
  const IsUnedited unchecked(true, false);
  IsUnedited walk(unchecked);
  std::unique_ptr<FramingMember> next;
  if (current) next = asMember(drawing.findNext(current->timberLink(), true, walk));
  if (drawing.walkFailed()) return refuse(kReadMessage);
  if (!next) {
    auto first = drawing.begin(unchecked);
    if (drawing.walkFailed()) return refuse(kReadMessage);
    if (!first.atEnd()) next = asMember(first.release());
  }
  if (!hide && !next) {
    drawing.rebuildAll();
    return JointOutcome::nothing;
  }

  // Everything the command needs is read before anything changes.
  const lunvik::CadString none = productText(kFixedNames, kNoSymbols);
  const lunvik::CadString shown = productText(kFixedNames, kUncheckedSymbols);
  if (none.empty() || shown.empty()) return refuse(kFailedMessage);
  std::vector<FramingMember*> targets;
  if (hide) targets.push_back(current.get());
  if (next) targets.push_back(next.get());
  const JointOutcome allowed = checkMembers(drawing, targets);
  if (allowed != JointOutcome::done) return allowed;
  lunvik::CadPoint low, high;
  const lunvik::Storey* storey = nullptr;
  int16_t was = 0;
  if (next) {
    std::unique_ptr<lunvik::CadCube> box = next->timberElement().boundingBox();
    const lunvik::Storey* now = drawing.currentStorey();
    storey = drawing.storey(next->timberStorey());
    if (!box || !now || !storey) return refuse(kReadMessage);
    was = now->number();
    const lunvik::CadPoint margin(kZoomMargin, kZoomMargin, kZoomMargin);
    low = box->min() - margin;
    high = box->max() + margin;
  }

  GroupPause groups;
  if (!groups.begin()) return refuse(kFailedMessage);
  bool done = true;
  {
    CommandStep step(undoName());
    WrittenMembers rollback;
    if (hide) {
      std::unique_ptr<Crafted> before = current->cloneCrafted();
      if (current->setShowSyms(none) && !rollback.store(*current, std::move(before))) done = false;
    }
    if (done && next) {
      drawing.deselectAll();
      std::unique_ptr<Crafted> before = next->cloneCrafted();
      if (next->setShowSyms(shown) && !rollback.store(*next, std::move(before))) done = false;
      const bool moves = done && storey->number() != was;
      if (moves) done = drawing.goToStorey(*storey, false);
      if (done) done = drawing.zoomTo(low, high);
      if (!done && moves) {
        if (const lunvik::Storey* back = drawing.storey(was)) drawing.goToStorey(*back, false);
      }
      if (done) drawing.addToSelection(next->timberLink());
    }
    if (!done) {
      rollback.restore();
      if (starting) drawing.select(*starting);
    }
    bringToFront(drawing);
  }
  drawing.rebuildAll();
  // The member found stays selected alone, without its group.
  if (!done || !next) groups.end();
  return done ? JointOutcome::done : refuse(kFailedMessage);
}

}  // namespace varnholt
