/*
 * Carries out the Rotate command. The user clicks an axis and sweeps an angle: in the plan, a
 * level axis at the current storey's elevation between two clicks; in a section or elevation, a
 * horizontal axis square to the cut line through the first click. MemberRotation turns each
 * member's placement and its length and width directions about that axis. setMemberAttitude writes
 * these back as placement, plan angle, incline and swivel. Members are stored in one undo step; if
 * one is unread or refused, those already stored are stored back from their clones.
 */
#include "tools/rotate_tool.h"

#include <boost/shared_ptr.hpp>
#include <cmath>
#include <vector>

#include "geometry/leveller.h"
#include "geometry/tolerance.h"
#include "geometry/vector3.h"
#include "interaction/progress_window.h"
#include "interaction/user_path.h"
#include "model/element_kinds.h"
#include "model/storey.h"
#include "profiles/upgrade_profile.h"
#include "runtime/addon.h"
#include "runtime/alert.h"
#include "runtime/environment.h"
#include "timber/crafted.h"
#include "tools/rubber_rotater.h"
#include "tools/tool_support.h"

namespace varnholt {

using lunvik::CadLine;
using lunvik::CadPoint;
using lunvik::kTolerance;
using lunvik::Vector3;

namespace {

constexpr int32_t kPromptStrings = 32522;
constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kUnreadElementsError = 28;
constexpr int32_t kUndoName = 1;
constexpr int32_t kProgressTitle = 32;
constexpr int32_t kProgressText = 33;

// An angle in [0, 2pi).
double wrapped(double a) {
  // fmod keeps the sign, so a negative result is shifted up and one that rounds to exactly 2pi
  // becomes 0; e.g. -pi/2 gives 3pi/2.
  a = std::fmod(a, lunvik::kTwoPi);
  if (a < 0) a += lunvik::kTwoPi;
  if (a >= lunvik::kTwoPi) a = 0;
  return a;
}

// The member's placement point with its height above the project's zero.
CadPoint placementOf(Crafted& member) {
  CadPoint at = member.placement();
  return CadPoint(at.getX(), at.getY(), member.timberElement().elevation(true));
}

void setPromptsOf(lunvik::UserPath& path) {
  // Prompts 1 to 3 take strings 9 to 11 of the prompt list.
  for (int which = 1; which <= 3; ++which) path.setPrompt(which, productText(kPromptStrings, 8 + which));
}

}  // namespace

bool IsRotateable::accept(const lunvik::Element& element) const {
  // Timber members always qualify, components only when hasModel accepts them, and any other
  // element never does.
  if (dynamic_cast<const Crafted*>(&element)) return true;
  if (!dynamic_cast<const lunvik::ComponentElem*>(&element)) return false;
  return hasModel(element);
}

// A point is taken relative to the axis start, turned by minus the azimuth so that the axis runs
// along x, turned by turn_ (built from minus the angle), then turned back by the azimuth.
MemberRotation::MemberRotation(const CadLine& axis, double angle)
    : origin_(axis.start()),
      azimuth_(axis.start().azimuth(axis.end())),
      toAxis_(-azimuth_, kTolerance),
      fromAxis_(azimuth_, kTolerance),
      turn_(-angle, kTolerance) {}

bool MemberRotation::rotate(Crafted& member, bool store) const {
  double incline = 0, swivel = 0;
  if (!member.incline(incline) || !member.swivel(swivel)) return false;
  // A Blob with no hotspots is recalculated first, and the rotation stops when its body then
  // cannot be read.
  if (dynamic_cast<Blob*>(&member)) {
    int32_t count = 0;
    if (member.getInteger(member.parameterName(kSpotCountParameter).c_str(), count) && count == 0) {
      member.recalculate(true);
      if (member.bodyReadFailed()) return false;
    }
  }
  // The member's length and minus its width, in a frame whose x runs along the axis.
  Vector3 u, v;
  // The directions are built with the plan angle less the axis azimuth, so they already start in
  // the axis frame and skip toAxis_.
  memberAxes(swivel, incline, member.planAngle() - azimuth_, u, v);
  CadPoint p = placementOf(member) - origin_;
  toAxis_.rotate(p);
  turn_.rotate(p);
  fromAxis_.rotate(p);
  // Directions are only turned; only the point is moved back by origin_.
  for (Vector3* w : {&u, &v}) {
    turn_.rotate(*w);
    fromAxis_.rotate(*w);
  }
  p += origin_;
  setMemberAttitude(member, p, u, v);
  // With store false the caller stores, and the answer only tells whether the attitude could be
  // read.
  return !store || member.store();
}

void memberAxes(double swivel, double incline, double planTurn, Vector3& u, Vector3& v, double tolerance) {
  // The length starts along x and minus the width along -y; they are swivelled about x, inclined
  // about y and turned about z, in that order.
  u = Vector3(1, 0, 0);
  v = Vector3(0, -1, 0);
  for (Vector3* w : {&u, &v}) {
    lunvik::XRotater(swivel, tolerance).rotate(*w);
    lunvik::YRotater(incline, tolerance).rotate(*w);
    lunvik::ZRotater(planTurn, tolerance).rotate(*w);
  }
}

void setMemberAttitude(Crafted& member, const CadPoint& at, const Vector3& u, const Vector3& v, const Vector3* planHint) {
  const auto upright = [](const Vector3& w) { return std::hypot(w.x, w.y) <= kTolerance; };
  // An upright length has no plan direction of its own, so the hint's azimuth is used when a hint
  // is given and is not upright itself.
  const double plan = wrapped(planHint && upright(u) && !upright(*planHint) ? planHint->azimuth() : u.azimuth());
  const double slope = -u.altitude();
  // The swivel: the turn about the new length from where minus the width would lie unswivelled
  // to where it lies, both seen along the length.
  const lunvik::Leveller level(u, 0, kTolerance);
  Vector3 across = v;
  Vector3 flat(std::cos(plan - lunvik::kHalfPi), std::sin(plan - lunvik::kHalfPi), 0);
  level.level(across);
  level.level(flat);
  // across and flat are both put through the leveller built on u, and the difference of their
  // azimuths, wrapped, becomes the swivel; flat is a quarter turn clockwise of the plan angle.
  const double roll = wrapped(across.azimuth() - flat.azimuth());

  member.setPlacement(at);
  // The elevation is set above project zero, matching placementOf.
  member.timberElement().setElevation(at.getZ(), true);
  member.setPlanAngle(plan);
  member.setIncline(slope);
  member.setSwivel(roll);
  // The box follows the member's new attitude.
  member.syncFromRotation();
}

bool rotateMember(const CadLine& axis, double angle, Crafted& member) {
  return MemberRotation(axis, angle).rotate(member, true);
}

// Two clicks give an axis at the current storey's elevation (0 without a storey); a third click,
// swept with RubberRotater about the first, gives the angle.
bool planRotationAxis(lunvik::Drawing& plan, CadLine& axis, double& angle) {
  lunvik::UserPath path;
  setPromptsOf(path);
  if (!path.getNextPoint(false) || path.vertexCount() != 2) return false;
  const lunvik::Storey* storey = plan.currentStorey();
  const double z = storey ? storey->elevation() : 0;
  const CadPoint first(path.vertex(0).getX(), path.vertex(0).getY(), z);
  const CadPoint second(path.vertex(1).getX(), path.vertex(1).getY(), z);
  path.setRubberBander(std::make_unique<RubberRotater>(first, first.azimuth(second), first.distance(second)));
  if (!path.getArc() || path.vertexCount() != 3) return false;
  axis = CadLine(first, second);
  angle = path.vertex(2).arcAngle();
  return true;
}

bool viewRotationAxis(lunvik::CutPlane& view, CadLine& axis, double& angle) {
  lunvik::UserPath path;
  setPromptsOf(path);
  // Only the first click fixes the axis here; the swept third vertex gives the angle.
  if (!path.getNextPoint(false) || !path.getArc() || path.vertexCount() != 3) return false;
  // Across the view: square to its cut line, through the first click at its height.
  CadPoint begin, end, start;
  double viewAngle = 0;
  if (!view.cutLine(begin, end, viewAngle) || !view.toModel(path.vertex(0).getX(), path.vertex(0).getY(), start))
    return false;
  // The axis runs square to the cut line, so the rotation happens in the view's plane.
  const double across = begin.azimuth(end) + lunvik::kHalfPi;
  axis = CadLine(start, start + CadPoint(std::cos(across), std::sin(across), 0));
  angle = path.vertex(2).arcAngle();
  return true;
}

lunvik::EventSpec RotateTool::spec() const { return lunvik::EventSpec(lunvik::kProductCategory, platform::fourcc("ROTL")); }

bool RotateTool::takeEvent(lunvik::Event&) {
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Drawing* drawing = addon ? addon->currentDrawing() : nullptr;
  if (drawing) run(*drawing);
  return true;
}

bool RotateTool::run(lunvik::Drawing& drawing) {
  // The selection as it is (a section's shows the plan's members through its proxies).
  std::vector<std::unique_ptr<lunvik::Element>> selected;
  lunvik::ElemRefList starting;
  if (const lunvik::ElemRefList* refs = drawing.selection()) {
    const IsRotateable rotateable(false);
    for (const auto& link : *refs) {
      starting.push_back(std::make_unique<lunvik::ElementLink>(*link));
      if (std::unique_ptr<lunvik::Element> element = drawing.getElement(*link, &rotateable)) {
        selected.push_back(std::move(element));
      } else if (drawing.walkFailed()) {
        // Turning the others and not the one the host could not read would break the frame.
        lunvik::ErrorAlert().show(productText(kErrorStrings, kUnreadElementsError));
        return false;
      }
    }
  }
  if (selected.empty()) return false;
  auto* view = dynamic_cast<lunvik::CutPlane*>(&drawing);
  CadLine axis;
  double angle = 0;
  // A CutPlane drawing takes the view's axis and any other drawing the plan's; cancelling either
  // ends the command without change.
  if (!(view ? viewRotationAxis(*view, axis, angle) : planRotationAxis(drawing, axis, angle))) return false;

  lunvik::Environment& environment = lunvik::Environment::instance();
  const bool suspend = !environment.groupsSuspended();
  if (suspend) environment.setGroupsSuspended(true);
  bool rotated = false;
  {
    CommandStep step(kUndoName);
    drawing.deselectAll();
    boost::shared_ptr<lunvik::ProgressWindow> progress =
        lunvik::ProgressWindow::open(productText(kPromptStrings, kProgressTitle), 1);
    if (progress) progress->setPhase(1, productText(kPromptStrings, kProgressText), int32_t(selected.size()));
    std::vector<std::unique_ptr<Crafted>> members = membersForTools(drawing, std::move(selected), true);
    const MemberRotation rotation(axis, angle);
    // What each member was, so that a member the host refuses takes the others back with it.
    std::vector<std::unique_ptr<Crafted>> before;
    for (auto& member : members) {
      std::unique_ptr<Crafted> was = member->cloneCrafted();
      const bool turned = rotation.rotate(*member, false);
      // A member the host did not give whole stops the rotation as a refused one does.
      const bool unread = member->bodyReadFailed() || member->timberElement().memoReadFailed();
      if (unread) lunvik::ErrorAlert().show(productText(kErrorStrings, kUnreadElementsError));
      // A member that did not turn but was read whole is skipped without being stored.
      if (!turned && !unread) continue;
      // On an unread or refused member, each member already stored is stored back from its clone,
      // before is emptied so nothing is restored twice, and rotated becomes false.
      if (unread || !member->store()) {
        for (auto& done : before) done->store();
        before.clear();
        rotated = false;
        break;
      }
      before.push_back(std::move(was));
      rotated = true;
      if (progress) {
        progress->increment();
        // Cancelling the progress window stops before the next member but keeps those already
        // turned.
        if (progress->cancelled()) break;
      }
    }
    if (progress) progress->close();
    bringToFront(drawing);
  }
  if (suspend) environment.setGroupsSuspended(false);
  // A rotation done in a view also rebuilds the view and the plan, whose members the view shows
  // through proxies.
  if (view) {
    view->rebuild(0);
    if (lunvik::Addon* addon = lunvik::theAddon())
      if (lunvik::Plan* plan = addon->plan()) plan->rebuild(0);
  }
  drawing.select(starting);
  bringToFront(drawing);
  return rotated;
}

}  // namespace varnholt
