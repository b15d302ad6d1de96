/*
 * Reads an element's 3D model from the host, one component at a time: bodies, then their polygons,
 * edges and vertices. Element3D switches the host to its model database, reads each body in the
 * element's body range, and switches back. Body::read walks the polygons, and readEdge and
 * readVertex turn the host's edge and vertex numbers into local list positions through an
 * IndexLink. A component shared by several polygons is therefore stored once. A failed read at any
 * level throws away what was read, so a partial model never stands for the whole.
 */
#include "model/element3d.h"

#include <algorithm>
#include <cmath>

#include "platform/element_records.h"
#include "runtime/host_interface.h"

namespace lunvik {

using platform::HostFunctionTable;

namespace {

// The record is reset before each read, so no value is left over from an earlier component; true
// only when the host reports no error.
bool component(int32_t type, int32_t body, int32_t index, platform::Component3DRecord& record) {
  record = platform::Component3DRecord{};
  record.typeCode = type;
  record.body = body;
  record.index = index;
  return host().call(&HostFunctionTable::HostGet3DComponent, &record) == platform::kNoError;
}

constexpr int32_t kDatabaseModel = 4;

}  // namespace

// Room made ahead for a body's components: the counts are the host's word, so a wild one
// reserves no more than this; the lists grow past it when the components are really there.
constexpr int32_t kReserveCap = 1 << 16;

Body::Data::Data(int32_t faceCount, int32_t edgeCount, int32_t vertexCount)
    : faces(new FaceList), edges(new EdgeList), vertices(new VertList) {
  // Negative counts reserve nothing and large ones at most the cap: -5 reserves 0, and 1000000
  // reserves 65536.
  faces->reserve(std::size_t(std::clamp(faceCount, 0, kReserveCap)));
  edges->reserve(std::size_t(std::clamp(edgeCount, 0, kReserveCap)));
  vertices->reserve(std::size_t(std::clamp(vertexCount, 0, kReserveCap)));
}

const Body::Data::FaceList& Body::faces() const { return *data_->faces; }

const Body::Data::EdgeList& Body::edges() const { return *data_->edges; }

const Body::Data::VertList& Body::vertices() const { return *data_->vertices; }

bool Body::read(int32_t index) {
  // Cleared at the start, so readFailed() describes only this read.
  failed_ = false;
  platform::Component3DRecord record;
  if (!component(platform::kComponentBody, index, 0, record)) {
    failed_ = true;
    return false;
  }
  const platform::Body3DRecord body = record.data.body;
  // A body with no polygons, edges or vertices counts as empty, not as failed: the call returns
  // false with failed_ still false.
  if (body.polygonCount <= 0 || body.edgeCount <= 0 || body.vertexCount <= 0) return false;
  Matrix4x4 matrix(body.matrix);
  // With an identity matrix, readVertex skips transforming each point.
  bool identity = matrix == Matrix4x4::identity();
  boost::shared_ptr<Data> data(new Data(body.polygonCount, body.edgeCount, body.vertexCount));
  // A new Data replaces the old one, so lists already handed out through data() are not changed by
  // this read.
  data_ = data;
  IndexLink links;
  // The host numbers polygons from 1.
  for (int32_t p = 1; p <= body.polygonCount; ++p) {
    if (!readPolygon(index, p, matrix, identity, links)) {
      // After a failure the body is left with empty lists, so hasFaces() is false.
      data_.reset(new Data(0, 0, 0));
      failed_ = true;
      return false;
    }
  }
  // The body record's values are kept only after every polygon has been read.
  status_ = body.status;
  colour_ = body.colour;
  material_ = body.material;
  // The record's six box values are the minimum x, y, z followed by the maximum.
  box_ = CadCube(CadPoint(body.box[0], body.box[1], body.box[2]), CadPoint(body.box[3], body.box[4], body.box[5]));
  return true;
}

bool Body::readPolygon(int32_t body, int32_t polygon, const Matrix4x4& matrix, bool identity, IndexLink& links) {
  platform::Component3DRecord record;
  if (!component(platform::kComponentPolygon, body, polygon, record)) return false;
  const platform::Polygon3DRecord pgon = record.data.polygon;
  boost::shared_ptr<Face> face(new Face);
  // A polygon with no entries gets no normal.
  if (pgon.lastEntry >= pgon.firstEntry) {
    platform::Component3DRecord normal;
    if (!component(platform::kComponentNormal, body, std::abs(pgon.normal), normal)) return false;
    Vector3 n(normal.data.normal.x, normal.data.normal.y, normal.data.normal.z);
    // A negative normal number names the same host normal turned the other way.
    if (pgon.normal < 0) n = Vector3(-n.x, -n.y, -n.z);
    face->setNormal(n);
  }
  // The contours: the first is the face, the others its holes. A contour with a negative
  // entry is reversed when it closes.
  boost::shared_ptr<Face> contour = face;
  bool negative = false;
  auto close = [&]() {
    // This reverses the order of the contour's edge indices; the vertex pairs of the edges are
    // left as they are.
    if (negative) std::reverse(contour->data().edges.begin(), contour->data().edges.end());
    negative = false;
  };
  for (int32_t e = pgon.firstEntry; e <= pgon.lastEntry; ++e) {
    platform::Component3DRecord entry;
    if (!component(platform::kComponentPolygonEdge, body, e, entry)) return false;
    int32_t edge = entry.data.edgeEntry;
    // A zero entry closes the current contour and starts a hole, which takes the face's normal.
    // For example, entries 1, 2, 0, 5, 6 give the face edges 1 and 2 and one hole with edges 5 and
    // 6.
    if (edge == 0) {
      close();
      boost::shared_ptr<Face> hole(new Face);
      hole->setHole(true);
      hole->setNormal(face->normal());
      face->holes().push_back(hole);
      contour = hole;
      continue;
    }
    if (edge < 0) negative = true;
    int32_t local = 0;
    if (!readEdge(body, std::abs(edge), matrix, identity, links, local)) return false;
    contour->data().edges.push_back(local);
  }
  close();
  // A zero entry that ends the list opens no hole.
  if (!face->holes().empty() && face->holes().back()->data().edges.empty()) face->holes().pop_back();
  data_->faces->push_back(face);
  return true;
}

bool Body::readEdge(int32_t body, int32_t edge, const Matrix4x4& matrix, bool identity, IndexLink& links,
                    int32_t& local) {
  // An edge already read for an earlier polygon reuses its local index, so shared edges are stored
  // once.
  if (links.find(platform::kComponentEdge, edge, local)) return true;
  platform::Component3DRecord record;
  if (!component(platform::kComponentEdge, body, edge, record)) return false;
  int32_t v1 = 0, v2 = 0;
  if (!readVertex(body, record.data.edge.vertex1, matrix, identity, links, v1) ||
      !readVertex(body, record.data.edge.vertex2, matrix, identity, links, v2))
    return false;
  // The local index is the edge's position in the body's edge list.
  local = int32_t(data_->edges->size());
  data_->edges->push_back({v1, v2});
  links.remember(platform::kComponentEdge, edge, local);
  return true;
}

bool Body::readVertex(int32_t body, int32_t vertex, const Matrix4x4& matrix, bool identity, IndexLink& links,
                      int32_t& local) {
  if (links.find(platform::kComponentVertex, vertex, local)) return true;
  platform::Component3DRecord record;
  if (!component(platform::kComponentVertex, body, vertex, record)) return false;
  CadPoint point(record.data.vertex.x, record.data.vertex.y, record.data.vertex.z);
  // Vertices are stored already transformed by the body's matrix.
  if (!identity) point = point * matrix;
  local = int32_t(data_->vertices->size());
  data_->vertices->push_back(boost::shared_ptr<CadPoint>(new CadPoint(point)));
  links.remember(platform::kComponentVertex, vertex, local);
  return true;
}

Element3D::Element3D(const ElementLink& link, Project*) : link_(link), bodies_(new BodyList) {
  // The model is read from the 3D database; the current one is restored afterwards. Without
  // the current one to go back to, or the model to go to, nothing is read.
  platform::DatabaseRecord previous{};
  // The current database is saved first so that it can be restored at the end.
  if (host().call(&HostFunctionTable::HostDatabase, platform::fourcc("GDAT"), &previous.kind, &previous.index,
                  &previous.number) != platform::kNoError) {
    // On an early failure, bodies_ stays empty and the body range stays at 0 and -1.
    failed_ = true;
    return;
  }
  platform::DatabaseRecord model{kDatabaseModel, 0, 0, 0};
  if (host().call(&HostFunctionTable::HostDatabase, platform::fourcc("CDAT"), &model, nullptr, nullptr) !=
      platform::kNoError) {
    failed_ = true;
    return;
  }
  platform::Element3DInfo info{};
  const platform::GSErr err = host().call(&HostFunctionTable::HostGetElement3DInfo, link.typeID(), link.index(), &info);
  // kErrBadIndex is the host's word for an element without bodies.
  if (err != platform::kNoError && err != platform::kErrBadIndex) failed_ = true;
  if (err == platform::kNoError && info.firstBody >= 1 && info.lastBody >= info.firstBody) {
    firstBody_ = info.firstBody;
    lastBody_ = info.lastBody;
    // Computed in 64 bits so that last - first + 1 cannot overflow, then capped like the body
    // lists.
    bodies_->reserve(std::size_t(std::min<int64_t>(int64_t(info.lastBody) - info.firstBody + 1, kReserveCap)));
    // The loop stops at the first failed body.
    for (int32_t b = info.firstBody; b <= info.lastBody && !failed_; ++b) {
      boost::shared_ptr<Body> body(new Body);
      // A body that reads as empty without failing is left out, and the element is not marked as
      // failed.
      if (body->read(b) && body->hasFaces()) bodies_->push_back(body);
      else if (body->readFailed()) failed_ = true;
    }
  }
  // Switching back is tried whenever the switch to the model succeeded, even after a failed read.
  if (host().call(&HostFunctionTable::HostDatabase, platform::fourcc("CDAT"), &previous, nullptr, nullptr) !=
      platform::kNoError)
    failed_ = true;
  // What was read before a failure is not the element's model.
  if (failed_) bodies_->clear();
}

bool Element3D::extent(CadCube& box) const {
  bool any = false;
  CadCube out;
  for (const boost::shared_ptr<Body>& body : *bodies_) {
    CadCube b = body->boundingBox();
    // The first body's box is taken as it is, and each later one widens it.
    if (!any) out = b;
    else out.add(b);
    any = true;
  }
  // With no bodies, box is left unchanged and the result is false.
  if (any) box = out;
  return any;
}

}  // namespace lunvik
