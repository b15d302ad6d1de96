/*
 * Implements the product's timber members on top of the crafted object's parameter access. Most
 * methods read or write one named library-part parameter, and joint parameters are looked up by
 * joint index in five-entry name tables. updateScheduleData drives the schedule path: it stores
 * the host's volume, derives sizes from the bounding block through setRoundedDimensions (which
 * fills cache_), then calls layoutJoints to place the joints along the axis clipped by the cuts.
 * Extensions and hours of locked joints come from the project's joint preferences. The kind
 * classes override axis paths, anchoring, box sync and version upgrades.
 */
#include "timber/framing_member.h"

#include <algorithm>
#include <cmath>

#include "geometry/tolerance.h"
#include "model/component_source.h"
#include "model/library.h"
#include "model/project.h"
#include "prefs/joint_prefs.h"
#include "runtime/addon.h"
#include "runtime/environment.h"
#include "runtime/host_interface.h"
#include "timber/axis_path.h"
#include "timber/increments.h"
#include "timber/parameter_access.h"

namespace varnholt {

using lunvik::CadPoint;
using lunvik::CadString;
using lunvik::kHalfPi;
using lunvik::kPi;
using lunvik::kTolerance;

namespace {

// Each table is indexed by JointIndex: entry 0 is the start joint, 1 the end joint, 2-4 the
// intermediate joints, so all five tables must keep that order.
constexpr const char* kTypeNames[] = {"JuncTypeSt", "JuncTypeEn", "IntJuncType1", "IntJuncType2", "IntJuncType3"};
constexpr const char* kValidNames[] = {"ValidSt", "ValidEn", "IntValid1", "IntValid2", "IntValid3"};
constexpr const char* kLockNames[] = {"StLock", "EnLock", "J1Lock", "J2Lock", "J3Lock"};
constexpr const char* kTimeNames[] = {"TimeAllocSt", "TimeAllocEn", "IntTimeAll1", "IntTimeAll2", "IntTimeAll3"};
constexpr const char* kOffsetNames[] = {"startOffset", "endOffset", "IntOffset1", "IntOffset2", "IntOffset3"};

// Shared bounds check for the joint name accessors; any index outside 0 to kJointCount-1 gives
// null instead of reading past the table.
const char* pick(const char* const* names, int which) { return which >= 0 && which < kJointCount ? names[which] : nullptr; }

// The accuracy the host is asked to compute quantities to.
constexpr double kQuantityAccuracy = 0.00001;

// Takes item number item from the environment's string list 32521. When the host has no text for
// it, the given English fallback is used.
CadString fixedName(int32_t item, const char* fallback) {
  CadString text = lunvik::Environment::instance().string(32521, item);
  return text.empty() ? CadString(fallback) : text;
}

// Null when there is no add-on, no open project, or the project's store entry under
// JointPrefs::kCode is not a JointPrefs; callers treat null as "no preferences".
JointPrefs* jointPreferences() {
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Project* project = addon ? addon->project() : nullptr;
  return project ? dynamic_cast<JointPrefs*>(project->store().get(JointPrefs::kCode)) : nullptr;
}

// Writes value number index of a number parameter counted row by row.
bool writeFlat(lunvik::ParameterList& list, const char* name, int32_t index, double value) {
  // A flat index is split by the column count; for example, index 2 of a 1x3 array goes to row 0,
  // column 2, while in a 3x1 array it goes to row 2, column 0.
  int32_t rows = 0, columns = 0;
  if (!parameterShape(list, name, rows, columns) || columns <= 0) return false;
  return writeCell(list, name, index / columns, index % columns, value);
}

// Returns a new vector with every point moved by the same offset; the input is left as it is.
std::vector<CadPoint> shifted(const std::vector<CadPoint>& points, const CadPoint& by) {
  std::vector<CadPoint> out;
  out.reserve(points.size());
  for (const CadPoint& p : points) out.push_back(p + by);
  return out;
}

}  // namespace

// Kinds not listed give an empty name, which libraryPart turns into an empty component link.
CadString libraryPartName(TimberKind kind) {
  switch (kind) {
    case TimberKind::rectilinear: return fixedName(32, "Rectilinear");
    case TimberKind::taper: return fixedName(33, "Tapered Timber");
    case TimberKind::peg: return fixedName(34, "Peg");
    case TimberKind::jowl: return fixedName(35, "Jowl Post");
    case TimberKind::camber: return fixedName(36, "Cambered Timber");
    case TimberKind::squareRound: return fixedName(38, "Square to Round Post");
    case TimberKind::roundTaper: return fixedName(39, "Round Tapered");
    case TimberKind::round: return fixedName(37, "Round");
    case TimberKind::curved: return fixedName(7, "Curved Timber");
    case TimberKind::assembly: return fixedName(11, "Assembly");
    default: return CadString();
  }
}

const char* FramingMember::jointTypeName(int which) { return pick(kTypeNames, which); }
const char* FramingMember::jointValidName(int which) { return pick(kValidNames, which); }
const char* FramingMember::jointLockName(int which) { return pick(kLockNames, which); }
const char* FramingMember::jointTimeName(int which) { return pick(kTimeNames, which); }
const char* FramingMember::jointOffsetName(int which) { return pick(kOffsetNames, which); }

bool FramingMember::jointType(int which, CadString& type) const { return getText(jointTypeName(which), type); }
bool FramingMember::setJointType(int which, const CadString& type) { return putText(jointTypeName(which), type); }
bool FramingMember::jointValid(int which, bool& on) const { return getFlag(jointValidName(which), on); }
bool FramingMember::setJointValid(int which, bool on) { return putNumber(jointValidName(which), on ? 1 : 0); }
bool FramingMember::jointLock(int which, bool& on) const { return getFlag(jointLockName(which), on); }
bool FramingMember::jointTime(int which, double& hours) const { return getNumber(jointTimeName(which), hours); }
bool FramingMember::jointOffset(int which, double& value) const { return getNumber(jointOffsetName(which), value); }

bool FramingMember::startOffset(double& value) const { return jointOffset(kStartJoint, value); }
bool FramingMember::endOffset(double& value) const { return jointOffset(kEndJoint, value); }
bool FramingMember::stLock(bool& on) const { return jointLock(kStartJoint, on); }
bool FramingMember::enLock(bool& on) const { return jointLock(kEndJoint, on); }
bool FramingMember::setTimberNo(int32_t number) { return putNumber("TimberNo", number); }
bool FramingMember::setJointOffset(int which, double value) { return putNumber(jointOffsetName(which), value); }

bool FramingMember::setJointPosition(int index, const CadPoint& point) {
  int32_t rx = 0, ry = 0, rz = 0, c = 0;
  // The index must be a row of all three coordinate arrays; the column count c is read but only
  // column 0 is written.
  if (index < 0 || !parameterShape(parameters(), "jointX", rx, c) || !parameterShape(parameters(), "jointY", ry, c) ||
      !parameterShape(parameters(), "jointZ", rz, c) || index >= rx || index >= ry || index >= rz)
    return false;
  // The writes short-circuit, so a failed X write leaves Y and Z unchanged.
  return writeCell(parameters(), "jointX", index, 0, point.getX()) &&
         writeCell(parameters(), "jointY", index, 0, point.getY()) &&
         writeCell(parameters(), "jointZ", index, 0, point.getZ());
}

bool FramingMember::copyDisplaySettings(const FramingMember& from) {
  bool ok = true;
  // Only the settings the source member actually has are copied; a failed write makes the result
  // false but the loop keeps copying the rest.
  for (const char* name : {"timberPen", "fillPen", "circPenAll", "circPenUn", "cutTextPen", "jointTextHt", "cutTextHt",
                           "showSyms3", "showCutID", "showLabel"}) {
    double value = 0;
    if (from.getNumber(name, value)) ok = putNumber(name, value) && ok;
  }
  CadString symbols;
  if (from.getText("showSyms", symbols)) ok = putText("ShowSyms", symbols) && ok;
  // The layer is copied even when some parameter writes failed.
  setTimberLayer(from.timberLayer());
  return ok;
}

// ---- assembly homes ----

namespace {

// Parameter names of the two home origins, in x, y, z order as readOrigin and writeOrigin expect.
constexpr const char* kModelOrigin[3] = {"xOrig3D", "yOrig3D", "zOrig3D"};
constexpr const char* kPlanOrigin[3] = {"xOrig2D", "yOrig2D", "zOrig2D"};

}  // namespace

bool FramingMember::readOrigin(const char* const (&names)[3], CadPoint& point) const {
  double x = 0, y = 0, z = 0;
  // All three coordinates must be readable; otherwise point is left untouched.
  if (!getNumber(names[0], x) || !getNumber(names[1], y) || !getNumber(names[2], z)) return false;
  point = CadPoint(x, y, z);
  return true;
}

bool FramingMember::writeOrigin(const char* const (&names)[3], const CadPoint& point) {
  CadPoint was;
  // The read acts only as a presence check; its value is discarded.
  if (!readOrigin(names, was)) return false;
  return putNumber(names[0], point.getX()) && putNumber(names[1], point.getY()) && putNumber(names[2], point.getZ());
}

bool FramingMember::swivel3D(double& value) const { return getNumber("swivel3D", value); }
bool FramingMember::incline3D(double& value) const { return getNumber("incline3D", value); }
bool FramingMember::rotate3D(double& value) const { return getNumber("rotate3D", value); }
bool FramingMember::origin3D(CadPoint& point) const { return readOrigin(kModelOrigin, point); }
bool FramingMember::swivel2D(double& value) const { return getNumber("swivel2D", value); }
bool FramingMember::incline2D(double& value) const { return getNumber("incline2D", value); }
bool FramingMember::rotate2D(double& value) const { return getNumber("rotate2D", value); }
bool FramingMember::origin2D(CadPoint& point) const { return readOrigin(kPlanOrigin, point); }
bool FramingMember::storeModelHome() { return storeHome(true); }
bool FramingMember::storePlanHome() { return storeHome(false); }
bool FramingMember::setSwivel3D(double value) { return putNumber("swivel3D", value); }
bool FramingMember::setIncline3D(double value) { return putNumber("incline3D", value); }
bool FramingMember::setRotate3D(double value) { return putNumber("rotate3D", value); }
bool FramingMember::setOrigin3D(const CadPoint& point) { return writeOrigin(kModelOrigin, point); }
bool FramingMember::setSwivel2D(double value) { return putNumber("swivel2D", value); }
bool FramingMember::setIncline2D(double value) { return putNumber("incline2D", value); }
bool FramingMember::setRotate2D(double value) { return putNumber("rotate2D", value); }
bool FramingMember::setOrigin2D(const CadPoint& point) { return writeOrigin(kPlanOrigin, point); }

// Keeps the plan placement's x and y but takes z from the element's elevation, so the stored home
// holds a height rather than the local placement height.
CadPoint FramingMember::absolutePlacement() const {
  const CadPoint at = placement();
  return CadPoint(at.getX(), at.getY(), timberElement().elevation(true));
}

// Swivel and incline must both be readable before anything is written. The four setters
// short-circuit, so a failed write stops the later ones and can leave a home partly updated.
bool FramingMember::storeHome(bool model) {
  double swivelNow = 0, inclineNow = 0;
  if (!swivel(swivelNow) || !incline(inclineNow)) return false;
  const double rotation = planAngle();
  const CadPoint origin = absolutePlacement();
  if (model)
    return setSwivel3D(swivelNow) && setIncline3D(inclineNow) && setRotate3D(rotation) && setOrigin3D(origin);
  return setSwivel2D(swivelNow) && setIncline2D(inclineNow) && setRotate2D(rotation) && setOrigin2D(origin);
}

// ---- names and parts ----

bool FramingMember::timberName(CadString& name) const {
  // An empty stored name falls back to the name of the library part this member was placed from.
  CadString stored;
  if (!getText("timberName", stored)) return false;
  if (stored.empty()) {
    lunvik::Library* library = lunvik::projectLibrary();
    // Lamps are looked up among lamp parts, all other element types among object parts.
    int32_t type = timberElement().typeID() == platform::kLamp ? platform::kPartLamp : platform::kPartObject;
    lunvik::ComponentLink link(type, libraryIndex(), library);
    if (library && link.isValid()) {
      std::unique_ptr<lunvik::ComponentSource> source = library->getElement(link);
      if (source) stored = source->name();
    }
  }
  name = stored;
  // True even when the library lookup found nothing, in which case name is empty.
  return true;
}

bool FramingMember::setTimberName(const CadString& name) { return putText("timberName", name); }

// Finds the part by its kind's name in the project library; kinds without a name get an empty
// link.
lunvik::ComponentLink FramingMember::libraryPart() const {
  CadString name = libraryPartName(kind());
  if (name.empty()) return lunvik::ComponentLink();
  return lunvik::ComponentLink(name, platform::kPartObject, lunvik::projectLibrary());
}

// ---- extensions and hours ----

namespace {

// A failed lock read makes the whole extension fail. An unlocked joint uses its own length
// parameter. A locked joint uses the preference joint whose name equals its type; when several
// match, the last one wins, and with no preferences, no type or no match the value is 0.
bool extension(const FramingMember& member, const JointPrefs* joints, int which, const char* own, double& value) {
  bool locked = false;
  if (!member.jointLock(which, locked)) return false;
  if (!locked) return member.getNumber(own, value);
  double length = 0;
  CadString type;
  if (joints && member.jointType(which, type))
    for (const auto& joint : joints->joints())
      if (joint->name == type) length = joint->additionalLength;
  value = length;
  return true;
}

}  // namespace

bool FramingMember::startExtension(const JointPrefs* joints, double& value) const {
  return extension(*this, joints, kStartJoint, "extLenSt", value);
}
bool FramingMember::endExtension(const JointPrefs* joints, double& value) const {
  return extension(*this, joints, kEndJoint, "extLenEn", value);
}
bool FramingMember::startExtension(double& value) const { return startExtension(jointPreferences(), value); }
bool FramingMember::endExtension(double& value) const { return endExtension(jointPreferences(), value); }

bool FramingMember::jointHours(double& hours) const { return jointHours(jointPreferences(), hours); }

// Every joint except an untyped one or one typed with the localised "None" is counted. A locked
// joint adds the hours of every preference entry with its name, so duplicate names add up. A
// locked joint without a match, or one whose lock cannot be read, falls back to its own time.
bool FramingMember::jointHours(const JointPrefs* joints, double& hours) const {
  double total = 0;
  if (!joints) {
    hours = 0;
    return false;
  }
  const CadString none = fixedName(27, "None");
  for (int which = 0; which < kJointCount; ++which) {
    CadString type;
    if (!jointType(which, type) || type == none) continue;
    bool locked = false;
    if (jointLock(which, locked) && locked) {
      bool matched = false;
      for (const auto& joint : joints->joints())
        if (joint->name == type) {
          total += joint->additionalHours;
          matched = true;
        }
      if (matched) continue;
    }
    double own = 0;
    // A missing own-hours value stops the loop; hours keeps the sum of the earlier joints.
    if (!jointTime(which, own)) {
      hours = total;
      return false;
    }
    total += own;
  }
  hours = total;
  return true;
}

// ---- schedule data ----

bool FramingMember::setRoundedDimensions(double extendedLength, double width, double depth) {
  // The unrounded values are cached before rounding so the cache records what was asked for even
  // if rounding fails.
  cache_.extendedLength = extendedLength;
  cache_.width = width;
  cache_.depth = depth;
  double l = extendedLength, w = width, d = depth;
  bool ok = roundDimensions(l, w, d);
  cache_.roundedLength = l;
  cache_.roundedWidth = w;
  cache_.roundedDepth = d;
  // The cache is marked valid whatever roundDimensions returned, so later reads use the values it
  // left in l, w and d.
  cache_.valid = true;
  // BoundVol is the volume of the rounded box, for example 4000 x 200 x 300 gives 240000000 in the
  // model's units.
  ok = putNumber("BoundVol", l * w * d) && ok;
  ok = putNumber("roundLen", l) && ok;
  return ok;
}

bool FramingMember::roundedSizes(double& length, double& width, double& depth) const {
  if (cache_.valid) {
    length = cache_.roundedLength;
    width = cache_.roundedWidth;
    depth = cache_.roundedDepth;
    return true;
  }
  // Without a valid cache the sizes are rebuilt from the parameters; failed extension reads simply
  // leave 0.
  double l = 0, w = 0, d = 0, start = 0, end = 0;
  if (!this->length(l) || !sectionSize(w, d)) return false;
  startExtension(start);
  endExtension(end);
  l += start + end;
  if (!roundDimensions(l, w, d)) return false;
  length = l;
  width = w;
  depth = d;
  return true;
}

// The season is recorded even when the sizes cannot be computed; the number is always written
// last.
void FramingMember::recordNumbering(int32_t number, bool fitBoxes) {
  lunvik::CadString season;
  seasonType(season);
  setEnumSeason(season);
  double l = 0, w = 0, d = 0;
  if (roundedSizes(l, w, d)) {
    setEnumLen(l);
    // The box is refitted after each size write, before the next one is written.
    if (fitBoxes) fitBoxToTimber();
    setEnumWid(w);
    if (fitBoxes) fitBoxToTimber();
    setEnumDeep(d);
    if (fitBoxes) fitBoxToTimber();
  }
  setEnumTNum(number);
}

// Falls back to the stored roundLen parameter rather than recomputing from the parameters as
// roundedSizes does.
bool FramingMember::roundedLength(double& value) const {
  if (cache_.valid) {
    value = cache_.roundedLength;
    return true;
  }
  return roundLen(value);
}

bool FramingMember::updateScheduleData(const std::vector<CadPoint>* preferredVertices,
                                       const lunvik::CadCube* boundingBlock) {
  // Asks the host for the element's quantities at kQuantityAccuracy, identifying it by element
  // type and link index.
  platform::ElementQueryRecord query{};
  query.typeID = timberElement().typeID();
  query.index = timberLink().index();
  query.accuracy = kQuantityAccuracy;
  platform::ElementQuantityRecord answer{};
  double volume = 0;
  const platform::GSErr err = lunvik::host().call(&platform::HostFunctionTable::HostElementQuery, &query, &answer);
  // kErrBadIndex: the host has no quantities for the element, whose volume is then 0; any
  // other failure leaves the member as it is.
  if (err != platform::kNoError && err != platform::kErrBadIndex) {
    bodyReadFailed_ = true;
    return false;
  }
  // A non-finite volume from the host is stored as 0.
  if (err == platform::kNoError && std::isfinite(answer.volume)) volume = answer.volume;
  bool ok = putNumber("actVol", volume);
  if (!boundingBlock) return ok;

  // The block's extents are reordered so that x is the largest. For example, (2, 5, 3) becomes (5,
  // 2, 3) and (2, 3, 5) becomes (5, 3, 2); y and z are not sorted against each other.
  double x = boundingBlock->max().getX() - boundingBlock->min().getX();
  double y = boundingBlock->max().getY() - boundingBlock->min().getY();
  double z = boundingBlock->max().getZ() - boundingBlock->min().getZ();
  if (y > z && y > x) std::swap(x, y);
  else if (z > x) std::swap(x, z);
  double start = 0, end = 0;
  startExtension(start);
  endExtension(end);
  // The longest extent becomes the length, with both joint extensions added.
  ok = setRoundedDimensions(start + x + end, y, z) && ok;
  layoutJoints(preferredVertices);
  return ok;
}

// Shifts the axis polyline by the anchor offset so its points share the frame of the cut planes;
// fails when either the path or the offset is unavailable.
bool FramingMember::jointPath(std::vector<CadPoint>& points) const {
  lunvik::CadPoly path;
  CadPoint offset;
  if (!axisPath(path) || !anchorOffset(offset, true)) return false;
  points = shifted(pointsOf(path), offset);
  return true;
}

bool FramingMember::layoutJoints(const std::vector<CadPoint>* preferredVertices) {
  std::vector<CadPoint> points;
  // A path of fewer than two points has no direction to walk, so nothing is laid out.
  if (!jointPath(points) || points.size() < 2) return false;
  AxisWalk walk(points);
  bool ok = true;
  CadPoint offset;
  // Kinds with their own path replace the bounding-block length with the developed length along
  // the preferred vertices, moved into the path's frame first.
  if (hasOwnPath() && preferredVertices && !preferredVertices->empty() && anchorOffset(offset, true)) {
    double developed = 0, width = 0, depth = 0;
    if (walk.developedLength(shifted(*preferredVertices, offset), developed) && sectionSize(width, depth)) {
      double start = 0, end = 0;
      startExtension(start);
      endExtension(end);
      ok = setRoundedDimensions(start + developed + end, width, depth) && ok;
    }
  }
  CutList cuts;
  // A missing cut parameter leaves the cuts read so far.
  if (!cutPlanes(cuts)) ok = false;
  // Every cut plane read trims the walk at both ends; the clipped extent then gives the distances
  // of the first and last points along the axis.
  for (const auto& plane : cuts) walk.clip(*plane, kTolerance);
  double startDistance = 0, endDistance = 0;
  CadPoint first, last;
  // When nothing remains after clipping, no joint is moved, but the result still reports the
  // earlier steps.
  if (!walk.clippedExtent(startDistance, endDistance, first, last)) return ok;
  setJointPosition(kStartJoint, first);
  setJointOffset(kStartJoint, startDistance);
  setJointPosition(kEndJoint, last);
  setJointOffset(kEndJoint, endDistance);
  // Intermediate joints keep their stored offsets and are only moved to the point at that distance
  // along the walk.
  for (int which = kFirstIntermediateJoint; which < kJointCount; ++which) {
    double at = 0;
    if (jointOffset(which, at)) setJointPosition(which, walk.pointAt(at));
  }
  int32_t rows = 0, columns = 0;
  // The cut number is placed midway between the clipped ends, written into the first three cells
  // of cutIDPos whatever the array's shape.
  if (parameterShape(parameters(), "cutIDPos", rows, columns) && rows * columns >= 3) {
    CadPoint mid = walk.pointAt((startDistance + endDistance) / 2);
    writeFlat(parameters(), "cutIDPos", 0, mid.getX());
    writeFlat(parameters(), "cutIDPos", 1, mid.getY());
    writeFlat(parameters(), "cutIDPos", 2, mid.getZ());
  }
  return ok;
}

// ---- upgrades ----

#define VARNHOLT_GENERAL_UPGRADE(Class) \
  bool Class::upgrade(int32_t version) { return Crafted::upgrade(version); }
// These kinds need nothing beyond the general upgrade.
VARNHOLT_GENERAL_UPGRADE(Rectilinear)
VARNHOLT_GENERAL_UPGRADE(Peg)
VARNHOLT_GENERAL_UPGRADE(SquareRound)
VARNHOLT_GENERAL_UPGRADE(RoundTaper)
VARNHOLT_GENERAL_UPGRADE(Lathe)
VARNHOLT_GENERAL_UPGRADE(Assembly)
VARNHOLT_GENERAL_UPGRADE(Custom)
VARNHOLT_GENERAL_UPGRADE(Profiled)
#undef VARNHOLT_GENERAL_UPGRADE

bool QuarterTurnMember::upgrade(int32_t version) {
  // The general upgrade runs first; only parts older than version 2 are turned.
  bool ok = Crafted::upgrade(version);
  if (version < 2) ok = quarterTurn() && ok;
  return ok;
}

bool QuarterTurnMember::quarterTurn() {
  // All six values must be readable before anything is changed, so a part missing one is left as
  // it was.
  double wide = 0, deep = 0, roll = 0, y = 0, z = 0;
  int v = 0, h = 0;
  if (!profileWidth(wide) || !profileDepth(deep) || !storedSwivel(roll) || !getNumber("yOffset", y) ||
      !getNumber("zOffset", z) || !anchorIndices(v, h))
    return false;
  // Width and depth swap places, and the swivel loses a quarter turn (pi/2).
  bool ok = setProfileWidth(deep) && setProfileDepth(wide);
  ok = putNumber(nameOf(kSwivelParameter), roll - kHalfPi) && ok;
  std::string letters;
  // The anchor pick is rebuilt from the indices as two letters: h picks from "BMT" and 2 - v from
  // "RML".
  letters += "BMT"[h];
  letters += "RML"[2 - v];
  ok = putText("anchorPick", CadString(letters.c_str())) && ok;
  // Offsets turn with the section. For example, y = 1, z = 2 and old width 4 give yOffset -6 and
  // zOffset 1.
  ok = putNumber("yOffset", -z - wide) && putNumber("zOffset", y) && ok;
  std::vector<CadPoint> rows;
  if (spots(rows)) {
    // Each hotspot (x, y, z) becomes (x, deep - z, y), using the depth read before the swap.
    for (CadPoint& p : rows) p = CadPoint(p.getX(), -p.getZ() + deep, p.getY());
    ok = writeSpots(rows) && ok;
  }
  int32_t cuts = 0;
  if (cutCount(cuts)) {
    // Each cut's first angle gains a quarter turn; a cut whose angle cannot be read is skipped
    // without failing the upgrade.
    for (int32_t i = 0; i < cuts; ++i) {
      double a0 = 0;
      if (readCell(parameters(), nameOf(kCutAngleParameter), i, 0, a0))
        writeCell(parameters(), nameOf(kCutAngleParameter), i, 0, a0 + kHalfPi);
    }
  }
  return ok;
}

bool Jowl::upgrade(int32_t version) {
  // The offset is mirrored against headDeep only for parts older than version 2, after the quarter
  // turn.
  bool ok = QuarterTurnMember::upgrade(version);
  double head = 0, middle = 0;
  if (version < 2 && getNumber("headDeep", head) && getNumber("midOffsetX", middle))
    ok = putNumber("midOffsetX", head - middle) && ok;
  return ok;
}

bool Camber::upgrade(int32_t version) {
  bool ok = QuarterTurnMember::upgrade(version);
  double top = 0, deep = 0;
  // Parts from version 2 on, or without topOffset or depth, keep only the quarter turn.
  if (version >= 2 || !getNumber("topOffset", top) || !profileDepth(deep)) return ok;
  ok = setProfileDepth(deep - top) && ok;
  int32_t cuts = 0;
  if (!cutCount(cuts)) return ok;
  for (int32_t i = 0; i < cuts; ++i) {
    double a0 = 0, a1 = 0, offset = 0;
    // A cut missing either angle or its offset is left unchanged.
    if (!readCell(parameters(), nameOf(kCutAngleParameter), i, 0, a0) ||
        !readCell(parameters(), nameOf(kCutAngleParameter), i, 1, a1) ||
        !readCell(parameters(), nameOf(kCutOffsetParameter), i, 0, offset))
      continue;
    lunvik::Vector3 n = SplitPlane::cutNormal(a0, a1);
    // A lengthwise cut does not cross the lowered line.
    if (std::fabs(n.x) <= kTolerance) continue;
    // The cut is moved along the axis by n.z * top / (2 * n.x). For example, n.z = n.x and top =
    // 10 move it by 5, negated when the second angle's sine is positive.
    double x = n.z * top / (2 * n.x);
    if (std::sin(a1) > kTolerance) x = -x;
    writeCell(parameters(), nameOf(kCutOffsetParameter), i, 0, offset + x);
  }
  return ok;
}

// ---- round tapered members ----

bool RoundTaper::syncFromBox() {
  double w0 = 0, d0 = 0, w = 0, d = 0;
  // The section is read before the base sync so the new size can be compared with the old one.
  const bool sized = sectionSize(w0, d0);
  bool ok = FramingMember::syncFromBox();
  bool swept = false;
  // Only swept members whose width and depth differ after the sync are made round again.
  if (!sized || !isSwept(swept) || !swept || !sectionSize(w, d) || std::fabs(w - d) <= kTolerance) return ok;
  // For example, 200 x 200 pulled by the box to 200 x 260 changed only the depth, so the diameter
  // becomes 260; if both sizes changed, the width wins.
  const bool depthOnly = std::fabs(d - d0) > kTolerance && std::fabs(w - w0) <= kTolerance;
  const double diameter = depthOnly ? d : w;
  ok = setProfileWidth(diameter) && setProfileDepth(diameter) && ok;
  applyAnchor();
  // Again, now only to fit the box to the round section.
  return FramingMember::syncFromBox() && ok;
}

// ---- curved members ----

bool Curved::sectionWidth(double& width) const { return getNumber("timberWid", width); }
bool Curved::setSectionWidth(double width) { return putNumber("timberWid", width); }

// The ring's outer radius is half the chord length.
bool Curved::profileDepth(double& depth) const {
  double len = 0;
  if (!length(len)) return false;
  depth = len * 0.5;
  return true;
}

bool Curved::axisPath(lunvik::CadPoly& path) const {
  // The arc tolerance parameter is optional; kDefaultArcTolerance stays when it is missing.
  double len = 0, tolerance = kDefaultArcTolerance;
  if (!length(len)) return false;
  getNumber("arcToler", tolerance);
  path = std::move(*polylineOf(curvedAxis(len, tolerance)));
  return true;
}

bool Curved::jointPath(std::vector<CadPoint>& points) const { return FramingMember::jointPath(points); }

bool Curved::updateScheduleData(const std::vector<CadPoint>* preferredVertices, const lunvik::CadCube* boundingBlock) {
  bool ok = FramingMember::updateScheduleData(preferredVertices, boundingBlock);
  // A failed body read or no bounding block leaves the straight kinds' sizes without measuring the
  // band.
  if (bodyReadFailed_ || !boundingBlock) return ok;
  return measureBand() && ok;
}

bool Curved::curvedDimensions() {
  int32_t count = 0;
  // Only a hotspot count read as exactly 0 triggers the recalculation; an unreadable count goes
  // straight to measureBand.
  if (getInteger(nameOf(kSpotCountParameter), count) && count == 0) {
    // Recalculating measures the band as well.
    recalculate(false);
    return !bodyReadFailed() && cache_.valid;
  }
  return measureBand();
}

bool Curved::measureBand() {
  // The half ring's outer radius is half its chord; its radial thickness is `profWide` and
  // `timberWid` runs across it.
  double radius = 0, band = 0, across = 0;
  if (!profileDepth(radius) || radius <= kTolerance || !profileWidth(band) || band <= kTolerance ||
      !getNumber("timberWid", across) || across <= kTolerance)
    return false;
  std::vector<CadPoint> rows;
  spots(rows);
  // The start values lie outside the range of atan2, so the first hotspot sets both bounds.
  double low = 3 * kPi, high = -3 * kPi;
  for (const CadPoint& p : rows) {
    // The hotspots lie in the axis-start frame, where the ring is drawn in x-z about
    // (radius, 0, 0).
    const double a = std::atan2(p.getZ(), p.getX() - radius);
    low = std::min(low, a);
    high = std::max(high, a);
  }
  // Without hotspots, with a band at least as thick as the radius, or with no angular span, the
  // length is the full chord, 2 x radius.
  double len = 2 * radius;
  if (!rows.empty() && band < radius && high > low) {
    double start = 0, end = 0;
    startExtension(start);
    endExtension(end);
    // The arc length at the outer radius; for example, radius 1000 over a span of pi gives about
    // 3141.6 plus both extensions.
    len = radius * (high - low) + start + end;
  }
  // The cached width is timberWid and the depth the band thickness.
  return setRoundedDimensions(len, across, band);
}

// ---- custom members ----

bool Custom::applyAnchor() {
  AnchorType type = AnchorType::standard;
  if (!anchorType(type)) return false;
  // A custom anchor keeps whatever offsets are already stored.
  if (type == AnchorType::custom) return true;
  double len = 0, x = 0, y = 0;
  if (!length(len)) return false;
  if (type == AnchorType::profile) {
    if (!anchorZ(x) || !anchorY(y)) return false;
  } else {
    int v = 0, h = 0;
    double w = 0;
    if (!anchorIndices(v, h) || !sectionWidth(w)) return false;
    // From the indices: v = 2 gives x = 0, v = 1 gives -len/2 and v = 0 gives -len; y is -h * w /
    // 2.
    x = (2 - v) * len * -0.5;
    y = h * w * -0.5;
  }
  double rise = 0;
  bool locked = false;
  // The correction applies only to a length-locked member with a nonzero hPath.
  if (getNumber("hPath", rise) && std::fabs(rise) > kTolerance && getFlag("lockLength", locked) && locked &&
      len > kTolerance) {
    // The bend angle of an arc of developed length len and rise |hPath|, by Newton's method.
    double s = std::fabs(rise), angle = 8 * s / len;
    // Newton iteration from the guess 8s/len for at most six steps, stopping early when the slope
    // is almost zero.
    for (int step = 0; step < 6; ++step) {
      double half = angle / 2;
      double f = len * (1 - std::cos(half)) / angle - s;
      double df = len * (std::sin(half) / 2 * angle - (1 - std::cos(half))) / (angle * angle);
      if (std::fabs(df) <= 1e-12) break;
      angle -= f / df;
    }
    if (std::fabs(angle) > kTolerance) {
      double sign = rise < 0 ? -1.0 : 1.0;
      // x is scaled by chord over arc length, where chord = 2 len / angle * sin(angle / 2); for
      // example, a bend of pi gives about 0.64.
      x *= std::fabs(2 * sign * len / angle * std::sin(angle / 2)) / len;
    }
  }
  // zOffset is always reset to 0, and the writes stop at the first failure.
  return putNumber("xOffset", x) && putNumber("yOffset", y) && putNumber("zOffset", 0);
}

// ---- constant-section members ----

bool Profiled::axisPath(lunvik::CadPoly& path) const {
  ProfiledAxis axis;
  // Only the length is required; each other axis value keeps its ProfiledAxis default when its
  // parameter is missing.
  if (!length(axis.length)) return false;
  getNumber("hPath", axis.hPath);
  getNumber("vPath", axis.vPath);
  getNumber("hEnd", axis.hEnd);
  getNumber("vEnd", axis.vEnd);
  getNumber("startExtend", axis.startExtend);
  getNumber("endExtend", axis.endExtend);
  getNumber("twist", axis.twist);
  if (!getNumber("arcToler", axis.tolerance)) axis.tolerance = kDefaultArcTolerance;
  // The axis starts at the anchor offset, which is why jointPath below does not shift it again.
  anchorOffset(axis.start, true);
  path = std::move(*polylineOf(profiledAxis(axis)));
  return true;
}

bool Profiled::measuredAlongAxis() const {
  // Any one of the four values beyond kTolerance counts as measured along the axis.
  for (const char* name : {"hPath", "vPath", "hEnd", "vEnd"}) {
    double value = 0;
    if (getNumber(name, value) && std::fabs(value) > kTolerance) return true;
  }
  return false;
}

bool Profiled::jointPath(std::vector<CadPoint>& points) const {
  lunvik::CadPoly path;
  if (!axisPath(path)) return false;
  points = pointsOf(path);
  return true;
}

}  // namespace varnholt
