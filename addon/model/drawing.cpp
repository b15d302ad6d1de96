/*
 * Reads and writes one host database's elements through the host function table. Elements are
 * found by stepping kind by kind over host indices 1 to the host's count, each index passed
 * through the host filter and read into a wrapper made by the model creators; iterators carry one
 * element and a cloned filter and step on with findNext. The selection is cached as links, sorted
 * on demand for inSelection, and storeys on first use; calls that change the selection drop or
 * replace that cache. Host results go through record(), and walkFailed_ tells a failed read from
 * the end of a walk. Cut planes also step over their section proxies, reading each as the element
 * behind it.
 */
#include "model/drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/project.h"
#include "model/selection.h"
#include "runtime/addon.h"
#include "runtime/environment.h"
#include "runtime/host_interface.h"
#include "runtime/memory.h"

namespace lunvik {

using platform::fourcc;
using platform::GSErr;
using platform::HostFunctionTable;
using platform::kNoError;

// ---- filters ----

Drawing::Filter::Filter(int32_t bits, int32_t kind, bool selected, bool reuse, bool userData)
    : filterBits(bits), typeID(kind), reuseCount(reuse), selectedOnly(selected), withUserDataOnly(userData) {}
Drawing::Filter::Filter(int32_t kind, bool selected, bool reuse, bool userData)
    : Filter(0, kind, selected, reuse, userData) {}
// Kind 0 matches any kind; no filter bits and no reuse of the last count.
Drawing::Filter::Filter(bool selected, bool userData) : Filter(0, 0, selected, false, userData) {}

// ---- iterators ----

Drawing::iterator::iterator(Drawing* drawing, std::unique_ptr<Element> current, std::unique_ptr<Filter> filter,
                            bool writeBack)
    : drawing_(drawing), current_(std::move(current)), filter_(std::move(filter)), writeBack_(writeBack) {
  // position_ is where operator++ steps on from, even after release() has handed the element out.
  if (current_) position_ = current_->link();
}

Drawing::iterator::~iterator() = default;

// The element leaves the iterator without being written back; released_ lets the next ++ still
// step from its position.
std::unique_ptr<Element> Drawing::iterator::release() {
  if (current_) {
    position_ = current_->link();
    released_ = true;
  }
  return std::move(current_);
}

Drawing::iterator& Drawing::iterator::operator++() {
  // An iterator with neither an element nor a released one is at the end and stays there.
  if (!drawing_ || (!current_ && !released_)) return *this;
  if (current_) {
    // With writeBack the element is stored before the iterator moves on; a failed store does not
    // stop the step.
    if (writeBack_) drawing_->store(*current_);
    position_ = current_->link();
    // Stepping goes by the stepped link, not the (maybe proxied) element's.
    if (position_.proxyType() == platform::kSectionProxy)
      position_ = ElementLink(platform::kSectionProxy, position_.proxyIndex(), position_.proxyGuid(),
                              position_.proxyDatabase());
    current_.reset();
  }
  released_ = false;
  // The iterator's own filter is passed, so with reuseCount the count learned by one step serves
  // the following ones.
  current_ = drawing_->findNext(position_, true, *filter_);
  if (current_) {
    position_ = current_->link();
    if (position_.proxyType() == platform::kSectionProxy)
      position_ = ElementLink(platform::kSectionProxy, position_.proxyIndex(), position_.proxyGuid(),
                              position_.proxyDatabase());
  }
  return *this;
}

// ---- drawings ----

Drawing::Drawing(Project* project, const platform::DatabaseRecord& identity) : project_(project), identity_(identity) {}
Drawing::~Drawing() = default;

// Without a project there is nothing to activate: kErrNoProject is recorded and the call fails.
bool Drawing::activate() { return project_ ? project_->activate(*this) : record(platform::kErrNoProject); }

// Only the caches go; the next selection or storey read asks the host again. currentStorey_ is
// kept.
void Drawing::releaseCaches() {
  selectionCache_.reset();
  storeys_.reset();
  selectionSorted_ = false;
}

Library* Drawing::library() const { return project_ ? &project_->library() : nullptr; }
Specification* Drawing::specification() const { return project_ ? &project_->specification() : nullptr; }

bool Drawing::passesUserData(const platform::ElementHeader& header) const {
  Addon* addon = theAddon();
  // Without link checking every element passes; otherwise only one the host has user data for
  // does, and a failed read counts as none.
  if (!addon || !addon->checksElementLinks()) return true;
  platform::UserDataRecord record{};
  if (host().call(&HostFunctionTable::HostGetElementUserData, &header, &record) != kNoError) return false;
  bool has = record.data != nullptr;
  disposeHandle(record.data);
  return has;
}

std::unique_ptr<Element> Drawing::findByGuid(const ElementLink& link) {
  if (!activate()) return nullptr;
  ElementLink resolved;
  if (!resolveLink(resolved, link, nullptr)) return nullptr;
  // A link with a GUID is looked up by GUID first; when that lookup, or making a wrapper for what
  // it finds, fails, the element is read through getElement instead.
  if (!platform::isZero(resolved.guidValue())) {
    platform::ElementRecord found{};
    platform::Guid guid = resolved.guidValue();
    if (record(host().call(&HostFunctionTable::HostDatabase, fourcc("GEFA"), &guid, &found, nullptr))) {
      ElementLink fresh(found.header);
      fresh.setDatabase(identity_);
      auto element = Environment::instance().models().creators.create(found, fresh);
      if (element) {
        element->setDrawing(this);
        // Memo parts are read at once unless the drawing defers memo loading.
        if (!deferMemoLoading()) element->loadMemo(platform::kMemoAll, nullptr);
        return element;
      }
    }
  }
  return getElement(link, nullptr);
}

void Drawing::loadSelection() {
  // Read once: the cache stays, empty after a failed host call, until a selection change or
  // releaseCaches() drops it; only a failed activation leaves it null.
  if (selectionCache_) return;
  if (!activate()) return;
  platform::GSHandle items = nullptr;
  int32_t n = 0;
  auto cache = std::make_unique<ElemRefList>();
  cache->reserve(1000);
  if (record(host().call(&HostFunctionTable::HostGetSelection, &items, &n)) && items) {
    // The count is the smaller of what the host reports and what the handle holds: n of 5 with
    // room for 3 items reads 3, and a negative n reads none.
    std::size_t count = std::min<std::size_t>(std::size_t(std::max(n, 0)), handleSize(items) / sizeof(platform::SelectionItem));
    const auto* item = reinterpret_cast<const platform::SelectionItem*>(*items);
    for (std::size_t i = 0; i < count; ++i) {
      auto link = std::make_unique<ElementLink>(ElementLink::fromSelectionItem(item[i], identity_));
      // The index is what stepping compares; the host knows it from the GUID.
      link->setIndex(indexOfGuid(item[i].guid, nullptr, nullptr));
      cache->push_back(std::move(link));
    }
  }
  disposeHandle(items);
  selectionCache_ = std::move(cache);
  selectionSorted_ = false;
}

const ElemRefList* Drawing::selection() {
  loadSelection();
  return selectionCache_.get();
}

// The host gets all links in one call; add true joins them to the selection, false takes them out.
bool Drawing::selectItems(const ElemRefList& refs, bool add) {
  std::vector<platform::SelectionItem> items;
  items.reserve(refs.size());
  for (const auto& link : refs) items.push_back(link->selectionItem());
  return record(host().call(&HostFunctionTable::HostSelectElements, items.data(), int32_t(items.size()), add));
}

bool Drawing::select(const ElemRefList& refs) {
  // Replaces the host's selection: everything is deselected first, which also drops the cache.
  if (!deselectAll()) return false;
  if (!selectItems(refs, true)) return false;
  // With groups suspended the cache takes a copy of refs instead of asking the host; otherwise it
  // stays dropped and the next read asks the host.
  if (Environment::instance().groupsSuspended()) {
    selectionCache_ = refs.clone();
    selectionSorted_ = false;
  }
  return true;
}

bool Drawing::select(const BaseElemSelection& selection) { return select(*selection.refs()); }

bool Drawing::hasSelected(const Filter& filter) {
  // The host's selection is read directly, not through the cache, and the search stops at the
  // first item that passes: one the host has an index for, of the filter's kind (0: any), accepted
  // by the host filter with the filter's bits and, if asked, carrying user data.
  if (!activate()) return false;
  platform::GSHandle items = nullptr;
  int32_t n = 0;
  if (!record(host().call(&HostFunctionTable::HostGetSelection, &items, &n)) || !items) return false;
  // HandleOwner frees the handle on every return path.
  HandleOwner own(items);
  std::size_t count = std::min<std::size_t>(std::size_t(std::max(n, 0)), handleSize(items) / sizeof(platform::SelectionItem));
  const auto* item = reinterpret_cast<const platform::SelectionItem*>(*items);
  for (std::size_t i = 0; i < count; ++i) {
    ElementLink link = ElementLink::fromSelectionItem(item[i], identity_);
    int32_t kind = 0;
    uint32_t variation = 0;
    int32_t index = indexOfGuid(item[i].guid, &kind, &variation);
    if (index == 0) continue;
    if (filter.typeID != 0 && kind != filter.typeID) continue;
    if (host().call(&HostFunctionTable::HostFilterElement, kind, index, filter.filterBits, variation) != kNoError) continue;
    if (filter.withUserDataOnly) {
      platform::ElementHeader header{};
      header.typeID = kind;
      header.index = index;
      header.guid = item[i].guid;
      if (!passesUserData(header)) continue;
    }
    return true;
  }
  return false;
}

bool Drawing::deselectAll() {
  if (!activate()) return false;
  // The cache is dropped before the host call, so it is read again even when deselection fails.
  selectionCache_.reset();
  selectionSorted_ = false;
  return record(host().call(&HostFunctionTable::HostSelectElements, nullptr, 0, false));
}

// Each of these selection changes drops the cache, so the next selection read asks the host.
bool Drawing::addToSelection(const BaseElemSelection& selection) {
  if (!activate()) return false;
  selectionCache_.reset();
  return selectItems(*selection.refs(), true);
}

bool Drawing::addToSelection(const ElementLink& link) {
  if (!activate()) return false;
  selectionCache_.reset();
  platform::SelectionItem item = link.selectionItem();
  return record(host().call(&HostFunctionTable::HostSelectElements, &item, 1, true));
}

bool Drawing::removeFromSelection(const ElementLink& link) {
  if (!activate()) return false;
  selectionCache_.reset();
  platform::SelectionItem item = link.selectionItem();
  return record(host().call(&HostFunctionTable::HostSelectElements, &item, 1, false));
}

int32_t Drawing::count(int32_t typeID, bool selectedOnly, bool checkEach) {
  // Counting selected elements uses the cached selection; kind 0 counts every selected link.
  if (selectedOnly) {
    loadSelection();
    if (!selectionCache_) return 0;
    if (typeID == 0) return int32_t(selectionCache_->size());
    int32_t n = 0;
    for (const auto& link : *selectionCache_)
      if (link->typeID() == typeID) ++n;
    return n;
  }
  if (!activate()) return 0;
  if (typeID == 0) {
    // Kind 0 sums the counts of kinds 1 to kLastSteppedKind; a kind that fails adds 0.
    int32_t sum = 0;
    for (int32_t k = 1; k <= platform::kLastSteppedKind; ++k) sum += count(k, false, checkEach);
    return sum;
  }
  int32_t n = 0;
  // The host's count is the index range findNext steps over; checkEach counts only indices the
  // host filter accepts with no bits, so n of 4 with index 2 refused gives 3 instead of 4.
  if (!record(host().call(&HostFunctionTable::HostGetElementList, typeID, &n, nullptr))) return 0;
  if (n < 0) return 0;
  if (!checkEach) return n;
  int32_t existing = 0;
  for (int32_t i = 1; i <= n; ++i)
    if (host().call(&HostFunctionTable::HostFilterElement, typeID, i, 0, 0u) == kNoError) ++existing;
  return existing;
}

int32_t Drawing::indexOfGuid(const platform::Guid& guid, int32_t* typeID, uint32_t* variation) {
  // An isZero GUID and a failed lookup both give 0, the out parameters then left unchanged.
  if (platform::isZero(guid)) return 0;
  platform::ElementHeader header{};
  platform::Guid g = guid;
  if (!record(host().call(&HostFunctionTable::HostDatabase, fourcc("GIDH"), &g, &header, nullptr))) return 0;
  if (typeID) *typeID = header.typeID;
  if (variation) *variation = header.variation;
  return header.index;
}

std::unique_ptr<ElementMemoStore> Drawing::getMemo(const ElementLink& link, int32_t mask) {
  if (!activate()) return nullptr;
  platform::ElementMemoRecord memo{};
  platform::Guid guid = link.guidValue();
  // A mask of 0 asks for every memo part.
  if (!record(host().call(&HostFunctionTable::HostGetElementMemo, &guid, &memo, mask == 0 ? platform::kMemoAll : mask)))
    return nullptr;
  return std::make_unique<ElementMemoStore>(memo);
}

bool Drawing::readHeader(ElementLink& link, platform::ElementHeader* header) {
  if (!activate()) return false;
  platform::ElementRecord element{};
  element.header.typeID = link.typeID();
  element.header.index = link.index();
  // A link known only by GUID gets its index from the host; the link is then rewritten from the
  // header the host returns and tied to this drawing.
  if (element.header.index == 0) element.header.index = indexOfGuid(link.guidValue(), nullptr, nullptr);
  if (!record(host().call(&HostFunctionTable::HostGetElement, &element))) return false;
  link.setFromHeader(element.header);
  link.setDatabase(identity_);
  if (header) *header = element.header;
  return true;
}

bool Drawing::store(Element& element, bool asNew) {
  // Its memo parts are empty, not the element's.
  if (element.memoReadFailed()) return record(platform::kErrBadParameter);
  if (!activate()) return false;
  std::unique_ptr<platform::ElementRecord> host_record = element.hostRecord();
  int32_t mask = 0;
  std::unique_ptr<ElementMemoStore> memo = element.buildMemo(mask);
  // An element that needs a memo but cannot build one is refused rather than written without it.
  if (!memo && element.needsMemo()) return record(platform::kErrBadParameter);
  const ElementLink& link = element.link();
  // A new element is made when asked, when the link is unresolved, or when it belongs to another
  // database; index and GUID are cleared so the host assigns new ones. Otherwise the host changes
  // the existing element with the mask buildMemo reported.
  bool create = asNew || !link.isResolved() || (link.database().kind != 0 && link.database() != identity_);
  GSErr err;
  if (create) {
    host_record->header.index = 0;
    host_record->header.guid = platform::Guid{};
    err = host().call(&HostFunctionTable::HostCreateElement, host_record.get(), memo ? &memo->record() : nullptr);
  } else {
    err = host().call(&HostFunctionTable::HostChangeElement, host_record.get(), memo ? &memo->record() : nullptr, mask);
  }
  if (!record(err)) return false;
  // After success the element takes the host's header and a link into this drawing, so a created
  // copy points at itself and not at its source.
  element.header() = host_record->header;
  ElementLink fresh = link;
  fresh.setFromHeader(host_record->header);
  fresh.setDatabase(identity_);
  element.setLink(fresh);
  element.setDrawing(this);
  return true;
}

bool Drawing::change(Element& element, const Element* source, int32_t mask) {
  if (!activate()) return false;
  // The content comes from source when given, while the identity written is element's own link:
  // source's data lands on element.
  const Element& from = source ? *source : element;
  std::unique_ptr<platform::ElementRecord> host_record = from.hostRecord();
  element.link().toHeader(host_record->header);
  int32_t memoMask = 0;
  std::unique_ptr<ElementMemoStore> memo = from.buildMemo(memoMask);
  // A non-zero mask wins; 0 uses the mask buildMemo reported.
  if (!record(host().call(&HostFunctionTable::HostChangeElement, host_record.get(), memo ? &memo->record() : nullptr,
                          mask ? mask : memoMask)))
    return false;
  element.header() = host_record->header;
  ElementLink fresh = element.link();
  fresh.setFromHeader(host_record->header);
  element.setLink(fresh);
  // The element's pending transformations are applied after the change, and their result is the
  // call's result.
  return applyTransformations(element, nullptr);
}

bool Drawing::applyTransformation(ElementLink& link, const Transformation& transformation) {
  if (!activate()) return false;
  platform::SelectionItem item = link.selectionItem();
  // The host may hand back a new GUID in item; index and kind are read again from it, the kind
  // replaced only when the host reports one.
  if (!record(host().call(&HostFunctionTable::HostEditElements, &item, 1, &transformation.record()))) return false;
  int32_t kind = 0;
  uint32_t variation = 0;
  int32_t index = indexOfGuid(item.guid, &kind, &variation);
  link.setGuid(item.guid);
  link.setIndex(index);
  if (kind) link.setTypeID(kind);
  return true;
}

bool Drawing::applyTransformations(Element& element, const Transformation* transformation) {
  ElementLink link = element.link();
  if (transformation) {
    if (!applyTransformation(link, *transformation)) return false;
  } else {
    // Pending transformations are taken one at a time; the first failure stops the rest, the
    // element keeping the link reached so far.
    while (std::unique_ptr<Transformation> next = element.takeTransformation()) {
      if (!applyTransformation(link, *next)) {
        element.setLink(link);
        return false;
      }
    }
  }
  element.setLink(link);
  return true;
}

bool Drawing::remove(const ElementLink& link) {
  if (!activate()) return false;
  platform::ElementHeader header{};
  link.toHeader(header);
  // Index 0 is looked up by GUID; the cache is dropped even if deletion fails.
  if (header.index == 0) header.index = indexOfGuid(link.guidValue(), nullptr, nullptr);
  selectionCache_.reset();
  return record(host().call(&HostFunctionTable::HostDeleteElements, &header, 1));
}

bool Drawing::elementTool(uint32_t code, const BaseElemSelection& selection) {
  if (!activate()) return false;
  auto refs = selection.refs();
  std::vector<platform::SelectionItem> items;
  for (const auto& link : *refs) items.push_back(link->selectionItem());
  selectionCache_.reset();
  // All links go to the host in one call with the tool's code, the selection cache dropped before
  // it.
  return record(host().call(&HostFunctionTable::HostElementTool, items.data(), int32_t(items.size()), code));
}

bool Drawing::group(const BaseElemSelection& s) { return elementTool(fourcc("GRUP"), s); }
bool Drawing::ungroup(const BaseElemSelection& s) { return elementTool(fourcc("UGRP"), s); }
bool Drawing::lock(const BaseElemSelection& s) { return elementTool(fourcc("LOCK"), s); }
bool Drawing::unlock(const BaseElemSelection& s) { return elementTool(fourcc("ULCK"), s); }
bool Drawing::displayOrder(uint32_t code, const BaseElemSelection& s) { return elementTool(code, s); }

bool Drawing::hide(const ElemRefList& refs) {
  if (!activate()) return false;
  // Each link is tried even after one fails; the result is true only when all succeed, and true
  // for an empty list.
  bool all = true;
  for (const auto& link : refs) {
    platform::Guid g = link->guidValue();
    if (!record(host().call(&HostFunctionTable::HostDatabase, fourcc("HDEE"), &g, nullptr, nullptr))) all = false;
  }
  return all;
}

bool Drawing::redraw(const ElemRefList& refs) {
  if (!activate()) return false;
  // Works as hide() above, with the DRWE request.
  bool all = true;
  for (const auto& link : refs) {
    platform::Guid g = link->guidValue();
    if (!record(host().call(&HostFunctionTable::HostDatabase, fourcc("DRWE"), &g, nullptr, nullptr))) all = false;
  }
  return all;
}

const StoreyList& Drawing::storeys() {
  if (!storeys_) {
    storeys_ = std::make_unique<StoreyList>();
    // Only plan databases have storeys; any other drawing, or a failed host read, caches an empty
    // list until releaseCaches().
    if (identity_.kind == platform::kDatabasePlan) {
      int16_t current = 0;
      platform::GSHandle records = nullptr;
      if (record(host().call(&HostFunctionTable::HostEnvironment, fourcc("GSTO"), &current, &records, nullptr)) &&
          records) {
        std::size_t n = handleSize(records) / sizeof(platform::StoreyRecord);
        const auto* r = reinterpret_cast<const platform::StoreyRecord*>(*records);
        for (std::size_t i = 0; i < n; ++i) {
          // Each storey's height is the next one's elevation minus its own; the last gets 2.5:
          // elevations 0, 3 and 6.2 give heights 3, 3.2 and 2.5.
          double height = i + 1 < n ? r[i + 1].elevation - r[i].elevation : 2.5;
          storeys_->push_back(new Storey(this, r[i], height));
        }
        // current is the storey number the host reports as current, kept for currentStorey().
        currentStorey_ = current;
      }
      disposeHandle(records);
    }
  }
  return *storeys_;
}

const Storey* Drawing::storey(int16_t number) { return storeys().find(number); }

const Storey* Drawing::currentStorey() {
  if (identity_.kind != platform::kDatabasePlan) return nullptr;
  storeys();
  // storeys() is called for its side effect: on first use it reads currentStorey_ from the host.
  return storeys_->find(currentStorey_);
}

bool Drawing::goToStorey(const Storey& storey, bool) {
  if (!activate()) return false;
  // The second parameter is not used; the number is kept only when the host switches.
  int16_t number = storey.number();
  if (!record(host().call(&HostFunctionTable::HostEnvironment, fourcc("CSTO"), &number, nullptr, nullptr))) return false;
  currentStorey_ = number;
  return true;
}

bool Drawing::zoomTo(const CadCube& box) {
  CadCube b(box);
  return zoomTo(b.min(), b.max());
}

bool Drawing::zoomTo(const CadPoint& corner1, const CadPoint& corner2) {
  if (!activate()) return false;
  // The corners may come in any order; the box is their min and max in x and y, z ignored.
  platform::BoxRecord box{};
  box.xMin = std::min(corner1.getX(), corner2.getX());
  box.yMin = std::min(corner1.getY(), corner2.getY());
  box.xMax = std::max(corner1.getX(), corner2.getX());
  box.yMax = std::max(corner1.getY(), corner2.getY());
  return record(host().call(&HostFunctionTable::HostAutomate, fourcc("ZOOM"), &box, nullptr, nullptr));
}

std::unique_ptr<CadCube> Drawing::extent(bool whole) {
  if (!activate()) return nullptr;
  platform::BoxRecord box{};
  // whole picks the GEX2 request, otherwise GZOM; the box comes back with z 0 on both corners.
  if (!record(host().call(&HostFunctionTable::HostAutomate, whole ? fourcc("GEX2") : fourcc("GZOM"), &box, nullptr,
                          nullptr)))
    return nullptr;
  return std::make_unique<CadCube>(CadPoint(box.xMin, box.yMin, 0), CadPoint(box.xMax, box.yMax, 0));
}

double Drawing::scale() {
  if (!activate()) return 0;
  double s = 0;
  // 0 stands for a failed read.
  return record(host().call(&HostFunctionTable::HostAutomate, fourcc("GSCL"), &s, nullptr, nullptr)) ? s : 0;
}

double Drawing::pixelSize() {
  if (!activate()) return 0;
  // Two screen points 100 units apart vertically are passed through the host's PTOC request into
  // model points; their distance over 100 is the size of one screen unit, so a distance of 0.5
  // gives 0.005.
  platform::Coord2D screen[2] = {{0, 0}, {0, 100}};
  platform::Coord2D model[2] = {};
  for (int i = 0; i < 2; ++i)
    if (!record(host().call(&HostFunctionTable::HostAutomate, fourcc("PTOC"), &screen[i], &model[i], nullptr)))
      return 0;
  double size = std::hypot(model[1].x - model[0].x, model[1].y - model[0].y) / 100.0;
  // A non-finite result is reported as 0, as are failures.
  return std::isfinite(size) ? size : 0;
}

bool Drawing::redrawAll() {
  return activate() && record(host().call(&HostFunctionTable::HostAutomate, fourcc("DRDB"), nullptr, nullptr, nullptr));
}
bool Drawing::rebuild(int32_t flags) {
  return activate() && record(host().call(&HostFunctionTable::HostAutomate, fourcc("RBLD"), &flags, nullptr, nullptr));
}
bool Drawing::rebuildAll() {
  return activate() && record(host().call(&HostFunctionTable::HostAutomate, fourcc("RBDB"), nullptr, nullptr, nullptr));
}

bool Drawing::inSelection(const ElementLink& link) {
  loadSelection();
  if (!selectionCache_) return false;
  // The cache is sorted by kind and then index once per load, so lookups are binary searches;
  // stable_sort keeps the host's order among equal keys.
  if (!selectionSorted_) {
    // A link may learn its kind from the host when first asked, and that may fail once and not
    // the next time: the keys are read once, so that the sort never sees one change.
    std::vector<std::pair<std::pair<int32_t, int32_t>, std::size_t>> keys;
    keys.reserve(selectionCache_->size());
    for (std::size_t i = 0; i < selectionCache_->size(); ++i) {
      const ElementLink& selected = (*selectionCache_)[i];
      keys.push_back({{selected.typeID(), selected.index()}, i});
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto sorted = std::make_unique<ElemRefList>();
    sorted->reserve(keys.size());
    for (const auto& key : keys) sorted->push_back(new ElementLink((*selectionCache_)[key.second]));
    selectionCache_ = std::move(sorted);
    selectionSorted_ = true;
  }
  // Only kind and index are compared, so the probe needs no GUID. With the cache sorted as (3,2),
  // (3,7), (5,1), a link (3,7) is found, while (3,5) lands on (3,7) and is reported absent.
  ElementLink probe(link.typeID(), link.index(), platform::Guid{});
  auto it = std::lower_bound(selectionCache_->begin(), selectionCache_->end(), probe,
                             [](const std::unique_ptr<ElementLink>& a, const ElementLink& b) {
                               int32_t ka = a->typeID(), kb = b.typeID();
                               return ka != kb ? ka < kb : a->index() < b.index();
                             });
  return it != selectionCache_->end() && (*it)->typeID() == link.typeID() && (*it)->index() == link.index();
}

bool Drawing::resolveLink(ElementLink& out, const ElementLink& link, const Filter*) {
  out = link;
  // Only a link without an index but with a GUID asks the host; its kind is taken from the host
  // only when the link has none. An unknown GUID fails, and so does a link left without a kind.
  if (out.index() == 0 && !platform::isZero(out.guidValue())) {
    int32_t kind = 0;
    uint32_t variation = 0;
    int32_t index = indexOfGuid(out.guidValue(), &kind, &variation);
    if (index == 0) return false;
    out.setIndex(index);
    if (out.typeID() == 0) out.setTypeID(kind);
  }
  return out.typeID() != 0;
}

std::unique_ptr<Element> Drawing::getElement(const ElementLink& link, const Filter* filter) {
  // A link into another database is read by that database's own drawing, when the project has one.
  if (link.database().kind != 0 && link.database() != identity_ && project_) {
    Drawing* owner = project_->drawing(link.database());
    if (owner && owner != this) return owner->getElement(link, filter);
  }
  // walkFailed_ is cleared first, so after a null result it tells a failed read from an element
  // that is absent or refused.
  walkFailed_ = false;
  if (!activate()) return nullptr;
  if (filter && filter->selectedOnly && !inSelection(link)) return nullptr;
  ElementLink resolved;
  if (!resolveLink(resolved, link, filter)) return nullptr;
  if (filter && filter->typeID != 0 && resolved.typeID() != filter->typeID) return nullptr;
  const int32_t bits = filter ? filter->filterBits : 0;
  // kErrBadIndex is the host's "no such element, or it does not pass"; any other code is a
  // read that failed.
  const platform::GSErr passes =
      host().call(&HostFunctionTable::HostFilterElement, resolved.typeID(), resolved.index(), bits, resolved.variation());
  if (passes != kNoError) {
    if (passes != platform::kErrBadIndex) walkFailed_ = true;
    return nullptr;
  }
  platform::ElementRecord element{};
  element.header.typeID = resolved.typeID();
  element.header.index = resolved.index();
  if (!record(host().call(&HostFunctionTable::HostGetElement, &element))) {
    if (lastError_ != platform::kErrBadIndex) walkFailed_ = true;
    return nullptr;
  }
  // User data is checked only after the read, since the header it is asked for comes from that
  // read.
  if (filter && filter->withUserDataOnly && !passesUserData(element.header)) return nullptr;
  resolved.setFromHeader(element.header);
  resolved.setDatabase(identity_);
  std::unique_ptr<Element> made = Environment::instance().models().creators.create(element, resolved);
  if (!made) return nullptr;
  made->setDrawing(this);
  // The memo is read only for accepted elements; a wrapper the filter refuses is still checked for
  // a failed memo read below.
  const bool accepted = !filter || filter->accept(*made);
  if (accepted && !deferMemoLoading()) made->loadMemo(platform::kMemoAll, nullptr);
  // An element whose memo the host failed to give may have been refused for reads that
  // failed: the walk is then incomplete.
  if (made->memoReadFailed()) {
    walkFailed_ = true;
    return nullptr;
  }
  if (!accepted) return nullptr;
  return made;
}

// The plain drawing has no kind after the last stepped one; CutPlane adds its proxies.
bool Drawing::nextKind(ElementLink&) { return false; }

std::unique_ptr<Element> Drawing::findNext(const ElementLink& from, bool forward, Filter& filter) {
  if (from.database().kind != 0 && from.database() != identity_ && project_) {
    Drawing* owner = project_->drawing(from.database());
    if (owner && owner != this) return owner->findNext(from, forward, filter);
  }
  walkFailed_ = false;
  if (!activate()) {
    walkFailed_ = true;
    return nullptr;
  }
  // step is 1 forward and -1 back; index runs from 1 to n within each kind.
  const int32_t step = forward ? 1 : -1;
  int32_t kind = from.typeID();
  int32_t index = from.index();
  int32_t n = 0;
  // A start without a kind begins at the filter's kind, or kind 1, just before its first index, or
  // just after its last going back.
  if (kind == 0) {
    kind = filter.typeID != 0 ? filter.typeID : 1;
    n = count(kind, false, false);
    if (!succeeded()) {
      walkFailed_ = true;
      return nullptr;
    }
    index = forward ? 0 : n + 1;
  } else if (filter.reuseCount && filter.lastCount > 0) {
    n = filter.lastCount;
  } else {
    n = count(kind, false, false);
    if (!succeeded()) {
      walkFailed_ = true;
      return nullptr;
    }
  }
  for (;;) {
    // Each turn moves one index: from (2, 5) with n 5 and no kind in the filter, index 6 is out of
    // range, so kind 3 is counted, its index set to 0, and the next turn reads (3, 1).
    index += step;
    if (index < 1 || index > n) {
      // Another kind only without a kind in the filter; past the last kind the drawing may
      // step on (cut planes to their proxies).
      if (filter.typeID == 0) {
        kind += step;
        if (kind < 1 || kind > platform::kLastSteppedKind) return nullptr;
      } else {
        ElementLink cursor(kind, 0, platform::Guid{}, identity_);
        if (!forward || !filter.stepOverKinds || !nextKind(cursor)) return nullptr;
        kind = cursor.typeID();
      }
      n = count(kind, false, false);
      if (!succeeded()) {
        walkFailed_ = true;
        return nullptr;
      }
      index = forward ? 0 : n + 1;
      continue;
    }
    ElementLink candidate(kind, index, platform::Guid{}, identity_);
    // The first element getElement accepts ends the walk, its kind's count saved for reuse; a
    // refused one goes on to the next index unless the read failed, which ends the walk with
    // walkFailed_ set.
    if (auto element = getElement(candidate, &filter)) {
      filter.lastCount = n;
      return element;
    }
    if (walkFailed_) return nullptr;
  }
}

Drawing::iterator Drawing::begin(const Filter& filter, bool writeBack) {
  // The filter is cloned so the iterator owns it and the count it records stays with this walk;
  // index 0 makes the first step land on index 1.
  std::unique_ptr<Filter> own = filter.clone();
  ElementLink start(filter.typeID != 0 ? filter.typeID : 1, 0, platform::Guid{}, identity_);
  std::unique_ptr<Element> first = findNext(start, true, *own);
  return iterator(this, std::move(first), std::move(own), writeBack);
}

// ---- cut planes ----

bool CutPlane::nextKind(ElementLink& link) {
  // One extra kind follows the last stepped one: the section proxies, starting from index 0; after
  // them there is none.
  if (link.typeID() == platform::kSectionProxy) return false;
  link = ElementLink(platform::kSectionProxy, 0, platform::Guid{}, identity_);
  return true;
}

bool CutPlane::resolveLink(ElementLink& out, const ElementLink& link, const Filter* filter) {
  if (!Drawing::resolveLink(out, link, filter)) return false;
  if (out.typeID() != platform::kSectionProxy) return true;
  // A proxy link is replaced by a link to its target element in the target's database, with the
  // proxy's header recorded in it through setProxy.
  platform::ElementRecord proxy{};
  proxy.header.typeID = platform::kSectionProxy;
  proxy.header.index = out.index();
  if (!record(host().call(&HostFunctionTable::HostGetElement, &proxy))) return false;
  const auto& p = proxy.proxy;
  ElementLink target(p.targetType, p.targetIndex, p.targetGuid,
                     platform::DatabaseRecord{p.targetDatabaseKind, p.targetDatabaseNumber, 0, p.targetDatabaseIndex});
  target.setProxy(proxy.header, identity_);
  out = target;
  return true;
}

std::unique_ptr<Element> CutPlane::getElement(const ElementLink& link, const Filter* filter) {
  // Only this drawing's proxies are handled here; a filter asking for the proxy kind gets the
  // proxy element itself.
  if (link.typeID() != platform::kSectionProxy || link.database() != identity_) return Drawing::getElement(link, filter);
  // A proxy is read as the element behind it, when the filter does not ask for proxies.
  if (filter && filter->typeID == platform::kSectionProxy) return Drawing::getElement(link, filter);
  if (!activate()) return nullptr;
  // A proxy the host filter refuses with no bits is skipped.
  if (host().call(&HostFunctionTable::HostFilterElement, platform::kSectionProxy, link.index(), 0, 0u) != kNoError) return nullptr;
  ElementLink target;
  if (!resolveLink(target, link, filter)) return nullptr;
  if (filter && filter->typeID != 0 && filter->typeID != target.typeID()) return nullptr;
  // The target is read by the drawing of its database with the same filter; the result's link then
  // gets the proxy's index and GUID in this drawing, which is what operator++ steps on from.
  Drawing* owner = project_ ? project_->drawing(target.database()) : nullptr;
  if (!owner) return nullptr;
  std::unique_ptr<Element> element = owner->getElement(target, filter);
  if (element) {
    ElementLink proxied = element->link();
    platform::ElementHeader proxyHeader{};
    proxyHeader.index = target.proxyIndex();
    proxyHeader.guid = target.proxyGuid();
    proxied.setProxy(proxyHeader, identity_);
    element->setLink(proxied);
  }
  return element;
}

bool CutPlane::cutLine(CadPoint& begin, CadPoint& end, double& angle) {
  platform::SegmentRecord line{};
  double a = 0;
  platform::DatabaseRecord id = identity_;
  // The host fills the cut's line and angle for this database; the points get z 0.
  if (!record(host().call(&HostFunctionTable::HostDatabase, fourcc("GCUT"), &id, &line, &a))) return false;
  begin = CadPoint(line.start.x, line.start.y, 0);
  end = CadPoint(line.end.x, line.end.y, 0);
  angle = a;
  return true;
}

bool CutPlane::toModel(double h, double v, CadPoint& model) {
  CadPoint b, e;
  double angle = 0;
  if (!cutLine(b, e, angle)) return false;
  // h is the distance along the cut line from its start and v the height: with start (0,0), end
  // (3,4) and h 10, the point is (6, 8, v). A line shorter than kTolerance fails.
  double dx = e.getX() - b.getX(), dy = e.getY() - b.getY(), len = std::hypot(dx, dy);
  if (len < kTolerance) return false;
  model = CadPoint(b.getX() + dx / len * h, b.getY() + dy / len * h, v);
  return true;
}

bool CutPlane::toView(const CadPoint& model, double& h, double& v) {
  CadPoint b, e;
  double angle = 0;
  if (!cutLine(b, e, angle)) return false;
  double dx = e.getX() - b.getX(), dy = e.getY() - b.getY(), len = std::hypot(dx, dy);
  if (len < kTolerance) return false;
  // This undoes toModel for points on the line: the point's projection onto the line's direction
  // gives h, so (6, 8, z) on the line above gives (6*3 + 8*4)/5 = 10.
  h = ((model.getX() - b.getX()) * dx + (model.getY() - b.getY()) * dy) / len;
  v = model.getZ();
  return true;
}

}  // namespace lunvik
