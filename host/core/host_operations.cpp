// The functions of the table the host hands the add-on. Each routes to the current host.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "host/bodies/body_operations.h"
#include "host/core/host.h"
#include "host/library/library_operations.h"

namespace standin {

using platform::GSErr;
using platform::GSHandle;
using platform::HostToken;
using platform::kNoError;

// Static functions whose addresses fill the host function table. Each looks up Host::current()
// when it is called, so one table serves whichever host is current. As a friend of Host, the
// struct reads and writes the host's private fields directly.
struct HostOperations {
  // Dereferences current() without a check. The functions that call it either test Host::current()
  // first or run after ENTER has tested it.
  static Host& h() { return *Host::current(); }

  // Host operations answer kErrNoProject-free errors only for their own arguments; a wrong
  // token is refused like the real host refuses a foreign add-on.
  static bool tokenOk(HostToken token) { return token == h().token_; }

// Declares self in the calling function and answers kErrGeneral when no host is current. Otherwise
// it counts the call under name, so the call shows in callCount and callLog. The memory,
// character, resource and path-kind functions below do not use it, which is why they are left out
// of the log.
#define ENTER(name)                                          \
  Host* self = Host::current();                              \
  if (!self) return platform::kErrGeneral;                   \
  self->countCall(name)

  // ---- registration ----
  static GSErr registerBuiltInLibrary(HostToken) {
    ENTER("HostRegisterBuiltInLibrary");
    self->builtInLibrary_ = true;
    // The parts the add-on's own module lists join the loaded libraries.
    const platform::ResourceModule* module = self->resources_.ownModule();
    // With no own resource module, or a module without a name, the built-in library is named
    // "add-on". Setting libraryDirty_ makes the next library() call rescan with these parts.
    self->library_.setBuiltIn(module && module->name ? module->name : "add-on", builtInFiles(module));
    self->libraryDirty_ = true;
    return kNoError;
  }
  static GSErr registerSubtypeTool(HostToken, uint32_t signature, int32_t templateResource, int32_t transparent,
                                   int32_t stringList, int32_t icon, int32_t icon2, int32_t toolboxGroup,
                                   int32_t enableFlags, int32_t defaultsResource) {
    ENTER("HostRegisterSubtypeTool");
    // Every call appends a record, so registering the same signature twice keeps both.
    self->tools_.push_back({signature, templateResource, transparent, stringList, icon, icon2, toolboxGroup,
                            enableFlags, defaultsResource});
    return kNoError;
  }
  static GSErr registerMenu(HostToken, int16_t menuList, int16_t promptList, int32_t position, int32_t flags) {
    ENTER("HostRegisterMenu");
    // A menu list may be registered only once: a second registration is refused with
    // kErrBadParameter and the first one stays.
    for (const auto& m : self->menus_)
      if (m.menuList == menuList) return platform::kErrBadParameter;
    self->menus_.push_back({menuList, promptList, position, flags});
    return kNoError;
  }
  static GSErr registerCommand(HostToken, uint32_t code, int32_t version) {
    ENTER("HostRegisterCommand");
    // Duplicates are kept. Handlers are looked up separately by the (code, version) pair.
    self->commands_.emplace_back(code, version);
    return kNoError;
  }
  static GSErr registerFileType(HostToken, const platform::FileTypeRecord* record) {
    ENTER("HostRegisterFileType");
    if (!record) return platform::kErrNullArgument;
    // The record is copied, so the add-on's own record need not outlive the call.
    self->fileTypes_.push_back(*record);
    return kNoError;
  }

  // ---- handlers ----
  static GSErr installMenuHandler(HostToken token, int16_t menuList, platform::MenuHandlerFn handler) {
    ENTER("HostInstallMenuHandler");
    if (!tokenOk(token)) return platform::kErrGeneral;
    bool known = false;
    // Accepts only a menu list registered earlier, so registerMenu must come first. A second
    // install for the same list replaces the handler.
    for (const auto& m : self->menus_) known = known || m.menuList == menuList;
    if (!known || !handler) return platform::kErrBadParameter;
    self->menuHandlers_[menuList] = handler;
    return kNoError;
  }
  static GSErr installCommandHandler(HostToken token, uint32_t code, int32_t version,
                                     platform::CommandHandlerFn handler) {
    ENTER("HostInstallCommandHandler");
    if (!tokenOk(token)) return platform::kErrGeneral;
    if (!handler) return platform::kErrNullArgument;
    // Keyed by code and version together: the same code with version 1 and version 2 gets two
    // separate handlers.
    self->commandHandlers_[{code, version}] = handler;
    return kNoError;
  }
  static GSErr installFileTypeHandler(HostToken token, int32_t refCon, platform::FileTypeHandlerFn handler) {
    ENTER("HostInstallFileTypeHandler");
    if (!tokenOk(token)) return platform::kErrGeneral;
    if (!handler) return platform::kErrNullArgument;
    // A later install with the same refCon replaces the earlier handler.
    self->fileHandlers_[refCon] = handler;
    return kNoError;
  }
  static GSErr installMergeHandler(HostToken token, platform::ModuleDataMergeHandlerFn handler) {
    ENTER("HostInstallModuleDataMergeHandler");
    if (!tokenOk(token)) return platform::kErrGeneral;
    // A null handler is stored as given. The install counter goes up on every call, null included.
    self->mergeHandler_ = handler;
    ++self->mergeHandlerInstalls_;
    return kNoError;
  }
  static GSErr catchProjectEvents(HostToken token, int32_t mask, platform::ProjectHandlerFn handler) {
    ENTER("HostCatchProjectEvents");
    if (!tokenOk(token)) return platform::kErrGeneral;
    // Mask and handler are replaced together. notifyProject delivers a code only when this mask
    // has it.
    self->projectMask_ = mask;
    self->projectHandler_ = handler;
    ++self->projectHandlerInstalls_;
    return kNoError;
  }
  static GSErr catchNewElement(HostToken token, int32_t typeID, int32_t variation, bool on) {
    ENTER("HostCatchNewElement");
    if (!tokenOk(token)) return platform::kErrGeneral;
    auto& caught = self->caughtElements_;
    std::pair<int32_t, int32_t> key(typeID, variation);
    bool present = false;
    // Keeps each (type, variation) pair at most once. Turning a pair on twice leaves one entry,
    // and turning off a pair that is absent changes nothing.
    for (auto it = caught.begin(); it != caught.end(); ++it) {
      if (*it == key) {
        present = true;
        // Erasing invalidates it, so the loop leaves at once.
        if (!on) caught.erase(it);
        break;
      }
    }
    if (on && !present) caught.push_back(key);
    return kNoError;
  }
  static GSErr installElementObserver(HostToken token, platform::ElementObserverFn handler) {
    ENTER("HostInstallElementObserver");
    if (!tokenOk(token)) return platform::kErrGeneral;
    self->elementObserver_ = handler;
    return kNoError;
  }

  // ---- steps ----
  static GSErr keepInMemory(HostToken, bool keep) {
    ENTER("HostKeepInMemory");
    self->keepInMemory_ = keep;
    return kNoError;
  }
  static GSErr openUndoStep(HostToken, const char* name) {
    ENTER("HostOpenUndoStep");
    // The host's steps do not nest: a second open while one is open is refused.
    if (self->openUndoSteps() > 0) return platform::kErrGeneral;
    self->undo_.push_back({name ? name : "", false});
    return kNoError;
  }
  static GSErr closeUndoStep(HostToken) {
    ENTER("HostCloseUndoStep");
    // Searches from the newest record back and closes the open step. With none open the call
    // answers kErrGeneral.
    for (auto it = self->undo_.rbegin(); it != self->undo_.rend(); ++it) {
      if (!it->closed) {
        it->closed = true;
        if (self->undoEcho_) self->undoEcho_(*it);
        return kNoError;
      }
    }
    return platform::kErrGeneral;
  }

  // ---- project data ----
  static GSErr storeModuleData(HostToken, const platform::ModuleDataRecord* record) {
    ENTER("HostStoreModuleData");
    if (!record) return platform::kErrNullArgument;
    // A null data handle clears the module data, which then reads as absent through getModuleData.
    if (!record->dataHdl) {
      self->moduleData_.clear();
      return kNoError;
    }
    // Only a handle from this host's memory manager is taken. Its bytes are copied by the handle's
    // size, so the add-on keeps ownership of the handle.
    if (!self->memory_.owns(record->dataHdl)) return platform::kErrBadParameter;
    self->moduleData_.assign(*record->dataHdl, std::size_t(self->memory_.size(record->dataHdl)));
    return kNoError;
  }
  static GSErr getModuleData(HostToken, platform::ModuleDataRecord* record) {
    ENTER("HostGetModuleData");
    if (!record) return platform::kErrNullArgument;
    // Empty module data counts as none, so the caller gets kErrBadIndex rather than a zero-size
    // handle.
    if (self->moduleData_.empty()) return platform::kErrBadIndex;
    // The add-on receives a fresh handle with a copy of the data. The host keeps no reference to
    // it.
    GSHandle handle = self->memory_.newHandle(int64_t(self->moduleData_.size()));
    if (!handle) return platform::kErrMemory;
    std::memcpy(*handle, self->moduleData_.data(), self->moduleData_.size());
    record->dataVersion = 1;
    record->platform = 0x5757;
    record->dataHdl = handle;
    return kNoError;
  }

  // ---- dispatchers ----
  static GSErr database(HostToken, uint32_t code, void* p1, void* p2, void* p3) {
    ENTER("HostDatabase");
    GSErr modelResult = kNoError;
    // The model's operations get the first try. modelDatabase returns true when it took the code
    // and leaves its answer in modelResult.
    if (modelDatabase(code, p1, p2, p3, modelResult)) return modelResult;
    switch (code) {
      // Only reached for codes the model did not take, so each of them is refused.
      default:
        return platform::kErrBadParameter;
    }
  }
  static GSErr environment(HostToken, uint32_t code, void* p1, void* p2, void* p3) {
    ENTER("HostEnvironment");
    GSErr modelResult = kNoError;
    if (modelEnvironment(code, p1, p2, p3, modelResult)) return modelResult;
    switch (code) {
      // p1 is the folder kind, p2 the buffer and p3 its size. The size must leave room for the
      // terminating zero: a 10-character path needs a size of 11 or more, and a size of 10 answers
      // kErrBadParameter. An unknown kind or an empty path answers kErrBadIndex.
      case platform::fourcc("GSPF"): {
        if (!p1 || !p2 || !p3) return platform::kErrNullArgument;
        auto it = self->hostFolders_.find(*static_cast<const int32_t*>(p1));
        int32_t size = *static_cast<const int32_t*>(p3);
        if (it == self->hostFolders_.end() || it->second.empty()) return platform::kErrBadIndex;
        if (size <= 0 || std::size_t(size) <= it->second.size()) return platform::kErrBadParameter;
        std::memcpy(p2, it->second.c_str(), it->second.size() + 1);
        return kNoError;
      }
      // Reports the same flag that the SUSP element-tool code toggles.
      case platform::fourcc("ISSG"):
        if (!p1) return platform::kErrNullArgument;
        *static_cast<int32_t*>(p1) = self->groupsSuspended_ ? 1 : 0;
        return kNoError;
      case platform::fourcc("GLIB"): {
        if (!p1 || !p2) return platform::kErrNullArgument;
        std::string paths;
        std::vector<std::string> folders = self->resolvedLibraryFolders();
        // Each folder is stored with its own terminating zero. For folders "a" and "bc" the block
        // holds "a\0bc\0", 5 bytes, and the count is 2.
        for (const std::string& f : folders) paths.append(f.c_str(), f.size() + 1);
        // A handle is made even with no folders, with size 0, so the caller always receives one to
        // dispose.
        GSHandle handle = self->memory_.newHandle(int64_t(paths.size()));
        if (!handle) return platform::kErrMemory;
        if (!paths.empty()) std::memcpy(*handle, paths.data(), paths.size());
        *static_cast<int32_t*>(p1) = int32_t(folders.size());
        *static_cast<GSHandle*>(p2) = handle;
        // p3 is optional: -1 when no folders are set, 0 otherwise.
        if (p3) *static_cast<int32_t*>(p3) = folders.empty() ? -1 : 0;
        return kNoError;
      }
      case platform::fourcc("ALIB"):
        if (!p1) return platform::kErrNullArgument;
        // A path that addLibraryFolder rejects is answered with kErrFile.
        return self->addLibraryFolder(static_cast<const char*>(p1)) ? kNoError : platform::kErrFile;
      case platform::fourcc("GWUN"):
        if (!p1) return platform::kErrNullArgument;
        *static_cast<int32_t*>(p1) = static_cast<int32_t>(self->workingUnits_);
        return kNoError;
      default:
        // Codes the model and this switch do not handle go to the library operations, which decide
        // the answer.
        return libraryEnvironment(*self, code, p1, p2, p3);
    }
  }
  static GSErr interface(HostToken, uint32_t code, void* p1, void* p2, void* p3) {
    ENTER("HostInterface");
    GSErr dialogResult = kNoError;
    // Dialogs first, then the pointer. Each returns true when it took the code, with its answer in
    // dialogResult.
    if (self->dialogs().interfaceOperation(code, p1, p2, p3, dialogResult)) return dialogResult;
    if (self->pointer().interfaceOperation(code, p1, p2, p3, dialogResult)) return dialogResult;
    if (code == platform::fourcc("RBPL")) {
      // Only counted, for planRebuilds().
      ++self->planRebuilds_;
      return kNoError;
    }
    if (code == platform::fourcc("MDNR")) {
      // Requires an open project. p1 is the optional package name, and null records an empty one.
      if (!self->projectOpen_) return platform::kErrBadParameter;
      self->unreadModuleData_ = true;
      self->unreadModulePackage_ = p1 ? static_cast<const char*>(p1) : "";
      return kNoError;
    }
    // Every remaining code takes a MenuItemRef in p1, so null is refused here, even for a code the
    // switch would refuse anyway.
    if (!p1) return platform::kErrNullArgument;
    const auto* ref = static_cast<const platform::MenuItemRef*>(p1);
    std::pair<int16_t, int32_t> key(ref->menuList, ref->itemIndex);
    switch (code) {
      case platform::fourcc("GMIF"):
        if (!p2) return platform::kErrNullArgument;
        *static_cast<int32_t*>(p2) = self->menuFlags_[key];
        return kNoError;
      case platform::fourcc("SMIF"):
        if (!p2) return platform::kErrNullArgument;
        self->menuFlags_[key] = *static_cast<const int32_t*>(p2);
        return kNoError;
      case platform::fourcc("SMIT"):
        if (!p2) return platform::kErrNullArgument;
        // The text is copied into the host, so the add-on's buffer need not outlive the call.
        self->menuTexts_[key] = static_cast<const char*>(p2);
        return kNoError;
      default:
        return platform::kErrBadParameter;
    }
  }
  static GSErr goodies(HostToken, uint32_t code, void* p1, void* p2, void* p3) {
    ENTER("HostGoodies");
    GSErr modelResult = kNoError;
    if (modelGoodies(code, p1, p2, p3, modelResult)) return modelResult;
    // The model gets the first try, and every other code is answered by the library operations.
    return libraryGoodies(*self, code, p1, p2, p3);
  }
  static GSErr automate(HostToken, uint32_t code, void* p1, void* p2, void* p3) {
    ENTER("HostAutomate");
    GSErr modelResult = kNoError;
    if (modelAutomate(code, p1, p2, p3, modelResult)) return modelResult;
    return platform::kErrBadParameter;
  }
  static GSErr elementTool(HostToken, const void* elements, int32_t count, uint32_t code) {
    ENTER("HostElementTool");
    GSErr modelResult = kNoError;
    if (modelElementTool(elements, count, code, modelResult)) return modelResult;
    // Toggles rather than sets: two SUSP calls restore the previous state.
    if (code == platform::fourcc("SUSP")) {
      self->groupsSuspended_ = !self->groupsSuspended_;
      return kNoError;
    }
    return platform::kErrBadParameter;
  }

  // ---- library parts ----
  static GSErr searchLibraryPart(HostToken, platform::LibraryPartRecord* record) {
    ENTER("HostSearchLibraryPart");
    if (!record) return platform::kErrNullArgument;
    return searchPart(*self, record);
  }
  static GSErr getLibraryPart(HostToken, platform::LibraryPartRecord* record) {
    ENTER("HostGetLibraryPart");
    if (!record) return platform::kErrNullArgument;
    // record->index selects the part. The record is both input and output.
    return fillPartRecord(*self, record->index, record);
  }
  static GSErr getLibraryPartCount(HostToken, int32_t* count) {
    ENTER("HostGetLibraryPartCount");
    if (!count) return platform::kErrNullArgument;
    *count = self->library().count();
    return kNoError;
  }

  // ---- root library ----
  static GSErr memInit(int32_t) {
    ENTER("MemInit");
    // Counted in memInits_. memExit decrements it only while a host is current and is not counted
    // as a call.
    ++self->memInits_;
    return kNoError;
  }
  static void memExit() {
    if (Host* self = Host::current()) --self->memInits_;
  }
  // Without a current host these calls answer null, 0 or kErrGeneral instead of touching memory.
  static GSHandle memNew(int64_t size) { return Host::current() ? h().memory_.newHandle(size) : nullptr; }
  static void memDispose(GSHandle handle) {
    if (Host::current()) h().memory_.dispose(handle);
  }
  static int64_t memSize(GSHandle handle) { return Host::current() ? h().memory_.size(handle) : 0; }
  static GSErr memResize(GSHandle handle, int64_t size) {
    return Host::current() ? h().memory_.resize(handle, size) : platform::kErrGeneral;
  }
  static int32_t compareTexts(const char* a, const char* b, int32_t caseType, int32_t) {
    if (!a) a = "";
    if (!b) b = "";
    // caseType 1 compares without letter case, any other value compares bytes. Nulls count as
    // empty text, so comparing null with "" gives 0. The result is clamped to -1, 0 or 1. The last
    // argument is ignored.
    int r = caseType == 1 ? ::strcasecmp(a, b) : std::strcmp(a, b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
  }
  static void transformCase(char* text, int32_t mode) {
    if (!text) return;
    for (; *text; ++text) {
      auto c = static_cast<unsigned char>(*text);
      // Only bytes below 0x80 change, so multi-byte UTF-8 sequences pass untouched. Mode 1
      // uppercases, and any other mode lowercases.
      if (c < 0x80) *text = char(mode == 1 ? std::toupper(c) : std::tolower(c));
    }
  }
  // UTF-8: the length of the sequence its lead byte announces (a stray byte counts as one).
  static int32_t charBytes(const char* text) {
    if (!text || !*text) return 0;
    auto c = static_cast<unsigned char>(*text);
    // Lead bytes of the form 110xxxxx give 2, 1110xxxx give 3 and 11110xxx give 4. ASCII and any
    // other byte give 1. For "é" (C3 A9), C3 >> 5 is 6, so the length is 2.
    int32_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    for (int32_t i = 1; i < n; ++i)
      if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
    return n;
  }
  static uint32_t time() {
    Host* self = Host::current();
    // A clock set by setClock wins. Otherwise wall time is used, truncated to 32 bits.
    if (self && self->clock_) return self->clock_();
    return uint32_t(std::time(nullptr));
  }
  static void ownResourceModule(const platform::ResourceModule* module) {
    if (Host::current()) h().resources_.setOwnModule(module);
  }
  static const platform::ResourceModule* setResourceModule(const platform::ResourceModule* module) {
    return Host::current() ? h().resources_.setCurrent(module) : nullptr;
  }
  static bool getIndString(int32_t listId, int32_t index, char* buffer, int32_t size) {
    if (!Host::current() || !buffer || size <= 0) return false;
    std::string text;
    // Looks up the string in the resource module that is current at the time of the call.
    if (!h().resources_.string(h().resources_.current(), listId, index, text)) return false;
    // Truncates to size - 1 bytes and always terminates: "Hello" into a buffer of size 4 gives
    // "Hel".
    std::size_t n = std::min(text.size(), std::size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return true;
  }
  static GSHandle loadResource(uint32_t type, int32_t id) {
    if (!Host::current()) return nullptr;
    const platform::ResourceEntry* entry = ResourceManager::find(h().resources_.current(), type, id);
    if (!entry) return nullptr;
    GSHandle handle = h().memory_.newHandle(entry->size);
    // A zero-size resource yields an empty handle with no copy. The caller gets the handle, or
    // null when no entry or memory exists.
    if (handle && entry->size) std::memcpy(*handle, entry->data, entry->size);
    return handle;
  }

  // ---- dialog manager ----
  static int32_t alert(int32_t kind, const char* title, const char* text, const char* b1, const char* b2,
                       const char* b3) {
    Host* self = Host::current();
    if (!self) return 0;
    // Counted by hand, since ENTER's kErrGeneral return does not fit this function's result type.
    self->countCall("DGAlert");
    AlertRecord record;
    record.kind = kind;
    record.title = title ? title : "";
    record.text = text ? text : "";
    for (const char* b : {b1, b2, b3})
      if (b) record.buttons.push_back(b);
    int32_t answer = 1;
    // The answer comes from the first source that has one: the dialog script, then askAlert, then
    // the queued answers. When none answers, the first button is chosen.
    if (self->dialogs().answerAlert(record.buttons, answer, &record.answerLine)) {
      // The script's answer.
    } else if (self->dialogs().askAlert(kind, record.title, record.text, record.buttons, answer)) {
      // The person's answer.
    } else if (!self->alertAnswers_.empty()) {
      answer = self->alertAnswers_.front();
      self->alertAnswers_.pop_front();
    }
    // An out-of-range answer falls back to 1. With no buttons only 1 is allowed; a queued 3 for
    // two buttons becomes 1, and the queued entry is used up anyway.
    if (answer < 1 || std::size_t(answer) > std::max<std::size_t>(record.buttons.size(), 1)) answer = 1;
    record.answer = answer;
    self->alerts_.push_back(record);
    // Echoed only after the record is stored, with the final answer.
    if (self->alertEcho_) self->alertEcho_(record);
    return answer;
  }

  // ---- system ----
  static GSErr specialFolder(int32_t kind, char* path, int32_t size) {
    ENTER("SysGetSpecialFolder");
    if (!path || size <= 0) return platform::kErrNullArgument;
    // Only the application-data kind is served. An unset folder answers kErrBadIndex, and the size
    // must exceed the path's length.
    if (kind != platform::kSystemFolderAppData || self->appData_.empty()) return platform::kErrBadIndex;
    if (std::size_t(size) <= self->appData_.size()) return platform::kErrBadParameter;
    std::memcpy(path, self->appData_.c_str(), self->appData_.size() + 1);
    return kNoError;
  }

  // ---- file library ----
  // Keeps what a file of a library folder holds before the add-on writes, moves or deletes it,
  // so that a session that fails puts it back; false when an existing file cannot be kept.
  static bool keepLibraryFile(Host& host, const char* path) {
    // A null path has nothing to keep, and a path outside the loaded library folders needs no
    // keeping.
    if (!path) return true;
    const std::string native = FileLibrary::nativePath(path);
    if (!host.inLibraryFolder(native)) return true;
    std::string problem;
    return host.library().written().keep(native, problem);
  }
  static GSErr ioOpen(const char* path, int32_t mode, int32_t* file) {
    ENTER("IOOpenFile");
    // Mode 1 skips the keep. Every other mode keeps a library file before it is opened.
    if (mode != 1 && !keepLibraryFile(*self, path)) return platform::kErrFile;
    return self->files_.open(path, mode, file);
  }
  static GSErr ioRead(int32_t file, void* buffer, int64_t size, int64_t* read) {
    ENTER("IOReadFile");
    return self->files_.read(file, buffer, size, read);
  }
  static GSErr ioWrite(int32_t file, const void* data, int64_t size) {
    ENTER("IOWriteFile");
    return self->files_.write(file, data, size);
  }
  static GSErr ioClose(int32_t file) {
    ENTER("IOCloseFile");
    // A file written into a library folder may be a library part.
    const std::string written = self->files_.writtenPath(file);
    if (!written.empty() && self->inLibraryFolder(written)) self->touchLibrary();
    return self->files_.close(file);
  }
  static GSErr ioDelete(const char* path) {
    ENTER("IODeleteFile");
    // The file's content is kept before it goes, so a failing session can put it back.
    if (!keepLibraryFile(*self, path)) return platform::kErrFile;
    return self->files_.remove(path);
  }
  static GSErr ioSize(const char* path, int64_t* size) {
    ENTER("IOFileSize");
    return self->files_.size(path, size);
  }
  // Not counted. Without a current host it answers 0.
  static int32_t ioKind(const char* path) { return Host::current() ? h().files_.kind(path) : 0; }
  static GSErr ioCreateFolder(const char* path) {
    ENTER("IOCreateFolder");
    return self->files_.createFolder(path);
  }
  static GSErr ioSetType(const char* path, uint32_t type, uint32_t creator) {
    ENTER("IOSetFileType");
    return self->files_.setType(path, type, creator);
  }
  static GSErr ioMove(const char* from, const char* to) {
    ENTER("IOMoveFile");
    if (!from || !to) return platform::kErrNullArgument;
    namespace fs = std::filesystem;
    std::error_code error;
    // Normalised so that "a/./b" and "a/b" compare equal in the prefix test below.
    fs::path source = fs::path(FileLibrary::nativePath(from)).lexically_normal();
    fs::path target = fs::path(FileLibrary::nativePath(to)).lexically_normal();
    // symlink_status makes a dangling link count as an existing source.
    if (source.empty() || target.empty() || !fs::exists(fs::symlink_status(source, error))) return platform::kErrFile;
    // Never over something that is there (or may be), nor a folder into itself.
    if (fs::symlink_status(target, error).type() != fs::file_type::not_found) return platform::kErrFile;
    std::string s = source.string(), t = target.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    if (t == s || (t.size() > s.size() && t.compare(0, s.size(), s) == 0 && t[s.size()] == '/')) return platform::kErrFile;
    // Taken before the rename, while the source path still names the moved file.
    const bool fromLibrary = self->inLibraryFolder(s);
    // A file moved out of or into a library folder is kept at both ends; a folder is not.
    if (fs::is_regular_file(fs::symlink_status(source, error)) &&
        !(keepLibraryFile(*self, s.c_str()) && keepLibraryFile(*self, t.c_str())))
      return platform::kErrFile;
    // The error_code overload reports failure without throwing, and the failure becomes kErrFile.
    fs::rename(source, target, error);
    if (error) return platform::kErrFile;
    // A library folder's content may have changed.
    if (fromLibrary || self->inLibraryFolder(t)) self->touchLibrary();
    return kNoError;
  }
  static GSErr ioReplace(const char* source, const char* target) {
    ENTER("IOReplaceFile");
    // The target's old content is kept before it is replaced.
    if (!keepLibraryFile(*self, target)) return platform::kErrFile;
    GSErr err = self->files_.replace(source, target);
    // A file put into a library folder may be a library part.
    if (err == kNoError && self->inLibraryFolder(FileLibrary::nativePath(target))) self->touchLibrary();
    return err;
  }

#undef ENTER

  // The entries set here come first. The four install calls at the end run afterwards, so any
  // entry they assign takes precedence.
  static platform::HostFunctionTable build() {
    platform::HostFunctionTable t{};
    t.HostRegisterBuiltInLibrary = &registerBuiltInLibrary;
    t.HostRegisterSubtypeTool = &registerSubtypeTool;
    t.HostRegisterMenu = &registerMenu;
    t.HostRegisterCommand = &registerCommand;
    t.HostRegisterFileType = &registerFileType;
    t.HostInstallMenuHandler = &installMenuHandler;
    t.HostInstallCommandHandler = &installCommandHandler;
    t.HostInstallFileTypeHandler = &installFileTypeHandler;
    t.HostInstallModuleDataMergeHandler = &installMergeHandler;
    t.HostCatchProjectEvents = &catchProjectEvents;
    t.HostCatchNewElement = &catchNewElement;
    t.HostInstallElementObserver = &installElementObserver;
    t.HostKeepInMemory = &keepInMemory;
    t.HostOpenUndoStep = &openUndoStep;
    t.HostCloseUndoStep = &closeUndoStep;
    t.HostStoreModuleData = &storeModuleData;
    t.HostGetModuleData = &getModuleData;
    t.HostDatabase = &database;
    t.HostEnvironment = &environment;
    t.HostInterface = &interface;
    t.HostGoodies = &goodies;
    t.HostAutomate = &automate;
    t.HostElementTool = &elementTool;
    t.HostSearchLibraryPart = &searchLibraryPart;
    t.HostGetLibraryPart = &getLibraryPart;
    t.HostGetLibraryPartCount = &getLibraryPartCount;
    t.MemInit = &memInit;
    t.MemExit = &memExit;
    t.MemNewHandle = &memNew;
    t.MemDisposeHandle = &memDispose;
    t.MemGetHandleSize = &memSize;
    t.MemSetHandleSize = &memResize;
    t.CHCompareTexts = &compareTexts;
    t.CHTransformCase = &transformCase;
    t.CHCharBytes = &charBytes;
    t.TMGetTime = &time;
    t.RSOwnResourceModule = &ownResourceModule;
    t.RSSetResourceModule = &setResourceModule;
    t.RSGetIndString = &getIndString;
    t.RSLoadResource = &loadResource;
    t.DGAlert = &alert;
    t.SysGetSpecialFolder = &specialFolder;
    t.IOOpenFile = &ioOpen;
    t.IOReadFile = &ioRead;
    t.IOWriteFile = &ioWrite;
    t.IOCloseFile = &ioClose;
    t.IODeleteFile = &ioDelete;
    t.IOFileSize = &ioSize;
    t.IOPathKind = &ioKind;
    t.IOCreateFolder = &ioCreateFolder;
    t.IOSetFileType = &ioSetType;
    t.IOMoveFile = &ioMove;
    t.IOReplaceFile = &ioReplace;
    installModelOperations(t);
    installDialogOperations(t);
    installLibraryOperations(t);
    installBodyOperations(t);
    return t;
  }
};

// Each call builds and returns a new table by value.
platform::HostFunctionTable buildHostTable() { return HostOperations::build(); }

}  // namespace standin
