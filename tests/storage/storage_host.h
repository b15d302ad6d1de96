// A small host function table for the storage tests: memory handles, the text comparison and
// the file library over the real file system. Installed for the lifetime of a StorageHost.
#pragma once

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "platform/host_table.h"
#include "runtime/host_interface.h"

namespace storage_test {

// What the table's operations record for the tests to look at.
struct HostLog {
  // Filled by IOSetFileType. A successful IOReplaceFile moves the entry from the source path to
  // the target path. Nothing is written to the real file system for it.
  std::map<std::string, std::pair<uint32_t, uint32_t>> fileTypes;  // path -> (type, creator)
  // Counts every CHCompareTexts call, whatever the comparison answers.
  int compareCalls = 0;
  bool caseSensitive = false;  // how CHCompareTexts compares
  bool failWrites = false;     // IOWriteFile reports an error
  bool failReplaces = false;   // IOReplaceFile reports an error
  int replaceCalls = 0;
};

// One function-local static that every table operation shares. Each StorageHost constructor
// assigns a default HostLog to it, so counters and failure flags start from zero and false for
// each host.
inline HostLog& hostLog() {
  static HostLog log;
  return log;
}

namespace detail {

// The handle given out is the address of data, the first member, so a handle casts straight back
// to its Block. The caller reaches the bytes through two dereferences.
struct Block {
  char* data;
  int64_t size;
};

// Asks for at least one byte, so a size of 0 or below still gets its own buffer. The size recorded
// is the one asked for, so a zero-size handle reports 0.
inline platform::GSHandle newHandle(int64_t size) {
  auto* block = static_cast<Block*>(std::malloc(sizeof(Block)));
  block->data = static_cast<char*>(std::malloc(size_t(size > 0 ? size : 1)));
  block->size = size;
  return &block->data;
}
// Frees the bytes and then the Block itself. The handle must have come from newHandle.
inline void disposeHandle(platform::GSHandle handle) {
  auto* block = reinterpret_cast<Block*>(handle);
  std::free(block->data);
  std::free(block);
}
inline int64_t handleSize(platform::GSHandle handle) {
  return reinterpret_cast<Block*>(handle)->size;
}
// When realloc fails, the old buffer and old size stay in place and kErrMemory is returned. As in
// newHandle, a size of 0 still keeps a one-byte buffer.
inline platform::GSErr setHandleSize(platform::GSHandle handle, int64_t size) {
  auto* block = reinterpret_cast<Block*>(handle);
  char* data = static_cast<char*>(std::realloc(block->data, size_t(size > 0 ? size : 1)));
  if (!data) return platform::kErrMemory;
  block->data = data;
  block->size = size;
  return platform::kNoError;
}

// The last two arguments are ignored. The sign of the answer comes from strcmp or strcasecmp, and
// the log flag chooses which one.
inline int32_t compareTexts(const char* a, const char* b, int32_t, int32_t) {
  ++hostLog().compareCalls;
  return hostLog().caseSensitive ? std::strcmp(a, b) : strcasecmp(a, b);
}

// Mode 1 reads. Mode 2 creates or truncates. Mode 4 creates only when the path does not exist yet
// and fails otherwise. Any other mode appends, creating the file if needed. New files get
// permissions 0644, and the file number handed back is the POSIX descriptor.
inline platform::GSErr openFile(const char* path, int32_t mode, int32_t* file) {
  int flags = mode == 1   ? O_RDONLY
              : mode == 2 ? (O_WRONLY | O_CREAT | O_TRUNC)
              : mode == 4 ? (O_WRONLY | O_CREAT | O_EXCL)
                          : (O_WRONLY | O_CREAT | O_APPEND);
  int fd = ::open(path, flags, 0644);
  if (fd < 0) return platform::kErrFile;
  *file = fd;
  return platform::kNoError;
}
// A short read, or 0 at end of file, is still success with *read set. Only a negative return from
// read is an error.
inline platform::GSErr readFile(int32_t file, void* buffer, int64_t size, int64_t* read) {
  ssize_t got = ::read(file, buffer, size_t(size));
  if (got < 0) return platform::kErrFile;
  *read = got;
  return platform::kNoError;
}
// failWrites is checked before write, so an injected failure leaves the file untouched. A partial
// write also counts as kErrFile.
inline platform::GSErr writeFile(int32_t file, const void* data, int64_t size) {
  if (hostLog().failWrites) return platform::kErrFile;
  return ::write(file, data, size_t(size)) == ssize_t(size) ? platform::kNoError
                                                            : platform::kErrFile;
}
inline platform::GSErr closeFile(int32_t file) {
  return ::close(file) == 0 ? platform::kNoError : platform::kErrFile;
}
inline platform::GSErr deleteFile(const char* path) {
  return ::unlink(path) == 0 ? platform::kNoError : platform::kErrFile;
}
inline platform::GSErr fileSize(const char* path, int64_t* size) {
  struct stat st;
  if (::stat(path, &st) != 0) return platform::kErrFile;
  *size = st.st_size;
  return platform::kNoError;
}
// Answers 1 for a regular file, 2 for a folder and 0 for a missing path or any other kind. stat
// follows symbolic links.
inline int32_t pathKind(const char* path) {
  struct stat st;
  if (::stat(path, &st) != 0) return 0;
  return S_ISREG(st.st_mode) ? 1 : S_ISDIR(st.st_mode) ? 2 : 0;
}
// Fails when the folder already exists or its parent is missing.
inline platform::GSErr createFolder(const char* path) {
  return ::mkdir(path, 0755) == 0 ? platform::kNoError : platform::kErrFile;
}
inline platform::GSErr setFileType(const char* path, uint32_t type, uint32_t creator) {
  hostLog().fileTypes[path] = {type, creator};
  return platform::kNoError;
}
// The call is counted even when it fails. failReplaces fails before rename runs, so the source
// stays where it was. A type recorded for the target survives when the source has none.
inline platform::GSErr replaceFile(const char* source, const char* target) {
  ++hostLog().replaceCalls;
  if (hostLog().failReplaces || ::rename(source, target) != 0) return platform::kErrFile;
  auto type = hostLog().fileTypes.find(source);
  if (type != hostLog().fileTypes.end()) {
    hostLog().fileTypes[target] = type->second;
    hostLog().fileTypes.erase(source);
  }
  return platform::kNoError;
}

}  // namespace detail

// Installs the table (with the file library unless asked not to) and removes it again.
class StorageHost {
 public:
  // The table is value-initialised, so with withFiles false every IO entry stays null. The log is
  // reset before the table goes in, so earlier tests leave no counts behind.
  explicit StorageHost(bool withFiles = true) {
    hostLog() = HostLog();
    platform::HostFunctionTable table{};
    table.MemNewHandle = detail::newHandle;
    table.MemDisposeHandle = detail::disposeHandle;
    table.MemGetHandleSize = detail::handleSize;
    table.MemSetHandleSize = detail::setHandleSize;
    table.CHCompareTexts = detail::compareTexts;
    if (withFiles) {
      table.IOOpenFile = detail::openFile;
      table.IOReadFile = detail::readFile;
      table.IOWriteFile = detail::writeFile;
      table.IOCloseFile = detail::closeFile;
      table.IODeleteFile = detail::deleteFile;
      table.IOFileSize = detail::fileSize;
      table.IOPathKind = detail::pathKind;
      table.IOCreateFolder = detail::createFolder;
      table.IOSetFileType = detail::setFileType;
      table.IOReplaceFile = detail::replaceFile;
    }
    lunvik::host().setTable(table);
  }
  // Copying is deleted, so each installed table is reset exactly once, by its own host.
  ~StorageHost() { lunvik::host().resetTable(); }
  StorageHost(const StorageHost&) = delete;
  StorageHost& operator=(const StorageHost&) = delete;

  // The same static object that hostLog() returns, not a copy held per host.
  HostLog& log() { return hostLog(); }
};

// A fresh, empty folder under the system's temporary folder, removed with its content at the end.
class TempFolder {
 public:
  // mkdtemp replaces the XXXXXX in the pattern in place. When it fails, path_ stays empty and the
  // destructor removes nothing.
  TempFolder() {
    char pattern[] = "/tmp/trestlar-storage-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    path_ = made ? made : "";
  }
  // The error_code overload of remove_all keeps a failed removal from throwing out of the
  // destructor.
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace storage_test
