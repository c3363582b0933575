/*
 * Checks how stored preferences become the engine's global variables: the active profile's
 * override comes first, then the plain stored value, then the built-in default. Tests write to the
 * store, call reloadConfig() and read the globals. Others cover how the frontmost application
 * selects the active profile, how one application's overrides are removed, and how running
 * applications are listed for the user. The globals outlive a test, so the fixture puts them back
 * before each one.
 */
#include <locale.h>

#include <clocale>
#include <cmath>
#include <cstdlib>

#include "engine/settings.h"
#include "support/sim_fixture.h"

namespace {

using namespace orvessa;
using testing_support::SimTest;

class SettingsTest : public SimTest {
 protected:
  // The program is not launched here, so the state that reloadConfig() works on is prepared by
  // hand: the store it reads, no active profile, and the defaults. A profile left from an earlier
  // test could otherwise bring its overrides into this one.
  void SetUp() override {
    SimTest::SetUp();
    cfg = &store();
    activeProfile.reset();
    setSettingDefaults();
  }
  // A null id or name becomes an absent value, not an empty string. The difference shows in
  // profileApps(), which leaves out an application without an id and lists one without a name
  // under its id.
  void addApp(const char* id, const char* name, std::int32_t pid,
              ws::ActivationPolicy policy = ws::ActivationPolicy::regular) {
    sim::addApp({id ? std::optional<std::string>(id) : std::nullopt,
                 name ? std::optional<std::string>(name) : std::nullopt, policy, pid});
  }
};

TEST_F(SettingsTest, WithNothingStoredEverySettingHasItsBuiltInDefault) {
  // Two variables are first moved off their defaults, so the test fails if reloadConfig() merely
  // leaves a variable alone when its key is absent.
  SCROLL_GAIN = 99;
  rightClickOn = false;
  reloadConfig();
  EXPECT_EQ(SCROLL_GAIN, 0.52);
  EXPECT_EQ(SCROLL_SIGN_X, 1.0);
  EXPECT_EQ(SCROLL_SIGN_Y, 1.0);
  EXPECT_TRUE(USE_MAGNIFY);
  EXPECT_EQ(MAGNIFY_SCALE, 0.0032);
  EXPECT_EQ(PINCH_STEP, 220.0);
  EXPECT_TRUE(rightClickOn);
  EXPECT_TRUE(threeFingerOn);
  EXPECT_FALSE(gesturesPaused);
  EXPECT_TRUE(palmRejectOn);
  EXPECT_EQ(palmMaxContacts, 4.0);
  EXPECT_EQ(palmMaxSize, 24.0);
  EXPECT_TRUE(ghostRejectOn);
  EXPECT_EQ(ghostMinSize, 1.0);
  EXPECT_TRUE(inertiaOn);
  EXPECT_EQ(inertiaFriction, 0.9);
  EXPECT_FALSE(hardPressOn);
  EXPECT_EQ(hardPressSize, 14.0);
  EXPECT_EQ(twoFingerGraceMs, 70.0);
  EXPECT_EQ(dblClickMs, 400.0);
  EXPECT_EQ(dblClickDist, 16.0);
  EXPECT_FALSE(autoPauseOn);
  EXPECT_EQ(autoPauseMs, 800.0);
  EXPECT_FALSE(feedbackOn);
  EXPECT_EQ(feedbackHue, 0.55);
  EXPECT_EQ(feedbackSize, 44.0);
  EXPECT_FALSE(trackpadMode);
  EXPECT_EQ(trackpadSpeed, 2.2);
  EXPECT_FALSE(edgeGesturesOn);
  EXPECT_EQ(edgeMargin, 260.0);
  EXPECT_EQ(edgeSwipeDist, 320.0);
  EXPECT_FALSE(logSizes);
  EXPECT_TRUE(store().keys().empty()) << "reading never writes";
}

// The settings window shows these while a key is absent, so they must answer by key
// and by type exactly as the engine's variables start.
TEST_F(SettingsTest, TheExportedDefaultsAnswerByKeyAndType) {
  EXPECT_EQ(defaultDouble("scrollGain"), 0.52);
  EXPECT_EQ(defaultDouble("magnifyScale"), 0.0032);
  EXPECT_EQ(defaultDouble("edgeSwipeDist"), 320.0);
  EXPECT_EQ(defaultBool("reverseScroll"), false);
  EXPECT_EQ(defaultBool("rightClick"), true);
  EXPECT_EQ(defaultBool("logSizes"), false);
  EXPECT_EQ(defaultDouble("rightClick"), std::nullopt) << "a switch has no number";
  EXPECT_EQ(defaultBool("scrollGain"), std::nullopt);
  EXPECT_EQ(defaultDouble("lang"), std::nullopt) << "not an engine setting";
  EXPECT_EQ(defaultBool("ScrollGain"), std::nullopt) << "keys are compared exactly";
}

// Being stored is what counts, not being non-zero: a gain of 0.0 must not fall back to 0.52. The
// single reverseScroll switch turns the sign of both axes.
TEST_F(SettingsTest, StoredValuesWinAndZeroOrFalseIsAValue) {
  store().set("scrollGain", 0.0);
  store().set("rightClick", false);
  store().set("reverseScroll", true);
  store().set("palmMaxContacts", 6.0);
  reloadConfig();
  EXPECT_EQ(SCROLL_GAIN, 0.0);
  EXPECT_FALSE(rightClickOn);
  EXPECT_EQ(SCROLL_SIGN_X, -1.0);
  EXPECT_EQ(SCROLL_SIGN_Y, -1.0);
  EXPECT_EQ(palmMaxContacts, 6.0);
}

// A stored value of the wrong type does not bring the default back. The text "1.5" is read as a
// number, but "fast" and an opaque value give 0.0, not 0.9 and 44. For switches, "Yes" and the
// number 2 count as true. NaN and 1e300 arrive unclamped, so code that uses these variables can
// meet them.
TEST_F(SettingsTest, OddStoredValuesAreReadAsTheStoreReadsThem) {
  store().set("scrollGain", std::string("1.5"));
  store().set("inertiaFriction", std::string("fast"));
  store().set("palmMaxContacts", std::nan(""));
  store().set("edgeMargin", 1e300);
  store().set("rightClick", std::string("no"));
  store().set("hardPress", std::string("Yes"));
  store().set("trackpadMode", 2.0);
  store().set("feedbackSize", defaults::Opaque{"{\"a\":1}"});
  reloadConfig();
  EXPECT_EQ(SCROLL_GAIN, 1.5);
  EXPECT_EQ(inertiaFriction, 0.0);
  EXPECT_TRUE(std::isnan(palmMaxContacts));
  EXPECT_EQ(edgeMargin, 1e300);
  EXPECT_FALSE(rightClickOn);
  EXPECT_TRUE(hardPressOn);
  EXPECT_TRUE(trackpadMode);
  EXPECT_EQ(feedbackSize, 0.0);
}

// An override's key is "profile.", the application's id, a dot and the setting's key. With "com.a"
// active the gain is 2.0, and magnifying stays on because the stored false belongs to "com.b".
// "com.c" has no override, so it gets the plain 0.8.
TEST_F(SettingsTest, OverridesApplyOnlyForTheActiveProfile) {
  store().set("scrollGain", 0.8);
  store().set("profile.com.a.scrollGain", 2.0);
  store().set("profile.com.b.useMagnify", false);
  activeProfile = "com.a";
  reloadConfig();
  EXPECT_EQ(SCROLL_GAIN, 2.0);
  EXPECT_TRUE(USE_MAGNIFY);
  activeProfile = "com.c";
  reloadConfig();
  EXPECT_EQ(SCROLL_GAIN, 0.8);
  activeProfile.reset();
  reloadConfig();
  EXPECT_EQ(SCROLL_GAIN, 0.8);
  // With nothing stored, the fallback passed by the caller is returned, not the built-in 0.0032.
  EXPECT_EQ(cfgD("magnifyScale", 7.0), 7.0);
  EXPECT_FALSE(cfgB("absent", false));
}

TEST_F(SettingsTest, TheActiveProfileFollowsTheFrontmostApplicationWhileProfilesAreOn) {
  addApp("com.a", "A", 100);
  addApp(nullptr, "No id", 101);
  sim::setFrontmost(100);
  // A leftover value shows that the refresh clears the profile while profiles are off, rather than
  // just returning early.
  activeProfile = "stale";
  refreshActiveProfile();
  EXPECT_EQ(activeProfile, std::nullopt) << "profiles are off by default";
  store().set("profilesEnabled", true);
  refreshActiveProfile();
  EXPECT_EQ(activeProfile, "com.a");
  // An application without an id has nothing to name a profile by, so it gives none, just as
  // having no frontmost application does.
  sim::setFrontmost(101);
  refreshActiveProfile();
  EXPECT_EQ(activeProfile, std::nullopt);
  sim::setFrontmost(std::nullopt);
  refreshActiveProfile();
  EXPECT_EQ(activeProfile, std::nullopt);
}

// "profile.com.b.x.scrollGain" is the override of "com.b.x" (a helper or a preview
// build of "com.b"), not one of "com.b".
TEST_F(SettingsTest, ClearProfileRemovesThatApplicationsOverridesOnly) {
  // What follows "profile.com.b." decides: a rest without a further dot is a setting of "com.b"
  // and goes, even an unknown one such as "anyKey". "x.scrollGain" contains a dot and stays.
  for (const char* key : {"profile.com.b.scrollGain", "profile.com.b.useMagnify", "profile.com.b.anyKey",
                          "profile.com.bb.scrollGain", "profile.com.b.x.scrollGain", "profile.com.b.x.",
                          "profile.com.c.scrollGain", "profile.com.scrollGain", "scrollGain"})
    store().set(key, 1.0);
  clearProfile("com.b");
  // keys() answers in sorted order, not in the order of writing, which is why "profile.com.b.x."
  // now stands before "profile.com.bb.scrollGain".
  EXPECT_EQ(store().keys(),
            (std::vector<std::string>{"profile.com.b.x.", "profile.com.b.x.scrollGain", "profile.com.bb.scrollGain",
                                      "profile.com.c.scrollGain", "profile.com.scrollGain", "scrollGain"}));
  clearProfile("com.b.x");
  EXPECT_EQ(store().keys(), (std::vector<std::string>{"profile.com.bb.scrollGain", "profile.com.c.scrollGain",
                                                      "profile.com.scrollGain", "scrollGain"}));
}

// "com.z" runs twice and is listed once, under the name met first, "zebra". Accessory and
// background applications are left out.
TEST_F(SettingsTest, ProfileAppsListsRegularApplicationsOnceSortedByName) {
  addApp("com.z", "zebra", 1);
  addApp("com.a", "Alpha", 2);
  addApp("com.z", "Zebra copy", 3);
  addApp("com.m", nullptr, 4);
  addApp("com.acc", "Accessory", 5, ws::ActivationPolicy::accessory);
  addApp("com.bg", "Background", 6, ws::ActivationPolicy::prohibited);
  addApp(nullptr, "Anonymous", 7);
  addApp("com.b", "beta", 8);
  auto apps = profileApps();
  std::vector<std::string> got;
  for (const auto& a : apps) got.push_back(a.id + "=" + a.name);
  EXPECT_EQ(got, (std::vector<std::string>{"com.a=Alpha", "com.b=beta", "com.m=com.m", "com.z=zebra"}));
}

// Names sort in the user's collation, letter case aside, whatever the program's own locale.
TEST_F(SettingsTest, ProfileAppsSortInTheUsersCollationIgnoringCase) {
  struct Case {
    const char* locale;
    std::vector<std::string> running;  // names in the workspace's order
    std::vector<std::string> sorted;
  };
  const Case cases[] = {
      {"fr_FR.UTF-8",
       {"Zoom", "Finder", "Éditeur de script", "éclair", "Ábaco", "safari"},
       {"Ábaco", "éclair", "Éditeur de script", "Finder", "safari", "Zoom"}},
      // Names equal but for letter case keep the workspace's order; accents still count.
      {"fr_FR.UTF-8", {"Éditeur", "éditeur", "editeur", "Straße", "STRASSE"},
       {"editeur", "Éditeur", "éditeur", "Straße", "STRASSE"}},
      {"en_US.UTF-8", {"Zoom", "éclair", "Finder"}, {"éclair", "Finder", "Zoom"}},
      {"sv_SE.UTF-8", {"Äventyr", "Zoom", "Ábaco"}, {"Ábaco", "Zoom", "Äventyr"}},
      // A locale the machine does not have: code point order, case still folded.
      {"xx_XX.UTF-8", {"Éditeur", "Zoom", "apple"}, {"apple", "Zoom", "Éditeur"}},
  };
  const char* before = std::getenv("LC_ALL");
  // LC_ALL belongs to the whole process and is changed below. The value is copied because setenv
  // may invalidate the pointer from getenv, and an unset variable is kept apart from an empty one
  // so that it can be unset again.
  const std::optional<std::string> savedLcAll = before ? std::optional<std::string>(before) : std::nullopt;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    if (std::string_view(c.locale) != "xx_XX.UTF-8") {
      // newlocale returns null for a locale that is not installed. Without this probe, a missing
      // locale would show up as a puzzling wrong order. The "xx_XX" row skips it, since that
      // locale is meant to be missing.
      locale_t probe = newlocale(LC_COLLATE_MASK, c.locale, locale_t{});
      ASSERT_TRUE(probe) << c.locale << " is not installed (scripts/setup.sh installs locales-all)";
      freelocale(probe);
    }
    // Starts the row from a fresh fixture: pids and ids begin at 1 again, and the applications of
    // the row before must not be listed.
    SetUp();
    for (std::size_t i = 0; i < c.running.size(); ++i) {
      const auto pid = static_cast<std::int32_t>(i + 1);
      // Each application gets its own id, as those sharing one would be merged into a single
      // entry.
      addApp(("com.app" + std::to_string(pid)).c_str(), c.running[i].c_str(), pid);
    }
    ::setenv("LC_ALL", c.locale, 1);
    std::vector<std::string> got;
    for (const auto& a : profileApps()) got.push_back(a.name);
    EXPECT_EQ(got, c.sorted);
  }
  if (savedLcAll)
    ::setenv("LC_ALL", savedLcAll->c_str(), 1);
  else
    ::unsetenv("LC_ALL");
  // With a null locale, setlocale only reports the current one, so this check changes nothing.
  EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C") << "the program's own locale is left alone";
}

// The names must come back byte for byte, and the malformed ones must still be sorted among the
// others rather than dropped or repaired.
TEST_F(SettingsTest, ProfileAppsKeepNamesThatAreNotUtf8AsTheyAre) {
  addApp("com.a", "caf\xe9", 1);
  addApp("com.b", "Zoom\xf0", 2);  // a sequence cut short at the end
  addApp("com.c", "Alpha", 3);
  std::vector<std::string> got;
  for (const auto& a : profileApps()) got.push_back(a.name);
  EXPECT_EQ(got, (std::vector<std::string>{"Alpha", "caf\xe9", "Zoom\xf0"}));
}

}  // namespace
