// The curve tools: Make Equal Curve and Make Unequal Curve place a new "Curved Timber" member,
// a circular band whose outer edge is an arc through three clicked points and whose ends are
// trimmed by the two edges that meet at a clicked origin (the faces of a post and a beam
// between which a curved brace sits).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/cad_arc.h"
#include "geometry/cad_point.h"
#include "geometry/plane.h"
#include "interaction/controls.h"
#include "interaction/dialog.h"
#include "interaction/interface_event.h"
#include "interaction/rubber_bander.h"
#include "runtime/subscriber.h"
#include "tools/tool_support.h"

namespace lunvik {
class Drawing;
class ParametricSource;
class Specification;
class Storey;
}  // namespace lunvik

namespace varnholt {

class ClickPlane;
class Curved;
class FramePrefs;

// Feedback for the end of an unequal curve's first arc edge: the lines O-A, O-cursor and
// A-cursor.
class RubberChord : public lunvik::RubberBander {
 public:
  RubberChord(const lunvik::CadPoint& origin, const lunvik::CadPoint& start) : origin_(origin), start_(start) {}
  void draw(const lunvik::PolyPoint* last, const lunvik::PolyPoint& cursor, bool drawFlag, bool accepted) override;

 private:
  lunvik::CadPoint origin_, start_, cursor_;
};

// Feedback for the curvature: the arc through A, the cursor and B.
class RubberRadius : public lunvik::RubberBander {
 public:
  RubberRadius(const lunvik::CadPoint& start, const lunvik::CadPoint& end) : start_(start), end_(end) {}
  void draw(const lunvik::PolyPoint* last, const lunvik::PolyPoint& cursor, bool drawFlag, bool accepted) override;

 private:
  lunvik::CadPoint start_, end_, cursor_;
};

// Feedback for the second arc edge: the first arc edge and a copy about its centre through the
// cursor.
class RubberOffset : public lunvik::RubberBander {
 public:
  explicit RubberOffset(const lunvik::CadArc& edge) : edge_(edge), copy_(edge) {}
  void draw(const lunvik::PolyPoint* last, const lunvik::PolyPoint& cursor, bool drawFlag, bool accepted) override;

 private:
  lunvik::CadArc edge_, copy_;
};

// Draws an arc as 36 rubber lines; false when the host stops drawing.
bool drawArcLines(lunvik::RubberBander& bander, const lunvik::CadArc& arc);

// Dialog 32510 "Curve Geometry": the radial width, the thickness, the level (relative to the
// storey and to project zero; in the plan only) and the layer of the new member.
class CurveDialog : public lunvik::Dialog {
 public:
  static constexpr int32_t kResource = 32510;

  // width: the clicked radial width (the stored one when within 0.001 of 0); storey: the
  // current storey, or null; layers: the project's layers, asked about the chosen one.
  CurveDialog(FramePrefs& prefs, double width, bool plan, const lunvik::Storey* storey,
              lunvik::Specification* layers = nullptr);
  void setupControls() override;

  // Item 12 follows item 9: the level plus the storey's elevation.
  class LevelSub : public lunvik::ItemSubscriber {
   public:
    explicit LevelSub(CurveDialog& dialog) : dialog_(dialog) {}
    bool itemChanged(lunvik::ItemEvent& event) override;

   private:
    CurveDialog& dialog_;
  };
  // Item 9 follows item 12: the level above project zero less the storey's elevation.
  class AbsSub : public lunvik::ItemSubscriber {
   public:
    explicit AbsSub(CurveDialog& dialog) : dialog_(dialog) {}
    bool itemChanged(lunvik::ItemEvent& event) override;

   private:
    CurveDialog& dialog_;
  };

 private:
  // How the chosen layer stands: to be used, declined by the user (shown hidden or locked), or
  // unusable (the host could not give it, or not show and unlock it).
  enum class LayerAnswer { use, declined, unusable };

  // OK: stores the values into the preferences; a field that does not read, or a hidden or
  // locked layer the user does not want shown and unlocked, keeps the dialog open, and an
  // unusable layer ends it as cancelled after an error alert.
  bool confirm(lunvik::ActionEvent& event);
  // The chosen layer, after the question when it is hidden or locked.
  LayerAnswer chosenLayer(int16_t layer);

  FramePrefs& prefs_;
  double width_;
  bool plan_;
  const lunvik::Storey* storey_;
  lunvik::Specification* layers_;
  lunvik::LengthText* radial_ = nullptr;
  lunvik::LengthText* thickness_ = nullptr;
  lunvik::LengthText* level_ = nullptr;
  lunvik::LengthText* absolute_ = nullptr;
  lunvik::LayerMenu* layer_ = nullptr;
};

// The clicks of a curve: the clipping origin, the outer edge and the radial width.
struct CurveClicks {
  lunvik::CadPoint origin;  // O
  lunvik::CadPoint start;   // A
  lunvik::CadPoint end;     // B
  lunvik::CadArc edge;      // the outer edge, counter-clockwise from A to B
};

// The radial width a fifth click gives against the clicked arc: the arc becomes the outer edge
// (its radius grows when the click lies outside it); a click on the arc gives stored.
double clickedWidth(lunvik::CadArc& arc, const lunvik::CadPoint& offsetPoint, double stored);

// A new "Curved Timber" member over an arc edge (the outer edge of the band): its chord the
// arc's diameter square to the arc's middle direction, with the band rising towards that
// middle; radialWidth across the band (`profWide`), thickness across its plane (`timberWid`).
// Clicked in the plan, the band lies flat with its top at the level; clicked in a section or
// elevation (clicks), it stands in the view's plane, centred on the cut line, at the clicked
// heights on the plan's current storey. Null when the part does not read or the arc is
// degenerate.
std::unique_ptr<Curved> newCurvedMember(lunvik::ParametricSource& part, const lunvik::CadArc& edge, double radialWidth,
                                        double thickness, double topLevel, const ClickPlane* clicks = nullptr);

// The planes that trim a curved member of outer radius r and radial width band over edge to
// the edges O-A and O-B, in the member's frame (x along its chord from its start, z towards the
// arc's middle), in cut order, each cutting away the side its normal points to: first, when the
// origin lies beyond the chord A-B and an edge runs on through the band's inner edge, the chord
// through the inner points where the edges meet that inner edge (what lies beyond them would
// be left as stray pieces); then each edge plane that crosses the band, B's first. Every plane
// keeps the band's middle.
std::vector<lunvik::Plane> edgeCutPlanes(const lunvik::CadArc& edge, double r, double band, const CurveClicks& clicks);

// Writes the cuts of edgeCutPlanes into a curved member. Answers the number of cuts.
int32_t writeEdgeCuts(Curved& member, const lunvik::CadArc& edge, const CurveClicks& clicks);

// The shared command: equal makes B lie on the circle about O through A.
class CurveTool : public DrawingCommand {
 public:
  explicit CurveTool(bool equal) : equal_(equal) {}
  lunvik::EventSpec spec() const override;
  // The command on a drawing; true when a member was made.
  bool run(lunvik::Drawing& drawing) override;

 private:
  bool equal_;
};

// Make Equal Curve ('VRNH', 'ECTL').
class InsertEqualCurveTool : public CurveTool {
 public:
  InsertEqualCurveTool() : CurveTool(true) {}
};

// Make Unequal Curve ('VRNH', 'UCTL').
class InsertUnequalCurveTool : public CurveTool {
 public:
  InsertUnequalCurveTool() : CurveTool(false) {}
};

}  // namespace varnholt
