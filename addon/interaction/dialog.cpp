/*
 * Runs add-on dialogs over the host's dialog manager. Each Dialog registers under a serial number,
 * which is handed to DG as the user value. The static handleMessage uses that serial to find the
 * dialog again. handle() builds an interface event from the registry's creator table and delivers
 * it to a control, or to every control, and then to the dialog's subscribers. The receiver's reply
 * turns a click into accept() or cancel(). The add-on's resource module is made current while a
 * dialog opens. A project subscriber, registered once, closes modeless dialogs when the project
 * closes.
 */
#include "interaction/dialog.h"

#include <vector>

#include "interaction/dg_calls.h"
#include "runtime/addon.h"
#include "runtime/alert.h"
#include "runtime/environment.h"

namespace lunvik {

using platform::HostFunctionTable;

namespace {

// One instantiation per event type, so the registry can map each message to a plain function
// pointer.
template <typename E>
std::unique_ptr<InterfaceEvent> make(Dialog& dialog, int16_t message, int16_t item, intptr_t data,
                                     ItemReceiver& receiver) {
  return std::make_unique<E>(dialog, message, item, data, receiver);
}

// Makes the add-on's resources current for DG calls that read them, then restores the
// previous module.
class AddonResources {
 public:
  // Without the host operation nothing is switched, and the destructor restores nothing.
  AddonResources() : set_(host().operation(&HostFunctionTable::RSSetResourceModule)) {
    if (set_) previous_ = set_(&addonResourceModule());
  }
  ~AddonResources() {
    if (set_) set_(previous_);
  }
  AddonResources(const AddonResources&) = delete;
  AddonResources& operator=(const AddonResources&) = delete;

 private:
  decltype(HostFunctionTable::RSSetResourceModule) set_;
  const platform::ResourceModule* previous_ = nullptr;
};

}  // namespace

InterfaceRegistry* interfaceRegistry() { return Environment::instance().interfaceRegistry(); }

bool DialogProjectSubscriber::projectEvent(ProjectEvent& event) {
  // Always answers false, so the close or quit still reaches other subscribers.
  if (event.code() != platform::kProjectClose && event.code() != platform::kProjectQuit) return false;
  InterfaceRegistry* registry = interfaceRegistry();
  if (!registry) return false;
  // Copied: closing a dialog may make its owner forget it.
  std::vector<Dialog*> open;
  for (auto& entry : registry->dialogs())
    if (!entry.second->modal() && entry.second->isOpen()) open.push_back(entry.second);
  for (Dialog* d : open) d->close();
  return false;
}

// Messages with no creator in this table produce no event, and handle() answers 0 for them.
InterfaceRegistry::InterfaceRegistry() {
  using namespace platform;
  for (int16_t m : {kDGMsgInit, kDGMsgClose, kDGMsgGrow, kDGMsgActivate, kDGMsgTopStatus}) creators_[m] = &make<DialogEvent>;
  creators_[kDGMsgClick] = &make<ActionEvent>;
  creators_[kDGMsgDoubleClick] = &make<ActionEvent>;
  creators_[kDGMsgChange] = &make<ItemEvent>;
  creators_[kDGMsgTrack] = &make<ChangeEvent>;
  creators_[kDGMsgMouse] = &make<MouseEvent>;
  creators_[kDGMsgFocus] = &make<FocusEvent>;
  creators_[kDGMsgKey] = &make<KeyEvent>;
  creators_[kDGMsgUpdate] = &make<PaintEvent>;
  creators_[kDGMsgDrop] = &make<DropEvent>;
}

InterfaceRegistry::~InterfaceRegistry() {
  // Unsubscribes only what subscribeProjectWatch subscribed.
  if (watching_ && theAddon() && projectWatch_) theAddon()->unsubscribe(projectWatch_.get());
}

InterfaceEventCreator InterfaceRegistry::creator(int16_t message) const {
  auto it = creators_.find(message);
  return it == creators_.end() ? nullptr : it->second;
}

void InterfaceRegistry::subscribeProjectWatch() {
  // Guarded so repeated dialogs subscribe the watcher only once.
  if (watching_ || !theAddon()) return;
  projectWatch_ = std::make_unique<DialogProjectSubscriber>();
  theAddon()->subscribe(projectWatch_.get());
  watching_ = true;
}

Dialog::Dialog(int32_t resourceId, bool modal, bool restoreSize, bool restorePosition)
    : resourceId_(resourceId), modal_(modal), restoreSize_(restoreSize), restorePosition_(restorePosition) {
  // Without a registry the serial stays 0 and is never registered, so handleMessage cannot find
  // this dialog.
  if (InterfaceRegistry* registry = interfaceRegistry()) {
    serial_ = registry->nextSerial();
    registry->dialogs()[serial_] = this;
    registry->subscribeProjectWatch();
  }
}

Dialog::~Dialog() {
  // Unregisters first, so messages raised by the close below find no dialog and answer 0.
  if (InterfaceRegistry* registry = interfaceRegistry()) registry->dialogs().erase(serial_);
  if (!modal_ && dialId_ != 0) {
    int16_t id = dialId_;
    // Cleared before the DG call, so a re-entrant close() sees the dialog as already closed.
    dialId_ = 0;
    dgDo(&HostFunctionTable::DGModelessClose, id);
  }
  controls_.clear();
  index_.clear();
}

DialogControl* Dialog::control(int16_t item) const {
  auto it = index_.find(item);
  return it == index_.end() ? nullptr : it->second;
}

void Dialog::setTitle(const CadString& title) { dgDo(&HostFunctionTable::DGSetDialogTitle, dialId_, title.c_str()); }

bool Dialog::deliver(InterfaceEvent& event) {
  // Item 0 means the event belongs to the dialog as a whole.
  if (event.item() != 0) {
    if (DialogControl* c = control(event.item()))
      if (c->handleEvent(event)) return true;
  } else {
    // Copied: a control's handler may add controls.
    std::vector<DialogControl*> all;
    for (auto& c : controls_) all.push_back(c.get());
    for (DialogControl* c : all)
      if (c->handleEvent(event)) return true;
  }
  return publish(event);
}

void Dialog::reportUnreadFields(const CadString& message) {
  fieldsUnread_ = true;
  ErrorAlert().show(message);
}

int32_t Dialog::run(bool activate) {
  if (modal_) {
    // A modal dialog that is already open answers 0 instead of nesting a second loop.
    if (isOpen()) return 0;
    AddonResources resources;
    fieldsUnread_ = false;
    const int32_t closedBy =
        dgCall(&HostFunctionTable::DGModalDialog, int32_t(0), resourceId_, &Dialog::handleMessage, intptr_t(serial_));
    // DG's own OK (1) is turned into 2 when accept() called reportUnreadFields, so callers treat
    // it as a cancel.
    return closedBy == 1 && fieldsUnread_ ? 2 : closedBy;
  }
  if (!isOpen()) {
    AddonResources resources;
    int16_t id = dgCall(&HostFunctionTable::DGModelessInit, int16_t(0), resourceId_, &Dialog::handleMessage,
                        intptr_t(serial_));
    // DG answers 0 when the resource cannot be opened.
    if (id == 0) return 0;
    // The dialog may have closed while its answers were given.
    if (!isOpen()) return 1;
  } else if (activate) {
    dgDo(&HostFunctionTable::DGBringToFront, dialId_);
  }
  return 1;
}

void Dialog::close() {
  if (modal_ || dialId_ == 0) return;
  int16_t id = dialId_;
  // Passes a copy, because the close message may already have reset dialId_ to 0 through handle().
  dgDo(&HostFunctionTable::DGModelessClose, id);
  // DG reports the close through the handler; forget the id even if it did not.
  dialId_ = 0;
}

int16_t Dialog::handleMessage(int16_t message, int16_t dialId, int16_t item, intptr_t serial, intptr_t data) {
  // Exceptions are caught here so none leave through the host's callback; they are reported and
  // the message answers 0.
  try {
    InterfaceRegistry* registry = interfaceRegistry();
    if (!registry) return 0;
    auto it = registry->dialogs().find(int32_t(serial));
    if (it == registry->dialogs().end()) return 0;
    return it->second->handle(message, dialId, item, data);
  } catch (...) {
    if (Addon* addon = theAddon()) addon->reportUnexpectedError();
    return 0;
  }
}

int16_t Dialog::handle(int16_t message, int16_t dialId, int16_t item, intptr_t data) {
  if (message == platform::kDGMsgInit) {
    // The id is stored before setupControls, so controls made there can already make DG calls.
    dialId_ = dialId;
    setupControls();
  }
  int16_t reply = 0;
  InterfaceEventCreator creator = interfaceRegistry()->creator(message);
  if (creator) {
    // Only a click carries its item to the receiver; other messages get 0.
    ItemReceiver receiver(message == platform::kDGMsgClick ? item : 0);
    std::unique_ptr<InterfaceEvent> event = creator(*this, message, item, data, receiver);
    // Only action events in modeless dialogs prepare the add-on for an event.
    if (!modal_ && dynamic_cast<ActionEvent*>(event.get()))
      if (Addon* addon = theAddon()) addon->prepareForEvent();
    deliver(*event);
    reply = receiver.reply();
    if (message == platform::kDGMsgClick) {
      // Reply 1 or -1 accepts, reply 2 cancels, and other replies do neither.
      if (reply == 1 || reply == -1) accept();
      else if (reply == 2) cancel();
    }
  }
  if (message == platform::kDGMsgClose) {
    // closed() runs while dialId_ is still valid, and the id is cleared afterwards.
    closed();
    dialId_ = 0;
  }
  return reply;
}

}  // namespace lunvik
