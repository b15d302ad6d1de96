/*
 * Implements the host's library-part callbacks and installs them into the platform function table.
 * They read a loaded part's parameters and sections into newly allocated handles, change one
 * section of a part and write the part back to disk, and build a new part through a pending
 * record. Building a part needs this order: createPart starts the pending part, writeSection fills
 * it, and savePart writes it, drops it and fills the caller's record. Free helpers convert
 * parameter lists to and from the platform's parameter-record handles, list the built-in files of
 * a resource module, and answer goodies and environment requests.
 */
#include "host/library/library_operations.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/core/host.h"
#include "platform/parameter_records.h"

namespace standin {

using platform::GSErr;
using platform::GSHandle;
using platform::HostToken;
using platform::kNoError;

namespace {

// Code of the parameter section. Its data is not taken from part->sections. getSection builds it
// from part->parameters and the sizes, and putSection parses it back into them.
constexpr uint32_t kPard = platform::fourcc("PARD");

// Reads at most size 16-bit units and stops at the first zero. Units above 255 become '?'. For
// example, {0x41, 0x3A9, 0} gives "A?".
std::string narrow(const uint16_t* text, int size) {
  std::string out;
  for (int i = 0; i < size && text[i]; ++i) out += text[i] < 256 ? char(text[i]) : '?';
  return out;
}

// Copies up to the first zero or up to size bytes, whichever comes first, so a fixed buffer with
// no terminator is never read past its end.
std::string boundedText(const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); }

// Lexical normalization makes "lib/./a/../b.gsm" equal "lib/b.gsm". The same form is used both for
// the containment check and for the path stored on a new part.
std::string normalPath(const std::string& path) {
  return std::filesystem::path(FileLibrary::nativePath(path)).lexically_normal().string();
}

// Sections whose data is text with a terminating zero in its handle.
bool isTextSection(uint32_t code) {
  static const uint32_t kText[] = {platform::fourcc("PARD"), platform::fourcc("1DSC"), platform::fourcc("2DSC"),
                                   platform::fourcc("3DSC"), platform::fourcc("VLSC"), platform::fourcc("UISC"),
                                   platform::fourcc("CTXT")};
  // Plain scan over the seven text codes.
  for (uint32_t c : kText)
    if (c == code) return true;
  return false;
}

// Allocates one extra byte when terminate is set, so an empty text still gets a one-byte handle.
// Nothing is copied when bytes is empty or the allocation failed, and a failed allocation returns
// null.
GSHandle bytesHandle(MemoryManager& memory, const std::string& bytes, bool terminate) {
  GSHandle handle = memory.newHandle(int64_t(bytes.size() + (terminate ? 1 : 0)));
  if (handle && !bytes.empty()) std::memcpy(*handle, bytes.data(), bytes.size());
  return handle;
}

// The bytes of a section handle: text sections up to their terminating zero.
bool handleBytes(MemoryManager& memory, GSHandle handle, uint32_t code, std::string& bytes) {
  // Rejects handles this memory manager does not own. A null handle passes and yields empty bytes.
  if (handle && !memory.owns(handle)) return false;
  std::size_t size = std::size_t(memory.size(handle));
  const char* data = handle ? *handle : nullptr;
  bytes.assign(data ? data : "", data ? size : 0);
  // Truncates text sections at their first zero, which drops the terminator and anything after it.
  // Other codes, including 0 as CMPI passes it, keep every byte, zeros included.
  if (isTextSection(code)) bytes.resize(strnlen(bytes.data(), bytes.size()));
  return true;
}

// True when every character is '0', '{', '}' or '-', as in an all-zero braced identifier. An empty
// id also returns true.
bool zeroIdentifier(const std::string& id) {
  for (char c : id)
    if (c != '0' && c != '{' && c != '}' && c != '-') return false;
  return true;
}

// The folder of path is one of the loaded library folders or lies inside one.
bool insideLibrary(Host& host, const std::string& path) {
  // The path must lie strictly below a folder: the folder itself does not match. The '/' test at
  // the boundary keeps "/lib2/x.gsm" from matching folder "/lib".
  std::string p = normalPath(path);
  for (const std::string& folder : host.resolvedLibraryFolders()) {
    // Trailing slashes are stripped but a lone "/" is kept, so "/lib/" and "/lib" behave alike.
    std::string f = normalPath(folder);
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    if (p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/') return true;
  }
  return false;
}

// Declares self for the callback body and returns kErrGeneral when there is no current host. The
// call is counted under its table name before any argument check, so rejected calls are counted
// too.
#define ENTER(name)                                          \
  Host* self = Host::current();                              \
  if (!self) return platform::kErrGeneral;                   \
  self->countCall(name)

// The returned handle holds nested array handles, so disposeParameterRecords frees it as a unit.
// Both size outputs are optional; only parameters is required.
GSErr getParameters(HostToken, int32_t index, double* sizeA, double* sizeB, GSHandle* parameters) {
  ENTER("HostGetLibraryPartParameters");
  if (!parameters) return platform::kErrNullArgument;
  const LibraryPart* part = self->library().part(index);
  if (!part) return platform::kErrBadIndex;
  GSHandle handle = parameterRecords(self->memory(), part->parameters);
  if (!handle) return platform::kErrMemory;
  *parameters = handle;
  if (sizeA) *sizeA = part->sizeA;
  if (sizeB) *sizeB = part->sizeB;
  return kNoError;
}

// Only checks that the index exists, then returns a value-initialized details struct.
GSErr getDetails(HostToken, int32_t index, platform::LibraryPartDetails* details) {
  ENTER("HostGetLibraryPartDetails");
  if (!details) return platform::kErrNullArgument;
  if (!self->library().part(index)) return platform::kErrBadIndex;
  *details = platform::LibraryPartDetails{};
  return kNoError;
}

// The header list starts with a PARD header, followed by one header per stored section in stored
// order, so count is sections + 1. The other two header fields are zero.
GSErr getSectionList(HostToken, int32_t index, int32_t* count, GSHandle* headers) {
  ENTER("HostGetLibraryPartSectionList");
  if (!count || !headers) return platform::kErrNullArgument;
  const LibraryPart* part = self->library().part(index);
  if (!part) return platform::kErrBadIndex;
  std::vector<platform::LibraryPartSectionHeader> list;
  list.push_back({kPard, 0, 0});
  for (const PartSection& s : part->sections) list.push_back({s.code, 0, 0});
  GSHandle handle = self->memory().newHandle(int64_t(list.size() * sizeof list[0]));
  if (!handle) return platform::kErrMemory;
  std::memcpy(*handle, list.data(), list.size() * sizeof list[0]);
  *count = int32_t(list.size());
  *headers = handle;
  return kNoError;
}

// PARD is regenerated from the current parameters and sizes. Other codes are copied from the
// stored section. A missing code gives kErrBadIndex, while a present section with empty data gives
// kErrSectionNoData.
GSErr getSection(HostToken, int32_t index, const platform::LibraryPartSectionHeader* header, GSHandle* data) {
  ENTER("HostGetLibraryPartSection");
  if (!header || !data) return platform::kErrNullArgument;
  const LibraryPart* part = self->library().part(index);
  if (!part) return platform::kErrBadIndex;
  std::string bytes;
  if (header->code == kPard) {
    bytes = writeParameterLines(part->parameters, part->sizeA, part->sizeB);
  } else {
    const PartSection* section = part->section(header->code);
    if (!section) return platform::kErrBadIndex;
    if (section->data.empty()) return platform::kErrSectionNoData;
    bytes = section->data;
  }
  // Text sections get a terminator byte, matching what handleBytes strips when the data comes
  // back.
  GSHandle handle = bytesHandle(self->memory(), bytes, isTextSection(header->code));
  if (!handle) return platform::kErrMemory;
  *data = handle;
  return kNoError;
}

// Turns a parameter-record handle and sizes into PARD text without touching any part. A null
// parameters handle is treated as an empty list.
GSErr sectionParameters(HostToken, GSHandle parameters, double sizeA, double sizeB, GSHandle* section) {
  ENTER("HostGetLibraryPartSectionParameters");
  if (!section) return platform::kErrNullArgument;
  std::vector<PartParameter> list;
  if (parameters && !readParameterRecords(self->memory(), parameters, list)) return platform::kErrBadParameter;
  GSHandle handle = bytesHandle(self->memory(), writeParameterLines(list, sizeA, sizeB), true);
  if (!handle) return platform::kErrMemory;
  *section = handle;
  return kNoError;
}

// Only checks that the section handle parses as PARD text. The parsed values are not kept, and
// record is used only for its null check.
GSErr endSection(HostToken, const platform::LibraryPartRecord* record, GSHandle section,
                 const platform::LibraryPartDetails*) {
  ENTER("HostEndLibraryPartSection");
  if (!record || !section) return platform::kErrNullArgument;
  std::string text, problem;
  std::vector<PartParameter> list;
  double a = 1, b = 1;
  if (!handleBytes(self->memory(), section, kPard, text) || !readParameterLines(text, list, a, b, problem))
    return platform::kErrBadParameter;
  return kNoError;
}

// Puts section data into a part: 'PARD' replaces its parameters and size.
GSErr putSection(Host& host, LibraryPart& part, uint32_t code, GSHandle data) {
  std::string bytes;
  if (!handleBytes(host.memory(), data, code, bytes)) return platform::kErrBadParameter;
  if (code == kPard) {
    std::vector<PartParameter> list;
    // The sizes start from the part's current values, so the part keeps whatever
    // readParameterLines leaves in a and b.
    double a = part.sizeA, b = part.sizeB;
    std::string problem;
    if (!readParameterLines(bytes, list, a, b, problem)) return platform::kErrBadParameter;
    part.parameters = std::move(list);
    part.sizeA = a;
    part.sizeB = b;
    return kNoError;
  }
  // Non-PARD data is stored as handleBytes produced it, so text sections lose their terminator.
  part.setSection(code, std::move(bytes));
  return kNoError;
}

GSErr addSection(HostToken, int32_t index, const platform::LibraryPartSectionHeader* header, GSHandle data) {
  ENTER("HostAddLibraryPartSection");
  if (!header) return platform::kErrNullArgument;
  LibraryPart* part = self->library().part(index);
  if (!part) return platform::kErrBadIndex;
  // Edits a copy and commits it only after writePart succeeds, so a failed parse or write leaves
  // the indexed part unchanged.
  LibraryPart changed = *part;
  GSErr err = putSection(*self, changed, header->code, data);
  if (err != kNoError) return err;
  std::string problem;
  if (!self->library().writePart(changed, problem)) return platform::kErrFile;
  *part = std::move(changed);
  self->library().noteChanged();
  return kNoError;
}

GSErr createPart(HostToken, const platform::LibraryPartRecord* record) {
  ENTER("HostCreateLibraryPart");
  if (!record) return platform::kErrNullArgument;
  // location must be a handle owned by this memory manager, and typeID must be nonzero.
  if (!record->location || !self->memory().owns(record->location) || record->typeID == 0)
    return platform::kErrBadParameter;
  // The path is read no further than the handle's size, even when the handle has no terminator.
  std::string path = boundedText(*record->location, std::size_t(self->memory().size(record->location)));
  if (path.empty() || !insideLibrary(*self, path)) return platform::kErrBadParameter;
  LibraryIndex& library = self->library();
  // An existing file, meaning kind is nonzero, is refused unless overwrite was switched on through
  // the OWLP environment code.
  if (self->files().kind(path.c_str()) != 0 && !library.overwrite()) return platform::kErrFile;
  LibraryPart part;
  part.path = normalPath(path);
  part.typeID = record->typeID;
  part.name = narrow(record->name, 256);
  // Without a name the file stem is used, so "/lib/Chair.gsm" becomes "Chair".
  if (part.name.empty()) part.name = std::filesystem::path(path).stem().string();
  part.ownId = boundedText(record->ownId, sizeof record->ownId);
  part.parentId = boundedText(record->parentId, sizeof record->parentId);
  part.optionFlag1 = record->optionFlag1;
  part.optionFlag2 = record->optionFlag2;
  part.value1040 = record->value1040;
  library.startPending(std::move(part));
  return kNoError;
}

GSErr writeSection(HostToken, const platform::LibraryPartSectionHeader* header, GSHandle data) {
  ENTER("HostWriteLibraryPartSection");
  if (!header) return platform::kErrNullArgument;
  LibraryPart* part = self->library().pending();
  // kErrGeneral when no createPart came first or when savePart has already dropped the pending
  // part.
  if (!part) return platform::kErrGeneral;
  return putSection(*self, *part, header->code, data);
}

GSErr savePart(HostToken, platform::LibraryPartRecord* record) {
  ENTER("HostSaveLibraryPart");
  if (!record) return platform::kErrNullArgument;
  LibraryIndex& library = self->library();
  LibraryPart* pending = library.pending();
  if (!pending) return platform::kErrGeneral;
  // An empty or all-zero own identifier is replaced by a fresh one before writing.
  if (pending->ownId.empty() || zeroIdentifier(pending->ownId)) pending->ownId = library.newIdentifier();
  std::string problem;
  bool written = library.writePart(*pending, problem);
  // The path is copied first because pending is not used after dropPending.
  std::string path = pending->path;
  // The pending part is dropped whether or not the write succeeded, so after a failure the
  // sequence must restart at createPart.
  library.dropPending();
  if (!written) return platform::kErrFile;
  self->touchLibrary();
  // The index is looked up again after touchLibrary, and 0 means the written file was not found.
  int32_t index = self->library().findPath(path);
  if (index == 0) return platform::kErrFile;
  return fillPartRecord(*self, index, record);
}

#undef ENTER

}  // namespace

// Resets the whole record, then copies the part's fields into it. location becomes a new
// terminated handle holding the full path, and it stays null if allocation fails.
GSErr fillPartRecord(Host& host, int32_t index, platform::LibraryPartRecord* record) {
  const LibraryPart* part = host.library().part(index);
  if (!part) return platform::kErrBadIndex;
  *record = platform::LibraryPartRecord{};
  record->typeID = part->typeID;
  record->index = index;
  platform::toWide(part->name.c_str(), record->name, 256);
  // When the path has no '/', npos + 1 wraps to 0 and the whole path is used.
  std::string file = part->path.substr(part->path.find_last_of('/') + 1);
  platform::toWide(file.c_str(), record->fileName, 256);
  record->optionFlag1 = part->optionFlag1;
  record->optionFlag2 = part->optionFlag2;
  record->value1040 = part->value1040;
  // The record was value-initialized and only size-1 bytes are copied, so the last byte stays
  // zero.
  std::strncpy(record->ownId, part->ownId.c_str(), sizeof record->ownId - 1);
  std::strncpy(record->parentId, part->parentId.c_str(), sizeof record->parentId - 1);
  record->location = bytesHandle(host.memory(), part->path, true);
  return kNoError;
}

// A name takes precedence over ownId. With neither set, index stays 0 and the result is
// kErrBadIndex.
GSErr searchPart(Host& host, platform::LibraryPartRecord* record) {
  std::string name = narrow(record->name, 256);
  int32_t index = 0;
  if (!name.empty()) index = host.library().find(name, record->typeID);
  else if (record->ownId[0]) index = host.library().findId(boundedText(record->ownId, sizeof record->ownId), record->typeID);
  if (index == 0) return platform::kErrBadIndex;
  return fillPartRecord(host, index, record);
}

GSErr libraryGoodies(Host& host, uint32_t code, void* p1, void* p2, void* p3) {
  switch (code) {
    // p1 and p2 are C strings, and p3 receives 1 or 0 from descends.
    case platform::fourcc("CLPS"): {
      if (!p1 || !p2 || !p3) return platform::kErrNullArgument;
      bool yes = host.library().descends(static_cast<const char*>(p1), static_cast<const char*>(p2));
      *static_cast<int32_t*>(p3) = yes ? 1 : 0;
      return kNoError;
    }
    case platform::fourcc("GLUI"): {
      if (!p1 || !p2) return platform::kErrNullArgument;
      // A part embedded as a library-part resource, or as a file resource (whose payload may
      // follow its 32-bit length).
      int32_t id = *static_cast<const int32_t*>(p1);
      const platform::ResourceEntry* entry =
          ResourceManager::find(host.resources().current(), platform::kResourceLibraryPart, id);
      if (!entry) entry = ResourceManager::find(host.resources().current(), platform::kResourceFile, id);
      if (!entry) return platform::kErrBadIndex;
      // The id in p1 is looked up first as a library-part resource, then as a file resource.
      std::string bytes(reinterpret_cast<const char*>(entry->data), entry->size);
      LibraryPart part;
      std::string problem;
      // If parsing the whole payload fails, it is parsed again without its first four bytes;
      // payloads shorter than four bytes get no retry.
      if (!readPartText(bytes, part, problem) && (bytes.size() < 4 || !readPartText(bytes.substr(4), part, problem)))
        return platform::kErrBadParameter;
      char* out = static_cast<char*>(p2);
      // p2 must hold 128 bytes. It is zero-filled and receives at most 127 characters, so it
      // always ends in a zero.
      std::memset(out, 0, 128);
      std::strncpy(out, part.ownId.c_str(), 127);
      return kNoError;
    }
    case platform::fourcc("CMPI"): {
      if (!p1 || !p2 || !p3) return platform::kErrNullArgument;
      GSHandle data = static_cast<GSHandle>(p1);
      // p1 is a handle, p2 a MIME string that must be exactly "image/png", and p3 receives the
      // copy.
      if (std::strcmp(static_cast<const char*>(p2), "image/png") != 0) return platform::kErrBadParameter;
      std::string bytes;
      // Code 0 is not a text section, so every byte is kept.
      if (!handleBytes(host.memory(), data, 0, bytes)) return platform::kErrBadParameter;
      // Checks the eight-byte PNG signature. A shorter buffer compares unequal and is rejected.
      if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return platform::kErrBadParameter;
      // Returns an unterminated copy in a new handle.
      GSHandle image = bytesHandle(host.memory(), bytes, false);
      if (!image) return platform::kErrMemory;
      *static_cast<GSHandle*>(p3) = image;
      return kNoError;
    }
    default:
      return platform::kErrBadParameter;
  }
}

GSErr libraryEnvironment(Host& host, uint32_t code, void* p1, void*, void*) {
  if (code == platform::fourcc("OWLP")) {
    if (!p1) return platform::kErrNullArgument;
    // Sets the overwrite flag that createPart checks before replacing an existing file.
    host.library().setOverwrite(*static_cast<const int32_t*>(p1) != 0);
    return kNoError;
  }
  return platform::kErrBadParameter;
}

std::vector<BuiltInFile> builtInFiles(const platform::ResourceModule* module) {
  std::vector<BuiltInFile> files;
  // Built-in resource 1 lists lines of the form "id<TAB>file name".
  const platform::ResourceEntry* list = ResourceManager::find(module, platform::kResourceBuiltInLibrary, 1);
  if (!list) return files;
  std::string text(reinterpret_cast<const char*>(list->data), list->size);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t stop = text.find('\n', at);
    if (stop == std::string::npos) stop = text.size();
    std::string line = text.substr(at, stop - at);
    at = stop + 1;
    // Drops a trailing '\r', so lists with CRLF line ends parse the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t tab = line.find('\t');
    // Skips blank lines, '#' comment lines, lines without a tab and lines with nothing after the
    // tab.
    if (line.empty() || line[0] == '#' || tab == std::string::npos || tab + 1 >= line.size()) continue;
    char* end = nullptr;
    long id = std::strtol(line.c_str(), &end, 10);
    // The number must end exactly at the tab and lie in 1..0x7FFFFFFF. "12\tchair.gsm" gives id
    // 12, while "12x\tchair.gsm" is skipped.
    if (end != line.c_str() + tab || id < 1 || id > 0x7FFFFFFF) continue;
    const platform::ResourceEntry* entry = ResourceManager::find(module, platform::kResourceFile, int32_t(id));
    // Ids with no file resource are skipped without error.
    if (!entry) continue;
    std::string bytes(reinterpret_cast<const char*>(entry->data), entry->size);
    if (bytes.size() >= 4) {
      uint32_t n = 0;
      // Reads the first four bytes little-endian. Bytes 05 00 00 00 followed by five bytes give n
      // = 5, which equals the size minus 4, so the prefix is removed.
      for (int i = 3; i >= 0; --i) n = (n << 8) | uint8_t(bytes[std::size_t(i)]);
      if (n == bytes.size() - 4) bytes.erase(0, 4);
    }
    files.push_back({line.substr(tab + 1), std::move(bytes)});
  }
  return files;
}

// Builds one record per parameter, with index set to its position. Scalars store their value in
// the record: text as a wide string, anything else as a real. Arrays hold a nested handle with
// rows*columns values, as given by valueCount.
GSHandle parameterRecords(MemoryManager& memory, const std::vector<PartParameter>& parameters) {
  GSHandle handle = memory.newHandle(int64_t(parameters.size() * sizeof(platform::HostParameterRecord)));
  if (!handle) return nullptr;
  auto* records = reinterpret_cast<platform::HostParameterRecord*>(*handle);
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const PartParameter& p = parameters[i];
    platform::HostParameterRecord& r = records[i];
    r.typeID = p.typeID;
    r.index = int16_t(i);
    r.flags = p.flags;
    std::strncpy(r.name, p.name.c_str(), sizeof r.name - 1);
    platform::toWide(p.description.c_str(), r.description, 256);
    if (!p.isArray) {
      r.shape = platform::kShapeScalar;
      if (p.isText()) platform::toWide(p.texts.empty() ? "" : p.texts[0].c_str(), r.value.text, 256);
      else r.value.real = p.numbers.empty() ? 0.0 : p.numbers[0];
      continue;
    }
    r.shape = platform::kShapeArray;
    r.dim1 = p.rows;
    r.dim2 = p.columns;
    std::size_t n = p.valueCount();
    GSHandle values = nullptr;
    if (p.isText()) {
      std::vector<uint16_t> wide;
      for (std::size_t k = 0; k < n; ++k) {
        // Text entries past the stored texts become empty strings.
        const std::string& t = k < p.texts.size() ? p.texts[k] : std::string();
        // Each byte is widened as-is, with no multibyte decoding. Texts {"ab"} with n = 2 give the
        // units a, b, 0, 0.
        for (char c : t) wide.push_back(static_cast<unsigned char>(c));
        wide.push_back(0);
      }
      values = memory.newHandle(int64_t(wide.size() * 2));
      if (values) std::memcpy(*values, wide.data(), wide.size() * 2);
    } else {
      values = memory.newHandle(int64_t(n * sizeof(double)));
      if (values)
        for (std::size_t k = 0; k < n; ++k) reinterpret_cast<double*>(*values)[k] = k < p.numbers.size() ? p.numbers[k] : 0.0;
    }
    if (!values) {
      // If a nested allocation fails, the records built so far are freed and null is returned.
      disposeParameterRecords(memory, handle);
      return nullptr;
    }
    r.value.array = values;
  }
  return handle;
}

// The output list is replaced only on success, so any failure leaves parameters unchanged.
bool readParameterRecords(MemoryManager& memory, GSHandle handle, std::vector<PartParameter>& parameters) {
  if (!handle || !memory.owns(handle)) return false;
  std::size_t size = std::size_t(memory.size(handle));
  // A size that is not a whole number of records is rejected.
  if (size % sizeof(platform::HostParameterRecord) != 0) return false;
  std::size_t count = size / sizeof(platform::HostParameterRecord);
  const auto* records = reinterpret_cast<const platform::HostParameterRecord*>(*handle);
  std::vector<PartParameter> out;
  for (std::size_t i = 0; i < count; ++i) {
    const platform::HostParameterRecord& r = records[i];
    PartParameter p;
    p.typeID = r.typeID;
    // Rejects type codes that have no kind name, and records with an empty name.
    if (parameterKindName(p.typeID).empty()) return false;
    p.name = boundedText(r.name, sizeof r.name);
    if (p.name.empty()) return false;
    p.description = narrow(r.description, 256);
    p.flags = r.flags;
    if (r.shape == platform::kShapeArray) {
      p.isArray = true;
      // Dimensions of zero or less are read as 1.
      p.rows = r.dim1 > 0 ? r.dim1 : 1;
      p.columns = r.dim2 > 0 ? r.dim2 : 1;
      std::size_t n = p.valueCount();
      GSHandle values = r.value.array;
      if (!values || !memory.owns(values)) return false;
      std::size_t bytes = std::size_t(memory.size(values));
      if (p.isText()) {
        const auto* wide = reinterpret_cast<const uint16_t*>(*values);
        std::size_t at = 0, chars = bytes / 2;
        for (std::size_t k = 0; k < n; ++k) {
          std::string t;
          while (at < chars && wide[at]) t += wide[at] < 256 ? char(wide[at]) : '?', ++at;
          // Skips the terminator. Once the buffer runs out, the remaining entries come out as
          // empty strings.
          ++at;
          p.texts.push_back(t);
        }
      } else {
        // A numeric array must hold at least rows*columns doubles.
        if (bytes < n * sizeof(double)) return false;
        const auto* d = reinterpret_cast<const double*>(*values);
        p.numbers.assign(d, d + n);
      }
    } else if (p.typeID != platform::kParamSeparator && p.typeID != platform::kParamTitle) {
      if (p.isText()) p.texts.push_back(narrow(r.value.text, 256));
      else p.numbers.push_back(r.value.real);
    }
    out.push_back(std::move(p));
  }
  parameters = std::move(out);
  return true;
}

void disposeParameterRecords(MemoryManager& memory, GSHandle handle) {
  // Frees each array record's nested handle, then the record block. A null or foreign handle is
  // ignored.
  if (!handle || !memory.owns(handle)) return;
  std::size_t count = std::size_t(memory.size(handle)) / sizeof(platform::HostParameterRecord);
  auto* records = reinterpret_cast<platform::HostParameterRecord*>(*handle);
  for (std::size_t i = 0; i < count; ++i)
    if (records[i].shape == platform::kShapeArray) memory.dispose(records[i].value.array);
  memory.dispose(handle);
}

// Fills the ten library-part entries of the table.
void installLibraryOperations(platform::HostFunctionTable& t) {
  t.HostGetLibraryPartParameters = &getParameters;
  t.HostGetLibraryPartDetails = &getDetails;
  t.HostGetLibraryPartSectionList = &getSectionList;
  t.HostGetLibraryPartSection = &getSection;
  t.HostGetLibraryPartSectionParameters = &sectionParameters;
  t.HostEndLibraryPartSection = &endSection;
  t.HostAddLibraryPartSection = &addSection;
  t.HostCreateLibraryPart = &createPart;
  t.HostWriteLibraryPartSection = &writeSection;
  t.HostSaveLibraryPart = &savePart;
}

}  // namespace standin
