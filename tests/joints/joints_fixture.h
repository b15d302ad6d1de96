// A stand-in host with the add-on loaded, a new project on the timber library and helpers to
// place members with given joint flags and to read back what the joint commands wrote.
#pragma once

#include <gtest/gtest.h>

#include <strings.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/model/project_model.h"
#include "support/host_values.h"
#include "support/loaded_host.h"

namespace testing_support {

class JointsTest : public LoadedHost {
 protected:
  void SetUp() override {
    LoadedHost::SetUp();
    fresh();
  }
  // A new project on the timber library, nothing recorded yet, groups active.
  void fresh() {
    host().newProject();
    ASSERT_TRUE(host().addLibraryFolder(std::string(TRESTLAR_SOURCE_DIR) + "/library"));
    // Two storeys: members may stand on either.
    model().setStoreys({{0, 0.0, "Ground Floor"}, {1, 3.0, "First Floor"}}, 0);
    host().setGroupsSuspended(false);
    host().clearRecords();
  }

  standin::ProjectModel& model() { return host().model(); }

  // A 3 m member along x at (x, y) on a storey, every joint checked but for the values given.
  standin::HostElement* member(double x, double y, std::vector<standin::ParameterValue> values = {},
                               int32_t storey = 0) {
    std::vector<standin::ParameterValue> all = {numberValue("A", 3), numberValue("B", 0.2)};
    for (const char* flag : {"ValidSt", "ValidEn", "IntValid1", "IntValid2", "IntValid3"})
      all.push_back(numberValue(flag, 1));
    all.insert(all.end(), values.begin(), values.end());
    const int32_t was = model().currentStorey();
    model().setStoreys(model().storeys(), storey);
    standin::HostElement* e =
        model().placeObject("Rectilinear", all, x, y, 0, 0, nullptr, platform::kObject, platform::fourcc("Vrnh"));
    model().setStoreys(model().storeys(), was);
    return e;
  }
  // An object of the timber part that carries no kind code, so no member.
  standin::HostElement* plainObject(double x, double y, std::vector<standin::ParameterValue> values) {
    standin::HostElement* e = model().placeObject("Rectilinear", values, x, y, 0, 0);
    e->hasUserData = false;
    e->userData.clear();
    return e;
  }
  // The element as it is now.
  standin::HostElement& now(const standin::HostElement* e) { return *model().find(e->header().guid); }
  // A text parameter of an element; "?" when it has none.
  std::string text(const standin::HostElement* e, const char* name) {
    for (const standin::StoredParameter& p : now(e).parameters) {
      if (strcasecmp(p.record.name, name) != 0) continue;
      std::string out;
      for (int i = 0; i < 256 && p.record.value.text[i]; ++i) out += char(p.record.value.text[i]);
      return out;
    }
    return "?";
  }
  double number(const standin::HostElement* e, const char* name) { return storedValue(now(e), name); }
  // Takes a parameter away from an element, as a part that lacks it.
  void drop(standin::HostElement* e, const char* name) {
    auto& ps = now(e).parameters;
    for (auto it = ps.begin(); it != ps.end(); ++it)
      if (strcasecmp(it->record.name, name) == 0) {
        ps.erase(it);
        return;
      }
    ADD_FAILURE() << "no parameter " << name;
  }
  void pick(const std::vector<standin::HostElement*>& elements) {
    model().deselectAll();
    for (standin::HostElement* e : elements) model().select(e->header().guid, true);
  }
  // Chooses "Framing/Joint/<item>".
  void choose(const std::string& item) {
    standin::MenuItem menu;
    ASSERT_TRUE(host().findMenuItem("Framing/Joint/" + item, menu)) << item;
    host().chooseMenuItem(menu.menuList, menu.itemIndex);
  }
  int undoSteps(const std::string& name) {
    int n = 0;
    for (const auto& u : host().undoSteps()) n += u.name == name && u.closed;
    return n;
  }
  // The zooms the host was asked for.
  std::vector<platform::BoxRecord> zooms() {
    std::vector<platform::BoxRecord> out;
    for (const auto& r : model().viewRecords())
      if (r.what == "zoom") out.push_back(r.box);
    return out;
  }
};

}  // namespace testing_support
