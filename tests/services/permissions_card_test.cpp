// The permissions card shows each permission's state as it is polled while the card
// is on screen: green rows without buttons once granted, orange rows with a button
// to their System Settings pane while missing, a confirmation line once both are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/desktop.h"
#include "services/permissions_card.h"
#include "support/ui_fixture.h"

namespace {

using namespace orvessa;

// What the card shows, top to bottom.
struct Shown {
  std::vector<std::string> symbols;  // with their colour: "name green|orange"
  std::vector<std::string> buttons;
  bool confirmation = false;
};

// Gives each test its own model. The tests and the card share permModel, so a state polled in one
// test would otherwise still be there when the next one shows its first card.
class PermissionsCardTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    permModel = std::make_shared<PermModel>();
  }
  void TearDown() override {
    // The base fixture is torn down first, so the model still exists while the base does its work
    // and is released only afterwards.
    UiTest::TearDown();
    permModel.reset();
  }
  // Changes only the simulated system, not permModel. The card and the model learn of it when they
  // next read: as a card comes on screen, or at a poll.
  void grant(bool inputMonitoring, bool accessibility) {
    sim::setInputMonitoring(inputMonitoring);
    sim::setAccessibility(accessibility);
  }
  // After the call the fixture's window is the one just shown, so a test that needs an earlier
  // card must copy window first. The title tells two cards apart.
  ui::HostingView& showCard(std::string title = "Card") {
    return show(ui::component(PermissionsCard()), {440, 260}, std::move(title));
  }
  static Shown shown(ns::Window& w) {
    Shown s;
    for (const auto& op : sim::drawWindow(w)) {
      // The seal is skipped so that symbols holds one entry per permission row; the confirmation
      // is recognised by its text further down.
      if (op.op != "symbol" || op.text == "checkmark.seal.fill") continue;
      const bool green = op.color == ui::colors::green().cgColor(), orange = op.color == ui::colors::orange().cgColor();
      // A colour that is neither of the two becomes "other". No expected string has that ending,
      // so a wrong colour fails the comparison instead of being dropped.
      s.symbols.push_back(op.text + (green ? " green" : orange ? " orange" : " other"));
      // A fifth on top of 22 is 26.4, and the drawn height is the whole 26.
      EXPECT_EQ(op.rect.size.height, 26) << "22 points and a fifth";
    }
    for (const auto& c : sim::controls(w)) {
      if (c.role == "button") s.buttons.push_back(c.label);
      // Matches the English sentence only, so a test that looks at confirmation has to set "lang"
      // to "en" first.
      if ((c.role == "text" || c.role == "label") && c.label == "All set! Touch is active.") s.confirmation = true;
    }
    return s;
  }
};

// Written exactly as shown() builds its entries: symbol name, a blank, then the colour.
const std::string kOk = "checkmark.circle.fill green", kMissing = "exclamationmark.circle.fill orange";

TEST_F(PermissionsCardTest, EachStateShowsItsSymbolsButtonsAndConfirmation) {
  struct Case {
    bool inputMonitoring, accessibility;
    std::vector<std::string> symbols, buttons;
    bool confirmation;
  };
  // Input monitoring is the upper row and accessibility the lower one, which is why the two mixed
  // cases expect their symbols in opposite order.
  const Case cases[] = {
      {false, false, {kMissing, kMissing}, {"Open Settings", "Open Settings"}, false},
      {true, false, {kOk, kMissing}, {"Open Settings"}, false},
      {false, true, {kMissing, kOk}, {"Open Settings"}, false},
      {true, true, {kOk, kOk}, {}, true},
  };
  store().set("lang", std::string("en"));
  // No virtual time is advanced between grant() and shown(), so the card has to read the state
  // when it appears; waiting for the first poll would leave the previous case's rows.
  for (const auto& c : cases) {
    grant(c.inputMonitoring, c.accessibility);
    showCard();
    const Shown s = shown(*window);
    EXPECT_EQ(s.symbols, c.symbols) << c.inputMonitoring << c.accessibility;
    EXPECT_EQ(s.buttons, c.buttons) << c.inputMonitoring << c.accessibility;
    EXPECT_EQ(s.confirmation, c.confirmation) << c.inputMonitoring << c.accessibility;
  }
}

TEST_F(PermissionsCardTest, EveryTextFollowsTheLanguageSetting) {
  struct Case {
    const char* lang;
    std::vector<std::string> languages;
    std::vector<std::string> granted;  // shown with both permissions granted
    std::string button;                // shown while one is missing
  };
  // The explicit settings are paired with a system list in the other language, so passing means
  // that the setting wins. With "auto" only the first preferred language counts: "fr-CA" gives
  // French, while "de-DE" gives English although "fr" comes second.
  const Case cases[] = {
      {"fr", {"en-US"},
       {"Surveillance des entrées", "Permet à Orvessa de lire l'écran tactile.", "Accessibilité",
        "Permet d'appliquer les gestes (clic, défilement, zoom).", "Tout est prêt ! Le tactile est actif."},
       "Ouvrir les réglages"},
      {"en", {"fr-FR"},
       {"Input Monitoring", "Lets Orvessa read the touchscreen.", "Accessibility",
        "Lets it apply gestures (click, scroll, zoom).", "All set! Touch is active."},
       "Open Settings"},
      {"auto", {"fr-CA", "en"}, {"Surveillance des entrées"}, "Ouvrir les réglages"},
      {"auto", {"de-DE", "fr"}, {"Input Monitoring"}, "Open Settings"},
  };
  for (const auto& c : cases) {
    store().set("lang", std::string(c.lang));
    sim::setPreferredLanguages(c.languages);
    grant(true, true);
    showCard();
    for (const auto& text : c.granted) EXPECT_TRUE(sim::findControl(*window, text)) << c.lang << ": " << text;
    // A granted row has no button, so the button's text needs a second card with one permission
    // missing.
    grant(false, true);
    showCard();
    EXPECT_TRUE(sim::findControl(*window, c.button)) << c.lang;
  }
}

TEST_F(PermissionsCardTest, WhileShownItFollowsTheSystemWithinOnePollPeriod) {
  store().set("lang", std::string("en"));
  grant(false, false);
  showCard();
  sim::setInputMonitoringAccess(hid::kIOHIDAccessTypeGranted);
  sim::setAccessibility(true);
  // A single period has to be enough for both changes, which were made after the card had read the
  // state.
  sim::advance(PermModel::kPollSeconds);
  EXPECT_EQ(shown(*window).symbols, (std::vector<std::string>{kOk, kOk}));
  EXPECT_TRUE(shown(*window).confirmation);

  sim::setAccessibility(false);  // revoked while shown
  sim::advance(PermModel::kPollSeconds);
  const Shown s = shown(*window);
  EXPECT_EQ(s.symbols, (std::vector<std::string>{kOk, kMissing}));
  EXPECT_EQ(s.buttons, std::vector<std::string>{"Open Settings"});
  EXPECT_FALSE(s.confirmation);
}

TEST_F(PermissionsCardTest, OneCardLeavingTheScreenStopsThePollForEveryCard) {
  store().set("lang", std::string("en"));
  grant(false, false);
  showCard("Help");
  // Keeps the first window, because the next showCard() replaces it in the fixture.
  auto help = window;
  showCard("Setup");
  help->orderOut();  // the Help tab's card leaves the screen
  grant(true, true);
  // Three periods pass with both permissions granted, yet the model and the card still on screen
  // keep the old state: the cards share one poll, and the first card's leaving ended it.
  sim::advance(PermModel::kPollSeconds * 3);
  EXPECT_FALSE(permModel->inputMon());
  EXPECT_EQ(shown(*window).symbols, (std::vector<std::string>{kMissing, kMissing}));

  help->makeKeyAndOrderFront();  // on screen again: read at once, and polled
  sim::displayPending();
  EXPECT_TRUE(permModel->allGood());
  sim::setAccessibility(false);
  sim::advance(PermModel::kPollSeconds);
  // The revocation arrives through time alone, which shows that the poll runs again and that the
  // read above was not the only one.
  EXPECT_FALSE(permModel->axTrust());
}

TEST_F(PermissionsCardTest, ARowsButtonOpensItsPaneAndChangesNothingElse) {
  store().set("lang", std::string("en"));
  grant(true, false);
  showCard();
  // With only accessibility missing there is a single button of this label, so the lookup cannot
  // pick the wrong row.
  control("Open Settings").press();
  EXPECT_EQ(sim::openedURLs(), std::vector<std::string>{
                                   "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"});
  EXPECT_EQ(shown(*window).symbols, (std::vector<std::string>{kOk, kMissing}));
}

}  // namespace
