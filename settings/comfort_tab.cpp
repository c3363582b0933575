/*
 * Draws the settings of the automatic pause and the finger overlay, with each row tied by its key
 * to an engine setting through the shared row helpers.
 */
#include "settings/comfort_tab.h"

#include "engine/text.h"
#include "settings/rows.h"

namespace orvessa {

ui::View ComfortTab::body(ui::Scope&) const {
  using namespace ui;
  const bool en = isEN(lang.get());
  // The paired numbers are the sliders' bounds: the delay runs from 200 to 3000 ms, that is 0.2 to
  // 3 seconds.
  return Form({
      Section(L(en, "Pause intelligente", "Smart pause"),
              {engineToggle(L(en, "Se mettre en retrait quand j'utilise la souris/le trackpad",
                              "Step aside when I use the mouse/trackpad"),
                            "autoPause"),
               engineSlider(L(en, "Délai avant reprise", "Delay before resuming"), "autoPauseMs", 200, 3000, " ms")}),
      Section(L(en, "Retour visuel", "Visual feedback"),
              {engineToggle(L(en, "Afficher les cercles sous les doigts", "Show circles under fingers"), "feedback"),
               engineSlider(L(en, "Teinte", "Hue"), "feedbackHue", 0, 1),
               engineSlider(L(en, "Taille", "Size"), "feedbackSize", 20, 90, " px")}),
  });
}

}  // namespace orvessa
