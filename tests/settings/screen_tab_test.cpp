// The Screen tab picks the display in force, stores a pick and re-targets at once, and
// its buttons start the calibration and refresh the touchscreen.
#include <gtest/gtest.h>

#include "engine/calibration.h"
#include "engine/display.h"
#include "engine/input.h"
#include "platform/sim/hid_control.h"
#include "support/settings_fixture.h"

namespace {

using namespace orvessa;
using testing_support::SettingsWindowTest;

constexpr const char* kBuiltin = "Built-in Retina Display — 1512×982 (Mac)";
constexpr const char* kDell = "DELL U2720Q — 1920×1080";

class ScreenTabTest : public SettingsWindowTest {
 protected:
  ns::AccessibilityElement picker() { return control("Écran", "picker"); }
};

TEST_F(ScreenTabTest, TheFallbackDisplayIsShownSelectedAndNothingIsWrittenUntilAPick) {
  boot("fr");
  open();
  // The built-in display is drawn at a scale of 2: listed in points, keyed in pixels.
  EXPECT_EQ(picker().options, (std::vector<std::string>{kBuiltin, kDell}));
  EXPECT_EQ(picker().value, kDell);
  EXPECT_FALSE(store().has("targetDisplayKey"));

  ASSERT_TRUE(picker().pick(kBuiltin));
  EXPECT_EQ(store().stringForKey("targetDisplayKey"), "1552:41001:0:3024x1964");
  EXPECT_TRUE(cg::rectEqualToRect(targetBounds, {{0, 0}, {1512, 982}})) << "re-targeted at once";
  EXPECT_EQ(picker().value, kBuiltin);

  // Picking the fallback stores it: it stays the target when another external
  // display comes first in the list.
  ASSERT_TRUE(picker().pick(kDell));
  sim::removeDisplay(2);
  sim::addDisplay({3, "Touch Monitor", {{-1920, 0}, {1920, 1080}}, 1920, 1080, 7, 8, 9, false, false});
  sim::addDisplay(testing_support::externalDisplay());
  refreshTarget();
  sim::runPending();
  EXPECT_EQ(picker().value, kDell);
  EXPECT_EQ(selectedDisplayID(), 2u);
}

// The target unplugged, then another display plugged in, while the tab shows: the
// picker follows the list and the display in force each time.
TEST_F(ScreenTabTest, ThePickerFollowsDisplaysPluggedInAndRemovedWhileItShows) {
  boot("fr");
  open();
  ASSERT_TRUE(picker().pick(kDell));
  sim::removeDisplay(2);
  sim::runPending();
  EXPECT_EQ(picker().options, std::vector<std::string>{kBuiltin});
  EXPECT_EQ(picker().value, kBuiltin) << "the fallback while the stored target is away";
  sim::addDisplay({3, "Touch Monitor", {{1512, 0}, {1920, 1080}}, 1920, 1080, 7, 8, 9, false, false});
  sim::runPending();
  EXPECT_EQ(picker().options, (std::vector<std::string>{kBuiltin, "Touch Monitor — 1920×1080"}));
  EXPECT_EQ(picker().value, "Touch Monitor — 1920×1080");
  EXPECT_EQ(store().stringForKey("targetDisplayKey"), "4268:41132:808530002:1920x1080") << "nothing written";
  sim::addDisplay(testing_support::externalDisplay(2, {{3432, 0}, {1920, 1080}}));
  sim::runPending();
  EXPECT_EQ(picker().value, kDell) << "the stored target is back";
}

TEST_F(ScreenTabTest, TwoIdenticalDisplaysShareOneKeyAndTheFirstOfThemIsTheTarget) {
  sim::reset();
  sim::addDisplay(testing_support::builtinDisplay());
  sim::addDisplay({5, "Touch Monitor", {{1512, 0}, {1920, 1080}}, 1920, 1080, 1111, 2222, 0, false, false});
  sim::addDisplay({6, "Touch Monitor", {{3432, 0}, {1920, 1080}}, 1920, 1080, 1111, 2222, 0, false, false});
  boot("en");
  open();
  auto display = control("Display", "picker");
  EXPECT_EQ(display.options, (std::vector<std::string>{kBuiltin, "Touch Monitor — 1920×1080",
                                                       "Touch Monitor — 1920×1080"}));
  ASSERT_TRUE(display.pick(kBuiltin));
  // The second of the two entries, chosen from the open menu, carries the shared key.
  control("Display", "picker").press();
  auto items = shown();
  ASSERT_EQ(items.at(2).role, "menuItem");
  items.at(2).press();
  EXPECT_EQ(store().stringForKey("targetDisplayKey"), "1111:2222:0:1920x1080");
  EXPECT_EQ(control("Display", "picker").value, "Touch Monitor — 1920×1080");
  EXPECT_EQ(selectedDisplayID(), 5u);
  EXPECT_TRUE(cg::rectEqualToRect(targetBounds, {{1512, 0}, {1920, 1080}}));
}

TEST_F(ScreenTabTest, TheDetectButtonStartsTheCalibrationWhoseResultTheTabShows) {
  boot("fr");
  open();
  control("🎯 Détecter automatiquement…", "button").press();
  ASSERT_TRUE(calibrating);
  ASSERT_TRUE(calibWin && calibWin->isVisible());
  EXPECT_GT(calibWin->level(), window().level()) << "the prompt shows above the settings window";
  calibrationTouched();  // a touch while the built-in display shows the prompt
  sim::runPending();
  EXPECT_EQ(picker().value, kBuiltin);
}

TEST_F(ScreenTabTest, TheRefreshButtonOpensTheTouchscreenAgainAndWakesIt) {
  sim::attachHidDevice(sim::sisController());
  boot("fr");
  ASSERT_TRUE(deviceConnected);
  const auto woken = sim::featureReports(sim::sisController().name).size();
  open();
  control("Rafraîchir l'écran tactile", "button").press();
  EXPECT_FALSE(deviceConnected);
  sim::runPending();
  EXPECT_TRUE(deviceConnected);
  EXPECT_EQ(sim::featureReports(sim::sisController().name).size(), woken + 1);
}

}  // namespace
