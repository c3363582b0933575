#include "app/menu_controller.h"

#include "app/setup_window.h"
#include "engine/calibration.h"
#include "engine/display.h"
#include "engine/overlay.h"
#include "engine/settings.h"
#include "platform/displays.h"
#include "platform/workspace.h"
#include "platform/runloop.h"
#include "services/login_agent.h"
#include "services/perm_model.h"
#include "services/updater.h"

namespace orvessa {

std::shared_ptr<ns::Menu> makeEditMainMenu() {
  auto main = ns::Menu::create();
  auto holder = ns::MenuItem::create("", "", "");
  auto edit = ns::Menu::create("Édition");
  holder->setSubmenu(edit);
  main->addItem(holder);
  edit->addItem("Annuler", "undo:", "z");
  edit->addItem("Rétablir", "redo:", "Z");
  edit->addItem(ns::MenuItem::separator());
  edit->addItem("Couper", "cut:", "x");
  edit->addItem("Copier", "copy:", "c");
  edit->addItem("Coller", "paste:", "v");
  edit->addItem("Tout sélectionner", "selectAll:", "a");
  return main;
}

void MenuController::applicationDidFinishLaunching() {
  statusItem = ns::StatusBar::system().statusItem(ns::kVariableStatusItemLength);
  if (auto* button = statusItem->button()) {
    if (auto image = ns::Image::systemSymbolNamed("hand.tap", "Orvessa")) {
      image->isTemplate = true;
      button->setImage(image);
    } else {
      button->setTitle("OV");
    }
  }
  auto menu = ns::Menu::create();
  menu->setDelegate(this);
  statusItem->setMenu(menu);

  ns::Application::shared().setMainMenu(makeEditMainMenu());

  cg::displayRegisterReconfigurationCallback(reconfigCB, nullptr);

  // Every write to the store, the program's own included, brings the engine up to date.
  cfg->addObserver([] {
    refreshActiveProfile();
    reloadConfig();
    if (!feedbackOn) updateFeedback({});
  });
  // The activated application, not a fresh frontmost query, decides the profile.
  ws::addObserver(ws::kDidActivateApplicationNotification, [](const ws::Notification& note) {
    // The record the notification carries, not a look-up by process id: an
    // application that has quit since keeps its identifier.
    std::optional<std::string> id;
    if (auto it = note.userInfo.find(std::string(ws::kApplicationKey)); it != note.userInfo.end())
      id = it->second.bundleIdentifier;
    setActiveProfile(id);
    reloadConfig();
  });

  refreshActiveProfile();
  reloadConfig();

  updater->check();  // in the background; the status menu and the About tab show what it finds

  if (!cfg->boolForKey("loginDisabled") && !loginEnabled()) installLoginAgent();

  // Either the first-run window or the automatic calibration, never both, once.
  permModel->refresh();
  if (!permModel->allGood()) {
    rl::asyncAfter(0.6, showSetup);
  } else if (!cfg->stringForKey(PREF_TARGET) && allDisplays().size() > 1) {
    rl::asyncAfter(2.0, startCalibration);
  }
}

std::optional<ns::Image> MenuController::sym(const std::string& name) {
  auto image = ns::Image::systemSymbolNamed(name);
  if (image) image->isTemplate = true;
  return image;
}

std::shared_ptr<ns::MenuItem> MenuController::toggle(std::string title, std::string action, bool on) {
  auto item = ns::MenuItem::create(std::move(title), std::move(action), "");
  item->setTarget(this);
  item->setState(on ? ns::ControlState::on : ns::ControlState::off);
  return item;
}

bool MenuController::performAction(std::string_view action, ns::MenuItem* sender) {
  if (action == "togglePause") togglePause();
  else if (action == "pick:" && sender) pick(*sender);
  else if (action == "rescan") rescan();
  else if (action == "relaunch") relaunch();
  else if (action == "detectScreen") detectScreen();
  else if (action == "openUpdate") openUpdate();
  else if (action == "openPrefs") openPrefs();
  else if (action == "quitApp") quitApp();
  else return false;
  return true;
}

}  // namespace orvessa
