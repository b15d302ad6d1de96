// Whether the user may change an element: it is not locked itself, its layer is not locked and
// neither its group nor any group around it is locked.
#pragma once

#include <string>
#include <unordered_map>

#include "model/drawing.h"

namespace lunvik {
class Project;
}  // namespace lunvik

namespace varnholt {

// Answers the locks of elements of one drawing; remembers the groups it has read.
class EditLocks {
 public:
  enum class State { free, locked, unread };

  EditLocks(lunvik::Project& project, lunvik::Drawing& drawing) : project_(project), drawing_(drawing) {}
  // The element's state; unread when one of its groups cannot be read.
  State of(const lunvik::Element& element);

 private:
  // Whether the group of that GUID, or one around it, is locked; false when a group does not
  // read (unread is then set).
  bool groupLocked(const platform::Guid& group, bool& unread);

  lunvik::Project& project_;
  lunvik::Drawing& drawing_;
  std::unordered_map<std::string, bool> groups_;  // by the group's GUID text: locked within
};

}  // namespace varnholt
