/*
 * Repairs timber members. When an extruded member's library part cannot be found, it is re-pointed
 * to the part its timberName names, and it takes its part's B and height as its section. Each
 * member that has a drawing is then measured anew and its kind code is stored. The menu command
 * gathers the selected repairable elements, or every one in the drawing after a question, and
 * repairs them in one undo step with a progress window. A RepairRequest event repairs the members
 * it carries instead. Either way, repairAll stores members in order and writes every one back at
 * the first failure.
 */
#include "tools/update_spots_tool.h"

#include <vector>

#include "model/component_link.h"
#include "model/component_source.h"
#include "model/library.h"
#include "profiles/upgrade_profile.h"
#include "runtime/addon.h"
#include "runtime/alert.h"
#include "runtime/environment.h"
#include "timber/crafted.h"
#include "timber/framing_member.h"
#include "timber/parameter_access.h"
#include "tools/tool_support.h"

namespace varnholt {

namespace {

constexpr int32_t kPromptStrings = 32522;
constexpr int32_t kQuestionStrings = 32523;
constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kUnreadElementsError = 28;
constexpr int32_t kWholeProjectQuestion = 11;
constexpr int32_t kProgressTitle = 38;
constexpr int32_t kProgressText = 39;
constexpr int32_t kUndoName = 5;

// The parametric source of a member's part, or null.
std::unique_ptr<lunvik::ParametricSource> partSource(lunvik::Library& library, const Crafted& member,
                                                     bool& known) {
  lunvik::ComponentLink link = member.timberElement().componentLink();
  std::unique_ptr<lunvik::ComponentSource> source = link.isValid() ? library.getElement(link) : nullptr;
  // known is true whenever the library gave any source for the link, parametric or not. An invalid
  // link gives a null source and known false.
  known = source != nullptr;
  if (!dynamic_cast<lunvik::ParametricSource*>(source.get())) return nullptr;
  // Ownership moves from the released source to the returned pointer; a source that is not
  // parametric is freed when the function returns.
  return std::unique_ptr<lunvik::ParametricSource>(static_cast<lunvik::ParametricSource*>(source.release()));
}

}  // namespace

IsRepairable::IsRepairable(bool selectedOnly)
    : Filter(platform::kFilterEditable | platform::kFilterVisible | platform::kFilterModelElement, platform::kObject,
             selectedOnly, false, false) {}

bool IsRepairable::accept(const lunvik::Element& element) const {
  // Any timber member passes. Any other element must be a library-part object with a text
  // parameter under either ID name.
  if (dynamic_cast<const Crafted*>(&element)) return true;
  const auto* object = dynamic_cast<const lunvik::ComponentElem*>(&element);
  if (!object) return false;
  lunvik::CadString id;
  return readText(object->parameters(), "ID", id) || readText(object->parameters(), "lunvik_ID", id);
}

bool repairMember(RepairContext& context, Crafted& member, bool& skipped) {
  skipped = false;
  // Counted before any test, so progress advances once per member, whether skipped or not.
  if (context.progress) context.progress->increment();
  if (member.kind() == TimberKind::extrusion && context.library) {
    bool known = false;
    std::unique_ptr<lunvik::ParametricSource> part = partSource(*context.library, member, known);
    lunvik::CadString name;
    // The name is tried only when no source came back at all. A part that exists but is not
    // parametric is left as it is.
    if (!part && !known && member.getText("timberName", name) && !name.empty()) {
      // Its own part is gone: the part its name names stands in.
      const lunvik::ComponentLink byName(name, platform::kPartObject, context.library);
      if (!byName.isValid()) {
        // With no part by that name, the member is unchanged and the call still reports success.
        skipped = true;
        return true;
      }
      member.setLibraryIndex(byName.index());
      // Read again through the new index, so the section below comes from the named part.
      part = partSource(*context.library, member, known);
    }
    if (part) {
      member.setProfileWidth(part->sizeB());
      member.setProfileDepth(part->height());
    }
  }
  // A member without a drawing needs no measuring; repairAll then leaves it unstored.
  if (!member.timberDrawing()) return true;
  member.recalculate(true);
  // A failed body read is the only failure, and the kind code is then not stored.
  if (member.bodyReadFailed()) return false;
  member.storeTypeId();
  return true;
}

lunvik::EventSpec UpdateSpotsTool::spec() const {
  return lunvik::EventSpec(lunvik::kProductCategory, platform::fourcc("USTL"));
}

bool UpdateSpotsTool::takeEvent(lunvik::Event& event) {
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Drawing* drawing = addon ? addon->currentDrawing() : nullptr;
  if (!drawing) return true;
  // A RepairRequest carries its own members; any other event runs the whole command.
  if (auto* request = dynamic_cast<RepairRequest*>(&event)) {
    repair(*drawing, *request);
  } else {
    run(*drawing);
    bringToFront(*drawing);
  }
  return true;
}

namespace {

// Repairs and stores the members in order; false, every member written taken back, when one
// could not be measured or written. Members whose part is not found are left as they were.
bool repairAll(RepairContext& context, std::vector<Crafted*>& members) {
  WrittenMembers written;
  for (Crafted* member : members) {
    // Copied before the repair, so the copy holds the member as it was before this pass.
    std::unique_ptr<Crafted> was = member->cloneCrafted();
    bool skipped = false;
    const bool ok = repairMember(context, *member, skipped);
    // Skipped members and members without a drawing are not stored, so there is nothing to keep
    // for them.
    if (ok && (skipped || !member->timberDrawing())) continue;
    // A member is kept only once its memo reads and it stores. Otherwise it fails the same way a
    // refused store does.
    if (ok && !member->timberElement().memoReadFailed() && member->store()) {
      written.keep(std::move(was));
      continue;
    }
    // Measuring writes the member too: it goes back with the others.
    was->store();
    // Then every member stored earlier goes back, the last first.
    written.restore();
    return false;
  }
  return true;
}

}  // namespace

bool UpdateSpotsTool::repair(lunvik::Drawing& drawing, RepairRequest& request) {
  RepairContext context;
  context.library = drawing.library();
  std::vector<Crafted*> members;
  // Pointing to the request's own members means the repair changes them in place.
  for (std::size_t i = 0; i < request.size(); ++i) members.push_back(&request[i]);
  const bool repaired = repairAll(context, members);
  request.setFailed(!repaired);
  return repaired;
}

bool UpdateSpotsTool::run(lunvik::Drawing& drawing) {
  lunvik::Environment& environment = lunvik::Environment::instance();
  // Suspension is switched on only if it was off, and switched back only in that case, so a
  // caller's suspension stays as it was.
  const bool suspend = !environment.groupsSuspended();
  if (suspend) environment.setGroupsSuspended(true);
  // The selected elements that can be repaired, else every one of the drawing.
  const bool whole = !drawing.hasSelected(IsRepairable(true));
  std::vector<std::unique_ptr<lunvik::Element>> gathered;
  bool unread = false;
  // Elements are released from the walk so that they outlive it until conversion.
  for (auto it = drawing.begin(IsRepairable(!whole)); !it.atEnd(); ++it) gathered.push_back(it.release());
  unread = drawing.walkFailed();
  bool repaired = false;
  if (unread) {
    lunvik::ErrorAlert().show(productText(kErrorStrings, kUnreadElementsError));
  } else if (!gathered.empty() &&
             (!whole || lunvik::ConfirmAlert().show(productText(kQuestionStrings, kWholeProjectQuestion)) == 1)) {
    // Asked before the conversion: tagging the objects of the timber family is a change too.
    drawing.deselectAll();
    {
      // The step closes at the inner brace, so conversion and every store fall into one undo step,
      // and rebuildAll runs after the step closes.
      CommandStep step(kUndoName);
      std::vector<std::unique_ptr<Crafted>> members = membersForTools(drawing, std::move(gathered), false);
      RepairContext context;
      context.library = drawing.library();
      context.progress = lunvik::ProgressWindow::open(productText(kPromptStrings, kProgressTitle), 1);
      if (context.progress)
        context.progress->setPhase(1, productText(kPromptStrings, kProgressText), int32_t(members.size()));
      std::vector<Crafted*> list;
      for (auto& member : members) list.push_back(member.get());
      repaired = repairAll(context, list);
      if (context.progress) context.progress->close();
      // A failed repair has already written every member back before this alert.
      if (!repaired) lunvik::ErrorAlert().show(productText(kErrorStrings, kUnreadElementsError));
      bringToFront(drawing);
    }
    // The drawing is rebuilt even when the repair failed.
    drawing.rebuildAll();
  }
  if (suspend) environment.setGroupsSuspended(false);
  return repaired;
}

}  // namespace varnholt
