/*
 * Checks how TimberPrefs fills and stores its list of timber specifications. The embedded resource
 * must match what the writer gives for the four built-in timbers, and an empty list is filled with
 * them. A readable user default file is preferred. A damaged file gives an empty list and an error
 * alert. A failing folder lookup falls back to the built-in list and raises a warning. Further
 * tests cover the sorted length-costing output, the reset state, merging by name and importing a
 * legacy tab-separated table through an ObjectStore.
 */
#include "prefs/timber_prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/resource_module.h"
#include "prefs/package_codes.h"
#include "prefs_fixture.h"
#include "runtime/environment.h"
#include "storage/object_store.h"
#include "support/failing_host.h"
#include "support/legacy_block.h"

namespace {

using prefs_test::readText;
using prefs_test::written;
using varnholt::TimberPrefs;
using varnholt::TimberSpecification;

// Flattens a list to name and base-cost pairs so whole lists compare in one EXPECT_EQ; length
// costings are left out and are checked separately.
std::vector<std::pair<std::string, double>> specifications(const TimberPrefs& prefs) {
  std::vector<std::pair<std::string, double>> out;
  for (const auto& timber : prefs.specifications()) out.emplace_back(timber->name.str(), timber->baseCost);
  return out;
}

class TimberPrefsTest : public prefs_test::PrefsHost {
 protected:
  // The text of the file at path, read through the host.
  static std::string hostText(const lunvik::CadString& path) {
    lunvik::DataFile file(path);
    std::string text;
    EXPECT_TRUE(file.readAll(text));
    return text;
  }
};

TEST_F(TimberPrefsTest, EmbedsTheDefaultTimbersAndCompletesAnEmptyListWithThem) {
  TimberPrefs expected;
  expected.add("Softwood", 400);
  expected.add("Green", 500);
  expected.add("Seasoned", 2800);
  expected.add("Steady", 1300);
  auto document = lunvik::Environment::instance().resource(platform::kResourceFile, 202);
  ASSERT_NE(document, nullptr);
  // The resource's bytes must equal the writer's output for the four timbers, so a change to
  // either side breaks this test.
  EXPECT_EQ(std::string(document->begin(), document->end()), written(expected, true));

  usePreferencesFolder();
  TimberPrefs prefs;
  // An empty list element is completed with the built-in timbers, in the same order and with the
  // same costs, and none of them has any length costings.
  ASSERT_TRUE(readText(prefs, "<timberPrefs/>"));
  EXPECT_EQ(specifications(prefs), specifications(expected));
  for (const auto& timber : prefs.specifications()) EXPECT_EQ(timber->lengthCostingList.count(), 0u);
}

TEST_F(TimberPrefsTest, TakesTheUsersDefaultFileWhenThereIsOne) {
  usePreferencesFolder();
  TimberPrefs mine;
  // add answers the new specification, so its costing can be put in the same statement; here
  // length 6 costs 1100.
  mine.add("Oak", 900).lengthCostingList.put(6, 1100);
  ASSERT_TRUE(mine.writeDefaultFile());
  TimberPrefs prefs;
  prefs.loadDefaults();
  ASSERT_EQ(specifications(prefs), specifications(mine));
  EXPECT_EQ(prefs.specifications()[0].lengthCostingList.entries().at(6.0), 1100);

  // A damaged file is no list, not even of what it holds before it breaks off, and the
  // embedded timbers do not stand in for it: the error alert says so.
  writeFile(TimberPrefs::defaultFile()->path(), "<timberPrefs><timberSpecList><timberSpecification><name>Ash</name>");
  // Clearing the records first means the single alert counted below can only come from reading the
  // damaged file.
  host().clearRecords();
  TimberPrefs damaged;
  // complete() still reports true, but the list stays empty rather than taking the entries read
  // before the break or the built-in timbers.
  EXPECT_TRUE(damaged.complete());
  EXPECT_TRUE(damaged.specifications().empty());
  ASSERT_EQ(host().alerts().size(), 1u);
  EXPECT_EQ(host().alerts()[0].kind, platform::kAlertError);
  // Reloading the damaged file into an already loaded list answers false and keeps its Oak entry.
  EXPECT_FALSE(prefs.loadDefaults());
  EXPECT_EQ(specifications(prefs), specifications(mine));  // left as it was
}

TEST_F(TimberPrefsTest, WhenTheFolderLookupFailsTheEmbeddedTimbersStandInWithAWarning) {
  const std::vector<std::pair<std::string, double>> embedded = {
      {"Softwood", 400}, {"Green", 500}, {"Seasoned", 2800}, {"Steady", 1300}};
  const std::string folder = usePreferencesFolder();
  TimberPrefs mine;
  mine.add("Oak", 900);
  ASSERT_TRUE(mine.writeDefaultFile());
  const lunvik::CadString file = TimberPrefs::defaultFile()->path();
  // Confirms the user's file really holds Oak, so the built-in list seen below is the fallback and
  // not what the file contains.
  EXPECT_EQ(hostText(file).find("Oak") != std::string::npos, true);

  // The host fails to find the folder: the user's file cannot be read, which a warning says,
  // and Make Default cannot write there.
  for (const char* operation : {"SysGetSpecialFolder", "IOCreateFolder"}) {
    // Without the add-on's folder in it, the folder is made when first asked for.
    if (std::string(operation) == "IOCreateFolder") std::filesystem::remove_all(folder);
    host().clearRecords();
    TimberPrefs prefs;
    EXPECT_TRUE(testing_support::withFailingCall(operation, 1, [&] { EXPECT_TRUE(prefs.complete()); })) << operation;
    // Even though the user's file holds Oak, a failed folder lookup yields exactly the four
    // built-in timbers.
    EXPECT_EQ(specifications(prefs), embedded) << operation;
    ASSERT_EQ(host().alerts().size(), 1u) << operation;
    EXPECT_EQ(host().alerts()[0].kind, platform::kAlertWarning) << operation;
    EXPECT_EQ(host().alerts()[0].text,
              "The preferences folder could not be found, so the add-on's own default list was used in place of the "
              "one it may hold (Default Timbers.xml)")
        << operation;
    TimberPrefs other;
    other.add("Ash", 700);
    // Writing the default file also depends on the folder, so the same failure makes it answer
    // false.
    EXPECT_TRUE(testing_support::withFailingCall(operation, 1, [&] { EXPECT_FALSE(other.writeDefaultFile()); }))
        << operation;
  }
  // After the IOCreateFolder round removed the folder, neither the failed read nor the failed
  // write recreated it.
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(TimberPrefsTest, WritesLengthCostingsInAscendingLength) {
  // The same three lengths are given in three orders; each must be written as 2.5, 4, 6, with
  // costs of length times 10: 25, 40, 60.
  const std::vector<std::vector<double>> orders = {{6, 2.5, 4}, {2.5, 4, 6}, {4, 6, 2.5}};
  const std::string expected =
      "<timberSpecification>\n\t<name>Oak</name>\n\t<baseCost>900</baseCost>\n\t<lengthCostingList>\n"
      "\t\t<lengthCosting>\n\t\t\t<keyLength>2.5</keyLength>\n\t\t\t<cost>25</cost>\n\t\t</lengthCosting>\n"
      "\t\t<lengthCosting>\n\t\t\t<keyLength>4</keyLength>\n\t\t\t<cost>40</cost>\n\t\t</lengthCosting>\n"
      "\t\t<lengthCosting>\n\t\t\t<keyLength>6</keyLength>\n\t\t\t<cost>60</cost>\n\t\t</lengthCosting>\n"
      "\t</lengthCostingList>\n</timberSpecification>\n";
  for (const auto& order : orders) {
    TimberSpecification timber("Oak", 900);
    for (double length : order) timber.lengthCostingList.put(length, length * 10);
    EXPECT_EQ(written(timber), expected);
  }
  // Read in any order, the costings come back sorted; a repeated length keeps the last cost.
  TimberSpecification back;
  // Length 6 appears twice, first with cost 1 and then with 60; only the later cost survives, so
  // the output equals the expected text.
  ASSERT_TRUE(readText(back,
                       "<timberSpecification><name>Oak</name><baseCost>900</baseCost><lengthCostingList>"
                       "<lengthCosting><keyLength>6</keyLength><cost>1</cost></lengthCosting>"
                       "<lengthCosting><keyLength>2.5</keyLength><cost>25</cost></lengthCosting>"
                       "<lengthCosting><keyLength>4</keyLength><cost>40</cost></lengthCosting>"
                       "<lengthCosting><keyLength>6</keyLength><cost>60</cost></lengthCosting>"
                       "</lengthCostingList></timberSpecification>"));
  EXPECT_EQ(written(back), expected);
}

TEST_F(TimberPrefsTest, ASpecificationStartsAndResetsAsAnUntitledOneWithoutCosts) {
  TimberSpecification timber;
  // A new specification is named Untitled, costs 0 and writes its empty costing list as a
  // self-closing element.
  EXPECT_EQ(written(timber),
            "<timberSpecification>\n\t<name>Untitled</name>\n\t<baseCost>0</baseCost>\n\t<lengthCostingList/>\n"
            "</timberSpecification>\n");
  timber.name = "Elm";
  timber.baseCost = 12;
  timber.lengthCostingList.put(3, 4);
  // clear() returns an edited specification to that same starting state.
  timber.clear();
  EXPECT_EQ(timber.name.str(), "Untitled");
  EXPECT_EQ(timber.baseCost, 0);
  EXPECT_EQ(timber.lengthCostingList.count(), 0u);
}

TEST_F(TimberPrefsTest, MergesSpecificationsOfNewNamesAtTheEnd) {
  TimberPrefs mine, incoming;
  mine.add("Softwood", 400);
  mine.add("Green", 500);
  incoming.add("Green", 999);
  incoming.add("Oak", 900).lengthCostingList.put(5, 7);
  incoming.add("Softwood", 1);
  // Names that already exist keep their own costs (Softwood 400, Green 500), whatever order they
  // arrive in. Only Oak is new, so it is appended at the end together with its 5 → 7 costing.
  mine.merge(incoming);
  EXPECT_EQ(specifications(mine),
            (std::vector<std::pair<std::string, double>>{{"Softwood", 400}, {"Green", 500}, {"Oak", 900}}));
  EXPECT_EQ(mine.specifications()[2].lengthCostingList.entries().at(5.0), 7);
}

TEST_F(TimberPrefsTest, ImportsALegacyTableAsItsList) {
  testing_support::LegacyBlock legacy(true);
  // A header row of column names is followed by one CRLF-terminated row per timber, with
  // tab-separated fields.
  legacy.add(varnholt::kTimberPrefsCode, "TIMBER_NAME\tTIMBER_COST\t\r\nLarch\t450\t\r\nOak\t900\t\r\n");
  const std::string bytes = legacy.bytes(5);
  lunvik::ObjectStore store("lunvikPreferenceStore");
  // The store needs a TimberPrefs registered before reading so the block under kTimberPrefsCode
  // has an object to load into; get() then answers that object.
  store.add(TimberPrefs());
  ASSERT_TRUE(store.read(bytes.data(), bytes.size()));
  auto* prefs = static_cast<TimberPrefs*>(store.get(varnholt::kTimberPrefsCode));
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(specifications(*prefs), (std::vector<std::pair<std::string, double>>{{"Larch", 450}, {"Oak", 900}}));
}

}  // namespace
