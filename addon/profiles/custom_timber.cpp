#include "profiles/custom_timber.h"

#include <vector>

#include "model/component_source.h"
#include "model/element_kinds.h"
#include "model/library.h"
#include "profiles/profile_reader.h"
#include "profiles/upgrade_profile.h"
#include "storage/data_file.h"
#include "timber/crafted.h"
#include "timber/parameter_access.h"

namespace varnholt {

using lunvik::CadString;
using lunvik::ParametricSource;

namespace {

// The selection is taken from what the user sees; the members of a part are all of them,
// hidden or not.
constexpr int32_t kVisibleBits = platform::kFilterVisible;

std::unique_ptr<ParametricSource> parametric(std::unique_ptr<lunvik::ComponentSource> any) {
  auto* p = dynamic_cast<ParametricSource*>(any.get());
  if (!p) return nullptr;
  any.release();
  return std::unique_ptr<ParametricSource>(p);
}

// The whole text of the library's text item of a name (a macro part, whose file is its text);
// none when the library has no such item, unread when its file does not read.
ProfileText textItem(lunvik::Library& library, const CadString& name, std::string& text) {
  lunvik::ComponentLink link(name, platform::kPartMacro, &library);
  if (!link.isValid()) return ProfileText::none;
  std::unique_ptr<lunvik::ComponentSource> item = library.getElement(link);
  if (!item) return ProfileText::unread;
  if (!dynamic_cast<lunvik::MacroSource*>(item.get()) || item->location().empty()) return ProfileText::none;
  std::string read;
  if (!lunvik::DataFile(item->location()).readAll(read)) return ProfileText::unread;
  text = std::move(read);
  return ProfileText::older;
}

}  // namespace

IsCustomTimber::IsCustomTimber(bool selectedOnly, int32_t partIndex)
    : Filter(partIndex == 0 ? kVisibleBits : 0, platform::kObject, selectedOnly, false, false), partIndex_(partIndex) {}

bool IsCustomTimber::accept(const lunvik::Element& element) const {
  const auto* placed = dynamic_cast<const lunvik::ComponentElem*>(&element);
  if (!placed || element.typeID() != platform::kObject) return false;
  if (partIndex_ != 0) return placed->libraryIndex() == partIndex_;
  ProfileKind profile;
  if (const auto* timber = dynamic_cast<const Crafted*>(&element)) return profileKindOf(timber->kind(), profile);
  CadString id;
  if (!readText(placed->parameters(), "ID", id) || id.str().size() != 4) return false;
  uint32_t code = 0;
  for (char c : id.str()) code = (code << 8) | static_cast<unsigned char>(c);
  return profileKindOf(kindOfCode(code), profile);
}

bool profileKindOf(TimberKind kind, ProfileKind& profile) {
  switch (kind) {
    case TimberKind::custom: profile = ProfileKind::elevation; return true;
    case TimberKind::extrusion: profile = ProfileKind::section; return true;
    case TimberKind::lathe: profile = ProfileKind::lathe; return true;
    default: return false;
  }
}

std::unique_ptr<Crafted> selectedCustomMember(lunvik::Drawing& drawing) {
  for (auto it = drawing.begin(IsCustomTimber(true)); !it.atEnd(); ++it) {
    if (std::unique_ptr<Crafted> member = asTimber(*it)) return member;
    // A part of the family the host did not tag takes its kind code first.
    std::vector<std::unique_ptr<lunvik::Element>> one;
    one.push_back(it.release());
    std::vector<std::unique_ptr<Crafted>> members = membersForTools(drawing, std::move(one), false);
    if (!members.empty()) return std::move(members.front());
  }
  return nullptr;
}

std::unique_ptr<ParametricSource> parametricPartNamed(lunvik::Library& library, const CadString& name) {
  lunvik::ComponentLink link(name, 0, &library);
  if (!link.isValid()) return nullptr;
  return parametric(library.getElement(link));
}

std::unique_ptr<ParametricSource> parametricPartOf(lunvik::Library& library, int32_t index) {
  lunvik::ComponentLink link(platform::kObject, index, &library);
  std::unique_ptr<ParametricSource> part = parametric(library.getElement(link));
  if (!part) {
    lunvik::ComponentLink lamp(platform::kLamp, index, &library);
    part = parametric(library.getElement(lamp));
  }
  return part;
}

bool partDefaults(ParametricSource& part, lunvik::ParameterList& list) {
  platform::GSHandle records = part.parameters().write();
  const bool read = records && list.fromHostRecords(records);
  lunvik::ComponentParameters::disposeRecords(records);
  return read;
}

ProfileText partProfileText(lunvik::Library& library, ParametricSource& part, CadString& text) {
  if (!part.sections().loaded() && !part.sections().load()) return ProfileText::unread;
  CadString block;
  if (profileBlock(part.script3D(), block)) {
    text = block;
    return ProfileText::marked;
  }
  const CadString name = part.name();
  if (name.empty()) return ProfileText::none;
  std::string item;
  const ProfileText found = textItem(library, name + kOlderProfileSuffix, item);
  if (found != ProfileText::older) return found;
  // The item is taken only when it is a put list: any other text would be written into the
  // part's 3D script as code.
  const CadString framed = CadString("\n") + CadString(item) + "\n";
  lunvik::CadPoly profile;
  if (!readProfile(framed, profile)) return ProfileText::none;
  text = framed;
  return ProfileText::older;
}

}  // namespace varnholt
