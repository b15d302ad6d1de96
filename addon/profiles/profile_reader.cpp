/*
 * Parses the rows after the first "put" into a CadPoly. The text is split into lines and commas;
 * every three fields become x, y and a whole-number status, and the row lambda turns each into a
 * vertex of the current contour, an arc centre or a contour break. Contours after the first become
 * holes of the first, and the result must pass a final validity check.
 */
#include "profiles/profile_reader.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "geometry/tolerance.h"

namespace varnholt {

using lunvik::CadPoly;
using lunvik::PolyPoint;

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// Trims spaces and tabs, then strtod must consume all the rest with no range error and a finite
// result: " 1.5 " reads 1.5, while "1.5m", "" and "1e999" fail and leave value unchanged.
bool readNumber(const std::string& field, double& value) {
  std::size_t a = field.find_first_not_of(" \t");
  if (a == std::string::npos) return false;
  std::size_t b = field.find_last_not_of(" \t");
  const std::string text = field.substr(a, b - a + 1);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// The status must be whole and within ±1e9 so the long conversion cannot overflow: "100.0" gives
// 100, "2.5" fails.
bool readStatus(const std::string& field, long& status) {
  double value = 0;
  if (!readNumber(field, value) || value != std::floor(value) || std::fabs(value) > 1e9) return false;
  status = long(value);
  return true;
}

bool samePoint(const PolyPoint& a, const PolyPoint& b) {
  return std::fabs(a.getX() - b.getX()) <= lunvik::kTolerance && std::fabs(a.getY() - b.getY()) <= lunvik::kTolerance;
}

// One contour as it is read.
struct Contour {
  std::vector<PolyPoint> vertices;
  bool closed = false;
};

// Closes a contour whose last vertex repeats its first, dropping the first: the last keeps the
// edge that arrives at it, which closes the ring.
bool closeRepeated(Contour& contour) {
  if (contour.vertices.size() < 2 || !samePoint(contour.vertices.front(), contour.vertices.back())) return false;
  contour.vertices.erase(contour.vertices.begin());
  contour.closed = true;
  return true;
}

CadPoly ring(const Contour& contour) {
  CadPoly poly(contour.vertices.size(), 0, contour.closed);
  for (const PolyPoint& v : contour.vertices) poly.push_back(new PolyPoint(v.getX(), v.getY(), 0, v.arcAngle(), 0));
  return poly;
}

}  // namespace

bool readProfile(const lunvik::CadString& text, CadPoly& polygon) {
  std::string lower = text.str();
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t put = lower.find("put");
  if (put == std::string::npos) return false;
  // tolower keeps the length, so the position found in the lowered copy also fits the original
  // text the rows come from.
  const std::string rows = text.str().substr(put + 3);

  // Each "-1" row appends a contour, so the back one is always the one being read.
  std::vector<Contour> contours(1);
  // The centre holds over rows and contours until the next status-9 row.
  PolyPoint centre;
  std::vector<std::string> pending;
  auto vertex = [&](double x, double y, double arc) {
    contours.back().vertices.push_back(PolyPoint(x, y, 0, arc, 0));
  };
  auto row = [&](double x, double y, long status) {
    Contour& current = contours.back();
    // Statuses of 1 and above are grouped by hundreds: 100 and 199 give kind 1, 900 gives 9, 4000
    // gives 40, but status 1 gives kind 0; zero and negatives stay as they are.
    const long kind = status < 1 ? status : status / 100;
    switch (kind) {
      case 0: vertex(x, y, 0); break;
      case 1:
        // A relative or closing vertex needs a vertex before it; without one the whole read fails.
        if (current.vertices.empty()) return false;
        vertex(current.vertices.back().getX() + x, current.vertices.back().getY() + y, 0);
        break;
      case 7:
        if (current.vertices.empty()) return false;
        vertex(current.vertices.front().getX(), current.vertices.front().getY(), 0);
        break;
      case 9: centre = PolyPoint(x, y, 0); break;
      case 40: {
        if (current.vertices.empty()) return false;
        const PolyPoint& from = current.vertices.back();
        const double dx = from.getX() - centre.getX(), dy = from.getY() - centre.getY();
        // The radius is the centre's distance to the last vertex, and the angle turns by the
        // sweep: centre (0,0), last vertex (1,0) and y = 90 give vertex (0,1) with arc angle π/2.
        const double radius = std::hypot(dx, dy), sweep = y * kRadiansPerDegree;
        const double end = std::atan2(dy, dx) + sweep;
        vertex(centre.getX() + radius * std::cos(end), centre.getY() + radius * std::sin(end), sweep);
        break;
      }
      case -1:
        // The contour ends here. A closing vertex that repeats the first goes, as at the end
        // of the list: a ring with a repeated corner has an edge of no length.
        if (!closeRepeated(current)) current.closed = true;
        contours.emplace_back();
        break;
      default: break;
    }
    return true;
  };

  std::size_t at = 0;
  bool last = false;
  // The first line without a trailing comma is the last one read; text after it is ignored.
  while (at <= rows.size() && !last) {
    std::size_t stop = rows.find_first_of("\r\n", at);
    if (stop == std::string::npos) stop = rows.size();
    std::string line = rows.substr(at, stop - at);
    at = stop + 1;
    const std::size_t a = line.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) {
      if (stop == rows.size()) break;
      continue;
    }
    line = line.substr(a, line.find_last_not_of(" \t\r\n") - a + 1);
    if (line.back() != ',') {
      last = true;
      line += ',';
    }
    std::size_t from = 0;
    // Fields gather in pending across lines, so "1, 2," followed by "100" reads as the one row (1,
    // 2, 100).
    for (std::size_t comma = line.find(','); comma != std::string::npos; comma = line.find(',', from)) {
      pending.push_back(line.substr(from, comma - from));
      from = comma + 1;
      if (pending.size() < 3) continue;
      double x = 0, y = 0;
      long status = 0;
      if (!readNumber(pending[0], x) || !readNumber(pending[1], y) || !readStatus(pending[2], status)) return false;
      pending.clear();
      if (!row(x, y, status)) return false;
    }
  }
  if (!pending.empty()) return false;

  // The contour being read when the list ended: closed by a repeated first vertex, else open;
  // a hole that is no polygon (the empty one a final "-1" row begins) is dropped.
  Contour& end = contours.back();
  // The outer contour is never dropped here; if it is invalid, the check below fails the read.
  if (!closeRepeated(end) && contours.size() > 1 && !ring(end).isValid(false)) contours.pop_back();
  CadPoly read = ring(contours.front());
  for (std::size_t h = 1; h < contours.size(); ++h) read.addHole(std::make_unique<CadPoly>(ring(contours[h])));
  if (!read.isValid(false)) return false;
  polygon = std::move(read);
  return true;
}

}  // namespace varnholt
