// The add-on's lifecycle driven by the stand-in host in the host's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/core/fault_table.h"
#include "host/core/host.h"
#include "runtime/addon.h"
#include "runtime/environment.h"
#include "support/loaded_host.h"
#include "support/subscribed_first.h"

namespace {

using platform::fourcc;
using testing_support::linkedAddon;
using testing_support::LoadedHost;

TEST(LifecycleTest, HostDrivesTheEntryPointsInOrder) {
  standin::Host host;
  std::string error;
  ASSERT_TRUE(host.load(linkedAddon(), error)) << error;

  // The entry record must carry exactly these signature and version values, and the environment
  // record a name of "Trestlar" and a description that is not empty.
  EXPECT_EQ(host.entryRecord().signature, 0x000E0001u);
  EXPECT_EQ(host.entryRecord().version, 14000u);
  EXPECT_STREQ(host.environmentRecord().name, "Trestlar");
  EXPECT_GT(std::strlen(host.environmentRecord().description), 0u);

  // Registration comes before any handler, handlers before nothing else is asked.
  const auto& log = host.callLog();
  // Gives the index of an operation's first appearance in the call log. An operation the add-on
  // never called gets log.size(), which sorts after every logged call.
  auto at = [&](const char* op) { return std::find(log.begin(), log.end(), op) - log.begin(); };
  // The chain pins the load order: built-in library, subtype tool, command, menus, keep in memory,
  // project events, then the merge, command and menu handlers. Only each operation's first call is
  // compared.
  EXPECT_LT(at("HostRegisterBuiltInLibrary"), at("HostRegisterSubtypeTool"));
  EXPECT_LT(at("HostRegisterSubtypeTool"), at("HostRegisterCommand"));
  EXPECT_LT(at("HostRegisterCommand"), at("HostRegisterMenu"));
  EXPECT_LT(at("HostRegisterMenu"), at("HostKeepInMemory"));
  EXPECT_LT(at("HostKeepInMemory"), at("HostCatchProjectEvents"));
  EXPECT_LT(at("HostCatchProjectEvents"), at("HostInstallModuleDataMergeHandler"));
  EXPECT_LT(at("HostInstallModuleDataMergeHandler"), at("HostInstallCommandHandler"));
  EXPECT_LT(at("HostInstallCommandHandler"), at("HostInstallMenuHandler"));

  ASSERT_EQ(host.tools().size(), 1u);
  const standin::RegisteredTool& tool = host.tools()[0];
  EXPECT_EQ(tool.signature, fourcc("Vrnh"));
  // The tool's eight resource and flag numbers are compared as one vector, in the field order
  // written here, so a mismatch prints all eight side by side.
  EXPECT_EQ(std::vector<int32_t>({tool.templateResource, tool.transparent, tool.stringList, tool.icon, tool.icon2,
                                  tool.toolboxGroup, tool.enableFlags, tool.defaultsResource}),
            std::vector<int32_t>({131, 1, 32540, 32602, 32603, 0, 127, 131}));
  EXPECT_TRUE(host.builtInLibraryRegistered());
  ASSERT_EQ(host.commands().size(), 1u);
  // Exactly one command is registered: signature GSUP with number 1, the one the supervisor test
  // below calls.
  EXPECT_EQ(host.commands()[0], std::make_pair(fourcc("GSUP"), int32_t(1)));
  // The mask must be exactly 0xFFF, its low twelve bits set. The project and merge handlers must
  // each be installed once, not once per event or per menu.
  EXPECT_EQ(host.projectEventMask(), 0xFFF);
  EXPECT_EQ(host.projectHandlerInstalls(), 1);
  EXPECT_EQ(host.mergeHandlerInstalls(), 1);
  EXPECT_TRUE(host.keptInMemory());

  ASSERT_NE(lunvik::theAddon(), nullptr);
  // Unloading must clear the global add-on pointer and give back every handle taken from host
  // memory, so the live count returns to 0.
  host.unload();
  EXPECT_EQ(lunvik::theAddon(), nullptr);
  EXPECT_EQ(host.memory().liveHandles(), 0u);
}

TEST(LifecycleTest, MenusRegisterInTheProductOrderWithTheirListsAndFlags) {
  standin::Host host;
  std::string error;
  ASSERT_TRUE(host.load(linkedAddon(), error)) << error;
  struct Expected {
    int16_t menu, prompt;
    int32_t position, flags;
  };
  // The expected order is not numeric: 32507 registers before 32506. Only 32507 sits at position
  // 4, and only 32505 and 32506 carry flag 1.
  const Expected expected[] = {{32500, 32510, 0, 0}, {32501, 32511, 0, 0}, {32502, 32512, 0, 0},
                               {32503, 32513, 0, 0}, {32504, 32514, 0, 0}, {32505, 32515, 0, 1},
                               {32507, 32517, 4, 0}, {32506, 32516, 0, 1}};
  // The size is asserted first so the indexed loop below never reads past host.menus().
  ASSERT_EQ(host.menus().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto& m = host.menus()[i];
    EXPECT_EQ(m.menuList, expected[i].menu) << i;
    EXPECT_EQ(m.promptList, expected[i].prompt) << i;
    EXPECT_EQ(m.position, expected[i].position) << i;
    EXPECT_EQ(m.flags, expected[i].flags) << i;
    EXPECT_TRUE(host.hasMenuHandler(m.menuList)) << i;
  }
}

TEST(LifecycleTest, EntryPointsBeforeTheTableAnswerNoTable) {
  // Detaching first leaves the entry points with no host table, whatever earlier tests in this
  // process attached.
  lunvik::Environment::instance().detachHost();
  platform::ExportedFuncRecord record{};
  ASSERT_EQ(GetExportedFuncAddrs(&record), platform::kNoError);
  platform::EnvironmentRecord env{};
  env.application = 1;
  // With no table the environment check still answers 0, even with application set to 1. Every
  // other entry point answers kErrNoTable, and no add-on object is made.
  EXPECT_EQ(record.checkEnvironment(&env), 0);
  EXPECT_EQ(record.registerInterface(), platform::kErrNoTable);
  EXPECT_EQ(record.initialise(7), platform::kErrNoTable);
  EXPECT_EQ(record.release(), platform::kErrNoTable);
  EXPECT_EQ(lunvik::theAddon(), nullptr);
}

// Here the table is attached but the environment record stays zeroed, so application is 0. The
// check must answer kEnvNoHost and create no add-on.
TEST(LifecycleTest, EnvironmentCheckWithoutApplicationAnswersOneAndKeepsNoObject) {
  standin::Host host;
  platform::HostFunctionTable table = host.table();
  ASSERT_EQ(SetImportedFuncAddrs(&table), platform::kNoError);
  platform::ExportedFuncRecord record{};
  GetExportedFuncAddrs(&record);
  platform::EnvironmentRecord env{};
  EXPECT_EQ(record.checkEnvironment(&env), platform::kEnvNoHost);
  EXPECT_EQ(lunvik::theAddon(), nullptr);
  // Initialising without a registered object does nothing and answers 0.
  EXPECT_EQ(record.initialise(3), platform::kNoError);
  EXPECT_EQ(host.callCount("HostKeepInMemory"), 0);
  EXPECT_EQ(host.projectHandlerInstalls(), 0);
}

TEST(LifecycleTest, MissingSubtypeToolOperationFailsRegistrationWithItsCode) {
  standin::Host host;
  platform::HostFunctionTable table = host.table();
  // Clearing one slot of the table is enough to make load fail. The error text must hold the
  // numeric kErrMissingOperation code, and no menu may have been registered by then.
  table.HostRegisterSubtypeTool = nullptr;
  host.setTable(table);
  std::string error;
  EXPECT_FALSE(host.load(linkedAddon(), error));
  EXPECT_NE(error.find(std::to_string(platform::kErrMissingOperation)), std::string::npos) << error;
  EXPECT_TRUE(host.menus().empty());
}

TEST(LifecycleTest, EveryFailingHostCallDuringLoadIsSurvived) {
  // Load once to count the calls that answer a result code, then fail each in turn.
  int total = 0;
  {
    // This first pass uses a FaultPlan that fails nothing, only to count in plan.calls the host
    // calls it routes through.
    standin::Host host;
    standin::FaultPlan plan;
    host.setTable(standin::faultyTable(host.table(), plan));
    std::string error;
    ASSERT_TRUE(host.load(linkedAddon(), error)) << error;
    total = plan.calls;
  }
  // More than ten counted calls shows that the counting pass really went through the faulty table.
  ASSERT_GT(total, 10);
  // failAt is 1-based. With total 12, for example, twelve fresh hosts load, failing call 1, then
  // call 2, and so on up to call 12.
  for (int k = 1; k <= total; ++k) {
    standin::Host host;
    standin::FaultPlan plan;
    plan.failAt = k;
    host.setTable(standin::faultyTable(host.table(), plan));
    std::string error;
    // A load may still succeed after one failed call. If it does not, it must explain why. Either
    // way, unloading must leave no add-on behind.
    bool loaded = host.load(linkedAddon(), error);
    EXPECT_TRUE(plan.fired) << k;
    if (!loaded) {
      EXPECT_FALSE(error.empty()) << k;
    }
    host.unload();
    EXPECT_EQ(lunvik::theAddon(), nullptr) << k;
  }
}

class AddonTest : public LoadedHost {};

// Listens for a product command and records what it hears.
class CommandListener : public lunvik::Subscriber {
 public:
  // Hears only product-category events of the given kind. The event's value is recorded as on()
  // for a ToggleEvent (0 or 1), value() for a LongEvent, and -1 for any other event.
  explicit CommandListener(uint32_t kind) : kind_(kind) {}
  lunvik::EventSpec spec() const override { return lunvik::EventSpec(lunvik::kProductCategory, kind_); }
  bool takeEvent(lunvik::Event& event) override {
    ++heard;
    if (auto* t = dynamic_cast<lunvik::ToggleEvent*>(&event)) values.push_back(t->on());
    else if (auto* l = dynamic_cast<lunvik::LongEvent*>(&event)) values.push_back(l->value());
    else values.push_back(-1);
    // The throw comes after counting and recording, so heard and values show the event even when
    // this listener plays a failing tool.
    if (throws) throw std::runtime_error("tool failed");
    return true;
  }
  int heard = 0;
  std::vector<int32_t> values;
  bool throws = false;

 private:
  uint32_t kind_;
};

// For each item, a listener for its four-letter command is subscribed after the add-on's tools. It
// must hear nothing, which shows that a tool took the command before it fell through.
TEST_F(AddonTest, EveryMenuChoiceReachesItsTool) {
  // Each product menu's items and the command each publishes. A listener subscribed after the
  // add-on's tools hears a command only when no tool took it. What each command does is tested
  // with its subsystem (tests/profiles/, tests/tools/, tests/schedule/, tests/assemblies/,
  // tests/joints/, tests/alignment/, tests/integration/prefs_dialogs_test.cpp and the
  // command-line tests of tests/integration/).
  struct Menu {
    int16_t id;
    std::vector<std::pair<int32_t, std::string>> items;
  };
  // Gaps in the item numbers, such as 4 in menu 32500, are left out and tried in the separator
  // test. TCID, TLBL and ALGN are each published by more than one item.
  const Menu menus[] = {
      {32500, {{1, "NEPF"}, {2, "UPPF"}, {3, "EXPF"}, {5, "UDPF"}, {6, "SWAP"}}},
      {32501, {{1, "NEAS"}, {2, "UPAS"}, {3, "DEAS"}, {5, "GPAS"}, {6, "GMAS"}, {8, "SPAS"}, {9, "SMAS"}}},
      {32502, {{1, "SAJN"}, {2, "SUJN"}, {3, "SNJN"}, {5, "ZOJN"}, {6, "SFJN"}, {7, "CFJN"}}},
      {32503,
       {{1, "ROTL"}, {2, "SPTL"}, {3, "BDPF"}, {4, "OETL"}, {6, "USTL"}, {7, "RCTL"}, {8, "DOTL"}, {10, "ECTL"},
        {11, "UCTL"}}},
      {32504, {{1, "STTL"}, {2, "ENTM"}, {3, "CLTN"}, {5, "TCID"}, {6, "TCID"}, {7, "TLBL"}, {8, "TLBL"}}},
      {32505, {{1, "EPPE"}, {2, "EJPE"}, {3, "ERPE"}}},
      {32506, {{1, "ABDI"}}},
      {32507, {{1, "ALGN"}, {2, "ALGN"}, {4, "ALGN"}, {13, "ALGN"}}},
  };
  for (const Menu& menu : menus) {
    for (const auto& item : menu.items) {
      const std::string& k = item.second;
      // Packs the code with its first letter in the high byte: "NEPF" gives 'N'<<24 | 'E'<<16 |
      // 'P'<<8 | 'F'. The uint8_t cast keeps a signed char from spreading sign bits.
      CommandListener fallThrough(uint32_t(uint8_t(k[0])) << 24 | uint32_t(uint8_t(k[1])) << 16 |
                                  uint32_t(uint8_t(k[2])) << 8 | uint32_t(uint8_t(k[3])));
      lunvik::theAddon()->subscribe(&fallThrough);
      EXPECT_EQ(host().chooseMenuItem(menu.id, item.first), platform::kNoError);
      // Unsubscribing before the listener leaves scope at the end of each pass keeps the add-on
      // from holding its address.
      lunvik::theAddon()->unsubscribe(&fallThrough);
      EXPECT_EQ(fallThrough.heard, 0) << menu.id << " " << item.first << " " << item.second;
    }
  }
}

TEST_F(AddonTest, SeparatorsPublishNothing) {
  // Only NEPF is listened for, so this checks that neither separator item 4 nor the out-of-range
  // item 99 publishes that command. Their return codes are not checked.
  CommandListener any(fourcc("NEPF"));
  lunvik::theAddon()->subscribe(&any);
  host().chooseMenuItem(32500, 4);
  host().chooseMenuItem(32500, 99);
  lunvik::theAddon()->unsubscribe(&any);
  EXPECT_EQ(any.heard, 0);
}

TEST_F(AddonTest, AnExceptionInAToolEndsInTheInternalErrorAlert) {
  // A throwing listener heard before Change Profile's own tool.
  CommandListener failing(fourcc("UPPF"));
  failing.throws = true;
  {
    // The inner scope ends SubscribedFirst's lifetime, which takes the throwing listener out
    // before the next choice is made.
    testing_support::SubscribedFirst first(failing);
    // The exception does not reach the host: the choice still answers kNoError and leaves one
    // error alert.
    EXPECT_EQ(host().chooseMenuItem(32500, 2), platform::kNoError);
  }
  ASSERT_EQ(host().alerts().size(), 1u);
  const standin::AlertRecord& alert = host().alerts()[0];
  EXPECT_EQ(alert.kind, platform::kAlertError);
  EXPECT_EQ(alert.title, "Error");
  // rfind with position 0 is a starts-with test, so text may follow the fixed sentence.
  EXPECT_EQ(alert.text.rfind("An internal error has ocurred in the Framing addon.", 0), 0u) << alert.text;
  EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
  // The host goes on: the next choice is delivered.
  CommandListener next(fourcc("UPPF"));
  {
    testing_support::SubscribedFirst first(next);
    host().chooseMenuItem(32500, 2);
  }
  // Hearing the next choice shows the add-on still delivers commands after a tool threw.
  EXPECT_EQ(next.heard, 1);
}

TEST_F(AddonTest, UndoStepsDoNotNestAndAreForgottenByTheNextEvent) {
  lunvik::Addon& addon = *lunvik::theAddon();
  // Undo steps are numbered from 1 up, and 0 means refused. A second open while one is open
  // answers 0, and closing with 0 answers 0 and leaves the host's open count at 1.
  uint32_t first = addon.openUndoStep("Rotate");
  EXPECT_NE(first, 0u);
  EXPECT_EQ(addon.openUndoStep("Split"), 0u);
  EXPECT_EQ(addon.closeUndoStep(0), 0u);
  EXPECT_EQ(host().openUndoSteps(), 1);
  // Closing with the right ID returns it, closes the host step and records exactly one step under
  // its name.
  EXPECT_EQ(addon.closeUndoStep(first), first);
  EXPECT_EQ(host().openUndoSteps(), 0);
  ASSERT_EQ(host().undoSteps().size(), 1u);
  EXPECT_EQ(host().undoSteps()[0].name, "Rotate");

  uint32_t left = addon.openUndoStep("Split");
  EXPECT_NE(left, 0u);
  // Item 4 of 32500 is a separator, so this callback publishes nothing. It only makes the add-on
  // forget the step left open, and a new one can then be opened.
  host().chooseMenuItem(32500, 4);  // any host callback readies the add-on
  EXPECT_EQ(addon.openUndoId(), 0u);
  EXPECT_NE(addon.openUndoStep("Bend"), 0u);
}

TEST_F(AddonTest, SetMenuItemEnabledWritesOnlyAChange) {
  lunvik::Addon& addon = *lunvik::theAddon();
  // Counts are cleared so that only this test's HostInterface calls are counted.
  host().clearRecords();
  // The item is already enabled, so this costs one HostInterface read and no write. The change to
  // disabled adds a read and a write, for three calls in all.
  addon.setMenuItemEnabled(32504, 2, true);
  EXPECT_EQ(host().callCount("HostInterface"), 1);  // read only
  addon.setMenuItemEnabled(32504, 2, false);
  EXPECT_EQ(host().callCount("HostInterface"), 3);
  standin::MenuItem item;
  ASSERT_TRUE(host().findMenuItem("Framing/Schedule/Enumerate Timbers", item));
  EXPECT_EQ(item.flags & platform::kMenuItemDisabled, platform::kMenuItemDisabled);
  // The "^E3" suffix does not appear in the path the host finds, and the item keeps its index 4.
  addon.setMenuItemText(32507, 4, "Preset 1 - Left^E3");
  ASSERT_TRUE(host().findMenuItem("Alignment/Preset 1 - Left", item));
  EXPECT_EQ(item.itemIndex, 4);
}

TEST_F(AddonTest, SupervisorCommandHandsOutTheProjectContext) {
  platform::CommandResultRecord result{};
  // With a null parameter, GSUP command 1 puts a pointer to the add-on's own context in
  // result.context. A pointer is compared, so it is that object.
  EXPECT_EQ(host().callCommand(fourcc("GSUP"), 1, nullptr, result), platform::kNoError);
  EXPECT_EQ(result.context, &lunvik::theAddon()->context());
}

TEST_F(AddonTest, QuitNotificationRenewsTheContext) {
  lunvik::Addon& addon = *lunvik::theAddon();
  lunvik::Project* before = addon.project();
  // Closing a project keeps the project pointer. Quitting must still leave a project, and the
  // context must list this add-on as its only add-on.
  host().notifyProject(platform::kProjectClose);
  EXPECT_EQ(addon.project(), before);
  host().notifyProject(platform::kProjectQuit);
  EXPECT_NE(addon.project(), nullptr);
  EXPECT_EQ(addon.context().addons, std::vector<lunvik::Addon*>{&addon});
}

}  // namespace

TEST_F(AddonTest, AboutShowsTheAboutBox) {
  // Choosing About must answer kNoError and leave a record for dialog 32513 in the host's dialogs.
  EXPECT_EQ(host().chooseMenuItem(32506, 1), platform::kNoError);
  EXPECT_NE(host().dialogs().lastRecord(32513), nullptr);
}
