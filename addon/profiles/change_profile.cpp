#include "profiles/change_profile.h"

#include <memory>
#include <vector>

#include "geometry/cad_poly.h"
#include "model/component_source.h"
#include "model/drawing.h"
#include "model/element_kinds.h"
#include "model/library.h"
#include "model/project.h"
#include "profiles/custom_timber.h"
#include "profiles/kept_part_file.h"
#include "profiles/new_profile.h"
#include "profiles/profile_part.h"
#include "profiles/upgrade_profile.h"
#include "runtime/addon.h"
#include "runtime/alert.h"
#include "timber/crafted.h"
#include "tools/tool_support.h"

namespace varnholt {

using lunvik::CadString;
using lunvik::ParametricSource;

namespace {

constexpr int32_t kQuestionStrings = 32523;
constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kUndoName = 48;
constexpr int32_t kSelectBoth = 23;
constexpr int32_t kNoPolygon = 5;
constexpr int32_t kCannotUndo = 1;
constexpr int32_t kPartNotSaved = 75;
constexpr int32_t kMembersNotUpdated = 76;
constexpr int32_t kPartNotRead = 85;
constexpr double kFullTurn = 6.283185307179586;

void error(int32_t item) { lunvik::ErrorAlert().show(productText(kErrorStrings, item)); }

double defaultOr(ParametricSource& part, const char* name, double fallback) {
  double value = fallback;
  return part.parameters().number(CadString(name), value) ? value : fallback;
}

// Writes one member's new sizes from the update record.
void applyUpdate(Crafted& member, const MemberUpdate& update) {
  if (update.legacy) {
    member.putText("anchorType", CadString("Custom"));
    member.putNumber("xOffset", -update.legacyAnchor.getX());
    member.putNumber("yOffset", -update.legacyAnchor.getY());
  }
  member.setAnchorY(update.anchorY);
  member.setAnchorZ(update.anchorZ);
  // An extruded member keeps its own length, an elevation member its own depth.
  if (update.kind != ProfileKind::section) member.setLength(update.length);
  member.setProfileWidth(update.profWide);
  if (update.kind != ProfileKind::elevation) member.setProfileDepth(update.profDeep);
  member.fitBoxToTimber();
  member.syncFromBox();
}

// Brings every member of the part in the plan up to date; false, every member written back as
// it was, when the host refuses one or does not hand over a member's settings or body: the
// part's file is put back then too, so no member is left measured by the profile it had.
bool updateMembers(lunvik::Project& project, int32_t partIndex, const MemberUpdate& update) {
  lunvik::Drawing& plan = project.plan();
  plan.deselectAll();
  std::vector<std::unique_ptr<Crafted>> members;
  for (auto it = plan.begin(IsCustomTimber(false, partIndex)); !it.atEnd(); ++it) {
    if (it->memoReadFailed()) return false;
    if (std::unique_ptr<Crafted> member = asTimber(*it)) members.push_back(std::move(member));
  }
  WrittenMembers written;
  for (auto& member : members) {
    std::unique_ptr<Crafted> was = member->cloneCrafted();
    applyUpdate(*member, update);
    if (!written.store(*member, std::move(was)) || !member->recalculate(true)) {
      written.restore();
      return false;
    }
  }
  for (auto& member : members)
    if (!member->store()) {
      written.restore();
      return false;
    }
  return true;
}

}  // namespace

MemberUpdate memberUpdate(ParametricSource& part, ProfileKind kind) {
  MemberUpdate update;
  update.kind = kind;
  update.anchorY = defaultOr(part, "anchorY", 0);
  update.anchorZ = defaultOr(part, "anchorZ", 0);
  update.length = defaultOr(part, "length", 1);
  update.profWide = defaultOr(part, "profWide", 1);
  update.profDeep = defaultOr(part, "profDeep", 1);
  return update;
}

double profileValue(ParametricSource& part, ProfileKind kind) {
  switch (kind) {
    case ProfileKind::elevation: return part.height();
    case ProfileKind::section: return part.sizeA();
    case ProfileKind::lathe: return defaultOr(part, "latheSweep", kFullTurn);
  }
  return 0;
}

lunvik::EventSpec ChangeProfile::spec() const {
  return lunvik::EventSpec(lunvik::kProductCategory, platform::fourcc("UPPF"));
}

bool ChangeProfile::run(lunvik::Drawing& drawing) {
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Project* project = addon ? addon->project() : nullptr;
  if (!project) return false;
  lunvik::Library& library = project->library();

  // 1, 2. The polygon and the member.
  std::unique_ptr<lunvik::CadPoly> polygon;
  if (int32_t problem = selectedProfilePolygon(drawing, polygon)) {
    error(problem == kNoPolygon ? kSelectBoth : problem);
    return false;
  }
  std::unique_ptr<Crafted> member = selectedCustomMember(drawing);
  if (!member) {
    error(kSelectBoth);
    return false;
  }
  ProfileKind kind;
  if (!profileKindOf(member->kind(), kind)) return false;
  std::unique_ptr<ParametricSource> part = parametricPartOf(library, member->libraryIndex());
  if (!part || part->name().empty()) {
    error(kPartNotRead);
    return false;
  }
  int32_t version = 2;
  member->objectVersion(version);
  bool rebuild = version <= 1;
  // A part whose profile is neither marked in its 3D script nor kept in an older part's item
  // was not made by New Profile: it has no profile to change.
  CadString profile;
  switch (partProfileText(library, *part, profile)) {
    case ProfileText::none: error(kSelectBoth); return false;
    case ProfileText::unread: error(kPartNotRead); return false;
    case ProfileText::older: rebuild = true; break;
    case ProfileText::marked: break;
  }
  // The whole part is read before anything is written: a part saved with parameters or details
  // the host did not hand over would lose them.
  part->parameters();
  part->details();
  // The part's file as it is, put back should the save or the members fail.
  const KeptPartFile kept(part->location());
  if (part->lastError() != platform::kNoError || !kept.kept()) {
    error(kPartNotRead);
    return false;
  }
  // 3. The part's save cannot be undone.
  if (lunvik::ConfirmAlert().show(productText(kQuestionStrings, kCannotUndo)) != 1) return false;
  // 4. The member's name for a part that is rebuilt.
  CadString timberName;
  member->timberName(timberName);

  // 5. One undo step.
  CommandStep step(kUndoName);
  MemberUpdate legacy;
  // 6. A part of an earlier scheme takes the current template first, in memory: it is saved
  // once, with the new profile.
  if (rebuild) {
    legacy.legacy = kind == ProfileKind::elevation && version <= 1;
    legacy.legacyAnchor = lunvik::CadPoint(defaultOr(*part, "anchorY", 0), defaultOr(*part, "anchorZ", 0), 0);
    if (!rebuildFromTemplate(library, *part, kind, profile)) return false;
    if (!timberName.empty()) part->parameters().setText(CadString("timberName"), timberName);
  }
  // 7, 8. The part built anew from the polygon, over its own file.
  const double value = profileValue(*part, kind);
  const int32_t index = part->index();
  part->forgetIndex();
  bringToFront(drawing);
  lunvik::CadPoint at;
  double angle = 0;
  ProfileProblem problem = ProfileProblem::none;
  if (!buildProfilePart(library, *part, *polygon, kind, value, at, angle, problem)) {
    if (problem == ProfileProblem::notSaved || problem == ProfileProblem::noProfileBlock) {
      kept.restore();
      error(kPartNotSaved);
    }
    return false;
  }
  // 9. Every member of the part.
  MemberUpdate update = memberUpdate(*part, kind);
  update.legacy = legacy.legacy;
  update.legacyAnchor = legacy.legacyAnchor;
  const int32_t saved = part->index() != 0 ? part->index() : index;
  if (!updateMembers(*project, saved, update)) {
    kept.restore();
    error(kMembersNotUpdated);
    return false;
  }
  if (dynamic_cast<lunvik::CutPlane*>(&drawing)) drawing.rebuild(0);
  else drawing.rebuildAll();
  return true;
}

}  // namespace varnholt
