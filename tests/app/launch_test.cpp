// The application form's launch: the status item and the Edit menu, the display
// callback, and the two observers that carry settings and application switches in.
#include <gtest/gtest.h>

#include "app/menu_controller.h"
#include "app/setup_window.h"
#include "engine/calibration.h"
#include "engine/display.h"
#include "engine/overlay.h"
#include "engine/settings.h"
#include "support/app_fixture.h"

namespace {

using namespace orvessa;
using testing_support::AppTest;

// Checks what the launch leaves in the status bar and the main menu. The items have no target, so
// their actions travel the responder chain and reach whichever text field has the focus.
TEST_F(AppTest, TheLaunchMakesTheStatusItemAndTheFrenchEditMenuWithoutTargets) {
  start();
  ASSERT_EQ(sim::statusItems().size(), 1u);
  ns::StatusItem* item = sim::statusItems().front();
  EXPECT_EQ(item->length(), ns::kVariableStatusItemLength);
  ASSERT_TRUE(item->button()->image());
  EXPECT_EQ(item->button()->image()->name(), "hand.tap");
  EXPECT_EQ(item->button()->image()->accessibilityDescription(), "Orvessa");
  EXPECT_TRUE(item->button()->image()->isTemplate);
  EXPECT_EQ(ns::Application::shared().activationPolicy(), ws::ActivationPolicy::accessory);

  auto main = ns::Application::shared().mainMenu();
  ASSERT_TRUE(main);
  ASSERT_EQ(main->items().size(), 1u);
  // The bar's single item is untitled; the visible name belongs to its submenu.
  EXPECT_EQ(main->items()[0]->title(), "");
  auto edit = main->items()[0]->submenu();
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->title(), "Édition");
  struct Row {
    const char* title;
    const char* action;
    const char* key;
  };
  // The blank third row stands for the separator, which the loop expects at index 2. The capital
  // "Z" makes redo a shifted shortcut, distinct from undo's "z".
  const Row rows[] = {{"Annuler", "undo:", "z"}, {"Rétablir", "redo:", "Z"},  {"", "", ""},
                      {"Couper", "cut:", "x"},   {"Copier", "copy:", "c"},   {"Coller", "paste:", "v"},
                      {"Tout sélectionner", "selectAll:", "a"}};
  // Stops the test on a differing count, so that the loop does not index past the end of the menu.
  ASSERT_EQ(edit->items().size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const auto& it = *edit->items()[i];
    EXPECT_EQ(it.isSeparatorItem(), i == 2) << i;
    EXPECT_EQ(it.title(), rows[i].title) << i;
    EXPECT_EQ(it.action(), rows[i].action) << i;
    EXPECT_EQ(it.keyEquivalent(), rows[i].key) << i;
    EXPECT_EQ(it.target(), nullptr) << "sent to the first responder, " << i;
  }
}

TEST_F(AppTest, DisplayChangesRetargetFromTheLaunchOn) {
  start();
  // The target starts as the second display, whose left edge is at 1512. No queue is run after the
  // removal, so retargeting must be done by the time removeDisplay returns.
  EXPECT_EQ(targetBounds.origin.x, 1512);
  sim::removeDisplay(2);
  EXPECT_EQ(targetBounds.origin.x, 0) << "the built-in display is the target now";
}

TEST_F(AppTest, EveryStoreWriteRefreshesTheProfileAndReloadsTheSettings) {
  sim::addApp({"com.example.editor", "Editor", ws::ActivationPolicy::regular, 700});
  sim::setFrontmost(700);
  // Stored before the launch, so the first check shows that an override alone changes nothing
  // while profiles are off.
  store().set("profile.com.example.editor.scrollGain", 1.5);
  start();
  EXPECT_EQ(SCROLL_GAIN, 0.52) << "profiles are off";
  store().set("profilesEnabled", true);
  // The observer's work waits on the queue; without this the old values would still be in force.
  // The write concerned the switch alone, yet it brings in both the profile and its override.
  sim::runPending();
  EXPECT_EQ(activeProfile, "com.example.editor");
  EXPECT_EQ(SCROLL_GAIN, 1.5);
  store().remove("profile.com.example.editor.scrollGain");  // a removal is a change too
  sim::runPending();
  EXPECT_EQ(SCROLL_GAIN, 0.52);
}

// Overrides of 2.0 lie beyond the 1.4 at which the settings slider ends: that range limits the
// control and not what the engine accepts.
TEST_F(AppTest, AnActivationAppliesThatApplicationsOverridesOnlyWhileProfilesAreOn) {
  sim::addApp({"com.example.editor", "Editor", ws::ActivationPolicy::regular, 700});
  sim::addApp({"com.example.viewer", "Viewer", ws::ActivationPolicy::regular, 701});
  store().set("profile.com.example.viewer.scrollGain", 2.0);
  store().set("profilesEnabled", true);
  start();
  sim::activateApp(701);
  sim::runPending();
  EXPECT_EQ(activeProfile, "com.example.viewer");
  EXPECT_EQ(SCROLL_GAIN, 2.0);

  store().set("profilesEnabled", false);
  sim::runPending();
  // The editor has no overrides, so its gain would be 0.52 in either case; the empty activeProfile
  // is what shows that the switch was honoured.
  sim::activateApp(700);
  sim::runPending();
  EXPECT_EQ(activeProfile, std::nullopt);
  EXPECT_EQ(SCROLL_GAIN, 0.52);
}

// The notification is delivered on the main queue: by then the application may have
// quit, and its record still names it.
TEST_F(AppTest, AnApplicationThatQuitBeforeItsActivationArrivesKeepsItsProfile) {
  sim::addApp({"com.example.viewer", "Viewer", ws::ActivationPolicy::regular, 701});
  sim::addApp({std::nullopt, "No id", ws::ActivationPolicy::regular, 702});
  store().set("profile.com.example.viewer.scrollGain", 2.0);
  store().set("profilesEnabled", true);
  start();
  ASSERT_TRUE(sim::activateApp(701));
  // Placed between the activation and the queue's run, so the notification is handled when the
  // process is already gone.
  sim::removeApp(701);
  sim::runPending();
  EXPECT_EQ(activeProfile, "com.example.viewer");
  EXPECT_EQ(SCROLL_GAIN, 2.0);

  // With no identifier there is no key to look up, and the viewer's profile must be dropped, not
  // kept from the previous activation.
  ASSERT_TRUE(sim::activateApp(702));
  sim::runPending();
  EXPECT_EQ(activeProfile, std::nullopt) << "no bundle identifier";
  EXPECT_EQ(SCROLL_GAIN, 0.52);
}

TEST_F(AppTest, TurningTheOverlayOffClearsItAtOnce) {
  store().set("feedback", true);
  start();
  // One contact is enough to bring up the overlay window. Turning the setting off hides that
  // window and keeps the object, which the last check still uses.
  updateFeedback({{100, 100, 10}});
  ASSERT_TRUE(feedbackWin && feedbackWin->isVisible());
  store().set("feedback", false);
  sim::runPending();
  EXPECT_FALSE(feedbackWin->isVisible());
}

// After the launch: the first-run window 0.6 s later when a permission is missing;
// else the calibration 2.0 s later when no target is stored and several displays are
// active; never both, each at most once.
TEST_F(AppTest, TheLaunchOpensTheFirstRunWindowOrCalibratesOrNeither) {
  // An empty target stores nothing at all, which differs from storing an empty string: the latter
  // counts as a target and prevents calibration.
  struct Case {
    const char* what;
    bool granted;
    std::optional<defaults::Value> target;
    int displays;
    bool window, calibration;
  };
  // The first case has three displays and no target, which would otherwise call for calibration,
  // so it proves that the missing permission takes precedence.
  const Case cases[] = {
      {"a permission missing", false, std::nullopt, 3, true, false},
      {"a target stored", true, defaults::Value{std::string("1:2:3:4x5")}, 2, false, false},
      {"an empty target is stored too", true, defaults::Value{std::string("")}, 2, false, false},
      {"one display", true, std::nullopt, 1, false, false},
      {"no target, two displays", true, std::nullopt, 2, false, true},
      {"a number reads as its text: stored", true, defaults::Value{3.0}, 2, false, false},
      {"a value the store reads as no text is none", true, defaults::Value{defaults::Opaque{"[1]"}}, 2, false, true},
  };
  for (const auto& c : cases) {
    // Called by hand to give every case a fresh environment, paired with the reset at the end of
    // the loop body.
    SetUp();
    // The fixture starts with two displays, so the cases with one or three remove or add one and
    // those with two leave it alone.
    if (c.displays == 1) sim::removeDisplay(2);
    if (c.displays == 3) sim::addDisplay(testing_support::externalDisplay(3, {{3432, 0}, {1920, 1080}}));
    if (!c.granted) sim::setAccessibility(false);
    if (c.target) store().set(PREF_TARGET, *c.target);
    start();
    // The steps add up to 0.59, 0.61, 1.99 and 2.01 seconds, checking just before and just after
    // each of the two delays.
    sim::advance(0.59);
    EXPECT_FALSE(setupWindow) << c.what;
    sim::advance(0.02);
    EXPECT_EQ(setupWindow && setupWindow->isVisible(), c.window) << c.what << ": after 0.6 s";
    sim::advance(1.38);
    EXPECT_FALSE(calibrating) << c.what << ": not before 2.0 s";
    sim::advance(0.02);
    EXPECT_EQ(calibrating, c.calibration) << c.what << ": after 2.0 s";
    if (!c.granted) {
      // Granting it later starts no calibration at this launch.
      sim::setAccessibility(true);
      sim::advance(10);
      EXPECT_FALSE(calibrating) << c.what;
    }
    // Calibration must not run on into the next case, which expects it not to have started.
    if (calibrating) endCalibration();
    sim::reset();
  }
}

}  // namespace
