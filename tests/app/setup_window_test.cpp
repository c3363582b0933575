// The first-run window: one window for the whole run, shown centred, key and in
// front of floating windows; its content follows the permissions and "lang", its
// title keeps the language it was created in.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/setup_window.h"
#include "platform/runloop.h"
#include "platform/system.h"
#include "support/ui_fixture.h"

namespace {

using namespace orvessa;

const char* const kHint =
    "After ticking Orvessa in a pane, come back here: the light turns green automatically. If touch still doesn't "
    "respond, restart.";

// Fixes the language to English before the start-up so that controls can be found by their text.
// Tests that need French overwrite the key before booting.
class SetupWindowTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    store().set("lang", std::string("en"));
  }
  // The start-up alone: the application form's launch would read the permissions itself.
  void boot() { ASSERT_FALSE(launch({"--debug"}).exited); }
  // Also false when there is no window, so a negative check says little unless the window is known
  // to exist.
  bool showing(const std::string& text) { return setupWindow && sim::findControl(*setupWindow, text).has_value(); }
};

TEST_F(SetupWindowTest, TheStartUpCreatesTheModelAndStartsNothing) {
  boot();
  ASSERT_TRUE(permModel);
  int writes = 0;
  // Counts the model's notifications: ten seconds without one show that nothing polls before the
  // window is opened. Both flags therefore stay false although the system grants both permissions.
  permModel->subscribe([&] { ++writes; });
  sim::advance(10);
  EXPECT_EQ(writes, 0);  // no poll
  EXPECT_FALSE(permModel->inputMon());  // the system grants both, unread
  EXPECT_FALSE(permModel->axTrust());
  EXPECT_FALSE(setupWindow);
  EXPECT_TRUE(sim::windows().empty());

  // A new run of the program has a window of its own.
  showSetup();
  // Ends the simulated run from the main queue. The window shown just before must not survive into
  // the next start-up.
  rl::async([] { sys::exitProcess(1); });
  sim::runPending();
  boot();
  EXPECT_FALSE(setupWindow);
}

TEST_F(SetupWindowTest, OneWindowFloatingAboveOthersCentredKeyAndFrontAtEveryCall) {
  boot();
  const auto policy = ns::Application::shared().activationPolicy();
  // A rival at the floating level that holds the keyboard, so the checks below show that the setup
  // window takes both the front and the key status from it.
  auto floating = ns::Window::create({{0, 0}, {300, 200}}, ns::kWindowStyleMaskTitled, ns::kBackingStoreBuffered, false);
  floating->setLevel(ns::kFloatingWindowLevel);
  floating->makeKeyAndOrderFront();

  permModel->refresh();  // as the launch does before it opens the window
  showSetup();
  ns::Window* w = setupWindow.get();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->title(), "Orvessa Setup");
  EXPECT_EQ(w->styleMask(), ns::kWindowStyleMaskTitled | ns::kWindowStyleMaskClosable);
  // Level 8 lies above the floating level, which is 3 on macOS, so the window stays in front of
  // the rival even when that is ordered front again.
  EXPECT_EQ(w->level(), 8);
  EXPECT_FALSE(w->isReleasedWhenClosed());
  EXPECT_EQ(w->contentRect().size.width, 460);
  EXPECT_EQ(w->contentRect().size.height, w->contentView()->fittingSize().height);
  const cg::Rect centred = w->frame();
  // The main display is 1512 points wide, which gives (1512 - 460) / 2 = 526.
  EXPECT_EQ(centred.origin.x, std::floor((1512 - 460) / 2.0));
  EXPECT_EQ(sim::keyWindow(), w);
  EXPECT_EQ(sim::visibleWindows().back(), w);
  EXPECT_TRUE(sim::applicationActive());
  EXPECT_EQ(ns::Application::shared().activationPolicy(), policy);  // no Dock icon

  // Moves the window away and hands the keyboard to the rival, so that the second call has to
  // centre it and make it key again. The count of two windows, the rival and this one, shows that
  // no other was created.
  w->setFrame({{40, 40}, w->frame().size}, true);
  floating->makeKeyAndOrderFront();
  showSetup();
  EXPECT_EQ(setupWindow.get(), w);
  EXPECT_EQ(sim::windows().size(), 2u);
  EXPECT_TRUE(cg::rectEqualToRect(w->frame(), centred));
  EXPECT_EQ(sim::keyWindow(), w);
}

TEST_F(SetupWindowTest, TheHintAndTheCloseButtonFollowThePermissionsWithinAPollPeriod) {
  sim::setInputMonitoringAccess(hid::kIOHIDAccessTypeUnknown);
  sim::setAccessibility(false);
  boot();
  showSetup();
  ASSERT_TRUE(sim::saveWindowPNG(*setupWindow, testing_support::picturePath("setup-missing.png")));
  EXPECT_TRUE(showing(kHint));
  EXPECT_TRUE(showing("Close"));
  EXPECT_FALSE(showing("All set! Touch is active."));

  sim::setInputMonitoringAccess(hid::kIOHIDAccessTypeGranted);
  sim::setAccessibility(true);
  // One poll period is enough because the window is on screen and polling; nothing else tells the
  // model of the new permissions.
  sim::advance(PermModel::kPollSeconds);
  ASSERT_TRUE(sim::saveWindowPNG(*setupWindow, testing_support::picturePath("setup-granted.png")));
  EXPECT_FALSE(showing(kHint));
  EXPECT_FALSE(showing("Close"));
  EXPECT_TRUE(showing("Finish"));
  EXPECT_TRUE(showing("All set! Touch is active."));
  // The window keeps fitting its content: 22 points below the buttons.
  auto finish = sim::findControl(*setupWindow, "Finish");
  // The frame counts y downwards, so this sum is the button's lower edge plus the margin. It holds
  // after the hint has gone, so the window must have been resized with its content.
  EXPECT_EQ(finish->frame.origin.y + finish->frame.size.height + 22, setupWindow->contentRect().size.height);
}

TEST_F(SetupWindowTest, ReturnPressesTheCloseButtonWhicheverItsLabel) {
  for (bool granted : {false, true}) {
    // Each pass starts from a clean environment, as a window or model left by the first would
    // spoil the second. Input monitoring is granted by default, so accessibility alone decides the
    // label.
    sim::reset();
    SetUp();
    sim::setAccessibility(granted);
    boot();
    showSetup();
    EXPECT_TRUE(showing(granted ? "Finish" : "Close"));
    EXPECT_TRUE(sim::pressReturn());
    EXPECT_FALSE(setupWindow->isVisible()) << granted;
    EXPECT_FALSE(setupWindow->isClosed());  // hidden, kept
  }
}

TEST_F(SetupWindowTest, ALanguageChangeRelabelsTheContentButNotTheTitle) {
  store().set("lang", std::string("fr"));
  sim::setAccessibility(false);
  boot();
  showSetup();
  ASSERT_TRUE(sim::saveWindowPNG(*setupWindow, testing_support::picturePath("setup-missing-fr.png")));
  EXPECT_EQ(setupWindow->title(), "Configuration Orvessa");
  for (const char* text : {"Bienvenue dans Orvessa", "🔄 Relancer", "Fermer", "Ouvrir les réglages", "Accessibilité"})
    EXPECT_TRUE(showing(text)) << text;

  // The window stays open during the change: its labels are rebuilt once the queue has run, while
  // the title stays French.
  store().set("lang", std::string("en"));
  sim::runPending();
  EXPECT_EQ(setupWindow->title(), "Configuration Orvessa");
  for (const char* text : {"Welcome to Orvessa", "Two macOS permissions are required for touch to work.", kHint,
                           "🔄 Restart", "Close", "Open Settings", "Accessibility"})
    EXPECT_TRUE(showing(text)) << text;
  EXPECT_FALSE(showing("Fermer"));
}

TEST_F(SetupWindowTest, TheTitleBarsCloseButtonHidesItAndALaterCallShowsItAsThingsAreNow) {
  sim::setAccessibility(false);
  boot();
  showSetup();
  ns::Window* w = setupWindow.get();
  ASSERT_TRUE(sim::clickAt(sim::closeButtonCenter(*w)));
  EXPECT_FALSE(w->isVisible());

  sim::setAccessibility(true);  // granted while the window is hidden: nobody polls
  // Three periods would be ample for a visible window, so the unchanged flag shows that polling
  // stops while it is hidden.
  sim::advance(PermModel::kPollSeconds * 3);
  EXPECT_FALSE(permModel->axTrust());

  // No time passes between this call and the check for "Finish", so the permissions must be read
  // on showing and not at the next poll.
  showSetup();
  EXPECT_EQ(setupWindow.get(), w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(showing("Finish"));  // read again as it came on screen
  EXPECT_EQ(sim::windows().size(), 1u);
}

}  // namespace
