// The setting rows: the value format, the binding rule (the stored value of the row's
// type, else the default, shown without writing), the action picker's nine choices and
// the per-application rows' override keys.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/settings.h"
#include "settings/rows.h"
#include "support/scratch_folder.h"
#include "support/ui_fixture.h"

namespace {

using namespace orvessa;
using testing_support::UiTest;

// Checks the setting rows on their own, without the settings window: first the text made from a
// number and its unit, then rows shown by themselves and compared with the store. A row reads its
// key on display and writes it only when the user acts, so the tests look at both the shown value
// and the stored object. Changes made outside a row, such as a new language or a cleared profile,
// reach it after sim::runPending().
TEST(SettingValueFormat, FollowsPercentGWithThePrecisionSwitchingAtOneTenth) {
  struct Case {
    double value;
    const char* unit;
    const char* shown;
  };
  // Below one tenth four significant digits are kept, from there on three, with trailing zeros
  // dropped. %g turns to an exponent once the rounded number has more integer digits than the
  // precision: 999 stays as it is, but 999.6 rounds to 1000, which needs four, and becomes 1e+03.
  // The unit is appended unchanged, even after inf.
  const Case cases[] = {
      {0.52, "", "0.52"},       {0.0032, "", "0.0032"},     {0.09, "", "0.09"},
      {0.1, "", "0.1"},         {0.099996, "", "0.1"},      // four digits round it up to 0.1000
      {-0.05, "", "-0.05"},     {0.00001234, "", "1.234e-05"}, {0, "", "0"},
      {2.2, "", "2.2"},         {4.5, "", "4.5"},           {70, " ms", "70 ms"},
      {999, " ms", "999 ms"},   {999.6, " ms", "1e+03 ms"},  // rounds to 1000 at three digits
      {1000, " ms", "1e+03 ms"}, {1500, " ms", "1.5e+03 ms"}, {3000, " ms", "3e+03 ms"},
      {800, " ms", "800 ms"},   {std::nan(""), "", "nan"},   {HUGE_VAL, " px", "inf px"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatSettingValue(c.value, c.unit), c.shown) << c.value;
}

// A French numeric locale writes 0,52 with printf; the settings window never does.
// The locale is compiled here from the system's locale sources when none is installed,
// into a folder of this process's own, kept while the locale is in use.
TEST(SettingValueFormat, KeepsThePointUnderAFrenchNumericLocale) {
  // setlocale returns null and leaves the current locale alone when the requested one is not
  // available, so the skip further down has nothing to restore.
  const char* frenchLocale = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  // Declared outside the block below so that the folder lives until the end of the test and not
  // just until the locale is loaded.
  std::optional<testing_support::Scratch> locales;
  if (!frenchLocale) {
    const auto& dir = locales.emplace("locales").dir;
    const std::string build = "localedef -i fr_FR -f UTF-8 " + (dir / "fr_FR.UTF-8").string() + " >/dev/null 2>&1";
    if (std::system(build.c_str()) == 0) {
      // LOCPATH makes the C library search this folder. It is set only around the one call, so
      // later locale lookups in the process go to the usual places.
      setenv("LOCPATH", dir.c_str(), 1);
      frenchLocale = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
      unsetenv("LOCPATH");
    }
  }
  if (!frenchLocale) GTEST_SKIP() << "no French locale here, and none could be compiled";
  char printed[16];
  std::snprintf(printed, sizeof printed, "%.3g", 0.52);
  // Without this check the comparisons below would also pass under the C locale and prove nothing
  // about the comma.
  EXPECT_STREQ(printed, "0,52") << "the locale is in force";
  EXPECT_EQ(formatSettingValue(0.52, ""), "0.52");
  EXPECT_EQ(formatSettingValue(0.0032, ""), "0.0032");
  EXPECT_EQ(formatSettingValue(1500, " ms"), "1.5e+03 ms");
  // The locale belongs to the whole process; left in French, it would change the number formatting
  // of tests that run afterwards.
  std::setlocale(LC_NUMERIC, "C");
}

class RowsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    launch();  // the engine's store and profile readers
  }
};

TEST_F(RowsTest, ARowShowsTheStoredValueOfItsTypeElseItsDefaultAndWritesOnlyWhenUsed) {
  struct Case {
    const char* what;
    std::optional<defaults::Value> stored;
    const char* slider;  // shown by a SliderRow with def 0.52
    const char* toggle;  // shown by a ToggleRow with def true
  };
  // Both rows read the same key, so a value of one row's type is a foreign one for the other. A
  // stored 0 is shown as 0 and not replaced by 0.52, yet it does not switch the toggle off; the
  // text "1.2" is not parsed; and 9 is not clamped to the slider's upper end of 1.4.
  const Case cases[] = {
      {"absent", std::nullopt, "0.52", "on"},
      {"a number", defaults::Value{0.0}, "0", "on"},
      {"a flag", defaults::Value{false}, "0.52", "off"},
      {"a text", defaults::Value{std::string("1.2")}, "0.52", "on"},
      {"outside the range, shown as it is", defaults::Value{9.0}, "9", "on"},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh store and engine, so no value or row of the previous case can
    // influence it.
    sim::reset();
    SetUp();
    if (c.stored) store().set("k", *c.stored);
    show(ui::VStack(ui::HAlign::leading, {},
                    {ui::component(SliderRow("Vitesse", "k", 0.15, 1.4, 0.52)),
                     ui::component(ToggleRow("Inertie", "k", true))}));
    EXPECT_EQ(control("Vitesse").value, c.slider) << c.what;
    EXPECT_EQ(control("Inertie").value, c.toggle) << c.what;
    // Comparing with the optional covers both directions: an absent key stays absent, and a value
    // of the wrong type or out of range is not corrected in the store.
    EXPECT_EQ(store().object("k"), c.stored) << c.what << ": showing writes nothing";
  }
}

TEST_F(RowsTest, ASliderDragWritesADoubleAtEveryStepAndTheValueTextFollows) {
  show(ui::component(SliderRow("Délai avant reprise", "autoPauseMs", 200, 3000, 800, " ms")));
  EXPECT_EQ(control("Délai avant reprise").value, "800 ms");
  // All steps are read from the store because the text cannot tell them apart: 1000 and 1000.4
  // both show as 1e+03 ms, 2999 and 3000 both as 3e+03 ms. The 1000.4 also shows that the row does
  // not round to whole milliseconds.
  for (double step : {1000.0, 1000.4, 2999.0, 3000.0}) {
    control("Délai avant reprise").slide(step);
    EXPECT_EQ(store().object("autoPauseMs"), defaults::Value{step});
  }
  EXPECT_EQ(control("Délai avant reprise").value, "3e+03 ms");
}

TEST_F(RowsTest, TheActionPickerOffersTheNineActionsInTheInterfaceLanguage) {
  const std::vector<std::string> french = {"Bureau précédent", "Bureau suivant", "Mission Control",
                                           "App Exposé",       "Launchpad",      "Copier",
                                           "Coller",           "Raccourci perso", "Aucune"};
  const std::vector<std::string> english = {"Previous desktop", "Next desktop", "Mission Control",
                                            "App Exposé",       "Launchpad",    "Copy",
                                            "Paste",            "Custom shortcut", "None"};
  store().set("lang", std::string("fr"));
  show(ui::component(ActionPicker("Bord gauche →", "edgeAction_left", "desktopLeft")));
  auto picker = control("Bord gauche →");
  EXPECT_EQ(picker.options, french);
  EXPECT_EQ(picker.value, "Bureau précédent");
  // The entry shown comes from the default "desktopLeft" passed to the picker; displaying it must
  // not store it.
  EXPECT_FALSE(store().has("edgeAction_left"));

  // "lang" written elsewhere while the picker's menu is open: the picker and the open
  // menu follow at once, and the menu stays open.
  picker.press();
  store().set("lang", std::string("en"));
  sim::runPending();
  EXPECT_EQ(control("Bord gauche →").options, english);
  EXPECT_EQ(control("Bord gauche →").value, "Previous desktop");
  std::vector<std::string> menu;
  // The entries of the open menu are elements of their own with the role menuItem, separate from
  // the picker's options, so both lists have to be checked after the language changes.
  for (const auto& c : sim::controls(*window))
    if (c.role == "menuItem") menu.push_back(c.label);
  EXPECT_EQ(menu, english);

  const std::pair<const char*, const char*> tags[] = {
      {"Previous desktop", "desktopLeft"}, {"Next desktop", "desktopRight"}, {"Mission Control", "missionControl"},
      {"App Exposé", "appExpose"},         {"Launchpad", "launchpad"},       {"Copy", "copy"},
      {"Paste", "paste"},                  {"Custom shortcut", "custom"},    {"None", "none"},
  };
  // The entry picked is the English text, but what is stored is an identifier that does not depend
  // on the language. The picker is looked up anew for each pick.
  for (const auto& [entry, tag] : tags) {
    ASSERT_TRUE(control("Bord gauche →").pick(entry));
    EXPECT_EQ(store().object("edgeAction_left"), defaults::Value{std::string(tag)}) << entry;
  }
}

TEST_F(RowsTest, AStoredIdentifierOutsideTheNineSelectsNoneAndStaysStored) {
  // "Copy" differs from the identifier "copy" only in its capital letter and must still not match.
  for (const char* odd : {"Copy", "fly", ""}) {  // identifiers compare exactly
    store().set("edgeAction_top", std::string(odd));
    sim::runPending();
    show(ui::component(ActionPicker("Bord haut ↓", "edgeAction_top", "missionControl")));
    // The default applies to an absent key only: an unknown text is still a stored value of the
    // right type, so the picker shows no selection instead of falling back to missionControl.
    EXPECT_EQ(control("Bord haut ↓").value, "") << odd;
    EXPECT_EQ(store().object("edgeAction_top"), defaults::Value{std::string(odd)}) << odd;
  }
}

TEST_F(RowsTest, ProfileRowsWriteTheApplicationsOverrideKeyAndShowTheirDefaultAgainAfterAReset) {
  const std::string app = "com.example.Pages";
  // The rows take the application and the setting's name separately and join them into the key, as
  // in profile.com.example.Pages.scrollGain. Their defaults, 0.7 and on, are chosen by the caller.
  show(ui::VStack(ui::HAlign::leading, {},
                  {ui::component(ProfileSliderRow("Vitesse", app, "scrollGain", 0.15, 1.4, 0.7)),
                   ui::component(ProfileToggleRow("Sens inversé", app, "reverseScroll", true))}));
  EXPECT_EQ(control("Vitesse").value, "0.7");
  control("Vitesse").slide(1.1);
  control("Sens inversé").toggle(false);
  EXPECT_EQ(store().object("profile.com.example.Pages.scrollGain"), defaults::Value{1.1});
  EXPECT_EQ(store().object("profile.com.example.Pages.reverseScroll"), defaults::Value{false});
  // An override must leave the global setting of the same name alone, otherwise one application's
  // change would reach all the others.
  EXPECT_FALSE(store().has("scrollGain"));
  EXPECT_FALSE(store().has("reverseScroll"));

  // The profile is cleared through the engine and not through the rows, which stay on screen and
  // must return to their defaults by following the store.
  clearProfile(app);
  sim::runPending();
  EXPECT_EQ(control("Vitesse").value, "0.7");
  EXPECT_EQ(control("Sens inversé").value, "on");
}

}  // namespace
