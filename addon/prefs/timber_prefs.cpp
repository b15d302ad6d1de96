/*
 * Holds timber grades, each a name, a base cost and a length costing list, as a preferences
 * package whose list the host reads and writes through shipping proxies. Each TimberSpecification
 * ships its three fields as children in the order of the field table, and TimberPrefs ships its
 * one spec list. When a read leaves the list empty, complete() fills it from the defaults
 * document. merge() adds grades by name, and translateLegacyKey maps older tag names onto the
 * current ones.
 */
#include "prefs/timber_prefs.h"

#include <set>
#include <string>
#include <utility>

#include "prefs/prefs_defaults.h"
#include "storage/xml_shipping_proxies.h"

namespace varnholt {

namespace {

// The row order is the child() index order, 0 to 2, and the second entry of each row is the legacy
// key handed to translateFieldKey; the costing list has none.
const PrefsField kSpecificationFields[] = {
    {"name", "TIMBER_NAME"},
    {"baseCost", "TIMBER_COST"},
    {"lengthCostingList", nullptr},
};
// count() reports this number, so the host asks child() for indices 0, 1 and 2 only.
constexpr std::size_t kSpecificationFieldCount = sizeof kSpecificationFields / sizeof kSpecificationFields[0];

// The file name is string 10 of the defaults list; the embedded document FILE 202.
constexpr int32_t kDefaultFileName = 10;
constexpr int32_t kDefaultDocument = 202;

lunvik::CadString defaultSpecificationName() { return defaultText(kPrefsDefaultStrings, 9, "Untitled"); }

}  // namespace

TimberSpecification::TimberSpecification() : name(defaultSpecificationName()) {}

TimberSpecification::TimberSpecification(lunvik::CadString gradeName, double cost)
    : name(std::move(gradeName)), baseCost(cost) {}

const lunvik::CadString& TimberSpecification::tag() {
  static const lunvik::CadString name("timberSpecification");
  return name;
}

std::size_t TimberSpecification::count() const { return kSpecificationFieldCount; }

std::unique_ptr<lunvik::Shipping> TimberSpecification::child(std::size_t index) {
  switch (index) {
    case 0: return prefsUnit(&name, kSpecificationFields[0].tag);
    case 1: return prefsUnit(&baseCost, kSpecificationFields[1].tag);
    case 2: return lunvik::shippingProxy(lengthCostingList);
    // Any index past the table yields null.
    default: return nullptr;
  }
}

void TimberSpecification::reset() {
  name = defaultSpecificationName();
  baseCost = 0.0;
  lengthCostingList.clearEntries();
}

// The reference points into the heap object now owned by the list, so it stays valid when a later
// push_back moves the unique_ptrs.
TimberSpecification& TimberPrefs::add(const lunvik::CadString& name, double baseCost) {
  auto specification = std::make_unique<TimberSpecification>(name, baseCost);
  TimberSpecification& added = *specification;
  specifications().push_back(std::move(specification));
  return added;
}

bool TimberPrefs::loadDefaults() {
  // Read into a package of its own, whose completion must not read the defaults again; the
  // list changes only when the defaults read whole.
  TimberPrefs read;
  read.loadingDefaults_ = true;
  const DefaultsSource source = readDefaultDocument(read, kDefaultFileName, "Default Timbers", kDefaultDocument);
  // Nothing is replaced when acceptDefaults refuses, for instance when the document read but held
  // no grade.
  if (!acceptDefaults(source, !read.specifications().empty(), kDefaultFileName, "Default Timbers")) return false;
  // The whole list is swapped in, so grades added before are dropped rather than merged.
  specifications() = std::move(read.specifications());
  return true;
}

bool TimberPrefs::writeDefaultFile() {
  std::unique_ptr<lunvik::DataFile> file = defaultFile();
  return file && writeDocument(*this, *file);
}

std::unique_ptr<lunvik::DataFile> TimberPrefs::defaultFile() {
  return userDefaultFile(kDefaultFileName, "Default Timbers");
}

const lunvik::CadString& TimberPrefs::tag() {
  static const lunvik::CadString name("timberPrefs");
  return name;
}

lunvik::Package* TimberPrefs::clone() const { return new TimberPrefs(*this); }

std::size_t TimberPrefs::count() const { return 1; }

std::unique_ptr<lunvik::Shipping> TimberPrefs::child(std::size_t index) {
  return index == 0 ? lunvik::shippingProxy(timberSpecList) : nullptr;
}

void TimberPrefs::reset() { timberSpecList.reset(); }

bool TimberPrefs::complete() {
  // The result of loadDefaults is ignored, so completion never fails, even with an empty list.
  if (!loadingDefaults_ && specifications().empty()) loadDefaults();
  return true;
}

void TimberPrefs::merge(const lunvik::Package& other) {
  const auto* incoming = dynamic_cast<const TimberPrefs*>(&other);
  if (!incoming || incoming == this) return;
  std::set<std::string> names;
  for (const auto& specification : specifications()) names.insert(specification->name.str());
  for (const auto& specification : incoming->specifications()) {
    // Names already present, including ones added earlier in this loop, are skipped: this {Oak}
    // merged with {Oak, Pine, Pine} adds a single Pine copy.
    if (!names.insert(specification->name.str()).second) continue;
    specifications().push_back(std::make_unique<TimberSpecification>(*specification));
  }
}

// One step per call: the package tag becomes the list's tag, the list's tag becomes the
// specification tag, and any other key goes to the field table.
bool TimberPrefs::translateLegacyKey(lunvik::CadString& key) const {
  if (key == tag()) {
    key = timberSpecList.tagName();
    return true;
  }
  if (key == timberSpecList.tagName()) {
    key = TimberSpecification::tag();
    return true;
  }
  return translateFieldKey(key, kSpecificationFields, kSpecificationFieldCount);
}

}  // namespace varnholt
