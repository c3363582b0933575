// The start-up's report on standard error. It reads the target display, so it lives
// above both engine/state and engine/display rather than in state, which display uses.
#include "engine/start_lines.h"

#include <string>

#include "engine/display.h"
#include "engine/state.h"
#include "engine/whole_part.h"
#include "platform/system.h"

namespace orvessa {

void writeStartLines() {
  sys::writeStderr("HID open=" + std::to_string(r) + " (0=ok) | Accessibilité=" + (trusted ? "true" : "false") + "\n");
  if (r != 0) sys::writeStderr("⚠️ Lecture HID refusée -> 'Surveillance des entrées' manquante.\n");
  if (!trusted) sys::writeStderr("⚠️ 'Accessibilité' manquante -> les gestes ne s'appliqueront pas.\n");
  sys::writeStderr("Écran ciblé : origine(" + std::to_string(wholePart(targetBounds.origin.x)) + "," +
                   std::to_string(wholePart(targetBounds.origin.y)) + ") taille " +
                   std::to_string(wholePart(targetBounds.size.width)) + "x" +
                   std::to_string(wholePart(targetBounds.size.height)) + "\n");
  startMsg = DEBUG ? "DEBUG : touche l'écran, j'affiche les doigts détectés.\n"
                   : "Gestes actifs. Menu 👆 dans la barre des menus pour choisir l'écran.\n";
  sys::writeStderr(startMsg);
}

}  // namespace orvessa
