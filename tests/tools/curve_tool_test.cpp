// The curve tools' edge cuts: the planes that trim a curved member to its clipping edges,
// against hand values, with the chord through the inner points when an edge runs on through
// the band's hole.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/cad_arc.h"
#include "tools/curve_tool.h"

namespace {

using lunvik::CadArc;
using lunvik::CadPoint;
using lunvik::Plane;
using varnholt::CurveClicks;

// An arch of outer radius 1.5 about the origin, its middle at (0, 1.5), under a clipping
// origin at (0, 2): the edges O-A and O-B each lie 1.2 from the centre, and A, B on the outer
// circle at (+-0.42, 1.44). The member's frame has its chord from (-1.5, 0) to (1.5, 0).
CurveClicks arch() {
  CurveClicks c;
  c.origin = CadPoint(0, 2, 0);
  c.start = CadPoint(0.42, 1.44, 0);
  c.end = CadPoint(-0.42, 1.44, 0);
  c.edge = CadArc(c.start, CadPoint(0, 1.5, 0), c.end);
  return c;
}

TEST(CurveEdgeCuts, AnEdgeThroughTheHoleBringsTheChordThroughItsInnerPoints) {
  // The chord lies where the edges first meet the inner edge (radius 1.5 - band): by hand, at
  // height 1.2 * 0.6 + 0.8 * sqrt(inner^2 - 1.2^2) along the edge's direction (0.6, -0.8).
  struct Case {
    double band;
    bool chord;
    double chordHeight;  // in the member's frame (z)
  } cases[] = {
      {0.2, true, 1.12},    // inner 1.3: crossings (0.66, 1.12) and (1.26, 0.32); the first
      {0.27, true, 0.936},  // inner 1.23: (0.798, 0.936) and (1.122, 0.504)
      {0.3, true, 0.72},    // inner 1.2: the edges touch the inner edge at (+-0.96, 0.72)
      {0.35, false, 0},     // inner 1.15: the edges miss the hole
  };
  const CurveClicks clicks = arch();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.band);
    const std::vector<Plane> planes = varnholt::edgeCutPlanes(clicks.edge, 1.5, c.band, clicks);
    ASSERT_EQ(planes.size(), c.chord ? 3u : 2u);
    if (c.chord) {
      // Level across the member, cutting away what lies below it.
      const Plane& chord = planes[0];
      EXPECT_NEAR(chord.normal().x, 0, 1e-9);
      EXPECT_NEAR(chord.normal().z, -1, 1e-9);
      EXPECT_NEAR(chord.distance(CadPoint(1.5, 0, c.chordHeight)), 0, 1e-9);
    }
    // Then B's edge and A's, by hand: through O (1.5, 0, 2) with normals (-+0.8, 0, 0.6).
    const Plane& b = planes[c.chord ? 1 : 0];
    const Plane& a = planes[c.chord ? 2 : 1];
    EXPECT_NEAR(b.normal().x, -0.8, 1e-9);
    EXPECT_NEAR(b.normal().z, 0.6, 1e-9);
    EXPECT_NEAR(a.normal().x, 0.8, 1e-9);
    EXPECT_NEAR(a.normal().z, 0.6, 1e-9);
    for (const Plane* p : {&a, &b}) EXPECT_NEAR(p->distance(CadPoint(1.5, 0, 2)), 0, 1e-9);
    // Every plane keeps the top of the band.
    for (const Plane& p : planes) EXPECT_LT(p.distance(CadPoint(1.5, 0, 1.5 - c.band / 2)), 0);
  }
}

TEST(CurveEdgeCuts, AnOriginOnTheCentresSideTakesNoChord) {
  // The knee between two faces meeting at O: the origin lies on the centre's side of A-B, so
  // edges through the hole leave nothing stray beyond them.
  struct Case {
    const char* what;
    CadPoint origin, start, end, through;
    double band;
    std::size_t cuts;
  } cases[] = {
      {"knee", {30, 0, 0}, {30, 1, 0}, {31, 0, 0}, {30.8, 0.8, 0}, 0.141, 2},
      {"origin at the centre", {0, 0, 0}, {1.5, 0, 0}, {0, 1.5, 0}, {1.5 / std::sqrt(2.0), 1.5 / std::sqrt(2.0), 0},
       0.2, 2},
  };
  for (const Case& c : cases) {
    CurveClicks clicks;
    clicks.origin = c.origin;
    clicks.start = c.start;
    clicks.end = c.end;
    clicks.edge = CadArc(c.start, c.through, c.end);
    const std::vector<Plane> planes = varnholt::edgeCutPlanes(clicks.edge, clicks.edge.radius(), c.band, clicks);
    EXPECT_EQ(planes.size(), c.cuts) << c.what;
    for (const Plane& p : planes) EXPECT_NEAR(p.normal().y, 0, 1e-12) << c.what;
  }
}

}  // namespace
