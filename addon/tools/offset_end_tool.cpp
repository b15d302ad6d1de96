/*
 * Implements the Offset command. It reads the first selected member's axis and its current end
 * offset, and takes them into the clicking plane. The user then clicks a new end while
 * RubberOffset draws feedback. The click is taken back into the model, and the resulting hEnd and
 * vEnd are written into every unlocked selected member in one undo step. offsetEndOf does the
 * arithmetic in the clicking plane and endOffsets does it in the member's frame.
 */
#include "tools/offset_end_tool.h"

#include <cmath>
#include <vector>

#include "geometry/tolerance.h"
#include "geometry/vector3.h"
#include "interaction/user_path.h"
#include "runtime/addon.h"
#include "runtime/alert.h"
#include "runtime/environment.h"
#include "schedule/timber_list.h"
#include "timber/crafted.h"
#include "tools/click_plane.h"
#include "tools/edit_locks.h"
#include "tools/tool_support.h"

namespace varnholt {

using lunvik::CadPoint;
using lunvik::kTolerance;
using lunvik::Vector3;

namespace {

constexpr int32_t kPromptStrings = 32522;
constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kEndPrompt = 7;
constexpr int32_t kUnreadElementsError = 28;
constexpr int32_t kUndoName = 46;

// Drops the depth so that feedback is drawn flat in the view's plane.
CadPoint flat(const CadPoint& p) { return CadPoint(p.getX(), p.getY(), 0); }

// A length within the tolerance of 0 is written as 0.
double snapped(double value) { return std::fabs(value) <= kTolerance ? 0.0 : value; }

}  // namespace

// across_ is square to start->end in plan; e.g. start (0,0), end (1,0) gives azimuth 0 and across_
// pi/2.
OffsetEndTool::RubberOffset::RubberOffset(const CadPoint& start, const CadPoint& end, bool level)
    : start_(flat(start)), end_(flat(end)), level_(level), across_(start_.azimuth(end_) + lunvik::kHalfPi) {}

// For a level axis, projects the cursor onto the line through end along across_: end +
// along*((at-end)·along); e.g. end (1,0), across_ pi/2 and cursor (3,2) give (1,2).
CadPoint OffsetEndTool::RubberOffset::heldCursor(const CadPoint& cursor) const {
  const CadPoint at = flat(cursor);
  if (!level_) return at;
  const Vector3 along(std::cos(across_), std::sin(across_), 0);
  return end_ + (along * Vector3(at - end_).dot(along)).toPoint();
}

// Only a call with drawFlag set updates the stored lines; other calls redraw the lines last
// stored, and nothing is drawn before the first such call.
void OffsetEndTool::RubberOffset::draw(const lunvik::PolyPoint*, const lunvik::PolyPoint& cursor, bool drawFlag, bool) {
  if (drawFlag) {
    const CadPoint at = heldCursor(cursor);
    fromStart_[0] = start_;
    fromStart_[1] = at;
    fromEnd_[0] = end_;
    fromEnd_[1] = at;
    drawn_ = true;
  }
  if (!drawn_) return;
  // The second line is drawn only while drawLine keeps answering true.
  if (drawLine(fromStart_[0], fromStart_[1])) drawLine(fromEnd_[0], fromEnd_[1]);
}

CadPoint offsetEndOf(const CadPoint& start, const CadPoint& end, double endDepthOffset, const CadPoint& click) {
  const Vector3 axis(end - start);
  // A level axis (depth change within tolerance) keeps the click and sets its depth to the end's
  // depth plus the offset.
  if (std::fabs(axis.z) <= kTolerance) return CadPoint(click.getX(), click.getY(), end.getZ() + endDepthOffset);
  // On the plane through the end square to the axis.
  const double z =
      end.getZ() - (axis.x * (click.getX() - end.getX()) + axis.y * (click.getY() - end.getY())) / axis.z;
  // Solves axis·(P-end)=0 for z; e.g. start (0,0,0), end (1,0,1) and a click at x 2 give z =
  // 1-(2-1)/1 = 0.
  return CadPoint(click.getX(), click.getY(), z);
}

void endOffsets(const lunvik::Matrix3x3& orientation, const CadPoint& start, const CadPoint& end, const CadPoint& moved,
                double& hEnd, double& vEnd) {
  const lunvik::Matrix3x3 back = orientation.transpose();
  const Vector3 chord = Vector3(end - start) * back;
  // The end's move from the old end is taken into the chord's frame; its y and z become hEnd and
  // vEnd, and each is snapped to 0 within tolerance.
  const Vector3 by = alongChord(chord, Vector3(moved - end) * back);
  hEnd = snapped(by.y);
  vEnd = snapped(by.z);
}

lunvik::EventSpec OffsetEndTool::spec() const {
  return lunvik::EventSpec(lunvik::kProductCategory, platform::fourcc("OETL"));
}

bool OffsetEndTool::run(lunvik::Drawing& drawing) {
  std::vector<std::unique_ptr<Crafted>> members;
  // Nothing happens unless members are given; the first of them is the reference for all.
  if (!selectedSectionMembers(drawing, members)) return false;
  // The reference: the first member's axis start and its end without the end offset, and the
  // offset it has now, in the model and in the plane the click is given in.
  Crafted& reference = *members.front();
  lunvik::Matrix3x3 orientation;
  CadPoint end;
  double hEnd = 0, vEnd = 0;
  reference.getNumber("hEnd", hEnd);
  reference.getNumber("vEnd", vEnd);
  ClickPlane clicks(drawing);
  const CadPoint at = reference.placement();
  const CadPoint start(at.getX(), at.getY(), reference.timberElement().elevation(true));
  const bool read = reference.orientation(orientation) && reference.endPoint(end) && clicks.read() &&
                    !reference.timberElement().memoReadFailed();
  // The start takes the elevation above project zero in place of the placement's z, so the end is
  // shifted with it and keeps the same axis vector.
  end = start + (end - at);
  // The present offset end: hEnd across and vEnd up in the member's frame, turned into the model
  // by the orientation.
  const CadPoint offsetEnd = end + (Vector3(0, hEnd, vEnd) * orientation).toPoint();
  CadPoint s, q, e;
  // Any failed read or conversion stops with the unread-elements alert before a click is asked
  // for.
  if (!read || !clicks.toPlane(start, s) || !clicks.toPlane(end, q) || !clicks.toPlane(offsetEnd, e)) {
    lunvik::ErrorAlert().show(productText(kErrorStrings, kUnreadElementsError));
    return false;
  }
  lunvik::UserPath path;
  // The axis counts as level when its start and end lie at one depth in the clicking plane.
  path.setRubberBander(std::make_unique<OffsetEndTool::RubberOffset>(s, q, std::fabs(s.getZ() - q.getZ()) <= kTolerance));
  path.setPrompt(1, productText(kPromptStrings, kEndPrompt));
  path.setPrompt(2, productText(kPromptStrings, kEndPrompt));
  // The axis end seeds the path, so one more click gives the two vertices required below.
  path.append(path.makeUserPoint(lunvik::PolyPoint(flat(q), 0.0, 0)));
  drawing.activate();
  if (!path.getNextPoint(false) || path.vertexCount() != 2) return false;
  CadPoint moved;
  // The depth offset passed is that of the present offset end from the end, so a level axis keeps
  // its current depth offset.
  if (!clicks.toModel(offsetEndOf(s, q, e.getZ() - q.getZ(), path.vertex(1)), moved)) {
    lunvik::ErrorAlert().show(productText(kErrorStrings, kUnreadElementsError));
    return false;
  }
  double newH = 0, newV = 0;
  endOffsets(orientation, start, end, moved, newH, newV);

  bool offset = false;
  {
    CommandStep step(kUndoName);
    // Every unlocked member gets the same newH and newV; a failed write or store answers refused.
    offset = changeUnlockedMembers(drawing, members, true, [&](Crafted& member, WrittenMembers& written) {
      std::unique_ptr<Crafted> was = member.cloneCrafted();
      if (!member.putNumber("hEnd", newH) || !member.putNumber("vEnd", newV) || !written.store(member, std::move(was)))
        return MemberChange::refused;
      return MemberChange::written;
    });
  }
  // The view is rebuilt and all members are reselected whether or not any change succeeded.
  if (clicks.view()) clicks.view()->rebuild(0);
  lunvik::ElemRefList refs;
  for (const auto& member : members) refs.push_back(std::make_unique<lunvik::ElementLink>(member->timberLink()));
  drawing.select(refs);
  return offset;
}

}  // namespace varnholt
