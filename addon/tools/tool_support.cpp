/*
 * Provides what the product's commands share. A command runs on the current drawing and then
 * raises its window, an undo step lasts as long as an object, and a record of written members lets
 * a failure part way write them all back. changeUnlockedMembers drives a change to each member
 * through that record: it skips locked members, measures each written one anew and stops at the
 * first failure. selectedSectionMembers gathers the members from the selection, and alerts and
 * undo names are read from the add-on's string lists.
 */
#include "tools/tool_support.h"

#include "model/drawing.h"
#include "model/element_link.h"
#include "runtime/addon.h"
#include "runtime/alert.h"
#include "runtime/environment.h"
#include "runtime/host_interface.h"
#include "schedule/timber_list.h"
#include "timber/crafted.h"
#include "tools/edit_locks.h"

namespace varnholt {

namespace {

constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kNoProfileError = 19;
constexpr int32_t kUnreadElementsError = 28;
constexpr int32_t kUndoStrings = 32526;

}  // namespace

// The undo name is item undoNameItem of the undo string list. With no add-on the step never opens
// and id_ stays 0, which opened() reports.
CommandStep::CommandStep(int32_t undoNameItem) {
  if (lunvik::Addon* addon = lunvik::theAddon()) id_ = addon->openUndoStep(productText(kUndoStrings, undoNameItem));
}

// Every store made while this object lives falls into the one step it opened.
CommandStep::~CommandStep() {
  if (lunvik::Addon* addon = lunvik::theAddon()) addon->closeUndoStep(id_);
}

WrittenMembers::WrittenMembers() = default;

WrittenMembers::~WrittenMembers() = default;

// With no add-on or no current drawing nothing runs, but the event is still taken.
bool DrawingCommand::takeEvent(lunvik::Event&) {
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Drawing* drawing = addon ? addon->currentDrawing() : nullptr;
  if (drawing) {
    run(*drawing);
    bringToFront(*drawing);
  }
  return true;
}

// The earlier state is kept only when the store succeeded, so restore never writes back a member
// the host refused.
bool WrittenMembers::store(Crafted& member, std::unique_ptr<Crafted> was) {
  if (!member.store()) return false;
  before_.push_back(std::move(was));
  return true;
}

void WrittenMembers::keep(std::unique_ptr<Crafted> was) { before_.push_back(std::move(was)); }

// Walking back from the last entry means a member recorded twice ends at its first recorded state.
// Clearing makes a second call do nothing.
void WrittenMembers::restore() {
  for (auto it = before_.rbegin(); it != before_.rend(); ++it) (*it)->store();
  before_.clear();
}

bool changeUnlockedMembers(lunvik::Drawing& drawing, std::vector<std::unique_ptr<Crafted>>& members, bool storeAgain,
                           const std::function<MemberChange(Crafted& member, WrittenMembers& written)>& change) {
  lunvik::Project* project = drawing.project();
  std::unique_ptr<EditLocks> locks = project ? std::make_unique<EditLocks>(*project, drawing) : nullptr;
  WrittenMembers written;
  // Holds written while nothing has failed; any other value ends the loop.
  MemberChange failure = MemberChange::written;
  bool changed = false;
  for (auto& member : members) {
    // Without a project there are no locks to read, so the first member counts as unread and fails
    // the whole call.
    const EditLocks::State lock = locks ? locks->of(member->timberElement()) : EditLocks::State::unread;
    if (lock == EditLocks::State::locked) continue;
    MemberChange result = lock == EditLocks::State::unread || member->timberElement().memoReadFailed()
                              ? MemberChange::unread
                              : change(*member, written);
    // An unchanged member is neither measured nor counted as changed.
    if (result == MemberChange::unchanged) continue;
    if (result == MemberChange::written) {
      // Measuring anew can still fail a written member: a body that does not read counts as
      // unread, and with storeAgain a refused second store counts as refused.
      member->recalculate(true);
      if (member->bodyReadFailed()) result = MemberChange::unread;
      else if (storeAgain && !member->store()) result = MemberChange::refused;
    }
    if (result != MemberChange::written) {
      failure = result;
      break;
    }
    changed = true;
  }
  // With no failure the result is true only if at least one member was written, so an empty or
  // all-locked list gives false.
  if (failure == MemberChange::written) return changed;
  // Only an unread failure alerts; a refused one takes the members back without a message.
  if (failure == MemberChange::unread) lunvik::ErrorAlert().show(productText(kErrorStrings, kUnreadElementsError));
  written.restore();
  return false;
}

bool selectedSectionMembers(lunvik::Drawing& drawing, std::vector<std::unique_ptr<Crafted>>& members,
                            lunvik::ElemRefList* selection) {
  if (const lunvik::ElemRefList* refs = drawing.selection()) {
    const IsSectionProfile profiled(false);
    for (const auto& link : *refs) {
      // Every link is copied, whether or not its element reads, so selection mirrors the whole
      // selection.
      if (selection) selection->push_back(std::make_unique<lunvik::ElementLink>(*link));
      // A null element is either filtered out, which is ignored, or a failed walk, which ends the
      // call after the alert.
      if (std::unique_ptr<lunvik::Element> element = drawing.getElement(*link, &profiled)) {
        if (std::unique_ptr<Crafted> member = asTimber(*element)) members.push_back(std::move(member));
      } else if (drawing.walkFailed()) {
        lunvik::ErrorAlert().show(productText(kErrorStrings, kUnreadElementsError));
        return false;
      }
    }
  }
  // Also reached when the drawing has no selection at all.
  if (members.empty()) {
    lunvik::ErrorAlert().show(productText(kErrorStrings, kNoProfileError));
    return false;
  }
  return true;
}

void bringToFront(lunvik::Drawing& drawing) {
  platform::DatabaseRecord id = drawing.identity();
  lunvik::host().call(&platform::HostFunctionTable::HostAutomate, platform::fourcc("CHWD"), &id, nullptr, nullptr);
}

lunvik::CadString productText(int32_t list, int32_t item) { return lunvik::Environment::instance().string(list, item); }

}  // namespace varnholt
