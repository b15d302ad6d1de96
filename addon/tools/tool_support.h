// What the product's commands share: running on the current drawing, the undo step a command
// runs in, the members it has written so that a refusal takes them back, and the drawing's
// window brought to the front when a command ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/cad_string.h"
#include "runtime/subscriber.h"

namespace lunvik {
class Drawing;
class ElemRefList;
}  // namespace lunvik

namespace varnholt {

class Crafted;

// A command that works on the current drawing: its event runs it there (nothing without one)
// and then brings the drawing's window to the front. It always takes its event.
class DrawingCommand : public lunvik::Subscriber {
 public:
  bool takeEvent(lunvik::Event& event) override;
  // The command on a drawing; true when it changed something.
  virtual bool run(lunvik::Drawing& drawing) = 0;
};

// A command's undo step (string list 32526), open from construction to destruction.
class CommandStep {
 public:
  explicit CommandStep(int32_t undoNameItem);
  ~CommandStep();
  CommandStep(const CommandStep&) = delete;
  CommandStep& operator=(const CommandStep&) = delete;
  // True when the host opened the step.
  bool opened() const { return id_ != 0; }

 private:
  uint32_t id_ = 0;
};

// The members a command has written and what each was before, so that a refusal part way
// takes them all back.
class WrittenMembers {
 public:
  WrittenMembers();
  ~WrittenMembers();
  // Stores member, keeping was; false when the host refused (the member is then as it was).
  bool store(Crafted& member, std::unique_ptr<Crafted> was);
  // Keeps was for a member already written.
  void keep(std::unique_ptr<Crafted> was);
  // Writes every member back as it was, the last first.
  void restore();

 private:
  std::vector<std::unique_ptr<Crafted>> before_;
};

// What a command's change to one member in memory came to.
enum class MemberChange {
  written,    // changed and stored through the command's WrittenMembers
  unchanged,  // nothing to change: the member is left as it is
  unread,     // one of its values did not read
  refused,    // the host refused a change
};

// Changes each of members that is not locked, in order, in the drawing's project: change
// writes the member and stores it through written, and the member is then measured anew (and
// stored again when storeAgain). A member that did not read, or that the host refused, takes
// every member back, after the error alert when it did not read. True when a member was
// changed and none failed.
bool changeUnlockedMembers(lunvik::Drawing& drawing, std::vector<std::unique_ptr<Crafted>>& members, bool storeAgain,
                           const std::function<MemberChange(Crafted& member, WrittenMembers& written)>& change);

// The drawing's selected timber members of constant section (the profile tools' members), each
// read once, with the links of the whole selection when selection is given. False, after an
// error alert, when the host could not give one, or when none is selected.
bool selectedSectionMembers(lunvik::Drawing& drawing, std::vector<std::unique_ptr<Crafted>>& members,
                            lunvik::ElemRefList* selection = nullptr);

// Brings the drawing's window to the front (HostAutomate 'CHWD'); a host that cannot leaves
// it where it is.
void bringToFront(lunvik::Drawing& drawing);

// Item index of one of the add-on's string lists.
lunvik::CadString productText(int32_t list, int32_t item);

}  // namespace varnholt
