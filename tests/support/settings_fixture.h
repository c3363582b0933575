// The program started in its application form on two displays, with helpers to open
// the settings window, pick a tab and read what it shows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/desktop.h"
#include "platform/sim/system_control.h"
#include "settings/preferences.h"
#include "support/sim_fixture.h"

namespace testing_support {

class SettingsWindowTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    sim::addDisplay(builtinDisplay());
    sim::addDisplay(externalDisplay());
  }
  // Starts the program; a language given is stored first.
  void boot(std::optional<std::string> lang = std::nullopt) {
    if (lang) store().set("lang", *lang);
    ASSERT_FALSE(launch({}).exited);
    sim::runPending();
  }
  void open() {
    orvessa::showPreferences();
    sim::runPending();
  }
  ns::Window& window() { return *orvessa::prefsWindow; }
  std::vector<ns::AccessibilityElement> shown() { return sim::controls(window()); }
  // The first control with that label (and that role, when given).
  ns::AccessibilityElement control(const std::string& label, const std::string& role = "") {
    for (auto& c : shown())
      if (c.label == label && (role.empty() || c.role == role)) return c;
    ADD_FAILURE() << "no control " << label << " " << role;
    return {};
  }
  void selectTab(const std::string& label) {
    auto tab = control(label, "tab");
    if (tab.press) tab.press();
    sim::runPending();
  }
  // Starts the program in that language and opens the window on the tab with that label.
  void openTab(const std::string& label, const std::string& lang) {
    boot(lang);
    open();
    selectTab(label);
  }
  // The child processes the program starts while `act` runs, each as "path args...".
  std::vector<std::string> runsDuring(const std::function<void()>& act) {
    std::vector<std::string> runs;
    sim::setRunSink([&runs](const std::string& path, const std::vector<std::string>& args) {
      std::string line = path;
      for (const auto& a : args) line += " " + a;
      runs.push_back(line);
    });
    act();
    sim::runPending();
    sim::setRunSink(nullptr);
    return runs;
  }
};

}  // namespace testing_support
