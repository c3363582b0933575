// The Help tab shows its five gesture lines with their exact emoji, the live
// permissions card and the troubleshooting text, in the interface language.
#include <gtest/gtest.h>

#include "platform/sim/hid_control.h"
#include "platform/sim/runloop_control.h"
#include "settings/help_tab.h"
#include "support/settings_fixture.h"
#include "support/ui_fixture.h"

namespace {

using namespace orvessa;
using testing_support::SettingsWindowTest;

// The texts the tab shows outside the card, in reading order.
std::vector<std::string> expectedTexts(bool en) {
  auto L2 = [en](const char* fr, const char* e) { return std::string(en ? e : fr); };
  return {
      L2("Gestes", "Gestures"),
      "\xF0\x9F\x91\x86",  // U+1F446
      L2("1 doigt", "1 finger"),
      L2("déplacer • tap = clic • glisser", "move • tap = click • drag"),
      "\xE2\x9C\x8C\xEF\xB8\x8F",  // U+270C U+FE0F
      L2("2 doigts", "2 fingers"),
      L2("glisser = défiler • pincer = zoom • tap = clic droit", "slide = scroll • pinch = zoom • tap = right-click"),
      "\xF0\x9F\xA4\x9F",  // U+1F91F
      L2("3 doigts ↕", "3 fingers ↕"),
      L2("Mission Control (haut) / fermer (bas)", "Mission Control (up) / close (down)"),
      "\xF0\x9F\x96\x90",  // U+1F590 alone
      L2("Paume", "Palm"),
      L2("ignorée automatiquement", "automatically ignored"),
      "\xE2\x86\x94\xEF\xB8\x8F",  // U+2194 U+FE0F
      L2("Bord + 2 doigts", "Edge + 2 fingers"),
      L2("action configurable (onglet Gestes)", "configurable action (Gestures tab)"),
      L2("Autorisations", "Permissions"),
      L2("En cas de souci", "Troubleshooting"),
      en ? "• Cursor on the wrong screen → Screen tab → Auto-detect.\n"
           "• Multitouch lost after replug → menu 👆 → Refresh.\n"
           "• Nothing moves → check the 2 permissions above."
         : "• Curseur sur le mauvais écran → onglet Écran → Détecter automatiquement.\n"
           "• Plus de multitouch après rebranchement → menu 👆 → Rafraîchir.\n"
           "• Rien ne bouge → vérifier les 2 autorisations ci-dessus.",
  };
}

// The texts of the Help tab, less those of the card between its two headers.
std::vector<std::string> helpTexts(const std::vector<ns::AccessibilityElement>& shown) {
  std::vector<std::string> out;
  bool inCard = false;
  for (const auto& c : shown) {
    if (c.role == "tab") continue;
    if (c.label == "Autorisations" || c.label == "Permissions") {
      out.push_back(c.label);
      inCard = true;
      continue;
    }
    if (c.label == "En cas de souci" || c.label == "Troubleshooting") inCard = false;
    if (!inCard) out.push_back(c.label);
  }
  return out;
}

TEST_F(SettingsWindowTest, TheHelpTabShowsTheSameRowsWhateverTheSettingsInTheLanguageChosen) {
  // Gestures switched off change nothing in the help.
  store().set("palmReject", false);
  store().set("threeFinger", false);
  store().set("edgeGestures", false);
  boot("fr");
  open();
  selectTab("Aide");
  EXPECT_EQ(helpTexts(shown()), expectedTexts(false));
  store().set("lang", std::string("en"));
  sim::runPending();
  EXPECT_EQ(helpTexts(shown()), expectedTexts(true));
}

TEST_F(SettingsWindowTest, TheHelpTabsCardFollowsAPermissionGrantedWhileItIsShown) {
  sim::setInputMonitoring(false);
  boot("en");
  open();
  selectTab("Help");
  EXPECT_EQ(control("Open Settings", "button").role, "button");
  sim::setInputMonitoring(true);
  sim::advance(1.2);  // one poll
  for (const auto& c : shown()) EXPECT_NE(c.label, "Open Settings");
  EXPECT_EQ(control("All set! Touch is active.").role, "label");
}

class HelpTabAlone : public testing_support::UiTest {};

TEST_F(HelpTabAlone, TheLanguageGivenIsTheDefaultWhileNoneIsStored) {
  show(ui::component(HelpTab("en")), {690, 580});
  EXPECT_EQ(control("Troubleshooting").role, "text");
  store().set("lang", std::string("fr"));
  sim::runPending();
  EXPECT_EQ(control("En cas de souci").role, "text");
}

}  // namespace
