/*
 * Builds and runs the modeless timber schedule, a dialog whose list holds one TimberSummary line
 * for each scheduled, non-assembly framing member taken from the current drawing's selection.
 * fillFromSelection and refreshRows build and update fields_.rows, and showRows sorts those lines
 * and writes them into the list through showRow. Small subscriber classes pass host events to
 * ScheduleTimber: the grow message goes to correctedSize and layOut, and editor changes go to
 * applyEdit, which writes one member under an undo step. Button clicks reach the search, zoom,
 * save, batch-modify and refresh work, selection changes reach updateButtons, and project resets
 * reach resetRows. The list exists only once setupControls has run, so the methods that touch it
 * first check for it and for the dialog being open.
 */
#include "schedule/schedule_timber.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include <boost/shared_ptr.hpp>

#include "interaction/dg_calls.h"
#include "interaction/progress_window.h"
#include "model/project.h"
#include "runtime/addon.h"
#include "runtime/alert.h"
#include "schedule/enumerate_timbers.h"
#include "schedule/find_timber_dialog.h"
#include "schedule/modify_timber_dialog.h"
#include "schedule/timber_cutting_list.h"
#include "storage/data_file.h"
#include "timber/framing_member.h"
#include "tools/edit_locks.h"
#include "tools/tool_support.h"

namespace varnholt {

namespace {

using lunvik::CadString;

// List ids (the 325xx values) pair with the entry indices beneath them in the productText and
// showError calls.
constexpr int32_t kFixedNames = 32521;
constexpr int32_t kNoneEntry = 27;
constexpr int32_t kPromptStrings = 32522;
constexpr int32_t kProgressTitle = 15;
constexpr int32_t kProgressText = 16;
constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kMemberGoneError = 14;
constexpr int32_t kUnreadElementsError = 28;
constexpr int32_t kUnreadTimbersError = 30;
constexpr int32_t kOutOfRangeError = 52;
constexpr int32_t kLockedError = 53;
constexpr int32_t kUnchangedError = 54;
constexpr int32_t kReportError = 55;
constexpr int32_t kFileTitles = 32520;
constexpr int32_t kSaveTitle = 1;
// Undo step name of the report write in saveTimber.
constexpr int32_t kScheduleUndo = 26;

// The items of the in-place editors.
constexpr int16_t kNumberEditor = 7;
constexpr int16_t kNameEditor = 9;
constexpr int16_t kSizeEditors[3] = {11, 13, 15};
constexpr int16_t kFirstCheck = 17;     // then every third item, one per joint
// Joint j's pop-up is item kFirstJointMenu + kItemsPerJoint * j, one past its check box; for j = 1
// the check box is 20 and the pop-up 21.
constexpr int16_t kFirstJointMenu = 18;
constexpr int16_t kSpecEditor = 32;
constexpr int16_t kItemsPerJoint = 3;

// The column widths of the list.
constexpr int16_t kColumnWidths[ScheduleTimber::kColumnCount] = {40, 60, 68, 68, 75, 16, 60, 16,
                                                                 60, 16, 60, 16, 60, 16, 60, 60};

// The undo step names (list 32526) of the edits.
constexpr int32_t kNumberUndo = 27;
constexpr int32_t kLengthUndo = 28;
constexpr int32_t kWidthUndo = 29;
constexpr int32_t kDepthUndo = 30;
// A joint's type edit and its check edit share the undo name kFirstJointUndo + j, for example 34
// for joint 1.
constexpr int32_t kFirstJointUndo = 33;
constexpr int32_t kTypeUndo = 38;
constexpr int32_t kNameUndo = 39;

// The size rule: the dialog is never wider than 837 pixels, and its height leaves the list
// whole lines of 17 pixels below 51 pixels of buttons and headings.
constexpr int16_t kMaximumWidth = 837;
constexpr int16_t kChromeHeight = 51;
constexpr int16_t kLineHeight = 17;
// layOut leaves kListInset to the right of the list and kButtonMargin below the buttons.
constexpr int16_t kListInset = 7;
// correctedSize adds one line when whole lines alone would leave the dialog shorter than this.
constexpr int16_t kMinimumHeight = 202;
constexpr int16_t kButtonMargin = 6;

// The zoom box's margin in metres.
constexpr double kZoomMargin = 0.5;

// The project notifications that empty the list: new, new and reset, open, close, quit, and
// the host's reset of the project.
constexpr int32_t kResetCodes[] = {1, 2, 4, 32, 64, 0x10000};

// What an in-place edit changes.
enum class EditKind { number, name, size, jointType, specification, check };

// Everything applyEdit and editMember need from an editor item: which setter to call, the joint or
// size it addresses, the undo name, and whether the timber number is cleared.
struct EditInfo {
  EditKind kind = EditKind::name;
  int joint = 0;        // the joint of a joint type or check box
  int size = 0;         // 0 width, 1 depth, 2 length
  // Passed to CommandStep so that the host's undo step carries the edit's name.
  int32_t undoItem = 0;
  // Set for sizes, joint types and the timber type; after a successful write, editMember then
  // writes timber number 0.
  bool resetsNumber = false;
};

// The edit of an editor item; false for an item that edits nothing.
bool editOf(int16_t item, EditInfo& info) {
  // Items are tested in this order: number, name, sizes, timber type, then joints. Item 13 gives
  // size 1 (depth) with kDepthUndo, and item 21 gives joint 1's type with undo 34.
  if (item == kNumberEditor) {
    info = {EditKind::number, 0, 0, kNumberUndo, false};
    return true;
  }
  if (item == kNameEditor) {
    info = {EditKind::name, 0, 0, kNameUndo, false};
    return true;
  }
  for (int s = 0; s < 3; ++s) {
    if (item == kSizeEditors[s]) {
      static constexpr int32_t undo[3] = {kWidthUndo, kDepthUndo, kLengthUndo};
      info = {EditKind::size, 0, s, undo[s], true};
      return true;
    }
  }
  if (item == kSpecEditor) {
    info = {EditKind::specification, 0, 0, kTypeUndo, true};
    return true;
  }
  // Each joint owns a check box and a pop-up, three items apart from the next joint's; an item no
  // joint matches, such as the list or a button, falls through to false.
  for (int j = 0; j < kJointCount; ++j) {
    if (item == kFirstJointMenu + kItemsPerJoint * j) {
      info = {EditKind::jointType, j, 0, kFirstJointUndo + j, true};
      return true;
    }
    if (item == kFirstCheck + kItemsPerJoint * j) {
      info = {EditKind::check, j, 0, kFirstJointUndo + j, false};
      return true;
    }
  }
  return false;
}

// Null when there is no add-on; callers then do nothing.
lunvik::Project* openProject() {
  lunvik::Addon* addon = lunvik::theAddon();
  return addon ? addon->project() : nullptr;
}

// Shows entry item of the error list in a host alert.
void showError(int32_t item) { lunvik::ErrorAlert().show(productText(kErrorStrings, item)); }

// The order of the list: description, timber type, width, depth and length (unrounded),
// numbered before unnumbered.
NumberingKey orderKey(const TimberSummary& row) {
  // Lines are ordered on the unrounded values the row keeps, not the rounded ones the list shows,
  // so two lines can show equal sizes yet sort apart.
  NumberingKey key;
  key.description = row.description;
  key.season = row.specification;
  key.length = row.length;
  key.width = row.width;
  key.depth = row.depth;
  key.number = row.number;
  return key;
}

// The host progress window of the schedule, with its one phase over count steps.
boost::shared_ptr<lunvik::ProgressWindow> openProgress(std::size_t count) {
  // The window can fail to open; callers test the pointer and then run with no progress display
  // and no cancellation.
  boost::shared_ptr<lunvik::ProgressWindow> progress =
      lunvik::ProgressWindow::open(productText(kPromptStrings, kProgressTitle), 1);
  // The phase is filled by one increment per examined member; count is narrowed to int32_t for the
  // host.
  if (progress) progress->setPhase(1, productText(kPromptStrings, kProgressText), int32_t(count));
  return progress;
}

}  // namespace

// ---- the reactions ----

// The dialog's size changes.
class ScheduleTimber::ResizeSchedule : public lunvik::DialogSubscriber {
 public:
  explicit ResizeSchedule(ScheduleTimber& owner) : owner_(owner) {}
  bool dialogEvent(lunvik::DialogEvent& event) override {
    // Only the grow message is handled; any other dialog message passes on through the false
    // reply.
    if (event.message() != platform::kDGMsgGrow) return false;
    int16_t width = 0, height = 0;
    // When the host cannot report the size, the message is still taken but nothing is laid out.
    if (!lunvik::dgCall(&platform::HostFunctionTable::DGGetDialogSize, false, owner_.dialId(), &width, &height))
      return true;
    const int16_t dragged = width, draggedHeight = height;
    correctedSize(width, height);
    // The size is written back only when the rule changed it; a drag to 900 x 200 becomes 837 x
    // 204.
    if (width != dragged || height != draggedHeight)
      lunvik::dgDo(&platform::HostFunctionTable::DGSetDialogSize, owner_.dialId(), width, height);
    // The list and the buttons follow the corrected size, not the dragged one.
    owner_.layOut(width, height);
    return true;
  }

 private:
  ScheduleTimber& owner_;
};

// An in-place edit: the change of an editor's value.
class EditReaction : public lunvik::ItemSubscriber {
 public:
  explicit EditReaction(ScheduleTimber& owner) : owner_(owner) {}
  bool itemChanged(lunvik::ItemEvent& event) override {
    // All four edit reactions share this body; applyEdit tells the edits apart by the event's
    // item.
    owner_.applyEdit(event.item());
    return true;
  }

 private:
  ScheduleTimber& owner_;
};

// An edit of a width, depth or length.
class ScheduleTimber::ApplyLength : public EditReaction {
 public:
  using EditReaction::EditReaction;
};

// An edit of the name, a joint type or the timber type.
class ScheduleTimber::ApplyName : public EditReaction {
 public:
  using EditReaction::EditReaction;
};

// An edit of the timber number.
class ScheduleTimber::ApplyNumber : public EditReaction {
 public:
  using EditReaction::EditReaction;
};

// A joint's check box ticked or cleared.
class ScheduleTimber::ApplyCheck : public EditReaction {
 public:
  using EditReaction::EditReaction;
};

// A button of the dialog: its work, and a reply of 0 that keeps the dialog open.
class ScheduleButton : public lunvik::ActionSubscriber {
 public:
  // work points to a ScheduleTimber member that takes no arguments; each subclass below binds one
  // button to one such member.
  ScheduleButton(ScheduleTimber& owner, void (ScheduleTimber::*work)()) : owner_(owner), work_(work) {}
  bool action(lunvik::ActionEvent& event) override {
    event.reply(0);
    (owner_.*work_)();
    return true;
  }

 private:
  ScheduleTimber& owner_;
  void (ScheduleTimber::*work_)();
};

// zoomToSelectedLines drops zoomToSelected's result so that it fits the no-result work signature.
class ScheduleTimber::ZoomToTimber : public ScheduleButton {
 public:
  explicit ZoomToTimber(ScheduleTimber& owner) : ScheduleButton(owner, &ScheduleTimber::zoomToSelectedLines) {}
};

class ScheduleTimber::FindTimber : public ScheduleButton {
 public:
  explicit FindTimber(ScheduleTimber& owner) : ScheduleButton(owner, &ScheduleTimber::findTimber) {}
};

class ScheduleTimber::SaveTimber : public ScheduleButton {
 public:
  explicit SaveTimber(ScheduleTimber& owner) : ScheduleButton(owner, &ScheduleTimber::saveTimber) {}
};

class ScheduleTimber::ModifyTimber : public ScheduleButton {
 public:
  explicit ModifyTimber(ScheduleTimber& owner) : ScheduleButton(owner, &ScheduleTimber::modifyTimber) {}
};

class ScheduleTimber::RefreshTimber : public ScheduleButton {
 public:
  // The Refresh button runs the same update that findTimber runs after a search.
  explicit RefreshTimber(ScheduleTimber& owner) : ScheduleButton(owner, &ScheduleTimber::refreshRows) {}
};

// The list's selection changed.
class ScheduleTimber::ChangeSelection : public lunvik::ItemSubscriber {
 public:
  explicit ChangeSelection(ScheduleTimber& owner) : owner_(owner) {}
  bool itemChanged(lunvik::ItemEvent&) override {
    // A selection change only alters which buttons are enabled; the lines are untouched.
    owner_.updateButtons();
    return true;
  }

 private:
  ScheduleTimber& owner_;
};

// Project notifications that make the lines meaningless empty the list; the notification
// goes on to the other subscribers.
class ScheduleTimber::DataReset : public lunvik::ProjectSubscriber {
 public:
  explicit DataReset(ScheduleTimber& owner) : owner_(owner) {}
  bool projectEvent(lunvik::ProjectEvent& event) override {
    // Any code not in kResetCodes leaves the lines as they are.
    if (std::find(std::begin(kResetCodes), std::end(kResetCodes), event.code()) != std::end(kResetCodes))
      owner_.resetRows();
    return false;
  }

 private:
  ScheduleTimber& owner_;
};

// ---- NotAssembly ----

bool ScheduleTimber::NotAssembly::accept(const lunvik::Element& element) const {
  // incInSched answers whether the flag could be read and writes the flag into scheduled. A member
  // passes only when both are true and it is no assembly, so a member whose flag is unreadable is
  // left out.
  const auto* member = dynamic_cast<const FramingMember*>(&element);
  bool scheduled = false;
  return member && member->incInSched(scheduled) && scheduled && member->kind() != TimberKind::assembly;
}

// ---- ScheduleTimber ----

ScheduleTimber::ScheduleTimber() : Dialog(kResource, false), reset_(std::make_unique<DataReset>(*this)) {
  // The reset subscriber stays registered for the dialog's whole life; because this object owns
  // it, the pointer the add-on holds stays valid until the destructor removes it.
  if (lunvik::Addon* addon = lunvik::theAddon()) addon->subscribe(reset_.get());
}

ScheduleTimber::~ScheduleTimber() {
  // The unsubscribe runs in the destructor body, which comes before reset_ is destroyed along with
  // the other members.
  if (lunvik::Addon* addon = lunvik::theAddon()) addon->unsubscribe(reset_.get());
}

// The command is matched on the product category and this four-character code.
lunvik::EventSpec ScheduleTimber::spec() const {
  return lunvik::EventSpec(lunvik::kProductCategory, platform::fourcc("STTL"));
}

bool ScheduleTimber::takeEvent(lunvik::Event&) {
  // A second invocation while the dialog is open does not reopen it; it replaces the lines with
  // the current selection.
  if (isOpen()) fillFromSelection();
  else run();
  return true;
}

void ScheduleTimber::setupControls() {
  Fields& f = fields_;
  // setupControls runs at each opening, but made_ makes sure the controls and their subscribers
  // are created and attached only once.
  if (!made_) {
    made_ = true;
    // Button b is item kSearchItem + b, so buttons[kZoomItem - 1] is the Zoom To button that
    // updateButtons enables.
    for (int b = 0; b < 5; ++b) f.buttons[b] = add(new lunvik::Button(*this, int16_t(kSearchItem + b)));
    f.list = add(new lunvik::ListControl(*this, kListItem));
    f.number = add(new lunvik::IntText(*this, kNumberEditor));
    f.name = add(new lunvik::EditText(*this, kNameEditor));
    for (int s = 0; s < 3; ++s) f.sizes[s] = add(new lunvik::LengthText(*this, kSizeEditors[s]));
    for (int j = 0; j < kJointCount; ++j) {
      f.checks[j] = add(new lunvik::CheckboxControl(*this, int16_t(kFirstCheck + kItemsPerJoint * j)));
      f.joints[j] = add(new lunvik::PopupMenu(*this, int16_t(kFirstJointMenu + kItemsPerJoint * j)));
    }
    f.specification = add(new lunvik::PopupMenu(*this, kSpecEditor));

    // A null item attaches the resize reaction to the dialog itself rather than to one of its
    // controls.
    attach(nullptr, new ResizeSchedule(*this));
    attach(f.number, new ApplyNumber(*this));
    attach(f.name, new ApplyName(*this));
    for (auto* size : f.sizes) attach(size, new ApplyLength(*this));
    for (int j = 0; j < kJointCount; ++j) {
      attach(f.checks[j], new ApplyCheck(*this));
      // The joint pop-ups and the timber type pop-up share ApplyName; editOf tells them apart by
      // item.
      attach(f.joints[j], new ApplyName(*this));
    }
    attach(f.specification, new ApplyName(*this));
    attach(f.buttons[0], new FindTimber(*this));
    attach(f.buttons[1], new ZoomToTimber(*this));
    attach(f.buttons[2], new SaveTimber(*this));
    attach(f.buttons[3], new ModifyTimber(*this));
    attach(f.buttons[4], new RefreshTimber(*this));
    attach(f.list, new ChangeSelection(*this));
  }

  // Column widths, editors and menu contents are set again at every opening, once the controls
  // exist.
  std::vector<lunvik::ListColumnStyle> columns(kColumnCount);
  for (int32_t c = 0; c < kColumnCount; ++c) columns[std::size_t(c)].width = kColumnWidths[c];
  f.list->setColumns(columns);
  f.list->attachEditor(kNumberColumn, f.number);
  f.list->attachEditor(kNameColumn, f.name);
  for (int s = 0; s < 3; ++s) f.list->attachEditor(kWidthColumn + s, f.sizes[s]);
  for (int j = 0; j < kJointCount; ++j) {
    // Joint j shows its check box in column 5 + 2j and its type in column 6 + 2j: joint 0 uses
    // columns 5 and 6, and joint 1 uses columns 7 and 8.
    f.list->attachEditor(5 + 2 * j, f.checks[j]);
    f.list->attachEditor(6 + 2 * j, f.joints[j]);
  }
  f.list->attachEditor(kSpecColumn, f.specification);

  // The pop-ups offer the project's joint types and timber types as they are now.
  const std::vector<CadString> jointNames = jointTypeNames();
  for (lunvik::PopupMenu* menu : f.joints) {
    menu->deleteAll();
    // Value 0 is the none entry, so the project's joint types take values from 1, in the order
    // jointTypeNames gives them.
    menu->addEntry(productText(kFixedNames, kNoneEntry), 0);
    int32_t value = 1;
    for (const CadString& joint : jointNames) menu->addEntry(joint, value++);
  }
  f.specification->deleteAll();
  // Timber types take values from 0; editMember writes the selected text, and only checks that the
  // value is not negative.
  int32_t value = 0;
  for (const CadString& type : specificationNames()) f.specification->addEntry(type, value++);
  // The lines are read only after the pop-ups are filled.
  fillFromSelection();
}

void ScheduleTimber::updateButtons() {
  if (!fields_.list || !isOpen()) return;
  // selectedRow is negative when no line is selected; the Find, Save and Refresh buttons stay
  // enabled either way.
  const bool any = fields_.list->selectedRow() >= 0;
  fields_.buttons[kZoomItem - 1]->enable(any);
  fields_.buttons[kModifyItem - 1]->enable(any);
}

void ScheduleTimber::resetRows() {
  // The lines are cleared even while the dialog is closed, so the next opening starts with an
  // empty list rather than old lines.
  fields_.rows.clear();
  if (isOpen()) showRows();
}

void ScheduleTimber::fillFromSelection() {
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Drawing* drawing = addon ? addon->currentDrawing() : nullptr;
  // Without a current drawing, the previous lines stay as they were.
  if (!drawing) return;
  TimberRows& rows = fields_.rows;
  rows.clear();
  std::vector<std::unique_ptr<FramingMember>> gathered;
  // The iterator hands over each filtered element; only FramingMembers are kept, and every other
  // element is destroyed at the end of its pass.
  for (auto it = drawing->begin(NotAssembly()); !it.atEnd(); ++it) {
    std::unique_ptr<lunvik::Element> element = it.release();
    if (dynamic_cast<FramingMember*>(element.get()))
      gathered.emplace_back(static_cast<FramingMember*>(element.release()));
  }
  // A list short of the members the host could not read would pass for the selection.
  const bool walkFailed = drawing->walkFailed();
  if (walkFailed) gathered.clear();

  bool cancelled = false, unread = false;
  {
    boost::shared_ptr<lunvik::ProgressWindow> progress = openProgress(gathered.size());
    // A member whose part is not found is skipped without an error, unlike an unreadable one.
    PartLookup parts;
    for (auto& member : gathered) {
      if (parts.found(*member)) {
        auto row = std::make_unique<TimberSummary>(*member);
        // A row of sizes the host did not give would show zeros as the member's sizes.
        if (member->bodyReadFailed() || member->timberElement().memoReadFailed()) unread = true;
        else rows.push_back(std::move(row));
      }
      // Cancellation is checked after each member; breaking out leaves the later members
      // unprocessed, and the lines are then emptied.
      if (progress) {
        progress->increment();
        if (progress->cancelled()) {
          cancelled = true;
          break;
        }
      }
    }
  }
  if (cancelled) rows.clear();
  showRows();
  bringToFront(*drawing);
  // After a failed walk only the walk error is shown; the unread-timbers error is shown only when
  // the read was not cancelled.
  if (walkFailed) showError(kUnreadElementsError);
  else if (unread && !cancelled) showError(kUnreadTimbersError);
}

void ScheduleTimber::refreshRows() {
  TimberRows& rows = fields_.rows;
  // Lines from index n onward are those whose members vanished; they are dropped at the end.
  std::size_t n = rows.size();
  bool cancelled = false, unread = false;
  {
    boost::shared_ptr<lunvik::ProgressWindow> progress = openProgress(n);
    std::size_t i = 0;
    while (i < n) {
      TimberSummary& row = *rows[i];
      std::unique_ptr<FramingMember> member = row.findMember();
      bool scheduled = false;
      if (member && member->incInSched(scheduled) && scheduled) {
        // A filled row whose member's modification stamp has not changed is left alone, so
        // unchanged members are not recalculated.
        if (!row.filled || row.stamp != member->timberElement().modificationStamp()) {
          member->recalculate(false);
          // Unlike fillFromSelection, a member read with failures still refills its line; only the
          // error is raised.
          if (member->bodyReadFailed() || member->timberElement().memoReadFailed()) unread = true;
          row.fill(*member);
        }
        ++i;
      } else {
        // The last unexamined line takes this place and is examined next.
        std::swap(rows[i], rows[n - 1]);
        // Take rows A, B, C with B gone. B swaps with C, giving A, C, B with n = 2; C is then
        // examined at index 1, and resize(2) leaves A, C. Each pass either advances i or lowers n,
        // so the loop makes exactly as many progress steps as there were lines.
        --n;
      }
      if (progress) {
        progress->increment();
        if (progress->cancelled()) {
          cancelled = true;
          break;
        }
      }
    }
  }
  if (cancelled) rows.clear();
  else rows.resize(n);
  showRows();
  if (unread && !cancelled) showError(kUnreadTimbersError);
}

void ScheduleTimber::showRows() {
  TimberRows& rows = fields_.rows;
  // Keys are taken once. The size tolerance makes the order less than strict, which a merge
  // sort keeps within the lines where an unstable sort may not.
  std::vector<NumberingKey> keys;
  keys.reserve(rows.size());
  for (const auto& row : rows) keys.push_back(orderKey(*row));
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t(0));
  // Indices are sorted against the keys taken above, so no unique_ptr moves inside the comparator;
  // lines with equal keys keep their earlier relative order.
  std::stable_sort(order.begin(), order.end(),
                   [&keys](std::size_t a, std::size_t b) { return numberingLess(keys[a], keys[b]); });
  TimberRows sorted;
  sorted.reserve(rows.size());
  // Each line is moved out exactly once, which leaves the old vector holding nulls, so it is
  // replaced whole.
  for (std::size_t i : order) sorted.push_back(std::move(rows[i]));
  rows = std::move(sorted);

  lunvik::ListControl* list = fields_.list;
  // While the dialog is closed the lines are still sorted, so they are already in order at the
  // next opening.
  if (!list || !isOpen()) return;
  list->clearRows();
  // Every row is appended before any is filled, so each index showRow receives lies inside the
  // list.
  for (std::size_t i = 0; i < rows.size(); ++i) list->appendRow();
  for (std::size_t i = 0; i < rows.size(); ++i) showRow(int32_t(i), *rows[i], false);
  list->redraw();
  updateButtons();
}

void ScheduleTimber::showRow(int32_t index, const TimberSummary& row, bool redraw) {
  lunvik::ListControl* list = fields_.list;
  if (!list || !isOpen()) return;
  // put writes one cell and keeps any live editor of that cell in step with it.
  auto put = [list, index](int32_t column, const lunvik::ControlSetting& value) {
    list->setValue(index, column, value);
    // The edited line's editors show the line as it now is, so that they write back no old
    // value when the selection moves on.
    if (list->editingRow() == index)
      if (lunvik::DialogControl* editor = list->editor(column)) editor->setCell(value);
  };
  put(kNumberColumn, lunvik::IntegerSetting(row.number));
  put(kNameColumn, lunvik::StringSetting(row.description));
  put(kWidthColumn, lunvik::LengthSetting(row.roundedWidth));
  put(kDepthColumn, lunvik::LengthSetting(row.roundedDepth));
  put(kLengthColumn, lunvik::LengthSetting(row.roundedLength));
  for (int j = 0; j < kJointCount; ++j) {
    put(5 + 2 * j, lunvik::IntegerSetting(row.checked[j]));
    put(6 + 2 * j, lunvik::StringSetting(row.joints[j]));
  }
  put(kSpecColumn, lunvik::StringSetting(row.specification));
  if (redraw) list->redraw();
}

std::unique_ptr<FramingMember> ScheduleTimber::selectedRowMember(int32_t& index) const {
  // Only the list's first selected line counts; a selection past the end of the lines, as after a
  // reset, gives -1.
  index = fields_.list && isOpen() ? fields_.list->selectedRow() : -1;
  if (index < 0 || std::size_t(index) >= fields_.rows.size()) {
    index = -1;
    return nullptr;
  }
  // findMember looks the member up again, so a deleted member gives null while index stays valid.
  return fields_.rows[std::size_t(index)]->findMember();
}

// ---- in-place edits ----

bool ScheduleTimber::editMember(FramingMember& member, int16_t item) {
  EditInfo info;
  // An item that edits nothing changes nothing and raises no error.
  if (!editOf(item, info)) return false;
  const Fields& f = fields_;
  bool read = false, written = false;
  switch (info.kind) {
    case EditKind::number: {
      int32_t number = 0;
      read = f.number->readValue(number);
      // The timber number is a 16-bit number wherever it is read.
      if (read && (number < std::numeric_limits<int16_t>::min() || number > std::numeric_limits<int16_t>::max())) {
        showError(kOutOfRangeError);
        return false;
      }
      written = read && member.setTimberNo(number);
      break;
    }
    case EditKind::name: {
      CadString name;
      read = f.name->readText(name);
      written = read && member.setTimberName(name);
      break;
    }
    case EditKind::size: {
      double value = 0;
      read = f.sizes[info.size]->readValue(value);
      // Zero, negative, infinite and NaN sizes are refused; info.size chooses the setter: 0 for
      // width, 1 for depth, otherwise length.
      if (read && !(std::isfinite(value) && value > 0)) {
        showError(kOutOfRangeError);
        return false;
      }
      if (read) {
        written = info.size == 0   ? member.setSectionWidth(value)
                  : info.size == 1 ? member.setProfileDepth(value)
                                   : member.setLength(value);
      }
      break;
    }
    case EditKind::jointType: {
      int32_t chosen = -1;
      // A chosen type is written together with marking its joint valid, so choosing a type also
      // sets the member's check for that joint.
      read = f.joints[info.joint]->readSelectedValue(chosen) && chosen >= 0;
      written = read && member.setJointType(info.joint, f.joints[info.joint]->selectedText()) &&
                member.setJointValid(info.joint, true);
      break;
    }
    case EditKind::specification: {
      int32_t chosen = -1;
      read = f.specification->readSelectedValue(chosen) && chosen >= 0;
      written = read && member.setSeasonType(f.specification->selectedText());
      break;
    }
    case EditKind::check: {
      bool on = false;
      read = f.checks[info.joint]->readChecked(on);
      // Clearing a check leaves the joint's type as it is.
      written = read && member.setJointValid(info.joint, on);
      // A ticked joint takes the type its pop-up shows, when it shows one.
      int32_t chosen = -1;
      if (written && on && f.joints[info.joint]->readSelectedValue(chosen) && chosen >= 0)
        written = member.setJointType(info.joint, f.joints[info.joint]->selectedText());
      break;
    }
  }
  // After a size, joint type or timber type change, the timber number is cleared to 0.
  if (written && info.resetsNumber) written = member.setTimberNo(0);
  // A failed read or a failed setter shows the unchanged error once.
  if (!written) showError(kUnchangedError);
  return written;
}

void ScheduleTimber::applyEdit(int16_t item) {
  EditInfo info;
  // Items that edit nothing, and edits arriving after the dialog has closed, are ignored.
  if (!editOf(item, info) || !isOpen()) return;
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Project* project = openProject();
  if (!addon || !project) return;
  // An edit comes as a change of an editor, which the dialog does not ready the add-on for.
  addon->prepareForEvent();
  int32_t index = -1;
  // index is -1 when no line is selected, and then no line is redrawn.
  std::unique_ptr<FramingMember> member = selectedRowMember(index);
  if (!member) {
    // A member deleted since the list was read is said to be gone, as a missing line is.
    showError(kMemberGoneError);
    if (index >= 0) showRow(index, *fields_.rows[std::size_t(index)], true);
    return;
  }
  TimberSummary& row = *fields_.rows[std::size_t(index)];
  lunvik::Drawing* front = project->frontDrawing();
  lunvik::Drawing* drawing = member->timberDrawing();
  // Without a drawing no lock check is made; a member that is not free is refused before anything
  // is written, and showRow puts the stored values back in the editors.
  if (drawing && EditLocks(*project, *drawing).of(member->timberElement()) != EditLocks::State::free) {
    showError(kLockedError);
    showRow(index, row, true);
    return;
  }
  // before copies the member's crafted state ahead of the edit; it goes to written.store with the
  // member, and on failure written.restore runs within the same step.
  std::unique_ptr<Crafted> before = member->cloneCrafted();
  if (!editMember(*member, item)) {
    showRow(index, row, true);
    return;
  }

  bool done = true;
  {
    // eager and step last only while the member is written, and both end at the closing brace,
    // before the line is redrawn.
    lunvik::WholeMemoScope eager;
    CommandStep step(info.undoItem);
    WrittenMembers written;
    auto recalculated = [&member]() {
      member->recalculate(true);
      return !member->bodyReadFailed() && !member->timberElement().memoReadFailed();
    };
    // The order differs by kind: a number is only stored, and a timber type is stored then
    // recalculated. A check is recalculated before it is stored, and every other edit is stored,
    // recalculated, then written with member->store. && stops at the first failure.
    switch (info.kind) {
      case EditKind::number: done = written.store(*member, std::move(before)); break;
      case EditKind::specification:
        done = written.store(*member, std::move(before)) && recalculated();
        break;
      case EditKind::check: done = recalculated() && written.store(*member, std::move(before)); break;
      default:
        done = written.store(*member, std::move(before)) && recalculated() && member->store();
        break;
    }
    if (!done) written.restore();
  }
  // The line is refilled only on success; showRow then writes either the new values or the old
  // ones back over the editors.
  if (done) row.fill(*member);
  showRow(index, row, true);
  if (!done) showError(kUnchangedError);
  // front was read before the edit, so the drawing that was in front comes back to the front
  // afterwards.
  if (front) bringToFront(*front);
}

// ---- the buttons ----

void ScheduleTimber::zoomToSelectedLines() { zoomToSelected(); }

bool ScheduleTimber::zoomToSelected() {
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Plan* plan = addon ? addon->plan() : nullptr;
  if (!plan || !fields_.list || !isOpen()) return false;
  const std::vector<int32_t> selected = fields_.list->selectedRows();
  auto links = std::make_unique<lunvik::ElemRefList>();
  lunvik::CadCube box;
  bool haveBox = false;
  int16_t storey = 0;
  // The selection is walked from its last index. The first member found fixes the storey, and
  // members on any other storey are left out of both the box and the selection.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    if (*it < 0 || std::size_t(*it) >= fields_.rows.size()) continue;
    std::unique_ptr<FramingMember> member = fields_.rows[std::size_t(*it)]->findMember();
    if (!member) continue;
    if (links->empty()) storey = member->timberStorey();
    else if (member->timberStorey() != storey) continue;
    // A member without a bounding box is still selected but does not widen the zoom.
    if (std::unique_ptr<lunvik::CadCube> bounds = member->timberElement().boundingBox()) {
      if (haveBox) box.add(*bounds);
      else box = *bounds;
      haveBox = true;
    }
    links->push_back(new lunvik::ElementLink(member->timberLink()));
  }
  // False when no selected line has a member that still exists, or when the plan cannot be
  // activated.
  if (links->empty()) return false;
  if (!plan->activate()) return false;
  bringToFront(*plan);
  plan->deselectAll();
  if (const lunvik::Storey* on = plan->storey(storey)) plan->goToStorey(*on, true);
  if (haveBox) {
    // The box is grown by kZoomMargin, 0.5 metres, before the zoom.
    box.grow(kZoomMargin);
    plan->zoomTo(box);
  }
  plan->select(*links);
  plan->rebuildAll();
  return true;
}

void ScheduleTimber::findTimber() {
  lunvik::Project* project = openProject();
  lunvik::Drawing* front = project ? project->frontDrawing() : nullptr;
  // The search dialog works on the lines directly; any result other than cancel is followed by a
  // refresh.
  FindTimberDialog dialog(fields_.rows);
  if (dialog.run() != FindTimberDialog::kCancelItem) refreshRows();
  if (front) bringToFront(*front);
}

void ScheduleTimber::saveTimber() {
  // The host writes the chosen path into this buffer of 4096 bytes; when the file dialog is
  // cancelled, the method returns before any member is read.
  char path[4096] = {0};
  const CadString title = productText(kFileTitles, kSaveTitle);
  if (!lunvik::dgCall(&platform::HostFunctionTable::DGGetSaveFile, false, title.c_str(), "Timber Schedule", "txt",
                      platform::fourcc("TEXT"), path, int32_t(sizeof path)))
    return;
  std::vector<int32_t> lines = fields_.list && isOpen() ? fields_.list->selectedRows() : std::vector<int32_t>();
  // With no selection, or with the dialog closed, every line is reported; three lines, for
  // example, give indices 0, 1, 2.
  if (lines.empty()) {
    lines.resize(fields_.rows.size());
    std::iota(lines.begin(), lines.end(), 0);
  }
  MemberSelection members;
  // Lines are walked last first; indices out of range and lines whose members are gone are
  // skipped.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (*it < 0 || std::size_t(*it) >= fields_.rows.size()) continue;
    if (std::unique_ptr<FramingMember> member = fields_.rows[std::size_t(*it)]->findMember()) {
      // Read again when the report reaches it, so that only one member's parameters are held.
      member->releaseMemo();
      // The pointer is handed to members, which leaves the unique_ptr empty.
      members.add(member.release());
    }
  }
  lunvik::Addon* addon = lunvik::theAddon();
  if (members.empty() || !addon) return;
  platform::GSErr result = platform::kNoError;
  {
    // The report is published as a SaveTimberEvent inside an undo step; the file and the step
    // close at the brace, before any error is shown.
    CommandStep step(kScheduleUndo);
    lunvik::DataFile file(CadString(path), platform::fourcc("TEXT"), platform::fourcc("CWIE"));
    SaveTimberEvent event(file, members, TimberCuttingList::kReference);
    addon->publish(event);
    result = event.result();
  }
  // A report that could not be written is said so; a refusal of the user's is no failure.
  if (result != platform::kNoError && result != platform::kErrCancelled) showError(kReportError);
}

void ScheduleTimber::modifyTimber() {
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Project* project = openProject();
  lunvik::Drawing* front = project ? project->frontDrawing() : nullptr;
  if (!addon || !front) return;
  lunvik::Plan* plan = addon->plan();
  std::unique_ptr<lunvik::ElemRefList> toSelect;
  // Only when the plan is the front drawing is its selection cleared and a list created for the
  // modify dialog to fill; otherwise toSelect stays null.
  if (front == plan) {
    plan->deselectAll();
    toSelect = std::make_unique<lunvik::ElemRefList>();
  }
  int32_t result = 0;
  {
    lunvik::WholeMemoScope eager;
    result = runModifyDialog(toSelect.get());
  }
  // Only result 1 refreshes the lines and saves to the project; runModifyDialog answers 2 when the
  // dialog is closed.
  if (result == 1) {
    refreshRows();
    addon->saveToProject();
  }
  // The gathered elements are selected after the refresh, and the front drawing is rebuilt
  // whatever the result was.
  if (toSelect && !toSelect->empty()) plan->select(*toSelect);
  bringToFront(*front);
  front->rebuild(0);
}

int32_t ScheduleTimber::runModifyDialog(lunvik::ElemRefList* toSelect) {
  if (!fields_.list || !isOpen()) return 2;
  ModifyTimberDialog dialog(fields_.rows, *fields_.list, toSelect);
  return dialog.run();
}

// ---- size ----

void ScheduleTimber::correctedSize(int16_t& width, int16_t& height) {
  // Widths above 837 are capped; narrower widths are kept.
  if (width > kMaximumWidth) width = kMaximumWidth;
  // A height of 51 plus whole lines is kept as it is, for example 51 + 17 × 10 = 221.
  if ((height - kChromeHeight) % kLineHeight == 0) return;
  int lines = (height - kChromeHeight) / kLineHeight;
  // Whole lines below the least height would be a size the dialog cannot take: the next line
  // down is shown in part no more than the dialog allows.
  if (kChromeHeight + kLineHeight * lines < kMinimumHeight) ++lines;
  // For 300, 249 / 17 gives 14 lines and a height of 289. For 200, 149 / 17 gives 8 lines; 187 is
  // below 202, so 9 lines give a height of 204.
  height = int16_t(kChromeHeight + kLineHeight * lines);
}

void ScheduleTimber::layOut(int16_t width, int16_t height) {
  if (!fields_.list || !isOpen()) return;
  const platform::DGRect list = fields_.list->rect();
  // The arguments are the wanted extent, width − kListInset by height − kChromeHeight, less the
  // list's present extent.
  fields_.list->moveAndGrow(0, 0, int16_t(width - kListInset - (list.right - list.left)),
                            int16_t(height - kChromeHeight - (list.bottom - list.top)));
  for (lunvik::Button* button : fields_.buttons) {
    const platform::DGRect r = button->rect();
    // Each button moves vertically by the amount that puts its bottom kButtonMargin above the
    // dialog's height.
    button->move(0, int16_t(height - kButtonMargin - r.bottom));
  }
}

}  // namespace varnholt
