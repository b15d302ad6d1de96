/*
 * Searches the current drawing for framing members by number, name fragment, jointing, numbering
 * state and season type. The search can be limited to shown layers, the current storey and the
 * selection. It keeps a list of matching timbers in rows_, with each linked timber listed only
 * once. readCriteria turns the controls into Criteria, SearchFilter tests each element during the
 * drawing walk, and search fills rows_. Find replaces the list and Add appends to it.
 */
#include "schedule/find_timber_dialog.h"

#include <unordered_set>

#include "runtime/addon.h"
#include "runtime/alert.h"
#include "timber/framing_member.h"
#include "tools/tool_support.h"

namespace varnholt {

namespace {

constexpr int32_t kFixedNames = 32521;
constexpr int32_t kIgnoreEntry = 20;
constexpr int32_t kCheckedEntry = 21;
constexpr int32_t kUncheckedEntry = 22;
constexpr int32_t kNumberedEntry = 25;
constexpr int32_t kNotNumberedEntry = 26;
constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kNothingFoundNotice = 13;
constexpr int32_t kUnreadElementsError = 28;
constexpr int32_t kUnreadableFieldError = 29;

// A search sees the elements on shown layers, and with "On This Storey" those of the current
// storey only.
constexpr int32_t kSearchBits = platform::kFilterVisible;
constexpr int32_t kStoreyBit = platform::kFilterCurrentStorey;

// The GUID's text serves as the key of the hash set that keeps rows unique.
std::string guidKey(const platform::Guid& guid) { return lunvik::guidText(guid).str(); }

}  // namespace

// ---- SearchFilter ----

FindTimberDialog::SearchFilter::SearchFilter(const Criteria& criteria)
    : Filter(kSearchBits | (criteria.thisStorey ? kStoreyBit : 0), platform::kObject, criteria.inSelection, false,
             true),
      criteria_(criteria) {}

bool FindTimberDialog::SearchFilter::accept(const lunvik::Element& element) const {
  const auto* member = dynamic_cast<const FramingMember*>(&element);
  // Assemblies are never listed.
  if (!member || member->kind() == TimberKind::assembly) return false;
  int32_t number = 0;
  const bool hasNumber = member->timberNo(number);
  // A number asked for must match exactly; a member whose number cannot be read is rejected.
  if (criteria_.number != 0 && (!hasNumber || number != criteria_.number)) return false;
  if (!criteria_.name.empty()) {
    lunvik::CadString description;
    member->timberName(description);
    // criteria_.name is already lower case, so the match ignores case: "Rafter" contains "raf".
    if (description.lower().str().find(criteria_.name.str()) == std::string::npos) return false;
  }
  if (criteria_.jointing != Jointing::ignore) {
    const bool wanted = criteria_.jointing == Jointing::checked;
    bool start = false, end = false;
    const bool hasStart = member->jointValid(kStartJoint, start);
    const bool hasEnd = member->jointValid(kEndJoint, end);
    if ((!hasStart || start != wanted) && (hasEnd && end != wanted)) return false;
  }
  bool scheduled = true;
  // When the flag cannot be read, scheduled stays true and the member is kept.
  if (member->incInSched(scheduled) && !scheduled) return false;
  // The numbering state is tested only when no number is asked for. A member whose number cannot
  // be read counts as not numbered.
  if (criteria_.number == 0) {
    if (criteria_.numbering == Numbering::numbered && number == 0) return false;
    if (criteria_.numbering == Numbering::notNumbered && number != 0) return false;
  }
  if (!criteria_.anyType) {
    lunvik::CadString type;
    // A member whose type cannot be read is not rejected.
    if (member->seasonType(type) && !(type == criteria_.type)) return false;
  }
  return true;
}

// ---- FindTimberDialog ----

void FindTimberDialog::setupControls() {
  number_ = add(new lunvik::IntText(*this, kNumberItem));
  name_ = add(new lunvik::EditText(*this, kNameItem));
  jointing_ = add(new lunvik::PopupMenu(*this, kJointingItem, 0));
  numbering_ = add(new lunvik::PopupMenu(*this, kNumberingItem, 0));
  type_ = add(new lunvik::PopupMenu(*this, kTypeItem, 0));
  storey_ = add(new lunvik::CheckboxControl(*this, kStoreyItem));
  selection_ = add(new lunvik::CheckboxControl(*this, kSelectionItem));
  // Value 0 in all three menus is the ignore entry, which readCriteria maps to ignore or to any
  // type.
  const lunvik::CadString ignore = productText(kFixedNames, kIgnoreEntry);
  jointing_->addEntry(ignore, 0);
  jointing_->addEntry(productText(kFixedNames, kCheckedEntry), 1);
  jointing_->addEntry(productText(kFixedNames, kUncheckedEntry), 2);
  numbering_->addEntry(ignore, 0);
  numbering_->addEntry(productText(kFixedNames, kNumberedEntry), 1);
  numbering_->addEntry(productText(kFixedNames, kNotNumberedEntry), 2);
  type_->addEntry(ignore, 0);
  int32_t value = 1;
  // Type entries are numbered from 1, but readCriteria keeps only the selected entry's text, not
  // its value.
  for (const lunvik::CadString& name : specificationNames()) type_->addEntry(name, value++);
  number_->setValue(0);
  name_->setText(lunvik::CadString());
  jointing_->selectValue(0);
  numbering_->selectValue(0);
  type_->selectValue(0);
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Drawing* drawing = addon ? addon->currentDrawing() : nullptr;
  const lunvik::ElemRefList* selected = drawing ? drawing->selection() : nullptr;
  // Searching in the selection is offered only when the drawing has elements selected.
  selection_->enable(selected && !selected->empty());

  attach(add(new lunvik::Button(*this, kFindItem)), new lunvik::ActionCall([this](lunvik::ActionEvent& e) {
    // After a successful Add, Find does not search again; otherwise it runs a replacing search and
    // answers 0 when that fails.
    if (!searched_ && !search(true)) e.reply(0);
    return true;
  }));
  attach(add(new lunvik::Button(*this, kAddItem)), new lunvik::ActionCall([this](lunvik::ActionEvent& e) {
    // Add keeps the rows already listed and marks the dialog as searched, so a later Find leaves
    // the list alone.
    if (search(false)) {
      searched_ = true;
      e.reply(1);
    }
    return true;
  }));
}

bool FindTimberDialog::readCriteria(Criteria& criteria) {
  // The values go into a local copy, so the caller's criteria stay as they were when any field
  // fails to read.
  Criteria read;
  int32_t jointing = 0, numbering = 0, type = 0;
  if (!number_->readValue(read.number) || !name_->readText(read.name) || !jointing_->readSelectedValue(jointing) ||
      !numbering_->readSelectedValue(numbering) || !type_->readSelectedValue(type) ||
      !storey_->readChecked(read.thisStorey) || !selection_->readChecked(read.inSelection)) {
    lunvik::ErrorAlert().show(productText(kErrorStrings, kUnreadableFieldError));
    return false;
  }
  read.name = read.name.lower();
  read.jointing = jointing == 1 ? Jointing::checked : jointing == 2 ? Jointing::unchecked : Jointing::ignore;
  read.numbering = numbering == 1 ? Numbering::numbered : numbering == 2 ? Numbering::notNumbered : Numbering::ignore;
  // Any value of 0 or below means any type.
  read.anyType = type <= 0;
  if (!read.anyType) read.type = type_->selectedText();
  criteria = read;
  return true;
}

bool FindTimberDialog::search(bool replace) {
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Drawing* drawing = addon ? addon->currentDrawing() : nullptr;
  if (!drawing) return false;
  Criteria criteria;
  if (!readCriteria(criteria)) return false;
  SearchFilter filter(criteria);
  std::vector<std::unique_ptr<FramingMember>> found;
  for (auto it = drawing->begin(filter); !it.atEnd(); ++it) {
    std::unique_ptr<lunvik::Element> element = it.release();
    // Elements that are not framing members are destroyed with their unique_ptr.
    if (dynamic_cast<FramingMember*>(element.get()))
      found.emplace_back(static_cast<FramingMember*>(element.release()));
  }
  // A list without the timbers the host could not read would pass for the whole answer.
  if (drawing->walkFailed()) {
    lunvik::ErrorAlert().show(productText(kErrorStrings, kUnreadElementsError));
    return false;
  }
  if (found.empty()) {
    lunvik::NotifyAlert().show(productText(kErrorStrings, kNothingFoundNotice));
    return false;
  }
  // Find starts a fresh list; Add keeps the existing rows and records their GUIDs so they are not
  // added twice.
  if (replace) rows_.clear();
  std::unordered_set<std::string> listed;
  for (const auto& row : rows_) listed.insert(guidKey(row->element));
  PartLookup parts;
  for (const auto& member : found) {
    // Members that PartLookup does not find are left out.
    if (!parts.found(*member)) continue;
    const platform::Guid& guid = member->timberLink().guidValue();
    // Rows are keyed by the linked timber's GUID, so several members that link the same timber
    // give a single row.
    if (listed.insert(guidKey(guid)).second) rows_.push_back(std::make_unique<TimberSummary>(guid));
  }
  return true;
}

}  // namespace varnholt
