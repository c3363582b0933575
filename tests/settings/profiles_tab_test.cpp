// The Profiles tab edits one running application's overrides over the values in
// force, writes only the overrides the user changes, resets them all, and forgets the
// chosen application with the tab.
#include <gtest/gtest.h>

#include <set>

#include "engine/settings.h"
#include "engine/state.h"
#include "platform/sim/workspace_control.h"
#include "support/settings_fixture.h"
#include "support/ui_fixture.h"

namespace {

using namespace orvessa;
using testing_support::SettingsWindowTest;

// Edits one application's overrides through the tab's picker and rows, then checks both the store
// and the engine values that result. Overrides live under "profile.", the application's identifier
// and the setting's name; a row without one shows the value in force. Picking an application and
// most other changes need sim::runPending() before the rows are read again. The chosen application
// belongs to the tab's view and is lost with it, whereas the overrides stay in the store.
constexpr const char* kSafari = "com.apple.Safari";
constexpr const char* kNotes = "com.apple.Notes";
constexpr std::int32_t kSafariPid = 300;

class ProfilesTabTest : public SettingsWindowTest {
 protected:
  // Two regular applications to choose between, and one accessory whose only role is to be missing
  // from the picker's list.
  void SetUp() override {
    SettingsWindowTest::SetUp();
    sim::addApp({kSafari, "Safari", ws::ActivationPolicy::regular, kSafariPid});
    sim::addApp({kNotes, "Notes", ws::ActivationPolicy::regular, 301});
    sim::addApp({"com.example.helper", "Helper", ws::ActivationPolicy::accessory, 302});
  }
  // Returns false when the picker has no such entry, which is why callers assert it. The pending
  // work runs before returning, so the rows already belong to the new choice.
  bool pickApp(const std::string& name) {
    const bool picked = control("Application", "picker").pick(name);
    sim::runPending();
    return picked;
  }
  // What the rows below the picker show: label and value.
  std::vector<std::string> rows() {
    // Relies on shown() giving elements in reading order. The flag is raised after the push, so
    // the picker itself is left out, and an empty result means nothing is shown below it. The
    // reset button has no value and therefore ends in " = ".
    std::vector<std::string> out;
    bool below = false;
    for (const auto& c : shown()) {
      if (below) out.push_back(c.label + " = " + c.value);
      if (c.label == "Application" && c.role == "picker") below = true;
    }
    return out;
  }
  // A set makes the comparisons independent of the store's order; comparing it whole also catches
  // a key that nobody expected.
  std::set<std::string> keys() {
    auto all = store().keys();
    return {all.begin(), all.end()};
  }
};

TEST_F(ProfilesTabTest, NoRowBeforeAChoiceThenTheGlobalValuesOrBuiltInDefaultsAndNothingWritten) {
  store().set("scrollGain", 0.9);
  store().set("useMagnify", false);
  openTab("Profils", "fr");
  EXPECT_EQ(control("Activer les profils par app", "switch").value, "off");
  auto picker = control("Application", "picker");
  EXPECT_EQ(picker.value, "— choisir une app —");
  // Regular applications only, by name; the program is one while its window is open.
  EXPECT_EQ(picker.options, (std::vector<std::string>{"— choisir une app —", "Notes", "Orvessa", "Safari"}));
  EXPECT_EQ(rows(), std::vector<std::string>{});

  ASSERT_TRUE(pickApp("Safari"));
  // The first and third rows show the two global values stored above; the other three have nothing
  // stored and show built-in defaults.
  EXPECT_EQ(rows(), (std::vector<std::string>{"Vitesse défilement = 0.9", "Sens inversé = off", "Zoom fluide = off",
                                              "Sensibilité zoom = 0.0032", "Mode trackpad = off",
                                              "Réinitialiser le profil de cette app = "}));
  // "lang" comes from openTab. Neither choosing an application nor showing its rows may add a key,
  // since a default written as an override would hide later changes of the global value.
  EXPECT_EQ(keys(), (std::set<std::string>{"lang", "scrollGain", "useMagnify"}));
}

TEST_F(ProfilesTabTest, WithProfilesOffTheRowsWriteOnlyTheOverridesThatTakeEffectOnceProfilesAreOn) {
  openTab("Profils", "fr");
  // Taken before the choice, so that the difference computed below holds just what choosing Safari
  // and using its two rows wrote.
  const auto before = keys();
  ASSERT_TRUE(pickApp("Safari"));
  control("Vitesse défilement", "slider").slide(1.2);
  control("Sens inversé", "switch").toggle(true);
  sim::runPending();
  EXPECT_EQ(store().object("profile.com.apple.Safari.scrollGain"), defaults::Value{1.2});
  EXPECT_EQ(store().object("profile.com.apple.Safari.reverseScroll"), defaults::Value{true});
  auto added = keys();
  for (const auto& k : before) added.erase(k);
  EXPECT_EQ(added, (std::set<std::string>{"profile.com.apple.Safari.scrollGain",
                                          "profile.com.apple.Safari.reverseScroll"}))
      << "the global keys stay absent";
  EXPECT_EQ(control("Vitesse défilement", "slider").value, "1.2");

  // Safari now has an override of 1.2, yet activating it must leave the gain at the default 0.52
  // as long as the switch is off.
  ASSERT_TRUE(sim::activateApp(kSafariPid));
  sim::runPending();
  EXPECT_EQ(SCROLL_GAIN, 0.52) << "profiles are off";
  control("Activer les profils par app", "switch").toggle(true);
  sim::runPending();
  // The engine is checked with Safari as the active application, so it is activated again now that
  // profiles are on. The reversed direction shows up as a vertical sign of -1.
  ASSERT_TRUE(sim::activateApp(kSafariPid));
  sim::runPending();
  EXPECT_EQ(activeProfile, std::optional<std::string>(kSafari));
  EXPECT_EQ(SCROLL_GAIN, 1.2);
  EXPECT_EQ(SCROLL_SIGN_Y, -1.0);
}

TEST_F(ProfilesTabTest, AnotherApplicationShowsItsOwnValuesAndTheValueInForceNothingOfThePreviousOne) {
  store().set("scrollGain", 0.9);
  openTab("Profils", "fr");
  ASSERT_TRUE(pickApp("Safari"));
  control("Vitesse défilement", "slider").slide(1.3);
  control("Mode trackpad", "switch").toggle(true);
  // Notes gets one override of its own, so each row below has a distinct source: 0.9 is the global
  // gain and not Safari's 1.3, zoom is off through Notes' own key, and trackpad mode is off
  // although Safari's is on.
  store().set("profile.com.apple.Notes.useMagnify", false);
  ASSERT_TRUE(pickApp("Notes"));
  EXPECT_EQ(rows(), (std::vector<std::string>{"Vitesse défilement = 0.9", "Sens inversé = off", "Zoom fluide = off",
                                              "Sensibilité zoom = 0.0032", "Mode trackpad = off",
                                              "Réinitialiser le profil de cette app = "}));
  // With profiles on, the program's window is frontmost: its own overrides are the
  // values in force, and so what an untouched row shows.
  store().set("profile." + AGENT_LABEL + ".scrollGain", 0.4);
  control("Activer les profils par app", "switch").toggle(true);
  sim::runPending();
  ASSERT_EQ(activeProfile, std::optional<std::string>(AGENT_LABEL));
  // Notes has no gain override, so its row falls back to the value in force, which is now the
  // program's own 0.4 instead of the global 0.9.
  EXPECT_EQ(control("Vitesse défilement", "slider").value, "0.4");
  ASSERT_TRUE(pickApp("— choisir une app —"));
  EXPECT_EQ(rows(), std::vector<std::string>{});
}

TEST_F(ProfilesTabTest, ResetRemovesEveryOverrideOfThatApplicationAndKeepsTheChoice) {
  store().set("profile.com.apple.Safari.pinchStep", 2.0);  // no row shows it
  store().set("profile.com.apple.Safari.scrollGain", 1.1);
  // The next two keys catch a reset that matches too loosely. "profile.com.apple.Safari" is also
  // the start of the Safari2 key, and even with a closing dot it is still the start of the
  // Safari.preview key, so a plain prefix test would delete another application's override.
  store().set("profile.com.apple.Safari2.scrollGain", 0.2);
  store().set("profile.com.apple.Safari.preview.scrollGain", 0.25);  // another application's
  store().set("profile.com.apple.Notes.scrollGain", 0.3);
  openTab("Profils", "fr");
  ASSERT_TRUE(pickApp("Safari"));
  EXPECT_EQ(control("Vitesse défilement", "slider").value, "1.1");
  auto reset = control("Réinitialiser le profil de cette app", "button");
  reset.press();
  sim::runPending();
  EXPECT_FALSE(store().has("profile.com.apple.Safari.pinchStep"));
  EXPECT_FALSE(store().has("profile.com.apple.Safari.scrollGain"));
  EXPECT_TRUE(store().has("profile.com.apple.Safari2.scrollGain"));
  EXPECT_TRUE(store().has("profile.com.apple.Safari.preview.scrollGain"));
  EXPECT_TRUE(store().has("profile.com.apple.Notes.scrollGain"));
  EXPECT_FALSE(store().has("profilesEnabled"));
  EXPECT_EQ(control("Application", "picker").value, "Safari");
  // With the override gone and no global gain stored, the row is back at the built-in 0.52 without
  // the application being picked again.
  EXPECT_EQ(control("Vitesse défilement", "slider").value, "0.52");
}

// The pictures show the name drawn in Japanese, in the pop-up and in its open menu.
TEST_F(ProfilesTabTest, AJapaneseApplicationNameIsListedChosenAndDrawn) {
  // Added before the tab is opened, so the name is there when the picker's list is first built.
  sim::addApp({"com.apple.TextEdit", "テキストエディット", ws::ActivationPolicy::regular, 303});
  openTab("Profils", "fr");
  ASSERT_TRUE(pickApp("テキストエディット"));
  EXPECT_EQ(control("Application", "picker").value, "テキストエディット");
  // The assertion covers only the writing of the picture; how the glyphs look has to be judged by
  // eye.
  ASSERT_TRUE(sim::saveWindowPNG(window(), testing_support::picturePath("settings-profiles-japanese.png")));
  // Pressing opens the menu, and the pending work must run before the second picture for the menu
  // to be in it.
  control("Application", "picker").press();
  sim::runPending();
  ASSERT_TRUE(sim::saveWindowPNG(window(), testing_support::picturePath("settings-profiles-japanese-menu.png")));
}

TEST_F(ProfilesTabTest, TheTabSelectedAgainStartsWithNoApplicationChosen) {
  openTab("Profils", "fr");
  ASSERT_TRUE(pickApp("Safari"));
  control("Zoom fluide", "switch").toggle(false);
  selectTab("Matériel");
  selectTab("Profils");
  EXPECT_EQ(control("Application", "picker").value, "— choisir une app —");
  EXPECT_EQ(rows(), std::vector<std::string>{});
  // Leaving the tab drops the choice, not the edit: the override was stored when the switch was
  // used.
  EXPECT_EQ(store().object("profile.com.apple.Safari.useMagnify"), defaults::Value{false});
}

}  // namespace
