// The settings window: one window for the run, its title fixed at creation, the
// regular activation policy while it is open, and the nine-tab strip.
#include <gtest/gtest.h>

#include <map>

#include "platform/sim/appkit_control.h"
#include "support/settings_fixture.h"

namespace {

using namespace orvessa;
using testing_support::SettingsWindowTest;

// Drives the settings window through the simulated platform and reads it back as accessibility
// elements, window properties and drawing operations. A test boots the program with a language, or
// with none stored, opens the window, acts on it, then looks its controls up again. A value
// written straight into the store reaches the interface only after sim::runPending(). The window
// outlives its closing, so title, selected tab and identity are compared across a close and a
// second open(), while a tab's own view is rebuilt at each selection.
ws::ActivationPolicy policy() { return ns::Application::shared().activationPolicy(); }

// Keeps the order in which the elements are shown and marks the selected one in its text, so one
// comparison checks the names, their order and that exactly one tab is selected.
std::vector<std::string> tabLabels(const std::vector<ns::AccessibilityElement>& shown) {
  std::vector<std::string> out;
  for (const auto& c : shown)
    if (c.role == "tab") out.push_back(c.label + (c.selected ? " (selected)" : ""));
  return out;
}

TEST_F(SettingsWindowTest, OpensOneFloatingWindowWhoseTitleKeepsTheFirstLanguageWhileTheStripFollows) {
  boot("fr");
  EXPECT_EQ(policy(), ws::ActivationPolicy::accessory);
  EXPECT_FALSE(prefsWindow) << "no window before the first opening";
  open();
  // This reference is held through the close and the reopening below, and its address is what
  // proves that no second window was made.
  ns::Window& w = window();
  EXPECT_EQ(w.title(), "Réglages Orvessa");
  EXPECT_EQ(w.styleMask(), ns::kWindowStyleMaskTitled | ns::kWindowStyleMaskClosable);
  EXPECT_EQ(w.level(), ns::kFloatingWindowLevel);
  // In AppKit a window released on closing could not be shown again through a kept pointer, so
  // reopening depends on this being false.
  EXPECT_FALSE(w.isReleasedWhenClosed());
  EXPECT_EQ(w.contentRect().size.width, 690);
  EXPECT_EQ(w.contentRect().size.height, 580);
  EXPECT_TRUE(w.isKeyWindow());
  EXPECT_TRUE(sim::applicationActive());
  EXPECT_EQ(policy(), ws::ActivationPolicy::regular);
  EXPECT_EQ(tabLabels(shown()), (std::vector<std::string>{"Écran (selected)", "Défil.", "Toucher", "Gestes",
                                                          "Confort", "Profils", "Matériel", "Aide", "Infos"}));

  store().set("lang", std::string("en"));  // written elsewhere while the window is open
  sim::runPending();
  EXPECT_EQ(tabLabels(shown()), (std::vector<std::string>{"Screen (selected)", "Scroll", "Touch", "Gestures",
                                                          "Comfort", "Profiles", "Hardware", "Help", "About"}));
  EXPECT_EQ(w.title(), "Réglages Orvessa");

  ASSERT_TRUE(sim::pressCloseButton(w));
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(policy(), ws::ActivationPolicy::accessory);

  // Moved away and reopened: the same window, centred again, the policy regular again.
  const cg::Rect centred = w.frame();
  // Only the origin changes, so the frame can equal the centred one again only if open() moves the
  // window back.
  w.setFrame({{10, 10}, centred.size}, false);
  open();
  EXPECT_EQ(&window(), &w);
  EXPECT_TRUE(cg::rectEqualToRect(w.frame(), centred));
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.title(), "Réglages Orvessa");
  EXPECT_EQ(policy(), ws::ActivationPolicy::regular);
  open();  // a second opening while open: still one window
  EXPECT_EQ(sim::windows().size(), 1u);
}

TEST_F(SettingsWindowTest, WithoutAStoredLanguageTheTitleFollowsTheFirstPreferredLanguage) {
  struct Case {
    std::vector<std::string> languages;
    std::optional<std::string> lang;
    const char* title;
  };
  // The first preferred language decides alone: en-GB before fr gives English, and the region in
  // fr-CA does not matter. A stored "auto" acts like no stored value, a stored "en" wins over a
  // French system, and an empty list gives English.
  const Case cases[] = {
      {{"fr-CA", "en"}, std::nullopt, "Réglages Orvessa"},
      {{"en-GB", "fr"}, std::nullopt, "Orvessa Settings"},
      {{"fr-FR"}, std::string("auto"), "Réglages Orvessa"},
      {{"fr-FR"}, std::string("en"), "Orvessa Settings"},
      {{}, std::nullopt, "Orvessa Settings"},
  };
  for (const auto& c : cases) {
    // The title is fixed when the window is created, so each case needs a fresh program.
    // GoogleTest calls SetUp() once per test, hence the call by hand after the reset.
    sim::reset();
    SetUp();
    sim::setPreferredLanguages(c.languages);
    boot(c.lang);
    open();
    EXPECT_EQ(window().title(), c.title) << (c.languages.empty() ? "no language" : c.languages.front());
  }
}

TEST_F(SettingsWindowTest, TheSelectedTabHasTheAccentBackgroundAndEveryOtherTheSecondaryColour) {
  boot("fr");
  open();
  const cg::Color accent = ui::colors::accent().cgColor();
  const cg::Color secondary = ui::colors::secondary().cgColor();
  // The selected button's fill is the accent colour at 18% opacity. The loop below finds it by
  // exact colour, so a change of opacity in the strip must be made here too.
  const cg::Color tint{accent.r, accent.g, accent.b, 0.18};
  int tinted = 0;
  std::map<std::string, cg::Color> drawn;  // the colour of each text and symbol drawn
  for (const auto& op : sim::drawWindow(window())) {
    // emplace keeps the first colour drawn under a key, so the same text drawn later in the tab's
    // content does not replace the one recorded first.
    if (op.op == "text" || op.op == "symbol") drawn.emplace(op.op + " " + op.text, op.color);
    if (op.op != "fillRect" || op.color != tint) continue;
    ++tinted;
    EXPECT_DOUBLE_EQ(op.rect.origin.x, 10);
    EXPECT_DOUBLE_EQ(op.rect.size.height, 46);
    // The strip loses a margin of 10 on both sides and eight gaps of 2: (690 - 20 - 16) / 9 is
    // about 72.67 for each button.
    EXPECT_NEAR(op.rect.size.width, (690 - 20 - 8 * 2) / 9.0, 1e-9) << "nine buttons share the strip";
  }
  EXPECT_EQ(tinted, 1);
  EXPECT_EQ(drawn["text Écran"], accent);
  EXPECT_EQ(drawn["symbol display"], accent);
  EXPECT_EQ(drawn["text Défil."], secondary);
  EXPECT_EQ(drawn["symbol sparkles"], secondary);
}

TEST_F(SettingsWindowTest, AClickAnywhereInATabButtonSelectsItAndTheLastTabSurvivesClosing) {
  boot("fr");
  open();
  // The transparent top-leading corner of the fourth button.
  const auto gestures = control("Gestes", "tab");
  ASSERT_DOUBLE_EQ(gestures.frame.size.height, 46);
  // One point inside the corner there is neither symbol nor text, so the click selects the tab
  // only if the whole 46-point frame reacts, not just what is drawn.
  ASSERT_TRUE(sim::clickAt(sim::screenPoint(window(), {gestures.frame.origin.x + 1, gestures.frame.origin.y + 1})));
  EXPECT_TRUE(control("Gestes", "tab").selected);
  EXPECT_FALSE(control("Écran", "tab").selected);
  // Only the selected tab's view exists.
  EXPECT_EQ(control("Gestes de base").role, "text");
  for (const auto& c : shown()) EXPECT_NE(c.label, "Écran tactile cible");

  sim::pressCloseButton(window());
  open();
  EXPECT_TRUE(control("Gestes", "tab").selected);

  selectTab("Profils");
  EXPECT_TRUE(control("Profils", "tab").selected);
  EXPECT_EQ(control("Profils par application").role, "text");
  for (const auto& c : shown()) EXPECT_NE(c.label, "Gestes de base");
}

TEST_F(SettingsWindowTest, ATabSelectedAgainStartsFromItsInitialState) {
  boot("fr");
  open();
  selectTab("Toucher");
  // The slider's vertical position stands for the scroll offset: scrolling by 30 must lower it by
  // exactly 30, and a rebuilt view must bring it back to this value.
  const double top = control("Tolérance 2 doigts", "slider").frame.origin.y;
  const cg::Rect c = window().contentRect();
  ASSERT_TRUE(sim::scrollAt({c.origin.x + c.size.width / 2, c.origin.y + c.size.height / 2}, 30));
  EXPECT_DOUBLE_EQ(control("Tolérance 2 doigts", "slider").frame.origin.y, top - 30) << "scrolled";
  selectTab("Gestes");
  selectTab("Toucher");
  EXPECT_DOUBLE_EQ(control("Tolérance 2 doigts", "slider").frame.origin.y, top) << "a new view, at the top";
}

}  // namespace
