// The product add-on inside the stand-in host: its packages in the project, its library
// folder and the generated ProjectData macro.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/project.h"
#include "prefs/joint_prefs.h"
#include "prefs/package_codes.h"
#include "prefs/project_prefs.h"
#include "prefs/timber_prefs.h"
#include "runtime/addon.h"
#include "shell/project_data.h"
#include "support/loaded_host.h"

namespace {

using varnholt::JointPrefs;
using varnholt::ProjectPrefs;
using varnholt::TimberPrefs;

// Looks up the package stored under this code in the project of the add-on currently loaded and
// casts it to P. A missing package and one of another type both end in the runtime_error, so a
// test stops at the lookup instead of reading through a null pointer.
template <typename P>
P& package(uint32_t code) {
  // The cast is dynamic, so pairing a code with the wrong package type gives null here and throws
  // on the next line.
  auto* p = dynamic_cast<P*>(lunvik::theAddon()->project()->store().get(code));
  if (!p) throw std::runtime_error("package missing");
  return *p;
}

// The top-level element names of a module-data text, in order.
std::vector<std::string> packageTags(const std::string& text) {
  // Only lines that open an element at column zero count. Child lines start with a tab and closing
  // lines start with "</", so "<projectPrefs>" gives "projectPrefs" while
  // "\t<headingState>false</headingState>" is skipped.
  std::vector<std::string> tags;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.size() > 2 && line[0] == '<' && line[1] != '/' && line.back() == '>')
      tags.push_back(line.substr(1, line.size() - 2));
  return tags;
}

// Adds the paths these tests use, all under the application-data folder, and a way to start again
// with a fresh host that shares that folder.
class ProductShellTest : public testing_support::LoadedHost {
 protected:
  // For example, "new" gives <appData>/new.trestlar.
  std::string projectFile(const char* name) { return appData() + "/" + name + ".trestlar"; }
  // The macro the add-on writes on a new project; tests below delete it and check when it
  // reappears.
  std::string macroPath() { return appData() + "/Trestlar/ProjectData.gdl"; }
  // A fresh host with the same application-data folder, the add-on loaded anew.
  void reload() {
    // The old host is destroyed before the new one is made, so the two never exist together. The
    // folder is set before load, so the newly loaded add-on finds the files the previous host
    // saved.
    host_.reset();
    host_ = std::make_unique<standin::Host>();
    host_->setApplicationDataFolder(appData());
    std::string error;
    ASSERT_TRUE(host_->load(testing_support::linkedAddon(), error)) << error;
  }
};

TEST_F(ProductShellTest, ANewProjectStoresTheSevenPackagesInCodeOrder) {
  host().newProject();
  std::string error;
  ASSERT_TRUE(host().saveProject(projectFile("new"), error)) << error;
  const std::string& data = host().moduleData();
  // The top level must hold exactly these seven tags in this order, each once.
  EXPECT_EQ(packageTags(data), (std::vector<std::string>{"alignPrefs", "framePrefs", "frameTemplatePrefs",
                                                         "jointPrefs", "profilePrefs", "projectPrefs",
                                                         "timberPrefs"}));
  // Cuts the projectPrefs block out of the saved text. 16 is the length of "</projectPrefs>\n", so
  // the substring runs from the opening tag through the closing tag's line break.
  std::size_t from = data.find("<projectPrefs>");
  std::size_t to = data.find("</projectPrefs>\n");
  ASSERT_NE(to, std::string::npos);
  // The defaults written for a new project, among them lengthInc 0.25 and sectionInc 0.025, which
  // the macro test below also expects.
  EXPECT_EQ(data.substr(from, to + 16 - from),
            "<projectPrefs>\n\t<headingState>false</headingState>\n\t<reportType>schedule</reportType>\n"
            "\t<projectNo></projectNo>\n\t<personID></personID>\n\t<labourCost>0</labourCost>\n"
            "\t<lengthInc>0.25</lengthInc>\n\t<sectionInc>0.025</sectionInc>\n\t<loadTimber>true</loadTimber>\n"
            "\t<loadSteel>true</loadSteel>\n\t<numPrefix></numPrefix>\n\t<numSuffix></numSuffix>\n"
            "\t<numPadding>0</numPadding>\n</projectPrefs>\n");
  // A new project's joint and timber lists are the embedded defaults.
  EXPECT_EQ(package<JointPrefs>(varnholt::kJointPrefsCode).joints().size(), 17u);
  EXPECT_EQ(package<TimberPrefs>(varnholt::kTimberPrefsCode).specifications().size(), 4u);
}

TEST_F(ProductShellTest, EveryPackageSurvivesSaveAndOpen) {
  host().newProject();
  // Fields are changed in three packages before the save, so the round trip checks more than the
  // defaults.
  auto& project = package<ProjectPrefs>(varnholt::kProjectPrefsCode);
  project.projectNo = "P-17";
  project.labourCost = 36.5;
  project.numPadding = 3;
  package<JointPrefs>(varnholt::kJointPrefsCode).add("Dovetail", "lap", 0.05, 0.5);
  package<TimberPrefs>(varnholt::kTimberPrefsCode).add("Oak", 1234.5);
  std::string error;
  ASSERT_TRUE(host().saveProject(projectFile("round"), error)) << error;
  // Kept to compare against what the reopened add-on writes.
  std::string saved = host().moduleData();

  // A second host opens the file: the add-on reads back exactly what it wrote.
  reload();
  ASSERT_TRUE(host().openProject(projectFile("round"), error)) << error;
  EXPECT_EQ(package<ProjectPrefs>(varnholt::kProjectPrefsCode).projectNo.str(), "P-17");
  // The 17 default joints plus Dovetail give 18.
  EXPECT_EQ(package<JointPrefs>(varnholt::kJointPrefsCode).joints().size(), 18u);
  // The pre-save notification has the add-on write its module data again without saving a file. An
  // exact string match with the first save means nothing was lost or reordered on the way through
  // the file.
  host().notifyProject(platform::kProjectPreSave);
  EXPECT_EQ(host().moduleData(), saved);
}

TEST_F(ProductShellTest, AProjectWithoutJointsGetsTheDefaultJoints) {
  std::string file = projectFile("nojoints");
  // The file holds only a projectPrefs package. With no joint package present, the add-on falls
  // back to its 17 embedded joints.
  std::ofstream(file) << R"({"format": "trestlar-project", "version": 1, "settings": {"workingUnits": "metric"},
    "moduleData": {"data": "<projectPrefs><projectNo>X</projectNo></projectPrefs>"}})";
  std::string error;
  ASSERT_TRUE(host().openProject(file, error)) << error;
  EXPECT_EQ(package<ProjectPrefs>(varnholt::kProjectPrefsCode).projectNo.str(), "X");
  const auto& joints = package<JointPrefs>(varnholt::kJointPrefsCode).joints();
  ASSERT_EQ(joints.size(), 17u);
  // These are the first and last of the embedded defaults.
  EXPECT_EQ(joints[0].name.str(), "Tenon1.5");
  EXPECT_EQ(joints[16].name.str(), "King Post");
}

TEST_F(ProductShellTest, ModuleDataThatDoesNotReadIsReportedAndTheHostKeepsAFlag) {
  const std::string file = projectFile("unread");
  // labourCost "inf" is the only bad value, yet it makes the whole projectPrefs package unread.
  std::ofstream(file) << R"({"format": "trestlar-project", "version": 1, "settings": {"workingUnits": "metric"},
    "moduleData": {"data": "<projectPrefs><projectNo>X</projectNo><labourCost>inf</labourCost></projectPrefs>"}})";
  std::string error;
  ASSERT_TRUE(host().openProject(file, error)) << error;
  // The open still succeeds. The failure shows only through this flag, the package name and a
  // warning alert.
  EXPECT_TRUE(host().moduleDataUnread());
  EXPECT_EQ(host().unreadModulePackage(), "projectPrefs");
  ASSERT_FALSE(host().alerts().empty());
  const standin::AlertRecord& alert = host().alerts().back();
  EXPECT_EQ(alert.kind, platform::kAlertWarning);
  EXPECT_NE(alert.text.find("could not be read"), std::string::npos) << alert.text;
  EXPECT_NE(alert.text.find("(projectPrefs)"), std::string::npos) << alert.text;
  // Nothing of the unread text passes as read; the project keeps what it had.
  EXPECT_EQ(package<ProjectPrefs>(varnholt::kProjectPrefsCode).projectNo.str(), "");
  // A save that wrote the file ends the flag; so does opening a project that reads.
  ASSERT_TRUE(host().saveProject(file, error)) << error;
  // The save wrote readable data, so the flag is cleared.
  EXPECT_FALSE(host().moduleDataUnread());
  // Reopens the file just written, which now reads cleanly, so the flag stays clear.
  ASSERT_TRUE(host().openProject(file, error)) << error;
  EXPECT_FALSE(host().moduleDataUnread());
}

TEST_F(ProductShellTest, MergingAProjectAddsOnlyJointsOfNewNames) {
  host().newProject();
  std::string error;
  std::string other = projectFile("other");
  package<JointPrefs>(varnholt::kJointPrefsCode).add("Dovetail", "lap", 0.05, 0.5);
  // The saved project holds the 17 defaults plus Dovetail.
  ASSERT_TRUE(host().saveProject(other, error)) << error;
  // A new project keeps the settings it was made from, so start from a fresh add-on.
  reload();
  host().newProject();
  // Precondition: the fresh add-on's new project holds only the defaults.
  ASSERT_EQ(package<JointPrefs>(varnholt::kJointPrefsCode).joints().size(), 17u);
  // 17 of the 18 joints in the file share names with joints already present and are skipped. Only
  // Dovetail is appended, at index 17.
  ASSERT_TRUE(host().mergeProject(other, error)) << error;
  const auto& joints = package<JointPrefs>(varnholt::kJointPrefsCode).joints();
  ASSERT_EQ(joints.size(), 18u);
  EXPECT_EQ(joints[17].name.str(), "Dovetail");
  // The merged joint reaches the module data, not only the package in memory.
  EXPECT_NE(host().moduleData().find("<name>Dovetail</name>"), std::string::npos);
}

TEST_F(ProductShellTest, TheLibraryFolderIsLoadedOnlyWhenLoadTimberIsOn) {
  // A host application folder with the framing add-on folder inside it.
  std::string hostFolder = appData() + "/host";
  std::filesystem::create_directories(hostFolder + "/Add-Ons/Framing");
  host().setHostFolder(platform::kHostFolderApplication, hostFolder);
  // True when any resolved library folder path contains the framing add-on folder.
  auto loaded = [&] {
    for (const std::string& f : host().resolvedLibraryFolders())
      if (f.find("Add-Ons/Framing") != std::string::npos) return true;
    return false;
  };
  host().newProject();
  // A new project has loadTimber on (the first test shows its default as true), so the folder is
  // loaded.
  EXPECT_TRUE(loaded());

  host().newProject();
  // Cleared so that the next checks see only what the menu choice puts back.
  host().setLibraryFolders({});
  package<ProjectPrefs>(varnholt::kProjectPrefsCode).loadTimber = false;
  // The test expects this menu choice to apply loadTimber again: off leaves the folder out, and on
  // (below) brings it back.
  host().chooseMenuItem(32504, 4);
  EXPECT_FALSE(loaded());
  package<ProjectPrefs>(varnholt::kProjectPrefsCode).loadTimber = true;
  host().chooseMenuItem(32504, 4);
  EXPECT_TRUE(loaded());
}

TEST_F(ProductShellTest, AMenuChoiceRegeneratesAMissingMacroFirst) {
  host().newProject();
  ASSERT_TRUE(std::filesystem::exists(macroPath()));
  // Removes the macro that newProject just wrote.
  std::filesystem::remove(macroPath());
  host().touchLibrary();

  // The macro is back before the command is delivered: the schedule dialog the command opens
  // finds it there.
  bool seenBeforeCommand = false;
  const std::string path = macroPath();
  // The echo runs as each dialog opens. For dialog 32523 it records whether the macro file exists
  // at that moment.
  host().dialogs().setDialogEcho(
      [&seenBeforeCommand, path](const standin::OpenDialog& dialog, const standin::ScriptAnswer*) {
        if (dialog.resourceId == 32523) seenBeforeCommand = std::filesystem::exists(path);
      },
      nullptr);
  host().chooseMenuItem(32504, 1);
  // Cleared while seenBeforeCommand and path are still in scope, so no later dialog calls into a
  // lambda holding dead references.
  host().dialogs().setDialogEcho(nullptr, nullptr);
  EXPECT_TRUE(seenBeforeCommand);
  // The menu choice must also have led to at least one plan rebuild.
  EXPECT_GT(host().planRebuilds(), 0);
}

TEST_F(ProductShellTest, AMacroThatCannotBeWrittenIsReported) {
  // A folder under /proc that cannot be created, so writing ProjectData.gdl fails when the new
  // project asks for it.
  host().setApplicationDataFolder("/proc/no-such-folder");
  host().newProject();
  ASSERT_FALSE(host().alerts().empty());
  EXPECT_EQ(host().alerts().back().text,
            "The project preferences could not be updated. All timbers may not work correctly");
}

TEST(ProjectDataMacroTest, WrapsValueListsBeforeEveryFourthJoint) {
  ProjectPrefs project;
  JointPrefs joints;
  // " \t" holds only blanks and is dropped from the value list, so it does not count toward the
  // wrap.
  for (const char* name : {"A", "B", " \t", "D", "E"}) joints.add(name, "", 0, 0);
  TimberPrefs timbers;
  std::string macro = varnholt::projectDataMacro(project, joints, &timbers).str();
  // The blank name is left out; the joint at index 4 starts a new line.
  EXPECT_NE(macro.find("\tvalues \"JuncTypeSt\" \"\", \"A\", \"B\", \"D\", \n\t\t\"E\"\n"), std::string::npos)
      << macro;
  // The timbers are default-constructed; the test expects the season list to offer "Untitled".
  EXPECT_NE(macro.find("\tVALUES \"SeasonType\" \"Untitled\"\n"), std::string::npos);
  // The block under GLOB_USER_1 = 7 carries the ProjectPrefs defaults lengthInc 0.25 and
  // sectionInc 0.025.
  EXPECT_NE(macro.find("if (GLOB_USER_1 = 7) then\n\tGLOB_USER_2 = 0.25\n\tGLOB_USER_3 = 0.025\nendif\n\n"),
            std::string::npos);
}

TEST(ProjectDataMacroTest, NamesAreWrittenAsSafeLiterals) {
  struct Case {
    const char* name;
    const char* literal;
  } cases[] = {{"Tenon", "\"Tenon\""},
               {"8\" tenon", "'8\" tenon'"},
               {"it's 8\"", "\"it's 8\" + '\"'"},
               {"two\nlines\r", "\"two lines \""}};
  // Each name chooses its quoting. Plain text takes double quotes. A double quote inside switches
  // to single quotes. Both kinds together split the text into literals joined by "+", here "it's
  // 8" followed by '"'. Line feeds and carriage returns become spaces.
  for (const Case& c : cases) EXPECT_EQ(varnholt::gdlString(c.name).str(), c.literal) << c.name;
}

// Reads a GDL string expression (literals in single or double quotes joined by "+") from text
// at pos, as GDL reads it; false when text holds anything else there.
bool readGdlString(const std::string& text, std::size_t& pos, std::string& value) {
  // On false, value may already hold part of the text; the callers here use it only on true.
  value.clear();
  auto skipBlanks = [&] {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  };
  for (;;) {
    skipBlanks();
    if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\'')) return false;
    const char delimiter = text[pos++];
    std::size_t end = text.find(delimiter, pos);
    // A literal must close on its own line. An unclosed quote, or a line break before the closing
    // quote, fails.
    if (end == std::string::npos || text.find('\n', pos) < end) return false;
    value.append(text, pos, end - pos);
    pos = end + 1;
    skipBlanks();
    // Anything other than "+" after a literal ends the expression, leaving pos after that literal
    // and its trailing blanks. For example, "it's 8" + '"' yields it's 8" with pos just past the
    // second literal.
    if (pos >= text.size() || text[pos] != '+') return true;
    ++pos;
  }
}

TEST(ProjectDataMacroTest, EveryNameReadsBackExactly) {
  const std::vector<std::string> names = {"it's 8\"", "\"quoted\" 'both'", "\"'", "'\"\"'", "a\"b'c\"\"d",
                                          "plain", "8\" tenon"};
  ProjectPrefs project;
  // The project number also mixes both quote kinds, so its literal needs the "+" form too.
  project.projectNo = "P'1\"";
  JointPrefs joints;
  // Each name doubles as its own description, so keys and descriptions must read back alike.
  for (const std::string& name : names) joints.add(name.c_str(), name.c_str(), 0, 0);
  TimberPrefs timbers;
  std::string macro = varnholt::projectDataMacro(project, joints, &timbers).str();

  // The keys and descriptions of the joint block, after the default joint.
  std::vector<std::string> keys, descriptions;
  const std::string keyStart = "\tif (GLOB_USER_11 = ";
  const std::string descriptionStart = "\t\tGLOB_USER_12 = ";
  // The joint block ends at the first "endif" followed by a blank line. Key lines found at or past
  // that point are not counted.
  std::size_t blockEnd = macro.find("endif\n\n");
  // Each pass reads one joint's key and then its description, and resumes after the description so
  // the next find reaches the next joint.
  for (std::size_t at = macro.find(keyStart); at < blockEnd; at = macro.find(keyStart, at)) {
    std::size_t pos = at + keyStart.size();
    std::string key;
    ASSERT_TRUE(readGdlString(macro, pos, key)) << macro.substr(at, 80);
    // The key expression must be followed directly by ") then" and its line break.
    EXPECT_EQ(macro.compare(pos, 7, ") then\n"), 0) << macro.substr(at, 80);
    keys.push_back(key);
    pos = macro.find(descriptionStart, pos) + descriptionStart.size();
    std::string description;
    ASSERT_TRUE(readGdlString(macro, pos, description));
    descriptions.push_back(description);
    at = pos;
  }
  std::vector<std::string> expected = names;
  // The block opens with a default joint whose key and description are both empty.
  expected.insert(expected.begin(), std::string());
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(descriptions, expected);

  // The value list offers the same names.
  std::size_t pos = macro.find("\tvalues \"JuncTypeSt\" ") + 21;
  std::vector<std::string> listed;
  for (std::string name; readGdlString(macro, pos, name);) {
    listed.push_back(name);
    // Skips commas and blanks between entries. A line break is skipped only when two tabs follow
    // it, which is the wrap seen in the test above; any other text ends the list at the next read.
    while (pos < macro.size() && (macro[pos] == ',' || macro[pos] == ' ' || macro[pos] == '\t' ||
                                  (macro[pos] == '\n' && macro.compare(pos, 3, "\n\t\t") == 0)))
      ++pos;
  }
  EXPECT_EQ(listed, expected);

  // Single tab indent: the joint block writes "\t\tGLOB_USER_12", which does not match here, so
  // this finds the line that carries the project number.
  pos = macro.find("\n\tGLOB_USER_12 = ");
  ASSERT_NE(pos, std::string::npos);
  // 17 is the length of the searched text.
  pos += 17;
  std::string number;
  ASSERT_TRUE(readGdlString(macro, pos, number));
  EXPECT_EQ(number, "P'1\"");
}

}  // namespace
