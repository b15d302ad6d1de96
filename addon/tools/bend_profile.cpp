/*
 * Bends the selected members by setting their `hPath` and `vPath`. `run` takes the first member as
 * the reference and maps its axis start, end and chord middle into the plane the clicks are given
 * in. It shows arc feedback, takes one click, and finds the middle of the bent axis. It turns that
 * middle into rises in the reference's chord frame. It then writes those rises to each unlocked
 * member in one undo step, with groups suspended, and restores the starting selection.
 */
#include "tools/bend_profile.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/tolerance.h"
#include "geometry/vector3.h"
#include "interaction/user_path.h"
#include "profiles/upgrade_profile.h"
#include "runtime/addon.h"
#include "runtime/alert.h"
#include "runtime/environment.h"
#include "schedule/timber_list.h"
#include "timber/framing_member.h"
#include "tools/click_plane.h"
#include "tools/curve_tool.h"
#include "tools/edit_locks.h"
#include "tools/split_tool.h"
#include "tools/tool_support.h"

namespace varnholt {

using lunvik::CadArc;
using lunvik::CadPoint;
using lunvik::kTolerance;
using lunvik::Vector3;

namespace {

constexpr int32_t kPromptStrings = 32522;
constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kCurvaturePrompt = 7;
constexpr int32_t kUnreadElementsError = 28;
constexpr int32_t kTooTightError = 64;
constexpr int32_t kUndoName = 45;
// A click counts as on an axis end when it lies within this in x and in y alike, a square rather
// than a circle.
constexpr double kNearEnd = 0.001;

// The point of a half circle over start -> end, on its left (side +1) or right (side -1).
CadPoint halfCircle(const CadPoint& start, const CadPoint& end, double side) {
  // Example: start (0,0) and end (2,0) give mid (1,0) and reach 1; the angle 0 + π/2 gives (1,1)
  // for side +1, and side -1 gives (1,-1).
  const CadPoint mid((start.getX() + end.getX()) / 2, (start.getY() + end.getY()) / 2, 0);
  const double reach = std::hypot(mid.getX() - start.getX(), mid.getY() - start.getY());
  const double towards = std::atan2(mid.getY() - start.getY(), mid.getX() - start.getX()) + side * lunvik::kHalfPi;
  return CadPoint(mid.getX() + reach * std::cos(towards), mid.getY() + reach * std::sin(towards), 0);
}

bool near(const CadPoint& a, const CadPoint& b) {
  return std::fabs(a.getX() - b.getX()) <= kNearEnd && std::fabs(a.getY() - b.getY()) <= kNearEnd;
}

// The point of an arc at half its sweep.
CadPoint arcMiddle(const CadArc& arc) {
  const double a = arc.startAngle() + arc.sweep() / 2;
  return arc.centre() + CadPoint(arc.radius() * std::cos(a), arc.radius() * std::sin(a), 0);
}

}  // namespace

// The start is tested first, so when both ends lie within 0.001 of the click it becomes the left
// half circle.
CadPoint bendClick(const CadPoint& start, const CadPoint& end, const CadPoint& click) {
  if (near(click, start)) return halfCircle(start, end, 1);
  if (near(click, end)) return halfCircle(start, end, -1);
  return CadPoint(click.getX(), click.getY(), 0);
}

void RubberBender::draw(const lunvik::PolyPoint*, const lunvik::PolyPoint& cursor, bool drawFlag, bool) {
  const CadPoint s(start_.getX(), start_.getY(), 0), e(end_.getX(), end_.getY(), 0);
  // Without drawFlag the last arc is drawn again; a cursor on the chord line gives an invalid arc
  // and only the straight chord.
  if (drawFlag) arc_ = CadArc(s, bendClick(start_, end_, cursor), e);
  if (arc_.isValid(kTolerance)) drawArcLines(*this, arc_);
  else drawLine(s, e);
}

lunvik::EventSpec BendProfile::spec() const { return lunvik::EventSpec(lunvik::kProductCategory, platform::fourcc("BDPF")); }

bool BendProfile::run(lunvik::Drawing& drawing) {
  std::vector<std::unique_ptr<Crafted>> members;
  lunvik::ElemRefList starting;
  // `starting` holds the selection that is put back after the change.
  if (!selectedSectionMembers(drawing, members, &starting)) return false;
  // The reference: the first member's axis from its start to its (moved) far end, and the
  // rise it has out of the plane the click is given in.
  Crafted& reference = *members.front();
  MemberFrame frame;
  ClickPlane clicks(drawing);
  double length = 0, hPath = 0, vPath = 0, hEnd = 0, vEnd = 0;
  reference.getNumber("hPath", hPath);
  reference.getNumber("vPath", vPath);
  reference.getNumber("hEnd", hEnd);
  reference.getNumber("vEnd", vEnd);
  if (!frame.read(reference) || !reference.length(length) || !clicks.read() ||
      reference.timberElement().memoReadFailed()) {
    lunvik::ErrorAlert().show(productText(kErrorStrings, kUnreadElementsError));
    return false;
  }
  // The far end lies at (length, hEnd, vEnd) in the member's frame, so an end already moved across
  // or up is kept in the chord.
  const CadPoint start = frame.toModel(CadPoint(0, 0, 0)), end = frame.toModel(CadPoint(length, hEnd, vEnd));
  const CadPoint mid = (start + end) * 0.5;
  // The reference's present rise; its depth out of the clicked plane, r.z - s.z, is added to the
  // new middle.
  const Vector3 rise = frame.toModel(Vector3(0, hPath, vPath));
  CadPoint s, e, m, r;
  if (!clicks.toPlane(start, s) || !clicks.toPlane(end, e) || !clicks.toPlane(mid, m) ||
      !clicks.toPlane(start + rise.toPoint(), r)) {
    lunvik::ErrorAlert().show(productText(kErrorStrings, kUnreadElementsError));
    return false;
  }
  lunvik::UserPath path;
  path.setRubberBander(std::make_unique<RubberBender>(s, e));
  path.setPrompt(1, productText(kPromptStrings, kCurvaturePrompt));
  // Anything other than a single click, cancelling included, ends the command without a message.
  if (!path.getFirstPoint() || path.vertexCount() != 1) return false;
  const CadPoint k = bendClick(s, e, path.vertex(0));

  // The middle of the bent axis: on the arc through the click, its rise out of the clicked
  // plane kept from the reference.
  CadPoint middle(m.getX(), m.getY(), 0);
  const CadArc arc(CadPoint(s.getX(), s.getY(), 0), k, CadPoint(e.getX(), e.getY(), 0));
  // A click on the chord line gives no valid arc, and the middle stays on the chord.
  if (arc.isValid(kTolerance)) {
    double width = 0;
    for (const auto& member : members) {
      double w = 0, d = 0;
      if (member->sectionSize(w, d)) width = std::max(width, std::max(w, d));
    }
    // The radius may not be below the largest section size of any selected member; members of 0.1
    // by 0.2 refuse a radius of 0.15.
    if (arc.radius() < width) {
      lunvik::ErrorAlert().show(productText(kErrorStrings, kTooTightError));
      return false;
    }
    middle = arcMiddle(arc);
  }
  middle = CadPoint(middle.getX(), middle.getY(), r.getZ() - s.getZ() + m.getZ());
  CadPoint bentMiddle;
  // A middle that cannot be put back into the model ends the command without a message.
  if (!clicks.toModel(middle, bentMiddle)) return false;
  // Into the reference's chord frame: the chord from its start to the middle along +x.
  const Vector3 chord = frame.toLocal(Vector3(mid - start)), bentLocal = frame.toLocal(Vector3(bentMiddle - start));
  const Vector3 c = alongChord(chord, chord), b = alongChord(chord, bentLocal);
  const double newH = std::fabs(b.y - c.y) <= kTolerance ? 0.0 : b.y - c.y;
  const double newV = std::fabs(b.z - c.z) <= kTolerance ? 0.0 : b.z - c.z;
  const bool straight = newH == 0 && newV == 0;

  lunvik::Environment& environment = lunvik::Environment::instance();
  // Groups are suspended only when they were not already, and only then resumed.
  const bool suspend = !environment.groupsSuspended();
  if (suspend) environment.setGroupsSuspended(true);
  bool bent = false;
  {
    // The undo step closes at the end of this block, before groups resume.
    CommandStep step(kUndoName);
    bent = changeUnlockedMembers(drawing, members, false, [&](Crafted& member, WrittenMembers& written) {
      double h = 0, v = 0;
      member.getNumber("hPath", h);
      member.getNumber("vPath", v);
      // A member that already has this bend is left as it is.
      if (std::fabs(h - newH) <= kTolerance && std::fabs(v - newV) <= kTolerance) return MemberChange::unchanged;
      // The member's state before the change is stored with it; any failed write refuses the
      // member.
      std::unique_ptr<Crafted> was = member.cloneCrafted();
      if (!member.putNumber("hPath", newH) || !member.putNumber("vPath", newV) || !member.setStretchy(straight) ||
          !written.store(member, std::move(was)))
        return MemberChange::refused;
      return MemberChange::written;
    });
  }
  if (suspend) environment.setGroupsSuspended(false);
  // In a section or elevation the view is rebuilt to show the bent members.
  if (clicks.view()) clicks.view()->rebuild(0);
  drawing.select(starting);
  return bent;
}

}  // namespace varnholt
