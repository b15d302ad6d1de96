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

// The name suffix of the library text item that holds the put list of a part made before the
// profile block was marked in its 3D script.
constexpr const char* kOlderProfileSuffix = "_put";

// Where a part's profile text was found, or why it was not.
enum class ProfileText : int {
  marked,  // the profile block of its 3D script
  older,   // the whole text of its "_put" library item, framed by line feeds
  none,    // neither: the part was not made by New Profile, or its item holds no profile
  unread,  // the host did not hand over the part's sections or the item's text
};

// The profile text of a custom-profile part: the profile block of its 3D script; for a part
// without the block's markers, the whole text of the library text item named after the part
// followed by "_put", framed by line feeds, when that reads as a profile. text is set only for
// marked and older.
ProfileText partProfileText(lunvik::Library& library, lunvik::ParametricSource& part, lunvik::CadString& text);

}  // namespace varnholt
