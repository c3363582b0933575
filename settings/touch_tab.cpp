/*
 * Lays out the clicking settings and the contact filters as two form sections. The tab holds no
 * setting but the language: each row binds its own key and finds its own default. Sliders do not
 * depend on the switches beside them, so a threshold can be edited while its filter is off.
 */
#include "settings/touch_tab.h"

#include "engine/text.h"
#include "settings/rows.h"

namespace orvessa {

ui::View TouchTab::body(ui::Scope&) const {
  using namespace ui;
  const bool en = isEN(lang.get());
  // The palm slider's range follows the caption's rule that frames above the threshold are
  // ignored. At 3, a three-finger gesture passes and a fourth contact drops the frame; at 5, a
  // panel with five slots can never exceed it. The slider is continuous, so values between whole
  // numbers can be stored.
  return Form({
      Section(L(en, "Toucher & clics", "Touch & clicks"),
              {engineSlider(L(en, "Tolérance 2 doigts", "Two-finger grace"), "twoFingerGraceMs", 0, 200, " ms"),
               engineSlider(L(en, "Double-clic : délai", "Double-click: delay"), "dblClickMs", 200, 700, " ms"),
               engineSlider(L(en, "Double-clic : distance", "Double-click: distance"), "dblClickDist", 5, 40, " px"),
               engineToggle(L(en, "Clic droit à 2 doigts", "Two-finger right-click"), "rightClick"),
               engineToggle(L(en, "Appui fort = clic droit", "Firm press = right-click"), "hardPress"),
               engineSlider(L(en, "Seuil appui fort", "Firm-press threshold"), "hardPressSize", 4, 40)}),
      Section(L(en, "Robustesse de la dalle", "Panel robustness"),
              {engineToggle(L(en, "Rejet de paume (repose de main)", "Palm rejection (resting hand)"), "palmReject"),
               engineSlider(L(en, "Contacts simultanés = paume", "Simultaneous contacts = palm"), "palmMaxContacts", 3,
                            5),
               Caption(L(en,
                         "La dalle remplit ses 5 points de contact quand la paume repose. Au-delà de ce seuil, la "
                         "trame est ignorée (aucun geste n'utilise plus de 3 doigts).",
                         "The panel fills all 5 contact slots when a palm rests on it. Above this threshold the frame "
                         "is ignored (no gesture uses more than 3 fingers).")),
               engineToggle(L(en, "Rejet fantôme (micro-contact)", "Ghost rejection (micro-contact)"), "ghostReject"),
               engineSlider(L(en, "Taille min (fantôme)", "Min size (ghost)"), "ghostMinSize", 0, 6)}),
  });
}

}  // namespace orvessa
