/*
 * Holds the members to repair as owned Crafted objects, filled through either add and read back as
 * element links or stored together.
 */
#include "profiles/repair_request.h"

#include "timber/crafted.h"

namespace varnholt {

RepairRequest::RepairRequest() : Event(lunvik::EventSpec(lunvik::kProductCategory, kKind)) {}

RepairRequest::~RepairRequest() = default;

std::unique_ptr<lunvik::ElemRefList> RepairRequest::refs() const {
  auto list = std::make_unique<lunvik::ElemRefList>();
  list->reserve(members_.size());
  for (const auto& member : members_) list->push_back(new lunvik::ElementLink(member->timberLink()));
  return list;
}

// The element is owned from here and deleted when it does not convert to a timber member.
bool RepairRequest::add(lunvik::Element* element) {
  std::unique_ptr<lunvik::Element> owned(element);
  if (!owned) return false;
  std::unique_ptr<Crafted> member = asTimber(*owned);
  return add(std::move(member));
}

bool RepairRequest::add(std::unique_ptr<Crafted> member) {
  if (!member) return false;
  members_.push_back(std::move(member));
  return true;
}

// Every member is stored even after one fails.
bool RepairRequest::storeAll() {
  bool all = true;
  for (auto& member : members_)
    if (!member->store()) all = false;
  return all;
}

}  // namespace varnholt
