/*
 * Lays out the scrolling and zoom settings as two form sections. Most rows come from the engine
 * helpers, which find their own defaults; the zoom type is a picker over a boolean, so the tab
 * holds that storage itself.
 */
#include "settings/scroll_zoom_tab.h"

#include "engine/settings.h"
#include "engine/text.h"
#include "settings/rows.h"

namespace orvessa {

// Takes the engine's default so that the picker agrees with it while nothing is stored; without
// one, fluid zoom is shown.
ScrollZoomTab::ScrollZoomTab() : useMagnify("useMagnify", defaultBool("useMagnify").value_or(true)) {}

ui::View ScrollZoomTab::body(ui::Scope&) const {
  using namespace ui;
  const bool en = isEN(lang.get());
  return Form({
      Section(L(en, "Défilement", "Scrolling"),
              {engineSlider(L(en, "Vitesse", "Speed"), "scrollGain", 0.15, 1.4),
               engineToggle(L(en, "Sens inversé", "Reverse direction"), "reverseScroll"),
               engineToggle(L(en, "Inertie (défilement fluide)", "Inertia (smooth scrolling)"), "inertia"),
               engineSlider(L(en, "Glisse de l'inertie", "Inertia glide"), "inertiaFriction", 0.8, 0.97)}),
      Section("Zoom",
              {Picker<bool>("Type", useMagnify.binding(),
                            {{true, L(en, "Fluide", "Fluid")}, {false, L(en, "Par crans", "Stepped")}},
                            PickerStyle::segmented),
               engineSlider(L(en, "Sensibilité", "Sensitivity"), "magnifyScale", 0.001, 0.006)}),
  });
}

}  // namespace orvessa
