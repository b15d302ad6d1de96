/*
 * Gives the add-on its view of the host through the host function table. It reads string lists and
 * embedded resources while the add-on's own resource module is current, and asks the host for
 * special folders and the group-suspension state. It also starts and stops the framework's
 * registries. The one instance is a function-local static. attachHost and detachHost clear the
 * once-per-host installation flags, so a new host's handlers are counted afresh. startFramework
 * must succeed before interfaceRegistry returns anything; stopFramework undoes it only after a
 * successful start.
 */
#include "runtime/environment.h"

#include <algorithm>
#include <cstring>

#include "interaction/dialog.h"
#include "model/element.h"
#include "runtime/memory.h"

namespace lunvik {

using platform::HostFunctionTable;

Environment& Environment::instance() {
  // Built on the first call and kept for the rest of the process.
  static Environment environment;
  return environment;
}

namespace {

// Makes the add-on's resource module current for its lifetime, then restores the previous one.
class ResourceModuleScope {
 public:
  explicit ResourceModuleScope(const HostInterface& host)
      : set_(host.operation(&HostFunctionTable::RSSetResourceModule)) {
    // The module the host reports as current is kept so the destructor can put it back on every
    // return path of the caller.
    if (set_) previous_ = set_(&addonResourceModule());
  }
  ~ResourceModuleScope() {
    if (set_) set_(previous_);
  }
  ResourceModuleScope(const ResourceModuleScope&) = delete;
  ResourceModuleScope& operator=(const ResourceModuleScope&) = delete;

 private:
  decltype(HostFunctionTable::RSSetResourceModule) set_;
  const platform::ResourceModule* previous_ = nullptr;
};

}  // namespace

CadString Environment::string(int32_t listId, int32_t index) const {
  auto get = host_.operation(&HostFunctionTable::RSGetIndString);
  if (!get) return CadString();
  // The host looks up listId in whatever module is current, so the add-on's module must be current
  // for the call.
  ResourceModuleScope scope(host_);
  char buffer[2048];
  buffer[0] = '\0';
  if (!get(listId, index, buffer, int32_t(sizeof buffer))) return CadString();
  // The last byte is forced to zero, so a fill that reaches the end of the buffer still gives a
  // string of at most 2047 characters.
  buffer[sizeof buffer - 1] = '\0';
  return CadString(buffer);
}

std::unique_ptr<ResourceBuffer> Environment::rawResource(uint32_t type, int32_t id) const {
  auto load = host_.operation(&HostFunctionTable::RSLoadResource);
  if (!load) return nullptr;
  platform::GSHandle handle;
  {
    ResourceModuleScope scope(host_);
    handle = load(type, id);
  }
  if (!handle) return nullptr;
  HandleOwner owner(handle);
  std::size_t size = handleSize(handle);
  auto buffer = std::make_unique<ResourceBuffer>(size);
  // An empty handle gives an empty buffer without calling memcpy.
  if (size) std::memcpy(buffer->data(), *handle, size);
  return buffer;
}

std::unique_ptr<ResourceBuffer> Environment::resource(uint32_t type, int32_t id) const {
  auto raw = rawResource(type, id);
  if (!raw || raw->size() < 4) return nullptr;
  const unsigned char* p = raw->data();
  // The four bytes are read as little-endian: 05 00 00 00 gives 5, so the payload is bytes 4 to 8.
  std::size_t length = std::size_t(p[0]) | (std::size_t(p[1]) << 8) | (std::size_t(p[2]) << 16) |
                       (std::size_t(p[3]) << 24);
  // A length that runs past the stored bytes is cut to what is there.
  length = std::min(length, raw->size() - 4);
  // For example, 10 stored bytes with a declared length of 100 are cut to min(100, 6) = 6, which
  // returns bytes 4 to 9.
  return std::make_unique<ResourceBuffer>(p + 4, p + 4 + length);
}

CadString Environment::applicationDataFolder(bool* failed) const {
  auto get = host_.operation(&HostFunctionTable::SysGetSpecialFolder);
  if (!get) return CadString();
  char path[4096];
  path[0] = '\0';
  const platform::GSErr err = get(platform::kSystemFolderAppData, path, int32_t(sizeof path));
  if (err != platform::kNoError) {
    // kErrBadIndex: the system has no such folder; anything else is a lookup that failed.
    if (failed && err != platform::kErrBadIndex) *failed = true;
    return CadString();
  }
  // Forced to zero for the same reason as in string.
  path[sizeof path - 1] = '\0';
  CadString folder(path);
  if (folder.empty()) return folder;
  char last = folder[folder.length() - 1];
  // For example, "C:\Data" becomes "C:\Data\"; a path already ending in '/' or '\' is left as it
  // is.
  if (last != '\\' && last != '/') folder += '\\';
  return folder;
}

std::unique_ptr<CadString> Environment::hostFolder(int32_t kind) const {
  char path[4096];
  path[0] = '\0';
  int32_t size = int32_t(sizeof path);
  // kind is passed by address, and size carries the buffer length in; any error gives null rather
  // than an empty string.
  if (host_.call(&HostFunctionTable::HostEnvironment, platform::fourcc("GSPF"), &kind, path, &size) !=
      platform::kNoError)
    return nullptr;
  path[sizeof path - 1] = '\0';
  return std::make_unique<CadString>(path);
}

bool Environment::groupsSuspended() const {
  int32_t suspended = 0;
  // If the host does not answer, this reads as not suspended.
  if (host_.call(&HostFunctionTable::HostEnvironment, platform::fourcc("ISSG"), &suspended, nullptr, nullptr) !=
      platform::kNoError)
    return false;
  return suspended != 0;
}

void Environment::setGroupsSuspended(bool on) const {
  // The same 'SUSP' request serves both directions, so this check is what keeps a call from
  // flipping a state that already matches on.
  if (groupsSuspended() == on) return;
  // The element tool works on the current database; keep the user's, by its whole identity
  // (kind, index and number), so that the very view comes back.
  platform::DatabaseRecord current{};
  bool saved = host_.call(&HostFunctionTable::HostDatabase, platform::fourcc("GDAT"), &current.kind, &current.index,
                          &current.number) == platform::kNoError;
  host_.call(&HostFunctionTable::HostElementTool, static_cast<const void*>(nullptr), 0, platform::fourcc("SUSP"));
  // The database is switched back only when 'GDAT' succeeded, since otherwise current holds
  // nothing to restore.
  if (saved) host_.call(&HostFunctionTable::HostDatabase, platform::fourcc("CDAT"), &current, nullptr, nullptr);
}

void Environment::attachHost(const platform::HostFunctionTable& table) {
  host_.setTable(table);
  // A new host starts with no handlers installed, so the once-only claims must succeed again.
  projectEventsCaught_ = false;
  mergeHandlerInstalls_ = 0;
}

void Environment::detachHost() {
  host_.resetTable();
  projectEventsCaught_ = false;
  mergeHandlerInstalls_ = 0;
}

Environment::~Environment() = default;

ModelRegistry& Environment::models() {
  // Created on first use, so models() can be called before startFramework.
  if (!models_) models_ = std::make_unique<ModelRegistry>();
  return *models_;
}

platform::GSErr Environment::startFramework() {
  // The resource module is given to the host before its memory manager starts.
  if (auto own = host_.operation(&HostFunctionTable::RSOwnResourceModule)) own(&addonResourceModule());
  if (auto init = host_.operation(&HostFunctionTable::MemInit)) {
    platform::GSErr err = init(64);
    // On failure interface_ stays null and started_ stays false, so stopFramework later does
    // nothing.
    if (err != platform::kNoError) return err;
  }
  interface_ = std::make_unique<InterfaceRegistry>();
  models().creators.registerFramework();
  started_ = true;
  return platform::kNoError;
}

void Environment::stopFramework() {
  // A second call, or a call after a failed start, returns at once.
  if (!started_) return;
  started_ = false;
  interface_.reset();
  models().creators.clear();
  // The memory manager stops last, the reverse of its place in startFramework.
  if (auto exit = host_.operation(&HostFunctionTable::MemExit)) exit();
}

bool Environment::claimProjectEvents() {
  // Only the first caller gets true until attachHost or detachHost clears the flag.
  if (projectEventsCaught_) return false;
  projectEventsCaught_ = true;
  return true;
}

}  // namespace lunvik
