/*
 * Checks the program's start from end to end: launch() runs it with the given arguments, and the
 * tests read the lines on stderr, the engine's globals and whether the start ended early.
 * Displays, the accessibility permission, running applications and stored values must be in place
 * before launch(), because the start reports or acts on them. The exact argument "--debug" selects
 * a form with a different closing line, in which the target stays put when displays change.
 */
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/decoders.h"
#include "engine/display.h"
#include "engine/gesture_state.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "engine/synth.h"
#include "platform/system.h"
#include "support/sim_fixture.h"

namespace {

using namespace orvessa;
using testing_support::builtinDisplay;
using testing_support::externalDisplay;
using testing_support::SimTest;

// These are compared with the program's output character for character, so a change of wording
// there needs the same change here.
const std::string kAxWarning = "⚠️ 'Accessibilité' manquante -> les gestes ne s'appliqueront pas.";
const std::string kDebugLine = "DEBUG : touche l'écran, j'affiche les doigts détectés.";
const std::string kOpenOk = "HID open=0 (0=ok) | Accessibilité=true";
const std::string kAppLine = "Gestes actifs. Menu 👆 dans la barre des menus pour choisir l'écran.";

TEST_F(SimTest, StartLinesNameTheTargetDisplayAndTheForm) {
  sim::addDisplay(builtinDisplay());
  // Fractions are cut towards zero in the printed line, not rounded: -1920.9 becomes -1920, 2.9
  // becomes 2 and 1920.5 becomes 1920.
  sim::addDisplay(externalDisplay(2, {{-1920.9, 2.9}, {1920.5, 1080}}));
  auto result = launch({"--debug"});
  EXPECT_FALSE(result.exited);
  EXPECT_TRUE(DEBUG);
  EXPECT_EQ(sim::stderrLines(),
            (std::vector<std::string>{kOpenOk, "Écran ciblé : origine(-1920,2) taille 1920x1080", kDebugLine}));
}

TEST_F(SimTest, MissingAccessibilityIsReportedBeforeTheTargetLine) {
  sim::addDisplay(builtinDisplay());
  sim::setAccessibility(false);
  launch({"--debug"});
  EXPECT_FALSE(trusted);
  EXPECT_EQ(sim::stderrLines(),
            (std::vector<std::string>{"HID open=0 (0=ok) | Accessibilité=false", kAxWarning, "Écran ciblé : origine(0,0) taille 1512x982", kDebugLine}));
}

TEST_F(SimTest, InTheDebugFormDisplayChangesDoNotMoveTheTarget) {
  sim::addDisplay(builtinDisplay());
  launch({"--debug"});
  sim::addDisplay(externalDisplay(2));
  // Even the display that the target was taken from goes away. runPending() then lets queued work
  // run before the check, so a late update would be noticed.
  sim::removeDisplay(1);
  sim::runPending();
  EXPECT_EQ(targetBounds.size.width, 1512) << "no reconfiguration callback in this form";
}

TEST_F(SimTest, OnlyTheExactDebugArgumentSelectsTheDebugForm) {
  for (const char* arg : {"--DEBUG", "--debug=1", " --debug", "-debug"}) {
    // Clears the lines of the launch before, so that back() is the closing line of this one.
    sim::reset();
    launch({arg});
    EXPECT_FALSE(DEBUG) << arg;
    EXPECT_EQ(sim::stderrLines().back(), kAppLine) << arg;
  }
  sim::reset();
  launch({"-v", "--debug", "x"});
  EXPECT_TRUE(DEBUG);
}

TEST_F(SimTest, AnotherRunningCopyEndsTheStartUpAtOnceWithStatusZeroAndNoOutput) {
  // The pid differs from the program's own, so the entry with the same bundle id counts as another
  // copy.
  sim::addApp({"com.orvessa.gestures", "Orvessa", ws::ActivationPolicy::accessory, sys::pid() + 1});
  auto result = launch({"--debug"});
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(sim::stderrLines().empty());
  EXPECT_FALSE(sim::runLoopRunning());
}

TEST_F(SimTest, TheProgramItselfIsNotAnotherCopy) {
  // An id that merely begins with the program's own is another application. The query at the end
  // matches whole ids, so it finds one entry, the program itself.
  sim::addApp({"com.orvessa.gestures.helper", "Helper", ws::ActivationPolicy::accessory, sys::pid() + 1});
  auto result = launch({"--debug"});
  EXPECT_FALSE(result.exited);
  EXPECT_EQ(ws::runningApplicationsWithBundleIdentifier("com.orvessa.gestures").size(), 1u);
}

TEST_F(SimTest, StartUpGivesEveryVariableItsInitialValue) {
  sim::addDisplay(builtinDisplay());
  store().set("scrollGain", 1.25);
  // Globals outlive a launch within the test process. These values stand for a used state, which
  // the start has to overwrite.
  mode = Mode::zoom;
  prevCount = 5;
  deviceConnected = true;
  genState.push_back({{false, 7}, 1, 2, true});
  launch({"--debug"});
  EXPECT_EQ(SCROLL_GAIN, 1.25) << "settings are read at start";
  EXPECT_EQ(activeProfile, std::nullopt);
  EXPECT_EQ(mode, Mode::none);
  EXPECT_EQ(prevCount, 0);
  EXPECT_FALSE(deviceConnected);
  EXPECT_TRUE(genState.empty());
  EXPECT_NE(src, nullptr);
  EXPECT_EQ(AGENT_PLIST, sys::homeFolder() + "/Library/LaunchAgents/com.orvessa.gestures.plist");
  // With start position 0, rfind can match at the very beginning only, so this tests a prefix.
  EXPECT_EQ(UPDATE_URL.rfind("https://", 0), 0u);
  EXPECT_TRUE(UPDATE_URL.ends_with("/latest.json"));
  EXPECT_NE(buffer, nullptr);
  EXPECT_EQ(reconfigCB, &displayReconfigured);
}

TEST_F(SimTest, StartsOnACorruptSettingsFileAndOnOddStoredValues) {
  // The text breaks off after a comma with no closing brace, so none of it is used: the gain is
  // the default 0.52, not the 0.0 that a stored "x" gives below.
  std::filesystem::create_directories(sys::homeFolder() + "/Library/Preferences");
  std::ofstream(sys::homeFolder() + "/Library/Preferences/com.orvessa.gestures.json")
      << R"({"scrollGain": "x", "palmMaxContacts": {"real": "nan"}, "edgeMargin": 1e308, "inertia": [true],)";
  sim::addDisplay(builtinDisplay());
  auto result = launch({"--debug"});
  EXPECT_FALSE(result.exited);
  EXPECT_EQ(SCROLL_GAIN, 0.52);
  EXPECT_EQ(sim::stderrLines().back(), kDebugLine);

  // The second half puts similar odd values into the store itself. Now they are read, and text
  // that is no number gives 0.0 instead of the default.
  sim::reset();
  sim::addDisplay(builtinDisplay());
  store().set("scrollGain", std::string("x"));
  store().set("palmMaxContacts", std::nan(""));
  store().set("edgeMargin", 1e308);
  store().set("targetDisplayKey", 3.0);
  store().set("inertia", defaults::Opaque{"[true]"});
  result = launch({"--debug"});
  EXPECT_FALSE(result.exited);
  EXPECT_EQ(SCROLL_GAIN, 0.0);
  EXPECT_FALSE(inertiaOn);
  EXPECT_EQ(sim::stderrLines().back(), kDebugLine);
}

}  // namespace
