/*
 * Checks which display receives the touches and where on it they land. The choice goes from the
 * stored key to the first external display and then to the main one. refreshTarget() and the
 * reconfiguration callback turn that choice into targetBounds, the shared global that
 * touchToScreen() maps onto. The tests alter the simulated displays or the stored key, then read
 * the choice or the bounds again.
 */
#include "engine/display.h"
#include "engine/settings.h"
#include "support/sim_fixture.h"

namespace {

using namespace orvessa;
using testing_support::builtinDisplay;
using testing_support::externalDisplay;
using testing_support::SimTest;

class DisplayTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // These tests call the engine without launching the program, so the fixture itself points cfg
    // at the store and fixes the touch range.
    cfg = &store();
    TOUCH_MAX = 4095.0;
  }
};

TEST_F(DisplayTest, DisplayKeyJoinsVendorModelSerialAndPixelSize) {
  sim::addDisplay({7, "LG", {{0, 0}, {1920, 1080}}, 1920, 1080, 1552, 41001, 0, false, true});
  EXPECT_EQ(displayKey(7), "1552:41001:0:1920x1080");
  EXPECT_EQ(displayKey(99), "0:0:0:0x0") << "an id that is no display gives what the calls give";
}

TEST_F(DisplayTest, TargetIsTheStoredKeyElseTheFirstExternalElseTheMainDisplay) {
  EXPECT_EQ(selectedDisplayID(), 0u) << "no display: the main display id the system gives";
  sim::addDisplay(builtinDisplay());
  EXPECT_EQ(selectedDisplayID(), 1u);
  sim::addDisplay(externalDisplay(2));
  // This display lies to the left of the main one, yet display 2 is chosen below: the order of the
  // list decides, not the position.
  sim::addDisplay(externalDisplay(3, {{-1920, 0}, {1920, 1080}}));
  EXPECT_EQ(allDisplays(), (std::vector<cg::DirectDisplayID>{1, 2, 3}));
  EXPECT_EQ(selectedDisplayID(), 2u);
  store().set(PREF_TARGET, displayKey(3));
  EXPECT_EQ(selectedDisplayID(), 3u);
  store().set(PREF_TARGET, displayKey(1));
  EXPECT_EQ(selectedDisplayID(), 1u) << "a stored built-in display is honoured";

  // A new resolution changes the key: the target falls back as if nothing were stored.
  store().set(PREF_TARGET, displayKey(3));
  auto d3 = externalDisplay(3, {{-1920, 0}, {1920, 1080}});
  // Only the pixel size changes and the bounds stay the same. The key is made from pixels, so it
  // now ends in 2560x1440 and no longer matches the stored one.
  d3.pixelsWide = 2560;
  d3.pixelsHigh = 1440;
  sim::changeDisplay(d3);
  EXPECT_EQ(selectedDisplayID(), 2u);
  EXPECT_EQ(store().stringForKey(PREF_TARGET), "4268:41132:808530003:1920x1080") << "kept, not removed";
}

TEST_F(DisplayTest, TouchMapsOntoTheTargetBoundsWithoutClamping) {
  targetBounds = {{-1920, -120}, {1920, 1080}};
  struct Case {
    Pt touch;
    double x, y;
  };
  // Each result is origin + touch / 4095 * size. Half the range gives -1920 + 960 = -960 and -120
  // + 540 = 420; twice the range gives -1920 + 3840 = 1920, beyond the display.
  const Case cases[] = {
      {{0, 0}, -1920, -120},
      {{4095, 4095}, 0, 960},
      {{4095.0 / 2, 4095.0 / 2}, -960, 420},
      {{8190, -4095}, 1920, -1200},
  };
  for (const auto& c : cases) {
    auto p = touchToScreen(c.touch);
    EXPECT_DOUBLE_EQ(p.x, c.x) << c.touch.x;
    EXPECT_DOUBLE_EQ(p.y, c.y) << c.touch.y;
  }
}

TEST_F(DisplayTest, EveryReconfigurationRecomputesTheTarget) {
  sim::addDisplay(builtinDisplay());
  refreshTarget();
  cg::displayRegisterReconfigurationCallback(displayReconfigured, nullptr);
  sim::addDisplay(externalDisplay(2, {{1512, -200}, {1920, 1080}}));
  EXPECT_EQ(targetBounds.origin.x, 1512);
  EXPECT_EQ(targetBounds.origin.y, -200);
  // Emptying the bounds first means that the width read next can only come from a new computation,
  // whatever display number and flags the callback is given.
  targetBounds = {};
  displayReconfigured(0, 0xFFFFFFFF, nullptr);
  EXPECT_EQ(targetBounds.size.width, 1920);
  sim::removeDisplay(2);
  EXPECT_EQ(targetBounds.size.width, 1512);
}

TEST_F(DisplayTest, ScreensAreNamedAndFoundByTheirDisplayNumber) {
  sim::addDisplay(builtinDisplay());
  sim::addDisplay(externalDisplay(2, {{1512, -98}, {1920, 1080}}));
  EXPECT_EQ(screenNameFor(2), "DELL U2720Q");
  EXPECT_EQ(screenNameFor(42), "Écran 42");
  auto target = targetNSScreen();
  ASSERT_TRUE(target);
  EXPECT_EQ(target->localizedName, "DELL U2720Q");
  // Window-system frames grow upwards from the main screen's bottom-left corner.
  EXPECT_EQ(target->frame.origin.x, 1512);
  // The display's lower edge is at -98 + 1080 = 982 counted downwards, level with the main
  // screen's own, so its upward origin is 0.
  EXPECT_EQ(target->frame.origin.y, 982 - (-98 + 1080));
  store().set(PREF_TARGET, displayKey(1));
  EXPECT_EQ(targetNSScreen()->localizedName, "Built-in Retina Display");
}

// The display number still falls back to the system's main one in this state, but no screen
// matches it.
TEST_F(DisplayTest, WithoutScreensThereIsNoTargetScreen) { EXPECT_EQ(targetNSScreen(), std::nullopt); }

}  // namespace
