// What the settings window writes, the engine uses: through the store's change
// observer for the engine settings (the application's observer reloads them at every
// write; here a stand-in does the same), and at once for what the engine reads when
// it acts.
#include <gtest/gtest.h>

#include "engine/display.h"
#include "engine/settings.h"
#include "settings/preferences.h"
#include "support/gesture_fixture.h"

namespace {

using namespace orvessa;
using testing_support::Events;
using testing_support::GestureTest;

class EngineFollowsTest : public GestureTest {
 protected:
  void SetUp() override {
    GestureTest::SetUp();
    store().addObserver([] {
      refreshActiveProfile();
      reloadConfig();
    });
    store().set("lang", std::string("fr"));
    showPreferences();
    sim::runPending();
    sim::clearPostedEvents();
  }
  ns::AccessibilityElement control(const std::string& label, const std::string& role) {
    for (auto& c : sim::controls(*prefsWindow))
      if (c.label == label && c.role == role) return c;
    ADD_FAILURE() << "no " << role << " " << label;
    return {};
  }
  // Two fingers side by side, locked into scrolling, then 25 units further up.
  Events scrollOnce() {
    std::vector<Pt> at = {{1000, 2000, 3}, {1200, 2000, 3}};
    for (int i = 0; i < 7; ++i) {
      frame(at);
      for (auto& p : at) p.y += 25;
    }
    events();
    frame(at);
    Events got = events();
    lift(1);
    sim::advance(2);  // the momentum runs out
    events();
    return got;
  }
};

TEST_F(EngineFollowsTest, EveryStepOfASpeedDragIsStoredAndTheNextScrollUsesTheLast) {
  EXPECT_EQ(scrollOnce(), Events{"scroll v=13 h=0"});  // 25 x 0.52
  control("Défil.", "tab").press();
  for (double step : {0.7, 0.9, 1.2}) {
    control("Vitesse", "slider").slide(step);
    EXPECT_EQ(store().object("scrollGain"), defaults::Value{step});
  }
  sim::runPending();  // the change notifications
  EXPECT_EQ(SCROLL_GAIN, 1.2);
  EXPECT_EQ(scrollOnce(), Events{"scroll v=30 h=0"});  // 25 x 1.2
}

}  // namespace
