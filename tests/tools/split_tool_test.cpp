// The split tool's geometry: planes written as cuts and read back, and a box split into
// portions with the cuts that still bound them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/tolerance.h"
#include "tools/split_tool.h"

namespace {

using lunvik::CadPoint;
using lunvik::Plane;
using lunvik::Vector3;
using varnholt::CutList;
using varnholt::SplitPlane;

constexpr double kLength = 4;

// The corners and edges of a box of the length, 0.2 wide and 0.3 deep, centred on the x axis.
void box(double length, std::vector<CadPoint>& vertices, std::vector<std::pair<int32_t, int32_t>>& edges) {
  vertices.clear();
  edges.clear();
  for (double x : {0.0, length})
    for (double y : {-0.1, 0.1})
      for (double z : {-0.15, 0.15}) vertices.emplace_back(x, y, z);
  for (int32_t a = 0; a < 8; ++a)
    for (int32_t b = a + 1; b < 8; ++b) {
      const int32_t differ = a ^ b;
      if (differ == 1 || differ == 2 || differ == 4) edges.emplace_back(a, b);
    }
}

TEST(SplitCuts, APlaneWrittenAsACutReadsBackAsThatPlane) {
  struct Case {
    const char* what;
    CadPoint through;
    Vector3 normal;  // to the side cut away
  } cases[] = {
      {"square at the start", CadPoint(0.5, 0, 0), Vector3(-1, 0, 0)},
      {"square at the far end", CadPoint(3, 0, 0), Vector3(1, 0, 0)},
      {"skew and tilted towards the far end", CadPoint(2, 0.05, -0.1), Vector3(0.8, 0.3, -0.52)},
      {"skew towards the start, turned beyond a quarter", CadPoint(1, 0, 0), Vector3(-0.4, 0.6, -0.7)},
      {"along the axis", CadPoint(0, 0.05, 0), Vector3(0, 1, 0)},
      {"along the axis, turned", CadPoint(0, 0, 0.1), Vector3(0, -0.6, 0.8)},
  };
  for (const Case& c : cases) {
    const Plane plane(c.through, c.normal);
    double a0 = 0, a1 = 0, offset = 0;
    varnholt::cutOfPlane(plane, kLength, a0, a1, offset);
    const SplitPlane back = SplitPlane::fromCut(a0, a1, offset, kLength, CadPoint(0, 0, 0));
    const Vector3 n = c.normal.unit();
    EXPECT_NEAR(back.normal().x, n.x, 1e-9) << c.what;
    EXPECT_NEAR(back.normal().y, n.y, 1e-9) << c.what;
    EXPECT_NEAR(back.normal().z, n.z, 1e-9) << c.what;
    EXPECT_NEAR(back.distance(c.through), 0, 1e-9) << c.what;
  }
}

TEST(SplitBody, ASquareCutAcrossTheMiddleGivesTwoHalves) {
  std::vector<CadPoint> vertices;
  std::vector<std::pair<int32_t, int32_t>> edges;
  box(kLength, vertices, edges);
  CutList cuts;  // square ends, as the templates carry them
  cuts.push_back(std::make_unique<SplitPlane>(SplitPlane::fromCut(0, -lunvik::kHalfPi, 0, kLength, CadPoint())));
  cuts.push_back(std::make_unique<SplitPlane>(SplitPlane::fromCut(0, lunvik::kHalfPi, 0, kLength, CadPoint())));
  // The start side is kept.
  const varnholt::MemberSplit split = varnholt::splitBody(vertices, edges, Plane(CadPoint(2, 0, 0), Vector3(-1, 0, 0)), cuts, true);
  ASSERT_TRUE(split.crossed);
  EXPECT_FALSE(split.alongAxis);
  EXPECT_NEAR(split.kept.start, 0, 1e-12);
  EXPECT_NEAR(split.kept.length, 2, 1e-12);
  EXPECT_NEAR(split.other.start, 2, 1e-12);
  EXPECT_NEAR(split.other.length, 2, 1e-12);
  // Each half keeps the end cut it still has and loses the other.
  EXPECT_EQ(split.kept.keptCuts, std::vector<int>{0});
  EXPECT_EQ(split.other.keptCuts, std::vector<int>{1});
  // The cut of each half faces away from it.
  EXPECT_GT(split.kept.cut.distance(CadPoint(3, 0, 0)), 0);
  EXPECT_GT(split.other.cut.distance(CadPoint(1, 0, 0)), 0);
}

TEST(SplitBody, ASkewCutGivesOverlappingExtentsAndAPlaneThatMissesNoSplit) {
  std::vector<CadPoint> vertices;
  std::vector<std::pair<int32_t, int32_t>> edges;
  box(kLength, vertices, edges);
  const CutList none;
  // At 45 degrees in the width: the cut face spans 0.2 along the axis.
  const Vector3 skew = Vector3(1, 1, 0).unit();
  varnholt::MemberSplit split = varnholt::splitBody(vertices, edges, Plane(CadPoint(1, 0, 0), skew), none, true);
  ASSERT_TRUE(split.crossed);
  EXPECT_NEAR(split.kept.start, 0.9, 1e-12);
  EXPECT_NEAR(split.kept.length, 3.1, 1e-12);
  EXPECT_NEAR(split.other.start, 0, 1e-12);
  EXPECT_NEAR(split.other.length, 1.1, 1e-12);
  // A kind that keeps its length is only cut.
  split = varnholt::splitBody(vertices, edges, Plane(CadPoint(1, 0, 0), skew), none, false);
  EXPECT_FALSE(split.kept.shortened);
  EXPECT_FALSE(split.other.shortened);
  for (const Plane& missing : {Plane(CadPoint(5, 0, 0), Vector3(1, 0, 0)), Plane(CadPoint(0, 0, 0.15), Vector3(0, 0, 1))})
    EXPECT_FALSE(varnholt::splitBody(vertices, edges, missing, none, true).crossed);
  // Along the axis through the middle: crossed, but no split the tool will make.
  split = varnholt::splitBody(vertices, edges, Plane(CadPoint(0, 0, 0), Vector3(0, 1, 0)), none, true);
  EXPECT_TRUE(split.crossed);
  EXPECT_TRUE(split.alongAxis);
}

}  // namespace
