#include "assemblies/assembly_commands.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assemblies/assembly_move.h"
#include "interaction/user_path.h"
#include "model/drawing.h"
#include "model/element_kinds.h"
#include "model/library.h"
#include "model/selection.h"
#include "runtime/addon.h"
#include "runtime/alert.h"
#include "runtime/environment.h"
#include "timber/framing_member.h"
#include "timber/kind_code.h"
#include "timber/timber_database.h"
#include "tools/edit_locks.h"
#include "tools/tool_support.h"

namespace varnholt {

using lunvik::CadPoint;
using lunvik::ElementLink;
using lunvik::ElemRefList;

namespace {

constexpr int32_t kPromptStrings = 32522;
constexpr int32_t kOriginPrompt = 2;
constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kOneGroupOnly = 4;
constexpr int32_t kNoAssembly = 9;
constexpr int32_t kNoTimber = 12;
constexpr int32_t kLockedMembers = 50;
constexpr int32_t kNotChanged = 51;

enum UndoName : int32_t { kNewName = 11, kUpdateName, kDetachName, kPlanName, kModelName, kSetPlanName, kSetModelName };

void showError(int32_t item) { lunvik::ErrorAlert().show(productText(kErrorStrings, item)); }

// A GUID as a key of sets.
std::string key(const platform::Guid& guid) { return std::string(reinterpret_cast<const char*>(&guid), sizeof guid); }

// The links of a list, as the drawings' group tools take them.
class LinkSelection : public lunvik::BaseElemSelection {
 public:
  explicit LinkSelection(const ElemRefList& links) : links_(links.clone()) {}
  std::unique_ptr<ElemRefList> refs() const override { return links_->clone(); }
  bool add(lunvik::Element* element) override {
    if (!element) return false;
    links_->push_back(new ElementLink(element->link()));
    delete element;
    return true;
  }

 private:
  std::unique_ptr<ElemRefList> links_;
};

ElemRefList oneLink(const ElementLink& link) {
  ElemRefList list;
  list.push_back(new ElementLink(link));
  return list;
}

// Reads one element whole; null when the host did not answer. A timber whose kind code did not
// read would pass for a plain object, and one whose parameters did not read has nothing to
// move: neither is an answer.
std::unique_ptr<lunvik::Element> readWhole(lunvik::Drawing& drawing, const ElementLink& link) {
  std::unique_ptr<lunvik::Element> element = drawing.getElement(link, nullptr);
  if (!element) return nullptr;
  auto* timber = dynamic_cast<Crafted*>(element.get());
  if (!timber) {
    std::string data;
    if (element->header().hasUserData && (!element->userData(data) || kindOfUserData(data) != TimberKind::none))
      return nullptr;
    return element;
  }
  double ignored = 0;
  timber->incline(ignored);
  return timber->timberElement().memoReadFailed() ? nullptr : std::move(element);
}

// Where a selected marker stands: directly in a top-level group, in none (stale), or inside
// another group (a member of another assembly).
enum class MarkerState { valid, stale, nested };

MarkerState markerState(const lunvik::Element& marker) {
  std::unique_ptr<lunvik::Group> immediate = lunvik::immediateGroup(marker);
  if (!immediate && platform::isZero(marker.header().groupGuid)) return MarkerState::stale;
  std::unique_ptr<lunvik::Group> top = lunvik::mainGroup(marker);
  return immediate && top && *immediate == *top ? MarkerState::valid : MarkerState::nested;
}

// The selection as the commands see it.
struct Gathered {
  ElemRefList links;                                      // every selected element but stale markers
  std::vector<std::unique_ptr<lunvik::Element>> elements;  // the same, read
  std::vector<FramingMember*> members;                    // the timber members among them
  std::vector<Assembly*> markers;                         // the valid markers, one per group
  ElemRefList stale;                                      // markers in no group
};

// Reads the drawing's selection; false when the host could not give it or an element did
// not read. With markersOnly only markers count as members.
bool gather(lunvik::Drawing& drawing, bool markersOnly, Gathered& out) {
  const ElemRefList* selection = drawing.selection();
  if (!selection) return drawing.succeeded();
  const std::unique_ptr<ElemRefList> links = selection->clone();
  std::set<std::string> groups;
  for (const auto& link : *links) {
    std::unique_ptr<lunvik::Element> element = readWhole(drawing, *link);
    if (!element) return false;
    auto* member = dynamic_cast<FramingMember*>(element.get());
    auto* marker = dynamic_cast<Assembly*>(element.get());
    if (marker) {
      const MarkerState state = markerState(*marker);
      if (state == MarkerState::stale) {
        out.stale.push_back(new ElementLink(element->link()));
        continue;
      }
      // A second marker of the same group is a member like any other.
      if (state == MarkerState::valid && groups.insert(key(marker->header().groupGuid)).second)
        out.markers.push_back(marker);
    }
    if (member && (!markersOnly || marker)) out.members.push_back(member);
    out.links.push_back(new ElementLink(element->link()));
    out.elements.push_back(std::move(element));
  }
  return true;
}

// Deletes the stale markers; false when one could not be deleted.
bool deleteStale(lunvik::Drawing& drawing, const ElemRefList& stale) {
  bool all = true;
  for (const auto& link : stale) all = drawing.remove(*link) && all;
  return all;
}

// gather, saying when the selection did not read.
bool gatherOrSaid(lunvik::Drawing& drawing, bool markersOnly, Gathered& out) {
  if (gather(drawing, markersOnly, out)) return true;
  showError(kNotChanged);
  return false;
}

// The selected markers, saying when there is none (a stale one counts: it is deleted).
bool selectedAssemblies(lunvik::Drawing& drawing, Gathered& out) {
  if (!gatherOrSaid(drawing, true, out)) return false;
  if (!out.markers.empty() || !out.stale.empty()) return true;
  showError(kNoAssembly);
  return false;
}

// The end of a command that changed the project: stale markers deleted, the drawing rebuilt.
bool finished(lunvik::Drawing& drawing, const Gathered& selected) {
  deleteStale(drawing, selected.stale);
  drawing.rebuildAll();
  return true;
}

// Groups dissolved by a command, kept so that a command that fails later can group their
// members again.
class Dissolved {
 public:
  explicit Dissolved(lunvik::Drawing& drawing) : drawing_(drawing) {}
  // Remembers the members of the main groups of the elements, then dissolves those groups.
  bool dissolve(const std::vector<const lunvik::Element*>& elements) {
    std::set<std::string> seen;
    ElemRefList links;
    for (const lunvik::Element* element : elements) {
      links.push_back(new ElementLink(element->link()));
      std::unique_ptr<lunvik::Group> top = lunvik::mainGroup(*element);
      if (!top) {
        if (!platform::isZero(element->header().groupGuid)) return false;
        continue;
      }
      if (!seen.insert(key(top->header().guid)).second) continue;
      auto members = std::make_unique<ElemRefList>();
      for (const platform::Guid& guid : top->members()) {
        int32_t kind = 0;
        uint32_t variation = 0;
        const int32_t index = drawing_.indexOfGuid(guid, &kind, &variation);
        if (index == 0) return false;
        members->push_back(new ElementLink(kind, index, guid, drawing_.identity()));
      }
      groups_.push_back(std::move(members));
    }
    if (groups_.empty()) return true;
    if (!drawing_.ungroup(LinkSelection(links))) {
      groups_.clear();
      return false;
    }
    return true;
  }
  // Groups the remembered members again.
  void restore() {
    for (const auto& members : groups_) drawing_.group(LinkSelection(*members));
    groups_.clear();
  }

 private:
  lunvik::Drawing& drawing_;
  std::vector<std::unique_ptr<ElemRefList>> groups_;
};

// Whether elements may be changed: all of them, one locked, on a locked layer or in a locked
// group (or a group around it), or one that did not read.
enum class Editable { yes, locked, failed };

Editable editable(lunvik::Drawing& drawing, const std::vector<ElementLink>& links) {
  lunvik::Project* project = drawing.project();
  if (!project) return Editable::failed;
  EditLocks locks(*project, drawing);
  for (const ElementLink& link : links) {
    std::unique_ptr<lunvik::Element> element = drawing.getElement(link, nullptr);
    if (!element) return Editable::failed;
    switch (locks.of(*element)) {
      case EditLocks::State::free: break;
      case EditLocks::State::locked: return Editable::locked;
      case EditLocks::State::unread: return Editable::failed;
    }
  }
  return Editable::yes;
}

// Shows the error of an element check that did not pass (a failure says nothing was
// changed); true when it passed.
bool editableOrSaid(Editable state) {
  if (state == Editable::yes) return true;
  showError(state == Editable::locked ? kLockedMembers : kNotChanged);
  return false;
}

// A new marker in the drawing at a point, both homes its placement and its kind code stored;
// null when the part is missing or the host refused.
std::unique_ptr<Assembly> createMarker(lunvik::Drawing& drawing, const CadPoint& at) {
  lunvik::Library* library = lunvik::projectLibrary();
  const lunvik::ComponentLink part(libraryPartName(TimberKind::assembly), platform::kPartObject, library);
  if (!library || !part.isValid()) return nullptr;
  platform::ElementRecord record{};
  if (!TimberDatabase::newToolObject(part.index(), record)) return nullptr;
  auto marker = std::make_unique<Assembly>(record, ElementLink(platform::kObject, 0, platform::Guid{}));
  marker->setTimberDrawing(&drawing);
  marker->setPlacement(at);
  marker->timberElement().setElevation(at.getZ(), true);
  marker->setPlanAngle(0);
  if (!marker->setIncline(0) || !marker->setSwivel(0) || !marker->storePlanHome() || !marker->storeModelHome())
    return nullptr;
  if (!drawing.store(*marker, true)) return nullptr;
  if (!marker->storeTypeId()) {
    drawing.remove(marker->link());
    return nullptr;
  }
  return marker;
}

// The timber members of an assembly: with groups active, selecting the marker selects its
// whole group. The selection is left empty.
bool assemblyMembers(lunvik::Drawing& drawing, const Assembly& marker, std::vector<std::unique_ptr<FramingMember>>& out) {
  lunvik::Environment& environment = lunvik::Environment::instance();
  environment.setGroupsSuspended(false);
  // With groups still suspended only the marker would be selected, and move alone.
  const bool selected = !environment.groupsSuspended() && drawing.select(oneLink(marker.link()));
  std::unique_ptr<ElemRefList> links;
  if (selected)
    if (const ElemRefList* now = drawing.selection()) links = now->clone();
  environment.setGroupsSuspended(true);
  drawing.deselectAll();
  if (!links || !environment.groupsSuspended()) return false;
  // A selection that did not read whole would leave the marker, or others with it, behind.
  bool markerFound = false;
  for (const auto& link : *links) {
    std::unique_ptr<lunvik::Element> element = readWhole(drawing, *link);
    if (!element) return false;
    markerFound = markerFound || key(element->header().guid) == key(marker.header().guid);
    if (dynamic_cast<FramingMember*>(element.get()))
      out.push_back(std::unique_ptr<FramingMember>(static_cast<FramingMember*>(element.release())));
  }
  return markerFound;
}

std::vector<ElementLink> linksOf(const std::vector<std::unique_ptr<FramingMember>>& members) {
  std::vector<ElementLink> links;
  for (const auto& member : members) links.push_back(member->link());
  return links;
}

std::vector<ElementLink> linksOf(const ElemRefList& list) {
  std::vector<ElementLink> links;
  for (const auto& link : list) links.push_back(*link);
  return links;
}

}  // namespace

// ---- the shared frame ----

lunvik::EventSpec AssemblyCommand::spec() const { return lunvik::EventSpec(lunvik::kProductCategory, kind()); }

bool AssemblyCommand::takeEvent(lunvik::Event&) {
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Drawing* drawing = addon ? addon->currentDrawing() : nullptr;
  if (drawing) run(*drawing);
  return true;
}

bool AssemblyCommand::run(lunvik::Drawing& drawing) {
  lunvik::Environment& environment = lunvik::Environment::instance();
  const bool wasSuspended = environment.groupsSuspended();
  if (wasSuspended) environment.setGroupsSuspended(false);
  const bool changed = perform(drawing);
  environment.setGroupsSuspended(wasSuspended && !endsWithGroupsActive());
  bringToFront(drawing);
  return changed;
}

// ---- New Assembly ----

uint32_t NewAssembly::kind() const { return platform::fourcc("NEAS"); }

bool NewAssembly::perform(lunvik::Drawing& drawing) {
  // Groups read now carry their whole memo.
  lunvik::AssemblyScope inProgress;
  Gathered selected;
  if (!gatherOrSaid(drawing, false, selected)) return false;
  if (selected.members.empty()) {
    showError(kNoTimber);
    return false;
  }
  // One plain group is regrouped with a marker; one that has a marker already is an assembly.
  bool oneGroup = true;
  std::unique_ptr<lunvik::Group> first;
  for (const auto& element : selected.elements) {
    std::unique_ptr<lunvik::Group> top = lunvik::mainGroup(*element);
    if (!top && !platform::isZero(element->header().groupGuid)) {
      showError(kNotChanged);
      return false;
    }
    if (!top || (first && *top != *first)) {
      oneGroup = false;
      break;
    }
    if (!first) first = std::move(top);
  }
  if (oneGroup && !selected.markers.empty()) return false;
  if (!editableOrSaid(editable(drawing, linksOf(selected.links)))) return false;

  // The origin is asked before anything changes, so that a cancel leaves the project as it was.
  lunvik::UserPath path;
  path.setPrompt(1, productText(kPromptStrings, kOriginPrompt));
  if (!path.getFirstPoint() || path.vertexCount() < 1) return false;
  const CadPoint origin(path.vertex(0).getX(), path.vertex(0).getY(),
                        selected.members.front()->absolutePlacement().getZ());

  CommandStep step(kNewName);
  Dissolved dissolved(drawing);
  std::vector<const lunvik::Element*> all;
  for (const auto& element : selected.elements) all.push_back(element.get());
  if (oneGroup && !dissolved.dissolve(all)) {
    showError(kNotChanged);
    return false;
  }
  std::unique_ptr<Assembly> marker = createMarker(drawing, origin);
  ElemRefList grouped;
  for (const auto& link : selected.links) grouped.push_back(new ElementLink(*link));
  if (marker) grouped.push_back(new ElementLink(marker->link()));
  if (!marker || !drawing.group(LinkSelection(grouped))) {
    if (marker) drawing.remove(marker->link());
    dissolved.restore();
    showError(kNotChanged);
    return false;
  }
  drawing.select(oneLink(selected.links[0]));
  return finished(drawing, selected);
}

// ---- Update Assembly ----

uint32_t UpdateAssembly::kind() const { return platform::fourcc("UPAS"); }

bool UpdateAssembly::perform(lunvik::Drawing& drawing) {
  lunvik::AssemblyScope inProgress;
  Gathered selected;
  if (!gatherOrSaid(drawing, false, selected)) return false;
  if (selected.markers.size() > 1) {
    showError(kOneGroupOnly);
    return false;
  }
  if (selected.markers.empty()) return false;
  if (!editableOrSaid(editable(drawing, linksOf(selected.links)))) return false;
  CommandStep step(kUpdateName);
  Dissolved dissolved(drawing);
  if (!dissolved.dissolve({selected.markers.front()}) || !drawing.group(LinkSelection(selected.links))) {
    dissolved.restore();
    showError(kNotChanged);
    return false;
  }
  return finished(drawing, selected);
}

// ---- Detach Assembly ----

uint32_t DetachAssembly::kind() const { return platform::fourcc("DEAS"); }

bool DetachAssembly::perform(lunvik::Drawing& drawing) {
  Gathered selected;
  if (!selectedAssemblies(drawing, selected)) return false;
  if (!editableOrSaid(editable(drawing, linksOf(selected.links)))) return false;
  CommandStep step(kDetachName);
  Dissolved dissolved(drawing);
  std::vector<const lunvik::Element*> markers(selected.markers.begin(), selected.markers.end());
  if (!dissolved.dissolve(markers)) {
    showError(kNotChanged);
    return false;
  }
  // Every marker now in no group goes with its group.
  for (Assembly* marker : selected.markers) {
    std::unique_ptr<lunvik::Element> now = drawing.findByGuid(marker->link());
    if (now && !platform::isZero(now->header().groupGuid)) continue;
    if (!now || !drawing.remove(now->link())) {
      dissolved.restore();
      showError(kNotChanged);
      return false;
    }
  }
  return finished(drawing, selected);
}

// ---- Go To Plan / Go To Model ----

uint32_t GotoPlanAssembly::kind() const { return platform::fourcc("GPAS"); }
uint32_t GotoModelAssembly::kind() const { return platform::fourcc("GMAS"); }

bool GotoAssembly::perform(lunvik::Drawing& drawing) {
  Gathered selected;
  if (!selectedAssemblies(drawing, selected)) return false;
  lunvik::Environment& environment = lunvik::Environment::instance();
  // Each assembly's members, and the move that takes its marker home.
  struct Journey {
    Assembly* marker;
    std::vector<std::unique_ptr<FramingMember>> members;
    std::unique_ptr<AssemblyMove> move;
  };
  std::vector<Journey> journeys;
  std::vector<ElementLink> touched;
  bool read = true;
  for (Assembly* marker : selected.markers) {
    Journey journey{marker, {}, nullptr};
    HomePlacement from, to;
    if (!currentPlacement(*marker, from) || !(toPlan_ ? planHome(*marker, to) : modelHome(*marker, to)) ||
        !assemblyMembers(drawing, *marker, journey.members)) {
      read = false;
      break;
    }
    journey.move = std::make_unique<AssemblyMove>(from, to);
    for (const ElementLink& link : linksOf(journey.members)) touched.push_back(link);
    journeys.push_back(std::move(journey));
  }
  ElemRefList markerLinks;
  for (Assembly* marker : selected.markers) markerLinks.push_back(new ElementLink(marker->link()));
  // However the command ends, groups are active again and the assemblies selected.
  auto reselect = [&]() {
    environment.setGroupsSuspended(false);
    drawing.select(markerLinks);
  };
  const Editable state = read ? editable(drawing, touched) : Editable::failed;
  if (state != Editable::yes) {
    reselect();
    return editableOrSaid(state);
  }

  CommandStep step(toPlan_ ? kPlanName : kModelName);
  WrittenMembers written;
  bool moved = true;
  for (Journey& journey : journeys) {
    for (auto& member : journey.members) {
      std::unique_ptr<Crafted> was = member->cloneCrafted();
      const bool isMarker = key(member->link().guidValue()) == key(journey.marker->link().guidValue());
      // A member whose attitude does not read stays where it is.
      if (!(isMarker ? journey.move->place(*member) : journey.move->move(*member))) continue;
      if (!written.store(*member, std::move(was))) {
        moved = false;
        break;
      }
    }
    if (!moved) break;
  }
  if (!moved) written.restore();
  reselect();
  if (!moved) return editableOrSaid(Editable::failed);
  return finished(drawing, selected);
}

// ---- Set Plan Home / Set Model Home ----

uint32_t SetPlanAssembly::kind() const { return platform::fourcc("SPAS"); }
uint32_t SetModelAssembly::kind() const { return platform::fourcc("SMAS"); }

bool SetHomeAssembly::perform(lunvik::Drawing& drawing) {
  Gathered selected;
  if (!selectedAssemblies(drawing, selected)) return false;
  std::vector<ElementLink> markers;
  for (Assembly* marker : selected.markers) markers.push_back(marker->link());
  if (!editableOrSaid(editable(drawing, markers))) return false;
  CommandStep step(plan_ ? kSetPlanName : kSetModelName);
  // The markers are written one by one, not their groups.
  lunvik::Environment::instance().setGroupsSuspended(true);
  WrittenMembers written;
  for (Assembly* marker : selected.markers) {
    std::unique_ptr<Crafted> was = marker->cloneCrafted();
    if (!(plan_ ? marker->storePlanHome() : marker->storeModelHome()) || !written.store(*marker, std::move(was))) {
      written.restore();
      showError(kNotChanged);
      return false;
    }
  }
  return finished(drawing, selected);
}

}  // namespace varnholt
