// Which members have joints left to check: the flags, the intermediate joints' offsets and
// the schedule switch, read from members placed in the stand-in host.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "joints/is_unedited.h"
#include "joints_fixture.h"
#include "model/drawing.h"
#include "model/element_link.h"
#include "runtime/addon.h"

namespace {

using testing_support::numberValue;

struct FlagCase {
  const char* what;
  std::vector<standin::ParameterValue> values;
  std::vector<const char*> missing;  // parameters the member's part lacks
  bool unchecked;
};

const std::vector<FlagCase> kCases = {
    {"every joint checked", {}, {}, false},
    {"start unchecked", {numberValue("ValidSt", 0)}, {}, true},
    {"end unchecked", {numberValue("ValidEn", 0)}, {}, true},
    // With every intermediate offset 0 only the start and end flags count.
    {"intermediate flags off, offsets 0",
     {numberValue("IntValid1", 0), numberValue("IntValid2", 0), numberValue("IntValid3", 0)}, {}, false},
    {"offsets within the tolerance",
     {numberValue("IntValid1", 0), numberValue("IntOffset1", 0.000009), numberValue("IntOffset2", -0.000009)}, {}, false},
    {"second intermediate joint unchecked", {numberValue("IntValid2", 0), numberValue("IntOffset2", 1.2)}, {}, true},
    {"third, at a negative offset", {numberValue("IntValid3", 0), numberValue("IntOffset3", -0.5)}, {}, true},
    {"an intermediate joint that exists and is checked", {numberValue("IntOffset1", 1.5)}, {}, false},
    {"left out of schedules", {numberValue("ValidSt", 0), numberValue("IncInSched", 0)}, {}, false},
    {"no schedule switch", {numberValue("ValidSt", 0)}, {"IncInSched"}, false},
    // A flag that cannot be read counts as checked; an offset that cannot be read as no joint.
    {"start flag missing", {numberValue("ValidSt", 0)}, {"ValidSt"}, false},
    {"offset missing", {numberValue("IntValid1", 0), numberValue("IntOffset1", 1)}, {"IntOffset1"}, false},
    {"missing start flag, end unchecked", {numberValue("ValidEn", 0)}, {"ValidSt"}, true},
};

class IsUneditedTest : public testing_support::JointsTest {
 protected:
  // The GUIDs of the plan's elements that pass the filter.
  std::set<std::string> passing(const varnholt::IsUnedited& filter) {
    std::set<std::string> out;
    lunvik::Drawing* plan = lunvik::theAddon()->plan();
    for (auto it = plan->begin(filter); !it.atEnd(); ++it) out.insert(lunvik::guidText(it->link().guidValue()).str());
    EXPECT_FALSE(plan->walkFailed());
    return out;
  }
  static std::string key(const standin::HostElement* e) { return lunvik::guidText(e->header().guid).str(); }
};

TEST_F(IsUneditedTest, AMemberIsUncheckedByItsScheduledFlagsAndExistingJoints) {
  std::vector<standin::HostElement*> members;
  for (const FlagCase& c : kCases) {
    members.push_back(member(0, double(members.size()), c.values));
    for (const char* name : c.missing) drop(members.back(), name);
  }
  // An object without a kind code is no member.
  standin::HostElement* plain = plainObject(9, 9, {numberValue("ValidSt", 0)});
  const std::set<std::string> strict = passing(varnholt::IsUnedited(true));
  const std::set<std::string> any = passing(varnholt::IsUnedited(false));
  for (std::size_t i = 0; i < kCases.size(); ++i) {
    EXPECT_EQ(strict.count(key(members[i])), kCases[i].unchecked ? 1u : 0u) << kCases[i].what;
    EXPECT_EQ(any.count(key(members[i])), 1u) << kCases[i].what;
  }
  EXPECT_EQ(any.count(key(plain)), 0u);
}

TEST_F(IsUneditedTest, SelectedOnlyKeepsToTheSelection) {
  standin::HostElement* a = member(0, 0, {numberValue("ValidSt", 0)});
  standin::HostElement* b = member(0, 2, {numberValue("ValidSt", 0)});
  standin::HostElement* c = member(0, 4);
  pick({b, c});
  EXPECT_EQ(passing(varnholt::IsUnedited(true, true)), std::set<std::string>{key(b)});
  EXPECT_EQ(passing(varnholt::IsUnedited(false, true)), (std::set<std::string>{key(b), key(c)}));
  EXPECT_EQ(passing(varnholt::IsUnedited(true, false)), (std::set<std::string>{key(a), key(b)}));
}

}  // namespace
