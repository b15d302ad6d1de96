// The split tool: cuts the selected timber members in two along a plane the user draws as a
// line (vertical through it in the plan, square to the view in a section or elevation). Each
// member the plane crosses keeps the portion on the clicked side; a copy of it takes the other.
// Both are shortened to their portion where their kind allows and carry the split plane as an
// end cut, so that their library part draws the cut face.
#pragma once

#include <memory>
#include <vector>

#include "geometry/cad_point.h"
#include "geometry/matrix.h"
#include "geometry/plane.h"
#include "interaction/rubber_bander.h"
#include "runtime/subscriber.h"
#include "timber/cut_list.h"
#include "tools/rotate_tool.h"

namespace lunvik {
class Drawing;
}  // namespace lunvik

namespace varnholt {

class Crafted;

// The same test as the rotate tool's: timber members, and library-part objects with a 3D model.
class IsSplittable : public IsRotateable {
 public:
  explicit IsSplittable(bool selectedOnly = true) : IsRotateable(selectedOnly) {}
  std::unique_ptr<Filter> clone() const override { return std::make_unique<IsSplittable>(*this); }
};

// The feedback while the side is clicked: the cut line itself, whatever the cursor.
class SideClick : public lunvik::RubberBander {
 public:
  SideClick(const lunvik::CadPoint& start, const lunvik::CadPoint& end) : start_(start), end_(end) {}
  void draw(const lunvik::PolyPoint* last, const lunvik::PolyPoint& cursor, bool drawFlag, bool accepted) override;

 private:
  lunvik::CadPoint start_;
  lunvik::CadPoint end_;
};

// The split plane from three clicks of a drawing (view coordinates in a section or elevation):
// the line p0 -> p1 and the side s. Its normal points to the side s lies on. False for a line
// of no length, or a side click on the plane itself.
bool splitPlaneOf(lunvik::Drawing& drawing, const lunvik::CadPoint& p0, const lunvik::CadPoint& p1,
                  const lunvik::CadPoint& s, lunvik::Plane& plane);

// A member's axis-start frame: x along its axis from its start, y across its width, z across
// its depth, as its library part is drawn.
class MemberFrame {
 public:
  // False when the member's orientation or anchor does not read.
  bool read(const Crafted& member);
  lunvik::CadPoint toLocal(const lunvik::CadPoint& model) const;
  lunvik::Vector3 toLocal(const lunvik::Vector3& model) const;
  lunvik::Vector3 toModel(const lunvik::Vector3& local) const;
  lunvik::CadPoint toModel(const lunvik::CadPoint& local) const;

 private:
  lunvik::Matrix3x3 matrix_;
  lunvik::CadPoint origin_;  // the axis start in the model
};

// One portion of a split member, in the member's axis-start frame: the side it keeps (the
// normal of cut points away from it) and what is written.
struct SplitPortion {
  lunvik::Plane cut;           // the split plane, its normal to the side cut away
  double start = 0;            // where the portion starts along the axis (0 when it keeps its length)
  double length = 0;           // its new length
  bool shortened = false;      // its length follows the portion
  std::vector<int> keptCuts;   // indices of the existing cuts that still bound it
};

// Where a member meets a split plane (both in its axis-start frame). crossed is false when
// the body lies on one side; otherwise kept and other are the portions on the plane's normal
// side and away from it.
struct MemberSplit {
  bool crossed = false;
  bool alongAxis = false;  // the plane runs along the member's axis
  SplitPortion kept;
  SplitPortion other;
};

// Works out the split of a body (its vertices and edges, in the axis-start frame) by a plane
// whose normal points to the side kept, with the member's existing cuts; shorten tells whether
// the portions may take their own lengths.
MemberSplit splitBody(const std::vector<lunvik::CadPoint>& vertices,
                      const std::vector<std::pair<int32_t, int32_t>>& edges, const lunvik::Plane& plane,
                      const CutList& cuts, bool shorten);

// The cut (angle about the axis, tilt, offset) that draws a plane given in the axis-start frame
// of a member of length; the normal points to the side cut away.
void cutOfPlane(const lunvik::Plane& plane, double length, double& a0, double& a1, double& offset);

// True when a member's kind keeps its shape when its length changes: a straight member of
// constant section.
bool lengthFollowsCut(const Crafted& member);

// Writes a portion into a member: placement moved along the axis, length, cuts (the split
// plane first, then the kept cuts of the list in reverse order) and, for a product member,
// `TimberNo` 0. False, the member unchanged, when the cuts do not fit its arrays.
bool applyPortion(Crafted& member, const MemberFrame& frame, const SplitPortion& portion, const CutList& cuts);

// The command ('VRNH', 'SPTL').
class SplitTool : public lunvik::Subscriber {
 public:
  lunvik::EventSpec spec() const override;
  // Runs the tool on the current drawing; always takes the event.
  bool takeEvent(lunvik::Event& event) override;
  // The tool on a drawing; true when a member was split.
  bool run(lunvik::Drawing& drawing);
};

}  // namespace varnholt
