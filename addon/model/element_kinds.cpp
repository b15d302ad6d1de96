/*
 * Wraps host element records as typed elements: components placed from library parts, polygon
 * kinds (hatch, polyline, solid polygon), solids, lines, circles and arcs, texts, groups, proxies
 * and images. Each kind reads and writes pen, fill, line style, material or text style in its own
 * section of the record, chosen by a part number; parts 0 and 1 address the main body. Data kept
 * outside the record (parameters, gables, polygon, text content, group members) is loaded lazily
 * by loadMemo, from a store the caller passes or one fetched from the host. buildMemo writes that
 * data back and reports in a mask which pieces it filled. registerElementFamily fills a multimap
 * from type IDs to create functions; the create functions shown here return null for a record of
 * another type.
 */
#include "model/element_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/tolerance.h"
#include "model/drawing.h"
#include "runtime/environment.h"
#include "runtime/host_interface.h"
#include "runtime/memory.h"

namespace lunvik {

namespace {

// Reads at most 16 bytes and stops at the first zero, so an id that fills all 16 bytes with no
// terminator still converts, with length 16.
std::unique_ptr<CadString> idOf(const char (&id)[16]) {
  return std::make_unique<CadString>(CadString(id, strnlen(id, sizeof id)));
}

// The text is cut to 15 and the buffer is zeroed first, so the last byte stays zero and nothing of
// a longer earlier id is left behind.
void setIdText(char (&id)[16], const CadString& text) {
  CadString cut = text.truncated(15);
  std::memset(id, 0, sizeof id);
  std::memcpy(id, cut.c_str(), cut.size());
}

// A negative index means no pen and gives null; index 0 is still returned as a pen, unlike fill,
// line style and material, which treat 0 as none.
std::unique_ptr<Pen> penOf(int16_t index) { return index < 0 ? nullptr : std::make_unique<Pen>(index); }

// Parts 0 and 1 both mean the element's main body; other part numbers are specific to each kind,
// such as 5 and 7 for a hatch's fill pens.
bool mainPart(int32_t part) { return part == 0 || part == 1; }

}  // namespace

// ---- ComponentElem ----

ComponentElem::ComponentElem(const platform::ElementRecord& record, const ElementLink& link) : Element(record, link) {
  // A record-backed element leaves both memos unloaded, so parameters and gables are fetched only
  // when first needed.
  ParameterMemo::setOwner(this);
  GableMemo::setOwner(this);
}

ComponentElem::ComponentElem(int32_t typeID) : Element(typeID) {
  ParameterMemo::setOwner(this);
  GableMemo::setOwner(this);
  // A new element has no stored memo, so both are marked loaded and no fetch is ever attempted for
  // it.
  ParameterMemo::setLoaded(true);
  GableMemo::setLoaded(true);
}

ComponentElem::ComponentElem(const ComponentElem& other)
    : Element(other), ParameterMemo(other), GableMemo(other), defaultA_(other.defaultA_), defaultB_(other.defaultB_),
      fromDefaults_(other.fromDefaults_) {
  // The owner is set again to this copy after the memos are copied from other.
  ParameterMemo::setOwner(this);
  GableMemo::setOwner(this);
}

std::unique_ptr<CadString> ComponentElem::getId() const { return idOf(part().id); }
void ComponentElem::setId(const CadString& text) { setIdText(part().id, text); }
std::unique_ptr<Pen> ComponentElem::getPen(int32_t p) const { return mainPart(p) ? penOf(part().pen) : nullptr; }
std::unique_ptr<Fill> ComponentElem::getFill(int32_t p) const {
  return mainPart(p) && part().fill > 0 ? std::make_unique<Fill>(part().fill) : nullptr;
}
std::unique_ptr<LineStyle> ComponentElem::getLineStyle(int32_t p) const {
  return mainPart(p) && part().lineType > 0 ? std::make_unique<LineStyle>(part().lineType) : nullptr;
}
std::unique_ptr<Material> ComponentElem::getMaterial(int32_t p) const {
  return mainPart(p) && part().material > 0 ? std::make_unique<Material>(part().material) : nullptr;
}
// Writes only for parts 0 and 1, and returns the requested index whether or not anything was
// written; the index is narrowed to 16 bits.
int32_t ComponentElem::setPen(const Pen& pen, int32_t p) {
  if (mainPart(p)) part().pen = int16_t(pen.index());
  return pen.index();
}
int32_t ComponentElem::setFill(const Fill& fill, int32_t p) {
  // Indexes of 0 or below are ignored, so this setter cannot clear a fill; the same holds for line
  // style and material below.
  if (mainPart(p) && fill.index() > 0) part().fill = int16_t(fill.index());
  return fill.index();
}
int32_t ComponentElem::setLineStyle(const LineStyle& style, int32_t p) {
  if (mainPart(p) && style.index() > 0) part().lineType = int16_t(style.index());
  return style.index();
}
int32_t ComponentElem::setMaterial(const Material& material, int32_t p) {
  if (mainPart(p) && material.index() > 0) part().material = int16_t(material.index());
  return material.index();
}

// The z of the position is the level relative to the storey, not the absolute elevation.
CadPoint ComponentElem::position() const { return CadPoint(part().pos.x, part().pos.y, part().level); }

// With a level of 0.9 on a storey at 3.0, the relative result is 0.9 and the absolute result is
// 3.9.
double ComponentElem::elevation(bool absolute) const {
  return part().level + (absolute ? storeyElevation() : 0.0);
}
double ComponentElem::height() const { return part().height; }
// Only x and y move; the level is untouched and the point's z is ignored.
void ComponentElem::setPosition(const CadPoint& point) {
  part().pos.x = point.getX();
  part().pos.y = point.getY();
}
// The inverse of elevation(): an absolute 3.9 on a storey at 3.0 stores a level of 0.9.
void ComponentElem::setElevation(double value, bool absolute) {
  part().level = value - (absolute ? storeyElevation() : 0.0);
}

// Rotates the rectangle spanned by xRatio and yRatio about the placement point by the angle, then
// takes the extremes of its four corners.
std::unique_ptr<CadCube> ComponentElem::ownBox() const {
  double a = part().xRatio, b = part().yRatio, c = std::cos(part().angle), s = std::sin(part().angle);
  // A mirrored part extends to the other side of its placement point.
  if (part().mirrored) a = -a;
  // Corners in order: origin, end of the x side, far corner, end of the y side. With a = 2, b = 1
  // and an angle of 90 degrees (c = 0, s = 1), xs = {0, 0, -1, -1} and ys = {0, 2, 2, 0}, so the
  // box spans x from -1 to 0 and y from 0 to 2.
  double xs[4] = {0, a * c, a * c - b * s, -b * s}, ys[4] = {0, a * s, a * s + b * c, b * c};
  double x0 = xs[0], x1 = xs[0], y0 = ys[0], y1 = ys[0];
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, xs[i]);
    x1 = std::max(x1, xs[i]);
    y0 = std::min(y0, ys[i]);
    y1 = std::max(y1, ys[i]);
  }
  // The box rises from the absolute elevation by the part's height.
  double z = elevation(true);
  return std::make_unique<CadCube>(CadPoint(part().pos.x + x0, part().pos.y + y0, z),
                                   CadPoint(part().pos.x + x1, part().pos.y + y1, z + part().height));
}

ComponentLink ComponentElem::componentLink() const {
  // Any type not listed below is linked as a plain object part.
  int32_t type = platform::kPartObject;
  switch (typeID()) {
    case platform::kWindow: type = platform::kPartWindow; break;
    case platform::kDoor: type = platform::kPartDoor; break;
    case platform::kLamp: type = platform::kPartLamp; break;
    case platform::kLabel: type = platform::kPartLabel; break;
    case platform::kZone: type = platform::kPartZone; break;
    default: break;
  }
  int32_t index = part().libIndex;
  // A library index of 0 or below gives an empty link, with type 0 and index 0.
  return ComponentLink(index > 0 ? type : 0, index > 0 ? index : 0);
}

bool ComponentElem::loadDefaultParameters() {
  // Without a library part there are no defaults to read.
  if (part().libIndex <= 0) return false;
  double a = 0, b = 0;
  platform::GSHandle handle = nullptr;
  platform::GSErr err =
      host().call(&platform::HostFunctionTable::HostGetLibraryPartParameters, part().libIndex, &a, &b, &handle);
  if (err != platform::kNoError) {
    // The host handle is disposed on the error path too, before returning.
    ParameterList::disposeHostRecords(handle);
    return false;
  }
  ParameterList defaults;
  bool read = defaults.fromHostRecords(handle);
  ParameterList::disposeHostRecords(handle);
  if (!read) return false;
  // The current parameter list is replaced only after the host records parse; on any earlier
  // failure it is left as it was.
  ParameterList::operator=(defaults);
  ParameterMemo::setLoaded(true);
  defaultA_ = a;
  defaultB_ = b;
  // Marks the parameters as coming from the library part, not from the element itself.
  fromDefaults_ = true;
  return true;
}

bool ComponentElem::loadMemo(int32_t mask, MemoStore* store) {
  // Unless loading is deferred, every memo not yet loaded joins the mask, so one fetch brings in
  // all missing pieces.
  if (!deferMemoLoading()) {
    if (!GableMemo::isLoaded()) mask |= platform::kMemoGables;
    if (!ParameterMemo::isLoaded()) mask |= platform::kMemoParams;
  }
  std::unique_ptr<ElementMemoStore> own;
  bool defaults = false;
  // When the caller passes a store, nothing is fetched and library defaults are never used.
  if (!store) {
    bool failed = false;
    own = fetchMemo(mask, &failed);
    if (failed) {
      // Defaults standing in for parameters the host did not give would be taken for the
      // element's own: the parts read as empty and the element is not stored.
      memoFailed_ = true;
      // Marking the memos loaded after a failed fetch stops later calls from fetching again;
      // releaseMemo keeps this state while memoFailed_ is set.
      if (mask & platform::kMemoGables) GableMemo::setLoaded(true);
      if (mask & platform::kMemoParams) ParameterMemo::setLoaded(true);
      return false;
    }
    // The library part's defaults stand in when the host has no parameters for the element.
    if ((mask & platform::kMemoParams) && (!own || !own->params())) defaults = loadDefaultParameters();
    // With nothing fetched, the memos count as loaded, and the result is whether defaults were
    // taken instead.
    if (!own) {
      if (mask & platform::kMemoGables) GableMemo::setLoaded(true);
      if (mask & platform::kMemoParams) ParameterMemo::setLoaded(true);
      return defaults;
    }
    store = own.get();
  }
  bool result = true;
  if (mask & platform::kMemoGables) result = GableMemo::read(*store);
  // When defaults were loaded, the store holds no parameters to read, so fromDefaults_ stays true;
  // otherwise the element's own parameters replace any defaults.
  if ((mask & platform::kMemoParams) && !defaults) {
    fromDefaults_ = false;
    result = ParameterMemo::read(*store);
  }
  return result;
}

// After a failed fetch the memos are kept, so their loaded flags stay set and no new fetch is
// attempted.
void ComponentElem::releaseMemo() {
  Element::releaseMemo();
  if (memoFailed_) return;
  ParameterList::clear();
  ParameterMemo::setLoaded(false);
  gables().clear();
  // shrink_to_fit gives back the gable buffer's capacity, not just its contents.
  gables().shrink_to_fit();
  GableMemo::setLoaded(false);
  fromDefaults_ = false;
}

std::unique_ptr<ElementMemoStore> ComponentElem::buildMemo(int32_t& mask) const {
  // The mask is reset first, so a caller sees 0 when null is returned.
  mask = 0;
  auto store = std::make_unique<ElementMemoStore>();
  // A failure writing either memo drops the whole store.
  if (!GableMemo::write(*store) || !ParameterMemo::write(*store)) return nullptr;
  // The mask names only the pieces that actually ended up in the store.
  if (store->params()) mask |= platform::kMemoParams;
  if (store->gables()) mask |= platform::kMemoGables;
  return store;
}

void ComponentElem::setComponent(int32_t libraryIndex, bool resetSize, const ParameterList* defaults) {
  part().libIndex = libraryIndex;
  // Clearing both stored defaults on a size reset.
  if (resetSize) {
    defaultA_ = 0;
    defaultB_ = 0;
  }
  if (defaults) {
    // The parameters are loaded first, so the copy taken next holds the element's values rather
    // than an unloaded list.
    ParameterMemo::ensureLoaded(platform::kMemoParams);
    ParameterList old(parameters());
    // The new defaults replace the list, then the previous values are merged back into it.
    ParameterList::operator=(*defaults);
    ParameterMemo::setLoaded(true);
    ParameterList::merge(old);
  }
}

// ---- polygon kinds ----

PolygonElement::PolygonElement(const platform::ElementRecord& record, const ElementLink& link)
    : Element(record, link) {
  PolygonMemo::setOwner(this);
}

// A new polygon element is marked loaded, so outline() will not try to fetch a polygon from the
// host.
PolygonElement::PolygonElement(int32_t typeID, std::unique_ptr<CadPoly> polygon) : Element(typeID) {
  PolygonMemo::setOwner(this);
  loadDefaults();
  PolygonMemo::setLoaded(true);
  setPolygon(std::move(polygon));
}

PolygonElement::PolygonElement(const PolygonElement& other)
    : Element(other), PolygonMemo(other), kindFlag_(other.kindFlag_) {
  PolygonMemo::setOwner(this);
}

std::unique_ptr<CadString> PolygonElement::getId() const { return idOf(poly().id); }
void PolygonElement::setId(const CadString& text) { setIdText(poly().id, text); }

std::unique_ptr<CadPoly> PolygonElement::outline() const {
  // Lazy loading changes the object, hence the const_cast; the caller gets an independent clone,
  // or null when there is no polygon.
  auto* self = const_cast<PolygonElement*>(this);
  self->ensureLoaded(platform::kMemoPolygon);
  return polygon_ ? polygon_->clone() : nullptr;
}

std::unique_ptr<platform::ElementRecord> PolygonElement::hostRecord() const {
  auto record = Element::hostRecord();
  auto& p = record->polygon;
  // Counts start at zero and stay so when there is no polygon.
  p.coordCount = p.contourCount = p.arcCount = 0;
  if (const CadPoly* poly = polygon()) {
    int32_t coords = 0, arcs = 0;
    // A closed ring counts one extra coordinate, so a closed square of 4 vertices gives 5. Vertex
    // 0 counts as an arc only in a closed ring.
    auto count = [&](const CadPoly& ring, bool closed) {
      coords += int32_t(ring.vertexCount()) + (closed ? 1 : 0);
      for (std::size_t i = 0; i < ring.vertexCount(); ++i)
        if ((i > 0 || closed) && ring.vertex(i).isArc(kTolerance)) ++arcs;
    };
    count(*poly, poly->isClosed());
    // Holes are always counted as closed. A closed 4-vertex outline with one 3-vertex hole gives 5
    // + 4 = 9 coordinates and 2 contours.
    for (std::size_t h = 0; h < poly->holeCount(); ++h) count(poly->hole(h), true);
    p.coordCount = coords;
    p.contourCount = int32_t(1 + poly->holeCount());
    p.arcCount = arcs;
  }
  return record;
}

bool PolygonElement::loadMemo(int32_t mask, MemoStore* store) {
  // Unless loading is deferred, the polygon is requested whenever it is not loaded or is absent.
  if (!deferMemoLoading() && (!PolygonMemo::isLoaded() || !polygon_)) mask |= platform::kMemoPolygon;
  std::unique_ptr<ElementMemoStore> own;
  if (!store) {
    own = fetchMemo(mask);
    // A failed fetch marks the polygon loaded so it is not fetched again, and reports false.
    if (!own) {
      PolygonMemo::setLoaded(true);
      return false;
    }
    store = own.get();
  }
  // When the polygon was not requested there is nothing more to read.
  if (!(mask & platform::kMemoPolygon)) return true;
  // A record announcing arcs with no arc part in the memo reads as no polygon.
  if (poly().arcCount > 0 && !store->arcs()) {
    PolygonMemo::setLoaded(true);
    polygon_.reset();
    return false;
  }
  return PolygonMemo::read(*store);
}

std::unique_ptr<ElementMemoStore> PolygonElement::buildMemo(int32_t& mask) const {
  mask = 0;
  // The polygon is loaded first, so an element whose polygon was never fetched is not written out
  // empty.
  const_cast<PolygonElement*>(this)->ensureLoaded(platform::kMemoPolygon);
  auto store = std::make_unique<ElementMemoStore>();
  if (!PolygonMemo::write(*store)) return nullptr;
  if (store->coords()) mask |= platform::kMemoPolygon;
  return store;
}

// Null goes to the base so the polygon can be closed before it is set; a hatch outline is always
// closed.
Hatch::Hatch(std::unique_ptr<CadPoly> polygon) : PolygonElement(platform::kHatch, nullptr) {
  if (polygon) polygon->setClosed(true);
  setPolygon(std::move(polygon));
}

std::unique_ptr<Element> Hatch::create(const platform::ElementRecord& record, const ElementLink& link) {
  // Returns null for records of any other type; the other create functions below follow the same
  // rule.
  return record.header.typeID == kKind ? std::make_unique<Hatch>(record, link) : nullptr;
}

std::unique_ptr<Pen> Hatch::getPen(int32_t part) const {
  switch (part) {
    // Parts 0 and 1 read the contour pen, part 5 the fill pen and part 7 the fill background pen.
    case 0:
    case 1: return penOf(poly().contourPen);
    case 5: return penOf(poly().fillPen);
    case 7: return penOf(poly().fillBackgroundPen);
    default: return nullptr;
  }
}
std::unique_ptr<Fill> Hatch::getFill(int32_t part) const {
  // A fill of 0 means none; any other value, negative included, gives a fill.
  return mainPart(part) && poly().fill != 0 ? std::make_unique<Fill>(poly().fill) : nullptr;
}
std::unique_ptr<LineStyle> Hatch::getLineStyle(int32_t part) const {
  return mainPart(part) && poly().lineType != 0 ? std::make_unique<LineStyle>(poly().lineType) : nullptr;
}
std::unique_ptr<TextStyle> Hatch::getTextStyle(int32_t part) const {
  return mainPart(part) ? std::make_unique<TextStyle>(poly().textFont, poly().textStyle, poly().textSize) : nullptr;
}
int32_t Hatch::setPen(const Pen& pen, int32_t part) {
  int16_t i = int16_t(pen.index());
  switch (part) {
    // Part 0 sets all three pens at once, while part 1 sets only the contour pen.
    case 0: poly().contourPen = poly().fillPen = poly().fillBackgroundPen = i; break;
    case 1: poly().contourPen = i; break;
    case 5: poly().fillPen = i; break;
    case 7: poly().fillBackgroundPen = i; break;
    default: break;
  }
  return pen.index();
}
int32_t Hatch::setFill(const Fill& fill, int32_t part) {
  if (fill.index() > 0 && mainPart(part)) poly().fill = int16_t(fill.index());
  return fill.index();
}
int32_t Hatch::setLineStyle(const LineStyle& style, int32_t part) {
  // Any index is written here, so 0 clears the line style and getLineStyle then returns null.
  if (mainPart(part)) poly().lineType = int16_t(style.index());
  return style.index();
}
void Hatch::setTextStyle(const TextStyle& style, int32_t part) {
  if (!mainPart(part)) return;
  // Font, style and size are always set together.
  poly().textFont = style.font();
  poly().textStyle = style.style();
  poly().textSize = style.size();
}

// The polygon is passed through unchanged, so a polyline may stay open.
PolyLine::PolyLine(std::unique_ptr<CadPoly> polygon) : PolygonElement(platform::kPolyLine, std::move(polygon)) {}

std::unique_ptr<Element> PolyLine::create(const platform::ElementRecord& record, const ElementLink& link) {
  return record.header.typeID == kKind ? std::make_unique<PolyLine>(record, link) : nullptr;
}
std::unique_ptr<Pen> PolyLine::getPen(int32_t part) const { return mainPart(part) ? penOf(poly().contourPen) : nullptr; }
std::unique_ptr<LineStyle> PolyLine::getLineStyle(int32_t part) const {
  return mainPart(part) && poly().lineType != 0 ? std::make_unique<LineStyle>(poly().lineType) : nullptr;
}
int32_t PolyLine::setPen(const Pen& pen, int32_t part) {
  if (mainPart(part)) poly().contourPen = int16_t(pen.index());
  return pen.index();
}
int32_t PolyLine::setLineStyle(const LineStyle& style, int32_t part) {
  if (mainPart(part)) poly().lineType = int16_t(style.index());
  return style.index();
}

std::unique_ptr<Pen> SolidPolygonElement::getPen(int32_t part) const {
  // Same layout as a hatch, but the fill pens are parts 9 and 10.
  switch (part) {
    case 0:
    case 1: return penOf(poly().contourPen);
    case 9: return penOf(poly().fillPen);
    case 10: return penOf(poly().fillBackgroundPen);
    default: return nullptr;
  }
}
std::unique_ptr<Fill> SolidPolygonElement::getFill(int32_t part) const {
  return mainPart(part) && poly().fill != 0 ? std::make_unique<Fill>(poly().fill) : nullptr;
}
std::unique_ptr<LineStyle> SolidPolygonElement::getLineStyle(int32_t part) const {
  return mainPart(part) && poly().lineType != 0 ? std::make_unique<LineStyle>(poly().lineType) : nullptr;
}
std::unique_ptr<Material> SolidPolygonElement::getMaterial(int32_t part) const {
  return mainPart(part) && poly().material != 0 ? std::make_unique<Material>(poly().material) : nullptr;
}
int32_t SolidPolygonElement::setPen(const Pen& pen, int32_t part) {
  int16_t i = int16_t(pen.index());
  switch (part) {
    // Part 0 sets all three pens; parts 1, 9 and 10 each set one.
    case 0: poly().contourPen = poly().fillPen = poly().fillBackgroundPen = i; break;
    case 1: poly().contourPen = i; break;
    case 9: poly().fillPen = i; break;
    case 10: poly().fillBackgroundPen = i; break;
    default: break;
  }
  return pen.index();
}
int32_t SolidPolygonElement::setFill(const Fill& fill, int32_t part) {
  if (fill.index() > 0 && mainPart(part)) poly().fill = int16_t(fill.index());
  return fill.index();
}
int32_t SolidPolygonElement::setLineStyle(const LineStyle& style, int32_t part) {
  if (mainPart(part)) poly().lineType = int16_t(style.index());
  return style.index();
}
int32_t SolidPolygonElement::setMaterial(const Material& material, int32_t part) {
  if (material.index() > 0 && mainPart(part)) poly().material = int16_t(material.index());
  return material.index();
}
// The position is the first vertex of the outline at the record's level, or (0, 0, level) when
// there is no outline.
CadPoint SolidPolygonElement::position() const {
  auto o = outline();
  if (!o || o->vertexCount() == 0) return CadPoint(0, 0, poly().level);
  return CadPoint(o->vertex(0).getX(), o->vertex(0).getY(), poly().level);
}
// Moves the polygon so its first vertex lands on the point. A first vertex at (1, 2) and a target
// of (4, 6) shift it by (3, 4). The point's z is ignored, and an empty polygon is left alone.
void SolidPolygonElement::setPosition(const CadPoint& point) {
  ensureLoaded(platform::kMemoPolygon);
  if (!polygon_ || polygon_->vertexCount() == 0) return;
  CadPoint from = position();
  *polygon_ += CadPoint(point.getX() - from.getX(), point.getY() - from.getY(), 0);
}

// ---- solid kinds ----

std::unique_ptr<CadString> SolidElement::getId() const { return idOf(record_.solid.id); }
void SolidElement::setId(const CadString& text) { setIdText(record_.solid.id, text); }
// Parts 0 and 1 read the outline pen; part 9 reads the fill pen.
std::unique_ptr<Pen> SolidElement::getPen(int32_t part) const {
  if (mainPart(part)) return penOf(record_.solid.pen);
  if (part == 9) return penOf(record_.solid.fillPen);
  return nullptr;
}
std::unique_ptr<Fill> SolidElement::getFill(int32_t part) const {
  return mainPart(part) && record_.solid.fill ? std::make_unique<Fill>(record_.solid.fill) : nullptr;
}
std::unique_ptr<LineStyle> SolidElement::getLineStyle(int32_t part) const {
  return mainPart(part) && record_.solid.lineType ? std::make_unique<LineStyle>(record_.solid.lineType) : nullptr;
}
std::unique_ptr<Material> SolidElement::getMaterial(int32_t part) const {
  return mainPart(part) && record_.solid.material ? std::make_unique<Material>(record_.solid.material) : nullptr;
}
int32_t SolidElement::setPen(const Pen& pen, int32_t part) {
  int16_t i = int16_t(pen.index());
  // Part 0 sets both pens; parts 1 and 9 each set one.
  if (part == 0) record_.solid.pen = record_.solid.fillPen = i;
  if (part == 1) record_.solid.pen = i;
  if (part == 9) record_.solid.fillPen = i;
  return pen.index();
}
CadPoint SolidElement::position() const {
  return CadPoint(record_.solid.begC.x, record_.solid.begC.y, record_.solid.level);
}
CadPoint SolidElement::endPoint() const {
  return CadPoint(record_.solid.endC.x, record_.solid.endC.y, record_.solid.level);
}
std::unique_ptr<CadPoly> SolidElement::outline() const {
  // The footprint: the reference line widened by the width to its left.
  const auto& s = record_.solid;
  double dx = s.endC.x - s.begC.x, dy = s.endC.y - s.begC.y, len = std::hypot(dx, dy);
  // No outline when both the length and the width fall below tolerance.
  if (len < kTolerance && s.width < kTolerance) return nullptr;
  // The offset is the left-hand perpendicular (-dy, dx) of unit length, scaled by the width. From
  // (0, 0) to (4, 0) with width 1 it is (0, 1), giving the rectangle (0, 0), (4, 0), (4, 1), (0,
  // 1). For a zero-length line it becomes (0, depth).
  double nx = len > kTolerance ? -dy / len * s.width : 0, ny = len > kTolerance ? dx / len * s.width : s.depth;
  auto poly = std::make_unique<CadPoly>(4);
  poly->add(s.begC.x, s.begC.y);
  poly->add(s.endC.x, s.endC.y);
  poly->add(s.endC.x + nx, s.endC.y + ny);
  poly->add(s.begC.x + nx, s.begC.y + ny);
  return poly;
}
// Both ends shift by the same offset, so length and direction are kept; z is ignored.
void SolidElement::setPosition(const CadPoint& point) {
  auto& s = record_.solid;
  double dx = point.getX() - s.begC.x, dy = point.getY() - s.begC.y;
  s.begC = {point.getX(), point.getY()};
  s.endC = {s.endC.x + dx, s.endC.y + dy};
}

// ---- lines ----

std::unique_ptr<Pen> LineElement::getPen(int32_t part) const { return mainPart(part) ? penOf(record_.line.pen) : nullptr; }
std::unique_ptr<LineStyle> LineElement::getLineStyle(int32_t part) const {
  return mainPart(part) && record_.line.lineType ? std::make_unique<LineStyle>(record_.line.lineType) : nullptr;
}
std::unique_ptr<ArrowStyle> LineElement::getArrowStyle(int32_t part) const {
  return mainPart(part) ? std::make_unique<ArrowStyle>(record_.line.arrowType, record_.line.arrowSize) : nullptr;
}
int32_t LineElement::setPen(const Pen& pen, int32_t part) {
  if (mainPart(part)) record_.line.pen = int16_t(pen.index());
  return pen.index();
}
int32_t LineElement::setLineStyle(const LineStyle& style, int32_t part) {
  if (mainPart(part)) record_.line.lineType = int16_t(style.index());
  return style.index();
}
void LineElement::setArrowStyle(const ArrowStyle& style, int32_t part) {
  if (!mainPart(part)) return;
  record_.line.arrowType = style.type();
  record_.line.arrowSize = style.size();
}
CadPoint LineElement::position() const { return CadPoint(record_.line.begC.x, record_.line.begC.y, record_.line.level); }
CadPoint LineElement::endPoint() const { return CadPoint(record_.line.endC.x, record_.line.endC.y, record_.line.level); }
// The plan length between the two ends; the level plays no part.
double LineElement::perimeter() const {
  return std::hypot(record_.line.endC.x - record_.line.begC.x, record_.line.endC.y - record_.line.begC.y);
}
// Moves the whole line; setEndPoint below moves only the end.
void LineElement::setPosition(const CadPoint& point) {
  auto& l = record_.line;
  double dx = point.getX() - l.begC.x, dy = point.getY() - l.begC.y;
  l.begC = {point.getX(), point.getY()};
  l.endC = {l.endC.x + dx, l.endC.y + dy};
}
void LineElement::setEndPoint(const CadPoint& point) { record_.line.endC = {point.getX(), point.getY()}; }

Line::Line(const CadPoint& begin, const CadPoint& end) : LineElement(platform::kLine) {
  // The record takes its defaults first; then only the two end points are set, and the z of both
  // points is ignored.
  loadDefaultsRecord();
  record_.line.begC = {begin.getX(), begin.getY()};
  record_.line.endC = {end.getX(), end.getY()};
}
std::unique_ptr<Element> Line::create(const platform::ElementRecord& record, const ElementLink& link) {
  return record.header.typeID == kKind ? std::make_unique<Line>(record, link) : nullptr;
}
std::unique_ptr<Element> Hotspot::create(const platform::ElementRecord& record, const ElementLink& link) {
  return record.header.typeID == kKind ? std::make_unique<Hotspot>(record, link) : nullptr;
}
std::unique_ptr<Element> LinearDimension::create(const platform::ElementRecord& record, const ElementLink& link) {
  return record.header.typeID == kKind ? std::make_unique<LinearDimension>(record, link) : nullptr;
}

// ---- circles ----

Circle::Circle(const CadPoint& centre, double radius, double beginAngle, double endAngle, bool whole)
    : Element(whole ? platform::kCircle : platform::kArc) {
  loadDefaultsRecord();
  auto& c = record_.circle;
  c.origC = {centre.getX(), centre.getY()};
  c.r = radius;
  c.begAng = beginAngle;
  c.endAng = endAngle;
  c.whole = whole ? 1 : 0;
}
std::unique_ptr<Element> Circle::create(const platform::ElementRecord& record, const ElementLink& link) {
  // Both arcs and circles map to this class.
  int32_t k = record.header.typeID;
  return k == platform::kArc || k == platform::kCircle ? std::make_unique<Circle>(record, link) : nullptr;
}
std::unique_ptr<CadString> Circle::getId() const { return idOf(record_.circle.id); }
void Circle::setId(const CadString& text) { setIdText(record_.circle.id, text); }
std::unique_ptr<Pen> Circle::getPen(int32_t part) const { return mainPart(part) ? penOf(record_.circle.pen) : nullptr; }
std::unique_ptr<LineStyle> Circle::getLineStyle(int32_t part) const {
  return mainPart(part) && record_.circle.lineType ? std::make_unique<LineStyle>(record_.circle.lineType) : nullptr;
}
int32_t Circle::setPen(const Pen& pen, int32_t part) {
  if (mainPart(part)) record_.circle.pen = int16_t(pen.index());
  return pen.index();
}
int32_t Circle::setLineStyle(const LineStyle& style, int32_t part) {
  if (mainPart(part)) record_.circle.lineType = int16_t(style.index());
  return style.index();
}
// The z of a circle's position is always 0.
CadPoint Circle::position() const { return CadPoint(record_.circle.origC.x, record_.circle.origC.y, 0); }
double Circle::perimeter() const {
  const auto& c = record_.circle;
  if (isCircle()) return 2 * kPi * c.r;
  // Wrapped into the non-negative range: from 3π/2 to π/2 gives -π, then π, so with r = 2 the
  // length is 2π.
  double sweep = c.endAng - c.begAng;
  while (sweep < 0) sweep += 2 * kPi;
  return sweep * c.r;
}
// An arc has no area here.
double Circle::area() const { return isCircle() ? kPi * record_.circle.r * record_.circle.r : 0.0; }
void Circle::setPosition(const CadPoint& point) { record_.circle.origC = {point.getX(), point.getY()}; }

// ---- texts ----

Text::Text(const CadString& content, const CadPoint& at) : Element(platform::kText) {
  // The content is marked loaded, so content() will not fetch it from the host.
  loadDefaultsRecord();
  record_.text.loc = {at.getX(), at.getY()};
  content_ = content;
  contentLoaded_ = true;
}
std::unique_ptr<Element> Text::create(const platform::ElementRecord& record, const ElementLink& link) {
  return record.header.typeID == kKind ? std::make_unique<Text>(record, link) : nullptr;
}
std::unique_ptr<Pen> Text::getPen(int32_t part) const { return mainPart(part) ? penOf(record_.text.pen) : nullptr; }
int32_t Text::setPen(const Pen& pen, int32_t part) {
  if (mainPart(part)) record_.text.pen = int16_t(pen.index());
  return pen.index();
}
std::unique_ptr<TextStyle> Text::getTextStyle(int32_t part) const {
  return mainPart(part) ? std::make_unique<TextStyle>(record_.text.font, int16_t(record_.text.style), record_.text.size)
                        : nullptr;
}
CadPoint Text::position() const { return CadPoint(record_.text.loc.x, record_.text.loc.y, 0); }
void Text::setPosition(const CadPoint& point) { record_.text.loc = {point.getX(), point.getY()}; }

bool Text::loadMemo(int32_t mask, MemoStore* store) {
  std::unique_ptr<ElementMemoStore> own;
  if (!store) {
    // The text memo is always requested, whatever the mask holds.
    own = fetchMemo(mask | platform::kMemoText);
    store = own.get();
  }
  // Set even when the read fails, so later content() calls return the current text without
  // retrying.
  contentLoaded_ = true;
  if (!store || !store->text() || !*store->text()) return false;
  platform::GSHandle h = store->text();
  // The length is bounded by the handle size, so a missing terminator cannot make the read run
  // past the handle.
  content_ = CadString(*h, strnlen(*h, handleSize(h)));
  return true;
}
std::unique_ptr<ElementMemoStore> Text::buildMemo(int32_t& mask) const {
  auto store = std::make_unique<ElementMemoStore>();
  const CadString& text = content();
  // One extra byte is stored so the terminator goes with the text.
  store->text() = newHandle(text.c_str(), text.size() + 1);
  if (!store->text()) return nullptr;
  mask = platform::kMemoText;
  return store;
}
const CadString& Text::content() const {
  // Fetches the text on first use; after that the stored copy is returned.
  if (!contentLoaded_) const_cast<Text*>(this)->loadMemo(platform::kMemoText, nullptr);
  return content_;
}
void Text::setContent(const CadString& text) {
  content_ = text;
  contentLoaded_ = true;
}

// ---- groups, proxies, images ----

std::unique_ptr<Element> Group::create(const platform::ElementRecord& record, const ElementLink& link) {
  return record.header.typeID == kKind ? std::make_unique<Group>(record, link) : nullptr;
}
// Reads at most 32 bytes, stopping at the first zero.
CadString Group::name() const { return CadString(record_.group.name, strnlen(record_.group.name, 32)); }
void Group::setName(const CadString& name) {
  // The host's field holds 32 bytes with no room kept for a terminator.
  CadString cut = name.truncated(sizeof record_.group.name);
  std::memset(record_.group.name, 0, sizeof record_.group.name);
  // The min keeps the copy within the 32-byte field whatever truncated returns.
  std::memcpy(record_.group.name, cut.c_str(), std::min(cut.size(), sizeof record_.group.name));
}
bool Group::loadMemo(int32_t mask, MemoStore* store) {
  std::unique_ptr<ElementMemoStore> own;
  if (!store) {
    // While an assembly is in progress every memo piece is fetched; otherwise the members are
    // added to the mask.
    own = fetchMemo(assemblyInProgress() ? platform::kMemoAll : mask | platform::kMemoMembers);
    store = own.get();
  }
  membersLoaded_ = true;
  // The list is cleared before reading, so a failed read leaves it empty and marked loaded.
  members_.clear();
  if (!store || !store->members() || !*store->members()) return false;
  // The count is the handle's byte size divided by the GUID size; a trailing partial GUID is
  // dropped.
  std::size_t n = handleSize(store->members()) / sizeof(platform::Guid);
  const auto* g = reinterpret_cast<const platform::Guid*>(*store->members());
  members_.assign(g, g + n);
  return true;
}
const std::vector<platform::Guid>& Group::members() const {
  if (!membersLoaded_) const_cast<Group*>(this)->loadMemo(platform::kMemoMembers, nullptr);
  return members_;
}
bool Group::operator==(const Group& other) const {
  const Drawing* a = drawing();
  const Drawing* b = other.drawing();
  // Drawings match when they are the same pointer, including both null, or when their kind, number
  // and index all agree.
  const bool sameDrawing = a == b || (a && b && a->identity().kind == b->identity().kind &&
                                       a->identity().number == b->identity().number &&
                                       a->identity().index == b->identity().index);
  // Compares the GUIDs byte for byte.
  return sameDrawing && std::memcmp(&header().guid, &other.header().guid, sizeof(platform::Guid)) == 0;
}

namespace {

// The group with a GUID in the element's drawing; null for the zero GUID or one that does not
// read as a group.
std::unique_ptr<Group> groupOf(const Element& element, const platform::Guid& guid) {
  Drawing* drawing = element.drawing();
  if (!drawing || platform::isZero(guid)) return nullptr;
  std::unique_ptr<Element> found = drawing->findByGuid(ElementLink(platform::kGroup, 0, guid, drawing->identity()));
  // A result that is not a Group is destroyed here and null is returned.
  if (!dynamic_cast<Group*>(found.get())) return nullptr;
  // Ownership passes to a Group pointer only after the type check above.
  return std::unique_ptr<Group>(static_cast<Group*>(found.release()));
}

}  // namespace

// The group that directly holds the element, taken from the header's group GUID.
std::unique_ptr<Group> immediateGroup(const Element& element) { return groupOf(element, element.header().groupGuid); }

std::unique_ptr<Group> mainGroup(const Element& element) {
  Drawing* drawing = element.drawing();
  // The drawing must activate before the host is asked.
  if (!drawing || !drawing->activate()) return nullptr;
  platform::Guid guid = element.header().guid;
  platform::Guid top{};
  // Asks the host for the top group GUID of this element; any error gives null.
  if (host().call(&platform::HostFunctionTable::HostGoodies, platform::fourcc("GMGR"), &guid, &top, nullptr) !=
      platform::kNoError)
    return nullptr;
  // A zero top GUID, meaning no group, also gives null through groupOf.
  return groupOf(element, top);
}

// A flag shared through the environment; Group::loadMemo reads it to decide whether to fetch every
// memo piece.
bool assemblyInProgress() { return Environment::instance().models().assemblyInProgress; }
void setAssemblyInProgress(bool on) { Environment::instance().models().assemblyInProgress = on; }

std::unique_ptr<Element> ProxyElem::create(const platform::ElementRecord& record, const ElementLink& link) {
  return record.header.typeID == kKind ? std::make_unique<ProxyElem>(record, link) : nullptr;
}
ElementLink ProxyElem::target() const {
  const auto& p = record_.proxy;
  // The third database field is always 0.
  return ElementLink(p.targetType, p.targetIndex, p.targetGuid,
                     platform::DatabaseRecord{p.targetDatabaseKind, p.targetDatabaseNumber, 0, p.targetDatabaseIndex});
}

std::unique_ptr<Element> ImageElement::create(const platform::ElementRecord& record, const ElementLink& link) {
  // Compares against the image type directly.
  return record.header.typeID == platform::kImage ? std::make_unique<ImageElement>(record, link) : nullptr;
}

void registerElementFamily(std::multimap<int32_t, ElementCreator>& list) {
  // Arc and circle both map to Circle::create; the multimap keeps both keys separate.
  const std::pair<int32_t, ElementCreator> table[] = {
      {platform::kWall, &Wall::create},
      {platform::kColumn, &Column::create},
      {platform::kBeam, &Beam::create},
      {platform::kWindow, &Window::create},
      {platform::kDoor, &Door::create},
      {platform::kObject, &Object::create},
      {platform::kLamp, &Lamp::create},
      {platform::kSlab, &Slab::create},
      {platform::kRoof, &Roof::create},
      {platform::kMesh, &Mesh::create},
      {platform::kDimension, &LinearDimension::create},
      {platform::kText, &Text::create},
      {platform::kLabel, &Label::create},
      {platform::kZone, &ZoneElem::create},
      {platform::kHatch, &Hatch::create},
      {platform::kLine, &Line::create},
      {platform::kPolyLine, &PolyLine::create},
      {platform::kArc, &Circle::create},
      {platform::kCircle, &Circle::create},
      {platform::kHotspot, &Hotspot::create},
      {platform::kSectionReference, &SectionReference::create},
      {platform::kGroup, &Group::create},
      {platform::kSectionProxy, &ProxyElem::create},
      {platform::kPlacedDrawing, &PlacedDrawing::create},
      {platform::kImage, &ImageElement::create},
      {platform::kElevationReference, &ElevationReference::create},
      {platform::kCurtainWall, &CurtainWall::create},
      {platform::kCurtainWallSegment, &CurtainWallSegment::create},
      {platform::kCurtainWallFrame, &CurtainWallFrame::create},
      {platform::kCurtainWallPanel, &CurtainWallPanel::create},
      {platform::kCurtainWallJunction, &CurtainWallJunction::create},
      {platform::kCurtainWallAccessory, &CurtainWallAccessory::create},
  };
  // emplace into a multimap keeps duplicates, so calling this twice on one list registers every
  // entry twice.
  for (const auto& entry : table) list.emplace(entry.first, entry.second);
}

void ElementCreators::registerFramework() {
  // Cleared first, so registering again does not leave duplicate creators.
  framework_.clear();
  registerElementFamily(framework_);
}

}  // namespace lunvik
