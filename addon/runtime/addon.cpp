/*
 * Runs one add-on inside its host. A Supervisor holds the project, the preference store and the
 * add-ons that share it. Events enter through dispatch, which prepares once per outermost call and
 * then calls takeEvent. publish passes host events through the before and after hooks and every
 * other event to subscribers, then to partner add-ons. A project open loads packages into the
 * project store, a pre-save writes them, a quit renews the context, and only one undo step can be
 * open at a time.
 */
#include "runtime/addon.h"

#include "model/project.h"
#include "runtime/environment.h"
#include "storage/object_store.h"
#include "storage/package.h"

namespace lunvik {

using platform::fourcc;
using platform::HostFunctionTable;

const char* const kPreferenceStoreName = "lunvikPreferenceStore";

namespace {
// Set through setTheAddon; until then theAddon returns null.
Addon* gAddon = nullptr;
}  // namespace

Addon* theAddon() { return gAddon; }
void setTheAddon(Addon* addon) { gAddon = addon; }

Supervisor::Supervisor() : project(std::make_unique<Project>()), store(std::make_unique<ObjectStore>(kPreferenceStoreName)) {}

Supervisor::~Supervisor() = default;

bool SupervisorLink::commandCalled(CommandEvent& event) {
  // Every command result gets this add-on's Supervisor as its context, and the event is always
  // taken.
  if (event.result()) event.result()->context = &addon_.context();
  return true;
}

Addon::Addon() : types_(std::make_unique<TypeList>()) {
  // Each add-on starts with a Supervisor of its own, in which it lists itself.
  context_ = new Supervisor();
  context_->addons.push_back(this);
  link_ = std::make_unique<SupervisorLink>(*this, SupervisorLink::kCommand, 1);
  subscribe(link_.get());
}

Addon::~Addon() {
  // The link is unsubscribed before it is freed.
  if (link_) unsubscribe(link_.get());
  types_.reset();
  link_.reset();
  if (ownsContext_) delete context_;
  context_ = nullptr;
}

void Addon::renewContext() {
  // The old context is deleted only when owned; the new one lists only this add-on, and from then
  // on it is owned.
  if (ownsContext_) delete context_;
  context_ = new Supervisor();
  context_->addons.push_back(this);
  ownsContext_ = true;
}

bool Addon::publish(Event& event) {
  // Subscribers see a host event only when beforeHostEvent returns false, which the version here
  // always does; afterHostEvent runs in either case, and partners never see host events.
  if (auto* hostEvent = dynamic_cast<HostEvent*>(&event)) {
    if (!beforeHostEvent(*hostEvent)) publishToSubscribers(event);
    afterHostEvent(*hostEvent);
    return false;
  }
  if (publishToSubscribers(event)) return true;
  bool taken = false;
  // Copied: a partner may change the list while it handles the event.
  std::vector<Addon*> partners = context_->addons;
  // Every partner is tried, even after one has taken the event.
  for (Addon* other : partners)
    if (other != this && other->takeEvent(event)) taken = true;
  return taken;
}

void Addon::prepareForEvent() {
  // Clearing the id lets openUndoStep open a new step for this event.
  openUndoId_ = 0;
  if (Project* p = project()) p->dropCaches();
}

void Addon::reportUnexpectedError() {}

Project* Addon::project() const { return context_->project.get(); }
Drawing* Addon::currentDrawing() const { return project() ? project()->workingDrawing() : nullptr; }
Drawing* Addon::currentDrawing2() const { return project() ? project()->frontDrawing() : nullptr; }
Plan* Addon::plan() const { return project() ? &project()->plan() : nullptr; }
Specification* Addon::attributes() const { return project() ? &project()->specification() : nullptr; }
Library* Addon::library() const { return project() ? &project()->library() : nullptr; }

void Addon::setMenuItemEnabled(int16_t menuList, int32_t item, bool enabled) {
  platform::MenuItemRef ref{menuList, item};
  int32_t flags = 0;
  // The flags are read first; if the disabled bit already matches, nothing is written, and
  // otherwise only that bit changes.
  if (host().call(&HostFunctionTable::HostInterface, fourcc("GMIF"), &ref, &flags, nullptr) != platform::kNoError)
    return;
  bool disabled = (flags & platform::kMenuItemDisabled) != 0;
  if (disabled == !enabled) return;
  flags = enabled ? (flags & ~platform::kMenuItemDisabled) : (flags | platform::kMenuItemDisabled);
  host().call(&HostFunctionTable::HostInterface, fourcc("SMIF"), &ref, &flags, nullptr);
}

void Addon::setMenuItemText(int16_t menuList, int32_t item, const CadString& text) {
  platform::MenuItemRef ref{menuList, item};
  host().call(&HostFunctionTable::HostInterface, fourcc("SMIT"), &ref, const_cast<char*>(text.c_str()), nullptr);
}

std::unique_ptr<CadString> Addon::preferencesFolder(bool* failed) const {
  CadString folder = Environment::instance().applicationDataFolder(failed);
  // An empty folder gives null.
  if (folder.empty()) return nullptr;
  return std::make_unique<CadString>(folder);
}

void Addon::addPackage(const Package& package) {
  // The code is kept in types_ so that the packages can later be collected from the project store.
  types_->push_back(package.code());
  context_->store->add(package, false);
  context_->project->store().add(package, true);
}

Package* Addon::package(uint32_t code) const { return context_->store->get(code); }

void Addon::collectPackages(ObjectStore& store) const {
  // Only codes in types_ that the project store holds are copied.
  for (uint32_t code : *types_)
    if (Package* p = context_->project->store().get(code)) store.add(*p, false);
}

bool Addon::saveToProject() {
  ObjectStore store(kPreferenceStoreName);
  collectPackages(store);
  return store.save();
}

void Addon::loadFromProject() {
  ObjectStore store(kPreferenceStoreName);
  collectPackages(store);
  store.load(false);
  ObjectStore& projectStore = context_->project->store();
  for (auto& entry : store.packageList().packages()) projectStore.add(*entry.second, false);
  if (store.unread()) {
    // The host keeps the data it holds; told that it did not read, it does not let a save
    // replace it with the defaults unasked.
    CadString package = store.unreadPackage();
    bool told = host().call(&HostFunctionTable::HostInterface, platform::fourcc("MDNR"),
                            const_cast<char*>(package.c_str()), nullptr, nullptr) == platform::kNoError;
    reportUnreadModuleData(package, told);
  }
}

void Addon::reportUnreadModuleData(const CadString&, bool) {}

void Addon::mergeModuleData(ModuleEvent& event) {
  ObjectStore* merged = event.projectData();
  ObjectStore* incoming = event.mergeData();
  // Returns unless both stores are present; the merged store is saved, written to the destination
  // if one is given, and then the packages of this add-on's codes are copied into the project
  // store.
  if (!merged || !incoming) return;
  merged->merge(*incoming);
  merged->save();
  if (platform::GSHandle* destination = event.destination()) *destination = merged->write();
  ObjectStore& projectStore = context_->project->store();
  for (uint32_t code : *types_)
    if (Package* p = merged->get(code)) projectStore.add(*p, false);
}

bool Addon::beforeHostEvent(HostEvent& event) {
  if (event.spec().kind == ProjectEvent::kKind) {
    // A project open loads the packages; a quit replaces the context. The false result lets
    // subscribers see the event.
    if (event.code() == platform::kProjectOpen) loadFromProject();
    else if (event.code() == platform::kProjectQuit) renewContext();
  }
  return false;
}

bool Addon::afterHostEvent(HostEvent& event) {
  if (event.spec().kind == ProjectEvent::kKind && event.code() == platform::kProjectPreSave) {
    saveToProject();
  } else if (event.spec().kind == ModuleEvent::kKind && event.code() == 1) {
    if (auto* module = dynamic_cast<ModuleEvent*>(&event)) mergeModuleData(*module);
  }
  return false;
}

uint32_t Addon::openUndoStep(const CadString& name) {
  // While a step is open, 0 is returned and no host call is made; ids count up from 1.
  if (openUndoId_ != 0) return 0;
  host().call(&HostFunctionTable::HostOpenUndoStep, name.c_str());
  openUndoId_ = ++undoCounter_;
  return openUndoId_;
}

uint32_t Addon::closeUndoStep(uint32_t id) {
  // An id other than the open one is returned unchanged and the step stays open.
  if (id == 0 || id != openUndoId_) return id;
  host().call(&HostFunctionTable::HostCloseUndoStep);
  openUndoId_ = 0;
  return id;
}

bool Addon::dispatch(Event& event) {
  // A callback that comes while another is handled (the notifications of the add-on's own
  // edits) belongs to the command that is running: its undo step and caches stay.
  const bool nested = dispatching_ > 0;
  ++dispatching_;
  bool taken = false;
  // Any exception is reported and the event counted as untaken; the counter is decremented after
  // the try, so it is restored on both paths.
  try {
    host().call(&HostFunctionTable::HostKeepInMemory, true);
    if (!nested) prepareForEvent();
    taken = takeEvent(event);
  } catch (...) {
    reportUnexpectedError();
    taken = false;
  }
  --dispatching_;
  return taken;
}

}  // namespace lunvik
