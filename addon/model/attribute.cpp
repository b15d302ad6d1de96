/*
 * Implements the attribute wrappers, each of which reads its host record lazily on the first
 * header() call, keeps it in record_, writes it back with store() or makes a new host attribute
 * with create(), passing whatever memo buildMemo() gives for composites and zone categories. After
 * every successful write, forgetCached() drops the catalogues' copies, so later reads go to the
 * host again. Patterns read and set bits in the eight bytes their subclass supplies. Layers borrow
 * the catalogue's record before asking the host, and Specification keeps one loaded Layer per
 * index.
 */
#include "model/attribute.h"

#include <cstring>

#include "model/project.h"
#include "runtime/addon.h"
#include "runtime/host_interface.h"
#include "runtime/memory.h"

namespace lunvik {

// Only the low 16 bits of the index are kept, matching the int16_t casts into record headers:
// 0x10005 becomes 5 and -1 becomes 65535.
AttributeLink::AttributeLink(int32_t index, int32_t type, Specification* catalogue)
    : index_(index & 0xFFFF), type_(type), catalogue_(catalogue) {}

Attribute::Attribute(const AttributeLink& link) : link_(link) {}
Attribute::Attribute(const Attribute& other) = default;
Attribute::~Attribute() = default;

// A failed or skipped read still sets loaded_, so header() does not ask the host again; record_ is
// left as it was, which for a wrapper never loaded stays all zero, so isValid() then says false.
bool Attribute::load() const {
  platform::AttributeRecord record{};
  record.header.typeID = int16_t(link_.type());
  record.header.index = int16_t(link_.index());
  if (!link_.isValid() ||
      host().call(&platform::HostFunctionTable::HostEnvironment, platform::fourcc("GATT"), &record, nullptr,
                  nullptr) != platform::kNoError) {
    loaded_ = true;
    return false;
  }
  record_ = record;
  loaded_ = true;
  return true;
}

bool Attribute::isValid() const { return header().index != 0 && link_.isValid(); }
int16_t Attribute::flags() const { return header().flags; }
// strnlen stops at the end of the array, so a name filling every byte without a terminating zero
// is still read within the array.
CadString Attribute::name() const {
  const auto& h = header();
  return CadString(h.name, strnlen(h.name, sizeof h.name));
}
// The record is read again at once, not at the next header() call.
void Attribute::setLink(const AttributeLink& link) {
  link_ = link;
  loaded_ = false;
  load();
}
void Attribute::setFlags(int16_t flags) { header().flags = flags; }
// The whole array is zeroed before the copy, so no tail of a longer earlier name is left behind.
void Attribute::setName(const CadString& name) {
  CadString cut = name.truncated(31);
  auto& h = header();
  std::memset(h.name, 0, sizeof h.name);
  std::memcpy(h.name, cut.c_str(), cut.size());
}
// The header() call loads the record first, so the copy holds the host's record whenever it can be
// read.
std::unique_ptr<platform::AttributeRecord> Attribute::hostRecord() const {
  header();
  return std::make_unique<platform::AttributeRecord>(record_);
}
const platform::AttributeHeader& Attribute::header() const {
  if (!loaded_) load();
  return record_.header;
}
platform::AttributeHeader& Attribute::header() {
  if (!loaded_) load();
  return record_.header;
}

// Both the link's catalogue and the project's are told; passing this as keep leaves in place a
// catalogue entry that is this very object.
void Attribute::forgetCached() const {
  Addon* addon = theAddon();
  Project* project = addon ? addon->project() : nullptr;
  Specification* catalogues[2] = {link_.catalogue(), project ? &project->specification() : nullptr};
  for (Specification* catalogue : catalogues)
    if (catalogue) catalogue->forget(link_.type(), link_.index(), this);
}

// On failure the memo the host may have partly filled is freed and store is left untouched.
bool Attribute::fetchMemo(std::unique_ptr<AttributeMemoStore>& store) const {
  if (!link_.isValid()) return false;
  platform::AttributeHeader h{};
  h.typeID = int16_t(link_.type());
  h.index = int16_t(link_.index());
  platform::ElementMemoRecord memo{};
  if (host().call(&platform::HostFunctionTable::HostEnvironment, platform::fourcc("GATM"), &h, &memo, nullptr) !=
      platform::kNoError) {
    AttributeMemoStore::freeMemo(memo);
    return false;
  }
  store = std::make_unique<AttributeMemoStore>(memo);
  return true;
}

// The record is copied before the call so a refused write leaves record_ as it was; on success the
// record, as the host left it, becomes the cached one.
bool Attribute::store() {
  if (!link_.isValid()) return false;
  platform::AttributeRecord record = *hostRecord();
  record.header.typeID = int16_t(link_.type());
  record.header.index = int16_t(link_.index());
  std::unique_ptr<AttributeMemoStore> memo = buildMemo();
  lastError_ = host().call(&platform::HostFunctionTable::HostModifyAttribute, &record, memo ? &memo->record() : nullptr);
  if (lastError_ != platform::kNoError) return false;
  record_ = record;
  loaded_ = true;
  forgetCached();
  return true;
}

// Index 0 asks the host for a new attribute; a success that still reports no positive index
// becomes kErrGeneral, and otherwise the link is rebuilt with the new index, keeping type and
// catalogue.
bool Attribute::create() {
  platform::AttributeRecord record = *hostRecord();
  record.header.typeID = int16_t(link_.type());
  record.header.index = 0;
  std::unique_ptr<AttributeMemoStore> memo = buildMemo();
  lastError_ = host().call(&platform::HostFunctionTable::HostCreateAttribute, &record, memo ? &memo->record() : nullptr);
  if (lastError_ != platform::kNoError) return false;
  if (record.header.index <= 0) {
    lastError_ = platform::kErrGeneral;
    return false;
  }
  link_ = AttributeLink(record.header.index, link_.type(), link_.catalogue());
  record_ = record;
  loaded_ = true;
  forgetCached();
  return true;
}

// ---- patterns ----

bool Pattern::dot(int r, int column) const {
  // Column 0 is bit 7 and column 7 bit 0: a row of 0xA0 has dots in columns 0 and 2 only.
  if (r < 0 || r > 7 || column < 0 || column > 7) return false;
  return (patternRows()[r] >> (7 - column)) & 1;
}

void Pattern::setDot(int r, int column, bool on) {
  if (r < 0 || r > 7 || column < 0 || column > 7) return;
  // Column 2 gives the mask 0x20; clearing uses its complement, so the other seven dots stay.
  uint8_t bit = uint8_t(1u << (7 - column));
  uint8_t& bits = patternRows()[r];
  bits = on ? uint8_t(bits | bit) : uint8_t(bits & ~bit);
}

uint8_t Pattern::row(int r) const { return r < 0 || r > 7 ? 0 : patternRows()[r]; }

void Pattern::setRow(int r, uint8_t dots) {
  if (r >= 0 && r <= 7) patternRows()[r] = dots;
}

// ---- fills, composites, zone categories ----

const platform::FillBody& Fill::body() const {
  // header() makes sure the record is loaded before its body bytes are read as a FillBody; the
  // mutable overload below does the same.
  header();
  return *reinterpret_cast<const platform::FillBody*>(record_.body);
}

platform::FillBody& Fill::body() {
  header();
  return *reinterpret_cast<platform::FillBody*>(record_.body);
}

Composite::Composite(int32_t index, Specification* catalogue)
    : Attribute(AttributeLink(index, platform::kAttrComposite, catalogue)) {
  // A composite the host does not hold yet has no skins to read.
  if (!link_.isValid()) ConstructionMemo::setLoaded(true);
}

Composite::Composite(const Composite& other) : Attribute(other), Pattern(other), ConstructionMemo(other) {}

std::vector<Skin>& Composite::skins() {
  ensureLoaded(platform::kMemoSkins);
  return ConstructionMemo::skins();
}

const std::vector<Skin>& Composite::skins() const {
  // Loading fills the memo part, which a const call could not do otherwise, hence the const_cast.
  const_cast<Composite*>(this)->ensureLoaded(platform::kMemoSkins);
  return ConstructionMemo::skins();
}

// Read from the record's body, not from the skins vector, so it needs no memo read.
int32_t Composite::skinCount() const {
  header();
  return reinterpret_cast<const platform::CompositeBody*>(record_.body)->skinCount;
}

bool Composite::load(int32_t, MemoStore* store) {
  std::unique_ptr<AttributeMemoStore> own;
  // A memo the host cannot give still counts as loaded, so the next use does not ask again; own
  // keeps a fetched store alive until read() has finished.
  if (!store) {
    if (!fetchMemo(own)) {
      ConstructionMemo::setLoaded(true);
      return false;
    }
    store = own.get();
  }
  return ConstructionMemo::read(*store);
}

std::unique_ptr<AttributeMemoStore> Composite::buildMemo() const {
  // A memo never read yields null, as does one that cannot be written, and store() and create()
  // then pass no memo to the host.
  if (!ConstructionMemo::isLoaded()) return nullptr;
  auto store = std::make_unique<AttributeMemoStore>();
  if (!ConstructionMemo::write(*store)) return nullptr;
  return store;
}

const uint8_t* Composite::patternRows() const {
  header();
  return reinterpret_cast<const platform::CompositeBody*>(record_.body)->pattern;
}

uint8_t* Composite::patternRows() {
  header();
  return reinterpret_cast<platform::CompositeBody*>(record_.body)->pattern;
}

ZoneSpec::ZoneSpec(int32_t index, Specification* catalogue)
    : Attribute(AttributeLink(index, platform::kAttrZoneCategory, catalogue)) {
  // As for composites, an attribute not yet in the host has no parameters to read.
  if (!link_.isValid()) ParameterMemo::setLoaded(true);
}

ZoneSpec::ZoneSpec(const ZoneSpec& other) : Attribute(other), ParameterMemo(other) {}

bool ZoneSpec::load(int32_t, MemoStore* store) {
  std::unique_ptr<AttributeMemoStore> own;
  if (!store) {
    if (!fetchMemo(own)) {
      ParameterMemo::setLoaded(true);
      return false;
    }
    store = own.get();
  }
  return ParameterMemo::read(*store);
}

std::unique_ptr<AttributeMemoStore> ZoneSpec::buildMemo() const {
  if (!ParameterMemo::isLoaded()) return nullptr;
  auto store = std::make_unique<AttributeMemoStore>();
  if (!ParameterMemo::write(*store)) return nullptr;
  return store;
}

bool Layer::load() const {
  // The catalogue's copy first: one host read per layer and command.
  if (Specification* catalogue = link_.catalogue()) {
    // cached != this keeps the catalogue's own entry from copying from itself; it then reads from
    // the host like any other.
    if (const Layer* cached = catalogue->layer(link_.index()); cached && cached != this) {
      record_ = cached->record_;
      loaded_ = true;
      return true;
    }
  }
  return Attribute::load();
}

bool Layer::setFlag(int16_t bit, bool on) {
  const int16_t old = flags();
  // For example flags 0b11 with bit 0b10 and on false become 0b01.
  setFlags(int16_t(on ? old | bit : old & ~bit));
  // A layer the host does not hold yet takes the flag with its creation.
  if (!link_.isValid()) return true;
  // A refused write puts the old flags back in the local record, so it keeps matching the host.
  if (store()) return true;
  setFlags(old);
  return false;
}

bool Layer::setHidden(bool on) { return setFlag(platform::kLayerHidden, on); }
bool Layer::setLocked(bool on) { return setFlag(platform::kLayerLocked, on); }

bool Specification::showAndUnlockLayer(int16_t index) {
  const Layer* cached = layer(index);
  if (!cached) return false;
  // The change is made on a copy, since the catalogue hands out only const layers and its entry is
  // dropped afterwards.
  Layer changed(*cached);
  const bool wasHidden = changed.isHidden();
  // setLocked is tried only after the layer was shown; if showing fails, nothing changed and
  // written stays false.
  bool written = changed.setHidden(false);
  if (written && !changed.setLocked(false)) {
    // Shown but still locked is no use: the layer goes back as it was.
    if (wasHidden) changed.setHidden(true);
    written = false;
  }
  // The cached copy no longer says what the host holds, whether or not both writes went through.
  forget(platform::kAttrLayer, index);
  return written;
}

const Layer* Specification::layer(int32_t index) {
  if (Layer* cached = layers_.get(index)) return cached;
  auto layer = std::make_unique<Layer>(index);
  // Attribute::load() is called directly, skipping Layer::load()'s catalogue lookup; a layer the
  // host cannot give, or gives with index 0, is not cached, so a later call asks again.
  if (!layer->Attribute::load() || layer->header().index == 0) return nullptr;
  Layer* out = layer.get();
  layers_.put(index, std::move(layer));
  return out;
}

}  // namespace lunvik
