// Reading a put list back into a polygon: what New Profile writes comes back as it was drawn
// (arcs and holes included), the looser forms an older or hand-edited part may hold, and the
// texts that are no profile.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "geometry/cad_poly.h"
#include "profiles/extract_profile.h"
#include "profiles/profile_reader.h"
#include "profiles/profile_writer.h"

namespace {

using lunvik::CadPoint;
using lunvik::CadPoly;
using lunvik::CadString;
using varnholt::ProfileKind;
using varnholt::ProfileWriter;
using varnholt::readProfile;

constexpr double kPi = 3.14159265358979323846;

CadPoly ring(std::initializer_list<std::array<double, 3>> vertices, bool closed = true) {
  CadPoly p(0, 0, closed);
  for (const auto& v : vertices) p.add(v[0], v[1], v[2]);
  return p;
}

// The vertices of a ring as x, y and arc.
std::vector<std::array<double, 3>> corners(const CadPoly& p) {
  std::vector<std::array<double, 3>> out;
  for (std::size_t i = 0; i < p.vertexCount(); ++i)
    out.push_back({p.vertex(i).getX(), p.vertex(i).getY(), p.vertex(i).arcAngle()});
  return out;
}

void expectSameRing(const CadPoly& read, const CadPoly& drawn) {
  ASSERT_EQ(read.vertexCount(), drawn.vertexCount());
  EXPECT_EQ(read.isClosed(), drawn.isClosed());
  const auto a = corners(read), b = corners(drawn);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[i][std::size_t(k)], b[i][std::size_t(k)], 1e-7) << i << " " << k;
}

TEST(ProfileReader, WhatTheWriterWritesComesBackWithItsArcsAndHoles) {
  CadPoly drawn = ring({{0, 0, 0}, {2, 0, 0}, {2, 1, kPi}, {0, 1, 0}});
  drawn.addHole(std::make_unique<CadPoly>(ring({{0.5, 0.25, 0}, {1, 0.25, 0}, {1, 0.75, 0}, {0.5, 0.75, 0}})));
  for (ProfileKind kind : {ProfileKind::elevation, ProfileKind::section, ProfileKind::lathe}) {
    ProfileWriter writer(kind, 1);
    const CadString text = writer.putList(drawn);
    CadPoly read;
    ASSERT_TRUE(readProfile(text, read)) << int(kind);
    expectSameRing(read, drawn);
    ASSERT_EQ(read.holeCount(), 1u);
    expectSameRing(read.hole(0), drawn.hole(0));
    // Read and written again, the text is the same to the byte.
    EXPECT_EQ(ProfileWriter(kind, 1).putList(read).str(), text.str()) << int(kind);
  }
}

TEST(ProfileReader, AnOpenProfileStaysOpen) {
  const CadPoly drawn = ring({{0, 0, 0}, {1, 0, 0}, {1, 2, -kPi / 2}}, false);
  CadPoly read;
  ASSERT_TRUE(readProfile(ProfileWriter(ProfileKind::elevation, 1).putList(drawn), read));
  expectSameRing(read, drawn);
  EXPECT_EQ(read.holeCount(), 0u);
}

TEST(ProfileReader, LooserFormsReadAsTheWriterMeansThem) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::array<double, 3>> vertices;
    bool closed;
  } cases[] = {
      {"last row without its comma, no closing repeat", "PUT 0,0,15, 1,0,15, 1,1,15", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false},
      {"a row split over two lines", "put 0,0,15,\r\n1,\n0,15,\n1,1,15,\n0,0,15", {{1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, true},
      {"relative and closing rows", "!profile\nput 0,0,15,\n2,0,115,\n0,1,115,\n0,0,715", {{2, 0, 0}, {2, 1, 0}, {0, 0, 0}}, true},
      {"blanks and tabs around lines", "put \t0,0,2,  \r\n\t1,0,2,\r\n 1,1,2 \r\n", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false},
      {"unknown statuses ignored", "put 0,0,15,\n5,5,305,\n1,0,15,\n1,1,15", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false},
  };
  for (const Case& c : cases) {
    CadPoly read;
    ASSERT_TRUE(readProfile(CadString(c.text), read)) << c.name;
    EXPECT_EQ(read.isClosed(), c.closed) << c.name;
    EXPECT_EQ(corners(read), c.vertices) << c.name;
  }
}

TEST(ProfileReader, TextsThatAreNoProfileAreRefusedAndLeaveThePolygon) {
  const char* texts[] = {
      "",                                   // nothing
      "0,0,15,\n1,0,15,\n1,1,15",           // no put
      "put 0,0,15,\n1,0,15,\n1,1",          // a row left incomplete
      "put 0,0,15,\n1,zero,15,\n1,1,15",    // a number that does not read
      "put 0,0,15,\n1,0,1.5,\n1,1,15",      // a status that is no whole number
      "put 0,0,15",                         // one vertex is no outline
      "put 0,0,15,\n1e999,0,15,\n1,1,15",   // a coordinate out of range
  };
  for (const char* text : texts) {
    CadPoly read = ring({{7, 7, 0}, {8, 7, 0}, {8, 8, 0}});
    EXPECT_FALSE(readProfile(CadString(text), read)) << text;
    EXPECT_EQ(read.vertexCount(), 3u) << text;
    EXPECT_EQ(read.vertex(0).getX(), 7) << text;
  }
}

TEST(ExtractedProfile, TurnsAQuarterAndPutsItsFirstVertexOnTheClick) {
  // The part's frame: x along the section's height, y across; the drawing gets it turned back.
  CadPoly placed;
  ASSERT_TRUE(varnholt::placedProfile(CadString("put 0,0,15,\n2,0,15,\n2,1,15,\n0,0,15"), CadPoint(5, 3, 0), placed));
  ASSERT_EQ(placed.vertexCount(), 3u);
  EXPECT_TRUE(placed.isClosed());
  const auto c = corners(placed);
  EXPECT_NEAR(c[0][0], 5, 1e-12);
  EXPECT_NEAR(c[0][1], 3, 1e-12);
  // The closed ring starts at (2, 0): with (2, 1) and (0, 0) turned a quarter it is (0, 2),
  // (-1, 2) and (0, 0), moved so that its first vertex lies on the click.
  EXPECT_NEAR(c[1][0], 4, 1e-12);
  EXPECT_NEAR(c[1][1], 3, 1e-12);
  EXPECT_NEAR(c[2][0], 5, 1e-12);
  EXPECT_NEAR(c[2][1], 1, 1e-12);
}

}  // namespace
