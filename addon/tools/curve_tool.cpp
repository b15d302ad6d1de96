#include "tools/curve_tool.h"

#include <cmath>
#include <vector>

#include "geometry/tolerance.h"
#include "geometry/vector3.h"
#include "interaction/user_path.h"
#include "model/attribute.h"
#include "model/component_source.h"
#include "model/drawing.h"
#include "model/library.h"
#include "model/project.h"
#include "model/storey.h"
#include "prefs/frame_prefs.h"
#include "runtime/addon.h"
#include "runtime/alert.h"
#include "runtime/environment.h"
#include "timber/framing_member.h"
#include "timber/parameter_access.h"
#include "timber/timber_database.h"
#include "tools/click_plane.h"
#include "tools/split_tool.h"
#include "tools/tool_support.h"

namespace varnholt {

using lunvik::CadArc;
using lunvik::CadPoint;
using lunvik::kTolerance;
using lunvik::Plane;
using lunvik::Vector3;

namespace {

constexpr int32_t kNameStrings = 32521;
constexpr int32_t kPromptStrings = 32522;
constexpr int32_t kQuestionStrings = 32523;
constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kHiddenLayerQuestion = 7;
constexpr int32_t kUnreadElementsError = 28;
constexpr int32_t kLayerUnusableError = 80;
constexpr int32_t kCurvedPartName = 7;
constexpr int32_t kNoCurvedPartError = 3;
constexpr int32_t kCollinearError = 62;
constexpr int32_t kTooNarrowError = 63;
constexpr int32_t kUnreadableFieldError = 29;
constexpr int32_t kUndoName = 3;

// The dialog's items.
enum : int16_t {
  kRadialItem = 4,
  kThicknessItem = 6,
  kStoreyLabel = 7,
  kLevelItem = 9,
  kAbsoluteItem = 12,
  kLayerItem = 14,
};

template <typename T>
T* package(lunvik::Project& project) {
  return dynamic_cast<T*>(project.store().get(T::kCode));
}

CadPoint flat(const CadPoint& p) { return CadPoint(p.getX(), p.getY(), 0); }

Vector3 direction(double angle) { return Vector3(std::cos(angle), std::sin(angle), 0); }

}  // namespace

// ---- feedback ----

bool drawArcLines(lunvik::RubberBander& bander, const CadArc& arc) {
  CadPoint previous = arc.startPoint();
  for (int step = 1; step <= 36; ++step) {
    const double a = arc.startAngle() + arc.sweep() * step / 36;
    const CadPoint next = arc.centre() + CadPoint(arc.radius() * std::cos(a), arc.radius() * std::sin(a), 0);
    if (!bander.drawLine(previous, next)) return false;
    previous = next;
  }
  return true;
}

void RubberChord::draw(const lunvik::PolyPoint*, const lunvik::PolyPoint& cursor, bool drawFlag, bool) {
  if (drawFlag) cursor_ = flat(cursor);
  drawLine(origin_, start_) && drawLine(origin_, cursor_) && drawLine(start_, cursor_);
}

void RubberRadius::draw(const lunvik::PolyPoint*, const lunvik::PolyPoint& cursor, bool drawFlag, bool) {
  if (drawFlag) cursor_ = flat(cursor);
  const CadArc arc(start_, cursor_, end_);
  if (arc.isValid(kTolerance)) drawArcLines(*this, arc);
  else drawLine(start_, end_);
}

void RubberOffset::draw(const lunvik::PolyPoint*, const lunvik::PolyPoint& cursor, bool drawFlag, bool) {
  if (drawFlag) copy_.setRadius(edge_.centre().distance2D(cursor));
  drawArcLines(*this, edge_) && drawArcLines(*this, copy_);
}

// ---- the dialog ----

CurveDialog::CurveDialog(FramePrefs& prefs, double width, bool plan, const lunvik::Storey* storey,
                         lunvik::Specification* layers)
    : Dialog(kResource, true), prefs_(prefs), width_(width), plan_(plan), storey_(storey), layers_(layers) {}

void CurveDialog::setupControls() {
  radial_ = add(new lunvik::LengthText(*this, kRadialItem));
  thickness_ = add(new lunvik::LengthText(*this, kThicknessItem));
  auto* label = add(new lunvik::StaticText(*this, kStoreyLabel));
  level_ = add(new lunvik::LengthText(*this, kLevelItem));
  absolute_ = add(new lunvik::LengthText(*this, kAbsoluteItem));
  layer_ = add(new lunvik::LayerMenu(*this, kLayerItem, prefs_.curveLayer));
  radial_->setValue(std::fabs(width_) <= 0.001 ? prefs_.radialWidth : width_);
  thickness_->setValue(prefs_.curveThick);
  if (!plan_) {
    // A section's level is its clicks': the level fields do not apply.
    for (lunvik::DialogControl* c : {static_cast<lunvik::DialogControl*>(level_), static_cast<lunvik::DialogControl*>(label),
                                     static_cast<lunvik::DialogControl*>(absolute_)})
      c->disable();
  } else {
    level_->setValue(prefs_.curveLevel);
    if (storey_) {
      label->setItemText(label->itemText() + storey_->name());
      absolute_->setValue(storey_->elevation() + prefs_.curveLevel);
      attach(level_, new LevelSub(*this));
      attach(absolute_, new AbsSub(*this));
    }
  }
  attach(add(new lunvik::Button(*this, 1)), new lunvik::ActionCall([this](lunvik::ActionEvent& e) { return confirm(e); }));
}

bool CurveDialog::LevelSub::itemChanged(lunvik::ItemEvent&) {
  double level = 0;
  if (dialog_.storey_ && dialog_.level_->readValue(level)) dialog_.absolute_->setValue(level + dialog_.storey_->elevation());
  return true;
}

bool CurveDialog::AbsSub::itemChanged(lunvik::ItemEvent&) {
  double absolute = 0;
  if (dialog_.storey_ && dialog_.absolute_->readValue(absolute)) dialog_.level_->setValue(absolute - dialog_.storey_->elevation());
  return true;
}

bool CurveDialog::confirm(lunvik::ActionEvent& event) {
  double radial = 0, thickness = 0, level = 0;
  if (!radial_->readValue(radial) || !thickness_->readValue(thickness) || (plan_ && !level_->readValue(level))) {
    reportUnreadFields(productText(kErrorStrings, kUnreadableFieldError));
    event.reply(0);
    return true;
  }
  const int32_t layer = layer_->value();
  const bool known = layer > 0 && layer <= 32767;
  const LayerAnswer answer = known ? chosenLayer(int16_t(layer)) : LayerAnswer::use;
  if (answer != LayerAnswer::use) {
    event.reply(answer == LayerAnswer::declined ? 0 : 2);
    return true;
  }
  prefs_.radialWidth = radial;
  prefs_.curveThick = thickness;
  if (plan_) prefs_.curveLevel = level;
  if (known) prefs_.curveLayer = int16_t(layer);
  return true;
}

CurveDialog::LayerAnswer CurveDialog::chosenLayer(int16_t index) {
  if (!layers_) return LayerAnswer::use;
  const lunvik::Layer* layer = layers_->layer(index);
  if (layer && !layer->isHidden() && !layer->isLocked()) return LayerAnswer::use;
  if (layer && lunvik::ConfirmAlert().show(productText(kQuestionStrings, kHiddenLayerQuestion)) != 1)
    return LayerAnswer::declined;
  if (layer && layers_->showAndUnlockLayer(index)) return LayerAnswer::use;
  lunvik::ErrorAlert().show(productText(kErrorStrings, kLayerUnusableError));
  return LayerAnswer::unusable;
}

// ---- the member ----

double clickedWidth(CadArc& arc, const CadPoint& offsetPoint, double stored) {
  double w = arc.radius() - arc.centre().distance2D(offsetPoint);
  if (std::fabs(w) <= kTolerance) return stored;
  if (w < 0) {
    // A click outside the clicked arc: that arc is the inner edge and the outer one lies there.
    w = -w;
    arc.setRadius(arc.radius() + w);
  }
  return w;
}

std::unique_ptr<Curved> newCurvedMember(lunvik::ParametricSource& part, const CadArc& edge, double radialWidth,
                                        double thickness, double topLevel, const ClickPlane* clicks) {
  const double r = edge.radius();
  if (r <= kTolerance || std::fabs(edge.sweep()) <= kTolerance) return nullptr;
  lunvik::CutPlane* view = clicks ? clicks->view() : nullptr;
  lunvik::Project* project = view ? view->project() : nullptr;
  if (view && !project) return nullptr;
  platform::ElementRecord record{};
  if (!TimberDatabase::newToolObject(part.index(), record)) return nullptr;
  platform::GSHandle records = part.parameters().write();
  lunvik::ParameterList defaults;
  const bool read = records && defaults.fromHostRecords(records);
  lunvik::ComponentParameters::disposeRecords(records);
  if (!read) return nullptr;
  auto member = std::make_unique<Curved>(record, lunvik::ElementLink(platform::kObject, 0, platform::Guid{}));
  member->GableMemo::setLoaded(true);
  member->setComponent(part.index(), false, &defaults);
  // The chord is the arc's diameter square to its middle direction m; the band rises from it
  // towards the middle.
  const double m = edge.startAngle() + edge.sweep() / 2;
  const double chordAngle = m - lunvik::kHalfPi;
  const CadPoint start = edge.centre() - (direction(chordAngle) * r).toPoint();
  bool ok = member->setLength(2 * r) && member->setProfileWidth(radialWidth) && member->setSectionWidth(thickness);
  member->setMirrored(false);
  if (!view) {
    // Lying flat: its local z turned onto the plan direction m, its top at the level.
    ok = ok && member->putText("anchorPick", lunvik::CadString("ML")) && member->applyAnchor();
    member->setPlanAngle(std::fmod(chordAngle + 2 * lunvik::kTwoPi, lunvik::kTwoPi));
    member->setPlacement(flat(start));
    member->timberElement().setElevation(topLevel - thickness, false);
    ok = ok && member->setIncline(0) && member->setSwivel(lunvik::kTwoPi - lunvik::kHalfPi);
  } else {
    // Standing in the view's plane: along the cut line, the chord tilted up by its angle in the
    // view, the thickness centred on the cut line; on the plan's current storey.
    CadPoint at, origin, ahead;
    ok = ok && clicks->toModel(flat(start), at) && clicks->toModel(CadPoint(0, 0, 0), origin) &&
         clicks->toModel(CadPoint(1, 0, 0), ahead);
    if (!ok) return nullptr;
    const lunvik::Storey* storey = project->plan().currentStorey();
    member->timberElement().header().storey = storey ? storey->number() : 0;
    ok = member->putText("anchorPick", lunvik::CadString("MM")) && member->applyAnchor();
    member->setPlanAngle(origin.azimuth(ahead));
    member->setPlacement(flat(at));
    member->timberElement().setElevation(at.getZ() - (storey ? storey->elevation() : 0.0), false);
    ok = ok && member->setIncline(std::fmod(2 * lunvik::kTwoPi - chordAngle, lunvik::kTwoPi)) && member->setSwivel(0);
  }
  ok = ok && member->syncFromRotation();
  if (!ok) return nullptr;
  return member;
}

namespace {

// The crossings, nearest first from `from` along `towards`, of that line with the half circle
// of radius `radius` about (r, 0, 0) on the +z side of the member's x-z plane; within length
// when it is above 0, else along the whole line.
std::vector<CadPoint> halfCircleCrossings(const CadPoint& from, const Vector3& towards, double r, double radius,
                                          double length) {
  std::vector<CadPoint> crossings;
  const Vector3 d = towards.unit();
  if (towards.length() <= kTolerance) return crossings;
  // |from + s d - c|^2 = radius^2 with d of unit length.
  const Vector3 f(from - CadPoint(r, 0, 0));
  const double b = f.dot(d), c = f.dot(f) - radius * radius, disc = b * b - c;
  if (disc < 0) return crossings;
  const double root = std::sqrt(disc);
  for (double s : {-b - root, -b + root}) {
    if (length > 0 && (s < -kTolerance || s > length + kTolerance)) continue;
    const CadPoint p = from + (d * s).toPoint();
    if (p.getZ() >= -kTolerance && (crossings.empty() || crossings.back().distance(p) > kTolerance))
      crossings.push_back(p);
  }
  return crossings;
}

}  // namespace

std::vector<Plane> edgeCutPlanes(const CadArc& edge, double r, double band, const CurveClicks& clicks) {
  std::vector<Plane> planes;
  // The member's axis-start frame in the clicks' plane: x along the chord, z towards the arc's
  // middle.
  const double m = edge.startAngle() + edge.sweep() / 2;
  const Vector3 along = direction(m - lunvik::kHalfPi), up = direction(m);
  const CadPoint start = flat(edge.centre()) - (along * r).toPoint();
  const auto local = [&](const CadPoint& p) {
    const Vector3 d(flat(p) - start);
    return CadPoint(d.dot(along), 0, d.dot(up));
  };
  // The band's middle, and its outline sampled round both edges.
  const CadPoint middle(r, 0, r - band / 2);
  std::vector<CadPoint> outline;
  for (int step = 0; step <= 180; ++step) {
    const double a = lunvik::kPi * step / 180;
    for (double radius : {r, r - band}) outline.emplace_back(r - radius * std::cos(a), 0, radius * std::sin(a));
  }
  const CadPoint o = local(clicks.origin), a = local(clicks.start), b = local(clicks.end);
  const double inner = r - band;
  // Beyond the chord A-B, seen from the centre, an edge can run on through the hole and leave
  // pieces of the band's far ends inside the wedge between the edges: the chord through the
  // points where the edges first meet the inner edge takes them off. A is always on the +x
  // side (the edge runs counter-clockwise from A to B), so each inner point starts at the foot
  // of the inner edge on its own side.
  const CadPoint chordMiddle = (a + b) * 0.5;
  const bool beyondChord = chordMiddle.getZ() <= o.getZ() &&
                           !halfCircleCrossings(o, Vector3(chordMiddle - o), r, inner, 2 * r).empty();
  CadPoint innerPoint[2] = {CadPoint(band, 0, 0), CadPoint(2 * r - band, 0, 0)};  // B's, A's
  bool meetsInner = false;
  std::vector<Plane> edges;
  const CadPoint* far[2] = {&clicks.end, &clicks.start};
  for (int side = 0; side < 2; ++side) {
    const CadPoint e = local(*far[side]);
    Vector3 normal(-(e.getZ() - o.getZ()), 0, e.getX() - o.getX());
    if (normal.length() <= kTolerance) continue;
    Plane plane(o, normal);
    // The side of the band's middle stays.
    if (plane.distance(middle) > 0) plane = Plane(o, -normal);
    bool crosses = false;
    for (const CadPoint& p : outline) crosses = crosses || plane.distance(p) > kTolerance;
    if (!crosses || plane.distance(middle) > -kTolerance) continue;
    edges.push_back(plane);
    const CadPoint foot = plane.project(CadPoint(r, 0, 0));
    std::vector<CadPoint> crossings = halfCircleCrossings(o, Vector3(e - o), r, inner, 0);
    if (std::fabs(foot.distance(CadPoint(r, 0, 0)) - inner) <= kTolerance && foot.getZ() >= -kTolerance) {
      // The edge touches the inner edge.
      innerPoint[side] = foot;
      meetsInner = true;
    } else if (crossings.size() >= 2) {
      // B's inner point is the crossing on the +x side, A's the one on the -x side.
      const bool firstLower = crossings[0].getX() < crossings[1].getX();
      innerPoint[side] = crossings[(side == 0) == firstLower ? 1 : 0];
      meetsInner = true;
    } else if (!crossings.empty()) {
      innerPoint[side] = crossings[0];
    }
  }
  if (beyondChord && meetsInner) {
    const Vector3 chord(innerPoint[0] - innerPoint[1]);
    Vector3 normal(-chord.z, 0, chord.x);
    if (normal.length() > kTolerance) {
      Plane plane(innerPoint[1], normal);
      if (plane.distance(middle) > 0) plane = Plane(innerPoint[1], -normal);
      if (plane.distance(middle) < -kTolerance) planes.push_back(plane);
    }
  }
  planes.insert(planes.end(), edges.begin(), edges.end());
  return planes;
}

int32_t writeEdgeCuts(Curved& member, const CadArc& edge, const CurveClicks& clicks) {
  double r = 0, band = 0;
  if (!member.profileDepth(r) || !member.profileWidth(band)) return 0;
  const std::string angles = member.parameterName(kCutAngleParameter).c_str();
  const std::string offsets = member.parameterName(kCutOffsetParameter).c_str();
  int32_t count = 0;
  for (const Plane& plane : edgeCutPlanes(edge, r, band, clicks)) {
    double a0 = 0, a1 = 0, offset = 0;
    cutOfPlane(plane, 2 * r, a0, a1, offset);
    if (!writeCell(member.parameters(), angles.c_str(), count, 0, a0) ||
        !writeCell(member.parameters(), angles.c_str(), count, 1, a1) ||
        !writeCell(member.parameters(), offsets.c_str(), count, 0, offset))
      break;
    ++count;
  }
  member.putNumber(member.parameterName(kCutCountParameter).c_str(), count);
  return count;
}

// ---- the command ----

lunvik::EventSpec CurveTool::spec() const {
  return lunvik::EventSpec(lunvik::kProductCategory, platform::fourcc(equal_ ? "ECTL" : "UCTL"));
}

bool CurveTool::run(lunvik::Drawing& drawing) {
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Project* project = drawing.project();
  FramePrefs* prefs = project ? package<FramePrefs>(*project) : nullptr;
  if (!addon || !prefs) return false;
  lunvik::Library& library = project->library();
  lunvik::ComponentLink link(productText(kNameStrings, kCurvedPartName), platform::kPartObject, &library);
  std::unique_ptr<lunvik::ComponentSource> any = link.isValid() ? library.getElement(link) : nullptr;
  auto* part = dynamic_cast<lunvik::ParametricSource*>(any.get());
  if (!part) {
    lunvik::ErrorAlert().show(productText(kErrorStrings, kNoCurvedPartError));
    return false;
  }
  // In a section or elevation the clicks lie in the view's plane: along its cut line, and up.
  ClickPlane plane(drawing);
  lunvik::CutPlane* view = plane.view();
  if (!plane.read()) {
    lunvik::ErrorAlert().show(productText(kErrorStrings, kUnreadElementsError));
    return false;
  }
  drawing.deselectAll();

  // The clicks: O and A, then B, the curvature and the offset of the second edge.
  CurveClicks clicks;
  lunvik::UserPath path;
  path.setPrompt(1, productText(kPromptStrings, 3));
  path.setPrompt(2, productText(kPromptStrings, 4));
  if (!path.getNextPoint(false) || path.vertexCount() != 2) return false;
  clicks.origin = flat(path.vertex(0));
  clicks.start = flat(path.vertex(1));
  if (equal_) {
    path.setPrompt(3, productText(kPromptStrings, 5));
    if (!path.getArc()) return false;
  } else {
    path.setRubberBander(std::make_unique<RubberChord>(clicks.origin, clicks.start));
    path.setPrompt(1, productText(kPromptStrings, 6));
    if (!path.getFirstPoint()) return false;
  }
  if (path.vertexCount() != 3) return false;
  clicks.end = flat(path.vertex(2));
  path.setRubberBander(std::make_unique<RubberRadius>(clicks.start, clicks.end));
  path.setPrompt(1, productText(kPromptStrings, 7));
  if (!path.getFirstPoint() || path.vertexCount() != 4) return false;
  CadArc edge(clicks.start, flat(path.vertex(3)), clicks.end);
  if (!edge.isValid(kTolerance)) {
    lunvik::ErrorAlert().show(productText(kErrorStrings, kCollinearError));
    return false;
  }
  if (edge.sweep() < 0) {
    // The edge runs counter-clockwise from A to B.
    edge = CadArc(clicks.end, flat(path.vertex(3)), clicks.start);
    std::swap(clicks.start, clicks.end);
  }
  path.setRubberBander(std::make_unique<RubberOffset>(edge));
  path.setPrompt(1, productText(kPromptStrings, 8));
  if (!path.getFirstPoint() || path.vertexCount() != 5) return false;
  const double clicked = clickedWidth(edge, flat(path.vertex(4)), prefs->radialWidth);

  const lunvik::Storey* storey = view ? nullptr : drawing.currentStorey();
  FramePrefs chosen(*prefs);
  CurveDialog dialog(chosen, clicked, !view, storey, &project->specification());
  if (dialog.run() != 1) return false;
  // A width typed in the dialog keeps the inner edge where it was clicked.
  if (std::fabs(chosen.radialWidth - clicked) > kTolerance) edge.setRadius(edge.radius() + chosen.radialWidth - clicked);
  prefs->radialWidth = chosen.radialWidth;
  prefs->curveThick = chosen.curveThick;
  prefs->curveLevel = chosen.curveLevel;
  prefs->curveLayer = chosen.curveLayer;
  addon->saveToProject();
  clicks.edge = edge;
  if (chosen.radialWidth >= edge.radius() - kTolerance) {
    lunvik::ErrorAlert().show(productText(kErrorStrings, kTooNarrowError));
    return false;
  }

  std::unique_ptr<Curved> member =
      newCurvedMember(*part, edge, chosen.radialWidth, chosen.curveThick, chosen.curveLevel, &plane);
  if (!member) {
    // The arc is sound by now: the host failed to give the part's or the view's values.
    lunvik::ErrorAlert().show(productText(kErrorStrings, kUnreadElementsError));
    return false;
  }
  member->setTimberLayer(chosen.curveLayer);
  // A member clicked in a section or elevation is a member of the plan.
  lunvik::Drawing& home = view ? static_cast<lunvik::Drawing&>(project->plan()) : drawing;
  member->setTimberDrawing(&home);
  writeEdgeCuts(*member, edge, clicks);
  bool made = false;
  {
    CommandStep step(kUndoName);
    if (home.store(member->timberElement(), true)) {
      member->recalculate(true);
      made = !member->bodyReadFailed() && member->curvedDimensions() && member->store() && member->storeTypeId();
      // A member that could not be measured or tagged is no member: it goes again.
      if (!made) home.remove(member->timberLink());
    }
  }
  if (view) {
    project->plan().redrawAll();
    drawing.activate();
  }
  if (!made) return false;
  drawing.addToSelection(member->timberLink());
  drawing.rebuild(0);
  return true;
}

}  // namespace varnholt
