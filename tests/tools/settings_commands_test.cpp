// The scenario commands of the settings window: opening it, reading and using its
// controls by their text, closing it with its close button.
#include <gtest/gtest.h>

#include "settings/preferences.h"
#include "support/scenario_run.h"
#include "support/sim_fixture.h"

namespace {

const std::string kWorld =
    "display add id=1 name=\"Built-in Retina Display\" bounds=0,0,1512,982 pixels=3024x1964 vendor=1552 "
    "model=41001 serial=0 builtin main\n"
    "display add id=2 name=\"DELL U2720Q\" bounds=1512,0,1920,1080 vendor=4268 model=41132 serial=808530000\n"
    "defaults write lang -string fr\n"
    "launch\n";

// The lines of the output that start with `kind` after the time.
std::vector<std::string> linesOf(const std::string& out, const std::string& kind) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1) {
    std::string line = out.substr(start, nl - start);
    auto blank = line.find(' ');
    // The blank after `kind` keeps a longer word from matching: for "control", the line "0.000
    // control tab" passes and one with "controls" would not.
    if (line.compare(blank + 1, kind.size() + 1, kind + " ") == 0) lines.push_back(line.substr(blank + 1));
  }
  return lines;
}

TEST(SettingsCommands, OpenTheWindowUseItsControlsByTextAndCloseIt) {
  auto r = testing_support::runScenario(std::string(kWorld) +
                                        "settings\n"
                                        "pick \"Écran\" \"Built-in Retina Display — 1512×982 (Mac)\"\n"
                                        "click \"Défil.\"\n"
                                        "slide \"Vitesse\" 0.9\n"
                                        "controls\n"
                                        "close window=\"Réglages Orvessa\"\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The picker is found among pickers, although a tab reads "Écran" before it.
  EXPECT_EQ(linesOf(r.out, "note defaults"),
            (std::vector<std::string>{"note defaults lang=\"fr\"",
                                      "note defaults targetDisplayKey=\"1552:41001:0:3024x1964\"",
                                      "note defaults scrollGain=0.9"}));
  const auto controls = linesOf(r.out, "control");
  // Nine entries come before the page's heading at index 9, and the page itself has eight from
  // that heading on.
  ASSERT_EQ(controls.size(), 9u + 8u);
  EXPECT_EQ(controls[0], "control tab \"Écran\"");
  EXPECT_EQ(controls[1], "control tab \"Défil.\" selected");
  EXPECT_EQ(controls[9], "control text \"Défilement\"");
  EXPECT_EQ(controls[10], "control slider \"Vitesse\" value=\"0.9\"");
  EXPECT_EQ(controls[11], "control toggle \"Sens inversé\" off");
  EXPECT_EQ(controls[15], "control segmented \"Type\" value=\"Fluide\"");
  // Closing hides the window and keeps the object; the ASSERT guards the dereference below.
  ASSERT_TRUE(orvessa::prefsWindow);
  EXPECT_FALSE(orvessa::prefsWindow->isVisible());
  EXPECT_EQ(ns::Application::shared().activationPolicy(), ws::ActivationPolicy::accessory);
}

TEST(SettingsCommands, TheWindowOpensOnlyInARunningProgram) {
  auto r = testing_support::runScenario("settings\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "t.scn:1: the program is not running\n");
  r = testing_support::runScenario(kWorld + "settings now\n");
  EXPECT_EQ(r.err, "t.scn:5: settings\n");
}

}  // namespace
