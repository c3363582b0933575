// The status menu, rebuilt from the state of the moment at every opening, and the
// actions of its items.
#include "app/menu_controller.h"
#include "engine/calibration.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "engine/text.h"
#include "platform/displays.h"
#include "services/login_agent.h"
#include "services/update_texts.h"
#include "services/updater.h"
#include "settings/preferences.h"

namespace orvessa {

namespace {

// Makes a row for the status menu. The action is read back from the new item because the parameter
// has been moved from; a row with an empty action, such as a heading, gets no target.
std::shared_ptr<ns::MenuItem> item(std::string title, std::string action, std::string key, ns::ActionTarget* target) {
  auto i = ns::MenuItem::create(std::move(title), std::move(action), std::move(key));
  if (!i->action().empty()) i->setTarget(target);
  return i;
}

}  // namespace

// Empties the menu and adds every row again, so nothing set on an item survives to the next
// opening. The target is refreshed before the display rows are built from it.
void MenuController::menuNeedsUpdate(ns::Menu& menu) {
  refreshTarget();
  menu.removeAllItems();
  const bool en = interfaceIsEN();

  auto status = item("Orvessa — " + (deviceConnected ? L(en, "écran tactile détecté", "touchscreen detected")
                                                     : L(en, "écran tactile non détecté", "touchscreen not detected")),
                     "", "", this);
  status->setEnabled(false);
  status->setImage(sym(deviceConnected ? "checkmark.circle" : "exclamationmark.triangle"));
  menu.addItem(status);

  if (updater->available) {
    auto update = item(L(en, "⬆ Mettre à jour (v", "⬆ Update available (v") + shownVersion(updater->latest()) + ")", "openUpdate", "",
                       this);
    update->setImage(sym("arrow.down.circle"));
    menu.addItem(update);
  }

  menu.addItem(ns::MenuItem::separator());
  // The check mark shows the value togglePause negates: both read it through cfgB, with false when
  // nothing is stored.
  auto pause = toggle(L(en, "Pause (tactile désactivé)", "Pause (touch off)"), "togglePause", cfgB("paused", false));
  pause->setImage(sym("pause.circle"));
  menu.addItem(pause);
  menu.addItem(ns::MenuItem::separator());

  auto heading = item(L(en, "Écran cible :", "Target display:"), "", "", this);
  heading->setEnabled(false);
  menu.addItem(heading);
  // Read once, so that every row is compared with the same display; if it is not in the list, no
  // row is ticked.
  const cg::DirectDisplayID target = selectedDisplayID();
  for (cg::DirectDisplayID id : allDisplays()) {
    auto d = item(displayTitle(id), "pick:", "", this);
    // pick() casts this back to cg::DirectDisplayID exactly, so the type stored here and the one
    // named there must stay the same.
    d->setRepresentedObject(id);
    d->setImage(sym(cg::displayIsBuiltin(id) ? "laptopcomputer" : "display"));
    d->setState(id == target ? ns::ControlState::on : ns::ControlState::off);
    menu.addItem(d);
  }
  // The actions' items, each with its symbol, in menu order.
  auto action = [&](std::string title, std::string name, std::string key, const char* symbol) {
    auto a = item(std::move(title), std::move(name), std::move(key), this);
    a->setImage(sym(symbol));
    menu.addItem(a);
  };
  // The action names must match the strings performAction compares; it returns false for one it
  // does not know.
  action(L(en, "Détecter l'écran…", "Detect screen…"), "detectScreen", "", "dot.viewfinder");
  menu.addItem(ns::MenuItem::separator());
  action(L(en, "Rafraîchir l'écran tactile", "Refresh touchscreen"), "rescan", "", "arrow.clockwise");
  action(L(en, "Relancer", "Restart"), "relaunch", "r", "arrow.triangle.2.circlepath");
  action(L(en, "Réglages…", "Settings…"), "openPrefs", ",", "gearshape");
  menu.addItem(ns::MenuItem::separator());
  action(L(en, "Quitter Orvessa", "Quit Orvessa"), "quitApp", "q", "power");
}

void MenuController::togglePause() {
  const bool paused = cfgB("paused", false);
  cfg->set("paused", !paused);  // the plain key, never an application's override
  // The store's observer reloads as well, but only when its notification is delivered; this call
  // makes the pause take effect at once.
  reloadConfig();
}

void MenuController::pick(ns::MenuItem& sender) {
  // The pointer form of any_cast gives null instead of throwing when the item carries no display
  // id, and then nothing is written.
  const auto* id = std::any_cast<cg::DirectDisplayID>(&sender.representedObject());
  if (!id) return;
  // A stored target also stops the launch from starting the calibration by itself, which it does
  // only while this key is unset.
  cfg->set(PREF_TARGET, displayKey(*id));
  refreshTarget();
}

void MenuController::rescan() { rescanHID(); }

void MenuController::relaunch() { relaunchApp(); }

// The same calibration the launch may start, here on request and whether or not a target is
// stored.
void MenuController::detectScreen() { startCalibration(); }

void MenuController::openUpdate() { updater->openDownload(); }

void MenuController::openPrefs() { showPreferences(); }

void MenuController::quitApp() { ns::Application::shared().terminate(); }

}  // namespace orvessa
