// The batch modification of the timber schedule: one set of changes applied to the members of
// every selected line, and the named presets of those changes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "interaction/controls.h"
#include "interaction/dialog.h"
#include "prefs/framing_template_prefs.h"
#include "runtime/containers.h"

namespace lunvik {
class ElemRefList;
class ListControl;
}  // namespace lunvik

namespace varnholt {

class TimberSummary;

// "Modify Framing" (resource 32526, modal): each group of values is applied only when its box
// is ticked, and touching a value ticks its group. "Modify" applies the groups to the member
// of every selected schedule line, last line first, in one undo step, and puts the dialog's
// presets into the project; "Cancel" discards the presets changed in the run.
class ModifyTimberDialog : public lunvik::Dialog {
 public:
  static constexpr int32_t kResource = 32526;

  // Ticks a group's box when one of the group's values changes.
  class SetModifyValue : public lunvik::ItemSubscriber {
   public:
    explicit SetModifyValue(lunvik::CheckboxControl& group) : group_(group) {}
    bool itemChanged(lunvik::ItemEvent& event) override;

   private:
    lunvik::CheckboxControl& group_;
  };

  // The presets pop-up: "New Preset...", "Redefine <label>", "Delete <label>", a separator,
  // then the presets' labels.
  class ApplyPreset : public lunvik::ItemSubscriber {
   public:
    // Checks a preset name: refuses blanks and the label of another preset.
    class FilterPresetName {
     public:
      // exempt is the one label that may be taken again (empty: none).
      FilterPresetName(const lunvik::List<FramingTemplate>& presets, const lunvik::CadString& exempt)
          : presets_(presets), exempt_(exempt) {}
      // False with the refusal's text in error for a name of spaces, tabs and line breaks only
      // (or none) and for a preset's label other than the exempt one.
      bool operator()(const lunvik::CadString& name, lunvik::CadString& error) const;

     private:
      const lunvik::List<FramingTemplate>& presets_;
      lunvik::CadString exempt_;
    };

    explicit ApplyPreset(ModifyTimberDialog& dialog) : dialog_(dialog) {}
    bool itemChanged(lunvik::ItemEvent& event) override;

   private:
    ModifyTimberDialog& dialog_;
  };

  // rows and list are the schedule's; toSelect, null unless started from the plan, receives
  // the links of the members modified on the plan's current storey.
  ModifyTimberDialog(std::vector<std::unique_ptr<TimberSummary>>& rows, lunvik::ListControl& list,
                     lunvik::ElemRefList* toSelect);
  ~ModifyTimberDialog() override;

  void setupControls() override;
  void accept() override;

  // Copies the ticks and values into preset (its label kept); false, preset unchanged, when
  // a control cannot be read.
  bool storePreset(FramingTemplate& preset) const;
  // Ticks the groups a preset uses and shows the values of those.
  void showPreset(const FramingTemplate& preset);

  // The dialog's own copy of the project's presets.
  const FramingTemplatePrefs& presets() const { return *prefs_; }
  // The label of the current preset (empty: none).
  const lunvik::CadString& currentLabel() const { return current_; }

 private:
  // The controls of one joint; offset only for the intermediate joints.
  struct JointControls {
    lunvik::CheckboxControl* group = nullptr;
    lunvik::CheckboxControl* checked = nullptr;
    lunvik::PopupMenu* type = nullptr;
    lunvik::LengthText* offset = nullptr;
  };
  // What the dialog shows, read at once: the preset fields, and per joint whether its pop-up
  // is on "Ignore".
  struct Shown {
    FramingTemplate values;
    bool ignored[5] = {};
  };

  bool readShown(Shown& shown) const;
  // Shows the row of the first selected line.
  void showFirstSelected();
  // Lists the presets again and selects the entry of position (the separator when beyond
  // them); "Redefine " and "Delete " name the current preset and are enabled off the separator.
  void listPresets(int32_t position);
  // The pop-up position of the first preset labelled label; the separator when none is.
  int32_t presetPosition(const lunvik::CadString& label) const;
  // The first preset labelled label, or null.
  FramingTemplate* findPreset(const lunvik::CadString& label) const;
  // Asks for a preset name (New Preset when exempt is empty, Edit Preset otherwise); false on
  // Cancel.
  bool requestName(const lunvik::CadString& initial, const lunvik::CadString& exempt, lunvik::CadString& name);
  void presetChosen();
  // Applies shown to the members of the selected lines; false, every member as it was, when a
  // member may not change or the host refuses one (its message shown).
  bool modifyMembers(const Shown& shown);

  std::vector<std::unique_ptr<TimberSummary>>& rows_;
  lunvik::ListControl& list_;
  lunvik::ElemRefList* toSelect_;
  std::unique_ptr<FramingTemplatePrefs> prefs_;
  lunvik::CadString current_;

  lunvik::CheckboxControl* useName_ = nullptr;
  lunvik::EditText* name_ = nullptr;
  lunvik::CheckboxControl* useWidth_ = nullptr;
  lunvik::LengthText* width_ = nullptr;
  lunvik::CheckboxControl* useDepth_ = nullptr;
  lunvik::LengthText* depth_ = nullptr;
  lunvik::CheckboxControl* useLength_ = nullptr;
  lunvik::LengthText* length_ = nullptr;
  lunvik::CheckboxControl* useEdge_ = nullptr;
  lunvik::PenMenu* edgePen_ = nullptr;
  lunvik::CheckboxControl* useFill_ = nullptr;
  lunvik::PenMenu* fillPen_ = nullptr;
  JointControls joints_[5];
  lunvik::CheckboxControl* useType_ = nullptr;
  lunvik::PopupMenu* type_ = nullptr;
  lunvik::PopupMenu* presetMenu_ = nullptr;
  // The texts of the joint pop-ups' entries ("Ignore", "None", the joint names) and of the
  // timber type pop-up's, by entry value.
  std::vector<lunvik::CadString> jointNames_;
  std::vector<lunvik::CadString> typeNames_;
};

}  // namespace varnholt
