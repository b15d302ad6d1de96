// The request to repair timber members that a command publishes after it changed their parts:
// Repair Object ('VRNH', 'USTL') takes it and repairs exactly those members, in the
// publisher's undo step.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "model/selection.h"
#include "runtime/event.h"

namespace varnholt {

class Crafted;

// An event that is the selection of the members to repair, in order.
class RepairRequest : public lunvik::Event, public lunvik::BaseElemSelection {
 public:
  static constexpr uint32_t kKind = platform::fourcc("USTL");
  RepairRequest();
  ~RepairRequest() override;

  std::unique_ptr<lunvik::ElemRefList> refs() const override;
  // Takes an element that is a timber member; false (the element deleted) for any other.
  bool add(lunvik::Element* element) override;
  // Appends a member; false for null.
  bool add(std::unique_ptr<Crafted> member);
  // Stores every member; true only when all succeeded.
  bool storeAll();

  std::size_t size() const { return members_.size(); }
  bool empty() const { return members_.empty(); }
  Crafted& operator[](std::size_t index) const { return *members_[index]; }
  // Set by the repair when a member could not be written, every member being then as it was.
  bool failed() const { return failed_; }
  void setFailed(bool on) { failed_ = on; }

 private:
  std::vector<std::unique_ptr<Crafted>> members_;
  bool failed_ = false;
};

}  // namespace varnholt
