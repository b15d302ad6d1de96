// The Assembly menu's commands: timber members kept together in a host group with one marker
// (an `Assembly` member) that stores the group's plan home and model home, and the moves
// between them.
#pragma once

#include <cstdint>

#include "runtime/subscriber.h"

namespace lunvik {
class Drawing;
}  // namespace lunvik

namespace varnholt {

// What the commands share: the current drawing, the groups mode they start and end with, and
// how they end.
class AssemblyCommand : public lunvik::Subscriber {
 public:
  // The product category and the command's own kind.
  lunvik::EventSpec spec() const override;
  // Runs the command on the current drawing (none: nothing); always takes the event.
  bool takeEvent(lunvik::Event& event) override;
  // Makes groups active, runs, sets the groups mode the command ends with and brings the
  // drawing to the front; true when the project was changed.
  bool run(lunvik::Drawing& drawing);

 protected:
  // The event kind.
  virtual uint32_t kind() const = 0;
  // The command's work, with groups active.
  virtual bool perform(lunvik::Drawing& drawing) = 0;
  // True for a command that ends with groups active whatever they were at the start.
  virtual bool endsWithGroupsActive() const { return false; }
};

// "New Assembly" ('NEAS'): groups the selected members with a new marker at a clicked origin.
class NewAssembly : public AssemblyCommand {
 protected:
  uint32_t kind() const override;
  bool perform(lunvik::Drawing& drawing) override;
};

// "Update Assembly" ('UPAS'): adds the selected members to the one selected assembly.
class UpdateAssembly : public AssemblyCommand {
 protected:
  uint32_t kind() const override;
  bool perform(lunvik::Drawing& drawing) override;
};

// "Detach Assembly" ('DEAS'): ungroups the selected assemblies and deletes their markers.
class DetachAssembly : public AssemblyCommand {
 protected:
  uint32_t kind() const override;
  bool perform(lunvik::Drawing& drawing) override;
  bool endsWithGroupsActive() const override { return true; }
};

// "Go To Plan" ('GPAS') and "Go To Model" ('GMAS'): moves each selected assembly rigidly so
// that its marker stands on the home.
class GotoAssembly : public AssemblyCommand {
 protected:
  explicit GotoAssembly(bool toPlan) : toPlan_(toPlan) {}
  bool perform(lunvik::Drawing& drawing) override;

 private:
  bool toPlan_;
};

class GotoPlanAssembly : public GotoAssembly {
 public:
  GotoPlanAssembly() : GotoAssembly(true) {}

 protected:
  uint32_t kind() const override;
};

class GotoModelAssembly : public GotoAssembly {
 public:
  GotoModelAssembly() : GotoAssembly(false) {}

 protected:
  uint32_t kind() const override;
};

// "Set Plan Home" ('SPAS') and "Set Model Home" ('SMAS'): the markers' current placement
// becomes the home.
class SetHomeAssembly : public AssemblyCommand {
 protected:
  explicit SetHomeAssembly(bool plan) : plan_(plan) {}
  bool perform(lunvik::Drawing& drawing) override;

 private:
  bool plan_;
};

class SetPlanAssembly : public SetHomeAssembly {
 public:
  SetPlanAssembly() : SetHomeAssembly(true) {}

 protected:
  uint32_t kind() const override;
};

class SetModelAssembly : public SetHomeAssembly {
 public:
  SetModelAssembly() : SetHomeAssembly(false) {}

 protected:
  uint32_t kind() const override;
};

}  // namespace varnholt
