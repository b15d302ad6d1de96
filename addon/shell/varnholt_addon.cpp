/*
 * Builds the add-on and answers the host's project events. setup creates the timber database,
 * fills the tool list with menus, commands and subscribers, registers the preference packages and
 * only then subscribes every tool; the destructor unsubscribes them before freeing them. Before a
 * project is created or opened the library folder is checked. Afterwards the preset menu is
 * refreshed, the joint and timber preferences are completed and the plan is regenerated. It also
 * reports errors and finds or creates the preferences folder, and newProductAddon hands the host
 * its instance.
 */
#include "shell/varnholt_addon.h"

#include "alignment/alignment.h"
#include "assemblies/assembly_commands.h"
#include "alignment/preset_menu.h"
#include "joints/joint_tools.h"
#include "model/project.h"
#include "prefs/align_prefs.h"
#include "prefs/frame_prefs.h"
#include "prefs/framing_template_prefs.h"
#include "prefs/joint_prefs.h"
#include "prefs/package_codes.h"
#include "prefs/prefs_edit.h"
#include "prefs/profile_prefs.h"
#include "prefs/project_prefs.h"
#include "prefs/timber_prefs.h"
#include "profiles/change_profile.h"
#include "profiles/extract_profile.h"
#include "profiles/new_profile.h"
#include "profiles/swap_component.h"
#include "profiles/upgrade_profile.h"
#include "runtime/alert.h"
#include "runtime/environment.h"
#include "runtime/host_interface.h"
#include "schedule/enumerate_timbers.h"
#include "schedule/schedule_timber.h"
#include "schedule/timber_cutting_list.h"
#include "schedule/timber_number_display.h"
#include "shell/about_dialog.h"
#include "shell/product_menu.h"
#include "shell/project_data.h"
#include "timber/crafted.h"
#include "timber/timber_database.h"
#include "tools/bend_profile.h"
#include "tools/curve_tool.h"
#include "tools/remove_cuts_tool.h"
#include "tools/offset_end_tool.h"
#include "tools/rotate_tool.h"
#include "tools/set_display_order.h"
#include "tools/split_tool.h"
#include "tools/update_spots_tool.h"

namespace varnholt {

namespace {

// Listens for project notifications so that the initialisation pass installs them; takes
// nothing.
class Projector : public lunvik::ProjectSubscriber {
 public:
  // Never takes the event, so it goes on to the other subscribers.
  bool projectEvent(lunvik::ProjectEvent&) override { return false; }
};

}  // namespace

VarnholtAddon::VarnholtAddon() : tools_(std::make_unique<ToolList>()) {}

VarnholtAddon::~VarnholtAddon() {
  // Tools leave the subscription list before they are deleted.
  for (auto& tool : *tools_) unsubscribe(tool.get());
  // Tools are freed before the timber database, the reverse of setup's order.
  tools_.reset();
  timberDatabase_.reset();
}

void VarnholtAddon::reportUnexpectedError() {
  lunvik::ErrorAlert().show(lunvik::Environment::instance().string(kAddonStrings, 7));
}

void VarnholtAddon::reportUnreadModuleData(const lunvik::CadString& package, bool hostTold) {
  lunvik::CadString text = lunvik::Environment::instance().string(kErrorStrings, 26);
  text += " (";
  // An empty package name is replaced by a generic phrase, so the message always names something.
  text += package.empty() ? lunvik::CadString("the module data") : package;
  text += ")";
  // Without the host's notice nothing keeps a save from replacing the data: an error then,
  // so that the command stops.
  if (hostTold) lunvik::WarnAlert().show(text);
  else lunvik::ErrorAlert().show(text);
}

std::unique_ptr<lunvik::CadString> VarnholtAddon::preferencesFolder(bool* failed) const {
  // failed is passed on, so a folder error from the environment reaches the caller.
  lunvik::CadString folder = lunvik::Environment::instance().applicationDataFolder(failed);
  lunvik::CadString name = lunvik::Environment::instance().string(kDefaultStrings, 12);
  // Either part missing gives null, with failed left as the environment set it.
  if (folder.empty() || name.empty()) return nullptr;
  folder += name;
  auto kind = lunvik::host().operation(&platform::HostFunctionTable::IOPathKind);
  auto create = lunvik::host().operation(&platform::HostFunctionTable::IOCreateFolder);
  // A path kind other than 2, or no kind operation at all, leads to creating the folder; missing
  // or failed creation sets failed and returns null.
  if (!kind || kind(folder.c_str()) != 2) {
    if (!create || create(folder.c_str()) != platform::kNoError) {
      if (failed) *failed = true;
      return nullptr;
    }
  }
  return std::make_unique<lunvik::CadString>(folder);
}

bool VarnholtAddon::beforeHostEvent(lunvik::HostEvent& event) {
  // The base class alone decides whether the event is skipped; the library folder check only adds
  // to it.
  bool skip = Addon::beforeHostEvent(event);
  if (event.spec().kind == lunvik::ProjectEvent::kKind &&
      (event.code() == platform::kProjectNew || event.code() == platform::kProjectOpen))
    checkLibraryFolder();
  return skip;
}

bool VarnholtAddon::afterHostEvent(lunvik::HostEvent& event) {
  bool result = Addon::afterHostEvent(event);
  // Built every time but sent only in the two cases below.
  lunvik::Event regenerate(lunvik::EventSpec(lunvik::kProductCategory, platform::fourcc("DRPE")));
  // A module event with code 1 only regenerates; a new or opened project also refreshes presets
  // and preferences.
  if (event.spec().kind == lunvik::ModuleEvent::kKind && event.code() == 1) {
    takeEvent(regenerate);
  } else if (event.spec().kind == lunvik::ProjectEvent::kKind &&
             (event.code() == platform::kProjectNew || event.code() == platform::kProjectOpen)) {
    updatePresetMenu();
    lunvik::ObjectStore& store = project()->store();
    lunvik::Package* joints = store.get(kJointPrefsCode);
    lunvik::Package* timbers = store.get(kTimberPrefsCode);
    // Missing packages are skipped, and the plan is regenerated and rebuilt only when at least one
    // of them exists.
    if (joints) joints->complete();
    if (timbers) timbers->complete();
    if (joints || timbers) {
      takeEvent(regenerate);
      project()->rebuildPlan();
    }
  }
  return result;
}

void VarnholtAddon::updatePresetMenu() {
  // Nothing is shown when the align preferences are missing or of another type.
  if (auto* prefs = dynamic_cast<AlignPrefs*>(project()->store().get(kAlignPrefsCode))) showPresetNames(*this, *prefs);
}

void VarnholtAddon::setup() {
  // Placed objects and lamps of the timber family are read as timbers, and kept consistent
  // whatever tool changes them.
  timberDatabase_ = std::make_unique<TimberDatabase>(*this);
  ToolList& tools = *tools_;
  tools.push_back(new Projector());
  tools.push_back(new LibraryChecker());
  tools.push_back(new ProjectDataChecker());
  tools.push_back(new ProfileMenu());
  tools.push_back(new AssemblyMenu());
  tools.push_back(new JointsMenu());
  tools.push_back(new ToolsMenu());
  tools.push_back(new ScheduleMenu());
  tools.push_back(new PrefsMenu());
  tools.push_back(new AlignMenu());
  tools.push_back(new AboutMenu());
  tools.push_back(new AboutDialog());
  tools.push_back(new Alignment());
  tools.push_back(new NewProfile());
  tools.push_back(new RotateTool());
  tools.push_back(new SplitTool());
  tools.push_back(new RemoveCutsTool());
  tools.push_back(new InsertEqualCurveTool());
  tools.push_back(new InsertUnequalCurveTool());
  tools.push_back(new BendProfile());
  tools.push_back(new OffsetEndTool());
  tools.push_back(new UpdateSpotsTool());
  tools.push_back(new SetDisplayOrder());
  tools.push_back(new NewAssembly());
  tools.push_back(new UpdateAssembly());
  tools.push_back(new DetachAssembly());
  tools.push_back(new GotoPlanAssembly());
  tools.push_back(new GotoModelAssembly());
  tools.push_back(new SetPlanAssembly());
  tools.push_back(new SetModelAssembly());
  tools.push_back(new ChangeProfile());
  tools.push_back(new ExtractProfile());
  tools.push_back(new UpgradeProfile());
  tools.push_back(new SwapComponent());
  tools.push_back(new JointPrefsEdit());
  tools.push_back(new ProjectPrefsEdit());
  tools.push_back(new ProjectDataExporter());
  tools.push_back(new TimberPrefsEdit());
  tools.push_back(new TimberCuttingList());
  tools.push_back(new EnumerateTimbers());
  tools.push_back(new ScheduleTimber());
  tools.push_back(new ClearTimberNos());
  tools.push_back(new ToggleNumber());
  tools.push_back(new ToggleLabel());
  tools.push_back(new ShowAllTool());
  tools.push_back(new ShowInvalidTool());
  tools.push_back(new ShowNoneTool());
  tools.push_back(new ZoomToNextTool());
  tools.push_back(new SetFlagsTool());
  tools.push_back(new ClearFlagsTool());

  // Packages are registered before any tool subscribes.
  addPackage(JointPrefs());
  addPackage(ProjectPrefs());
  addPackage(TimberPrefs());
  addPackage(FramePrefs());
  addPackage(FramingTemplatePrefs());
  addPackage(ProfilePrefs());
  addPackage(AlignPrefs());

  // Subscribed last, in list order, once the tools and packages are all in place.
  for (auto& tool : tools) subscribe(tool.get());
}

}  // namespace varnholt

namespace lunvik {

// The caller owns the returned add-on.
Addon* newProductAddon() { return new varnholt::VarnholtAddon(); }

}  // namespace lunvik
