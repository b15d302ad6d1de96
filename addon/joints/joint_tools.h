// The Joint menu's commands: joint symbols shown for all joints, the unchecked ones or none;
// the joints of selected members marked checked or unchecked; and the walk from one member
// with unchecked joints to the next.
#pragma once

#include <cstdint>

#include "model/drawing.h"
#include "runtime/subscriber.h"

namespace varnholt {

// What a run of a joint command came to.
enum class JointOutcome {
  nothing,  // there was nothing to change
  done,     // the members were changed (or the view moved)
  locked,   // a member is locked, on a locked layer or in a locked group: nothing changed
  failed,   // the host refused something: every member was left as it was
};

// A joint command ('VRNH' and its kind): runs on the current drawing in its own undo step
// (string list 32526), with the host's groups suspended while it works.
class JointTool : public lunvik::Subscriber {
 public:
  JointTool(uint32_t kind, int32_t undoName) : kind_(kind), undoName_(undoName) {}
  lunvik::EventSpec spec() const override;
  // Runs on the current drawing (none: nothing happens); takes the event.
  bool takeEvent(lunvik::Event& event) override;
  // The command on a drawing.
  virtual JointOutcome run(lunvik::Drawing& drawing) = 0;

 protected:
  int32_t undoName() const { return undoName_; }

 private:
  uint32_t kind_;
  int32_t undoName_;
};

// Sets `showSyms` of the selected members, or of every member of the drawing when none is
// selected, to one of its texts (string list 32521).
class ShowJointsTool : public JointTool {
 public:
  ShowJointsTool(uint32_t kind, int32_t undoName, int32_t value) : JointTool(kind, undoName), value_(value) {}
  JointOutcome run(lunvik::Drawing& drawing) override;

 private:
  int32_t value_;
};

// "Show All Joints" ('SAJN'): `showSyms` "All".
class ShowAllTool : public ShowJointsTool {
 public:
  ShowAllTool();
};

// "Show Unchecked Joints" ('SUJN'): `showSyms` "Unchecked".
class ShowInvalidTool : public ShowJointsTool {
 public:
  ShowInvalidTool();
};

// "Show No Joints" ('SNJN'): `showSyms` "None".
class ShowNoneTool : public ShowJointsTool {
 public:
  ShowNoneTool();
};

// Sets or clears the five checked flags (`ValidSt`, `ValidEn`, `IntValid1`-`IntValid3`) of
// the selected members; nothing selected changes nothing.
class MarkJointsTool : public JointTool {
 public:
  MarkJointsTool(uint32_t kind, int32_t undoName, bool checked) : JointTool(kind, undoName), checked_(checked) {}
  JointOutcome run(lunvik::Drawing& drawing) override;

 private:
  bool checked_;
};

// "Mark As Checked  Joint" ('SFJN'): every flag on.
class SetFlagsTool : public MarkJointsTool {
 public:
  SetFlagsTool();
};

// "Mark As Unchecked Joint" ('CFJN'): every flag off.
class ClearFlagsTool : public MarkJointsTool {
 public:
  ClearFlagsTool();
};

// "Zoom To Next" ('ZOJN'): from the selected member (the first in the drawing's order, its
// symbols hidden once all its joints are checked) to the next member with unchecked joints,
// in the drawing's element order, starting once more from the beginning at the end. The
// member found is shown on its storey, zoomed to with 0.5 m around it, its unchecked joints'
// symbols shown, and selected alone; the groups then stay suspended, so that the selection
// holds the member and not its group.
class ZoomToNextTool : public JointTool {
 public:
  ZoomToNextTool();
  JointOutcome run(lunvik::Drawing& drawing) override;
};

}  // namespace varnholt
