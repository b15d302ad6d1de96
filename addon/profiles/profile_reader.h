// Reading a profile back: the rows of a GDL `put` statement, as New Profile writes them into a
// custom part's 3D script, turned into the polygon they describe.
#pragma once

#include "geometry/cad_poly.h"
#include "runtime/cad_string.h"

namespace varnholt {

// Reads the put list of text (the first "put" in it, letter case ignored) into polygon: rows
// of x, y and a status, a row possibly running over several lines and the last one without
// its comma. Vertices after straight edges, vertices relative to the one before, closing
// vertices, arc centres with arcs by their sweep in degrees, and "-1" rows that close a
// contour and begin a hole. A contour whose last vertex repeats its first is closed without
// the repeat. False, polygon unchanged, when there is no "put", a row is left incomplete, a
// number does not read or the outline is no valid polygon.
bool readProfile(const lunvik::CadString& text, lunvik::CadPoly& polygon);

}  // namespace varnholt
