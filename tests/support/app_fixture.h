// The program started in its application form on a laptop with an external monitor.
#pragma once

#include <string>
#include <vector>

#include "platform/runloop.h"
#include "platform/sim/desktop.h"
#include "support/sim_fixture.h"

namespace testing_support {

class AppTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    sim::setPreferredLanguages({"fr-FR"});  // "lang" absent: French, as on a French system
    sim::addDisplay(builtinDisplay());
    sim::addDisplay(externalDisplay());
  }

  // Starts the application form and lets its launch run.
  void start() {
    ASSERT_FALSE(launch({}).exited);
    sim::runPending();
  }

  // The program quits by itself, as its own code does it.
  void quit() {
    rl::async([] { ns::Application::shared().terminate(); });
    sim::runPending();
  }

  // The status menu's titles as it opens now.
  std::vector<std::string> menuTitles() {
    std::vector<std::string> out;
    if (ns::Menu* menu = sim::openStatusMenu(0))
      for (const auto& item : menu->items()) out.push_back(item->isSeparatorItem() ? "---" : item->title());
    sim::closeMenu();
    return out;
  }

  // Opens the status menu and chooses the item with that title, as a click would.
  bool choose(const std::string& title) {
    sim::openStatusMenu(0);
    const bool found = sim::chooseMenuItem(title);
    sim::closeMenu();
    sim::runPending();
    return found;
  }

  ns::MenuItem* menuItem(const std::string& title) {
    ns::Menu* menu = sim::openStatusMenu(0);
    if (!menu) return nullptr;
    for (const auto& item : menu->items())
      if (item->title() == title) return item.get();
    return nullptr;
  }
};

}  // namespace testing_support
