/*
 * Picks out the members a schedule covers and turns each into a schedule record. The filters
 * decide which drawing elements count. TimberList::addMember looks up the member's library part
 * name (cached per part kind and index), recalculates the member and copies its cached dimensions
 * and facts into a TimberData. It also sets the skipped, unread and unnumbered flags that
 * writeReport turns into alerts and questions. takeRecords then moves the records out for sorting
 * and writing.
 */
#include "schedule/timber_list.h"

#include "model/component_link.h"
#include "model/component_source.h"
#include "model/library.h"
#include "timber/framing_member.h"

namespace varnholt {

bool IsScheduledTimber::accept(const lunvik::Element& element) const {
  // The kind check comes first, so the cast and the IncInSched read run only for object elements;
  // a member whose flag cannot be read counts as not scheduled.
  if (element.typeID() != platform::kObject) return false;
  const auto* member = dynamic_cast<const FramingMember*>(&element);
  bool scheduled = false;
  return member && member->incInSched(scheduled) && scheduled;
}

bool IsSectionProfile::accept(const lunvik::Element& element) const {
  return dynamic_cast<const Profiled*>(&element) != nullptr;
}

bool NotAssembly::accept(const lunvik::Element& element) const {
  const auto* timber = dynamic_cast<const Crafted*>(&element);
  // Elements that are not Crafted fail; every Crafted kind but assembly passes.
  return timber && timber->kind() != TimberKind::assembly;
}

bool hasSelectedAccepted(lunvik::Drawing& drawing, const lunvik::Drawing::Filter& filter) {
  // The host answers kind, bits and user data at once; reading elements only follows when
  // one of the selection passes those.
  if (!drawing.hasSelected(filter)) return false;
  // A copy is restricted, so the caller's filter keeps its own selectedOnly; the first element the
  // restricted walk yields answers the question.
  std::unique_ptr<lunvik::Drawing::Filter> selected = filter.clone();
  selected->selectedOnly = true;
  return !drawing.begin(*selected).atEnd();
}

TimberData timberDataOf(const FramingMember& member, const lunvik::CadString& partName,
                        const ScheduleCosting& costing) {
  // Only the cached dimensions are copied, so they are as the last recalculate left them;
  // addMember recalculates just before.
  const DimensionCache& cache = member.dimensions();
  ScheduleDimensions dimensions;
  dimensions.extendedLength = cache.extendedLength;
  dimensions.width = cache.width;
  dimensions.depth = cache.depth;
  dimensions.roundedLength = cache.roundedLength;
  dimensions.roundedWidth = cache.roundedWidth;
  dimensions.roundedDepth = cache.roundedDepth;
  dimensions.valid = cache.valid;
  MemberFacts facts;
  // An element without an id leaves elementId empty.
  if (std::unique_ptr<lunvik::CadString> id = member.timberElement().getId()) facts.elementId = *id;
  facts.partName = partName;
  // recalculate has just written the host's quantities volume (0 when the host had none).
  member.actVol(facts.actualVolume);
  facts.link = member.timberLink();
  facts.curved = member.kind() == TimberKind::curved;
  return makeTimberData(member.parameters(), dimensions, facts, costing);
}

std::unique_ptr<lunvik::ElemRefList> TimberList::refs() const {
  auto list = std::make_unique<lunvik::ElemRefList>();
  list->reserve(size());
  for (const auto& data : *this) list->push_back(new lunvik::ElementLink(data->link));
  return list;
}

bool TimberList::add(lunvik::Element* element) {
  // Ownership is taken at once, so the element is freed on every path, a member included once its
  // record is built.
  std::unique_ptr<lunvik::Element> owned(element);
  if (auto* member = dynamic_cast<FramingMember*>(element)) addMember(*member);
  return false;
}

bool TimberList::addMember(FramingMember& member) {
  lunvik::CadString name;
  // The part is checked before recalculating, so a member whose part is not loaded is never
  // recalculated.
  if (!partName(member, name)) {
    skipped_ = true;
    return false;
  }
  member.recalculate(false);
  // A failed read would give a row of zero sizes, volumes and cost.
  if (member.bodyReadFailed() || member.timberElement().memoReadFailed()) {
    unread_ = true;
    return false;
  }
  push_back(new TimberData(timberDataOf(member, name, costing_)));
  // Judged on the record just appended; a member with TimberNo 0 sets the flag but is still
  // reported.
  if ((*this)[size() - 1].number == 0) unnumbered_ = true;
  return true;
}

std::vector<TimberData> TimberList::takeRecords() {
  std::vector<TimberData> out;
  out.reserve(size());
  // Each record is moved out; clear then drops the emptied entries.
  for (const auto& data : *this) out.push_back(std::move(*data));
  clear();
  return out;
}

bool libraryPartName(const FramingMember& member, lunvik::CadString& name) {
  // Lamps are looked up among lamp parts and every other element among object parts.
  int32_t type = member.timberElement().typeID() == platform::kLamp ? platform::kPartLamp : platform::kPartObject;
  lunvik::Library* library = lunvik::projectLibrary();
  lunvik::ComponentLink link(type, member.libraryIndex(), library);
  if (!library || !link.isValid()) return false;
  std::unique_ptr<lunvik::ComponentSource> source = library->getElement(link);
  if (!source) return false;
  name = source->name();
  return true;
}

bool TimberList::partName(const FramingMember& member, lunvik::CadString& name) {
  int32_t type = member.timberElement().typeID() == platform::kLamp ? platform::kPartLamp : platform::kPartObject;
  // Kind in the high 32 bits and index in the low ones; casting the index to uint32_t keeps a
  // negative index from spilling sign bits into the kind. For example, kind k with index 7 gives k
  // * 2^32 + 7.
  int64_t key = (int64_t(type) << 32) | uint32_t(member.libraryIndex());
  auto it = parts_.find(key);
  if (it == parts_.end()) {
    std::pair<bool, lunvik::CadString> entry(false, lunvik::CadString());
    entry.first = libraryPartName(member, entry.second);
    // A failed lookup is cached too, so an unloaded part is asked of the library once per list.
    it = parts_.emplace(key, entry).first;
  }
  name = it->second.second;
  return it->second.first;
}

}  // namespace varnholt
