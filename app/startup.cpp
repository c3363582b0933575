#include "app/startup.h"

#include <memory>

#include "app/menu_controller.h"
#include "app/setup_window.h"
#include "engine/calibration.h"
#include "engine/decoders.h"
#include "engine/display.h"
#include "engine/gestures.h"
#include "engine/input.h"
#include "engine/keys.h"
#include "engine/overlay.h"
#include "engine/settings.h"
#include "engine/single_finger.h"
#include "engine/start_lines.h"
#include "engine/state.h"
#include "engine/synth.h"
#include "platform/appkit.h"
#include "platform/defaults.h"
#include "platform/events.h"
#include "platform/keyboard.h"
#include "platform/runloop.h"
#include "platform/system.h"
#include "services/updater.h"
#include "services/perm_model.h"
#include "settings/preferences.h"

namespace orvessa {

int main() {
  // Fixed values: the launch agent, the built-in controller, "--debug", the gesture constants.
  setFixedValues();

  // Settings: the one store, no profile, the built-in defaults, then what is stored.
  cfg = &defaults::Store::standard();
  activeProfile.reset();
  setSettingDefaults();
  reloadConfig();

  // One copy at a time; leaving says nothing and the launch agent does not restart it.
  if (anotherCopyRunning()) sys::exitProcess(0);

  // Plain initial values: no gesture is ended and nothing is posted.
  initFrameState();
  initSingleFingerState();
  initOverlayState();
  initCalibrationState();

  src = cg::eventSourceCreate(cg::kEventSourceStateHIDSystemState);

  deviceConnected = false;

  targetBounds = cg::displayBounds(selectedDisplayID());

  lookUpZoomKeys();

  kVK_Control = kb::kVK_Control;
  bufLen = 64;
  allocateReportBuffer();

  clearGenericContacts();

  startHID();  // the touch manager (its open result in r), then the pointing-device manager

  rl::addCommonMode(rl::kModalPanelMode);

  trusted = sys::isProcessTrusted();
  writeStartLines();

  reconfigCB = displayReconfigured;  // registered by the application form's launch

  calibModel = std::make_shared<CalibModel>();
  APP_VERSION = "1.0";
  UPDATE_URL = "https://" ORVESSA_UPDATE_HOST "/latest.json";

  // The application's single instances; creating them starts nothing (no check, no
  // poll, no window).
  updater = std::make_shared<Updater>();
  permModel = std::make_shared<PermModel>();
  setupWindow.reset();
  prefsWindow.reset();
  prefsDelegate = std::make_shared<PrefsDelegate>();

  if (DEBUG) {
    rl::run();
    return 0;
  }
  // Held for the whole run; a start-up after the program ended makes a fresh one.
  static std::unique_ptr<MenuController> controller;
  controller = std::make_unique<MenuController>();
  ns::Application& app = ns::Application::shared();
  app.setDelegate(controller.get());
  app.setActivationPolicy(ws::ActivationPolicy::accessory);
  app.run();
  return 0;
}

}  // namespace orvessa
