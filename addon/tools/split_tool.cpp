/*
 * Splits the selected timber members in two along a plane that the user gives as a line and a side
 * click. run reads each member's frame, cut planes and 3D body in the member's axis-start
 * coordinates, where x runs along the member. It cuts the body with splitBody and writes each
 * half's cut table, plus its shortened length when allowed, into a clone with applyPortion. Every
 * member is planned before any is written, so an unreadable member or a lengthwise cut leaves the
 * drawing unchanged. Writing then stores each new copy and rewrites the original as its kept half;
 * on a failure it puts every member back and removes the copies.
 */
#include "tools/split_tool.h"

#include <boost/shared_ptr.hpp>
#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/tolerance.h"
#include "interaction/progress_window.h"
#include "interaction/user_path.h"
#include "model/element3d.h"
#include "profiles/upgrade_profile.h"
#include "runtime/addon.h"
#include "runtime/alert.h"
#include "runtime/environment.h"
#include "timber/framing_member.h"
#include "timber/parameter_access.h"
#include "tools/edit_locks.h"
#include "tools/tool_support.h"

namespace varnholt {

using lunvik::CadPoint;
using lunvik::kTolerance;
using lunvik::Plane;
using lunvik::Vector3;

namespace {

constexpr int32_t kPromptStrings = 32522;
constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kUnreadElementsError = 28;
constexpr int32_t kAlongAxisError = 60;
constexpr int32_t kNoCutLineError = 61;
constexpr int32_t kUndoName = 2;
constexpr int32_t kFirstPointPrompt = 12;
constexpr int32_t kSecondPointPrompt = 13;
constexpr int32_t kSidePrompt = 14;
constexpr int32_t kProgressTitle = 30;
constexpr int32_t kProgressText = 31;

// The axis-start frame's planes of a member's cuts.
bool localCuts(const Crafted& member, CutList& cuts) {
  CadPoint base;
  // Fails when either the cut planes or the anchor offset cannot be read. Otherwise every plane is
  // moved by minus the anchor offset.
  if (!member.cutPlanes(cuts) || !member.anchorOffset(base, true)) return false;
  const CadPoint back = CadPoint(0, 0, 0) - base;
  for (auto& plane : cuts) *plane += back;
  return true;
}

// The member's placement point with its height above the project's zero.
CadPoint absolutePlacementOf(const Crafted& member) {
  const CadPoint at = member.placement();
  // x and y come from the placement, z from the elevation above the project's zero.
  return CadPoint(at.getX(), at.getY(), member.timberElement().elevation(true));
}

// The extent along x of a set of points.
void extentOf(const std::vector<CadPoint>& points, double& low, double& high) {
  // With no points low stays above high. splitBody calls this only for a crossed body, and both of
  // its sides always have points.
  low = std::numeric_limits<double>::max();
  high = -std::numeric_limits<double>::max();
  for (const CadPoint& p : points) {
    low = std::min(low, p.getX());
    high = std::max(high, p.getX());
  }
}

// The existing cuts on which one of the points lies.
std::vector<int> cutsTouching(const std::vector<CadPoint>& points, const CutList& cuts) {
  std::vector<int> touching;
  for (std::size_t c = 0; c < cuts.size(); ++c)
    for (const CadPoint& p : points)
      if (std::fabs(cuts[c].distance(p)) <= kTolerance) {
        // Each cut is listed once, at its first touching point, in index order.
        touching.push_back(int(c));
        break;
      }
  return touching;
}

// A member's body, its vertices and edges in the member's axis-start frame; false when the
// host fails to give it (an element with no body gives none and is no failure).
bool localBody(const Crafted& member, const MemberFrame& frame, std::vector<CadPoint>& vertices,
               std::vector<std::pair<int32_t, int32_t>>& edges, bool& failed) {
  std::unique_ptr<lunvik::Element3D> model = member.element3D();
  // failed marks a read error. A model whose bodies have no faces leaves vertices empty and
  // returns false with failed clear.
  failed = !model || model->readFailed();
  if (failed) return false;
  for (const auto& body : model->bodies()) {
    if (!body->hasFaces()) continue;
    // Each body's edge indices count from its own first vertex, and base shifts them into the
    // combined list. With 8 vertices already gathered, edge (0, 1) of the next body becomes (8,
    // 9).
    const int32_t base = int32_t(vertices.size());
    for (const auto& v : body->vertices()) vertices.push_back(frame.toLocal(*v));
    for (const auto& e : body->edges()) edges.emplace_back(base + e.first, base + e.second);
  }
  return !vertices.empty();
}

}  // namespace

void SideClick::draw(const lunvik::PolyPoint*, const lunvik::PolyPoint&, bool, bool) { drawLine(start_, end_); }

bool splitPlaneOf(lunvik::Drawing& drawing, const CadPoint& p0, const CadPoint& p1, const CadPoint& s, Plane& plane) {
  // Clicks closer than tolerance in plan give no line and no plane.
  if (std::hypot(p1.getX() - p0.getX(), p1.getY() - p0.getY()) <= kTolerance) return false;
  Plane found;
  CadPoint side = s;
  if (auto* view = dynamic_cast<lunvik::CutPlane*>(&drawing)) {
    // Square to the view: through the line and the view's depth.
    CadPoint begin, end, m0, m1;
    double angle = 0;
    if (!view->cutLine(begin, end, angle) || !view->toModel(p0.getX(), p0.getY(), m0) ||
        !view->toModel(p1.getX(), p1.getY(), m1) || !view->toModel(s.getX(), s.getY(), side))
      return false;
    const Vector3 depth(-(end.getY() - begin.getY()), end.getX() - begin.getX(), 0);
    const Vector3 normal = Vector3(m1 - m0).cross(depth);
    // A clicked line parallel to the depth gives no normal.
    if (normal.length() <= kTolerance) return false;
    found = Plane(m0, normal);
  } else {
    // In plan the plane stands upright through the line, with its normal at the line's azimuth
    // less a quarter turn. From (0,0) to (1,0) the normal is (0, -1, 0).
    const double d = p0.azimuth(p1) - lunvik::kHalfPi;
    found = Plane(CadPoint(p0.getX(), p0.getY(), 0), Vector3(std::cos(d), std::sin(d), 0));
  }
  const double at = found.distance(side);
  // A side click on the plane leaves the side undecided, so the split is refused.
  if (std::fabs(at) <= kTolerance) return false;
  // The same plane with its normal reversed, through its foot of the origin, so that the side
  // click ends on the positive side.
  if (at < 0) found = Plane(found.project(CadPoint(0, 0, 0)), -found.normal());
  plane = found;
  return true;
}

bool MemberFrame::read(const Crafted& member) {
  lunvik::Matrix3x3 m;
  CadPoint offset;
  // Neither field changes when either read fails.
  if (!member.orientation(m) || !member.anchorOffset(offset, true)) return false;
  matrix_ = m;
  // The origin is the absolute placement plus the anchor offset turned by the orientation, with
  // points taken as rows (p * m).
  origin_ = absolutePlacementOf(member) + offset * m;
  return true;
}

// The transpose undoes the orientation only while the orientation is a pure rotation. Points are
// taken relative to origin_; vectors are not.
CadPoint MemberFrame::toLocal(const CadPoint& model) const { return (model - origin_) * matrix_.transpose(); }
Vector3 MemberFrame::toLocal(const Vector3& model) const { return model * matrix_.transpose(); }
Vector3 MemberFrame::toModel(const Vector3& local) const { return local * matrix_; }
CadPoint MemberFrame::toModel(const CadPoint& local) const { return origin_ + local * matrix_; }

MemberSplit splitBody(const std::vector<CadPoint>& vertices, const std::vector<std::pair<int32_t, int32_t>>& edges,
                      const Plane& plane, const CutList& cuts, bool shorten) {
  MemberSplit split;
  std::vector<double> at(vertices.size());
  bool above = false, below = false;
  for (std::size_t v = 0; v < vertices.size(); ++v) {
    at[v] = plane.distance(vertices[v]);
    above = above || at[v] > kTolerance;
    below = below || at[v] < -kTolerance;
  }
  // Crossed only when vertices lie beyond tolerance on both sides, so a plane that just touches a
  // face does not split.
  split.crossed = above && below;
  if (!split.crossed) return split;
  // In the member frame x is the member's length. A normal with no x part contains that direction,
  // which makes a lengthwise cut, and run refuses it.
  split.alongAxis = std::fabs(plane.normal().x) <= kTolerance;
  // Each side's corners, and where the body's edges pass through the plane on both.
  std::vector<CadPoint> keptPoints, otherPoints;
  for (std::size_t v = 0; v < vertices.size(); ++v) {
    // Vertices within tolerance of the plane belong to both halves.
    if (at[v] >= -kTolerance) keptPoints.push_back(vertices[v]);
    if (at[v] <= kTolerance) otherPoints.push_back(vertices[v]);
  }
  for (const auto& e : edges) {
    if (e.first < 0 || e.second < 0 || std::size_t(e.first) >= at.size() || std::size_t(e.second) >= at.size()) continue;
    const double a = at[std::size_t(e.first)], b = at[std::size_t(e.second)];
    if (!((a > kTolerance && b < -kTolerance) || (a < -kTolerance && b > kTolerance))) continue;
    const CadPoint& p = vertices[std::size_t(e.first)];
    const CadPoint& q = vertices[std::size_t(e.second)];
    // The crossing point is found by linear interpolation: with a = 2 and b = -1 it lies two
    // thirds of the way from p to q.
    const CadPoint crossing = p + (q - p) * (a / (a - b));
    keptPoints.push_back(crossing);
    otherPoints.push_back(crossing);
  }
  const Vector3 n = plane.normal();
  // Each half's new cut faces away from that half. kept, on the positive side, gets -n and other
  // gets n, both through the plane's foot of the origin.
  split.kept.cut = Plane(plane.project(CadPoint(0, 0, 0)), -n);
  split.other.cut = Plane(plane.project(CadPoint(0, 0, 0)), n);
  for (auto [portion, points] : {std::make_pair(&split.kept, &keptPoints), std::make_pair(&split.other, &otherPoints)}) {
    portion->keptCuts = cutsTouching(*points, cuts);
    portion->shortened = shorten;
    // An unshortened half keeps start 0 and its full length, because applyPortion reads start and
    // length only when shortened is set.
    if (!shorten) continue;
    double low = 0, high = 0;
    extentOf(*points, low, high);
    // A shortened half runs along x from its lowest to its highest point, edge crossings included.
    portion->start = low;
    portion->length = high - low;
  }
  return split;
}

void cutOfPlane(const Plane& plane, double length, double& a0, double& a1, double& offset) {
  const Vector3 n = plane.normal().unit();
  // When the normal lies along x there is no y-z direction to turn, so a0 is 0.
  a0 = (std::fabs(n.z) <= 1e-12 && std::fabs(n.y) <= 1e-12) ? 0.0 : std::atan2(-n.y, n.z);
  // The normal turned back about x by a0 lies in the x-z plane.
  const double z = -n.y * std::sin(a0) + n.z * std::cos(a0);
  // a0 turns the normal about x into the x-z plane, and a1 is its angle from z toward x. n = (0,
  // -1, 0) gives a0 = pi/2, z = 1 and a1 = 0; n = (1, 0, 0) gives a0 = 0, z = 0 and a1 = pi/2.
  a1 = std::atan2(n.x, z);
  // The plane's offset, scaled to a unit normal.
  const double d = plane.getOffset() / plane.normal().length();
  if (std::fabs(n.x) <= kTolerance) {
    // A cut whose normal has no x part keeps the scaled offset as it is.
    offset = d;
    return;
  }
  const double x = d / n.x;
  // d / n.x is counted from the far end when the normal has positive x, and from the start
  // otherwise. For example, n = (1, 0, 0), d = 3 and length 5 give offset 2.
  offset = n.x > kTolerance ? length - x : x;
}

bool lengthFollowsCut(const Crafted& member) {
  // Rectilinear members are always shortened. Round, extrusion and constant-section members are
  // shortened only while the four path and end parameters are 0 or unreadable. No other kind is
  // shortened.
  switch (member.kind()) {
    case TimberKind::rectilinear:
      return true;
    case TimberKind::round:
    case TimberKind::extrusion:
    case TimberKind::constSection: {
      // A bent axis, or one whose far end is moved, is drawn over the length: not shortened.
      for (const char* name : {"hPath", "vPath", "hEnd", "vEnd"}) {
        double value = 0;
        if (member.getNumber(name, value) && std::fabs(value) > kTolerance) return false;
      }
      return true;
    }
    default:
      return false;
  }
}

bool applyPortion(Crafted& member, const MemberFrame& frame, const SplitPortion& portion, const CutList& cuts) {
  double length = 0;
  if (!member.length(length)) return false;
  const std::string angles = member.parameterName(kCutAngleParameter).c_str();
  const std::string offsets = member.parameterName(kCutOffsetParameter).c_str();
  int32_t angleRows = 0, angleColumns = 0, offsetRows = 0, offsetColumns = 0;
  // For example, two kept cuts need three rows.
  const std::size_t needed = 1 + portion.keptCuts.size();
  // The angle table needs at least two columns, and both tables need a row for the new cut plus
  // one for each kept cut; otherwise the member is left unchanged.
  if (!numberShape(member.parameters(), angles.c_str(), angleRows, angleColumns) || angleColumns < 2 ||
      !numberShape(member.parameters(), offsets.c_str(), offsetRows, offsetColumns) ||
      std::size_t(std::min(angleRows, offsetRows)) < needed)
    return false;
  const double start = portion.shortened ? portion.start : 0.0;
  const double newLength = portion.shortened ? portion.length : length;
  // A copy of the member before any write, used for rollback.
  std::unique_ptr<Crafted> was = member.cloneCrafted();
  std::vector<const Plane*> written{&portion.cut};
  // Row 0 gets the new cut, followed by the kept old cuts in reverse index order.
  for (auto it = portion.keptCuts.rbegin(); it != portion.keptCuts.rend(); ++it) written.push_back(&cuts[std::size_t(*it)]);
  bool ok = true;
  for (std::size_t i = 0; i < written.size() && ok; ++i) {
    double a0 = 0, a1 = 0, offset = 0;
    // Shifting each plane by -start makes the offsets count from the half's own start.
    cutOfPlane(*written[i] + CadPoint(-start, 0, 0), newLength, a0, a1, offset);
    ok = writeCell(member.parameters(), angles.c_str(), int32_t(i), 0, a0) &&
         writeCell(member.parameters(), angles.c_str(), int32_t(i), 1, a1) &&
         writeCell(member.parameters(), offsets.c_str(), int32_t(i), 0, offset);
  }
  // The cut count becomes the number of rows written, so any rows further down are no longer
  // counted.
  ok = ok && member.putNumber(member.parameterName(kCutCountParameter).c_str(), double(written.size()));
  if (ok && portion.shortened) {
    ok = member.setLength(newLength);
    // The placement moves along the member axis by start, turned into model directions, and the
    // elevation follows the new point's height.
    const Vector3 along = frame.toModel(Vector3(start, 0, 0));
    const CadPoint at = absolutePlacementOf(member) + along.toPoint();
    member.setPlacement(at);
    member.timberElement().setElevation(at.getZ(), true);
    ok = ok && member.fitBoxToTimber();
  }
  // A framing member also has its timber number reset to 0.
  if (auto* framing = dynamic_cast<FramingMember*>(&member)) ok = ok && framing->setTimberNo(0);
  if (!ok) {
    // On any failure the parameters and the element record go back to the copy taken before the
    // writes.
    member.parameters() = was->parameters();
    member.timberElement().record() = was->timberElement().record();
  }
  return ok;
}

lunvik::EventSpec SplitTool::spec() const { return lunvik::EventSpec(lunvik::kProductCategory, platform::fourcc("SPTL")); }

bool SplitTool::takeEvent(lunvik::Event&) {
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Drawing* drawing = addon ? addon->currentDrawing() : nullptr;
  // The event is taken whether or not there is a current drawing.
  if (drawing) run(*drawing);
  return true;
}

namespace {

// The cut line and side from the user; false when cancelled.
bool cutLineInput(lunvik::Drawing& drawing, Plane& plane, bool& refused) {
  lunvik::UserPath path;
  path.setPrompt(1, productText(kPromptStrings, kFirstPointPrompt));
  path.setPrompt(2, productText(kPromptStrings, kSecondPointPrompt));
  // The first prompt round must end with exactly two points; anything else, a cancel included,
  // returns false.
  if (!path.getNextPoint(false) || path.vertexCount() != 2) return false;
  const CadPoint p0 = path.vertex(0), p1 = path.vertex(1);
  path.setRubberBander(std::make_unique<SideClick>(p0, p1));
  path.setPrompt(1, productText(kPromptStrings, kSidePrompt));
  // The side click is the path's third vertex, and the rubber band shows the cut line in the
  // meantime.
  if (!path.getFirstPoint() || path.vertexCount() != 3) return false;
  // refused is set only when the clicks give no plane, so the caller can tell a refusal from a
  // cancel.
  refused = !splitPlaneOf(drawing, p0, p1, path.vertex(2), plane);
  return !refused;
}

// What the command does to one member, worked out before anything is written.
struct PlannedSplit {
  std::unique_ptr<Crafted> member;
  // Members that are left as they are keep both kept and other null.
  std::unique_ptr<Crafted> kept;   // the member as it is to become; null when not split
  std::unique_ptr<Crafted> other;  // the new copy
  // Whether the member's link goes into the selection after the command.
  bool selected = true;
};

}  // namespace

bool SplitTool::run(lunvik::Drawing& drawing) {
  std::vector<std::unique_ptr<lunvik::Element>> selected;
  // starting keeps every selected link, splittable or not, so that a section or elevation can get
  // its selection back.
  lunvik::ElemRefList starting;
  if (const lunvik::ElemRefList* refs = drawing.selection()) {
    const IsSplittable splittable(false);
    for (const auto& link : *refs) {
      starting.push_back(std::make_unique<lunvik::ElementLink>(*link));
      // Elements that the IsSplittable filter rejects are skipped, unless the walk itself failed,
      // which ends the command.
      if (std::unique_ptr<lunvik::Element> element = drawing.getElement(*link, &splittable)) {
        selected.push_back(std::move(element));
      } else if (drawing.walkFailed()) {
        lunvik::ErrorAlert().show(productText(kErrorStrings, kUnreadElementsError));
        return false;
      }
    }
  }
  if (selected.empty()) return false;
  // The progress window opens before the cut line is asked for and is closed on a cancel.
  boost::shared_ptr<lunvik::ProgressWindow> progress =
      lunvik::ProgressWindow::open(productText(kPromptStrings, kProgressTitle), 1);
  if (progress) progress->setPhase(1, productText(kPromptStrings, kProgressText), int32_t(selected.size()));
  Plane world;
  bool refused = false;
  if (!cutLineInput(drawing, world, refused)) {
    if (progress) progress->close();
    if (refused) lunvik::ErrorAlert().show(productText(kErrorStrings, kNoCutLineError));
    return false;
  }
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Project* project = drawing.project();
  lunvik::Environment& environment = lunvik::Environment::instance();
  const bool suspend = !environment.groupsSuspended();
  if (suspend) environment.setGroupsSuspended(true);
  bool split = false;
  std::vector<std::unique_ptr<lunvik::ElementLink>> finalSelection;
  {
    CommandStep step(kUndoName);
    drawing.deselectAll();
    std::vector<std::unique_ptr<Crafted>> members = membersForTools(drawing, std::move(selected), true);
    // Every split is worked out first, so that a refusal writes nothing.
    std::vector<PlannedSplit> plans;
    // Without a project no locks are read, so the first member counts as unread and stops the
    // command.
    std::unique_ptr<EditLocks> locks = project ? std::make_unique<EditLocks>(*project, drawing) : nullptr;
    bool stop = false, alongAxis = false;
    for (auto& member : members) {
      PlannedSplit plan;
      MemberFrame frame;
      std::vector<CadPoint> vertices;
      std::vector<std::pair<int32_t, int32_t>> edges;
      bool failed = false;
      CutList cuts;
      // Each read runs only when the one before it succeeded: no frame means no cuts, and no cuts
      // means no body.
      const bool framed = frame.read(*member) && localCuts(*member, cuts);
      const bool hasBody = framed && localBody(*member, frame, vertices, edges, failed);
      const EditLocks::State lock = locks ? locks->of(member->timberElement()) : EditLocks::State::unread;
      // A failed body or memo read, or an unreadable lock, stops planning for every member.
      if (failed || member->timberElement().memoReadFailed() || lock == EditLocks::State::unread) {
        stop = true;
        break;
      }
      // Locked members and members without a body stay as they are, and they stay selected.
      if (hasBody && lock == EditLocks::State::free) {
        // The world plane taken into the member frame, through its foot of the origin.
        const Plane local(frame.toLocal(world.project(CadPoint(0, 0, 0))), frame.toLocal(world.normal()));
        MemberSplit cut = splitBody(vertices, edges, local, cuts, lengthFollowsCut(*member));
        // A lengthwise cut of any one member later cancels the whole command.
        if (cut.crossed && cut.alongAxis) alongAxis = true;
        if (cut.crossed && !cut.alongAxis) {
          auto kept = member->cloneCrafted();
          auto other = member->cloneCrafted();
          // If either half fails to take its cuts, the member is left unsplit.
          if (applyPortion(*kept, frame, cut.kept, cuts) && applyPortion(*other, frame, cut.other, cuts)) {
            plan.kept = std::move(kept);
            plan.other = std::move(other);
          }
        } else if (!cut.crossed) {
          // A member that the plane misses stays selected unless its placement point lies on the
          // plane.
          plan.selected = world.distance(absolutePlacementOf(*member)) > kTolerance;
        }
      }
      plan.member = std::move(member);
      plans.push_back(std::move(plan));
    }
    if (stop) lunvik::ErrorAlert().show(productText(kErrorStrings, kUnreadElementsError));
    else if (alongAxis) lunvik::ErrorAlert().show(productText(kErrorStrings, kAlongAxisError));
    if (stop || alongAxis) plans.clear();

    WrittenMembers written;
    std::vector<std::unique_ptr<Crafted>> created;
    bool failed = false;
    for (PlannedSplit& plan : plans) {
      if (plan.kept) {
        lunvik::Drawing* home = plan.member->timberDrawing();
        // The new copy is stored first, in the member's own drawing. A clone of the original goes
        // to written, which restore uses to put the member back.
        bool ok = home && home->store(plan.other->timberElement(), true);
        if (ok) {
          created.push_back(plan.other->cloneCrafted());
          ok = written.store(*plan.kept, plan.member->cloneCrafted());
        }
        if (ok) {
          // Both halves are recalculated and their bodies read again. A failed read counts as a
          // failure of the whole write.
          plan.other->recalculate(true);
          plan.kept->recalculate(true);
          ok = !plan.other->bodyReadFailed() && !plan.kept->bodyReadFailed();
        }
        if (!ok) {
          // The error alert appears only for a body read failure; a refused store fails without
          // one.
          if (plan.other->bodyReadFailed() || plan.kept->bodyReadFailed())
            lunvik::ErrorAlert().show(productText(kErrorStrings, kUnreadElementsError));
          failed = true;
          break;
        }
        split = true;
      }
      // Only the original member's link is reselected, never the new copy.
      if (plan.selected) finalSelection.push_back(std::make_unique<lunvik::ElementLink>(plan.member->timberLink()));
      if (progress) {
        progress->increment();
        // A cancel stops here, and the members already split stay split.
        if (progress->cancelled()) break;
      }
    }
    if (failed) {
      // Every member goes back as it was and the copies go.
      written.restore();
      // Copies are removed newest first, each from its own drawing.
      for (auto it = created.rbegin(); it != created.rend(); ++it)
        if (lunvik::Drawing* home = (*it)->timberDrawing()) home->remove((*it)->timberLink());
      split = false;
      finalSelection.clear();
    }
  }
  if (progress) progress->close();
  if (suspend) environment.setGroupsSuspended(false);
  drawing.rebuild(0);
  const bool inView = dynamic_cast<lunvik::CutPlane*>(&drawing) != nullptr;
  // From a section or elevation the plan is rebuilt as well.
  if (inView)
    if (lunvik::Plan* plan = addon ? addon->plan() : nullptr) plan->rebuild(0);
  // A section selects through its own proxies: its selection is given back as it was.
  if (inView) {
    drawing.select(starting);
  } else {
    lunvik::ElemRefList refs;
    for (auto& link : finalSelection) refs.push_back(std::move(link));
    // In the plan the members marked as selected are reselected. After a failure nothing is.
    if (!refs.empty()) drawing.select(refs);
  }
  bringToFront(drawing);
  return split;
}

}  // namespace varnholt
