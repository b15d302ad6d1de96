/*
 * Turns the host's save of the report file type into a timber report. save runs the reporting
 * dialog, which stores its choices in the project preferences, then collects the members to report
 * and passes them to writeReport. writeReport reads those preferences back, builds one record per
 * member in a TimberList, asks the two confirmations, sorts the records and writes the chosen
 * table into the file. Members come either from a SaveTimberEvent's selection (HandedMembers) or
 * as links gathered from the working drawing and read again one by one (LinkedMembers). Both
 * release each member's data before the next one is read.
 */
#include "schedule/timber_cutting_list.h"

#include <cstring>

#include <boost/shared_ptr.hpp>

#include "interaction/progress_window.h"
#include "model/project.h"
#include "prefs/joint_prefs.h"
#include "prefs/project_prefs.h"
#include "prefs/timber_prefs.h"
#include "runtime/addon.h"
#include "runtime/alert.h"
#include "runtime/environment.h"
#include "schedule/report_table.h"
#include "schedule/timber_list.h"
#include "timber/framing_member.h"

namespace varnholt {

namespace {

constexpr int32_t kFileTypeStrings = 32508;
constexpr int32_t kPromptStrings = 32522;
constexpr int32_t kQuestionStrings = 32523;
constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kUnreadElementsError = 28;
constexpr int32_t kUnreadableFieldError = 29;
constexpr int32_t kProgressTitle = 15;
constexpr int32_t kProgressText = 16;
constexpr int32_t kUnnumberedQuestion = 6;
constexpr int32_t kUnloadedQuestion = 9;

// The alerts, the progress window and the file type description all take their texts through this
// lookup by list and item.
lunvik::CadString text(int32_t list, int32_t item) { return lunvik::Environment::instance().string(list, item); }

// Null when there is no add-on instance; callers treat a null project as nothing to do or as a
// failure.
lunvik::Project* openProject() {
  lunvik::Addon* addon = lunvik::theAddon();
  return addon ? addon->project() : nullptr;
}

// Looks up a package by its type's code in the project's store; null when there is no project, no
// package under the code, or a package of another type.
template <typename T>
T* package(lunvik::Project* project) {
  return project ? dynamic_cast<T*>(project->store().get(T::kCode)) : nullptr;
}

// Links standing for the elements of a selection.
class LinkSelection : public lunvik::BaseElemSelection {
 public:
  // Keeps a reference to the list, not a copy, so the list must outlive the selection, as gathered
  // does in save.
  explicit LinkSelection(const lunvik::ElemRefList& links) : links_(links) {}
  std::unique_ptr<lunvik::ElemRefList> refs() const override { return links_.clone(); }
  // Adding is refused: the element passed in is deleted here and false is returned.
  bool add(lunvik::Element* element) override {
    delete element;
    return false;
  }

 private:
  const lunvik::ElemRefList& links_;
};

// The record is value-initialised, so each strncpy, bounded one byte short, leaves a terminating
// zero; a text that is too long is cut, not left unterminated.
platform::FileTypeRecord reportFileType() {
  platform::FileTypeRecord record{};
  record.refCon = TimberCuttingList::kReference;
  record.fileType = platform::fourcc("CWIE");
  record.creator = platform::fourcc("TEXT");
  std::strncpy(record.extension, "txt", sizeof record.extension - 1);
  lunvik::CadString description = text(kFileTypeStrings, 1);
  std::strncpy(record.description, description.c_str(), sizeof record.description - 1);
  record.methods = platform::kFileTypeExport;
  return record;
}

}  // namespace

// ---- SaveTimberEvent ----

SaveTimberEvent::SaveTimberEvent(const lunvik::DataFile& file, MemberSelection& members, int32_t refCon)
    : FileEvent(kAction, refCon, std::make_unique<lunvik::DataFile>(file.path(), file.fileType(), file.creator()),
                lunvik::CadString()),
      members_(members) {}

// ---- ReportingDialog ----

void ReportingDialog::setupControls() {
  type_ = add(new lunvik::RadioControl(*this, {4, 5}));
  headings_ = add(new lunvik::CheckboxControl(*this, 6));
  selection_ = add(new lunvik::CheckboxControl(*this, 7));
  // Index 1 is the second radio button (cutting list); any other stored type opens on the first
  // (schedule).
  type_->select(prefs_.reportType == ProjectPrefs::Report::cutlist ? 1 : 0);
  headings_->setChecked(prefs_.headingState);
  selection_->setChecked(false);
  // Use Selection always opens unchecked and is greyed when save found no selected scheduled
  // member or when the members were handed over.
  selection_->enable(selectionEnabled_);
}

void ReportingDialog::accept() {
  bool headings = false, selection = false;
  int32_t type = 0;
  // All three controls must read; if any fails, the error is reported and the preferences are left
  // as they were.
  if (!headings_->readChecked(headings) || !type_->readSelected(type) || !selection_->readChecked(selection)) {
    reportUnreadFields(text(kErrorStrings, kUnreadableFieldError));
    return;
  }
  prefs_.headingState = headings;
  prefs_.reportType = type == 1 ? ProjectPrefs::Report::cutlist : ProjectPrefs::Report::schedule;
  // Can only be true when the box was enabled, so a handed-over report never uses the drawing's
  // selection.
  prefs_.useSelection = selectionEnabled_ && selection;
}

// ---- the members of a report ----

void HandedMembers::release(std::size_t i) { members_[i].releaseMemo(); }

// Reads the element behind link i anew into current_, which frees the previous one, so the pointer
// returned is valid only until the next member or release call. An element that is not a framing
// member is dropped and null is returned, which writeReport counts as unread.
FramingMember* LinkedMembers::member(std::size_t i) {
  current_ = drawing_.getElement(links_[i], nullptr);
  auto* member = dynamic_cast<FramingMember*>(current_.get());
  if (!member) current_.reset();
  return member;
}

// ---- writeReport ----

ReportOutcome writeReport(lunvik::DataFile& file, MemberSelection& members) {
  // Wraps the selection so that one loop serves both sources of members.
  HandedMembers handed(members);
  return writeReport(file, handed);
}

ReportOutcome writeReport(lunvik::DataFile& file, ReportMembers& members) {
  lunvik::Project* project = openProject();
  const ProjectPrefs* prefs = package<ProjectPrefs>(project);
  // Without project preferences there is no report type to follow, so this fails before any window
  // is shown.
  if (!prefs) return ReportOutcome::failed;
  ScheduleCosting costing(prefs, package<JointPrefs>(project), package<TimberPrefs>(project), volumeFactor());

  TimberList list(costing);
  bool unread = false;
  {
    // The progress handle is dropped at the end of this block, before any alert below is shown.
    boost::shared_ptr<lunvik::ProgressWindow> progress =
        lunvik::ProgressWindow::open(text(kPromptStrings, kProgressTitle), 1);
    if (progress) progress->setPhase(1, text(kPromptStrings, kProgressText), int32_t(members.size()));
    // Stops after the first unread member; later members are never requested.
    for (std::size_t i = 0; i < members.size() && !unread; ++i) {
      FramingMember* member = members.member(i);
      unread = !member;
      if (member) list.addMember(*member);
      // The record holds what the report needs: the member's parameters go before the next
      // member's are read.
      members.release(i);
      // A member that was given but whose body or memo read failed is unread as well, through the
      // list's flag.
      unread = unread || list.hasUnread();
      if (progress && !unread) progress->increment();
    }
  }
  // One unread member fails the whole report, since its row would be missing or zero.
  if (unread) {
    lunvik::ErrorAlert().show(text(kErrorStrings, kUnreadElementsError));
    return ReportOutcome::failed;
  }
  // Each question is asked only when the list noted its case; any answer but 1 cancels without
  // writing. For example, declining the unnumbered question returns cancelled before the file is
  // opened.
  if (list.hasUnnumbered() && lunvik::ConfirmAlert().show(text(kQuestionStrings, kUnnumberedQuestion)) != 1)
    return ReportOutcome::cancelled;
  if (list.hasSkipped() && lunvik::ConfirmAlert().show(text(kQuestionStrings, kUnloadedQuestion)) != 1)
    return ReportOutcome::cancelled;
  // The records are moved out of the list; sorting and table building then work on the plain
  // vector.
  std::vector<TimberData> records = list.takeRecords();
  sortSchedule(records);

  lunvik::TextDatabase table;
  // The type and headings stored by the dialog pick the table and whether it has column headings.
  if (prefs->reportType == ProjectPrefs::Report::cutlist) fillCuttingTable(table, records, costing, prefs->headingState);
  else fillScheduleTable(table, records, costing, prefs->headingState);

  // Written beside the target, which it replaces only once complete: a failed write leaves
  // the old report as it was.
  if (!file.openForReplacing()) return ReportOutcome::failed;
  // On a failed write the partial file is discarded, not closed.
  if (!writeReportTable(file, table)) {
    file.discard();
    return ReportOutcome::failed;
  }
  // Closing can still fail, and that also reports failed.
  return file.close() ? ReportOutcome::written : ReportOutcome::failed;
}

// ---- TimberCuttingList ----

TimberCuttingList::TimberCuttingList() : FileSubscriber(reportFileType()) {}

bool TimberCuttingList::takeEvent(lunvik::Event& event) {
  // A file event is saved and given its result; any other event is ignored but still claimed as
  // taken.
  if (auto* file = dynamic_cast<lunvik::FileEvent*>(&event)) file->setResult(save(*file));
  return true;
}

bool TimberCuttingList::fileAction(lunvik::FileEvent& event) {
  event.setResult(save(event));
  return true;
}

platform::GSErr TimberCuttingList::save(lunvik::FileEvent& event) {
  lunvik::Project* project = openProject();
  lunvik::Drawing* drawing = project ? project->workingDrawing() : nullptr;
  // With no working drawing, no file or an empty path, nothing is written, yet the host is told no
  // error.
  if (!drawing || !event.file() || event.file()->path().empty()) return platform::kNoError;
  ProjectPrefs* prefs = package<ProjectPrefs>(project);
  if (!prefs) return platform::kErrGeneral;

  auto* handed = dynamic_cast<SaveTimberEvent*>(&event);
  // The selection is only checked for a save from the host, since a SaveTimberEvent brings its own
  // members.
  bool selectionEnabled = !handed && hasSelectedAccepted(*drawing, IsScheduledTimber(true));
  ReportingDialog dialog(*prefs, selectionEnabled);
  // Any dialog result other than 1 cancels before the drawing is walked or changed.
  if (dialog.run() != 1) return platform::kErrCancelled;

  // The gathered members are held as links while the report is written: a member's
  // parameters are read when its record is built and go before the next one's.
  lunvik::ElemRefList gathered;
  bool useSelection = !handed && prefs->useSelection;
  if (!handed) {
    // With useSelection the filter walks only selected scheduled members; otherwise it walks every
    // scheduled member.
    for (auto it = drawing->begin(IsScheduledTimber(useSelection)); !it.atEnd(); ++it)
      gathered.push_back(new lunvik::ElementLink(it->link()));
    // A member the host could not read would be missing from the report without a word.
    if (drawing->walkFailed()) {
      lunvik::ErrorAlert().show(text(kErrorStrings, kUnreadElementsError));
      return platform::kErrFile;
    }
  }
  // The selection is cleared before writing and, for a report of the selection, rebuilt from
  // gathered afterwards.
  drawing->deselectAll();
  lunvik::DataFile& file = *event.file();
  file.setFileType(platform::fourcc("TEXT"), platform::fourcc("CWIE"));
  ReportOutcome outcome = ReportOutcome::failed;
  if (handed) {
    outcome = writeReport(file, handed->members());
  } else {
    LinkedMembers members(*drawing, gathered);
    outcome = writeReport(file, members);
  }
  // Restored whatever the outcome; gathered is still alive here, which LinkSelection needs since
  // it only refers to it.
  if (useSelection && !gathered.empty()) drawing->addToSelection(LinkSelection(gathered));
  switch (outcome) {
    case ReportOutcome::written: return platform::kNoError;
    case ReportOutcome::cancelled: return platform::kErrCancelled;
    case ReportOutcome::failed: break;
  }
  return platform::kErrFile;
}

}  // namespace varnholt
