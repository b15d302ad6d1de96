/*
 * Upgrades the library parts behind selected objects and lamps so that they become timber members,
 * and rebuilds custom-profile parts from the current template of their kind. upgradeObjects sorts
 * the objects by library index and groups neighbours into runs, one per part. A run led by a
 * member of a profile kind goes through rebuildProfilePart, and its members are then relinked by
 * updateProfileMembers. Any other run goes through upgradeWithBlob, which adds the blob
 * parameters, wraps the scripts and saves the part in place or as name + "+"; updateObject then
 * relinks each object. membersForTools feeds the editing tools by calling upgradeObjects with a
 * list, so the user is not asked first.
 */
#include "profiles/upgrade_profile.h"

#include <algorithm>
#include <map>

#include "model/component_source.h"
#include "model/directory.h"
#include "model/element3d.h"
#include "model/element_kinds.h"
#include "model/library.h"
#include "model/project.h"
#include "profiles/blob_script.h"
#include "profiles/custom_timber.h"
#include "profiles/kept_part_file.h"
#include "profiles/profile_part.h"
#include "runtime/addon.h"
#include "runtime/alert.h"
#include "runtime/environment.h"
#include "runtime/memory.h"
#include "storage/data_file.h"
#include "timber/crafted.h"
#include "timber/framing_member.h"
#include "timber/parameter_access.h"
#include "tools/tool_support.h"

namespace varnholt {

using lunvik::CadString;
using lunvik::ComponentParameter;
using lunvik::ParametricSource;

namespace {

// String lists read through text(); the item within each list is chosen at the call site, and
// kUndoName is the item that names the undo step.
constexpr int32_t kPromptStrings = 32522;
constexpr int32_t kQuestionStrings = 32523;
constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kUnreadTimbersError = 30;
constexpr int32_t kUndoName = 10;
// kBlobTemplateName is the library part whose blob blocks every upgrade copies; kUpgradeFolderName
// is the folder that upgradeFolder looks for and, failing that, creates.
const char* const kBlobTemplateName = "BlobTemplate";
const char* const kUpgradeFolderName = "Lunvik Library";

// The parameters an upgrade adds, in this order: name, description, kind, default, rows and
// columns of an array (0: none), host flags (1 shown under the title, 129 hidden too).
struct BlobParameter {
  const char* name;
  const char* description;
  int32_t typeID;
  double value;
  const char* text;
  int32_t rows;
  int32_t columns;
  int32_t flags;
};

// Walked in order by addBlobParameters. An entry with rows above 0 becomes an array of rows ×
// columns cells, all set to its value: lunvik_cutAngle gives 20 × 2 = 40 zeros and lunvik_spots
// gives 100 × 3 = 300 zeros.
const BlobParameter kBlobParameters[] = {
    {"lunvik_settings", "Lunvik Settings", platform::kParamTitle, 0, nullptr, 0, 0, 0},
    {"lunvik_edgePen", "Edge pen", platform::kParamPen, 1, nullptr, 0, 0, 1},
    {"lunvik_fillPen", "Fill pen", platform::kParamPen, 0, nullptr, 0, 0, 1},
    {"lunvik_cutCount", "Number of cuts", platform::kParamInteger, 0, nullptr, 0, 0, 1},
    {"lunvik_swivel", "Swivel angle", platform::kParamAngle, 0, nullptr, 0, 0, 1},
    {"lunvik_incline", "Incline angle", platform::kParamAngle, 0, nullptr, 0, 0, 1},
    {"lunvik_prevSwivel", "Previous swivel angle", platform::kParamAngle, 0, nullptr, 0, 0, 129},
    {"lunvik_prevIncline", "Previous incline angle", platform::kParamAngle, 0, nullptr, 0, 0, 129},
    {"lunvik_ID", "Type ID", platform::kParamString, 0, "BLOB", 0, 0, 129},
    {"lunvik_cutAngle", "Cut angles", platform::kParamAngle, 0, nullptr, 20, 2, 129},
    {"lunvik_cutOffset", "Cut offsets", platform::kParamLength, 0, nullptr, 20, 1, 129},
    {"lunvik_isStretchy", "Is object stretchy", platform::kParamBoolean, 0, nullptr, 0, 0, 129},
    {"lunvik_spots", "Hotspots array", platform::kParamLength, 0, nullptr, 100, 3, 129},
    {"lunvik_spotCount", "Hotspot counter", platform::kParamInteger, 0, nullptr, 0, 0, 129},
    {"lunvik_version", "Version no.", platform::kParamInteger, 2, nullptr, 0, 0, 129},
    {"AC_show2DHotspotsIn3D", "Showing 2D Hotspots in 3D", platform::kParamBoolean, 0, nullptr, 0, 0, 129},
};

// One item of a string list, as the host environment supplies it.
CadString text(int32_t list, int32_t item) { return lunvik::Environment::instance().string(list, item); }

// The kind code text of a part's `ID` (or `lunvik_ID`) parameter; empty when it has none.
CadString kindCodeOf(const lunvik::ComponentElem& element) {
  // `ID` is tried first; an empty `ID` falls through to `lunvik_ID`, and if that is empty too the
  // result is an empty text.
  CadString id;
  if (readText(element.parameters(), "ID", id) && !id.empty()) return id;
  if (readText(element.parameters(), "lunvik_ID", id) && !id.empty()) return id;
  return CadString();
}

}  // namespace

bool hasModel(const lunvik::Element& element) {
  // A link index of 0 is treated as having no 3D element, so no body lookup is made.
  if (element.link().index() == 0) return false;
  lunvik::Element3D model(element.link());
  return !model.bodies().empty();
}

bool IsUpgradeable::accept(const lunvik::Element& element) const {
  // Only objects and lamps pass. A Crafted member whose kind maps to a ProfileKind passes without
  // any model check; every other element needs at least one body.
  if (element.typeID() != platform::kObject && element.typeID() != platform::kLamp) return false;
  if (const auto* timber = dynamic_cast<const Crafted*>(&element)) {
    ProfileKind kind;
    if (profileKindOf(timber->kind(), kind)) return true;
  }
  return hasModel(element);
}

// A parameter the part already has keeps its value, except a boolean AC_show2DHotspotsIn3D, whose
// cells are all set to 0 (one cell when it had none). A new parameter takes its value from the
// table: arrays are filled, a string gets one text, a title gets no value and any other kind gets
// one number.
void addBlobParameters(ParametricSource& part) {
  lunvik::ComponentParameters& list = part.parameters();
  for (const BlobParameter& p : kBlobParameters) {
    if (ComponentParameter* present = list.parameter(CadString(p.name))) {
      if (present->typeID == platform::kParamBoolean && std::string(p.name) == "AC_show2DHotspotsIn3D")
        present->numbers.assign(present->numbers.size() ? present->numbers.size() : 1, 0.0);
      continue;
    }
    ComponentParameter added;
    added.name = CadString(p.name);
    added.description = CadString(p.description);
    added.typeID = p.typeID;
    added.flags = p.flags;
    if (p.rows > 0) {
      added.isArray = true;
      added.rows = p.rows;
      added.columns = p.columns;
      added.numbers.assign(std::size_t(p.rows) * std::size_t(p.columns), p.value);
    } else if (p.typeID == platform::kParamString) {
      added.texts.push_back(CadString(p.text));
    } else if (p.typeID != platform::kParamTitle) {
      added.numbers.push_back(p.value);
    }
    list.add(added);
  }
}

void wrapInBlobCode(ParametricSource& part, ParametricSource& blobTemplate) {
  const CadString masterBlock = firstBlobBlock(blobTemplate.masterScript());
  const CadString block2D = firstBlobBlock(blobTemplate.script2D());
  const CadString block3D = firstBlobBlock(blobTemplate.script3D());
  // Whether the 3D script is blank once its blob blocks are gone decides the layout. When it is
  // blank, the part's master code goes into the 2D, 3D, parameter and interface scripts, and the
  // master script holds only the template's block. Otherwise the master code stays after that
  // block, and a blank 2D script gets the fixed fragment2 line before it.
  const bool blank3D = blankScript(withoutBlobBlocks(part.script3D()));
  CadString master = withoutFirstBlobBlock(part.masterScript());
  // Ends non-empty text with a newline so that the next concatenated block starts on a line of its
  // own; empty text stays empty.
  auto lineEnded = [](CadString t) {
    if (!t.empty() && t.str().back() != '\n') t += "\n";
    return t;
  };
  master = lineEnded(master);
  part.setMasterScript(blank3D ? masterBlock : masterBlock + master);

  CadString script2D = withoutFirstBlobBlock(part.script2D());
  if (blank3D) script2D = master + script2D;
  else if (blankScript(script2D)) script2D = CadString("fragment2 1, 1\n") + script2D;
  part.setScript2D(block2D + script2D);

  // The 3D script loses every blob block, while the other scripts lose only their first. It is
  // then rewritten, led by the template's block and closed by the epilogue.
  CadString script3D = withoutBlobBlocks(part.script3D());
  if (blank3D) script3D = master + script3D;
  script3D = lineEnded(rewriteObjectCode(script3D));
  part.setScript3D(block3D + script3D + blobEpilogue());

  if (blank3D) {
    part.setParameterScript(master + part.parameterScript());
    part.setInterfaceScript(master + part.interfaceScript());
  }
  part.setComment(withoutFirstBlobBlock(part.comment()));
}

CadString upgradeFolder(lunvik::Library& library) {
  const lunvik::FileList& locations = library.folders();
  // The default folder is used only when its index is not negative and it names a folder.
  const int32_t defaultFolder = library.defaultFolder();
  if (const lunvik::File* chosen = defaultFolder >= 0 ? locations.get(std::size_t(defaultFolder)) : nullptr)
    if (chosen->isFolder()) return chosen->path();
  for (std::size_t i = 0; i < locations.size(); ++i) {
    const lunvik::File& location = locations.at(i);
    if (location.isFolder() && location.name() == CadString(kUpgradeFolderName)) return location.path();
  }
  // Each host folder is tried in turn: a subfolder named kUpgradeFolderName is created inside it
  // and added to the library, and the first one that loads is returned.
  for (int32_t kind : {7, 5}) {
    std::unique_ptr<CadString> base = lunvik::Environment::instance().hostFolder(kind);
    if (!base) continue;
    std::unique_ptr<lunvik::Directory> made =
        lunvik::Directory::subFolder(lunvik::Directory(*base), CadString(kUpgradeFolderName), true);
    if (made && library.addFolder(made->location())) return made->location();
  }
  return CadString();
}

bool upgradeWithBlob(lunvik::Library& library, ParametricSource& part, UpgradedPart& out) {
  std::unique_ptr<ParametricSource> blobTemplate = parametricPartNamed(library, CadString(kBlobTemplateName));
  // The template must load. A part whose index is 0 is not loaded from its sections, whereas any
  // other part must already be loaded or load now.
  if (!blobTemplate || !blobTemplate->sections().load()) return false;
  if (part.index() != 0 && !part.sections().loaded() && !part.sections().load()) return false;
  part.parameters();
  // The part's file as it was, to put back should a save stop half way: the host writes a
  // part over itself a section at a time.
  const KeptPartFile kept(part.location());
  // The name is taken before any change; both the "+" name and the origin note are built from it.
  const CadString name = part.name();
  addBlobParameters(part);
  wrapInBlobCode(part, *blobTemplate);
  if (library.save(part)) {
    out.source.reset(static_cast<ParametricSource*>(part.clone().release()));
    out.renamed = false;
    return true;
  }
  // Only the file on disk is put back; the part in memory keeps its blob changes, and those
  // changes are what gets saved under the new name.
  kept.restore();

  // Saved beside its library as name + "+", with a note of the part it came from.
  part.setComment(part.comment() + CadString(kBlobStart) + "\n" + name + "\n" + kBlobEnd + "\n");
  const CadString renamed = name + "+";
  // A "+" part already in the library is returned as it is, without being saved again.
  if (std::unique_ptr<ParametricSource> present = parametricPartNamed(library, renamed)) {
    out.source = std::move(present);
    out.renamed = true;
    return true;
  }
  const CadString folder = upgradeFolder(library);
  if (folder.empty()) return false;
  // The empty file is created first, and a file that already exists ends the upgrade so that
  // nothing is overwritten. The part then drops its index and takes a new id and this location, so
  // the save writes a new part; if that save fails, the file is removed.
  lunvik::DataFile file(lunvik::Directory(folder).path() + renamed + ".gsm", 0, kPartFileCreator);
  if (file.exists()) return false;
  if (!file.open(lunvik::DataFile::Mode::write) || !file.close()) return false;
  part.forgetIndex();
  part.setOwnId(CadString(kNewPartIdentifier));
  part.setLocation(file);
  if (!library.save(part)) {
    file.remove();
    return false;
  }
  out.source.reset(static_cast<ParametricSource*>(part.clone().release()));
  out.renamed = true;
  return true;
}

bool rebuildFromTemplate(lunvik::Library& library, ParametricSource& part, ProfileKind kind, const CadString& profile) {
  std::unique_ptr<ParametricSource> fresh = parametricPartNamed(library, profileTemplateName(kind));
  if (fresh && fresh->sections().load()) fresh->parameters();
  if (!fresh || !fresh->sections().loaded() || fresh->lastError() != platform::kNoError) {
    // Item 1 of the error list is shown for elevation parts and item 2 for every other kind.
    lunvik::ErrorAlert().show(text(kErrorStrings, kind == ProfileKind::elevation ? 1 : 2));
    return false;
  }
  // The current template's scripts with the part's own profile, its parameters taking the
  // part's values.
  CadString script = fresh->script3D();
  if (!replaceProfileBlock(script, profile)) {
    lunvik::ErrorAlert().show(text(kErrorStrings, 11));
    return false;
  }
  // A part whose values the host did not hand over would take the template's in their place.
  part.parameters();
  if (part.lastError() != platform::kNoError) return false;
  lunvik::ComponentParameters& target = fresh->parameters();
  // The template's parameters take the part's values, and the merged list replaces the part's own
  // at the end.
  target.merge(part.parameters());
  // Every section copied before the part takes any, so that a failed copy leaves it as it was.
  std::vector<std::pair<uint32_t, platform::GSHandle>> copies;
  for (const auto& entry : fresh->sections().map()) {
    // The parameters section is skipped here because it is assigned from target below. If one copy
    // fails, the handles made so far are disposed of and the part is left untouched.
    if (entry.first == lunvik::kSectionParameters) continue;
    platform::GSHandle copy = nullptr;
    if (entry.second) {
      copy = lunvik::newHandle(*entry.second, lunvik::handleSize(entry.second));
      if (!copy) {
        for (auto& made : copies) lunvik::disposeHandle(made.second);
        return false;
      }
    }
    copies.emplace_back(entry.first, copy);
  }
  for (auto& made : copies) part.sections().set(made.first, made.second);
  part.setScript3D(script);
  part.parameters() = target;
  // timberName takes the part's own name. Every kind except lathe has its anchors set to 0, and
  // its A, B and height sizes taken from length, profWide and profDeep wherever these are present.
  part.parameters().setText(CadString("timberName"), part.name());
  if (kind != ProfileKind::lathe) {
    part.parameters().setNumber(CadString("anchorY"), 0);
    part.parameters().setNumber(CadString("anchorZ"), 0);
    double length = 0, wide = 0, deep = 0;
    if (part.parameters().number(CadString("length"), length)) part.setSizeA(length);
    if (part.parameters().number(CadString("profWide"), wide)) part.setSizeB(wide);
    if (part.parameters().number(CadString("profDeep"), deep)) part.setHeight(deep);
  }
  return true;
}

bool rebuildProfilePart(lunvik::Library& library, ParametricSource& part, ProfileKind kind) {
  CadString profile;
  const ProfileText found = partProfileText(library, part, profile);
  // An unread profile returns without an alert. No profile, or a part without a location, shows
  // error 11.
  if (found == ProfileText::unread) return false;
  if (found == ProfileText::none || part.location().empty()) {
    lunvik::ErrorAlert().show(text(kErrorStrings, 11));
    return false;
  }
  // The part is written over itself a section at a time: a save that stops half way is
  // taken back whole.
  KeptPartFile kept(part.location());
  // Nothing is rebuilt unless the file was kept. When the rebuild fails, no save is attempted and
  // the disk is left as it was.
  if (!kept.kept()) return false;
  if (!rebuildFromTemplate(library, part, kind, profile)) return false;
  if (library.save(part)) return true;
  kept.restore();
  return false;
}

namespace {

// The objects of one library part that a run updates.
struct PartRun {
  // The library index of the run's part, and pointers to its objects; the objects are owned by the
  // vector being grouped.
  int32_t index = 0;
  std::vector<lunvik::Element*> objects;
};

// Takes the upgraded part's parameters into an object (its own values kept), links it to the
// part, marks it BLOB and writes it back with its box as it was.
bool updateObject(lunvik::Drawing& drawing, lunvik::Element& element, const UpgradedPart& part) {
  auto* placed = dynamic_cast<lunvik::ComponentElem*>(&element);
  if (!placed) return false;
  // A, B and ZZYZX are read before setComponent resets the parameters. They are written back only
  // when all three were read.
  double a = 0, b = 0, z = 0;
  const bool box = readNumber(placed->parameters(), "A", a) && readNumber(placed->parameters(), "B", b) &&
                   readNumber(placed->parameters(), "ZZYZX", z);
  lunvik::ParameterList defaults;
  if (!partDefaults(*part.source, defaults)) return false;
  placed->setComponent(part.source->index(), false, &defaults);
  if (box) {
    writeNumber(placed->parameters(), "A", a);
    writeNumber(placed->parameters(), "B", b);
    writeNumber(placed->parameters(), "ZZYZX", z);
  }
  // The object is stored before the kind is written to its user data, and a failed store stops the
  // update before the user data is touched.
  if (!drawing.store(*placed)) return false;
  return setKindUserData(*placed, "BLOB");
}

// Brings the members of a rebuilt profile part up to date with its defaults; false when the
// host failed to give a member's settings, body or quantities (it is then not updated).
bool updateProfileMembers(lunvik::Drawing& drawing, const PartRun& run, ParametricSource& part) {
  lunvik::ParameterList defaults;
  if (!partDefaults(part, defaults)) return true;
  bool read = true;
  for (lunvik::Element* element : run.objects) {
    auto* placed = dynamic_cast<lunvik::ComponentElem*>(element);
    if (!placed) continue;
    // Every member is relinked, even after an earlier one failed to read. A Crafted member is
    // recalculated; any other object is only stored.
    placed->setComponent(run.index, false, &defaults);
    auto* member = dynamic_cast<Crafted*>(element);
    if (member) member->recalculate(true);
    else drawing.store(*placed);
    if (placed->memoReadFailed() || (member && member->bodyReadFailed())) read = false;
  }
  return read;
}

}  // namespace

// Without a list, the selection is drawn through IsUpgradeable and the user must confirm; any
// answer but 1 returns declined.
UpgradeOutcome upgradeObjects(lunvik::Drawing& drawing, std::vector<std::unique_ptr<lunvik::Element>>* list) {
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Project* project = addon ? addon->project() : nullptr;
  if (!project) return UpgradeOutcome::nothing;
  lunvik::Library& library = project->library();

  std::vector<std::unique_ptr<lunvik::Element>> collected;
  std::vector<std::unique_ptr<lunvik::Element>>& objects = list ? *list : collected;
  if (!list) {
    for (auto it = drawing.begin(IsUpgradeable(true)); !it.atEnd(); ++it) collected.push_back(it.release());
    if (collected.empty()) return UpgradeOutcome::nothing;
    if (lunvik::ConfirmAlert().show(text(kQuestionStrings, 10)) != 1) return UpgradeOutcome::declined;
  }
  if (objects.empty()) return UpgradeOutcome::nothing;
  // The objects of one part follow each other.
  std::stable_sort(objects.begin(), objects.end(), [](const auto& a, const auto& b) {
    auto* pa = dynamic_cast<const lunvik::ComponentElem*>(a.get());
    auto* pb = dynamic_cast<const lunvik::ComponentElem*>(b.get());
    return (pa ? pa->libraryIndex() : 0) < (pb ? pb->libraryIndex() : 0);
  });
  std::vector<PartRun> runs;
  for (auto& object : objects) {
    auto* placed = dynamic_cast<lunvik::ComponentElem*>(object.get());
    if (!placed) continue;
    if (runs.empty() || runs.back().index != placed->libraryIndex()) runs.push_back({placed->libraryIndex(), {}});
    runs.back().objects.push_back(object.get());
  }

  // One undo step covers every run.
  CommandStep step(kUndoName);
  bool any = false, unread = false;
  for (PartRun& run : runs) {
    // The first object decides the path for the whole run. A run led by a member whose kind has no
    // ProfileKind is skipped.
    auto* first = dynamic_cast<Crafted*>(run.objects.front());
    std::unique_ptr<ParametricSource> part = parametricPartOf(library, run.index);
    if (!part) continue;
    if (first) {
      ProfileKind kind;
      if (!profileKindOf(first->kind(), kind)) continue;
      if (!rebuildProfilePart(library, *part, kind)) continue;
      if (!updateProfileMembers(drawing, run, *part)) unread = true;
      any = true;
      continue;
    }
    // An object upgraded into "+" earlier starts again from the part it was made from.
    const CadString from = blobBlockLine(part->comment());
    if (!from.empty())
      if (std::unique_ptr<ParametricSource> origin = parametricPartNamed(library, from)) part = std::move(origin);
    UpgradedPart upgraded;
    if (!upgradeWithBlob(library, *part, upgraded)) continue;
    std::vector<lunvik::Element*> targets = run.objects;
    std::vector<std::unique_ptr<lunvik::Element>> others;
    // For the selection, the part's placed objects outside it are updated too. They are matched by
    // guid so that none is taken twice, and `others` owns them until the run ends.
    if (!list) {
      // Every object of the part in the drawing follows it.
      lunvik::Drawing::Filter all(platform::kObject, false, false, false);
      for (auto it = drawing.begin(all); !it.atEnd(); ++it) {
        auto* placed = dynamic_cast<lunvik::ComponentElem*>(it.get());
        if (!placed || placed->libraryIndex() != run.index) continue;
        bool listed = false;
        for (lunvik::Element* t : targets) listed = listed || t->link().guid() == it->link().guid();
        if (!listed) others.push_back(it.release());
      }
      for (auto& o : others) targets.push_back(o.get());
    }
    for (lunvik::Element* object : targets)
      if (updateObject(drawing, *object, upgraded)) any = true;
  }
  // The objects of a list are read again: they are members now.
  if (list)
    for (auto& object : *list) {
      if (!object) continue;
      lunvik::ElementLink link = object->link();
      if (std::unique_ptr<lunvik::Element> fresh = drawing.getElement(link, nullptr)) object = std::move(fresh);
    }
  // At most one alert, shown after all runs.
  if (unread) lunvik::ErrorAlert().show(text(kErrorStrings, kUnreadTimbersError));
  // upgraded needs at least one object updated or one profile part rebuilt; a part that was saved
  // but whose objects were all left unchanged counts as nothing.
  return any ? UpgradeOutcome::upgraded : UpgradeOutcome::nothing;
}

// Takes the elements by value. An element that is neither a member nor a placed component is
// dropped. A tagged object is read again after its user data is written, and only then converted.
// Plain objects are upgraded only when upgrading, and are converted only when the run reports
// upgraded.
std::vector<std::unique_ptr<Crafted>> membersForTools(lunvik::Drawing& drawing,
                                                      std::vector<std::unique_ptr<lunvik::Element>> elements,
                                                      bool upgrading) {
  std::vector<std::unique_ptr<Crafted>> members;
  std::vector<std::unique_ptr<lunvik::Element>> plain;
  for (auto& element : elements) {
    if (!element) continue;
    if (dynamic_cast<Crafted*>(element.get())) {
      members.push_back(asTimber(*element));
      continue;
    }
    auto* placed = dynamic_cast<lunvik::ComponentElem*>(element.get());
    if (!placed) continue;
    const CadString code = kindCodeOf(*placed);
    if (!code.empty()) {
      // A part of the timber family the host did not tag: its kind code makes it a member.
      if (setKindUserData(*placed, code.str()))
        if (std::unique_ptr<lunvik::Element> fresh = drawing.getElement(placed->link(), nullptr))
          if (std::unique_ptr<Crafted> member = asTimber(*fresh)) members.push_back(std::move(member));
      continue;
    }
    plain.push_back(std::move(element));
  }
  if (upgrading && !plain.empty() && upgradeObjects(drawing, &plain) == UpgradeOutcome::upgraded)
    for (auto& element : plain)
      if (element)
        if (std::unique_ptr<Crafted> member = asTimber(*element)) members.push_back(std::move(member));
  return members;
}

lunvik::EventSpec UpgradeProfile::spec() const {
  // The command is registered in the product category under 'UDPF'.
  return lunvik::EventSpec(lunvik::kProductCategory, platform::fourcc("UDPF"));
}

bool UpgradeProfile::takeEvent(lunvik::Event&) {
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Drawing* drawing = addon ? addon->currentDrawing() : nullptr;
  if (!drawing) return true;
  // Only nothing brings the notice; declined gives none, and the drawing is brought to the front
  // in every case.
  if (upgradeObjects(*drawing, nullptr) == UpgradeOutcome::nothing)
    lunvik::NotifyAlert().show(text(kPromptStrings, 37));
  bringToFront(*drawing);
  return true;
}

}  // namespace varnholt
