/*
 * Implements DataFile over the host's file functions, each looked up at the moment it is needed,
 * so a function the host lacks makes that operation answer false. open, write and close form one
 * cycle: open records the handle and whether it writes, write remembers any failure, and close
 * sets the file type and then, for a replace, moves the hidden file onto the path or deletes it.
 * The path helpers split the path text at '/' or '\' to find the folder, to name a replacement
 * beside the file and to create missing folders one level at a time.
 */
#include "storage/data_file.h"

#include <string>
#include <utility>

#include "runtime/host_interface.h"

namespace lunvik {

using platform::HostFunctionTable;

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Kinds IOPathKind answers.
constexpr int32_t kPathFile = 1;
constexpr int32_t kPathFolder = 2;
// The host's IOOpenFile mode that makes a new file and is refused when the path is taken.
constexpr int32_t kNewFileMode = 4;

// A host without IOPathKind answers 0, the same as a path that names nothing.
int32_t pathKind(const CadString& path) {
  auto kind = host().operation(&HostFunctionTable::IOPathKind);
  return kind ? kind(path.c_str()) : 0;
}

}  // namespace

DataFile::DataFile(CadString path, uint32_t fileType, uint32_t creator)
    : path_(std::move(path)), fileType_(fileType), creator_(creator) {}

// Only an open file needs ending; discard marks the writing as failed, so a replace in progress
// leaves the old file in place.
DataFile::~DataFile() {
  if (open_) discard();
}

bool DataFile::open(Mode mode) {
  // A second open would lose the first handle, so it is refused.
  if (open_) return false;
  auto openFile = host().operation(&HostFunctionTable::IOOpenFile);
  if (!openFile || path_.empty()) return false;
  // opened starts as the path and, for a replace, becomes the hidden name that was actually
  // opened.
  CadString opened = path_;
  int32_t file = 0;
  if (mode == Mode::replace) {
    // IOReplaceFile is checked before anything is opened, so a replace is never begun that close
    // could not finish.
    if (!host().operation(&HostFunctionTable::IOReplaceFile) || !openReplacement(opened, file)) return false;
  } else if (openFile(opened.c_str(), static_cast<int32_t>(mode), &file) != platform::kNoError) {
    return false;
  }
  file_ = file;
  open_ = true;
  writing_ = mode != Mode::read;
  // An empty replacement_ is how close tells a plain file from a replace.
  replacement_ = mode == Mode::replace ? opened : CadString();
  writeFailed_ = false;
  return true;
}

bool DataFile::close() {
  if (!open_) return false;
  auto closeFile = host().operation(&HostFunctionTable::IOCloseFile);
  bool ok = closeFile && closeFile(file_) == platform::kNoError;
  open_ = false;
  file_ = 0;
  // The replacement name is cleared before any host call, so the object ends up closed whatever
  // the host answers.
  const bool replacing = !replacement_.empty();
  const CadString written = replacing ? replacement_ : path_;
  replacement_ = CadString();
  // A replace with any failed write, a discard included, must not take the path's place.
  if (replacing) ok = ok && !writeFailed_;
  // A replacement gets its type before it takes the path's place, so the old file stays
  // whole whatever fails.
  if (writing_ && (fileType_ || creator_) && (ok || !replacing)) {
    if (auto setType = host().operation(&HostFunctionTable::IOSetFileType))
      ok = setType(written.c_str(), fileType_, creator_) == platform::kNoError && ok;
  }
  writing_ = false;
  writeFailed_ = false;
  // A plain file is finished here; the rest only moves or removes the replacement.
  if (!replacing) return ok;
  if (ok) {
    auto replace = host().operation(&HostFunctionTable::IOReplaceFile);
    ok = replace && replace(written.c_str(), path_.c_str()) == platform::kNoError;
  }
  // A replacement that failed at any step is deleted so no hidden file is left behind; the result
  // of the deletion is not checked.
  if (!ok) {
    if (auto deleteFile = host().operation(&HostFunctionTable::IODeleteFile)) deleteFile(written.c_str());
  }
  return ok;
}

void DataFile::discard() {
  if (!open_) return;
  // Forcing writeFailed_ makes close delete a replacement instead of moving it onto the path.
  writeFailed_ = true;
  close();
}

bool DataFile::openReplacement(CadString& opened, int32_t& file) const {
  auto openFile = host().operation(&HostFunctionTable::IOOpenFile);
  const std::string& path = path_.str();
  // name walks back to just after the last separator: for "C:/a/b.dat" it stops at 5, so the stem
  // becomes "C:/a/.b.dat.tmp".
  std::size_t name = path.size();
  while (name > 0 && !isSeparator(path[name - 1])) --name;
  // A path that ends in a separator has no file name to hide, so the replace is refused.
  if (!openFile || name == path.size()) return false;
  // A hidden name that no library or file dialog takes for the file itself, made anew: another
  // writer of the same file (another program) takes the next one.
  const std::string stem = path.substr(0, name) + "." + path.substr(name) + ".tmp";
  // Candidates run from .tmp0 to .tmp99; the new-file mode fails on a name that is taken, so each
  // taken name moves on to the next number.
  for (int n = 0; n < 100; ++n) {
    CadString candidate(stem + std::to_string(n));
    if (openFile(candidate.c_str(), kNewFileMode, &file) == platform::kNoError) {
      opened = candidate;
      return true;
    }
    // If the open failed and nothing is at that name, the refusal has another cause, and further
    // numbers would not help.
    if (pathKind(candidate) == 0) return false;
  }
  return false;
}

bool DataFile::read(void* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  if (!open_ || writing_) return false;
  // Zero bytes succeed without calling the host, even with a null buffer.
  if (size == 0) return true;
  auto readFile = host().operation(&HostFunctionTable::IOReadFile);
  if (!readFile || !buffer) return false;
  int64_t count = 0;
  if (readFile(file_, buffer, int64_t(size), &count) != platform::kNoError) return false;
  // A count outside 0..size cannot describe the bytes placed in the buffer, so the read is
  // refused.
  if (count < 0 || uint64_t(count) > size) return false;
  got = std::size_t(count);
  return true;
}

bool DataFile::write(const void* data, std::size_t size) {
  if (!open_ || !writing_) return false;
  if (size == 0) return true;
  auto writeFile = host().operation(&HostFunctionTable::IOWriteFile);
  const bool ok = writeFile && data && writeFile(file_, data, int64_t(size)) == platform::kNoError;
  // The failure stays set until the next open or close, so a replace that lost even one write is
  // never installed.
  if (!ok) writeFailed_ = true;
  return ok;
}

bool DataFile::readAll(std::string& text) {
  // An open file is read from where it stands and left open.
  if (open_) return CadIO::readAll(text);
  if (!open(Mode::read)) return false;
  int64_t bytes = 0;
  // When the size cannot be read, the read goes ahead without reserving space.
  if (size(bytes) && bytes > 0) text.reserve(text.size() + std::size_t(bytes));
  bool ok = CadIO::readAll(text);
  // close runs even after a failed read, and both must succeed.
  return close() && ok;
}

bool DataFile::exists() const { return pathKind(path_) == kPathFile; }

bool DataFile::size(int64_t& bytes) const {
  auto fileSize = host().operation(&HostFunctionTable::IOFileSize);
  int64_t result = 0;
  if (!fileSize || fileSize(path_.c_str(), &result) != platform::kNoError || result < 0)
    return false;
  bytes = result;
  return true;
}

bool DataFile::remove() {
  // Any open handle is closed first; the result of that close does not count toward the answer.
  if (open_) close();
  auto deleteFile = host().operation(&HostFunctionTable::IODeleteFile);
  return deleteFile && deleteFile(path_.c_str()) == platform::kNoError;
}

CadString DataFile::folder() const {
  const std::string& path = path_.str();
  // i runs down from the last character: for "a/b/c.txt" it stops at 3 and answers "a/b".
  for (std::size_t i = path.size(); i-- > 0;)
    if (isSeparator(path[i])) return CadString(path.substr(0, i));
  return CadString();
}

bool DataFile::createFolder() const {
  auto create = host().operation(&HostFunctionTable::IOCreateFolder);
  // Without IOPathKind every prefix would look missing, so nothing is attempted.
  if (!create || !host().operation(&HostFunctionTable::IOPathKind)) return false;
  const std::string folderPath = folder().str();
  if (folderPath.empty()) return false;
  // Each prefix that ends before a separator names a folder on the way down; the first ones
  // (a drive or the root) already exist.
  for (std::size_t i = 1; i <= folderPath.size(); ++i) {
    // i equal to the size stands for the whole folder path.
    if (i < folderPath.size() && !isSeparator(folderPath[i])) continue;
    CadString prefix(folderPath.substr(0, i));
    if (prefix.str().back() == ':') continue;  // a drive name
    int32_t kind = pathKind(prefix);
    if (kind == kPathFolder) continue;
    // A file standing where a folder belongs cannot be turned into one.
    if (kind == kPathFile) return false;
    if (create(prefix.c_str()) != platform::kNoError) return false;
  }
  return true;
}

}  // namespace lunvik
