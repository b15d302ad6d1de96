#include "tools/curve_tool.h"

#include <cmath>
#include <vector>

#include "geometry/tolerance.h"
#include "geometry/vector3.h"
#include "interaction/user_path.h"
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
constexpr int32_t kErrorStrings = 32524;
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

CurveDialog::CurveDialog(FramePrefs& prefs, double width, bool plan, const lunvik::Storey* storey)
    : Dialog(kResource, true), prefs_(prefs), width_(width), plan_(plan), storey_(storey) {}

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
  prefs_.radialWidth = radial;
  prefs_.curveThick = thickness;
  if (plan_) prefs_.curveLevel = level;
  const int32_t layer = layer_->value();
  if (layer > 0 && layer <= 32767) prefs_.curveLayer = short(layer);
  return true;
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
                                        double thickness, double topLevel) {
  const double r = edge.radius();
  if (r <= kTolerance || std::fabs(edge.sweep()) <= kTolerance) return nullptr;
  lunvik::Object prototype;
  prototype.header().variation = TimberDatabase::kToolVariation;
  platform::ElementRecord record{};
  if (prototype.getDefaults(record) != platform::kNoError) return nullptr;
  record.header.typeID = platform::kObject;
  record.header.variation = TimberDatabase::kToolVariation;
  record.part.libIndex = part.index();
  platform::GSHandle records = part.parameters().write();
  lunvik::ParameterList defaults;
  const bool read = records && defaults.fromHostRecords(records);
  lunvik::ComponentParameters::disposeRecords(records);
  if (!read) return nullptr;
  auto member = std::make_unique<Curved>(record, lunvik::ElementLink(platform::kObject, 0, platform::Guid{}));
  member->GableMemo::setLoaded(true);
  member->setComponent(part.index(), false, &defaults);
  // The chord is the arc's diameter square to its middle direction m; the band rises from it
  // towards the middle, lying flat (its local z turned onto the plan direction m).
  const double m = edge.startAngle() + edge.sweep() / 2;
  const double plan = m - lunvik::kHalfPi;
  bool ok = member->setLength(2 * r) && member->setProfileWidth(radialWidth) && member->setSectionWidth(thickness) &&
            member->putText("anchorPick", lunvik::CadString("ML")) && member->applyAnchor();
  member->setMirrored(false);
  member->setPlanAngle(std::fmod(plan + 2 * lunvik::kTwoPi, lunvik::kTwoPi));
  const CadPoint start = edge.centre() - (direction(plan) * r).toPoint();
  member->setPlacement(flat(start));
  member->timberElement().setElevation(topLevel - thickness, false);
  ok = ok && member->setIncline(0) && member->setSwivel(lunvik::kTwoPi - lunvik::kHalfPi);
  ok = ok && member->syncFromRotation();
  if (!ok) return nullptr;
  return member;
}

int32_t writeEdgeCuts(Curved& member, const CadArc& edge, const CurveClicks& clicks) {
  double r = 0, band = 0;
  if (!member.profileDepth(r) || !member.profileWidth(band)) return 0;
  // The member's axis-start frame in the plan: x along the chord, z towards the arc's middle.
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
  const std::string angles = member.parameterName(kCutAngleParameter).c_str();
  const std::string offsets = member.parameterName(kCutOffsetParameter).c_str();
  int32_t count = 0;
  for (const CadPoint* far : {&clicks.end, &clicks.start}) {
    const CadPoint o = local(clicks.origin), e = local(*far);
    Vector3 normal(-(e.getZ() - o.getZ()), 0, e.getX() - o.getX());
    if (normal.length() <= kTolerance) continue;
    Plane plane(o, normal);
    // The side of the band's middle stays.
    if (plane.distance(middle) > 0) plane = Plane(o, -normal);
    bool crosses = false;
    for (const CadPoint& p : outline) crosses = crosses || plane.distance(p) > kTolerance;
    if (!crosses || plane.distance(middle) > -kTolerance) continue;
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
  // The curves are drawn in the plan; a section or elevation has no plan clicks to give.
  if (dynamic_cast<lunvik::CutPlane*>(&drawing)) return false;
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

  const lunvik::Storey* storey = drawing.currentStorey();
  FramePrefs chosen(*prefs);
  CurveDialog dialog(chosen, clicked, true, storey);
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

  std::unique_ptr<Curved> member = newCurvedMember(*part, edge, chosen.radialWidth, chosen.curveThick, chosen.curveLevel);
  if (!member) return false;
  member->setTimberLayer(chosen.curveLayer);
  member->setTimberDrawing(&drawing);
  writeEdgeCuts(*member, edge, clicks);
  bool made = false;
  {
    CommandStep step(kUndoName);
    if (drawing.store(member->timberElement(), true)) {
      member->recalculate(true);
      made = !member->bodyReadFailed() && member->curvedDimensions() && member->store() && member->storeTypeId();
      // A member that could not be measured or tagged is no member: it goes again.
      if (!made) drawing.remove(member->timberLink());
    }
  }
  if (!made) return false;
  drawing.addToSelection(member->timberLink());
  drawing.rebuild(0);
  return true;
}

}  // namespace varnholt
