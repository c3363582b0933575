/*
 * Lays out the gesture settings as rows that each work on a stored key, so the form has no save
 * step and no state of its own. Switches and sliders go through the shared engine rows, the four
 * edge choices through one local helper, and the shortcut text through its own binding. The
 * language is the one value that body itself reads.
 */
#include "settings/gestures_tab.h"

#include "engine/gestures.h"
#include "engine/text.h"
#include "settings/rows.h"

namespace orvessa {

namespace {

// The edge's name serves twice: it completes the storage key, so "left" gives "edgeAction_left",
// and it selects the default action. Renaming an edge would therefore leave its saved choice under
// the old key.
ui::View edgePicker(std::string label, const std::string& edge) {
  return ui::component(ActionPicker(std::move(label), "edgeAction_" + edge, defaultEdgeAction(edge)));
}

}  // namespace

ui::View GesturesTab::body(ui::Scope&) const {
  using namespace ui;
  const bool en = isEN(lang.get());
  // No row depends on another's value: the edge pickers and sliders stay in the form while edge
  // gestures are off, so they can be set beforehand. The edge names passed to edgePicker are part
  // of storage keys and stay the same in both languages; the labels alone are translated.
  return Form({
      Section(L(en, "Gestes de base", "Basic gestures"),
              {engineToggle(L(en, "3 doigts ↕ = Mission Control", "3 fingers ↕ = Mission Control"), "threeFinger")}),
      Section(L(en, "Mode trackpad géant", "Giant trackpad mode"),
              {engineToggle(L(en, "Activer (curseur relatif sur tout le bureau)",
                              "Enable (relative cursor over the whole desktop)"),
                            "trackpadMode"),
               Caption(L(en,
                         "Le doigt déplace le curseur comme un trackpad, au lieu de pointer directement sur l'écran "
                         "tactile. Utile quand l'écran tactile n'est pas en face de vous.",
                         "Your finger moves the cursor like a trackpad, instead of pointing directly on the "
                         "touchscreen. Handy when the touchscreen isn't right in front of you.")),
               engineSlider(L(en, "Vitesse du curseur", "Cursor speed"), "trackpadSpeed", 0.8, 5)}),
      Section(L(en, "Gestes de bord (2 doigts)", "Edge gestures (2 fingers)"),
              {engineToggle(L(en, "Activer les gestes de bord", "Enable edge gestures"), "edgeGestures"),
               Caption(L(en, "Pose 2 doigts tout près d'un bord de l'écran tactile et glisse vers l'intérieur.",
                         "Place 2 fingers right next to an edge of the touchscreen and swipe inward.")),
               edgePicker(L(en, "Bord gauche →", "Left edge →"), "left"),
               edgePicker(L(en, "Bord droit ←", "Right edge ←"), "right"),
               edgePicker(L(en, "Bord haut ↓", "Top edge ↓"), "top"),
               edgePicker(L(en, "Bord bas ↑", "Bottom edge ↑"), "bottom"),
               engineSlider(L(en, "Zone de bord", "Edge zone"), "edgeMargin", 120, 500),
               engineSlider(L(en, "Course déclenchement", "Trigger travel"), "edgeSwipeDist", 150, 600)}),
      // The whole text is stored at every edit, as typed; clearing it stores "".
      Section(L(en, "Raccourci personnalisé", "Custom shortcut"),
              {TextField(L(en, "ex : cmd+shift+4", "e.g. cmd+shift+4"), customShortcut.binding()),
               Caption(L(en,
                         "Utilisé par l'action « Raccourci perso ». Modificateurs : cmd, ctrl, alt, shift. Touche : "
                         "une lettre/chiffre, ou space, return, tab, esc, left, right, up, down, delete, f11.",
                         "Used by the “Custom shortcut” action. Modifiers: cmd, ctrl, alt, shift. Key: a "
                         "letter/digit, or space, return, tab, esc, left, right, up, down, delete, f11."))}),
  });
}

}  // namespace orvessa
