/*
 * Turns host element records of objects and lamps into timber wrappers. recognise reads the kind
 * code from the element's user data and builds the matching Crafted subclass. It then attaches a
 * drawing, upgrades settings older than version 2 and stores them. createTimber hands that result
 * to the element creator table as a lunvik::Element, and registerTimberCreators installs it for
 * the object and lamp types. asTimber gives a Crafted for an existing element, cloning it when it
 * already is one and recognising it afresh otherwise.
 */
#include <memory>

#include "model/drawing.h"
#include "model/project.h"
#include "runtime/addon.h"
#include "runtime/environment.h"
#include "runtime/host_interface.h"
#include "runtime/memory.h"
#include "timber/crafted.h"
#include "timber/framing_member.h"

namespace varnholt {

namespace {

// The kind code in an element's user data; none without user data.
TimberKind kindOfElement(const platform::ElementHeader& header) {
  // A host error gives none here; a successful call that yields no data handle is caught by the
  // null check below.
  platform::UserDataRecord record{};
  if (lunvik::host().call(&platform::HostFunctionTable::HostGetElementUserData, &header, &record) !=
      platform::kNoError)
    return TimberKind::none;
  if (!record.data) return TimberKind::none;
  // The handle's bytes are copied, with the handle's own size, before the handle is disposed, so
  // only the string outlives the call.
  std::string data(*record.data, lunvik::handleSize(record.data));
  lunvik::disposeHandle(record.data);
  return kindOfUserData(data);
}

// Builds wrapper T from the element record and link, which keeps the switch below to one line per
// kind.
template <typename T>
std::unique_ptr<Crafted> make(const platform::ElementRecord& record, const lunvik::ElementLink& link) {
  return std::make_unique<T>(record, link);
}

// Blob is the one kind split by element type: lamps get BlobLamp and any other type gets
// BlobObject. A none kind, or any value not listed, falls out of the switch to null.
std::unique_ptr<Crafted> wrapperOf(TimberKind kind, const platform::ElementRecord& record,
                                   const lunvik::ElementLink& link) {
  switch (kind) {
    case TimberKind::rectilinear: return make<Rectilinear>(record, link);
    case TimberKind::taper: return make<Taper>(record, link);
    case TimberKind::peg: return make<Peg>(record, link);
    case TimberKind::jowl: return make<Jowl>(record, link);
    case TimberKind::camber: return make<Camber>(record, link);
    case TimberKind::squareRound: return make<SquareRound>(record, link);
    case TimberKind::roundTaper: return make<RoundTaper>(record, link);
    case TimberKind::curved: return make<Curved>(record, link);
    case TimberKind::custom: return make<Custom>(record, link);
    case TimberKind::lathe: return make<Lathe>(record, link);
    case TimberKind::round: return make<Round>(record, link);
    case TimberKind::extrusion: return make<Extrusion>(record, link);
    case TimberKind::constSection: return make<ConstSection>(record, link);
    case TimberKind::assembly: return make<Assembly>(record, link);
    case TimberKind::blob:
      if (record.header.typeID == platform::kLamp) return make<BlobLamp>(record, link);
      return make<BlobObject>(record, link);
    case TimberKind::none: break;
  }
  return nullptr;
}

// The element form of a timber wrapper (every wrapper is one).
std::unique_ptr<lunvik::Element> asElement(std::unique_ptr<Crafted> timber) {
  // The cast is checked before ownership is given up, so if the wrapper is not an Element, timber
  // still owns it and deletes it on return.
  lunvik::Element* element = dynamic_cast<lunvik::Element*>(timber.get());
  if (!element) return nullptr;
  // release follows the successful cast and the same object goes into the new pointer, so it is
  // neither lost nor owned twice.
  timber.release();
  return std::unique_ptr<lunvik::Element>(element);
}

// Returns null for anything but an object or lamp with a known kind code. When drawing is null, it
// is looked up from the link's database if the add-on has a project and the link is resolved;
// otherwise it stays null.
std::unique_ptr<Crafted> recognise(const platform::ElementRecord& record, const lunvik::ElementLink& link,
                                   lunvik::Drawing* drawing) {
  int32_t type = record.header.typeID;
  if (type != platform::kObject && type != platform::kLamp) return nullptr;
  TimberKind kind = kindOfElement(record.header);
  if (kind == TimberKind::none) return nullptr;
  std::unique_ptr<Crafted> timber = wrapperOf(kind, record, link);
  if (!timber) return nullptr;
  if (!drawing) {
    lunvik::Addon* addon = lunvik::theAddon();
    lunvik::Project* project = addon ? addon->project() : nullptr;
    if (project && link.isResolved()) drawing = project->drawing(link.database());
  }
  timber->setTimberDrawing(drawing);
  int32_t version = 0;
  // A member whose settings the host failed to give stays one, so that its readers see
  // memoReadFailed() rather than a plain object.
  if (!timber->objectVersion(version)) {
    if (timber->timberElement().memoReadFailed()) return timber;
    return nullptr;
  }
  // upgrade runs first because the rotation sync and box fit then read the upgraded settings.
  if (version < 2) {
    timber->upgrade(version);
    timber->syncFromRotation();
    timber->fitBoxToTimber();
    // Kept in the element so that the part is upgraded once.
    timber->store();
  }
  return timber;
}

}  // namespace

// The creator entry for objects and lamps; null when recognise finds no timber.
std::unique_ptr<lunvik::Element> createTimber(const platform::ElementRecord& record, const lunvik::ElementLink& link) {
  return asElement(recognise(record, link, nullptr));
}

std::unique_ptr<Crafted> asTimber(const lunvik::Element& element) {
  // A wrapper is cloned rather than re-read; any other element is recognised from its record, link
  // and drawing, so a non-timber gives null.
  if (auto* timber = dynamic_cast<const Crafted*>(&element)) return timber->cloneCrafted();
  return recognise(element.record(), element.link(), element.drawing());
}

void registerTimberCreators() {
  lunvik::ElementCreators& creators = lunvik::Environment::instance().models().creators;
  // This file's entries are removed before they are added, so each registration starts from none
  // of its own.
  unregisterTimberCreators();
  creators.add(platform::kObject, &createTimber);
  creators.add(platform::kLamp, &createTimber);
}

void unregisterTimberCreators() {
  lunvik::ElementCreators& creators = lunvik::Environment::instance().models().creators;
  creators.remove(platform::kObject, &createTimber);
  creators.remove(platform::kLamp, &createTimber);
}

}  // namespace varnholt
