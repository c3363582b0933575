#include "engine/state.h"

#include <cstdint>

#include "engine/calibration.h"
#include "engine/display.h"
#include "engine/keys.h"
#include "engine/overlay.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "engine/whole_part.h"
#include "platform/defaults.h"
#include "platform/system.h"
#include "platform/workspace.h"

namespace orvessa {

std::string AGENT_LABEL;
std::string AGENT_PLIST;
std::int64_t VID;
std::int64_t PID;
bool DEBUG;
double MODE_LOCK;
std::int64_t SETTLE_FRAMES;
double THREE_SWIPE;
std::int64_t THREE_HOLD;
std::int64_t TWO_HOLD;
const double DRAG_THRESH = 9.0;
double TOUCH_MAX = 4095.0;
std::string PREF_TARGET = "targetDisplayKey";
std::uint16_t kVK_Control;
std::int64_t bufLen;
std::string APP_VERSION;
std::string UPDATE_URL;

std::int32_t myPID;
std::shared_ptr<cg::EventSource> src;
bool deviceConnected;
cg::Rect targetBounds;
KeyStroke zoomInKey;
KeyStroke zoomOutKey;
std::uint8_t* buffer;
std::map<std::uint32_t, GenContact> genState;
double genMaxX;
double genMaxY;
std::shared_ptr<hid::Manager> mgr;
std::shared_ptr<hid::Manager> mouseMgr;
std::int32_t r;
bool trusted;
std::string startMsg;
cg::DisplayReconfigurationCallBack reconfigCB;

Mode mode;
std::optional<Pt> prevCentroid;
double prevDistance, zoomRef, accumPan, accumPinch, prevAngle, accumRotate;
std::int64_t prevCount, settle, threeStableFrames, twoDropFrames;
bool twoTapArmed, magnifyActive, rotateActive, mcOpen, threeFired, cameFromThree, edgeFired, edgeArmed;
bool suppressSingle;
ScreenPoint tapPos, magnifyPos;
std::optional<Pt> threeStart;
Pt twoStart{0, 0, 0};
double lastScrollDx, lastScrollDy;
double lastRealInput;
bool touchActive, dragging, singleCommitted;
ScreenPoint downPos, curPos, lastClickPos;
double singleStartTime, touchMaxSize, lastClickTime;
std::int64_t clickCount;
std::shared_ptr<rl::Timer> inertiaTimer;
Pt lastTP{0, 0, 0};
bool calibrating;
std::vector<cg::DirectDisplayID> calibDisplays;
std::int64_t calibIndex, calibSecs;
std::shared_ptr<rl::Timer> calibTimer;

namespace {

void initGestureState() {
  mode = Mode::none;
  prevCentroid.reset();
  prevDistance = zoomRef = accumPan = accumPinch = prevAngle = accumRotate = 0;
  prevCount = settle = threeStableFrames = twoDropFrames = 0;
  twoTapArmed = magnifyActive = rotateActive = mcOpen = threeFired = cameFromThree = edgeFired = edgeArmed = false;
  suppressSingle = false;
  tapPos = magnifyPos = {0, 0};
  threeStart.reset();
  twoStart = Pt{0, 0, 0};
  lastScrollDx = lastScrollDy = 0;
  lastRealInput = 0;
  touchActive = dragging = singleCommitted = false;
  downPos = curPos = lastClickPos = {0, 0};
  singleStartTime = touchMaxSize = lastClickTime = 0;
  clickCount = 0;
  inertiaTimer.reset();
  lastTP = Pt{0, 0, 0};
  calibrating = false;
  calibDisplays.clear();
  calibIndex = calibSecs = 0;
  calibTimer.reset();
}

void writeStartLines() {
  sys::writeStderr("HID open=" + std::to_string(r) + " (0=ok) | Accessibilité=" + (trusted ? "true" : "false") + "\n");
  if (r != 0) sys::writeStderr("⚠️ Lecture HID refusée -> 'Surveillance des entrées' manquante.\n");
  if (!trusted) sys::writeStderr("⚠️ 'Accessibilité' manquante -> les gestes ne s'appliqueront pas.\n");
  sys::writeStderr("Écran ciblé : origine(" + std::to_string(wholePart(targetBounds.origin.x)) + "," +
                   std::to_string(wholePart(targetBounds.origin.y)) + ") taille " +
                   std::to_string(wholePart(targetBounds.size.width)) + "x" +
                   std::to_string(wholePart(targetBounds.size.height)) + "\n");
  startMsg = DEBUG ? "DEBUG : touche l'écran, j'affiche les doigts détectés.\n"
                   : "Gestes actifs. Menu 👆 dans la barre des menus pour choisir l'écran.\n";
  sys::writeStderr(startMsg);
}

}  // namespace

int main() {
  AGENT_LABEL = "com.orvessa.gestures";
  AGENT_PLIST = sys::homeFolder() + "/Library/LaunchAgents/com.orvessa.gestures.plist";

  VID = 0x0457;
  PID = 0x0819;
  DEBUG = false;
  for (const auto& arg : sys::arguments())
    if (arg == "--debug") DEBUG = true;

  MODE_LOCK = 60.0;
  SETTLE_FRAMES = 3;
  THREE_SWIPE = 280.0;
  THREE_HOLD = 8;
  TWO_HOLD = 3;

  cfg = &defaults::Store::standard();
  activeProfile.reset();
  setSettingDefaults();
  reloadConfig();

  myPID = sys::pid();
  for (const auto& app : ws::runningApplicationsWithBundleIdentifier(AGENT_LABEL))
    if (app.processIdentifier != myPID) sys::exitProcess(0);

  initGestureState();
  feedbackWin.reset();
  feedbackView.reset();
  calibWin.reset();

  src = cg::eventSourceCreate(cg::kEventSourceStateHIDSystemState);

  TOUCH_MAX = 4095.0;
  PREF_TARGET = "targetDisplayKey";
  deviceConnected = false;

  targetBounds = cg::displayBounds(selectedDisplayID());

  // Found once on the layout current now; a later layout switch keeps these.
  auto plus = keyCodeFor("+");
  if (!plus) plus = keyCodeFor("=");
  zoomInKey = plus.value_or(KeyStroke{24, 0x20000});
  auto minus = keyCodeFor("-");
  if (!minus) minus = keyCodeFor("−");  // U+2212
  zoomOutKey = minus.value_or(KeyStroke{27, 0});

  kVK_Control = 59;
  bufLen = 64;
  // Allocated once and never freed: every touch device shares it for the whole process.
  if (!buffer) buffer = new std::uint8_t[static_cast<std::size_t>(bufLen)];

  genState.clear();
  genMaxX = genMaxY = 4095.0;

  startHID();

  rl::addCommonMode(rl::kModalPanelMode);

  trusted = sys::isProcessTrusted();
  writeStartLines();

  reconfigCB = displayReconfigured;

  calibModel = std::make_shared<CalibModel>();
  APP_VERSION = "1.0";
  UPDATE_URL = "https://" ORVESSA_UPDATE_HOST "/latest.json";

  rl::run();
  return 0;
}

}  // namespace orvessa
