// "Schedule Timber...": the modeless timber schedule dialog. One line per timber member, edited
// in place; its buttons search, zoom to, save, batch-modify and refresh the list.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "interaction/controls.h"
#include "interaction/dialog.h"
#include "interaction/list_control.h"
#include "model/drawing.h"
#include "runtime/subscriber.h"
#include "schedule/timber_summary.h"

namespace lunvik {
class ElemRefList;
}  // namespace lunvik

namespace varnholt {

class FramingMember;

// The schedule lines of a dialog, in the order they are shown.
using TimberRows = std::vector<std::unique_ptr<TimberSummary>>;

// Dialog 32523 "Timber Schedule" and the command ('VRNH', 'STTL') that opens or reloads it.
// The add-on owns one for its whole life.
class ScheduleTimber : public lunvik::Dialog, public lunvik::Subscriber {
 public:
  static constexpr int32_t kResource = 32523;
  // The list's columns.
  enum Column : int32_t { kNumberColumn = 0, kNameColumn = 1, kWidthColumn = 2, kDepthColumn = 3, kLengthColumn = 4,
                          kSpecColumn = 15, kColumnCount = 16 };
  // The list and the buttons' items.
  enum Item : int16_t { kSearchItem = 1, kZoomItem = 2, kSaveItem = 3, kModifyItem = 4, kRefreshItem = 5,
                        kListItem = 33 };

  // Selected framing members that are scheduled and no assemblies (object elements with user
  // data on shown layers).
  class NotAssembly : public lunvik::Drawing::Filter {
   public:
    NotAssembly() : Filter(platform::kFilterVisible, platform::kObject, true, false, true) {}
    std::unique_ptr<Filter> clone() const override { return std::make_unique<NotAssembly>(*this); }
    bool accept(const lunvik::Element& element) const override;
  };

  // The dialog's controls and lines; made at the first opening and kept while the dialog lives.
  struct Fields {
    lunvik::Button* buttons[5] = {};              // items 1-5
    lunvik::ListControl* list = nullptr;          // item 33
    lunvik::IntText* number = nullptr;            // item 7
    lunvik::EditText* name = nullptr;             // item 9
    lunvik::LengthText* sizes[3] = {};            // items 11, 13, 15: width, depth, length
    lunvik::CheckboxControl* checks[5] = {};      // items 17, 20, 23, 26, 29
    lunvik::PopupMenu* joints[5] = {};            // items 18, 21, 24, 27, 30
    lunvik::PopupMenu* specification = nullptr;   // item 32
    TimberRows rows;
  };

  class ResizeSchedule;
  class ApplyLength;
  class ApplyName;
  class ApplyNumber;
  class ApplyCheck;
  class ZoomToTimber;
  class FindTimber;
  class SaveTimber;
  class ModifyTimber;
  class RefreshTimber;
  class ChangeSelection;
  class DataReset;

  ScheduleTimber();
  ~ScheduleTimber() override;

  lunvik::EventSpec spec() const override;
  // Opens the dialog, or reloads it from the selection when it is open; takes the event.
  bool takeEvent(lunvik::Event& event) override;
  // Makes the controls and their reactions (once), lays the editors on the list, fills the
  // pop-ups from the preferences, then fillFromSelection.
  void setupControls() override;

  // Lines from the selected timbers of the current drawing.
  void fillFromSelection();
  // Brings the lines up to date with their members, drops those of vanished members, then
  // showRows.
  void refreshRows();
  // Sorts the lines and fills the list.
  void showRows();
  // Writes one line's sixteen cells (and the editors' values when it is the edited line).
  void showRow(int32_t index, const TimberSummary& row, bool redraw);
  // The member of the list's first selected line and that line's index (-1 when none is
  // selected); null when none is selected or the member is gone.
  std::unique_ptr<FramingMember> selectedRowMember(int32_t& index) const;

  // The lines, in list order.
  TimberRows& rows() { return fields_.rows; }
  // The list (item 33); null while the dialog is closed.
  lunvik::ListControl* list() const { return fields_.list; }
  // Enables "Zoom To" and "Modify..." exactly when a line is selected.
  void updateButtons();
  // Drops every line and, while the dialog is open, shows the empty list.
  void resetRows();

  // The reactions' work, also reached from tests.
  // An in-place edit through the editor item.
  void applyEdit(int16_t item);
  // Zooms the plan to the selected lines' members on the storey of the first found from the
  // bottom; false when none was kept.
  bool zoomToSelected();
  // The same, as the button's work.
  void zoomToSelectedLines();
  // Runs the search dialog; refreshes unless it was cancelled.
  void findTimber();
  // Asks for a file and writes the listed members' report.
  void saveTimber();
  // The batch modification of the selected lines.
  void modifyTimber();
  // The resizing rule: the corrected size of a dialog dragged to width x height.
  static void correctedSize(int16_t& width, int16_t& height);
  // Lays the list and the buttons out for a dialog of that size.
  void layOut(int16_t width, int16_t height);

 private:
  // Runs the batch modification dialog over the lines; answers 1 when applied.
  int32_t runModifyDialog(lunvik::ElemRefList* toSelect);
  // The parts of one in-place edit.
  bool editMember(FramingMember& member, int16_t item);

  Fields fields_;
  bool made_ = false;
  std::unique_ptr<DataReset> reset_;
};

}  // namespace varnholt
