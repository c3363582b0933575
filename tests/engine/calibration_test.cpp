// The calibration shows its prompt on each display in turn, six seconds each, until
// a touch stores the display that was showing it.
#include <gtest/gtest.h>

#include "engine/calibration.h"
#include "engine/display.h"
#include "engine/settings.h"
#include "platform/sim/appkit_control.h"
#include "support/ui_fixture.h"

namespace {

using namespace orvessa;
using testing_support::builtinDisplay;
using testing_support::externalDisplay;

class CalibrationTest : public testing_support::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    sim::addDisplay(builtinDisplay());   // A
    sim::addDisplay(externalDisplay());  // B
  }
  void boot(const char* lang) {
    store().set("lang", std::string(lang));
    launch();
  }
  // The screen frames of A and B (y upwards from A's bottom edge).
  static cg::Rect screenA() { return {{0, 0}, {1512, 982}}; }
  static cg::Rect screenB() { return {{1512, 982 - 1080}, {1920, 1080}}; }
  bool shownOn(const cg::Rect& screen) {
    return calibWin && calibWin->isVisible() && cg::rectEqualToRect(calibWin->frame(), screen);
  }
};

TEST_F(CalibrationTest, TheCountdownRunsSixSecondsPerDisplayAndCyclesInBothLanguages) {
  struct Case {
    const char* lang;
    const char* first;
    const char* fifth;
    const char* second;
    const char* title;
  };
  const Case cases[] = {
      {"fr", "Écran 1/2 — suivant dans 6 s", "Écran 1/2 — suivant dans 1 s", "Écran 2/2 — suivant dans 6 s",
       "Touchez CET écran"},
      {"en", "Screen 1/2 — next in 6s", "Screen 1/2 — next in 1s", "Screen 2/2 — next in 6s", "Touch THIS screen"},
  };
  for (const auto& c : cases) {
    sim::reset();
    SetUp();
    boot(c.lang);
    startCalibration();
    EXPECT_TRUE(calibrating);
    EXPECT_TRUE(sim::applicationActive());
    EXPECT_TRUE(shownOn(screenA())) << c.lang;
    EXPECT_EQ(calibModel->step(), c.first);
    EXPECT_EQ(calibModel->title(), c.title);
    sim::advance(5);
    EXPECT_EQ(calibModel->step(), c.fifth);
    EXPECT_TRUE(shownOn(screenA()));
    sim::advance(1);
    EXPECT_EQ(calibModel->step(), c.second);
    EXPECT_TRUE(shownOn(screenB())) << c.lang;
    sim::advance(6);  // back to the first display
    EXPECT_EQ(calibModel->step(), c.first);
    EXPECT_TRUE(shownOn(screenA()));
  }
}

TEST_F(CalibrationTest, ATouchDuringTheSecondTurnStoresThatDisplayAndEndsTheRun) {
  boot("fr");
  store().set(PREF_TARGET, displayKey(1));
  refreshTarget();
  startCalibration();
  ns::Window* window = calibWin.get();
  EXPECT_EQ(window->level(), 1000);
  EXPECT_EQ(window->styleMask(), 0u);
  EXPECT_EQ(window->collectionBehavior(), 17u);
  EXPECT_TRUE(window->ignoresMouseEvents());
  EXPECT_TRUE(window->isOpaque());
  ASSERT_TRUE(sim::saveDisplayPNG(1, testing_support::picturePath("calibration-display-1.png")));
  auto texts = sim::controls(*window);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].value, "👆");
  EXPECT_EQ(texts[1].value, "Touchez CET écran");
  EXPECT_EQ(texts[2].value, "S'il n'est pas tactile, patientez — on passe au suivant.");
  EXPECT_EQ(texts[3].value, "Écran 1/2 — suivant dans 6 s");

  sim::advance(6.5);
  ASSERT_TRUE(sim::saveDisplayPNG(2, testing_support::picturePath("calibration-display-2.png")));
  EXPECT_EQ(sim::controls(*window)[3].value, "Écran 2/2 — suivant dans 6 s");
  EXPECT_TRUE(sim::findWindow("") == window);
  // The prompt ignores the mouse: a click on it reaches nothing.
  EXPECT_FALSE(sim::clickAt({2000, 400}));

  calibrationTouched();
  EXPECT_FALSE(calibrating);
  EXPECT_EQ(calibWin, nullptr);
  EXPECT_TRUE(sim::visibleWindows().empty());
  EXPECT_EQ(store().stringForKey(PREF_TARGET), displayKey(2));
  EXPECT_EQ(targetBounds.origin.x, 1512);
  EXPECT_EQ(sim::stderrLines().back(), "Écran tactile détecté : DELL U2720Q");
  sim::advance(10);  // the countdown is gone with the window
  EXPECT_TRUE(sim::visibleWindows().empty());
}

TEST_F(CalibrationTest, OneDisplayIsStoredAtOnceAndNoDisplayChangesNothing) {
  sim::removeDisplay(2);
  boot("en");
  const auto lines = sim::stderrLines().size();
  startCalibration();
  EXPECT_EQ(store().stringForKey(PREF_TARGET), displayKey(1));
  EXPECT_FALSE(calibrating);
  EXPECT_EQ(calibWin, nullptr);
  EXPECT_TRUE(sim::windows().empty());
  EXPECT_EQ(sim::stderrLines().size(), lines);

  store().remove(PREF_TARGET);
  sim::removeDisplay(1);
  startCalibration();
  EXPECT_FALSE(store().has(PREF_TARGET));
  EXPECT_TRUE(sim::windows().empty());
}

TEST_F(CalibrationTest, StartingAgainDuringARunRestartsAtTheFirstDisplayInTheSameWindow) {
  boot("en");
  startCalibration();
  auto window = calibWin;
  sim::advance(8);
  EXPECT_EQ(calibModel->step(), "Screen 2/2 — next in 4s");
  startCalibration();
  EXPECT_EQ(calibModel->step(), "Screen 1/2 — next in 6s");
  EXPECT_EQ(calibWin, window);
  EXPECT_TRUE(shownOn(screenA()));
  sim::advance(1);  // one countdown, not two
  EXPECT_EQ(calibModel->step(), "Screen 1/2 — next in 5s");
}

TEST_F(CalibrationTest, ALanguageChangeReachesTheTextsAtTheNextDisplayAndTheCountdownAtTheNextTick) {
  boot("en");
  startCalibration();
  store().set("lang", std::string("fr"));
  EXPECT_EQ(calibModel->title(), "Touch THIS screen");
  sim::advance(1);
  EXPECT_EQ(calibModel->step(), "Écran 1/2 — suivant dans 5 s");
  EXPECT_EQ(calibModel->title(), "Touch THIS screen");
  sim::advance(5);
  EXPECT_EQ(calibModel->title(), "Touchez CET écran");
}

TEST_F(CalibrationTest, AListThatShrankUnderTheRunIsNeverReadOutsideIt) {
  boot("en");
  startCalibration();
  sim::advance(6);  // on B, display 2 of 2
  sim::removeDisplay(2);
  startCalibration();  // one display: stored at once, while the prompt goes on
  EXPECT_TRUE(calibrating);
  EXPECT_EQ(store().stringForKey(PREF_TARGET), displayKey(1));
  const auto lines = sim::stderrLines().size();
  calibrationTouched();  // the shown entry is past the end of the new list
  EXPECT_FALSE(calibrating);
  EXPECT_EQ(calibWin, nullptr);
  EXPECT_EQ(sim::stderrLines().size(), lines);

  // The next step wraps to the one entry left, and a touch then stores it.
  sim::addDisplay(externalDisplay());
  startCalibration();
  sim::advance(6);
  sim::removeDisplay(1);
  startCalibration();  // stores B; the run goes on
  sim::advance(6);
  EXPECT_EQ(calibModel->step(), "Screen 1/1 — next in 6s");
  calibrationTouched();
  EXPECT_EQ(store().stringForKey(PREF_TARGET), displayKey(2));
  EXPECT_EQ(sim::stderrLines().back(), "Écran tactile détecté : DELL U2720Q");

  // No display at all: the next step ends the run and stores nothing.
  sim::addDisplay(builtinDisplay());
  startCalibration();
  sim::removeDisplay(1);
  sim::removeDisplay(2);
  startCalibration();
  EXPECT_TRUE(calibrating);
  sim::advance(6);
  EXPECT_FALSE(calibrating);
  EXPECT_EQ(calibWin, nullptr);
}

}  // namespace
