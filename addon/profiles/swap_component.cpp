/*
 * Replaces the library part of the selected doors, lamps, objects, windows and timber members with
 * the part each kind's tool places by default. sortSelection takes the selected elements into
 * SwapLists by row, findReplacement looks up each row's part, and SwapDialog shows counts and
 * names. run then rewrites the elements and renames the timbers in one undo step, publishing the
 * timbers as a RepairRequest. WrittenElements and WrittenMembers keep each element's earlier
 * state, so a failure stores them all back before the error alert.
 */
#include "profiles/swap_component.h"

#include "model/component_source.h"
#include "model/drawing.h"
#include "model/element_kinds.h"
#include "model/library.h"
#include "model/project.h"
#include "model/selection.h"
#include "platform/library_records.h"
#include "profiles/custom_timber.h"
#include "runtime/addon.h"
#include "runtime/alert.h"
#include "runtime/environment.h"
#include "timber/crafted.h"
#include "timber/framing_member.h"
#include "timber/parameter_access.h"
#include "timber/timber_database.h"
#include "tools/tool_support.h"

namespace varnholt {

using lunvik::CadString;
using lunvik::Element;

namespace {

constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kUndoName = 44;
constexpr int32_t kNothingSelected = 20;
constexpr int32_t kNotSwapped = 78;
constexpr int32_t kOtherType = 79;

std::size_t slot(SwapRow row) { return std::size_t(row); }

// The element kind and the library part type of a row's tool.
struct RowTool {
  int32_t element;
  int32_t part;
  uint32_t variation;
};

RowTool toolOf(SwapRow row) {
  switch (row) {
    case SwapRow::door: return {platform::kDoor, platform::kPartDoor, 0};
    case SwapRow::lamp: return {platform::kLamp, platform::kPartLamp, 0};
    case SwapRow::object: return {platform::kObject, platform::kPartObject, 0};
    // Framing members are objects of the timber tool's variation, so their part comes from that
    // tool's defaults, not the plain object tool's.
    case SwapRow::framing: return {platform::kObject, platform::kPartObject, TimberDatabase::kToolVariation};
    case SwapRow::window: return {platform::kWindow, platform::kPartWindow, 0};
  }
  return {0, 0, 0};
}

// A row's replacement as the library holds it.
struct Replacement {
  int32_t index = 0;
  bool otherType = false;
  CadString name;
  std::unique_ptr<lunvik::ParametricSource> source;
};

// Index 0 results when the tool has no default part, the library has no record of it or the part
// is not parametric; otherType is set when the record's type differs from the row tool's part
// type.
Replacement findReplacement(lunvik::Library& library, SwapRow row) {
  Replacement r;
  const int32_t index = replacementPart(row);
  platform::LibraryPartRecord record{};
  CadString location;
  if (index == 0 || !library.partRecord(index, record, location)) return r;
  std::unique_ptr<lunvik::ParametricSource> source = parametricPartOf(library, index);
  if (!source) return r;
  r.name = source->name();
  r.index = index;
  r.otherType = record.typeID != toolOf(row).part;
  r.source = std::move(source);
  return r;
}

// The elements written so far and what each was, so that a refusal takes them all back.
class WrittenElements {
 public:
  // The earlier copy is kept only once the store succeeded, so restore writes back only elements
  // that were changed.
  bool store(lunvik::Drawing& drawing, Element& element, std::unique_ptr<Element> was) {
    if (!drawing.store(element)) return false;
    before_.push_back(std::move(was));
    return true;
  }
  void restore(lunvik::Drawing& drawing) {
    // Copies are written back newest first, undoing in reverse order of writing.
    for (auto it = before_.rbegin(); it != before_.rend(); ++it) drawing.store(**it);
    before_.clear();
  }

 private:
  std::vector<std::unique_ptr<Element>> before_;
};

// Gives every element of a list the replacement part, keeping the values the part shares.
bool swapList(lunvik::Drawing& drawing, std::vector<std::unique_ptr<Element>>& list, const Replacement& replacement,
              WrittenElements& written) {
  lunvik::ParameterList defaults;
  // Defaults are read once for the whole list; failing them stops the list before any element
  // changes.
  if (!partDefaults(*replacement.source, defaults)) return false;
  for (auto& element : list) {
    auto* placed = dynamic_cast<lunvik::ComponentElem*>(element.get());
    if (!placed) continue;
    // The copy is taken before setComponent so the old part can be brought back.
    std::unique_ptr<Element> was = element->clone();
    placed->setComponent(replacement.index, false, &defaults);
    if (!written.store(drawing, *element, std::move(was))) return false;
  }
  return true;
}

// The timbers take the framing part's `timberName` and lose their number; they keep their part.
bool renameTimbers(RepairRequest& timbers, const Replacement& replacement, WrittenMembers& written) {
  CadString name;
  // Every timber gets this same name.
  replacement.source->parameters().text(CadString("timberName"), name);
  for (std::size_t i = 0; i < timbers.size(); ++i) {
    Crafted& timber = timbers[i];
    std::unique_ptr<Crafted> was = timber.cloneCrafted();
    timber.setTimberName(name);
    timber.putNumber("TimberNo", 0);
    if (!written.store(timber, std::move(was))) return false;
  }
  return true;
}

}  // namespace

// True only when every per-kind list and the timber request are empty.
bool SwapLists::empty() const {
  for (const auto& list : elements)
    if (!list.empty()) return false;
  return timbers.empty();
}

int32_t SwapLists::count(SwapRow row) const {
  return row == SwapRow::framing ? int32_t(timbers.size()) : int32_t(elements[slot(row)].size());
}

void sortSelection(lunvik::Drawing& drawing, SwapLists& lists) {
  for (auto it = drawing.begin(lunvik::Drawing::Filter(true)); !it.atEnd(); ++it) {
    Element* element = it.get();
    SwapRow row;
    // The blob object and lamp classes and the timber class are tested before the plain type IDs,
    // so an element matching one of those classes goes to that class's row whatever its type ID.
    if (dynamic_cast<BlobObject*>(element)) row = SwapRow::object;
    else if (dynamic_cast<BlobLamp*>(element)) row = SwapRow::lamp;
    else if (dynamic_cast<Crafted*>(element)) row = SwapRow::framing;
    else if (element->typeID() == platform::kLamp) row = SwapRow::lamp;
    else if (element->typeID() == platform::kDoor) row = SwapRow::door;
    else if (element->typeID() == platform::kWindow) row = SwapRow::window;
    else if (element->typeID() == platform::kObject) row = SwapRow::object;
    else continue;
    // The timber goes through the raw-pointer add, which keeps only what asTimber makes of the
    // element.
    if (row == SwapRow::framing) lists.timbers.add(it.release().release());
    else lists.elements[slot(row)].push_back(it.release());
  }
}

// A default element of the row tool's kind and variation reports the host's defaults; their
// library index is the part that tool would place, or 0 when the defaults fail or hold no positive
// index.
int32_t replacementPart(SwapRow row) {
  const RowTool tool = toolOf(row);
  std::unique_ptr<Element> prototype;
  switch (tool.element) {
    case platform::kDoor: prototype = std::make_unique<lunvik::Door>(); break;
    case platform::kLamp: prototype = std::make_unique<lunvik::Lamp>(); break;
    case platform::kWindow: prototype = std::make_unique<lunvik::Window>(); break;
    default: prototype = std::make_unique<lunvik::Object>(); break;
  }
  prototype->header().variation = tool.variation;
  platform::ElementRecord record{};
  if (prototype->getDefaults(record) != platform::kNoError) return 0;
  return record.part.libIndex > 0 ? record.part.libIndex : 0;
}

lunvik::EventSpec SwapComponent::spec() const {
  return lunvik::EventSpec(lunvik::kProductCategory, platform::fourcc("SWAP"));
}

bool SwapComponent::run(lunvik::Drawing& drawing) {
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Project* project = addon ? addon->project() : nullptr;
  if (!project) return false;
  lunvik::Library& library = project->library();

  // 1, 2. The selection by kind.
  SwapLists lists;
  sortSelection(drawing, lists);
  if (lists.empty()) {
    lunvik::ErrorAlert().show(productText(kErrorStrings, kNothingSelected));
    return false;
  }
  // 3. The part each kind's tool places; a tool whose part is of another type swaps nothing.
  std::array<Replacement, SwapDialog::kRows> replacements;
  std::array<SwapDialog::Row, SwapDialog::kRows> rows;
  for (int i = 0; i < SwapDialog::kRows; ++i) {
    const auto row = SwapRow(i);
    // Rows with nothing selected are not looked up; their replacement keeps index 0, which the
    // later loops skip.
    rows[std::size_t(i)].count = lists.count(row);
    if (rows[std::size_t(i)].count == 0) continue;
    replacements[std::size_t(i)] = findReplacement(library, row);
    // A single row whose part is of another type stops the command before the dialog opens.
    if (replacements[std::size_t(i)].otherType) {
      lunvik::ErrorAlert().show(productText(kErrorStrings, kOtherType));
      return false;
    }
    rows[std::size_t(i)].replacement = replacements[std::size_t(i)].name;
  }
  SwapDialog dialog(rows);
  if (dialog.run() != 1) return false;

  // 4. Groups suspended while the elements change, in one undo step.
  const lunvik::Environment& environment = lunvik::Environment::instance();
  // Groups are suspended, and later resumed, only when they were not suspended already, so an
  // outer suspension is left as found.
  const bool suspend = !environment.groupsSuspended();
  if (suspend) environment.setGroupsSuspended(true);
  bool swapped = true;
  {
    CommandStep step(kUndoName);
    // Deselecting first leaves the final selection holding only the swapped elements.
    drawing.deselectAll();
    WrittenElements written;
    WrittenMembers writtenTimbers;
    // 5. Doors, lamps, objects and windows, in this order.
    for (SwapRow row : {SwapRow::door, SwapRow::lamp, SwapRow::object, SwapRow::window}) {
      auto& list = lists.elements[slot(row)];
      const Replacement& replacement = replacements[slot(row)];
      // A row with no part found keeps its elements unchanged.
      if (list.empty() || replacement.index == 0) continue;
      if (!swapList(drawing, list, replacement, written)) {
        swapped = false;
        break;
      }
    }
    // 6, 7. The timbers, then their repair.
    const Replacement& framing = replacements[slot(SwapRow::framing)];
    // Timbers are renamed only after every other row succeeded.
    if (swapped && !lists.timbers.empty() && framing.index != 0) {
      swapped = renameTimbers(lists.timbers, framing, writtenTimbers);
      if (swapped) {
        // Publishing hands the request to its subscriber, which may mark it failed; storeAll then
        // writes each member.
        addon->publish(lists.timbers);
        swapped = !lists.timbers.failed() && lists.timbers.storeAll();
      }
    }
    if (!swapped) {
      // Timbers are restored before the other elements, the reverse of the order they were
      // written.
      writtenTimbers.restore();
      written.restore(drawing);
    } else {
      // 8. The swapped elements selected.
      bringToFront(drawing);
      for (SwapRow row : {SwapRow::door, SwapRow::lamp, SwapRow::object}) {
        lunvik::ElementSelection<Element> selection;
        // Clones go into each selection so the lists keep their own elements.
        for (auto& element : lists.elements[slot(row)]) selection.add(element->clone().release());
        drawing.addToSelection(selection);
      }
      drawing.addToSelection(lists.timbers);
      lunvik::ElementSelection<Element> windows;
      for (auto& element : lists.elements[slot(SwapRow::window)]) windows.add(element->clone().release());
      drawing.addToSelection(windows);
    }
  }
  // Rebuilding comes after the undo step's block has closed, and only on success.
  if (swapped) drawing.rebuildAll();
  if (suspend) environment.setGroupsSuspended(false);
  if (!swapped) lunvik::ErrorAlert().show(productText(kErrorStrings, kNotSwapped));
  return swapped;
}

}  // namespace varnholt
