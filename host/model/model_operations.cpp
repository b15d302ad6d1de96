// The model's operations of the host table: elements, memos, selection, user data, edits,
// defaults, and the model's codes of the dispatchers.
#include <cmath>
#include <cstring>

#include "host/core/host.h"
#include "host/model/project_model.h"

namespace standin {

using platform::ElementRecord;
using platform::GSErr;
using platform::GSHandle;
using platform::Guid;
using platform::HostToken;
using platform::kNoError;

namespace {

// The table functions below guard with ENTER before calling model(), so model() is only reached
// once a host is current; model() dereferences the host without a check.
Host* self() { return Host::current(); }
ProjectModel& model() { return self()->model(); }

// Expands to two statements: return a general error when no host is current, then count the call
// under the given name. It must stand first in each table function, before any model() call
// dereferences the host.
#define ENTER(name)                             \
  if (!self()) return platform::kErrGeneral;    \
  self()->countCall(name)

// The element is looked up by the kind and index the caller put in the record's header, and on
// success the whole record is overwritten with the stored copy. A deleted element is reported with
// the same bad-index error as a missing one.
GSErr getElement(HostToken, ElementRecord* record) {
  ENTER("HostGetElement");
  if (!record) return platform::kErrNullArgument;
  HostElement* e = model().element(record->header.typeID, record->header.index);
  if (!e || e->deleted) return platform::kErrBadIndex;
  *record = e->record;
  return kNoError;
}

// *count takes the size of the kind's stored list in the current database, or 0 for a kind the
// database never held. When indices is given, a new handle receives the indices of the elements
// not marked deleted, in list order.
GSErr getElementList(HostToken, int32_t typeID, int32_t* count, GSHandle* indices) {
  ENTER("HostGetElementList");
  if (!count) return platform::kErrNullArgument;
  HostDatabase& db = model().currentDatabase();
  auto it = db.kinds.find(typeID);
  *count = it == db.kinds.end() ? 0 : int32_t(it->second.size());
  // The handle is sized from the live list. With three stored elements of which one is deleted, it
  // holds two int32 indices (8 bytes). A handle is requested even for an empty list.
  if (indices) {
    std::vector<int32_t> live;
    if (it != db.kinds.end())
      for (auto& e : it->second)
        if (!e->deleted) live.push_back(e->record.header.index);
    *indices = self()->memory().newHandle(int64_t(live.size() * sizeof(int32_t)));
    // memcpy is skipped for an empty list, since live.data() may be null then. A null handle from
    // newHandle is passed back to the caller with kNoError.
    if (*indices && !live.empty()) std::memcpy(**indices, live.data(), live.size() * sizeof(int32_t));
  }
  return kNoError;
}

// Answers only through its error code. kNoError means the element exists, is not deleted, matches
// the variation when one is given, and passes the model's bit test.
GSErr filterElement(HostToken, int32_t typeID, int32_t index, int32_t bits, uint32_t variation) {
  ENTER("HostFilterElement");
  HostElement* e = model().element(typeID, index);
  if (!e || e->deleted) return platform::kErrBadIndex;
  // A variation of 0 accepts any stored variation. Any other value must equal the element's own.
  if (variation != 0 && e->record.header.variation != variation) return platform::kErrBadIndex;
  return model().passes(*e, bits) ? kNoError : platform::kErrBadIndex;
}

// The element is found by guid rather than by kind and index. giveMemo fills the parts that mask
// selects, and its error is returned unchanged.
GSErr getElementMemo(HostToken, const Guid* guid, platform::ElementMemoRecord* memo, int32_t mask) {
  ENTER("HostGetElementMemo");
  if (!guid || !memo) return platform::kErrNullArgument;
  HostElement* e = model().find(*guid);
  if (!e) return platform::kErrBadIndex;
  return model().giveMemo(*e, *memo, mask);
}

// The element is created in the current database from a copy of the caller's record with identity,
// group, lock and user-data fields cleared, so the model assigns them. On success the caller's
// record is overwritten with the stored one, new guid included.
GSErr createElement(HostToken, ElementRecord* record, const platform::ElementMemoRecord* memo) {
  ENTER("HostCreateElement");
  if (!record) return platform::kErrNullArgument;
  int32_t k = record->header.typeID;
  // Only kinds 1 through 42 are accepted, and groups are refused. For example, a kind of 0 or 43
  // returns a bad-parameter error before anything is read or created.
  if (k < 1 || k > 42 || k == platform::kGroup) return platform::kErrBadParameter;
  HostDatabase& db = model().currentDatabase();
  ElementRecord r = *record;
  r.header.guid = Guid{};
  r.header.groupGuid = Guid{};
  r.header.locked = 0;
  r.header.hasUserData = 0;
  // The memo is first read into a throwaway element. A memo that does not read therefore fails the
  // call before any notification is sent or any element exists.
  HostElement probe;
  probe.record = r;
  if (!model().takeMemo(probe, memo, platform::kMemoAll)) return platform::kErrBadParameter;
  // The begin and end notifications bracket the creation. The new-element notice goes between
  // them, after the record, memo parts and library part name are final.
  model().notify(platform::kDataBegin, nullptr, 0);
  HostElement& e = model().create(db, r);
  // create only saw the record, so the parsed memo parts and the probe's hasMemo flag are moved
  // over from the probe afterwards.
  e.parameters = std::move(probe.parameters);
  e.polygon = std::move(probe.polygon);
  e.gables = std::move(probe.gables);
  e.text = std::move(probe.text);
  e.record.header.hasMemo = probe.record.header.hasMemo;
  // The part's name is stored on the element only when a library index is loaded and the record's
  // libIndex names a part in it. Otherwise libraryPart stays as create left it.
  if (const LibraryIndex* lib = model().library())
    if (const LibraryPart* part = lib->part(e.record.part.libIndex)) e.libraryPart = part->name;
  *record = e.record;
  model().notify(platform::kNewElement, &e, 0);
  model().notify(platform::kDataEnd, nullptr, 0);
  return kNoError;
}

// Two contiguous lists are equal when their sizes match and their raw bytes match. Two empty lists
// are equal without calling memcmp. Padding bytes are compared too, so lists with equal fields can
// still differ.
template <class List>
bool sameBytes(const List& a, const List& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(*a.data())) == 0);
}

// True when b holds exactly what a holds (bytes compared, so a doubt answers false).
bool sameContent(const HostElement& a, const HostElement& b) {
  // The fixed record is compared bytewise. Members and the four polygon arrays are compared
  // through sameBytes. The library part name, gables and text use their own equality. Any
  // difference ends the comparison early.
  if (std::memcmp(&a.record, &b.record, sizeof a.record) != 0 || a.libraryPart != b.libraryPart ||
      a.gables != b.gables || a.text != b.text || !sameBytes(a.members, b.members) ||
      a.parameters.size() != b.parameters.size() || !sameBytes(a.polygon.coords, b.polygon.coords) ||
      !sameBytes(a.polygon.ends, b.polygon.ends) || !sameBytes(a.polygon.arcs, b.polygon.arcs) ||
      !sameBytes(a.polygon.ids, b.polygon.ids))
    return false;
  // Parameters are compared pairwise in stored order, after the size check above. Records use
  // sameAs, numbers are compared by bytes and texts by equality. The same parameters in a
  // different order count as a change.
  for (std::size_t i = 0; i < a.parameters.size(); ++i) {
    const StoredParameter& p = a.parameters[i];
    const StoredParameter& q = b.parameters[i];
    if (!p.record.sameAs(q.record) || !sameBytes(p.numbers, q.numbers) ||
        p.texts != q.texts)
      return false;
  }
  return true;
}

// The element is found by guid, and the record's kind must match the stored one. A locked element
// is refused with a general error. The new state is built in a probe copy and swapped in only
// after the memo has read, so a failed memo leaves the element as it was.
GSErr changeElement(HostToken, ElementRecord* record, const platform::ElementMemoRecord* memo, int32_t mask) {
  ENTER("HostChangeElement");
  if (!record) return platform::kErrNullArgument;
  HostElement* e = model().find(record->header.guid);
  if (!e || e->record.header.typeID != record->header.typeID) return platform::kErrBadIndex;
  if (e->record.header.locked) return platform::kErrGeneral;
  // A mask of 0 stands for every memo part.
  const int32_t parts = mask == 0 ? platform::kMemoAll : mask;
  // Parameters about to be replaced are not copied into the probe.
  HostElement probe;
  // The element's parameters are moved out for the copy and moved straight back. This keeps *e
  // whole whatever takeMemo does to the probe.
  if ((parts & platform::kMemoParams) && memo && memo->params) {
    std::vector<StoredParameter> kept = std::move(e->parameters);
    e->parameters.clear();
    probe = *e;
    e->parameters = std::move(kept);
  } else {
    probe = *e;
  }
  // On failure only the probe has been written. The stored element, its stamp and the caller's
  // record are unchanged.
  if (!model().takeMemo(probe, memo, parts)) return platform::kErrBadParameter;
  // The host keeps the identity, group, lock, user-data and database fields of the header.
  platform::ElementHeader keep = e->record.header;
  // The caller's record replaces the body, then the saved header is put back. Only layer, storey
  // and variation are taken from the caller's header.
  probe.record = *record;
  probe.record.header = keep;
  probe.record.header.layer = record->header.layer;
  probe.record.header.storey = record->header.storey;
  probe.record.header.variation = record->header.variation;
  // A store that changes nothing keeps the element's stamp, so what was made from the
  // element (its 3D body) stays current.
  const bool same = sameContent(*e, probe);
  *e = std::move(probe);
  // sameContent is evaluated before the probe is moved into *e, since the move leaves the probe's
  // lists unspecified. Only a real change is touched. An identical store still replaces the
  // element and returns kNoError.
  if (!same) model().touch(*e);
  // The library part name is refreshed as in createElement. The caller then receives the stored
  // record with the kept header fields.
  if (const LibraryIndex* lib = model().library())
    if (const LibraryPart* part = lib->part(e->record.part.libIndex)) e->libraryPart = part->name;
  *record = e->record;
  return kNoError;
}

// Each header is looked up by guid first, then by kind and index. Elements are removed one at a
// time as they pass the checks, so an unknown, deleted or locked element stops the loop with the
// earlier ones already removed.
GSErr deleteElements(HostToken, const platform::ElementHeader* headers, int32_t count) {
  ENTER("HostDeleteElements");
  // A null array is accepted when count is 0 or negative. The loop then runs zero times and
  // kNoError is returned.
  if (!headers && count > 0) return platform::kErrNullArgument;
  for (int32_t i = 0; i < count; ++i) {
    HostElement* e = model().find(headers[i].guid);
    if (!e) e = model().element(headers[i].typeID, headers[i].index);
    if (!e || e->deleted) return platform::kErrBadIndex;
    if (e->record.header.locked) return platform::kErrGeneral;
    model().remove(*e);
  }
  return kNoError;
}

// A handle of SelectionItem records is built for each selected guid that find still resolves.
// Guids it no longer finds are skipped, so *count can be smaller than the model's selection.
GSErr getSelection(HostToken, GSHandle* items, int32_t* count) {
  ENTER("HostGetSelection");
  if (!items || !count) return platform::kErrNullArgument;
  std::vector<platform::SelectionItem> list;
  for (const Guid& g : model().selection()) {
    HostElement* e = model().find(g);
    if (!e) continue;
    platform::SelectionItem item{};
    // A kind missing from the table keeps item code 0.
    item.itemCode = 0;
    // The same table as the add-on's: kind to selection-item code.
    static const int32_t kCodes[][2] = {{1, 1},   {2, 5},   {3, 6},   {4, 10},  {5, 12},  {6, 13},  {7, 14},
                                        {8, 15},  {9, 17},  {10, 20}, {11, 26}, {12, 27}, {13, 28}, {14, 30},
                                        {15, 31}, {16, 32}, {17, 33}, {18, 37}, {19, 39}, {21, 43}, {22, 45},
                                        {23, 47}, {24, 49}, {25, 50}, {26, 52}, {29, 54}, {31, 56}};
    // The whole table is scanned. Each kind appears once in its first column, so at most one code
    // is set.
    for (const auto& c : kCodes)
      if (c[0] == e->record.header.typeID) item.itemCode = c[1];
    item.guid = g;
    item.inIndex = 1;
    list.push_back(item);
  }
  *items = self()->memory().newHandle(int64_t(list.size() * sizeof(platform::SelectionItem)));
  // A handle is requested even for an empty selection. A null handle is a memory error, and *count
  // is written only after the copy, so it is left unchanged on that error.
  if (!*items) return platform::kErrMemory;
  if (!list.empty()) std::memcpy(**items, list.data(), list.size() * sizeof(platform::SelectionItem));
  *count = int32_t(list.size());
  return kNoError;
}

// With count 0 and add false, the selection is cleared and items is ignored, even when null.
// Otherwise each guid is checked and then selected in turn, with add passed to select for each
// one.
GSErr selectElements(HostToken, const platform::SelectionItem* items, int32_t count, bool add) {
  ENTER("HostSelectElements");
  if (count == 0 && !add) {
    model().deselectAll();
    return kNoError;
  }
  // Items are checked and selected one at a time, so an unknown guid part way through returns bad
  // index with the earlier items already selected.
  if (!items) return platform::kErrNullArgument;
  for (int32_t i = 0; i < count; ++i) {
    if (!model().find(items[i].guid)) return platform::kErrBadIndex;
    model().select(items[i].guid, add);
  }
  return kNoError;
}

// The element is looked up by guid, then by kind and index. The record is zeroed before anything
// else, so an element without user data returns kNoError with every field zero and no data handle.
GSErr getUserData(HostToken, const platform::ElementHeader* header, platform::UserDataRecord* record) {
  ENTER("HostGetElementUserData");
  if (!header || !record) return platform::kErrNullArgument;
  HostElement* e = model().find(header->guid);
  if (!e) e = model().element(header->typeID, header->index);
  if (!e || e->deleted) return platform::kErrBadIndex;
  *record = platform::UserDataRecord{};
  if (!e->hasUserData) return kNoError;
  // Version, platform, flags and value are filled in, followed by a new handle holding a copy of
  // the bytes. The element keeps its own copy, and the caller gets a separate handle.
  record->version = 1;
  record->platform = 0x5757;
  record->flags = e->userFlags;
  record->value = e->userValue;
  // A zero-length handle is requested for empty user data, and memcpy is skipped then. A null
  // handle is a memory error after the other fields were already written.
  record->data = self()->memory().newHandle(int64_t(e->userData.size()));
  if (!record->data) return platform::kErrMemory;
  if (!e->userData.empty()) std::memcpy(*record->data, e->userData.data(), e->userData.size());
  return kNoError;
}

// A record without a data handle clears the bytes and the flag but leaves value and flags as
// stored. Otherwise the handle must belong to the host's memory manager, and its whole size is
// copied. The element is touched either way, and the updated header is written back to the caller.
GSErr setUserData(HostToken, platform::ElementHeader* header, const platform::UserDataRecord* record) {
  ENTER("HostSetElementUserData");
  if (!header || !record) return platform::kErrNullArgument;
  HostElement* e = model().find(header->guid);
  if (!e) return platform::kErrBadIndex;
  if (!record->data) {
    e->hasUserData = false;
    e->userData.clear();
  } else {
    // The ownership check comes before size() is asked of the handle. A handle the memory manager
    // does not own is refused before the element changes.
    if (!self()->memory().owns(record->data)) return platform::kErrBadParameter;
    e->hasUserData = true;
    e->userData.assign(*record->data, std::size_t(self()->memory().size(record->data)));
    e->userValue = record->value;
    e->userFlags = record->flags;
  }
  // The header's flag mirrors the element's own hasUserData field, so later header reads agree
  // with getUserData.
  e->record.header.hasUserData = e->hasUserData;
  model().touch(*e);
  *header = e->record.header;
  return kNoError;
}

// Only the header's marked flag is set or cleared. The element is not touched and no notification
// is sent.
GSErr linkElement(HostToken, const platform::ElementHeader* header, bool on) {
  ENTER("HostLinkElement");
  if (!header) return platform::kErrNullArgument;
  HostElement* e = model().find(header->guid);
  if (!e) return platform::kErrBadIndex;
  e->record.header.marked = on ? 1 : 0;
  return kNoError;
}

// Every item is checked before any edit, so an unknown or locked element fails the call with
// nothing edited. The model's edit returns the guids of the results, and these are written back
// into items in order.
GSErr editElements(HostToken, platform::SelectionItem* items, int32_t count, const platform::EditRecord* edit) {
  ENTER("HostEditElements");
  if (!items || !edit) return platform::kErrNullArgument;
  std::vector<Guid> guids;
  for (int32_t i = 0; i < count; ++i) {
    HostElement* e = model().find(items[i].guid);
    if (!e) return platform::kErrBadIndex;
    if (e->record.header.locked) return platform::kErrGeneral;
    guids.push_back(items[i].guid);
  }
  std::vector<Guid> done = model().edit(guids, *edit);
  // A result list of a different length returns a general error with items unchanged. By then the
  // model's edit has already run.
  if (done.size() != guids.size()) return platform::kErrGeneral;
  for (int32_t i = 0; i < count; ++i) items[i].guid = done[std::size_t(i)];
  return kNoError;
}

// The whole record is replaced with the kind's defaults, keeping only the caller's variation. When
// given, the memo is zeroed rather than filled.
GSErr getDefaults(HostToken, ElementRecord* record, platform::ElementMemoRecord* memo) {
  ENTER("HostGetElementDefaults");
  if (!record) return platform::kErrNullArgument;
  int32_t k = record->header.typeID;
  if (k < 1 || k > 42) return platform::kErrBadParameter;
  uint32_t variation = record->header.variation;
  *record = model().defaults(k);
  record->header.variation = variation;
  // A nonzero tool part for this kind and variation overrides the default's libIndex. A zero part
  // keeps the default.
  if (int32_t part = model().toolPart(k, variation)) record->part.libIndex = part;
  if (memo) *memo = platform::ElementMemoRecord{};
  return kNoError;
}

// The attribute of a record and the memo's parts; false when a part does not read.
bool takeAttribute(const platform::AttributeRecord& record, const platform::ElementMemoRecord* memo,
                   StoredAttribute& out) {
  // The record is copied first, so a null memo yields an attribute holding only the record, with
  // no skins or parameters.
  out.record = record;
  if (!memo) return true;
  MemoryManager& mem = self()->memory();
  // The skins handle must belong to the host and hold a whole number of CompositeSkinRecord. For
  // example, a handle of two and a half records' bytes fails, and an owned empty handle gives no
  // skins.
  if (memo->skins) {
    if (!mem.owns(memo->skins)) return false;
    std::size_t bytes = std::size_t(mem.size(memo->skins));
    if (bytes % sizeof(platform::CompositeSkinRecord) != 0) return false;
    const auto* skins = reinterpret_cast<const platform::CompositeSkinRecord*>(*memo->skins);
    out.skins.assign(skins, skins + bytes / sizeof(platform::CompositeSkinRecord));
  }
  // Parameters are read through a throwaway element using the element memo path, then moved into
  // the attribute. A read failure fails the whole attribute.
  if (memo->params) {
    HostElement probe;
    if (!model().takeMemo(probe, memo, platform::kMemoParams)) return false;
    out.parameters = std::move(probe.parameters);
  }
  return true;
}

// The record and memo are read into a StoredAttribute, then handed to the model. The model answers
// with the new index, and 0 means it refused. The index is written back into the caller's header
// as int16.
GSErr createAttribute(HostToken, platform::AttributeRecord* record, const platform::ElementMemoRecord* memo) {
  ENTER("HostCreateAttribute");
  if (!record) return platform::kErrNullArgument;
  StoredAttribute attribute;
  if (!takeAttribute(*record, memo, attribute)) return platform::kErrBadParameter;
  int32_t index = model().createAttribute(attribute);
  // A refusal from the model is reported as a bad parameter. The caller's header index is then
  // left as it was.
  if (index == 0) return platform::kErrBadParameter;
  record->header.index = int16_t(index);
  return kNoError;
}

// The attribute must already exist under the record's kind and index. The fetched copy in existing
// is used only for that check.
GSErr modifyAttribute(HostToken, const platform::AttributeRecord* record, const platform::ElementMemoRecord* memo) {
  ENTER("HostModifyAttribute");
  if (!record) return platform::kErrNullArgument;
  platform::AttributeRecord existing{};
  if (!model().attribute(record->header.typeID, record->header.index, existing)) return platform::kErrBadIndex;
  StoredAttribute attribute;
  if (!takeAttribute(*record, memo, attribute)) return platform::kErrBadParameter;
  // The flag passed is true when no memo was given at all, and modifyAttribute's answer is mapped
  // to kNoError or bad parameter.
  return model().modifyAttribute(attribute, memo == nullptr) ? kNoError : platform::kErrBadParameter;
}

#undef ENTER

}  // namespace

// Fills the table's sixteen model entries with the functions above. Other entries of the table are
// not written here.
void installModelOperations(platform::HostFunctionTable& t) {
  t.HostGetElement = &getElement;
  t.HostGetElementList = &getElementList;
  t.HostFilterElement = &filterElement;
  t.HostGetElementMemo = &getElementMemo;
  t.HostCreateElement = &createElement;
  t.HostChangeElement = &changeElement;
  t.HostDeleteElements = &deleteElements;
  t.HostGetSelection = &getSelection;
  t.HostSelectElements = &selectElements;
  t.HostGetElementUserData = &getUserData;
  t.HostSetElementUserData = &setUserData;
  t.HostLinkElement = &linkElement;
  t.HostEditElements = &editElements;
  t.HostGetElementDefaults = &getDefaults;
  t.HostCreateAttribute = &createAttribute;
  t.HostModifyAttribute = &modifyAttribute;
}

// ---- dispatcher codes ----

namespace {

// The drawings' scale (1:100) and the screen the host's windows show them on.
constexpr double kDrawingScale = 100.0;
// Pixels per inch used by 'PTOC' to turn window pixels into model lengths, together with
// kDrawingScale.
constexpr double kScreenDpi = 96.0;
constexpr double kPi = 3.14159265358979323846;

// A box growing point by point.
struct Extent {
  // False until the first point. The bounds are zeros without meaning while it stays false, and
  // callers check it.
  bool any = false;
  double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
  // The first point sets both corners, and later points only widen them. z defaults to 0 for
  // plan-only points.
  void take(double x, double y, double z = 0) {
    if (!any) {
      x0 = x1 = x;
      y0 = y1 = y;
      z0 = z1 = z;
      any = true;
      return;
    }
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    z0 = std::min(z0, z);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
    z1 = std::max(z1, z);
  }
  // The plan points of the arc about (cx, cy) of radius r from angle start through sweep
  // (counter-clockwise when positive): its ends and where it crosses the axes.
  void takeArc(double cx, double cy, double r, double start, double sweep, double z = 0) {
    // A clockwise sweep is turned into the same arc swept counter-clockwise from its other end.
    // For example, start −π/2 with sweep −π becomes start −3π/2 with sweep π.
    if (sweep < 0) {
      start += sweep;
      sweep = -sweep;
    }
    // Beyond a full turn the arc only repeats points, so the sweep is capped at 2π.
    sweep = std::min(sweep, 2 * kPi);
    take(cx + r * std::cos(start), cy + r * std::sin(start), z);
    take(cx + r * std::cos(start + sweep), cy + r * std::sin(start + sweep), z);
    const double quarter = kPi / 2;
    // The loop visits the multiples of π/2 from start up to, but not including, start + sweep,
    // where x or y reach their extremes. For example, start 0.3 with sweep π visits π/2 and π,
    // which give the arc's topmost and leftmost points.
    for (double a = std::ceil(start / quarter) * quarter; a < start + sweep; a += quarter)
      take(cx + r * std::cos(a), cy + r * std::sin(a), z);
  }
};

// The extent of the current database's placed objects and polygons ('GEX2', 'GZOM').
platform::BoxRecord drawingExtent(ProjectModel& m) {
  // Only objects and lamps add their placement point, while every live element adds its polygon
  // coordinates. An empty database yields an all-zero box, because Extent starts at zero.
  Extent e;
  for (auto& kind : m.currentDatabase().kinds)
    for (auto& element : kind.second) {
      if (element->deleted) continue;
      if (kind.first == platform::kObject || kind.first == platform::kLamp)
        e.take(element->record.part.pos.x, element->record.part.pos.y);
      // Coordinate index 0 is skipped, here as in polygonBox.
      for (std::size_t i = 1; i < element->polygon.coords.size(); ++i)
        e.take(element->polygon.coords[i].x, element->polygon.coords[i].y);
    }
  return platform::BoxRecord{e.x0, e.y0, e.x1, e.y1};
}

// True for an area a window can show: finite corners, the lower one first.
bool visibleArea(const platform::BoxRecord& box) {
  // An inverted box such as xMin 10 with xMax 5, or any infinite or NaN corner, is refused. A box
  // of zero size passes.
  return std::isfinite(box.xMin) && std::isfinite(box.yMin) && std::isfinite(box.xMax) && std::isfinite(box.yMax) &&
         box.xMin <= box.xMax && box.yMin <= box.yMax;
}

// These are the kinds whose box comes from placedBox: a placement point with a size, an angle and
// a height.
bool placedKind(int32_t k) {
  return k == platform::kWindow || k == platform::kDoor || k == platform::kObject || k == platform::kLamp ||
         k == platform::kLabel || k == platform::kZone || k == platform::kSectionReference ||
         k == platform::kElevationReference;
}

// The elevation of a plan element's storey.
double storeyElevation(ProjectModel& m, const HostElement& e) {
  // Only plan elements have a storey elevation. Other databases, and a storey index missing from
  // the list, give 0.
  if (e.record.header.databaseKind != platform::kDatabasePlan) return 0;
  for (const FileStorey& s : m.storeys())
    if (s.index == e.record.header.storey) return s.elevation;
  return 0;
}

// The box of a placed part: its bodies' when it has a 3D model, else its A by B footprint
// from the placement point (the other way along x when mirrored), turned by its angle and
// rising by its height.
void placedBox(const HostElement& e, double base, Extent& box) {
  // Plan objects and lamps with a body range use their generated bodies' boxes, with z made
  // relative by subtracting base. Bodies missing from the range are skipped.
  Host& host = *Host::current();
  int32_t first = 0, last = -1;
  const auto& h = e.record.header;
  if (h.databaseKind == platform::kDatabasePlan && (h.typeID == platform::kObject || h.typeID == platform::kLamp) &&
      host.bodies().bodyRange(h.typeID, h.index, first, last)) {
    for (int32_t b = first; b <= last; ++b) {
      const GeneratedBody* body = host.bodies().body(b);
      if (!body) continue;
      box.take(body->boxMin.x, body->boxMin.y, body->boxMin.z - base);
      box.take(body->boxMax.x, body->boxMax.y, body->boxMax.z - base);
    }
    // When no body added a point, control falls through to the footprint.
    if (box.any) return;
  }
  const auto& p = e.record.part;
  // For example, xRatio 2, yRatio 1 and angle π/2 at (10, 0) give corners (10,0), (10,2), (9,2)
  // and (9,0). Mirroring flips a to −2 before the turn.
  double a = p.mirrored ? -p.xRatio : p.xRatio, b = p.yRatio, c = std::cos(p.angle), s = std::sin(p.angle);
  const double xs[4] = {0, a, a, 0}, ys[4] = {0, 0, b, b};
  for (int i = 0; i < 4; ++i) {
    box.take(p.pos.x + xs[i] * c - ys[i] * s, p.pos.y + xs[i] * s + ys[i] * c, 0);
    // Each corner is taken at 0 and at the part's height, so z spans 0 to height.
    box.take(p.pos.x + xs[i] * c - ys[i] * s, p.pos.y + xs[i] * s + ys[i] * c, p.height);
  }
}

// The plan extent of a polygon memo, arcs included.
void polygonBox(const StoredPolygon& poly, double z0, double z1, Extent& box) {
  // Every point is taken at both z0 and z1, so the box spans the given thickness.
  for (std::size_t i = 1; i < poly.coords.size(); ++i) {
    box.take(poly.coords[i].x, poly.coords[i].y, z0);
    box.take(poly.coords[i].x, poly.coords[i].y, z1);
  }
  for (const platform::PolyArcRecord& arc : poly.arcs) {
    // Arcs whose indices fall outside the coordinates, or whose angle is not finite, are skipped.
    // Their end points are already in the box from the loop above.
    if (arc.begIndex < 1 || arc.endIndex < 1 || std::size_t(arc.begIndex) >= poly.coords.size() ||
        std::size_t(arc.endIndex) >= poly.coords.size() || !std::isfinite(arc.angle))
      continue;
    const platform::Coord2D& a = poly.coords[std::size_t(arc.begIndex)];
    const platform::Coord2D& b = poly.coords[std::size_t(arc.endIndex)];
    double dx = b.x - a.x, dy = b.y - a.y, d = std::hypot(dx, dy), half = arc.angle / 2;
    // A zero-length chord, or a half-angle whose sine is near 0 (an angle near 0 or a full turn),
    // gives no usable centre and is skipped.
    if (d <= 0 || std::fabs(std::sin(half)) < 1e-12) continue;
    // The centre lies off the chord's middle, to its left for a counter-clockwise arc.
    double off = d / 2 / std::tan(half);
    double cx = (a.x + b.x) / 2 - dy / d * off, cy = (a.y + b.y) / 2 + dx / d * off;
    double r = std::hypot(a.x - cx, a.y - cy);
    box.takeArc(cx, cy, r, std::atan2(a.y - cy, a.x - cx), arc.angle, z0);
    box.takeArc(cx, cy, r, std::atan2(a.y - cy, a.x - cx), arc.angle, z1);
  }
}

// The box of a text: its width by its height from its point (the bottom left of its first
// line), turned by its angle. A text without a width or height gets one from its size (paper
// millimetres at the drawing's scale), its lines and its longest line (0.6 of the height a
// character).
void textBox(const HostElement& e, Extent& box) {
  const platform::TextRecord& t = e.record.text;
  double width = t.width, height = t.height;
  // Writing !(x > 0) also catches NaN, so a NaN width or height is rebuilt too. Only the missing
  // dimension is replaced.
  if (!(width > 0) || !(height > 0)) {
    // Size is read as paper millimetres. For example, size 2.5 at 1:100 gives a line height of
    // 0.25 in model units.
    double line = std::max(t.size, 0.0) / 1000.0 * kDrawingScale;
    std::size_t lines = 1, longest = 0, run = 0;
    for (char c : e.text) {
      if (c == '\n') {
        ++lines;
        run = 0;
      } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        // Only UTF-8 lead bytes are counted and continuation bytes 10xxxxxx are skipped, so a
        // two-byte letter counts once.
        longest = std::max(longest, ++run);
      }
    }
    if (!(height > 0)) height = line * double(lines);
    // For example, size 2.5 with text "ab\ncde" has 2 lines, giving height 0.5, and a longest line
    // of 3, giving width 0.25 × 0.6 × 3 = 0.45.
    if (!(width > 0)) width = line * 0.6 * double(longest);
  }
  double c = std::cos(t.angle), s = std::sin(t.angle);
  const double xs[4] = {0, width, width, 0}, ys[4] = {0, 0, height, height};
  for (int i = 0; i < 4; ++i) box.take(t.loc.x + xs[i] * c - ys[i] * s, t.loc.y + xs[i] * s + ys[i] * c);
}

}  // namespace

// The element's box for 'CABO' (README.md, "Host model"); false for a kind without one.
bool elementBox(const HostElement& e, platform::Box3DRecord& out) {
  // A box rule is picked by kind. Kinds not listed return false, as do boxes without any point or
  // with any non-finite bound. Texts, lines, hotspots, arcs and circles get z 0.
  ProjectModel& m = model();
  const int32_t k = e.record.header.typeID;
  const ElementRecord& r = e.record;
  Extent box;
  if (placedKind(k)) {
    // The base is the storey's elevation plus the part's level. Body z values are reduced by it,
    // so they come out measured from the part's own base.
    placedBox(e, storeyElevation(m, e) + r.part.level, box);
  } else if (k == platform::kSlab || k == platform::kRoof || k == platform::kMesh || k == platform::kHatch ||
             k == platform::kPolyLine || k == platform::kPlacedDrawing) {
    // A polygon element's thickness hangs below its level.
    polygonBox(e.polygon, -std::max(r.polygon.thickness, 0.0), 0, box);
  } else if (k == platform::kWall || k == platform::kColumn || k == platform::kBeam || (k >= 37 && k <= 42)) {
    // Walls, columns, beams and kinds 37 to 42 use the solid record's reference line from begC to
    // endC.
    const platform::SolidElementRecord& w = r.solid;
    double dx = w.endC.x - w.begC.x, dy = w.endC.y - w.begC.y, len = std::hypot(dx, dy);
    // A negative height is clamped to 0, so the box still spans z from 0.
    double top = std::max(w.height, 0.0);
    if (len > 0) {
      // The reference line, widened by the width to its left.
      double nx = -dy / len * w.width, ny = dx / len * w.width;
      for (double z : {0.0, top}) {
        box.take(w.begC.x, w.begC.y, z);
        box.take(w.endC.x, w.endC.y, z);
        box.take(w.begC.x + nx, w.begC.y + ny, z);
        box.take(w.endC.x + nx, w.endC.y + ny, z);
      }
    } else {
      // A column: its width by its depth about its point.
      for (double z : {0.0, top}) {
        // For example, width 0.4 and depth 0.6 at (1,1) give a box from (0.8, 0.7) to (1.2, 1.3).
        box.take(w.begC.x - w.width / 2, w.begC.y - w.depth / 2, z);
        box.take(w.begC.x + w.width / 2, w.begC.y + w.depth / 2, z);
      }
    }
  } else if (k == platform::kLine || k == platform::kDimension) {
    box.take(r.line.begC.x, r.line.begC.y);
    box.take(r.line.endC.x, r.line.endC.y);
  } else if (k == platform::kHotspot) {
    box.take(r.line.begC.x, r.line.begC.y);
  } else if (k == platform::kArc || k == platform::kCircle) {
    const platform::CircleRecord& c = r.circle;
    // A negative radius is used by its magnitude.
    double r0 = std::fabs(c.r);
    if (k == platform::kCircle || c.whole) {
      box.take(c.origC.x - r0, c.origC.y - r0);
      box.take(c.origC.x + r0, c.origC.y + r0);
    } else {
      // The sweep is folded into (0, 2π]. For example, begAng 3 and endAng 1 give −2, which
      // becomes 2π − 2 ≈ 4.28 counter-clockwise. Equal angles become a full turn.
      double sweep = c.endAng - c.begAng;
      if (std::isfinite(sweep)) {
        sweep = std::fmod(sweep, 2 * kPi);
        if (sweep <= 0) sweep += 2 * kPi;
        box.takeArc(c.origC.x, c.origC.y, r0, c.begAng, sweep);
      }
    }
  } else if (k == platform::kText) {
    textBox(e, box);
  } else {
    return false;
  }
  // A polygon element without coordinates, for example, adds no point and reports no box.
  if (!box.any) return false;
  out = platform::Box3DRecord{box.x0, box.y0, box.z0, box.x1, box.y1, box.z1};
  // A NaN or infinity in any bound, coming from bad coordinates or angles, makes the whole box
  // unavailable.
  for (double v : {out.xMin, out.yMin, out.zMin, out.xMax, out.yMax, out.zMax})
    if (!std::isfinite(v)) return false;
  return true;
}

// Returns true when the code is a database code, with the outcome in result. False means another
// dispatcher must handle the code, and result stays kNoError. The form return result = e, true
// sets the error and still reports the code as handled.
bool modelDatabase(uint32_t code, void* p1, void* p2, void* p3, GSErr& result) {
  using platform::fourcc;
  ProjectModel& m = model();
  result = kNoError;
  switch (code) {
    case fourcc("GDAT"):
      if (!p1) return result = platform::kErrNullArgument, true;
      *static_cast<int32_t*>(p1) = m.current().kind;
      if (p2) *static_cast<int32_t*>(p2) = m.current().index;
      if (p3) *static_cast<int16_t*>(p3) = m.current().number;
      return true;
    case fourcc("SDAT"): {
      if (!p1) return result = platform::kErrNullArgument, true;
      // The target is built from separate pointers: p1 gives the kind, p3 the number (0 if absent)
      // and p2 the index (0 if absent). The third field is 0. An id that setCurrent refuses is
      // reported as bad index.
      platform::DatabaseRecord id{*static_cast<const int32_t*>(p1), p3 ? *static_cast<const int16_t*>(p3) : int16_t(0), 0,
                                  p2 ? *static_cast<const int32_t*>(p2) : 0};
      if (!m.setCurrent(id)) result = platform::kErrBadIndex;
      return true;
    }
    case fourcc("CDAT"):
      if (!p1) return result = platform::kErrNullArgument, true;
      if (!m.setCurrent(*static_cast<const platform::DatabaseRecord*>(p1))) result = platform::kErrBadIndex;
      return true;
    case fourcc("GSDI"): case fourcc("GDDI"): case fourcc("GEDI"): case fourcc("GIED"): case fourcc("GLDI"):
    case fourcc("GMDI"): case fourcc("GWDI"): case fourcc("GD3D"): {
      if (!p1) return result = platform::kErrNullArgument, true;
      // Each listing code maps to one database kind. GD3D falls through to the last arm.
      int32_t kind = code == fourcc("GSDI")   ? platform::kDatabaseSection
                     : code == fourcc("GDDI") ? platform::kDatabaseDetail
                     : code == fourcc("GEDI") ? platform::kDatabaseElevation
                     : code == fourcc("GIED") ? platform::kDatabaseInteriorElevation
                     : code == fourcc("GLDI") ? platform::kDatabaseLayout
                     : code == fourcc("GMDI") ? platform::kDatabaseMasterLayout
                     : code == fourcc("GWDI") ? platform::kDatabaseWorksheet
                                              : platform::kDatabaseDocument3D;
      // The ids of that kind are copied into a new handle in p1. No match gives an empty handle,
      // not an error.
      std::vector<platform::DatabaseRecord> ids;
      for (const platform::DatabaseRecord& id : m.databaseIds())
        if (id.kind == kind) ids.push_back(id);
      GSHandle h = self()->memory().newHandle(int64_t(ids.size() * sizeof(platform::DatabaseRecord)));
      if (!h) return result = platform::kErrMemory, true;
      if (!ids.empty()) std::memcpy(*h, ids.data(), ids.size() * sizeof(platform::DatabaseRecord));
      *static_cast<GSHandle*>(p1) = h;
      return true;
    }
    case fourcc("GEFA"): {
      if (!p1 || !p2) return result = platform::kErrNullArgument, true;
      // GEFA copies the full record and GIDH only the header of the element found by guid. An
      // unknown guid is bad index.
      HostElement* e = m.find(*static_cast<const Guid*>(p1));
      if (!e) return result = platform::kErrBadIndex, true;
      *static_cast<ElementRecord*>(p2) = e->record;
      return true;
    }
    case fourcc("GIDH"): {
      if (!p1 || !p2) return result = platform::kErrNullArgument, true;
      HostElement* e = m.find(*static_cast<const Guid*>(p1));
      if (!e) return result = platform::kErrBadIndex, true;
      *static_cast<platform::ElementHeader*>(p2) = e->record.header;
      return true;
    }
    case fourcc("HDEE"): case fourcc("DRWE"): {
      if (!p1) return result = platform::kErrNullArgument, true;
      // Only a view record is passed to note. The element's own data is not changed here.
      const Guid& g = *static_cast<const Guid*>(p1);
      if (!m.find(g)) return result = platform::kErrBadIndex, true;
      ProjectModel::ViewRecord r;
      r.what = code == fourcc("HDEE") ? "hide" : "redraw";
      r.guid = g;
      m.note(r);
      return true;
    }
    case fourcc("CABO"): {
      if (!p1 || !p2) return result = platform::kErrNullArgument, true;
      const auto& h = *static_cast<const platform::ElementHeader*>(p1);
      // An all-zero guid selects lookup by kind and index. Any other guid is looked up as given.
      HostElement* e = platform::isZero(h.guid) ? m.element(h.typeID, h.index) : m.find(h.guid);
      if (!e || e->deleted || !elementBox(*e, *static_cast<platform::Box3DRecord*>(p2)))
        return result = platform::kErrBadIndex, true;
      return true;
    }
    case fourcc("GCUT"): {
      if (!p1 || !p2) return result = platform::kErrNullArgument, true;
      HostDatabase* db = m.database(*static_cast<const platform::DatabaseRecord*>(p1));
      // Only section, elevation and interior-elevation databases give a cut line. Other kinds, and
      // an unknown id, are bad index. p3 optionally receives the angle.
      if (!db || (db->id.kind != platform::kDatabaseSection && db->id.kind != platform::kDatabaseElevation &&
                  db->id.kind != platform::kDatabaseInteriorElevation))
        return result = platform::kErrBadIndex, true;
      *static_cast<platform::SegmentRecord*>(p2) = db->cut;
      if (p3) *static_cast<double*>(p3) = db->angle;
      return true;
    }
    default:
      return false;
  }
}

bool modelEnvironment(uint32_t code, void* p1, void* p2, void*, GSErr& result) {
  using platform::fourcc;
  ProjectModel& m = model();
  result = kNoError;
  switch (code) {
    case fourcc("GSTO"): {
      if (!p1 || !p2) return result = platform::kErrNullArgument, true;
      const auto& storeys = m.storeys();
      // The handle is filled in place after it is made. p1 receives the current storey as int16
      // and p2 the handle, both written only on success.
      GSHandle h = self()->memory().newHandle(int64_t(storeys.size() * sizeof(platform::StoreyRecord)));
      if (!h) return result = platform::kErrMemory, true;
      auto* r = reinterpret_cast<platform::StoreyRecord*>(*h);
      for (std::size_t i = 0; i < storeys.size(); ++i) {
        r[i] = platform::StoreyRecord{};
        r[i].index = int16_t(storeys[i].index);
        r[i].elevation = storeys[i].elevation;
        // Each record is zeroed first, and strncpy copies at most size − 1 bytes. A name longer
        // than the field is therefore cut with its last byte still 0.
        std::strncpy(r[i].name, storeys[i].name.c_str(), sizeof r[i].name - 1);
      }
      *static_cast<int16_t*>(p1) = int16_t(m.currentStorey());
      *static_cast<GSHandle*>(p2) = h;
      return true;
    }
    case fourcc("CSTO"): {
      if (!p1) return result = platform::kErrNullArgument, true;
      int16_t n = *static_cast<const int16_t*>(p1);
      bool known = false;
      // The storey must already be in the list. setStoreys is then called with the unchanged list
      // and n as the current storey.
      for (const auto& s : m.storeys()) known = known || s.index == n;
      if (!known) return result = platform::kErrBadIndex, true;
      m.setStoreys(m.storeys(), n);
      return true;
    }
    case fourcc("GATT"): {
      if (!p1) return result = platform::kErrNullArgument, true;
      auto* r = static_cast<platform::AttributeRecord*>(p1);
      // Kind and index are read from the caller's record, which is overwritten in place on
      // success.
      if (!m.attribute(r->header.typeID, r->header.index, *r)) return result = platform::kErrBadIndex, true;
      return true;
    }
    case fourcc("GATM"): {
      if (!p1 || !p2) return result = platform::kErrNullArgument, true;
      const auto& h = *static_cast<const platform::AttributeHeader*>(p1);
      auto& memo = *static_cast<platform::ElementMemoRecord*>(p2);
      platform::AttributeRecord existing{};
      if (!m.attribute(h.typeID, h.index, existing)) return result = platform::kErrBadIndex, true;
      // The memo is zeroed first. An attribute without stored extras returns an empty memo with
      // kNoError.
      memo = platform::ElementMemoRecord{};
      const StoredAttribute* stored = m.storedAttribute(h.typeID, h.index);
      if (!stored) return true;
      HostElement probe;
      // Parameters go back out through the element memo path on a throwaway element. An error
      // there is returned in result while the code still counts as handled.
      probe.parameters = stored->parameters;
      if ((result = m.giveMemo(probe, memo, platform::kMemoParams)) != kNoError) return true;
      if (!stored->skins.empty()) {
        std::size_t bytes = stored->skins.size() * sizeof(platform::CompositeSkinRecord);
        // Skins are copied into a new handle sized from the stored count. A null handle is a
        // memory error, with the parameters already given.
        memo.skins = self()->memory().newHandle(int64_t(bytes));
        if (!memo.skins) return result = platform::kErrMemory, true;
        std::memcpy(*memo.skins, stored->skins.data(), bytes);
      }
      return true;
    }
    default:
      return false;
  }
}

// Handles NTOE, GMGR, NCLP and GCLP in turn. Any other code returns false for another dispatcher.
bool modelGoodies(uint32_t code, void* p1, void* p2, void*, GSErr& result) {
  using platform::fourcc;
  result = kNoError;
  if (code == fourcc("NTOE")) {
    if (!p1 || !p2) return result = platform::kErrNullArgument, true;
    static const int32_t kCodes[][2] = {{1, 1},   {2, 5},   {3, 6},   {4, 10},  {5, 12},  {6, 13},  {7, 14},
                                        {8, 15},  {9, 17},  {10, 20}, {11, 26}, {12, 27}, {13, 28}, {14, 30},
                                        {15, 31}, {16, 32}, {17, 33}, {18, 37}, {19, 39}, {21, 43}, {22, 45},
                                        {23, 47}, {24, 49}, {25, 50}, {26, 52}, {29, 54}, {31, 56}};
    // NTOE searches the table's second column for the item and writes the first. The table must
    // stay equal to the one in getSelection for the two to be inverse. An unknown item is a bad
    // parameter.
    int32_t item = *static_cast<const int32_t*>(p1);
    for (const auto& c : kCodes)
      if (c[1] == item) return *static_cast<int32_t*>(p2) = c[0], true;
    result = platform::kErrBadParameter;
    return true;
  }
  // A known element's main group guid is written to p2, exactly as mainGroup returns it.
  if (code == fourcc("GMGR")) {
    if (!p1 || !p2) return result = platform::kErrNullArgument, true;
    const Guid& element = *static_cast<const Guid*>(p1);
    if (!model().find(element)) return result = platform::kErrBadIndex, true;
    *static_cast<Guid*>(p2) = model().mainGroup(element);
    return true;
  }
  // NCLP always writes 0 to p1. GCLP always answers bad index.
  if (code == fourcc("NCLP")) {
    if (!p1) return result = platform::kErrNullArgument, true;
    *static_cast<int32_t*>(p1) = 0;
    return true;
  }
  if (code == fourcc("GCLP")) return result = platform::kErrBadIndex, true;
  return false;
}

// Same protocol as modelDatabase. r is filled by the codes that note a view record.
bool modelAutomate(uint32_t code, void* p1, void* p2, void*, GSErr& result) {
  using platform::fourcc;
  ProjectModel& m = model();
  result = kNoError;
  ProjectModel::ViewRecord r;
  switch (code) {
    case fourcc("ZOOM"): {
      if (!p1) return result = platform::kErrNullArgument, true;
      const auto& box = *static_cast<const platform::BoxRecord*>(p1);
      // A non-finite or inverted box is refused before anything is stored or noted.
      if (!visibleArea(box)) return result = platform::kErrBadParameter, true;
      // The window shows the area from now on: 'GZOM' answers it, the project file keeps it.
      HostDatabase& shown = m.currentDatabase();
      // The zoom belongs to the current database only, so switching databases changes what GZOM
      // answers.
      shown.zoom = box;
      shown.zoomed = true;
      r.what = "zoom";
      r.box = box;
      m.note(r);
      return true;
    }
    // These codes only note a named view record and take no parameters.
    case fourcc("RBLD"): r.what = "rebuild"; m.note(r); return true;
    case fourcc("RBDB"): r.what = "rebuildAll"; m.note(r); return true;
    case fourcc("DRDB"): r.what = "redrawAll"; m.note(r); return true;
    case fourcc("CHWD"): r.what = "front"; m.note(r); return true;
    case fourcc("GEX2"): case fourcc("GZOM"): {
      if (!p1) return result = platform::kErrNullArgument, true;
      const HostDatabase& shown = m.currentDatabase();
      // GZOM answers the stored zoom only after a ZOOM on this database. GEX2, and GZOM before any
      // zoom, answer the drawing extent computed afresh.
      const bool visible = code == fourcc("GZOM") && shown.zoomed;
      *static_cast<platform::BoxRecord*>(p1) = visible ? shown.zoom : drawingExtent(m);
      return true;
    }
    case fourcc("GSCL"):
      if (!p1) return result = platform::kErrNullArgument, true;
      *static_cast<double*>(p1) = kDrawingScale;
      return true;
    case fourcc("PTOC"): {
      if (!p1 || !p2) return result = platform::kErrNullArgument, true;
      const auto& screen = *static_cast<const platform::Coord2D*>(p1);
      if (!std::isfinite(screen.x) || !std::isfinite(screen.y)) return result = platform::kErrBadParameter, true;
      // The window shows the drawing at its scale on a screen of kScreenDpi pixels an inch,
      // its top-left corner at the top-left of the drawing's extent.
      const platform::BoxRecord extent = drawingExtent(m);
      // A pixel is 0.0254 m ÷ 96 × 100 ≈ 0.02646 model units, so pixel x 96 lands 2.54 right of
      // the extent's left edge. Screen y grows downward and is subtracted from the extent's top.
      const double pixel = 0.0254 / kScreenDpi * kDrawingScale;
      *static_cast<platform::Coord2D*>(p2) = {extent.xMin + screen.x * pixel, extent.yMax - screen.y * pixel};
      return true;
    }
    default:
      return false;
  }
}

// Handles the six element-tool codes. Any other code returns false with result left as kNoError.
// Every guid is checked before any change, so an unknown one fails with nothing done.
bool modelElementTool(const void* elements, int32_t count, uint32_t code, GSErr& result) {
  using platform::fourcc;
  ProjectModel& m = model();
  result = kNoError;
  if (code != fourcc("GRUP") && code != fourcc("UGRP") && code != fourcc("LOCK") && code != fourcc("ULCK") &&
      code != fourcc("OFR1") && code != fourcc("OBA1"))
    return false;
  // A null array is accepted when count is 0 or negative. The chosen operation then runs on an
  // empty list.
  if (!elements && count > 0) return result = platform::kErrNullArgument, true;
  const auto* items = static_cast<const platform::SelectionItem*>(elements);
  std::vector<Guid> guids;
  for (int32_t i = 0; i < count; ++i) {
    if (!m.find(items[i].guid)) return result = platform::kErrBadIndex, true;
    guids.push_back(items[i].guid);
  }
  if (code == fourcc("GRUP") || code == fourcc("UGRP")) {
    // Regrouping edits every element below the groups it touches.
    if (!m.regroupable(guids)) return result = platform::kErrGeneral, true;
    // Ungrouping ignores regroup's answer, while grouping treats an all-zero guid from it as a bad
    // parameter.
    if (code == fourcc("UGRP")) m.regroup(guids, true);
    else if (platform::isZero(m.regroup(guids, false))) result = platform::kErrBadParameter;
  } else if (code == fourcc("LOCK") || code == fourcc("ULCK")) {
    // LOCK sets and ULCK clears the lock on every listed element through the model.
    m.lock(guids, code == fourcc("LOCK"));
  } else {
    // Display order: to the front or the back of the drawing order.
    int32_t step = code == fourcc("OFR1") ? 1 : -1;
    // OFR1 raises each element's drawIndex by 1 and OBA1 lowers it by 1, one step per call. Each
    // element is touched.
    for (const Guid& g : guids) {
      HostElement* e = m.find(g);
      // find cannot miss here, since every guid was found above and nothing has been removed
      // since.
      e->record.header.drawIndex += step;
      m.touch(*e);
    }
  }
  return true;
}

}  // namespace standin
