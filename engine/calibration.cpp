/*
 * Shows the prompt on one display at a time until calibrationTouched() stores the display then
 * shown as the target. startCalibration() lists the displays, and showCalibStep() prompts on one
 * and starts a repeating timer whose tick() counts down and calls showCalibStep() again for the
 * next. The namespace-level variables carry the run between these calls. calibModel must exist
 * before the first step, which writes to it unchecked.
 */
#include "engine/calibration.h"

#include "engine/display.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/text.h"
#include "platform/system.h"
#include "ui/hosting.h"

namespace orvessa {

std::shared_ptr<CalibModel> calibModel;
std::shared_ptr<ns::Window> calibWin;
bool calibrating;
std::vector<cg::DirectDisplayID> calibDisplays;
std::int64_t calibIndex, calibSecs;
std::shared_ptr<rl::Timer> calibTimer;

void initCalibrationState() {
  calibrating = false;
  calibDisplays.clear();
  calibIndex = calibSecs = 0;
  calibWin.reset();
  calibTimer.reset();
}

namespace {

constexpr double kTickSeconds = 1.0;  // the countdown's period
constexpr std::int64_t kSecondsPerDisplay = 6;

std::size_t listSize() { return calibDisplays.size(); }

// calibSecs starts at 6, so the label counts 6, 5, 4, 3, 2, 1 and the sixth tick moves on instead
// of showing 0.
void tick() {
  calibSecs -= 1;
  if (calibSecs > 0)
    updateCalibLabel();
  else
    showCalibStep();
}

// Only writes the setting: callers follow with refreshTarget(), which reads it back to move the
// touch mapping.
void storeTarget(cg::DirectDisplayID id) { cfg->set(PREF_TARGET, displayKey(id)); }

}  // namespace

CalibView::CalibView() : m(calibModel) {}

ui::View CalibView::body(ui::Scope& scope) const {
  using namespace ui;
  if (!m) return View();
  scope.watch(*m);
  return ZStack({
      LinearGradient({ns::Color::colorWithHSBA(0.58, 0.8, 0.9, 1), ns::Color::colorWithHSBA(0.62, 0.9, 0.55, 1)})
          .ignoresSafeArea(),
      VStack(HAlign::center, 28,
             {Text("👆", {.font = systemFont(110)}),
              Text(m->title(), {.font = systemFont(46, cg::FontWeight::bold), .color = colors::white()}),
              Text(m->text(), {.font = systemFont(26), .color = colors::white(0.9), .centered = true}),
              Text(m->step(), {.font = systemFont(18, cg::FontWeight::medium), .color = colors::white(0.7)})})
          .padding(80),
  });
}

void startCalibration() {
  calibDisplays = allDisplays();
  if (calibDisplays.empty()) return;
  if (calibDisplays.size() == 1) {
    storeTarget(calibDisplays[0]);
    refreshTarget();
    return;
  }
  calibrating = true;
  calibIndex = 0;
  ns::Application::shared().activateIgnoringOtherApps(true);
  showCalibStep();
}

void showCalibStep() {
  // The timer repeats, so the old one must stop before a new one starts below, or both would take
  // seconds off calibSecs.
  if (calibTimer) calibTimer->invalidate();
  // A later start that found no display left nothing to show: the run ends here,
  // storing nothing.
  if (calibDisplays.empty()) {
    endCalibration();
    return;
  }
  // Past the last display the run starts over: with two displays, an index of 2 becomes 0, and the
  // prompts cycle until a touch.
  if (calibIndex < 0 || static_cast<std::size_t>(calibIndex) >= listSize()) calibIndex = 0;
  const cg::DirectDisplayID id = calibDisplays[static_cast<std::size_t>(calibIndex)];
  if (!calibWin) {
    calibWin = ns::Window::create({}, ns::kWindowStyleMaskBorderless, ns::kBackingStoreBuffered, false);
    calibWin->setLevel(ns::kScreenSaverWindowLevel);
    calibWin->setIgnoresMouseEvents(true);
    calibWin->setOpaque(true);
    calibWin->setCollectionBehavior(ns::kCollectionBehaviorCanJoinAllSpaces | ns::kCollectionBehaviorStationary);
    calibWin->setContentView(std::make_shared<ui::HostingView>(ui::component(CalibView())));
  }
  // Without a matching screen the window stays where the previous step put it.
  if (auto screen = nsScreen(id)) calibWin->setFrame(screen->frame, true);
  const bool en = interfaceIsEN();
  calibModel->title = L(en, "Touchez CET écran", "Touch THIS screen");
  calibModel->text = L(en, "S'il n'est pas tactile, patientez — on passe au suivant.",
                       "If it isn't touch-capable, just wait — moving to the next one.");
  // From here calibIndex is one past the display shown. It serves as the number in the label, 1/2
  // for the first of two, and calibrationTouched() takes one off again.
  calibIndex += 1;
  calibSecs = kSecondsPerDisplay;
  updateCalibLabel();
  calibWin->orderFrontRegardless();
  calibTimer = rl::scheduleTimer(kTickSeconds, true, tick);
}

void updateCalibLabel() {
  const bool en = interfaceIsEN();
  const std::string i = std::to_string(calibIndex), n = std::to_string(listSize()), s = std::to_string(calibSecs);
  calibModel->step = L(en, "Écran " + i + "/" + n + " — suivant dans " + s + " s",
                       "Screen " + i + "/" + n + " — next in " + s + "s");
}

void calibrationTouched() {
  // The clamp covers a call before any step, when calibIndex is still 0.
  const std::size_t at = static_cast<std::size_t>(std::max<std::int64_t>(calibIndex - 1, 0));
  // The list may have shrunk under the run (a later start): the prompt then shows a
  // display that is no longer listed, so the run ends without storing anything.
  if (at >= listSize()) {
    endCalibration();
    refreshTarget();
    return;
  }
  const cg::DirectDisplayID id = calibDisplays[at];
  storeTarget(id);
  endCalibration();
  refreshTarget();
  sys::writeStderr("Écran tactile détecté : " + screenNameFor(id) + "\n");
}

// Leaves calibDisplays and calibIndex as they are. Resetting calibWin makes the next run build a
// new window.
void endCalibration() {
  calibrating = false;
  if (calibTimer) {
    calibTimer->invalidate();
    calibTimer.reset();
  }
  if (calibWin) {
    calibWin->orderOut();
    calibWin.reset();
  }
}

std::optional<ns::Screen> nsScreen(cg::DirectDisplayID id) { return screenOf(id); }

}  // namespace orvessa
