/*
 * Answers whether an element may be edited by checking, in turn, its own lock, the lock of its
 * layer and the locks of its enclosing groups. Group answers are cached per drawing in groups_,
 * keyed by GUID text and holding whether that group or any group around it is locked. A later
 * element that shares an outer group stops its walk at the first cached group.
 */
#include "tools/edit_locks.h"

#include <utility>
#include <vector>

#include "model/attribute.h"
#include "model/project.h"

namespace varnholt {

namespace {

// Nesting deeper than this is taken for a loop in the host's groups.
constexpr int kDeepestGroup = 1000;

}  // namespace

EditLocks::State EditLocks::of(const lunvik::Element& element) {
  const platform::ElementHeader& header = element.header();
  if (header.locked) return State::locked;
  const lunvik::Layer* layer = project_.specification().layer(header.layer);
  if (layer && layer->isLocked()) return State::locked;
  // A zero group GUID means no group, so only the two checks above apply.
  if (platform::isZero(header.groupGuid)) return State::free;
  bool unread = false;
  const bool locked = groupLocked(header.groupGuid, unread);
  if (unread) return State::unread;
  return locked ? State::locked : State::free;
}

bool EditLocks::groupLocked(const platform::Guid& group, bool& unread) {
  // The groups from the element's outwards up to one already known, each with its own lock.
  std::vector<std::pair<std::string, bool>> path;
  bool around = false;
  platform::Guid at = group;
  // Walks outwards through each group's own group GUID until a zero GUID or a cached group is
  // reached.
  for (int depth = 0; !platform::isZero(at); ++depth) {
    std::string key = lunvik::guidText(at).str();
    auto known = groups_.find(key);
    if (known != groups_.end()) {
      around = known->second;
      break;
    }
    std::unique_ptr<lunvik::Element> read = drawing_.findByGuid(lunvik::ElementLink(platform::kGroup, 0, at));
    // A chain of kDeepestGroup groups or more, a group the drawing cannot give, or a link that is
    // not a group makes the answer unread, and nothing is cached.
    if (depth >= kDeepestGroup || !read || read->typeID() != platform::kGroup) {
      unread = true;
      return false;
    }
    path.emplace_back(std::move(key), read->header().locked != 0);
    at = read->header().groupGuid;
  }
  // Caches from the outermost new group inwards, so each entry ORs its own lock with all outside
  // it; e.g. path [inner free, outer locked] caches outer true, then inner true.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    around = around || it->second;
    groups_[it->first] = around;
  }
  return around;
}

}  // namespace varnholt
