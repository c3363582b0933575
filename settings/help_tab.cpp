/*
 * Lays out fixed help texts in the stored language, with the permissions card set between the
 * gesture lines and the troubleshooting hints. The gesture lines share one row builder, which
 * receives texts already translated, so the language is resolved once in body and passed down as
 * plain strings.
 */
#include "settings/help_tab.h"

#include <utility>

#include "engine/text.h"
#include "services/permissions_card.h"

namespace orvessa {

namespace {

constexpr double kEmojiColumn = 30;  // points: the emoji's column, as wide for every row
constexpr double kRowSpacing = 10;   // points between the emoji and the texts
constexpr double kLineSpacing = 1;   // points between a title and its detail, and around a row

}  // namespace

// The argument is what the language falls back to while the "lang" key has no value. The default
// constructor passes "auto", as the other tabs do, so the tabs agree before a choice is stored.
HelpTab::HelpTab(std::string langDefault) : lang("lang", std::move(langDefault)) {}

// Static because it needs nothing from the tab: all it shows comes in as arguments.
ui::View HelpTab::helpRow(const std::string& emoji, const std::string& title, const std::string& detail) {
  using namespace ui;
  // Top alignment keeps the emoji level with the title when a long detail wraps onto more lines.
  // Only the column's width is fixed; its height is left to the emoji.
  return HStack(VAlign::top, kRowSpacing,
                {Text(emoji).frame(kEmojiColumn, std::nullopt),
                 VStack(HAlign::leading, kLineSpacing,
                        {Text(title, {.font = systemFont(bodyFont().size, cg::FontWeight::medium)}),
                         Text(detail, {.font = captionFont(), .color = colors::secondary()})})})
      .padding(kLineSpacing, 0, kLineSpacing, 0);
}

ui::View HelpTab::body(ui::Scope&) const {
  using namespace ui;
  const bool en = isEN(lang.get());
  // The palm is U+1F590 alone; the victory hand and the arrow carry U+FE0F.
  return Form({
      Section(L(en, "Gestes", "Gestures"),
              {helpRow("\U0001F446", L(en, "1 doigt", "1 finger"),
                       L(en, "déplacer • tap = clic • glisser", "move • tap = click • drag")),
               helpRow("\u270C\uFE0F", L(en, "2 doigts", "2 fingers"),
                       L(en, "glisser = défiler • pincer = zoom • tap = clic droit",
                         "slide = scroll • pinch = zoom • tap = right-click")),
               helpRow("\U0001F91F", L(en, "3 doigts ↕", "3 fingers ↕"),
                       L(en, "Mission Control (haut) / fermer (bas)", "Mission Control (up) / close (down)")),
               helpRow("\U0001F590", L(en, "Paume", "Palm"), L(en, "ignorée automatiquement", "automatically ignored")),
               helpRow("\u2194\uFE0F", L(en, "Bord + 2 doigts", "Edge + 2 fingers"),
                       L(en, "action configurable (onglet Gestes)", "configurable action (Gestures tab)"))}),
      Section(L(en, "Autorisations", "Permissions"), {component(PermissionsCard())}),
      Section(L(en, "En cas de souci", "Troubleshooting"),
              {Text(L(en,
                      "• Curseur sur le mauvais écran → onglet Écran → Détecter automatiquement.\n"
                      "• Plus de multitouch après rebranchement → menu 👆 → Rafraîchir.\n"
                      "• Rien ne bouge → vérifier les 2 autorisations ci-dessus.",
                      "• Cursor on the wrong screen → Screen tab → Auto-detect.\n"
                      "• Multitouch lost after replug → menu 👆 → Refresh.\n"
                      "• Nothing moves → check the 2 permissions above."),
                    {.font = calloutFont(), .color = colors::secondary()})}),
  });
}

}  // namespace orvessa
