/*
 * Turns the two flags of a PermModel into rows and ties the model's poll to the card's time on
 * screen. body() hands each row a plain copy of its flag and texts; the poll then writes the flags
 * again, which redraws the card. A row's button only opens the settings pane, so a change made
 * there reaches the card with a later poll, 1.2 seconds apart.
 */
#include "services/permissions_card.h"

#include "engine/text.h"

namespace orvessa {

namespace {
constexpr double kSymbolPoints = 22;  // the status symbol, in the system font's size
}

ui::View PermRow::body(ui::Scope&) const {
  using namespace ui;
  cg::Font titleFont = bodyFont();
  titleFont.weight = cg::FontWeight::semibold;
  // The button's action holds its own copy of the anchor, so it does not depend on this row still
  // existing.
  return HStack(VAlign::top, 12,
                {Image(ok ? "checkmark.circle.fill" : "exclamationmark.circle.fill", kSymbolPoints)
                     .foreground(ok ? colors::green() : colors::orange()),
                 VStack(HAlign::leading, 3,
                        {Text(title, {.font = titleFont}),
                         Text(why, {.font = captionFont(), .color = colors::secondary()})}),
                 Spacer(),
                 when(!ok, Button(button, [a = anchor] { openSettingsPane(a); }))})
      .padding(6, 0, 6, 0);
}

// Takes the pointer as it is now: a card built before permModel is set stays empty.
PermissionsCard::PermissionsCard() : m(permModel) {}

ui::View PermissionsCard::body(ui::Scope& scope) const {
  using namespace ui;
  if (!m) return View();
  scope.watch(*m);
  const bool en = isEN(lang.get());
  const std::string open = L(en, "Ouvrir les réglages", "Open Settings");
  // Weak, so that the two handlers below do not keep the model alive by themselves.
  std::weak_ptr<PermModel> model = m;
  return VStack(HAlign::center, 0,
                {component(PermRow{m->inputMon(), L(en, "Surveillance des entrées", "Input Monitoring"),
                                   L(en, "Permet à Orvessa de lire l'écran tactile.",
                                     "Lets Orvessa read the touchscreen."),
                                   "Privacy_ListenEvent", open}),
                 Divider(),
                 component(PermRow{m->axTrust(), L(en, "Accessibilité", "Accessibility"),
                                   L(en, "Permet d'appliquer les gestes (clic, défilement, zoom).",
                                     "Lets it apply gestures (click, scroll, zoom)."),
                                   "Privacy_Accessibility", open}),
                 when(m->allGood(), Divider()),
                 when(m->allGood(), Label(L(en, "Tout est prêt ! Le tactile est actif.", "All set! Touch is active."),
                                          "checkmark.seal.fill")
                                        .font(calloutFont())
                                        .foreground(colors::green())
                                        .frame(View::Flex{.maxWidth = infinity, .alignment = HAlign::leading})
                                        .padding(8, 0, 0, 0))})
      .onAppear([model] {
        if (auto pm = model.lock()) pm->start();
      })
      .onDisappear([model] {
        // Cards that share the model share its one poll, so the first to disappear ends it for the
        // others too.
        if (auto pm = model.lock()) pm->stop();
      });
}

}  // namespace orvessa
