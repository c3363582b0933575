// The application form's one object that meets the window system: the delegate of the
// application and of the status menu, and the target of every status-menu action.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/appkit.h"

namespace orvessa {

class MenuController final : public ns::ApplicationDelegate, public ns::MenuDelegate, public ns::ActionTarget {
 public:
  MenuController() = default;

  // The launch: the status item and menus, the display callback, the two observers,
  // the first reading of the settings, start at login and the permissions.
  void applicationDidFinishLaunching() override;
  // Rebuilds the status menu from the state of this moment, at every opening.
  void menuNeedsUpdate(ns::Menu& menu) override;
  bool performAction(std::string_view action, ns::MenuItem* sender) override;

  // The status menu's actions.
  void togglePause();
  void pick(ns::MenuItem& item);
  void rescan();
  void relaunch();
  void detectScreen();
  void openUpdate();
  void openPrefs();
  void quitApp();

  std::shared_ptr<ns::StatusItem> statusItem;

 private:
  // A system symbol as a template image; nothing when the system lacks it.
  static std::optional<ns::Image> sym(const std::string& name);
  // An item with the controller as target and the check mark as told.
  std::shared_ptr<ns::MenuItem> toggle(std::string title, std::string action, bool on);
};

// The French Edit menu the application form installs as its main menu; its items have
// no target, so that their actions reach the focused text field.
std::shared_ptr<ns::Menu> makeEditMainMenu();

}  // namespace orvessa
