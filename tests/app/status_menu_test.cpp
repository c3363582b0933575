// The status menu as it opens: built from the state of that moment, in both languages,
// and what its items do.
#include <gtest/gtest.h>

#include "app/menu_controller.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "services/updater.h"
#include "support/app_fixture.h"
#include "tests/support/local_server.h"

namespace {

using namespace orvessa;
using testing_support::AppTest;
using Titles = std::vector<std::string>;

// One run covers both halves: the language and the touchscreen change while the program is up,
// with no restart between the two readings. A menu built once at launch would pass the French half
// and fail the English one.
TEST_F(AppTest, TheMenuIsBuiltAtEachOpeningInTheLanguageOfThatMoment) {
  start();
  EXPECT_EQ(menuTitles(), (Titles{"Orvessa — écran tactile non détecté", "---", "Pause (tactile désactivé)", "---",
                                  "Écran cible :", "Built-in Retina Display — 1512×982 (Mac)",
                                  "DELL U2720Q — 1920×1080", "Détecter l'écran…", "---",
                                  "Rafraîchir l'écran tactile", "Relancer", "Réglages…", "---", "Quitter Orvessa"}));
  ns::MenuItem* status = menuItem("Orvessa — écran tactile non détecté");
  ASSERT_NE(status, nullptr);
  // The status line only informs, so it cannot be chosen. Its symbol is a template image, which
  // AppKit recolours to suit the menu's appearance.
  EXPECT_FALSE(status->isEnabled());
  EXPECT_EQ(status->image()->name(), "exclamationmark.triangle");
  EXPECT_TRUE(status->image()->isTemplate);

  store().set("lang", std::string("en"));
  sim::attachHidDevice(sim::sisController());
  // The pending work has to run before the menu is read again, so that the attachment has been
  // handled by then.
  sim::runPending();
  const Titles en = menuTitles();
  // Separators count in these indexes: 0 is the status line, 1 a separator, 2 the pause item, 3 a
  // separator and 4 the heading of the displays. An update line would push the later ones down.
  EXPECT_EQ(en.front(), "Orvessa — touchscreen detected");
  EXPECT_EQ(en[2], "Pause (touch off)");
  EXPECT_EQ(en[4], "Target display:");
  EXPECT_EQ(en.back(), "Quit Orvessa");
  EXPECT_EQ(menuItem("Orvessa — touchscreen detected")->image()->name(), "checkmark.circle");

  struct Key {
    const char* title;
    const char* key;
    const char* action;
  };
  // Items are looked up by their English titles, so this loop depends on the language stored
  // above.
  for (const Key& k : {Key{"Restart", "r", "relaunch"}, Key{"Settings…", ",", "openPrefs"},
                       Key{"Quit Orvessa", "q", "quitApp"}, Key{"Detect screen…", "", "detectScreen"},
                       Key{"Refresh touchscreen", "", "rescan"}}) {
    ns::MenuItem* item = menuItem(k.title);
    ASSERT_NE(item, nullptr) << k.title;
    EXPECT_EQ(item->keyEquivalent(), k.key) << k.title;
    EXPECT_EQ(item->action(), k.action) << k.title;
    // AppKit sends the action of an item without a target along the responder chain, so a missing
    // target could leave the item without effect.
    EXPECT_NE(item->target(), nullptr) << k.title;
  }
  sim::closeMenu();
}

TEST_F(AppTest, DisplayItemsDropTheFractionAndCheckTheDisplayInForce) {
  sim::removeDisplay(2);
  // The width tells cutting from rounding: 1920.75 would round to 1921, while the title must read
  // 1920. The display is replaced before start(), so the launch already sees the fractional size.
  sim::addDisplay(testing_support::externalDisplay(2, {{1512, 0}, {1920.75, 1080.5}}));
  store().set(PREF_TARGET, std::string("no:such:display:1x1"));  // matches none: the fallback is checked
  start();
  ns::MenuItem* external = menuItem("DELL U2720Q — 1920×1080");
  ASSERT_NE(external, nullptr);
  EXPECT_EQ(external->state(), ns::ControlState::on);
  EXPECT_EQ(external->image()->name(), "display");
  // The cast throws when the item holds another type, so this line checks the exact type of the
  // stored display number as well as its value.
  EXPECT_EQ(std::any_cast<cg::DirectDisplayID>(external->representedObject()), 2u);
  ns::MenuItem* builtin = menuItem("Built-in Retina Display — 1512×982 (Mac)");
  ASSERT_NE(builtin, nullptr);
  EXPECT_EQ(builtin->state(), ns::ControlState::off);
  EXPECT_EQ(builtin->image()->name(), "laptopcomputer");

  // Choosing the built-in display stores its key and moves the target at once.
  ASSERT_TRUE(choose("Built-in Retina Display — 1512×982 (Mac)"));
  EXPECT_EQ(store().stringForKey(PREF_TARGET), displayKey(1));
  EXPECT_EQ(targetBounds.size.width, 1512);
  // The item is looked up again instead of reusing the earlier pointer, because the menu is built
  // anew at each opening.
  EXPECT_EQ(menuItem("Built-in Retina Display — 1512×982 (Mac)")->state(), ns::ControlState::on);
  sim::closeMenu();
}

// Two keys are at play: the plain "paused" and the one under the application's profile, which wins
// while that application is in front. The item shows the winning value but writes the plain key,
// so a choice made under an override can leave touch as it was.
TEST_F(AppTest, PauseShowsTheValueInForceAndWritesOnlyThePlainKey) {
  sim::addApp({"com.example.editor", "Editor", ws::ActivationPolicy::regular, 700});
  sim::setFrontmost(700);
  store().set("profilesEnabled", true);
  // The override's key is "profile.", the application's identifier, then the setting's own name.
  // It counts here because profiles are enabled and the application with that identifier is in
  // front when the program starts.
  store().set("profile.com.example.editor.paused", true);
  start();
  EXPECT_EQ(activeProfile, "com.example.editor");
  EXPECT_EQ(menuItem("Pause (tactile désactivé)")->state(), ns::ControlState::on) << "the override is in force";
  ASSERT_TRUE(choose("Pause (tactile désactivé)"));
  EXPECT_EQ(store().object("paused"), defaults::Value{false}) << "the opposite of the value in force, plainly";
  EXPECT_EQ(store().object("profile.com.example.editor.paused"), defaults::Value{true});
  EXPECT_TRUE(gesturesPaused) << "the state in force for that application stays";

  // With the override gone the plain key decides. It holds false from the choice above, so touch
  // resumes once the pending work has run, and the second choice turns that false into true.
  store().remove("profile.com.example.editor.paused");
  sim::runPending();
  EXPECT_FALSE(gesturesPaused);
  ASSERT_TRUE(choose("Pause (tactile désactivé)"));
  EXPECT_TRUE(gesturesPaused) << "touch stops at once";
}

TEST_F(AppTest, RefreshWithTheTouchscreenUnpluggedShowsItNotDetected) {
  sim::attachHidDevice(sim::sisController());
  start();
  ASSERT_TRUE(deviceConnected);
  // Unplugging alone leaves the status line as it was; the refresh item is what brings it up to
  // date.
  sim::detachHidDevice("sis");
  EXPECT_EQ(menuTitles().front(), "Orvessa — écran tactile détecté") << "nothing watches removals";
  ASSERT_TRUE(choose("Rafraîchir l'écran tactile"));
  EXPECT_EQ(menuTitles().front(), "Orvessa — écran tactile non détecté");
  // The second attachment is noticed without another refresh, so a refresh that finds nothing must
  // leave the program still able to see a device arrive.
  sim::attachHidDevice(sim::sisController());
  sim::runPending();
  EXPECT_EQ(menuTitles().front(), "Orvessa — écran tactile détecté");
}

TEST_F(AppTest, QuitEndsTheProgramWithStatusZero) {
  std::vector<int> exits;
  // The sink refers to the local vector, which must therefore outlive every call to it. Being set
  // before start(), it also records an exit during launch, and the comparison with a single 0
  // fails on any extra one.
  sim::setExitSink([&](int status) { exits.push_back(status); });
  start();
  ASSERT_TRUE(choose("Quitter Orvessa"));
  EXPECT_EQ(exits, std::vector<int>{0});
  EXPECT_FALSE(sim::programRunning());
  EXPECT_TRUE(sim::statusItems().empty()) << "its status item went with it";
}

TEST_F(AppTest, TheLaunchChecksForAnUpdateAndTheMenuAnnouncesIt) {
  sim::LocalServer server{ORVESSA_UPDATE_HOST};
  server.serve();
  // The reply must be ready before start(), because the check is made during the launch and its
  // request is counted right after it.
  server.reply(R"({"version":"1.0.1","url":"https://orvessa.com/1.0.1.dmg","notes":""})");
  start();
  EXPECT_EQ(server.requests(), 1) << "the launch's check";
  const auto titles = menuTitles();
  // Indexing past the end of a vector is undefined, so a menu that is too short has to stop the
  // test here.
  ASSERT_GE(titles.size(), 3u);
  EXPECT_EQ(titles[1], "⬆ Mettre à jour (v1.0.1)");
  EXPECT_EQ(titles[2], "---");
  EXPECT_EQ(menuItem("⬆ Mettre à jour (v1.0.1)")->image()->name(), "arrow.down.circle");
  ASSERT_TRUE(choose("⬆ Mettre à jour (v1.0.1)"));
  EXPECT_EQ(sim::openedURLs(), std::vector<std::string>{"https://orvessa.com/1.0.1.dmg"});
}

TEST_F(AppTest, ALongVersionIsShownShortened) {
  sim::LocalServer server{ORVESSA_UPDATE_HOST};
  server.serve();
  // The version has 200,002 characters. The title keeps the first 63, "2." and 61 ones, and an
  // ellipsis takes the place of the rest.
  const std::string version = "2." + std::string(200'000, '1');
  server.reply(R"({"version":")" + version + R"("})");
  start();
  const auto titles = menuTitles();
  ASSERT_GE(titles.size(), 2u);
  EXPECT_EQ(titles[1], "⬆ Mettre à jour (v2." + std::string(61, '1') + "…)");
  EXPECT_EQ(updater->latest(), version) << "the checker keeps it whole";
}

TEST_F(AppTest, WithNoNewerVersionKnownThereIsNoUpdateLine) {
  sim::LocalServer server{ORVESSA_UPDATE_HOST};
  server.serve();
  // The same check that announces 1.0.1 in the test above must stay silent for 1.0.
  server.reply(R"({"version":"1.0"})");
  start();
  const auto titles = menuTitles();
  ASSERT_GE(titles.size(), 2u);
  EXPECT_EQ(titles[1], "---") << "the separator follows the status line";
}

}  // namespace
