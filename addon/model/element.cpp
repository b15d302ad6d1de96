/*
 * Wraps one host element: its copy of the host record and its link, a 3D model read on demand,
 * queued transformations, and user data read and written through host calls. Size queries go
 * through boundingBox(), which tries the 3D model's extent, then the host's box, then the
 * outline's box. The user-data setters hand the host a copy of the header and store back what it
 * returns, so that link_ stays in step. Pens, memo and outline answer neutral defaults here, for
 * subclasses to override. ElementCreators picks the wrapper object for a host record, trying the
 * add-on's creators before the framework's.
 */
#include "model/element.h"

#include <cmath>
#include <cstring>

#include "model/drawing.h"
#include "model/element3d.h"
#include "model/project.h"
#include "runtime/addon.h"
#include "runtime/environment.h"
#include "runtime/host_interface.h"
#include "runtime/memory.h"

namespace lunvik {

using platform::HostFunctionTable;

// The switch lives in the environment's model registry, so it is shared by the whole process.
bool deferMemoLoading() { return Environment::instance().models().deferMemoLoading; }
void setDeferMemoLoading(bool on) { Environment::instance().models().deferMemoLoading = on; }

Element::Element(const platform::ElementRecord& record, const ElementLink& link) : link_(link), record_(record) {}

Element::Element(int32_t typeID) : link_(typeID, 0, platform::Guid{}) { record_.header.typeID = typeID; }

// model3D_ is not copied: the copy reads its own 3D model from the host on first use.
Element::Element(const Element& other)
    : link_(other.link_),
      record_(other.record_),
      transforms_(other.transforms_ ? std::make_unique<TransformList>(*other.transforms_) : nullptr),
      drawing_(other.drawing_),
      defaultsLoaded_(other.defaultsLoaded_),
      memoFailed_(other.memoFailed_) {}

Element::~Element() = default;

const Element3D* Element::model3D() const {
  // Index 0 means the host does not hold the element, so no read is tried and the result stays
  // null; a failed read is kept and is not retried.
  if (!model3D_ && link_.index() != 0) model3D_ = std::make_unique<Element3D>(link_);
  return model3D_.get();
}

std::unique_ptr<Element3D> Element::takeModel3D() {
  // Reads the model first if needed, so a held element hands out its model even when none was
  // kept; the next model3D() call reads it again.
  model3D();
  return std::move(model3D_);
}

void Element::setLink(const ElementLink& link) {
  link_ = link;
  // The header must follow the link, because hostRecord() and the host calls send the header.
  link_.toHeader(record_.header);
}

void Element::clearIdentity() {
  link_.clearIdentity();
  record_.header.index = 0;
  record_.header.guid = platform::Guid{};
}

int32_t Element::userDataFlags() const {
  platform::UserDataRecord record{};
  if (host().call(&HostFunctionTable::HostGetElementUserData, &header(), &record) != platform::kNoError) return 0;
  // Only the flags are wanted, so the data handle the host filled in is released at once.
  disposeHandle(record.data);
  return record.flags;
}

bool Element::userData(std::string& data, int32_t* value) const {
  platform::UserDataRecord record{};
  if (host().call(&HostFunctionTable::HostGetElementUserData, &header(), &record) != platform::kNoError) return false;
  if (!record.data) return false;
  // The string takes exactly the handle's size, so data with embedded zero bytes survives the
  // copy.
  data.assign(*record.data, handleSize(record.data));
  disposeHandle(record.data);
  if (value) *value = record.value;
  return true;
}

bool Element::setUserData(const std::string& data, bool force, bool mark, int32_t value) {
  if (data.empty()) return false;
  if (!force) {
    std::string old;
    int32_t oldValue = 0;
    // Without force, a write that would change neither the data nor the value is skipped and
    // reported as false.
    if (userData(old, &oldValue) && old == data && oldValue == value) return false;
  }
  HandleOwner handle(newHandle(data.data(), data.size()));
  if (!handle.get()) return false;
  platform::UserDataRecord record{};
  record.version = 1;
  record.platform = Environment::platformCode();
  record.data = handle.get();
  record.value = value;
  platform::ElementHeader h = header();
  // The host may rewrite the header copy h; it is stored only when the call succeeds.
  if (host().call(&HostFunctionTable::HostSetElementUserData, &h, &record) != platform::kNoError) return false;
  if (mark) markUserData(true);
  header() = h;
  // The link is refreshed from the header the host returned, so the link and the header agree
  // afterwards.
  link_.setFromHeader(h);
  return true;
}

bool Element::removeUserData() {
  // This is the same host call as setUserData, but the record carries no data handle.
  platform::UserDataRecord record{};
  record.version = 1;
  record.platform = Environment::platformCode();
  platform::ElementHeader h = header();
  if (host().call(&HostFunctionTable::HostSetElementUserData, &h, &record) != platform::kNoError) return false;
  header() = h;
  return true;
}

bool Element::markUserData(bool on) {
  if (host().call(&HostFunctionTable::HostLinkElement, &header(), on) != platform::kNoError) return false;
  // The local marked flag changes only after the host accepts the link change.
  header().marked = on ? 1 : 0;
  return true;
}

std::unique_ptr<Pen> Element::getPen(int32_t) const { return nullptr; }
int32_t Element::setPen(const Pen& pen, int32_t) { return pen.index(); }

// The base kind has no level of its own, so the relative value is 0 and the absolute value is just
// the storey's.
double Element::elevation(bool absolute) const { return absolute ? storeyElevation() : 0.0; }

double Element::storeyElevation() const {
  Drawing* d = drawing();
  // Only plan drawings have storeys; any other drawing, or no drawing at all, gives 0.
  if (!d || d->kind() != platform::kDatabasePlan) return 0.0;
  const Storey* s = d->storey(header().storey);
  return s ? s->elevation() : 0.0;
}

double Element::height() const {
  auto box = boundingBox();
  // The extent along one axis: a box with z from 1.0 to 3.5 gives a height of 2.5.
  return box ? box->max().getZ() - box->min().getZ() : 0.0;
}
double Element::width() const {
  auto box = boundingBox();
  return box ? box->max().getX() - box->min().getX() : 0.0;
}
double Element::depth() const {
  auto box = boundingBox();
  return box ? box->max().getY() - box->min().getY() : 0.0;
}
double Element::perimeter() const {
  auto poly = outline();
  return poly ? poly->length2D() : 0.0;
}
double Element::area() const {
  auto poly = outline();
  // true asks for the area with the holes taken out, as the header states.
  return poly ? poly->area(true) : 0.0;
}

std::unique_ptr<CadCube> Element::boundingBox() const {
  CadCube extent;
  // The 3D extent is used as it is, without adding the elevation.
  if (const Element3D* model = model3D())
    if (model->extent(extent)) return std::make_unique<CadCube>(extent);
  // Only an element the host knows can have a host box; others fall through to ownBox().
  if (link_.isResolved()) {
    if (auto box = hostBox()) {
      // For example, a host box with z from 0 to 3 on a storey at elevation 6 becomes 6 to 9.
      double z = elevation(true);
      box->min().z() += z;
      box->max().z() += z;
      return box;
    }
  }
  return ownBox();
}

std::unique_ptr<CadCube> Element::hostBox() const {
  // The host finds the element by its GUID in whichever database it lives.
  platform::ElementHeader element = header();
  link_.toHeader(element);
  platform::Box3DRecord box{};
  if (host().call(&HostFunctionTable::HostDatabase, platform::fourcc("CABO"), &element, &box, nullptr) !=
      platform::kNoError)
    return nullptr;
  // A box with any non-finite coordinate is treated as no box, so NaN or infinity never reaches
  // the size queries.
  if (!std::isfinite(box.xMin) || !std::isfinite(box.yMin) || !std::isfinite(box.zMin) || !std::isfinite(box.xMax) ||
      !std::isfinite(box.yMax) || !std::isfinite(box.zMax))
    return nullptr;
  return std::make_unique<CadCube>(CadPoint(box.xMin, box.yMin, box.zMin), CadPoint(box.xMax, box.yMax, box.zMax));
}

std::unique_ptr<CadCube> Element::ownBox() const {
  auto poly = outline();
  if (!poly) return nullptr;
  // The outline's box is lifted the same way as the host box, so both fallbacks measure z alike.
  auto box = poly->boundingBox();
  if (!box) return nullptr;
  double z = elevation(true);
  box->min().z() += z;
  box->max().z() += z;
  return box;
}

void Element::addTransformation(std::unique_ptr<Transformation> transformation) {
  // A null transformation is ignored, so the queue never holds an empty entry.
  if (!transformation) return;
  if (!transforms_) transforms_ = std::make_unique<TransformList>();
  transforms_->push_back(std::move(transformation));
}

std::unique_ptr<Transformation> Element::takeTransformation() {
  if (!transforms_ || transforms_->empty()) return nullptr;
  // Transformations come out in the order they were queued.
  std::unique_ptr<Transformation> first(transforms_->release(0));
  // Dropping the empty list makes transformCount() return 0 and leaves the copy constructor
  // nothing to copy.
  if (transforms_->empty()) transforms_.reset();
  return first;
}

std::unique_ptr<platform::ElementRecord> Element::hostRecord() const {
  auto record = std::make_unique<platform::ElementRecord>(record_);
  // Only the returned copy gets the header rebuilt from the link; record_ is left as it is.
  link_.toHeader(record->header);
  return record;
}

bool Element::loadMemo(int32_t, MemoStore*) { return true; }

std::unique_ptr<ElementMemoStore> Element::buildMemo(int32_t& mask) const {
  mask = 0;
  return std::make_unique<ElementMemoStore>();
}

platform::GSErr Element::getDefaults(platform::ElementRecord& record) const {
  // Every field but the kind and the variation starts at zero for the host to fill in.
  record = platform::ElementRecord{};
  record.header.typeID = typeID();
  record.header.variation = header().variation;
  return host().call(&HostFunctionTable::HostGetElementDefaults, &record, nullptr);
}

platform::GSErr Element::loadDefaultsRecord() {
  platform::ElementRecord fresh{};
  platform::GSErr err = getDefaults(fresh);
  if (err == platform::kNoError) {
    // The identity fields are saved so that the element still names the same host element after
    // the defaults replace the record.
    platform::ElementHeader keep = record_.header;
    record_ = fresh;
    record_.header.typeID = keep.typeID;
    record_.header.index = keep.index;
    record_.header.guid = keep.guid;
    // When the host fails, record_ is left untouched and defaultsLoaded_ keeps its old value.
    defaultsLoaded_ = true;
  }
  return err;
}

std::unique_ptr<ElementMemoStore> Element::fetchMemo(int32_t mask, bool* failed) const {
  if (failed) *failed = false;
  // An element the host does not know yet (one being made) has no memo to read.
  if (!link_.isResolved()) return nullptr;
  Drawing* d = drawing_;
  if (!d) {
    Addon* addon = theAddon();
    Project* project = addon ? addon->project() : nullptr;
    // Without a drawing of its own, the element uses the project's drawing for the link's
    // database.
    d = project ? project->drawing(link_.database()) : nullptr;
  }
  if (!d) return nullptr;
  std::unique_ptr<ElementMemoStore> memo = d->getMemo(link_, mask);
  // The host answers an element without a memo with an empty one: no memo at all is a read
  // that failed.
  if (!memo && failed) *failed = true;
  return memo;
}

// ---- creators ----

void ElementCreators::add(int32_t typeID, ElementCreator creator) {
  // The add-on list is made on the first add and dropped whole by clear().
  if (!addon_) addon_ = std::make_unique<std::multimap<int32_t, ElementCreator>>();
  // A multimap puts a new entry after those with the same key, so creators for one kind are tried
  // in the order they were added.
  addon_->emplace(typeID, creator);
}

void ElementCreators::remove(int32_t typeID, ElementCreator creator) {
  if (!addon_) return;
  auto range = addon_->equal_range(typeID);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == creator) {
      // Only the first matching entry is erased: a creator added twice has to be removed twice.
      addon_->erase(it);
      return;
    }
  }
}

void ElementCreators::clear() {
  framework_.clear();
  addon_.reset();
}

std::unique_ptr<Element> ElementCreators::create(const platform::ElementRecord& record,
                                                 const ElementLink& link) const {
  const int32_t kind = record.header.typeID;
  // The add-on's list comes first, so its creators take precedence over the framework's; a list
  // not yet made is skipped.
  const std::multimap<int32_t, ElementCreator>* lists[] = {addon_.get(), &framework_};
  for (const auto* list : lists) {
    if (!list) continue;
    auto range = list->equal_range(kind);
    for (auto it = range.first; it != range.second; ++it)
      if (auto element = it->second(record, link)) return element;
  }
  return nullptr;
}

}  // namespace lunvik
