// Upgrade Object inside the stand-in host: a plain object's part takes the blob code and the
// `lunvik_` parameters and its objects become BLOB members; upgrading again changes nothing; a
// part that cannot be written is saved beside as its name + "+"; profile parts are rebuilt from
// the current template with their own profile, an older part's taken from its "_put" item.
#include <gtest/gtest.h>

#include <string>

#include "profile_fixture.h"

namespace {

using namespace profile_testing;

// Counts non-overlapping matches, because each search resumes just past the last match. For
// example, "aaaa" searched for "aa" gives 2, not 3.
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

// Turns the four-character code into its numeric form and returns that section's data. A part
// without the section gives an empty string, so the checks below read a missing script as empty.
std::string section(const standin::LibraryPart& part, const char* code) {
  uint32_t c = 0;
  standin::codeFromText(code, c);
  const standin::PartSection* s = part.section(c);
  return s ? s->data : std::string();
}

// Each test starts from a fresh copy of the plain box fixture. Touching the library makes the host
// see the copy before anything is placed from it.
class UpgradeTest : public ProfileHost {
 protected:
  void SetUp() override {
    ProfileHost::SetUp();
    fs::copy_file(std::string(TRESTLAR_FIXTURES) + "/timber/library/Plain Box.gsm", folder_ + "/Plain Box.gsm");
    host().touchLibrary();
  }
  // The three values set here are checked after the upgrade to show that the part's own parameters
  // survive. They also give the box its expected volume: 2 × 0.3 × 0.4 = 0.24.
  standin::HostElement* placeBox(double x) {
    standin::HostElement* e = model().placeObject(
        "Plain Box", {standin::ParameterValue::ofNumber("A", 2), standin::ParameterValue::ofNumber("B", 0.3),
                      standin::ParameterValue::ofNumber("ZZYZX", 0.4)},
        x, 0, 0, 0);
    return e;
  }
  // Only the given elements are selected when the menu command runs. An empty list runs the
  // command with nothing selected.
  void upgrade(const std::vector<standin::HostElement*>& selected) {
    model().deselectAll();
    for (standin::HostElement* e : selected) model().select(e->record.header.guid, true);
    chooseMenu("Framing/Component/Upgrade Object");
  }
};

TEST_F(UpgradeTest, APlainObjectTakesTheBlobCodeAndBecomesAMember) {
  standin::HostElement* box = placeBox(0);
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->hasUserData);
  upgrade({box});
  ASSERT_EQ(host().alerts().size(), 1u);
  EXPECT_EQ(host().alerts()[0].text, "Would you like to upgrade this object with the latest features?");
  standin::LibraryPart part = partFile("Plain Box");
  // The parameters, after the part's own, in their order.
  const char* added[] = {"lunvik_settings", "lunvik_edgePen", "lunvik_fillPen", "lunvik_cutCount", "lunvik_swivel",
                         "lunvik_incline", "lunvik_prevSwivel", "lunvik_prevIncline", "lunvik_ID", "lunvik_cutAngle",
                         "lunvik_cutOffset", "lunvik_isStretchy", "lunvik_spots", "lunvik_spotCount", "lunvik_version",
                         "AC_show2DHotspotsIn3D"};
  // The part keeps its three own parameters first, and the 16 added ones follow at indices 3 to 18
  // in the listed order.
  ASSERT_EQ(part.parameters.size(), 3u + 16u);
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(part.parameters[3 + i].name, added[i]);
  EXPECT_EQ(part.parameter("lunvik_ID")->texts.at(0), "BLOB");
  EXPECT_EQ(part.parameter("lunvik_spots")->rows, 100);
  EXPECT_EQ(part.parameter("lunvik_cutAngle")->columns, 2);
  EXPECT_EQ(part.parameter("lunvik_prevSwivel")->flags, 129);
  EXPECT_EQ(part.parameter("lunvik_swivel")->flags, 1);
  // An empty 2D script gets a fragment to draw; the 3D code ends in the jump back.
  const std::string script2D = section(part, "2DSC"), script3D = section(part, "3DSC");
  // The 2D script gets its drawing line right after the end marker, which is followed by "\r\n"
  // rather than "\n".
  EXPECT_NE(script2D.find("!LUNVIK_BLOB_END\r\nfragment2 1, 1\n"), std::string::npos) << script2D;
  // The 3D script already holds two start markers after one upgrade: one block before the box's
  // own code, and the "goto 0" block after it.
  EXPECT_NE(script3D.find("!LUNVIK_BLOB_END\r\nBLOCK A, B, ZZYZX\n!LUNVIK_BLOB_START\ngoto 0\n!LUNVIK_BLOB_END\n"),
            std::string::npos)
      << script3D;
  // The 18 characters compared are exactly the length of the start marker, so the master script
  // must begin with it.
  EXPECT_EQ(section(part, "1DSC").compare(0, 18, "!LUNVIK_BLOB_START"), 0);

  standin::HostElement* member = model().find(box->record.header.guid);
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->userData, "BLOB");
  EXPECT_EQ(member->userFlags, 0x1000003);
  EXPECT_DOUBLE_EQ(value(*member, "A"), 2);
  EXPECT_DOUBLE_EQ(value(*member, "B"), 0.3);
  EXPECT_DOUBLE_EQ(value(*member, "ZZYZX"), 0.4);
  EXPECT_DOUBLE_EQ(value(*member, "lunvik_swivel"), 0);
  ASSERT_EQ(host().undoSteps().size(), 1u);
  EXPECT_EQ(host().undoSteps()[0].name, "Upgrade Object");
  // It still draws its box.
  double volume = 0, surface = 0;
  // The member's body is measured through the host. A volume of 0.24 shows that the box code still
  // runs after the blob code was added around it.
  ASSERT_TRUE(host().bodies().quantities(platform::kObject, member->record.header.index, volume, surface));
  EXPECT_NEAR(volume, 2 * 0.3 * 0.4, 1e-9);
}

// A second upgrade must be a no-op. The marker counts stay where one upgrade left them (two in the
// 3D script, because of its two blocks), and the file is byte-for-byte the same as after the first
// upgrade.
TEST_F(UpgradeTest, UpgradingTwiceLeavesOneBlockInEachScript) {
  standin::HostElement* box = placeBox(0);
  upgrade({box});
  const std::string once = readText(folder_ + "/Plain Box.gsm");
  upgrade({model().find(box->record.header.guid)});
  standin::LibraryPart part = partFile("Plain Box");
  EXPECT_EQ(count(section(part, "1DSC"), "!LUNVIK_BLOB_START"), 1u);
  EXPECT_EQ(count(section(part, "2DSC"), "!LUNVIK_BLOB_START"), 1u);
  EXPECT_EQ(count(section(part, "3DSC"), "!LUNVIK_BLOB_START"), 2u);
  EXPECT_EQ(count(section(part, "3DSC"), "goto 0"), 1u);
  EXPECT_EQ(count(section(part, "2DSC"), "fragment2"), 1u);
  EXPECT_EQ(part.parameters.size(), 3u + 16u);
  EXPECT_EQ(readText(folder_ + "/Plain Box.gsm"), once);
}

// Only the first box is selected, yet both placed boxes end up on the new part. The read-only
// original is left byte-identical, and the copy's context section records the name it came from
// between the markers.
TEST_F(UpgradeTest, APartThatCannotBeWrittenIsSavedBesideAsItsNamePlus) {
  standin::HostElement* first = placeBox(0);
  standin::HostElement* second = placeBox(3);
  const std::string before = readText(folder_ + "/Plain Box.gsm");
  // A read-only part file is one the host does not write over.
  fs::permissions(folder_ + "/Plain Box.gsm", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  upgrade({first});
  EXPECT_EQ(readText(folder_ + "/Plain Box.gsm"), before);
  ASSERT_TRUE(fs::exists(folder_ + "/Plain Box+.gsm"));
  standin::LibraryPart plus = partFile("Plain Box+");
  EXPECT_EQ(plus.name, "Plain Box+");
  EXPECT_NE(section(plus, "CTXT").find("!LUNVIK_BLOB_START\nPlain Box\n!LUNVIK_BLOB_END\n"), std::string::npos);
  // Every object of the part in the drawing follows it.
  for (standin::HostElement* e : {first, second}) {
    standin::HostElement* now = model().find(e->record.header.guid);
    EXPECT_EQ(now->libraryPart, "Plain Box+");
    EXPECT_EQ(now->userData, "BLOB");
  }
}

// Cancelling the question leaves the file and the element untouched. A second run with nothing
// selected gives the other alert. Neither run leaves an undo step.
TEST_F(UpgradeTest, ADeclinedQuestionChangesNothingAndNothingSelectedIsSaid) {
  standin::HostElement* box = placeBox(0);
  const std::string before = readText(folder_ + "/Plain Box.gsm");
  testing_support::answerAlert(host().dialogs(), "Cancel");
  upgrade({box});
  EXPECT_EQ(readText(folder_ + "/Plain Box.gsm"), before);
  EXPECT_FALSE(model().find(box->record.header.guid)->hasUserData);
  EXPECT_EQ(host().alerts().size(), 1u);
  upgrade({});
  ASSERT_EQ(host().alerts().size(), 2u);
  EXPECT_EQ(host().alerts()[1].text, "There are no upgradable objects selected");
  EXPECT_TRUE(host().undoSteps().empty());
}

TEST_F(UpgradeTest, AProfilePartIsRebuiltFromTheCurrentTemplateWithItsOwnProfile) {
  // A 2 by 0.5 rectangle is drawn, then the New Profile command turns it into the part "Old
  // Section" with length 3. Its put block is captured as the reference profile.
  draw({{{0, 0}, {2, 0}, {2, 0.5}, {0, 0.5}}});
  answerProfileDialog("Section", "Old Section", "3");
  host().pointer().queue(standin::PointerAnswer::point(0, 0));
  chooseMenu("Framing/Component/New Profile...");
  ASSERT_TRUE(fs::exists(folder_ + "/Old Section.gsm"));
  const std::string profile = putBlock(partFile("Old Section"));
  // An older template's code around the same profile.
  std::string text = readText(folder_ + "/Old Section.gsm");
  // Text is inserted before the profile's DIM line to stand for code from an older template. The
  // file is rewritten truncated, and the library is touched so the host rereads it.
  const std::size_t code = text.find("DIM px[]");
  ASSERT_NE(code, std::string::npos);
  text.insert(code, "! an older template\n");
  std::ofstream(folder_ + "/Old Section.gsm", std::ios::trunc) << text;
  host().touchLibrary();
  upgrade({objects().front()});
  standin::LibraryPart part = partFile("Old Section");
  // After the upgrade, the inserted text is gone because the code was rebuilt. The put block,
  // length, anchor and name are still those of this part.
  EXPECT_EQ(section(part, "3DSC").find("! an older template"), std::string::npos);
  EXPECT_EQ(putBlock(part), profile);
  EXPECT_DOUBLE_EQ(number(part, "length"), 3);
  EXPECT_DOUBLE_EQ(number(part, "anchorY"), 0);
  EXPECT_EQ(part.parameter("timberName")->texts.at(0), "Old Section");
}

TEST_F(UpgradeTest, AnOlderProfilePartTakesItsItemsPutListIntoTheCurrentTemplate) {
  // The part and its "_put" macro are both copied in. The upgrade must move the macro's text into
  // the part's put block, wrapped in newlines, and drop the CALL to the macro. The macro file
  // itself is left as it was.
  for (const char* file : {"Old Channel.gsm", "Old Channel_put.gdl"})
    fs::copy_file(std::string(TRESTLAR_FIXTURES) + "/profiles/parts/" + file, folder_ + "/" + file);
  host().touchLibrary();
  standin::HostElement* member = model().placeObject("Old Channel", {}, 2, 0, 0, 0);
  ASSERT_NE(member, nullptr);
  const std::string item = readText(folder_ + "/Old Channel_put.gdl");
  upgrade({member});
  const standin::LibraryPart part = partFile("Old Channel");
  EXPECT_EQ(putBlock(part), "\n" + item + "\n");
  EXPECT_EQ(section(part, "3DSC").find("CALL \"Old Channel_put\""), std::string::npos);
  EXPECT_EQ(readText(folder_ + "/Old Channel_put.gdl"), item);
}

}  // namespace
