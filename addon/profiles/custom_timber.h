// Members of custom-profile parts: which members they are, their profile kind, and the parts
// they are placed from.
#pragma once

#include <cstdint>
#include <memory>

#include "model/drawing.h"
#include "profiles/profile_writer.h"
#include "runtime/cad_string.h"
#include "timber/kind_code.h"

namespace lunvik {
class Library;
class ParameterList;
class ParametricSource;
}  // namespace lunvik

namespace varnholt {

class Crafted;

// Without a part index: custom, extruded and lathe members, and objects whose `ID` names one of
// their kind codes. With one: exactly the objects placed from that library part.
class IsCustomTimber : public lunvik::Drawing::Filter {
 public:
  explicit IsCustomTimber(bool selectedOnly = true, int32_t partIndex = 0);
  std::unique_ptr<Filter> clone() const override { return std::make_unique<IsCustomTimber>(*this); }
  bool accept(const lunvik::Element& element) const override;

 private:
  int32_t partIndex_;
};

// The profile kind of a timber kind; false for the kinds without a profile.
bool profileKindOf(TimberKind kind, ProfileKind& profile);

// The first selected element that IsCustomTimber accepts, read as a timber member; null when
// there is none.
std::unique_ptr<Crafted> selectedCustomMember(lunvik::Drawing& drawing);

// The loaded part of a name, as a parametric source; null when there is none.
std::unique_ptr<lunvik::ParametricSource> parametricPartNamed(lunvik::Library& library, const lunvik::CadString& name);
// The parametric part of an object (or lamp) part index; null when there is none.
std::unique_ptr<lunvik::ParametricSource> parametricPartOf(lunvik::Library& library, int32_t index);

// A part's default parameters as the parameter list an element takes; false when the host does
// not hand them over.
bool partDefaults(lunvik::ParametricSource& part, lunvik::ParameterList& list);

}  // namespace varnholt
