// The five tabs show exactly the rows, texts and defaults of their tables on an empty
// store, in both languages, write nothing until used, and each row writes only its
// own key with its own type and range.
#include <gtest/gtest.h>

#include <set>

#include "support/settings_fixture.h"

namespace {

using testing_support::SettingsWindowTest;

// Checks the settings window against a written-out table of expected controls. The first test
// turns the rows of each tab into "role | label | value" strings and compares them with what
// lines() reads from the open window, in French and then in English. The second test works the
// rows that have a key, each through the action that suits its role, and reads the value back from
// the store. It removes the key after each row, so a key left by one row cannot be taken for a
// write of the next.
struct Row {
  const char* role;
  const char* fr;
  const char* en;
  const char* shownFr;            // on an empty store; "" for none
  const char* shownEn = nullptr;  // nullptr: as in French
  // Rows left at nullptr (texts, buttons and the Display picker) are compared in the first test
  // and skipped by the second.
  const char* key = nullptr;      // what using it writes
  // Held as doubles even where the table has whole numbers, so a slider's stored value is compared
  // with a double.
  double lo = 0, hi = 0;          // a slider's range
  // In each row that has one, this differs from shownFr, so choosing it is a real change and not a
  // repeat of the default.
  const char* pick = nullptr;     // a picker's entry to choose (French)...
  std::optional<defaults::Value> picked = std::nullopt;  // ...and what it stores
};

// Rows stand in the order the window lists them: the comparison is between whole lists, so a
// moved, added or dropped control fails until the table follows.
struct Tab {
  const char* fr;
  const char* en;
  std::vector<Row> rows;
};

// Expected values written out here, not taken from the program's own tables: a wrong
// default or label there shows up as a difference.
const std::vector<Tab>& tabs() {
  // Built on the first call and shared by both tests. The fields are positional, so later ones
  // need fillers before them: nullptr for shownEn when both languages show the same value, and 0,
  // 0 for the unused range of a picker. In the "Type" row, "Fluide" and "Fluid" are the two
  // defaults shown, then come the key, the filler range, the entry to pick and the bool it stores.
  static const std::vector<Tab> table = {
      {"Écran",
       "Screen",
       {{"text", "Écran tactile cible", "Target touchscreen", ""},
        {"picker", "Écran", "Display", "DELL U2720Q — 1920×1080"},
        {"button", "🎯 Détecter automatiquement…", "🎯 Auto-detect…", ""},
        {"text",
         "Affiche un repère sur chaque écran l'un après l'autre : touchez celui que vous pouvez toucher, et c'est "
         "réglé.",
         "Shows a marker on each display in turn: touch the one you can actually touch, and it's set.", ""},
        {"text", "Après un rebranchement", "After a replug", ""},
        {"button", "Rafraîchir l'écran tactile", "Refresh touchscreen", ""},
        {"text", "Réactive la lecture du tactile si l'écran a été débranché/rebranché.",
         "Re-enables touch reading if the screen was unplugged/replugged.", ""}}},
      {"Défil.",
       "Scroll",
       {{"text", "Défilement", "Scrolling", ""},
        {"slider", "Vitesse", "Speed", "0.52", nullptr, "scrollGain", 0.15, 1.4},
        {"switch", "Sens inversé", "Reverse direction", "off", nullptr, "reverseScroll"},
        {"switch", "Inertie (défilement fluide)", "Inertia (smooth scrolling)", "on", nullptr, "inertia"},
        {"slider", "Glisse de l'inertie", "Inertia glide", "0.9", nullptr, "inertiaFriction", 0.8, 0.97},
        {"text", "Zoom", "Zoom", ""},
        {"segmented", "Type", "Type", "Fluide", "Fluid", "useMagnify", 0, 0, "Par crans", false},
        {"slider", "Sensibilité", "Sensitivity", "0.0032", nullptr, "magnifyScale", 0.001, 0.006}}},
      {"Toucher",
       "Touch",
       {{"text", "Toucher & clics", "Touch & clicks", ""},
        {"slider", "Tolérance 2 doigts", "Two-finger grace", "70 ms", nullptr, "twoFingerGraceMs", 0, 200},
        {"slider", "Double-clic : délai", "Double-click: delay", "400 ms", nullptr, "dblClickMs", 200, 700},
        {"slider", "Double-clic : distance", "Double-click: distance", "16 px", nullptr, "dblClickDist", 5, 40},
        {"switch", "Clic droit à 2 doigts", "Two-finger right-click", "on", nullptr, "rightClick"},
        {"switch", "Appui fort = clic droit", "Firm press = right-click", "off", nullptr, "hardPress"},
        {"slider", "Seuil appui fort", "Firm-press threshold", "14", nullptr, "hardPressSize", 4, 40},
        {"text", "Robustesse de la dalle", "Panel robustness", ""},
        {"switch", "Rejet de paume (repose de main)", "Palm rejection (resting hand)", "on", nullptr, "palmReject"},
        {"slider", "Contacts simultanés = paume", "Simultaneous contacts = palm", "4", nullptr, "palmMaxContacts", 3,
         5},
        {"text",
         "La dalle remplit ses 5 points de contact quand la paume repose. Au-delà de ce seuil, la trame est ignorée "
         "(aucun geste n'utilise plus de 3 doigts).",
         "The panel fills all 5 contact slots when a palm rests on it. Above this threshold the frame is ignored (no "
         "gesture uses more than 3 fingers).",
         ""},
        {"switch", "Rejet fantôme (micro-contact)", "Ghost rejection (micro-contact)", "on", nullptr, "ghostReject"},
        {"slider", "Taille min (fantôme)", "Min size (ghost)", "1", nullptr, "ghostMinSize", 0, 6}}},
      {"Gestes",
       "Gestures",
       {{"text", "Gestes de base", "Basic gestures", ""},
        {"switch", "3 doigts ↕ = Mission Control", "3 fingers ↕ = Mission Control", "on", nullptr, "threeFinger"},
        {"text", "Mode trackpad géant", "Giant trackpad mode", ""},
        {"switch", "Activer (curseur relatif sur tout le bureau)", "Enable (relative cursor over the whole desktop)",
         "off", nullptr, "trackpadMode"},
        {"text",
         "Le doigt déplace le curseur comme un trackpad, au lieu de pointer directement sur l'écran tactile. Utile "
         "quand l'écran tactile n'est pas en face de vous.",
         "Your finger moves the cursor like a trackpad, instead of pointing directly on the touchscreen. Handy when "
         "the touchscreen isn't right in front of you.",
         ""},
        {"slider", "Vitesse du curseur", "Cursor speed", "2.2", nullptr, "trackpadSpeed", 0.8, 5},
        {"text", "Gestes de bord (2 doigts)", "Edge gestures (2 fingers)", ""},
        {"switch", "Activer les gestes de bord", "Enable edge gestures", "off", nullptr, "edgeGestures"},
        {"text", "Pose 2 doigts tout près d'un bord de l'écran tactile et glisse vers l'intérieur.",
         "Place 2 fingers right next to an edge of the touchscreen and swipe inward.", ""},
        {"picker", "Bord gauche →", "Left edge →", "Bureau précédent", "Previous desktop", "edgeAction_left", 0, 0,
         "Raccourci perso", std::string("custom")},
        {"picker", "Bord droit ←", "Right edge ←", "Bureau suivant", "Next desktop", "edgeAction_right", 0, 0,
         "Copier", std::string("copy")},
        {"picker", "Bord haut ↓", "Top edge ↓", "Mission Control", nullptr, "edgeAction_top", 0, 0, "Aucune",
         std::string("none")},
        {"picker", "Bord bas ↑", "Bottom edge ↑", "App Exposé", nullptr, "edgeAction_bottom", 0, 0, "Launchpad",
         std::string("launchpad")},
        {"slider", "Zone de bord", "Edge zone", "260", nullptr, "edgeMargin", 120, 500},
        {"slider", "Course déclenchement", "Trigger travel", "320", nullptr, "edgeSwipeDist", 150, 600},
        {"text", "Raccourci personnalisé", "Custom shortcut", ""},
        {"textField", "ex : cmd+shift+4", "e.g. cmd+shift+4", "", nullptr, "customShortcut"},
        {"text",
         "Utilisé par l'action « Raccourci perso ». Modificateurs : cmd, ctrl, alt, shift. Touche : une "
         "lettre/chiffre, ou space, return, tab, esc, left, right, up, down, delete, f11.",
         "Used by the “Custom shortcut” action. Modifiers: cmd, ctrl, alt, shift. Key: a letter/digit, or space, "
         "return, tab, esc, left, right, up, down, delete, f11.",
         ""}}},
      {"Confort",
       "Comfort",
       {{"text", "Pause intelligente", "Smart pause", ""},
        {"switch", "Se mettre en retrait quand j'utilise la souris/le trackpad", "Step aside when I use the mouse/trackpad",
         "off", nullptr, "autoPause"},
        {"slider", "Délai avant reprise", "Delay before resuming", "800 ms", nullptr, "autoPauseMs", 200, 3000},
        {"text", "Retour visuel", "Visual feedback", ""},
        {"switch", "Afficher les cercles sous les doigts", "Show circles under fingers", "off", nullptr, "feedback"},
        {"slider", "Teinte", "Hue", "0.55", nullptr, "feedbackHue", 0, 1},
        {"slider", "Taille", "Size", "44 px", nullptr, "feedbackSize", 20, 90}}},
  };
  return table;
}

// What a tab shows below the strip, one line a control: role, label, value.
std::vector<std::string> lines(const std::vector<ns::AccessibilityElement>& shown) {
  std::vector<std::string> out;
  for (const auto& c : shown) {
    // The strip's own entries are not in the tables; with them left out, the result matches a
    // tab's rows one for one.
    if (c.role == "tab") continue;
    // A text's value is its text again.
    out.push_back(c.role + " | " + c.label + " | " + (c.role == "text" || c.role == "button" ? "" : c.value));
  }
  return out;
}

// Gives a set, so the order in which the store lists its keys does not matter. Skipping a key that
// is not there changes nothing.
std::set<std::string> keysBut(const std::vector<std::string>& keys, const std::string& skip) {
  std::set<std::string> out(keys.begin(), keys.end());
  out.erase(skip);
  return out;
}

// Visits each tab without touching a control, so a key found in the store at the end of a round
// comes from starting, opening or switching tabs.
TEST_F(SettingsWindowTest, OnAnEmptyStoreEachTabShowsItsTableInBothLanguagesAndWritesNothing) {
  for (const bool en : {false, true}) {
    // gtest has already run SetUp once before the body. Both calls are repeated here so that the
    // English round starts over instead of carrying on from the French one.
    sim::reset();
    SetUp();
    boot(en ? "en" : "fr");
    open();
    for (const auto& tab : tabs()) {
      // Tabs are found by their label in the language in force, and shown() describes the selected
      // tab, so this must come before the reading below.
      selectTab(en ? tab.en : tab.fr);
      std::vector<std::string> expected;
      // Builds the same form as lines(): the speed slider gives "slider | Vitesse | 0.52", and a
      // row with nothing to show keeps its last separator, as in "text | Zoom | ". In English,
      // shownEn replaces the French value only where it is set: "Fluide" becomes "Fluid", while
      // "0.52" serves both.
      for (const auto& row : tab.rows)
        expected.push_back(std::string(row.role) + " | " + (en ? row.en : row.fr) + " | " +
                           (en && row.shownEn ? row.shownEn : row.shownFr));
      // A difference does not stop the loop, so one run reports each tab that is off, with its
      // language.
      EXPECT_EQ(lines(shown()), expected) << tab.fr << (en ? " in English" : " in French");
    }
    // Checked after the last tab of the round, so it covers the visits to all of them. The list
    // must match exactly: "lang" has to be there and nothing else may be.
    EXPECT_EQ(store().keys(), std::vector<std::string>{"lang"}) << "nothing but the language stored";
  }
}

// Runs in French throughout, which is why the labels and the entries to pick come from the French
// columns.
TEST_F(SettingsWindowTest, EachRowWritesOnlyItsOwnKeyWithItsTypeAndSlidersStayInTheirRange) {
  boot("fr");
  open();
  for (const auto& tab : tabs()) {
    selectTab(tab.fr);
    for (const auto& row : tab.rows) {
      if (!row.key) continue;
      const std::string what = std::string(tab.fr) + " / " + row.fr;
      const std::string role = row.role;
      // Describes the control as it stands before use. After a write the control is looked up
      // again, so that its value is read from the window as it is then.
      auto c = control(row.fr, role);
      if (role == "slider") {
        c.slide(-1e9);  // a drag to the far left end
        // The drag goes far past the end, so the stored value must stop at the limit: "Vitesse"
        // gives 0.15 here and 1.4 after the opposite drag below.
        EXPECT_EQ(store().object(row.key), defaults::Value{row.lo}) << what;
        control(row.fr, role).slide(1e9);
        EXPECT_EQ(store().object(row.key), defaults::Value{row.hi}) << what;
        // Checks just that the slider still shows some text at its upper end; the wording there is
        // not compared.
        EXPECT_EQ(control(row.fr, role).value.empty(), false) << what;
      } else if (role == "switch") {
        // The new state is the opposite of the one shown, so the write differs from the default:
        // "Inertie", shown on, must store false, and "Sens inversé", shown off, must store true.
        const bool was = c.value == "on";
        c.toggle(!was);
        EXPECT_EQ(store().object(row.key), defaults::Value{!was}) << what;
      } else if (role == "textField") {
        c.type("cmd+shift+4");
        EXPECT_EQ(store().object(row.key), defaults::Value{std::string("cmd+shift+4")}) << what;
        // Clearing the field must leave an empty string under the key, not remove the key; the
        // check on the stored keys below also relies on it being there.
        control(row.fr, role).type("");
        EXPECT_EQ(store().object(row.key), defaults::Value{std::string()}) << "cleared is stored empty";
      } else {
        // Serves the pickers and the segmented control alike. An assertion that ends the test,
        // because without a pick the two checks below would have nothing to judge.
        ASSERT_TRUE(c.pick(row.pick)) << what;
        // The stored value is not the label: "Copier" must store the string "copy", and "Par
        // crans" the bool false.
        EXPECT_EQ(store().object(row.key), row.picked) << what;
        EXPECT_EQ(control(row.fr, role).value, row.pick) << what;
      }
      // Besides the language, the row's own key must be the one key in the store. This holds row
      // after row because each key is removed again below.
      EXPECT_EQ(keysBut(store().keys(), "lang"), std::set<std::string>{row.key}) << what;
      // Puts the setting back to its default before the next row. Work queued by the removal then
      // runs, so the next lookup finds a window that has settled.
      store().remove(row.key);
      sim::runPending();
    }
  }
}

}  // namespace
