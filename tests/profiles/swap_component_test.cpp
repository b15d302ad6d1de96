// Swap Object inside the stand-in host: objects move onto their tool's default part keeping the
// values it shares, timber members keep their part but take the framing part's name and are
// handed to Repair Object, and a refusal part way puts every element back.
#include <gtest/gtest.h>

#include <strings.h>

#include <fstream>
#include <string>
#include <vector>

#include "profile_fixture.h"
#include "profiles/repair_request.h"
#include "runtime/addon.h"
#include "runtime/subscriber.h"
#include "support/failing_host.h"
#include "support/subscribed_first.h"

namespace {

using namespace profile_testing;

// Hears the repair request a swap publishes, before Repair Object takes it.
class RepairListener : public lunvik::Subscriber {
 public:
  lunvik::EventSpec spec() const override {
    return lunvik::EventSpec(lunvik::kProductCategory, varnholt::RepairRequest::kKind);
  }
  bool takeEvent(lunvik::Event& event) override {
    if (auto* request = dynamic_cast<varnholt::RepairRequest*>(&event)) members.push_back(int(request->size()));
    return false;
  }
  std::vector<int> members;
};

class SwapTest : public ProfileHost {
 protected:
  void SetUp() override {
    ProfileHost::SetUp();
    std::string box = readText(std::string(TRESTLAR_FIXTURES) + "/timber/library/Plain Box.gsm");
    // A second plain part, with a parameter of the first's name but another type.
    std::string other = box;
    box.replace(box.find("section 3DSC"), 0, "parameter finish string \"Finish\" \"oiled\"\n");
    std::ofstream(folder_ + "/Plain Box.gsm") << box;
    other.replace(other.find("name \"Plain Box\""), 16, "name \"Other Box\"");
    other.replace(other.find("section 3DSC"), 0, "parameter finish integer \"Finish\" 3\n");
    std::ofstream(folder_ + "/Other Box.gsm") << other;
    host().setLibraryFolders({folder_, std::string(TRESTLAR_SOURCE_DIR) + "/library"});
    host().touchLibrary();
  }
  standin::HostElement* place(const std::string& part, double x, uint32_t variation = 0,
                              std::vector<standin::ParameterValue> values = {}) {
    return model().placeObject(part, values, x, 0, 0, 0, nullptr, platform::kObject, variation);
  }
  void swap(const std::vector<standin::HostElement*>& selected) {
    model().deselectAll();
    for (standin::HostElement* e : selected) model().select(e->record.header.guid, true);
    host().dialogs().queueDialog(32528, {testing_support::pressOk()});
    chooseMenu("Framing/Component/Swap Object");
  }
  standin::HostElement* now(standin::HostElement* e) { return model().find(e->record.header.guid); }
  static std::string text(const standin::HostElement& e, const std::string& name) {
    for (const auto& p : e.parameters)
      if (strcasecmp(p.record.name, name.c_str()) == 0) {
        std::string out;
        for (int i = 0; i < 256 && p.record.value.text[i]; ++i) out += char(p.record.value.text[i]);
        return out;
      }
    return "?";
  }
};

TEST_F(SwapTest, ObjectsTakeTheirToolsPartAndKeepTheValuesOfTheSameNameAndType) {
  standin::HostElement* box = place("Plain Box", 0, 0, {standin::ParameterValue::ofNumber("A", 2)});
  place("Other Box", 5);
  ASSERT_NE(box, nullptr);
  swap({box});
  EXPECT_TRUE(host().alerts().empty());
  EXPECT_EQ(now(box)->libraryPart, "Other Box");
  EXPECT_DOUBLE_EQ(value(*now(box), "A"), 2);
  // A parameter of the same name but another type takes the new part's default.
  EXPECT_DOUBLE_EQ(value(*now(box), "finish"), 3);
}

TEST_F(SwapTest, TimbersKeepTheirPartTakeTheFramingNameAndGoToRepair) {
  standin::HostElement* beam = place("Rectilinear", 0, platform::fourcc("Vrnh"),
                                     {standin::ParameterValue::ofNumber("TimberNo", 12),
                                      standin::ParameterValue::ofText("timberName", "Beam")});
  place("Peg", 5, platform::fourcc("Vrnh"));
  ASSERT_NE(beam, nullptr);
  RepairListener listener;
  {
    testing_support::SubscribedFirst first(listener);
    swap({beam});
  }
  EXPECT_TRUE(host().alerts().empty());
  EXPECT_EQ(listener.members, std::vector<int>{1});
  EXPECT_EQ(now(beam)->libraryPart, "Rectilinear");
  EXPECT_DOUBLE_EQ(value(*now(beam), "TimberNo"), 0);
  // The peg part's name for its members is empty.
  EXPECT_EQ(text(*now(beam), "timberName"), "");
}

TEST_F(SwapTest, AStoreRefusedPartWayPutsEveryElementBack) {
  standin::HostElement* first = place("Plain Box", 0);
  standin::HostElement* second = place("Plain Box", 2);
  place("Other Box", 5);
  EXPECT_TRUE(testing_support::withFailingCall("HostChangeElement", 2, [&] { swap({first, second}); }));
  for (standin::HostElement* e : {first, second}) EXPECT_EQ(now(e)->libraryPart, "Plain Box");
  ASSERT_FALSE(host().alerts().empty());
  EXPECT_EQ(host().alerts().back().text, "The library parts could not all be swapped, so every element was left as it was");
}

}  // namespace
