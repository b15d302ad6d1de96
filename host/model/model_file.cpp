// The host model read from and written into a project file's model sections.
#include <strings.h>

#include <cmath>
#include <cstring>

#include "host/library/library_index.h"
#include "host/model/project_model.h"

namespace standin {

using platform::ElementRecord;
using platform::Guid;

namespace {

// One named field of a kind's record.
struct Field {
  // The key this value has in a file element's record map.
  const char* name;
  // Reads the member as a double.
  double (*get)(const ElementRecord&);
  // Writes a double back, cast to the member's own type.
  void (*set)(ElementRecord&, double);
};

// Captureless lambdas convert to the plain function pointers of Field. The setter's cast
// truncates, so pen 3.7 is stored as int16_t 3.
#define FIELD(fname, member, type) \
  Field { fname, [](const ElementRecord& r) { return double(r.member); }, [](ElementRecord& r, double v) { r.member = type(v); } }

// Fields of library-part kinds. Table order is the order elementRecordFields lists them and the
// order they are read and written.
const Field kPartFields[] = {
    FIELD("x", part.pos.x, double),       FIELD("y", part.pos.y, double),     FIELD("level", part.level, double),
    FIELD("angle", part.angle, double),   FIELD("a", part.xRatio, double),    FIELD("b", part.yRatio, double),
    FIELD("height", part.height, double), FIELD("pen", part.pen, int16_t),    FIELD("lineType", part.lineType, int16_t),
    FIELD("material", part.material, int16_t), FIELD("fill", part.fill, int16_t),
    FIELD("fillPen", part.fillPen, int16_t), FIELD("mirrored", part.mirrored, uint8_t),
};
// Polygon-based kinds have no position fields here; their geometry travels in the file element's
// polygon.
const Field kPolygonFields[] = {
    FIELD("contourPen", polygon.contourPen, int16_t), FIELD("fillPen", polygon.fillPen, int16_t),
    FIELD("fillBackgroundPen", polygon.fillBackgroundPen, int16_t), FIELD("lineType", polygon.lineType, int16_t),
    FIELD("fill", polygon.fill, int16_t),             FIELD("material", polygon.material, int16_t),
    FIELD("textFont", polygon.textFont, int16_t),     FIELD("textStyle", polygon.textStyle, int16_t),
    FIELD("textSize", polygon.textSize, double),      FIELD("level", polygon.level, double),
    FIELD("thickness", polygon.thickness, double),
};
// x and y map to begC, while x2 and y2 map to endC.
const Field kSolidFields[] = {
    FIELD("x", solid.begC.x, double),     FIELD("y", solid.begC.y, double),       FIELD("x2", solid.endC.x, double),
    FIELD("y2", solid.endC.y, double),    FIELD("level", solid.level, double),    FIELD("height", solid.height, double),
    FIELD("width", solid.width, double),  FIELD("depth", solid.depth, double),    FIELD("angle", solid.angle, double),
    FIELD("pen", solid.pen, int16_t),     FIELD("fillPen", solid.fillPen, int16_t),
    FIELD("lineType", solid.lineType, int16_t), FIELD("fill", solid.fill, int16_t),
    FIELD("material", solid.material, int16_t),
};
// Lines, hotspots and dimensions share these begin and end coordinates.
const Field kLineFields[] = {
    FIELD("x", line.begC.x, double),   FIELD("y", line.begC.y, double),   FIELD("x2", line.endC.x, double),
    FIELD("y2", line.endC.y, double),  FIELD("level", line.level, double), FIELD("pen", line.pen, int16_t),
    FIELD("lineType", line.lineType, int16_t), FIELD("arrowType", line.arrowType, int16_t),
    FIELD("arrowSize", line.arrowSize, double),
};
// Arcs and circles share these fields.
const Field kCircleFields[] = {
    FIELD("x", circle.origC.x, double),      FIELD("y", circle.origC.y, double),   FIELD("r", circle.r, double),
    FIELD("beginAngle", circle.begAng, double), FIELD("endAngle", circle.endAng, double),
    FIELD("pen", circle.pen, int16_t),       FIELD("lineType", circle.lineType, int16_t),
};
// style is stored as int32_t, unlike the other integer fields.
const Field kTextFields[] = {
    FIELD("x", text.loc.x, double),       FIELD("y", text.loc.y, double),       FIELD("size", text.size, double),
    FIELD("angle", text.angle, double),   FIELD("width", text.width, double),   FIELD("height", text.height, double),
    FIELD("pen", text.pen, int16_t),      FIELD("font", text.font, int16_t),    FIELD("style", text.style, int32_t),
};
// Section proxies keep only h and v here; their target goes in a separate GUID.
const Field kProxyFields[] = {
    FIELD("h", proxy.h, double),
    FIELD("v", proxy.v, double),
};

#undef FIELD

// Half-open range over one static table. {nullptr, nullptr} is the empty set.
struct FieldSet {
  const Field* begin;
  const Field* end;
};

// N is deduced from the array, so a table never carries a separate count.
template <std::size_t N>
FieldSet set(const Field (&f)[N]) {
  return FieldSet{f, f + N};
}

// Kinds not matched here get the empty set, so no record field of theirs is read from or written
// to a file.
FieldSet fieldsOf(int32_t typeID) {
  switch (typeID) {
    case platform::kWindow: case platform::kDoor: case platform::kObject: case platform::kLamp:
    case platform::kLabel: case platform::kZone: case platform::kSectionReference:
    case platform::kElevationReference:
      return set(kPartFields);
    case platform::kSlab: case platform::kRoof: case platform::kMesh: case platform::kHatch:
    case platform::kPolyLine: case platform::kPlacedDrawing:
      return set(kPolygonFields);
    case platform::kLine: case platform::kHotspot: case platform::kDimension: return set(kLineFields);
    case platform::kArc: case platform::kCircle: return set(kCircleFields);
    case platform::kText: return set(kTextFields);
    case platform::kSectionProxy: return set(kProxyFields);
    default:
      // These kinds are matched here in the default branch and get the solid fields.
      if (typeID == platform::kWall || typeID == platform::kColumn || typeID == platform::kBeam ||
          (typeID >= 37 && typeID <= 42))
        return set(kSolidFields);
      return FieldSet{nullptr, nullptr};
  }
}

}  // namespace

// The record fields of a kind (shared with the project file's checks).
std::vector<std::string> elementRecordFields(int32_t typeID) {
  // Names in table order; empty for a kind with no table.
  FieldSet s = fieldsOf(typeID);
  std::vector<std::string> names;
  for (const Field* f = s.begin; f != s.end; ++f) names.push_back(f->name);
  return names;
}

bool isRecordField(int32_t typeID, std::string_view name) {
  FieldSet s = fieldsOf(typeID);
  for (const Field* f = s.begin; f != s.end; ++f)
    if (name == f->name) return true;
  return false;
}

namespace {

// Name-to-kind table shared by databaseKind and databaseName.
const struct {
  const char* name;
  int32_t kind;
} kDatabaseKinds[] = {
    {"plan", platform::kDatabasePlan},          {"section", platform::kDatabaseSection},
    {"detail", platform::kDatabaseDetail},      {"model", platform::kDatabaseModel},
    {"layout", platform::kDatabaseLayout},      {"masterLayout", platform::kDatabaseMasterLayout},
    {"elevation", platform::kDatabaseElevation}, {"interiorElevation", platform::kDatabaseInteriorElevation},
    {"worksheet", platform::kDatabaseWorksheet}, {"document3D", platform::kDatabaseDocument3D},
};

int32_t databaseKind(const std::string& name) {
  for (const auto& k : kDatabaseKinds)
    if (name == k.name) return k.kind;
  // 0 marks an unknown name.
  return 0;
}

std::string databaseName(const platform::DatabaseRecord& id) {
  for (const auto& k : kDatabaseKinds) {
    if (k.kind != id.kind) continue;
    // Plan and model are written bare. Other kinds get a space and their index, so a section with
    // index 2 becomes "section 2".
    if (id.kind == platform::kDatabasePlan || id.kind == platform::kDatabaseModel) return k.name;
    return std::string(k.name) + " " + std::to_string(id.index);
  }
  // Unknown kinds fall back to "plan".
  return "plan";
}

// The position is the parameter type code. Slot 0 is empty so that codes 1..15 match a name and 0
// means unknown.
const char* const kParameterTypes[] = {"",     "integer", "length",   "angle",    "real", "lightSwitch",
                                       "colour", "intensity", "lineType", "material", "fill", "pen",
                                       "string", "boolean",   "separator", "title"};

}  // namespace

// The database identity a project file names ("plan", "section 1"); false for other text.
bool parseDatabaseName(const std::string& text, platform::DatabaseRecord& id) {
  std::size_t space = text.find(' ');
  int32_t kind = databaseKind(text.substr(0, space));
  if (kind == 0) return false;
  if (kind == platform::kDatabasePlan || kind == platform::kDatabaseModel) {
    // Plan and model must have nothing after the name.
    if (space != std::string::npos) return false;
    id = {kind, 0, 0, 0};
    return true;
  }
  if (space == std::string::npos) return false;
  std::string number = text.substr(space + 1);
  // The index must be 1 to 6 digits, which keeps stoi within int range. "section 01" parses as
  // index 1.
  if (number.empty() || number.size() > 6 || number.find_first_not_of("0123456789") != std::string::npos) return false;
  id = {kind, 0, 0, std::stoi(number)};
  // id is written before this check, so "section 0" returns false with id already changed.
  return id.index > 0;
}

// Leaves out untouched when parsing fails.
bool parseDatabaseText(const std::string& text, DatabaseName& out) {
  platform::DatabaseRecord id{};
  if (!parseDatabaseName(text, id)) return false;
  out.kind = id.kind;
  out.index = id.index;
  return true;
}

namespace {

// A parameter of the file as the host keeps it.
StoredParameter storedFromFile(const FileParameter& fp, int16_t index) {
  StoredParameter sp;
  sp.record.typeID = parameterTypeCode(fp.type);
  sp.record.index = index;
  std::strncpy(sp.record.name, fp.name.c_str(), 31);
  sp.record.flags = fp.flags;
  // Array values stay beside the record, not inside it.
  if (fp.isArray) {
    sp.record.shape = platform::kShapeArray;
    sp.record.dim1 = fp.rows;
    sp.record.dim2 = fp.columns;
    sp.numbers = fp.numbers;
    sp.texts = fp.texts;
  } else if (sp.record.typeID == platform::kParamString) {
    sp.record.value.text.assign(fp.texts.empty() ? std::string() : fp.texts[0]);
  } else {
    sp.record.value.real = fp.numbers.empty() ? 0.0 : fp.numbers[0];
  }
  return sp;
}

// A parameter as the file writes it.
FileParameter fileFromStored(const StoredParameter& sp) {
  FileParameter fp;
  fp.name = std::string(sp.record.name, strnlen(sp.record.name, 32));
  int32_t t = sp.record.typeID;
  // Codes outside 1..15 are written as "real".
  fp.type = t >= 1 && t <= 15 ? kParameterTypes[t] : "real";
  fp.flags = sp.record.flags;
  fp.isArray = sp.record.shape == platform::kShapeArray;
  if (fp.isArray) {
    fp.rows = sp.record.dim1;
    fp.columns = sp.record.dim2;
    fp.numbers = sp.numbers;
    fp.texts = sp.texts;
  } else if (t == platform::kParamString) {
    fp.texts.push_back(sp.record.value.text.narrow());
  } else if (t != platform::kParamSeparator && t != platform::kParamTitle) {
    fp.numbers.push_back(sp.record.value.real);
  }
  return fp;
}

}  // namespace

// A quick first-character test comes before the full comparison. An empty name has '\0' as its
// first character, matches nothing and gives 0.
int32_t parameterTypeCode(const std::string& name) {
  for (int32_t i = 1; i <= 15; ++i)
    if (name[0] == kParameterTypes[i][0] && name == kParameterTypes[i]) return i;
  return 0;
}

// Loads with no pre-staged elements.
void ProjectModel::load(const ModelData& data) { load(data, {}); }

// An unknown kind yields an empty StagedElement, which load skips. A database name that does not
// parse falls back to the first database's identity.
ProjectModel::StagedElement ProjectModel::stage(const FileElement& fe) const {
  StagedElement out;
  int32_t typeID = 0;
  if (!elementKind(fe.kind, typeID)) return out;
  platform::DatabaseRecord id{};
  if (!parseDatabaseName(fe.database, id)) id = databases_.front()->id;
  out.database = id;
  // Starts from the kind's defaults, then overrides only the record fields the file names and the
  // kind has. Other keys are ignored.
  ElementRecord r = defaults(typeID);
  r.header.typeID = typeID;
  r.header.variation = fe.variation;
  r.header.layer = int16_t(fe.layer);
  r.header.storey = int16_t(fe.storey);
  r.header.locked = fe.locked ? 1 : 0;
  r.header.drawIndex = fe.drawOrder;
  parseGuid(fe.guid, r.header.guid);
  FieldSet fs = fieldsOf(typeID);
  for (const Field* f = fs.begin; f != fs.end; ++f) {
    auto it = fe.record.find(f->name);
    if (it != fe.record.end()) f->set(r, it->second);
  }
  // At most 15 characters of the id are copied.
  if (char* id16 = elementIdField(r)) std::strncpy(id16, fe.id.c_str(), 15);
  if (typeID == platform::kCircle) r.circle.whole = 1;
  if (typeID == platform::kSectionProxy) {
    parseGuid(fe.target, r.proxy.targetGuid);
    r.proxy.targetDatabaseKind = platform::kDatabasePlan;
  }
  out.element = std::make_unique<HostElement>();
  HostElement& e = *out.element;
  e.record = r;
  e.libraryPart = fe.libraryPart;
  e.parameters.reserve(fe.parameters.size());
  for (const FileParameter& fp : fe.parameters) e.parameters.push_back(storedFromFile(fp, int16_t(e.parameters.size())));
  // Builds the 1-based polygon encoding. coords[0] flags the polygon as closed (0, 0) or open (-1,
  // 0). ends[0] is 0 and each ends entry is the last coordinate of a contour. A closed 4-vertex
  // square gives coords 1..5, with 5 repeating 1, ends {0, 5}, ids {4, 1, 2, 3, 4, 1}, and
  // coordCount 5.
  if (fe.hasPolygon) {
    StoredPolygon p;
    p.coords.push_back({fe.polygon.closed ? 0.0 : -1.0, 0.0});
    p.ends.push_back(0);
    p.ids.push_back(0);
    int32_t id = 0;
    for (std::size_t c = 0; c < fe.polygon.contours.size(); ++c) {
      const auto& contour = fe.polygon.contours[c];
      // Only the first contour may stay open. Every later contour is closed.
      bool closeIt = fe.polygon.closed || c > 0;
      for (std::size_t i = 0; i < contour.size(); ++i) {
        p.coords.push_back({contour[i].x, contour[i].y});
        p.ids.push_back(++id);
        int32_t at = int32_t(p.coords.size()) - 1;
        // A vertex's arc bends the edge from the previous vertex to it.
        if (i > 0 && std::fabs(contour[i].arc) > 0.00001) p.arcs.push_back({at - 1, at, contour[i].arc});
      }
      if (closeIt && !contour.empty()) {
        p.coords.push_back({contour[0].x, contour[0].y});
        // The closing point reuses the id of the contour's first vertex; size minus contour.size()
        // indexes that id.
        p.ids.push_back(p.ids[p.ids.size() - contour.size()]);
        int32_t at = int32_t(p.coords.size()) - 1;
        // The first vertex's arc is placed on the closing edge.
        if (std::fabs(contour[0].arc) > 0.00001) p.arcs.push_back({at - 1, at, contour[0].arc});
      }
      p.ends.push_back(int32_t(p.coords.size()) - 1);
    }
    // ids[0] holds the number of distinct vertices.
    p.ids[0] = id;
    e.record.polygon.coordCount = int32_t(p.coords.size()) - 1;
    e.record.polygon.contourCount = int32_t(p.ends.size()) - 1;
    e.record.polygon.arcCount = int32_t(p.arcs.size());
    e.polygon = std::move(p);
  }
  e.text = fe.text;
  e.hasUserData = fe.hasUserData;
  e.userData = fe.userData;
  e.userValue = fe.userValue;
  e.userFlags = fe.userFlags;
  e.record.header.hasUserData = fe.hasUserData;
  // hasMemo is set whenever there are parameters, a polygon or text.
  e.record.header.hasMemo = !e.parameters.empty() || fe.hasPolygon || !fe.text.empty();
  if (!fe.group.empty()) parseGuid(fe.group, e.record.header.groupGuid);
  return out;
}

void ProjectModel::load(const ModelData& data, std::vector<StagedElement> staged) {
  // Clears the model first. Storeys and layers are replaced only when the file lists some.
  clear();
  if (!data.storeys.empty()) setStoreys(data.storeys, data.currentStorey);
  plan().zoomed = data.zoomed;
  if (data.zoomed) plan().zoom = platform::BoxRecord{data.zoom[0], data.zoom[1], data.zoom[2], data.zoom[3]};
  if (!data.layers.empty()) {
    layers_.clear();
    for (const auto& l : data.layers) addLayer(l.index, l.name, l.hidden, l.locked);
  }
  for (const FileAttribute& fa : data.attributes) {
    int32_t type = attributeTypeCode(fa.type);
    // Skips unknown attribute types and indices outside 1..32767.
    if (type == 0 || fa.index < 1 || fa.index > 32767) continue;
    StoredAttribute a;
    a.record.header.typeID = int16_t(type);
    a.record.header.index = int16_t(fa.index);
    a.record.header.flags = int16_t(fa.flags);
    std::strncpy(a.record.header.name, fa.name.c_str(), sizeof a.record.header.name - 1);
    // Body bytes beyond the record's size are dropped.
    std::memcpy(a.record.body, fa.data.data(), std::min(fa.data.size(), sizeof a.record.body));
    // Skin bytes are cut down to whole records.
    a.skins.resize(fa.skins.size() / sizeof(platform::CompositeSkinRecord));
    if (!a.skins.empty()) std::memcpy(a.skins.data(), fa.skins.data(), a.skins.size() * sizeof(platform::CompositeSkinRecord));
    for (const FileParameter& fp : fa.parameters) a.parameters.push_back(storedFromFile(fp, int16_t(a.parameters.size())));
    // Entries are keyed by (type, index), so a later duplicate replaces an earlier one.
    attributes_[{type, fa.index}] = std::move(a);
  }
  for (const FileDatabase& d : data.databases) {
    auto db = std::make_unique<HostDatabase>();
    db->id = {databaseKind(d.kind), int16_t(d.number), 0, d.index};
    db->name = d.name;
    db->cut = {{d.cut[0], d.cut[1]}, {d.cut[2], d.cut[3]}};
    db->angle = d.angle;
    // Drops databases of unknown kind and duplicates of an existing (kind, index).
    if (db->id.kind != 0 && !database(db->id.kind, db->id.index)) databases_.push_back(std::move(db));
  }
  uint64_t highest = 0;
  auto noteGuid = [&](const Guid& g) {
    // New GUIDs must not meet the file's: the counter starts past any of the stand-in's own.
    uint64_t n = 0;
    // Reads GUID bytes 8..15 as a big-endian number: bytes 00 00 00 00 00 00 01 00 give 256.
    for (int i = 8; i < 16; ++i) n = (n << 8) | g.bytes[i];
    if (n > highest) highest = n;
  };
  // Every group is created in the plan database, on layer 1.
  for (const FileGroup& fg : data.groups) {
    ElementRecord r{};
    r.header.typeID = platform::kGroup;
    r.header.layer = 1;
    parseGuid(fg.guid, r.header.guid);
    std::strncpy(r.group.name, fg.name.c_str(), 31);
    r.header.locked = fg.locked ? 1 : 0;
    noteGuid(r.header.guid);
    create(plan(), r);
  }
  // File elements are staged after any elements the caller passed in.
  for (const FileElement& fe : data.elements) staged.push_back(stage(fe));
  for (StagedElement& st : staged) {
    if (!st.element) continue;
    // A file names a database by its kind and index.
    HostDatabase* db = database(st.database.kind, st.database.index);
    // Falls back to the plan when the named database does not exist.
    if (!db) db = &plan();
    noteGuid(st.element->record.header.guid);
    HostElement& e = adopt(*db, std::move(st.element));
    if (!e.libraryPart.empty()) {
      const LibraryIndex* lib = library();
      // The part is looked up by name with type 0, and the index is 0 when there is no library.
      e.record.part.libIndex = lib ? lib->find(e.libraryPart, 0) : 0;
    }
  }
  staged.clear();
  // Group nesting is set in a separate pass. A group whose own or parent GUID does not parse keeps
  // a zero parent.
  for (const FileGroup& fg : data.groups) {
    Guid self{}, parent{};
    parseGuid(fg.guid, self);
    if (fg.group.empty() || !parseGuid(fg.group, parent)) continue;
    if (HostElement* g = find(self)) g->record.header.groupGuid = parent;
  }
  // Members follow from each element's immediate group.
  for (auto& db : databases_)
    for (auto& kind : db->kinds)
      for (auto& e : kind.second) {
        const Guid& parent = e->record.header.groupGuid;
        // A zero parent means top level. A parent that cannot be found gets no member.
        if (platform::isZero(parent)) continue;
        if (HostElement* g = find(parent)) g->members.push_back(e->record.header.guid);
      }
  // Set only after every group and element GUID has been noted.
  guidCounter_ = highest;
  // Proxies name their element by GUID; its index is the host's.
  for (auto& db : databases_) {
    auto it = db->kinds.find(platform::kSectionProxy);
    if (it == db->kinds.end()) continue;
    for (auto& p : it->second)
      if (HostElement* target = find(p->record.proxy.targetGuid)) {
        p->record.proxy.targetType = target->record.header.typeID;
        p->record.proxy.targetIndex = target->record.header.index;
      }
  }
}

// Zoom comes from the first database. With withElements false, elements are left empty so that
// they can be streamed through saveElements.
ModelData ProjectModel::save(bool withElements) const {
  ModelData data;
  data.currentStorey = currentStorey_;
  const HostDatabase& shown = *databases_.front();
  data.zoomed = shown.zoomed;
  if (shown.zoomed) {
    data.zoom[0] = shown.zoom.xMin;
    data.zoom[1] = shown.zoom.yMin;
    data.zoom[2] = shown.zoom.xMax;
    data.zoom[3] = shown.zoom.yMax;
  }
  data.storeys = storeys_;
  data.layers = layers_;
  for (const auto& entry : attributes_) {
    const StoredAttribute& a = entry.second;
    FileAttribute fa;
    fa.type = attributeTypeName(entry.first.first);
    // Attributes without a type name are not written.
    if (fa.type.empty()) continue;
    fa.index = entry.first.second;
    fa.name = std::string(a.record.header.name, strnlen(a.record.header.name, sizeof a.record.header.name));
    fa.flags = a.record.header.flags;
    // The record's own part, without the zeros that end it.
    std::size_t used = sizeof a.record.body;
    while (used > 0 && a.record.body[used - 1] == 0) --used;
    fa.data.assign(reinterpret_cast<const char*>(a.record.body), used);
    fa.skins.assign(reinterpret_cast<const char*>(a.skins.data()), a.skins.size() * sizeof(platform::CompositeSkinRecord));
    for (const StoredParameter& sp : a.parameters) fa.parameters.push_back(fileFromStored(sp));
    data.attributes.push_back(std::move(fa));
  }
  for (const auto& db : databases_) {
    // Plan and model databases are not written.
    if (db->id.kind == platform::kDatabasePlan || db->id.kind == platform::kDatabaseModel) continue;
    FileDatabase d;
    // Keeps only the kind word, so "section 2" becomes "section".
    d.kind = databaseName(db->id).substr(0, databaseName(db->id).find(' '));
    d.index = db->id.index;
    d.number = db->id.number;
    d.name = db->name;
    d.cut[0] = db->cut.start.x;
    d.cut[1] = db->cut.start.y;
    d.cut[2] = db->cut.end.x;
    d.cut[3] = db->cut.end.y;
    d.angle = db->angle;
    data.databases.push_back(d);
  }
  for (const auto& db : databases_) {
    auto groups = db->kinds.find(platform::kGroup);
    if (groups == db->kinds.end()) continue;
    // Groups are collected from every database, and deleted ones are skipped.
    for (const auto& e : groups->second) {
      if (e->deleted) continue;
      const auto& h = e->record.header;
      FileGroup g;
      g.guid = guidString(h.guid);
      g.name = std::string(e->record.group.name, strnlen(e->record.group.name, 32));
      if (!platform::isZero(h.groupGuid)) g.group = guidString(h.groupGuid);
      g.locked = h.locked != 0;
      data.groups.push_back(g);
    }
  }
  if (withElements) saveElements([&data](const FileElement& fe) { data.elements.push_back(fe); });
  return data;
}

// Passes each non-deleted, non-group element of a known kind to write, one at a time.
void ProjectModel::saveElements(const std::function<void(const FileElement&)>& write) const {
  for (const auto& db : databases_) {
    for (const auto& kind : db->kinds) {
      for (const auto& e : kind.second) {
        if (e->deleted) continue;
        const auto& h = e->record.header;
        if (h.typeID == platform::kGroup) continue;
        FileElement fe;
        fe.guid = guidString(h.guid);
        fe.kind = elementKindName(h.typeID);
        if (fe.kind.empty()) continue;
        fe.variation = h.variation;
        fe.layer = h.layer;
        fe.storey = h.storey;
        fe.database = databaseName(db->id);
        if (!platform::isZero(h.groupGuid)) fe.group = guidString(h.groupGuid);
        fe.locked = h.locked != 0;
        fe.drawOrder = h.drawIndex;
        ElementRecord r = e->record;
        FieldSet fs = fieldsOf(h.typeID);
        for (const Field* f = fs.begin; f != fs.end; ++f) fe.record[f->name] = f->get(r);
        if (char* id = elementIdField(r)) fe.id = std::string(id, strnlen(id, 16));
        fe.libraryPart = e->libraryPart;
        for (const StoredParameter& sp : e->parameters) fe.parameters.push_back(fileFromStored(sp));
        if (!e->polygon.empty() && e->polygon.ends.size() >= 2) {
          fe.hasPolygon = true;
          const StoredPolygon& p = e->polygon;
          // Decodes the sentinel that stage writes: (-1, 0) means open.
          fe.polygon.closed = !(p.coords[0].x == -1.0 && p.coords[0].y == 0.0);
          // Maps each edge's end coordinate to its arc angle.
          std::vector<double> arcAt(p.coords.size(), 0.0);
          for (const auto& a : p.arcs)
            if (a.endIndex >= 0 && std::size_t(a.endIndex) < arcAt.size()) arcAt[std::size_t(a.endIndex)] = a.angle;
          for (std::size_t c = 1; c < p.ends.size(); ++c) {
            int32_t first = p.ends[c - 1] + 1, last = p.ends[c];
            bool closeIt = fe.polygon.closed || c > 1;
            // Stops at the first contour whose range does not fit inside coords.
            if (first < 1 || last >= int32_t(p.coords.size()) || last < first) break;
            std::vector<FileVertex> contour;
            // A closed contour drops its repeated closing point. With ends {0, 5}, vertices 1..4
            // are written and vertex 1 takes the arc at coordinate 5, which reverses stage.
            int32_t end = closeIt && last > first ? last - 1 : last;
            for (int32_t i = first; i <= end; ++i)
              contour.push_back({p.coords[std::size_t(i)].x, p.coords[std::size_t(i)].y,
                                 i == first ? (closeIt ? arcAt[std::size_t(last)] : 0.0) : arcAt[std::size_t(i)]});
            fe.polygon.contours.push_back(std::move(contour));
          }
        }
        if (h.typeID == platform::kText) fe.text = e->text;
        if (h.typeID == platform::kSectionProxy) {
          // The target is saved by GUID only; load finds it again and recomputes its type and
          // index.
          fe.target = guidString(r.proxy.targetGuid);
          fe.record.erase("targetType");
        }
        fe.hasUserData = e->hasUserData;
        fe.userData = e->userData;
        fe.userValue = e->userValue;
        fe.userFlags = e->userFlags;
        write(fe);
      }
    }
  }
}

}  // namespace standin
