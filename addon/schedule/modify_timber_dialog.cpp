/*
 * Implements the "Modify Framing" dialog declared in the header. setupControls pairs every value
 * control with its group box through SetModifyValue and fills the joint and type pop-ups from
 * jointNames_ and typeNames_, whose indexes are the entry values. The presets pop-up calls
 * presetChosen through ApplyPreset. presetChosen edits only prefs_, the dialog's private copy of
 * the project's presets, tracks the shown preset in current_, and rebuilds the menu with
 * listPresets. accept reads every control at once through readShown and hands the result to
 * modifyMembers. modifyMembers checks each target member before writing any of them, writes inside
 * one CommandStep, and rolls every member back when one write fails.
 */
#include "schedule/modify_timber_dialog.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "interaction/list_control.h"
#include "interaction/request_dialog.h"
#include "model/drawing.h"
#include "model/element_link.h"
#include "model/project.h"
#include "model/storey.h"
#include "runtime/addon.h"
#include "runtime/alert.h"
#include "schedule/timber_summary.h"
#include "timber/framing_member.h"
#include "tools/edit_locks.h"
#include "tools/tool_support.h"

namespace varnholt {

namespace {

// Items of the dialog: each group's box comes just before its values.
enum : int16_t {
  // Items 15 to 32, between kFillPen and kUseType, are the joints' controls, laid out from
  // kJointGroups.
  kUseName = 3,
  kName = 4,
  kUseWidth = 5,
  kWidth = 6,
  kUseDepth = 7,
  kDepth = 8,
  kUseLength = 9,
  kLength = 10,
  kUseEdge = 11,
  kEdgePen = 12,
  kUseFill = 13,
  kFillPen = 14,
  kUseType = 33,
  kType = 34,
  kPresetMenu = 37,
};
// The group box of each joint, in the order start, end, mid 1, mid 2, mid 3; its checked
// box, pop-up and (mid joints) offset follow it.
constexpr int16_t kJointGroups[kJointCount] = {15, 18, 21, 25, 29};

// Texts of string lists.
constexpr int32_t kTitleStrings = 32520;
// Indexes within kTitleStrings; requestName picks the new title when no label is exempt, the edit
// title otherwise.
constexpr int32_t kNewPresetTitle = 2;
constexpr int32_t kEditPresetTitle = 3;
// Indexes within kFixedNames: the fixed texts of the pop-ups; the Redefine and Delete texts get
// the current label appended directly.
constexpr int32_t kFixedNames = 32521;
constexpr int32_t kIgnoreName = 20;
constexpr int32_t kNoneName = 27;
constexpr int32_t kNewPresetEntry = 28;
constexpr int32_t kRedefineEntry = 29;
constexpr int32_t kDeleteEntry = 30;
constexpr int32_t kDefaultPresetName = 31;
constexpr int32_t kPromptStrings = 32522;
constexpr int32_t kPresetNamePrompt = 26;
// Indexes within kErrorStrings, shown through reportUnreadFields or ErrorAlert.
constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kNameTaken = 21;
constexpr int32_t kNameBlank = 22;
// "The project's elements could not all be read, so nothing was done".
constexpr int32_t kReadMessage = 28;
constexpr int32_t kUnreadableField = 29;
constexpr int32_t kLockedMessage = 56;
constexpr int32_t kFailedMessage = 57;
constexpr int32_t kModifyUndo = 43;

// Entry values of the presets pop-up; preset i of the list has kFirstPreset + i.
enum : int32_t { kNewPreset = 0, kRedefinePreset = 1, kDeletePreset = 2, kSeparator = 3, kFirstPreset = 4 };
// Entry values of a joint pop-up: "Ignore", "None", then the joint names.
constexpr int32_t kIgnoreEntry = 0;

// Two lengths are the same size within this.
constexpr double kSameSize = 0.00001;

// The preset fields of joint j (0 start, 1 end, 2-4 mid 1-3).
struct JointFields {
  // Points at the joint's group tick in the preset.
  bool* use;
  // Points at the value of the joint's own "checked" box.
  bool* state;
  // Points at the joint name chosen in its pop-up.
  lunvik::CadString* joint;
  double* offset;  // null for the start and end joints
};

// Any j other than start, end, 2 or 3 yields mid 3's fields, so callers must keep j below
// kJointCount. The template is taken non-const because the pointers are written through.
JointFields jointFields(FramingTemplate& t, int j) {
  switch (j) {
    case kStartJoint: return {&t.useStart, &t.startState, &t.startJoint, nullptr};
    case kEndJoint: return {&t.useEnd, &t.endState, &t.endJoint, nullptr};
    case 2: return {&t.useMid1, &t.mid1State, &t.midJoint1, &t.midOffset1};
    case 3: return {&t.useMid2, &t.mid2State, &t.midJoint2, &t.midOffset2};
    default: return {&t.useMid3, &t.mid3State, &t.midJoint3, &t.midOffset3};
  }
}

// A label as one pop-up line: a line break or tab in it must not break the entry.
lunvik::CadString entryText(const lunvik::CadString& label) {
  // Every control character below 0x20 and DEL becomes a space, e.g. "Tie\tBeam" shows as "Tie
  // Beam". Matching uses the unaltered names vectors, so this only changes what is displayed.
  std::string text = label.str();
  std::replace_if(
      text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
  return text;
}

// Selects the entry of a pop-up whose text in names (by entry value) equals text; false, the
// selection unchanged, when none does.
bool selectName(lunvik::PopupMenu& popup, const std::vector<lunvik::CadString>& names, const lunvik::CadString& text) {
  // Relies on setupControls giving entry i the value i. With duplicate names, the first one wins.
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == text) return popup.selectValue(int32_t(i));
  return false;
}

// The name of a pop-up's selected entry in names; empty when none is selected.
bool readName(const lunvik::PopupMenu& popup, const std::vector<lunvik::CadString>& names, int32_t& value,
              lunvik::CadString& name) {
  // A negative or out-of-range value still succeeds, with an empty name.
  if (!popup.readSelectedValue(value)) return false;
  name = value >= 0 && std::size_t(value) < names.size() ? names[std::size_t(value)] : lunvik::CadString();
  return true;
}

// A pen chooser's pen; false when the host cannot give it.
bool readPen(const lunvik::PenMenu& pen, short& value) {
  // The setting is owned here and freed on return. Its integer is narrowed to short.
  std::unique_ptr<lunvik::ControlSetting> setting = pen.setting();
  if (!setting) return false;
  value = short(setting->integer());
  return true;
}

// True when the member's parameters read: writing back a member whose parameters the host did
// not hand over would replace its values by what stood in for them.
bool readWhole(FramingMember& member) {
  // Forces the parameter memo to load, so that memoReadFailed reflects this member.
  lunvik::ComponentElem& element = member.timberElement();
  element.lunvik::ParameterMemo::ensureLoaded(platform::kMemoParams);
  return !element.memoReadFailed();
}

// For example, 100.000004 and 100 count as the same size; 100.0001 and 100 do not.
bool sameSize(double a, double b) { return std::fabs(a - b) <= kSameSize; }

}  // namespace

// ---- SetModifyValue ----

bool ModifyTimberDialog::SetModifyValue::itemChanged(lunvik::ItemEvent&) {
  // Programmatic setters may also reach here, which is why setupControls clears the boxes last.
  group_.setChecked(true);
  return true;
}

// ---- ApplyPreset ----

bool ModifyTimberDialog::ApplyPreset::FilterPresetName::operator()(const lunvik::CadString& name,
                                                                  lunvik::CadString& error) const {
  // An empty name or one made only of whitespace is refused before the exempt check, so even the
  // exempt label cannot be blank.
  const std::string& text = name.str();
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    error = productText(kErrorStrings, kNameBlank);
    return false;
  }
  // Lets a preset being redefined keep its own label without tripping the taken-name check.
  if (name == exempt_) return true;
  for (const auto& preset : presets_) {
    if (preset->label == name) {
      error = productText(kErrorStrings, kNameTaken);
      return false;
    }
  }
  return true;
}

bool ModifyTimberDialog::ApplyPreset::itemChanged(lunvik::ItemEvent&) {
  dialog_.presetChosen();
  return true;
}

// ---- ModifyTimberDialog ----

ModifyTimberDialog::ModifyTimberDialog(std::vector<std::unique_ptr<TimberSummary>>& rows, lunvik::ListControl& list,
                                       lunvik::ElemRefList* toSelect)
    : Dialog(kResource, true), rows_(rows), list_(list), toSelect_(toSelect) {
  // Without an add-on, a project or a stored record, the dialog starts from an empty
  // FramingTemplatePrefs. Edits go to this clone only and reach the project solely through
  // modifyMembers on success.
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Project* project = addon ? addon->project() : nullptr;
  const auto* stored =
      project ? dynamic_cast<const FramingTemplatePrefs*>(project->store().get(FramingTemplatePrefs::kCode)) : nullptr;
  prefs_.reset(stored ? static_cast<FramingTemplatePrefs*>(stored->clone()) : new FramingTemplatePrefs);
}

ModifyTimberDialog::~ModifyTimberDialog() = default;

void ModifyTimberDialog::setupControls() {
  auto group = [this](int16_t item) { return add(new lunvik::CheckboxControl(*this, item)); };
  // Every value control ticks its group's box when the user changes it.
  auto ticks = [this](lunvik::DialogControl* value, lunvik::CheckboxControl* box) {
    attach(value, new SetModifyValue(*box));
  };
  useName_ = group(kUseName);
  ticks(name_ = add(new lunvik::EditText(*this, kName)), useName_);
  useWidth_ = group(kUseWidth);
  ticks(width_ = add(new lunvik::LengthText(*this, kWidth)), useWidth_);
  useDepth_ = group(kUseDepth);
  ticks(depth_ = add(new lunvik::LengthText(*this, kDepth)), useDepth_);
  useLength_ = group(kUseLength);
  ticks(length_ = add(new lunvik::LengthText(*this, kLength)), useLength_);
  useEdge_ = group(kUseEdge);
  ticks(edgePen_ = add(new lunvik::PenMenu(*this, kEdgePen, 1)), useEdge_);
  useFill_ = group(kUseFill);
  ticks(fillPen_ = add(new lunvik::PenMenu(*this, kFillPen, 0)), useFill_);

  // Entry 0 is "Ignore" (kIgnoreEntry), entry 1 is "None", and the joint types follow from entry
  // 2.
  jointNames_ = {productText(kFixedNames, kIgnoreName), productText(kFixedNames, kNoneName)};
  for (const lunvik::CadString& joint : jointTypeNames()) jointNames_.push_back(joint);
  typeNames_ = specificationNames();

  for (int j = 0; j < kJointCount; ++j) {
    JointControls& joint = joints_[j];
    // For example, the end joint's group 18 gives checked box 19 and pop-up 20; mid 1's group 21
    // gives 22, 23 and offset 24. This is why mid groups are four apart.
    const int16_t first = kJointGroups[j];
    joint.group = group(first);
    ticks(joint.checked = add(new lunvik::CheckboxControl(*this, int16_t(first + 1))), joint.group);
    ticks(joint.type = add(new lunvik::PopupMenu(*this, int16_t(first + 2), 0)), joint.group);
    for (std::size_t i = 0; i < jointNames_.size(); ++i) joint.type->addEntry(entryText(jointNames_[i]), int32_t(i));
    joint.type->selectValue(kIgnoreEntry);
    // Start and end joints keep a null offset, which showFirstSelected, showPreset and readShown
    // test before use.
    if (j >= kFirstIntermediateJoint)
      ticks(joint.offset = add(new lunvik::LengthText(*this, int16_t(first + 3))), joint.group);
  }
  useType_ = group(kUseType);
  ticks(type_ = add(new lunvik::PopupMenu(*this, kType, 0)), useType_);
  for (std::size_t i = 0; i < typeNames_.size(); ++i) type_->addEntry(entryText(typeNames_[i]), int32_t(i));
  type_->selectValue(0);

  presetMenu_ = add(new lunvik::PopupMenu(*this, kPresetMenu, 0));
  // current_ is still empty here, so the separator is selected and Redefine and Delete start
  // disabled.
  listPresets(kSeparator);
  attach(presetMenu_, new ApplyPreset(*this));

  showFirstSelected();
  // Cleared after the values are shown, so the dialog starts with nothing to apply whatever the
  // setters ticked.
  for (lunvik::CheckboxControl* box : {useName_, useWidth_, useDepth_, useLength_, useEdge_, useFill_, useType_})
    box->setChecked(false);
  for (JointControls& joint : joints_) joint.group->setChecked(false);
}

void ModifyTimberDialog::showFirstSelected() {
  const int32_t line = list_.selectedRow();
  // With no selection, a stale index or a null row, the controls keep their setup defaults.
  if (line < 0 || std::size_t(line) >= rows_.size() || !rows_[std::size_t(line)]) return;
  const TimberSummary& row = *rows_[std::size_t(line)];
  // The row's sizes are the fallback; a found member's own values overwrite them, and offsets stay
  // 0 without one.
  double width = row.width, depth = row.depth, length = row.length;
  double offsets[3] = {0, 0, 0};
  if (std::unique_ptr<FramingMember> member = row.findMember()) {
    member->sectionWidth(width);
    member->profileDepth(depth);
    member->length(length);
    for (int k = 0; k < 3; ++k) member->jointOffset(kFirstIntermediateJoint + k, offsets[k]);
  }
  name_->setText(row.description);
  width_->setValue(width);
  depth_->setValue(depth);
  length_->setValue(length);
  edgePen_->setValue(row.edgePen);
  fillPen_->setValue(row.fillPen);
  for (int j = 0; j < kJointCount; ++j) {
    joints_[j].checked->setChecked(row.checked[j] != 0);
    selectName(*joints_[j].type, jointNames_, row.joints[j]);
    // Joint kFirstIntermediateJoint reads offsets[0], the next one offsets[1], and so on. A name
    // not in jointNames_ leaves the pop-up on "Ignore".
    if (joints_[j].offset) joints_[j].offset->setValue(offsets[j - kFirstIntermediateJoint]);
  }
  selectName(*type_, typeNames_, row.specification);
}

bool ModifyTimberDialog::readShown(Shown& shown) const {
  // Filled locally and copied out only when every control read, so shown is untouched on failure.
  // The first unreadable control stops the chain.
  Shown read;
  FramingTemplate& v = read.values;
  if (!useName_->readChecked(v.useName) || !name_->readText(v.name) || !useWidth_->readChecked(v.useWidth) ||
      !width_->readValue(v.width) || !useDepth_->readChecked(v.useDepth) || !depth_->readValue(v.depth) ||
      !useLength_->readChecked(v.useLength) || !length_->readValue(v.length) || !useEdge_->readChecked(v.useEdge) ||
      !readPen(*edgePen_, v.edgePen) || !useFill_->readChecked(v.useFill) || !readPen(*fillPen_, v.fillPen) ||
      !useType_->readChecked(v.useType))
    return false;
  int32_t entry = -1;
  // entry is reused for each joint pop-up, so read.ignored below sees that pop-up's own value.
  if (!readName(*type_, typeNames_, entry, v.type)) return false;
  for (int j = 0; j < kJointCount; ++j) {
    const JointControls& joint = joints_[j];
    JointFields fields = jointFields(v, j);
    if (!joint.group->readChecked(*fields.use) || !joint.checked->readChecked(*fields.state) ||
        !readName(*joint.type, jointNames_, entry, *fields.joint))
      return false;
    // A pop-up on no entry applies no joint, as "Ignore".
    read.ignored[j] = entry < 0 || entry == kIgnoreEntry;
    if (joint.offset && !joint.offset->readValue(*fields.offset)) return false;
  }
  // "None" (entry 1) is not ignored: it applies as a joint name.
  shown = read;
  return true;
}

bool ModifyTimberDialog::storePreset(FramingTemplate& preset) const {
  Shown shown;
  if (!readShown(shown)) return false;
  // shown.values carries a default label, so the preset's own label is saved and put back.
  const lunvik::CadString label = preset.label;
  preset = shown.values;
  preset.label = label;
  return true;
}

void ModifyTimberDialog::showPreset(const FramingTemplate& preset) {
  // Copied because jointFields needs a non-const template.
  FramingTemplate p = preset;
  useName_->setChecked(p.useName);
  // An unticked group keeps whatever value is currently displayed.
  if (p.useName) name_->setText(p.name);
  useWidth_->setChecked(p.useWidth);
  if (p.useWidth) width_->setValue(p.width);
  useDepth_->setChecked(p.useDepth);
  if (p.useDepth) depth_->setValue(p.depth);
  useLength_->setChecked(p.useLength);
  if (p.useLength) length_->setValue(p.length);
  useEdge_->setChecked(p.useEdge);
  if (p.useEdge) edgePen_->setValue(p.edgePen);
  useFill_->setChecked(p.useFill);
  if (p.useFill) fillPen_->setValue(p.fillPen);
  for (int j = 0; j < kJointCount; ++j) {
    const JointFields fields = jointFields(p, j);
    JointControls& joint = joints_[j];
    joint.group->setChecked(*fields.use);
    // An unused joint leaves its checked box, pop-up and offset as they are.
    if (!*fields.use) continue;
    joint.checked->setChecked(*fields.state);
    selectName(*joint.type, jointNames_, *fields.joint);
    if (joint.offset) joint.offset->setValue(*fields.offset);
  }
  useType_->setChecked(p.useType);
  if (p.useType) selectName(*type_, typeNames_, p.type);
}

void ModifyTimberDialog::listPresets(int32_t position) {
  // With current_ empty, Redefine and Delete show only their fixed text.
  const lunvik::CadString current = entryText(current_);
  presetMenu_->deleteAll();
  presetMenu_->addEntry(productText(kFixedNames, kNewPresetEntry), kNewPreset);
  presetMenu_->addEntry(productText(kFixedNames, kRedefineEntry) + current, kRedefinePreset);
  presetMenu_->addEntry(productText(kFixedNames, kDeleteEntry) + current, kDeletePreset);
  presetMenu_->addEntry("-", kSeparator);
  const auto& presets = prefs_->templates();
  for (std::size_t i = 0; i < presets.size(); ++i)
    presetMenu_->addEntry(entryText(presets[i].label), kFirstPreset + int32_t(i));
  // For example, with 3 presets a position of 7 gives 7 − 4 = 3, which is not below 3, so the
  // separator is selected. This happens after deleting the last preset.
  if (position < kFirstPreset || std::size_t(position - kFirstPreset) >= presets.size()) position = kSeparator;
  presetMenu_->selectValue(position);
  // The separator is no choice; "Redefine" and "Delete" act on the preset shown.
  presetMenu_->enableEntry(kSeparator, false);
  presetMenu_->enableEntry(kRedefinePreset, position != kSeparator);
  presetMenu_->enableEntry(kDeletePreset, position != kSeparator);
}

// Labels are kept distinct by FilterPresetName, so the first match is the only one.
int32_t ModifyTimberDialog::presetPosition(const lunvik::CadString& label) const {
  const auto& presets = prefs_->templates();
  for (std::size_t i = 0; i < presets.size(); ++i)
    if (presets[i].label == label) return kFirstPreset + int32_t(i);
  return kSeparator;
}

FramingTemplate* ModifyTimberDialog::findPreset(const lunvik::CadString& label) const {
  const int32_t position = presetPosition(label);
  return position == kSeparator ? nullptr : prefs_->templates().get(std::size_t(position - kFirstPreset));
}

bool ModifyTimberDialog::requestName(const lunvik::CadString& initial, const lunvik::CadString& exempt,
                                     lunvik::CadString& name) {
  const int32_t title = exempt.empty() ? kNewPresetTitle : kEditPresetTitle;
  // The filter checks names against the dialog's copy, which includes presets added in this run.
  lunvik::RequestDialog request(productText(kTitleStrings, title), productText(kPromptStrings, kPresetNamePrompt),
                                initial, ApplyPreset::FilterPresetName(prefs_->templates(), exempt));
  // Any result other than 1 counts as Cancel and leaves name unchanged.
  if (request.run() != 1) return false;
  name = request.name();
  return true;
}

void ModifyTimberDialog::presetChosen() {
  const int32_t chosen = presetMenu_->selectedValue();
  // Kept for Delete and the separator, so both end with Redefine and Delete disabled.
  int32_t position = kSeparator;
  switch (chosen) {
    case kNewPreset: {
      lunvik::CadString name;
      if (requestName(productText(kFixedNames, kDefaultPresetName), lunvik::CadString(), name)) {
        auto preset = std::make_unique<FramingTemplate>();
        preset->label = name;
        // When a control cannot be read, the new preset is discarded and current_ is left as it
        // was.
        if (storePreset(*preset)) {
          prefs_->templates().push_back(std::move(preset));
          current_ = name;
        } else {
          lunvik::ErrorAlert().show(productText(kErrorStrings, kUnreadableField));
        }
      }
      // After a successful store this is the new last preset's entry.
      position = presetPosition(current_);
      break;
    }
    case kRedefinePreset: {
      FramingTemplate* preset = findPreset(current_);
      lunvik::CadString name;
      // The preset's own label is exempt, so the user may keep the name while changing the values.
      if (preset && requestName(preset->label, preset->label, name)) {
        FramingTemplate values = *preset;
        values.label = name;
        // Works on a copy, so an unreadable control leaves the stored preset intact.
        if (storePreset(values)) {
          *preset = values;
          current_ = name;
        } else {
          lunvik::ErrorAlert().show(productText(kErrorStrings, kUnreadableField));
        }
      }
      position = presetPosition(current_);
      break;
    }
    case kDeletePreset: {
      const int32_t doomed = presetPosition(current_);
      // current_ is cleared whether or not a preset had that label.
      if (doomed != kSeparator) prefs_->templates().erase(std::size_t(doomed - kFirstPreset));
      current_ = lunvik::CadString();
      break;
    }
    case kSeparator:
      break;
    default: {
      const FramingTemplate* preset = prefs_->templates().get(std::size_t(chosen - kFirstPreset));
      // Only genuine preset entries are shown and made current; anything else leaves position on
      // the separator.
      if (chosen < kFirstPreset || !preset) break;
      showPreset(*preset);
      current_ = preset->label;
      position = chosen;
      break;
    }
  }
  // Rebuilt on every choice so that the Redefine and Delete texts follow current_.
  listPresets(position);
}

void ModifyTimberDialog::accept() {
  Shown shown;
  // Controls the host cannot read would modify the timber with values nobody chose.
  if (!readShown(shown)) {
    // Nothing is modified when any control cannot be read.
    reportUnreadFields(productText(kErrorStrings, kUnreadableField));
    return;
  }
  // Failures have already been reported inside modifyMembers, so the result is not needed here.
  modifyMembers(shown);
}

bool ModifyTimberDialog::modifyMembers(const Shown& shown) {
  const FramingTemplate& v = shown.values;
  // A copy, because jointFields needs a non-const template.
  FramingTemplate fields = v;
  bool applyType[kJointCount] = {};
  bool anyType = false;
  for (int j = 0; j < kJointCount; ++j) {
    // A joint type applies only when its group is ticked and its pop-up is not on "Ignore".
    applyType[j] = *jointFields(fields, j).use && !shown.ignored[j];
    anyType = anyType || applyType[j];
  }
  const bool sizes = v.useWidth || v.useDepth || v.useLength;
  // Only these changes lead to recalculation and a check of the timber number. A run that changes
  // only the name, pens or mid joint types skips both.
  const bool checkNumber = sizes || v.useType || applyType[kStartJoint] || applyType[kEndJoint];

  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Project* project = addon ? addon->project() : nullptr;
  if (!project) return false;
  lunvik::Drawing& plan = project->plan();

  // The members of the selected lines, the last line first; lines whose member is gone are
  // left out.
  struct Target {
    const TimberSummary* row;
    std::unique_ptr<FramingMember> member;
  };
  std::vector<Target> targets;
  const std::vector<int32_t> lines = list_.selectedRows();
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    // A negative index becomes huge as size_t and is skipped like any other out-of-range line.
    if (std::size_t(*line) >= rows_.size() || !rows_[std::size_t(*line)]) continue;
    const TimberSummary* row = rows_[std::size_t(*line)].get();
    if (std::unique_ptr<FramingMember> member = row->findMember()) targets.push_back({row, std::move(member)});
  }

  // Nothing changes unless every member may.
  EditLocks locks(*project, plan);
  // Every member is read and lock-checked before any write, so one failure leaves all members
  // untouched.
  for (Target& target : targets) {
    if (!readWhole(*target.member)) {
      reportUnreadFields(productText(kErrorStrings, kReadMessage));
      return false;
    }
    switch (locks.of(target.member->timberElement())) {
      case EditLocks::State::free: break;
      case EditLocks::State::locked: reportUnreadFields(productText(kErrorStrings, kLockedMessage)); return false;
      case EditLocks::State::unread: reportUnreadFields(productText(kErrorStrings, kReadMessage)); return false;
    }
  }

  const lunvik::Storey* storey = toSelect_ ? plan.currentStorey() : nullptr;
  // Remembered so that links added during a failed run can be trimmed back off.
  const std::size_t selectedBefore = toSelect_ ? toSelect_->size() : 0;
  bool done = true;
  {
    CommandStep step(kModifyUndo);
    // Collects each member's state before its write, for restore() on failure.
    WrittenMembers rollback;
    for (Target& target : targets) {
      FramingMember& member = *target.member;
      std::unique_ptr<Crafted> was = member.cloneCrafted();
      // A member whose part lacks one of the parameters keeps that value as it is.
      if (v.useName) member.setTimberName(v.name);
      if (v.useWidth) member.setSectionWidth(v.width);
      if (v.useDepth) member.setProfileDepth(v.depth);
      if (v.useLength) member.setLength(v.length);
      if (v.useFill) member.putNumber(member.parameterName(kFillPenParameter).c_str(), v.fillPen);
      if (v.useEdge) member.putNumber(member.parameterName(kEdgePenParameter).c_str(), v.edgePen);
      for (int j = 0; j < kJointCount; ++j) {
        const JointFields joint = jointFields(fields, j);
        if (*joint.use) member.setJointValid(j, *joint.state);
        if (!applyType[j]) continue;
        member.setJointType(j, *joint.joint);
        if (joint.offset) member.setJointOffset(j, *joint.offset);
      }
      if (v.useType) member.setSeasonType(v.type);
      // New sizes move the joints with the recalculation below.
      if (anyType && !sizes) member.layoutJoints(nullptr);
      // A refused write stops the loop; the members written before it are rolled back below.
      if (!rollback.store(member, std::move(was))) {
        done = false;
        break;
      }
      if (checkNumber) {
        // A failed recalculation is fatal only when the member's body could not be read.
        if (!member.recalculate(true) && member.bodyReadFailed()) {
          done = false;
          break;
        }
        double length = 0, width = 0, depth = 0;
        const TimberSummary& row = *target.row;
        // For example, a row with roundedLength 3000 against a new 3000.000004 stays the same;
        // 3010 sets the timber number to 0.
        const bool same = member.roundedSizes(length, width, depth) && sameSize(length, row.roundedLength) &&
                          sameSize(width, row.roundedWidth) && sameSize(depth, row.roundedDepth);
        // A member whose schedule sizes changed no longer matches its number's other members.
        if (!same) member.setTimberNo(0);
        // Stored when the number was reset or any size was asked for.
        if ((!same || sizes) && !member.store()) {
          done = false;
          break;
        }
      }
      // Only members on the plan's current storey are queued for selection.
      if (storey && member.timberStorey() == storey->number())
        toSelect_->push_back(new lunvik::ElementLink(member.timberLink()));
    }
    if (!done) {
      // Every written member is restored, and links added in this run are dropped.
      rollback.restore();
      while (toSelect_ && toSelect_->size() > selectedBefore) toSelect_->erase(toSelect_->size() - 1);
    } else {
      // Presets edited in this run reach the project only on success.
      project->store().add(*prefs_, true);
    }
  }
  // Reported after the step's scope has closed and the rollback has been done.
  if (!done) reportUnreadFields(productText(kErrorStrings, kFailedMessage));
  return done;
}

}  // namespace varnholt
