#include "profiles/extract_profile.h"

#include <vector>

#include "geometry/rotater.h"
#include "geometry/tolerance.h"
#include "interaction/user_path.h"
#include "model/attribute.h"
#include "model/component_source.h"
#include "model/drawing.h"
#include "model/element_kinds.h"
#include "model/library.h"
#include "model/project.h"
#include "model/selection.h"
#include "profiles/custom_timber.h"
#include "profiles/profile_reader.h"
#include "profiles/profile_writer.h"
#include "runtime/addon.h"
#include "runtime/alert.h"
#include "timber/crafted.h"
#include "tools/tool_support.h"

namespace varnholt {

using lunvik::CadPoint;
using lunvik::CadPoly;
using lunvik::CadString;

namespace {

constexpr int32_t kPromptStrings = 32522;
constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kUndoName = 47;
constexpr int32_t kNoMember = 8;
constexpr int32_t kNotPlaced = 77;
constexpr int32_t kPartNotRead = 85;
constexpr double kHalfPi = 1.5707963267948966;

// The polygon moved so that its first vertex lies on a point.
CadPoly movedTo(const CadPoly& polygon, const CadPoint& at) {
  if (polygon.vertexCount() == 0) return polygon;
  const lunvik::PolyPoint& first = polygon.vertex(0);
  return polygon + CadPoint(at.getX() - first.getX(), at.getY() - first.getY(), 0);
}

// The layer of the new element: the member's, unless that is hidden or locked.
int16_t profileLayer(lunvik::Project& project, int16_t memberLayer) {
  const lunvik::Layer* layer = project.specification().layer(memberLayer);
  if (!layer || layer->isHidden() || layer->isLocked()) return 0;
  return memberLayer;
}

}  // namespace

void RubberPoly::draw(const lunvik::PolyPoint*, const lunvik::PolyPoint& cursor, bool, bool) {
  drawPolygon(movedTo(polygon_, cursor));
}

bool placedProfile(const CadString& text, const CadPoint& at, CadPoly& polygon) {
  CadPoly read;
  if (!readProfile(text, read)) return false;
  lunvik::ZRotater(kHalfPi, lunvik::kTolerance).rotate(read);
  polygon = movedTo(read, at);
  return true;
}

lunvik::EventSpec ExtractProfile::spec() const {
  return lunvik::EventSpec(lunvik::kProductCategory, platform::fourcc("EXPF"));
}

bool ExtractProfile::run(lunvik::Drawing& drawing) {
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Project* project = addon ? addon->project() : nullptr;
  if (!project) return false;
  // 1. The member.
  std::unique_ptr<Crafted> member = selectedCustomMember(drawing);
  if (!member) {
    lunvik::ErrorAlert().show(productText(kErrorStrings, kNoMember));
    return false;
  }
  ProfileKind kind;
  if (!profileKindOf(member->kind(), kind)) return false;
  // 2. Its profile, read back: the marked block of its 3D script, or an older part's item.
  std::unique_ptr<lunvik::ParametricSource> part = parametricPartOf(project->library(), member->libraryIndex());
  CadString text;
  const ProfileText found = part ? partProfileText(project->library(), *part, text) : ProfileText::unread;
  if (found == ProfileText::unread) {
    lunvik::ErrorAlert().show(productText(kErrorStrings, kPartNotRead));
    return false;
  }
  // A part without a profile that reads was not made by New Profile, or was spoilt since.
  CadPoly profile;
  if (found == ProfileText::none || !placedProfile(text, CadPoint(0, 0, 0), profile)) {
    lunvik::ErrorAlert().show(productText(kErrorStrings, kNoMember));
    return false;
  }
  // 4. The click that places it.
  lunvik::UserPath path;
  path.setPrompt(1, productText(kPromptStrings, 27));
  path.setRubberBander(std::make_unique<RubberPoly>(profile));
  bringToFront(drawing);
  if (!path.getFirstPoint() || path.vertexCount() != 1) return false;
  // 5, 6. A fill of a closed profile, a polyline of an open one, on the member's layer.
  const CadPoint at(path.vertex(0).getX(), path.vertex(0).getY(), 0);
  auto placed = std::make_unique<CadPoly>(movedTo(profile, at));
  const bool closed = placed->isClosed();
  std::unique_ptr<lunvik::Element> element;
  if (closed) element = std::make_unique<lunvik::Hatch>(std::move(placed));
  else element = std::make_unique<lunvik::PolyLine>(std::move(placed));
  element->header().layer = profileLayer(*project, member->timberLayer());
  // 7. One undo step.
  bool stored = false;
  {
    CommandStep step(kUndoName);
    drawing.deselectAll();
    stored = drawing.store(*element, true);
  }
  if (!stored) {
    lunvik::ErrorAlert().show(productText(kErrorStrings, kNotPlaced));
    return false;
  }
  bringToFront(drawing);
  lunvik::ElementSelection<lunvik::Element> added;
  added.add(element.release());
  drawing.addToSelection(added);
  drawing.rebuildAll();
  return true;
}

}  // namespace varnholt
