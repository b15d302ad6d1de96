// A stand-in host with the timber library loaded and a new project, for the editing tools'
// tests: members placed with the add-on's element tool, the selection set and a Tools menu
// command chosen.
#pragma once

#include <gtest/gtest.h>

#include <strings.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/loaded_host.h"

namespace testing_support {

class MemberHost : public LoadedHost {
 protected:
  void SetUp() override {
    LoadedHost::SetUp();
    folder_ = appData() + "/library";
    std::filesystem::create_directories(folder_);
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TRESTLAR_SOURCE_DIR) + "/library"))
      std::filesystem::copy_file(entry.path(), folder_ + "/" + entry.path().filename().string());
    host().newProject();
    host().setLibraryFolders({folder_});
    host().clearRecords();
  }
  standin::ProjectModel& model() { return host().model(); }
  // A member of a part placed in the plan with the add-on's element tool.
  standin::HostElement* place(const std::string& part, std::vector<standin::ParameterValue> values, double x, double y,
                              double z = 0, double angle = 0) {
    model().setCurrent(model().plan().id);
    return model().placeObject(part, values, x, y, z, angle, nullptr, platform::kObject, platform::fourcc("Vrnh"));
  }
  // Selects the elements (none: an empty selection) and chooses "Framing/Tools/<command>".
  void choose(const std::string& command, const std::vector<standin::HostElement*>& selected) {
    model().deselectAll();
    for (standin::HostElement* e : selected) model().select(e->record.header.guid, true);
    standin::MenuItem item;
    ASSERT_TRUE(host().findMenuItem("Framing/Tools/" + command, item));
    host().chooseMenuItem(item.menuList, item.itemIndex);
  }
  standin::HostElement& now(const standin::HostElement* e) { return *model().find(e->record.header.guid); }
  static double value(const standin::HostElement& e, const char* name) {
    for (const auto& p : e.parameters)
      if (strcasecmp(p.record.name, name) == 0) return p.record.value.real;
    return std::nan("");
  }
  static void setValue(standin::HostElement& e, const char* name, double v) {
    for (auto& p : e.parameters)
      if (strcasecmp(p.record.name, name) == 0) p.record.value.real = v;
  }
  std::vector<std::string> alertTexts() const {
    std::vector<std::string> texts;
    for (const auto& a : const_cast<MemberHost*>(this)->host().alerts()) texts.push_back(a.text);
    return texts;
  }

  std::string folder_;
};

}  // namespace testing_support
