#include "settings/screen_tab.h"

#include <utility>
#include <vector>

#include "engine/calibration.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/text.h"
#include "platform/displays.h"
#include "settings/rows.h"
#include "ui/binding.h"

namespace orvessa {

namespace {

// A display plugged in, removed or changed while the tab shows: the list and the
// selection are read again at the next drawing.
void displaysChanged(cg::DirectDisplayID, std::uint32_t, void*) { ui::invalidateAllHosts(); }

}  // namespace

ScreenTab::ScreenTab(std::string targetKeyDefault, std::string langDefault)
    : targetKey("targetDisplayKey", std::move(targetKeyDefault)), lang("lang", std::move(langDefault)) {}

ui::View ScreenTab::body(ui::Scope&) const {
  using namespace ui;
  const bool en = isEN(lang.get());
  // The entries and the selection are read together, so that the picker shows the
  // display in force among the displays it lists; a pick is stored and takes effect
  // at once.
  std::vector<std::pair<std::string, std::string>> items;
  for (auto id : allDisplays()) items.emplace_back(displayKey(id), displayTitle(id));
  const std::string inForce = displayKey(selectedDisplayID());
  auto key = targetKey;
  Binding<std::string> selection{[inForce] { return inForce; },
                                 [key](std::string picked) {
                                   key.set(picked);
                                   refreshTarget();
                                 }};
  return Form({
      Section(L(en, "Écran tactile cible", "Target touchscreen"),
              {Picker<std::string>(L(en, "Écran", "Display"), selection, std::move(items)),
               Button(L(en, "🎯 Détecter automatiquement…", "🎯 Auto-detect…"), [] { startCalibration(); }),
               Caption(L(en,
                         "Affiche un repère sur chaque écran l'un après l'autre : touchez celui que vous pouvez "
                         "toucher, et c'est réglé.",
                         "Shows a marker on each display in turn: touch the one you can actually touch, and it's "
                         "set."))}),
      Section(L(en, "Après un rebranchement", "After a replug"),
              {Button(L(en, "Rafraîchir l'écran tactile", "Refresh touchscreen"), [] { rescanHID(); }),
               Caption(L(en, "Réactive la lecture du tactile si l'écran a été débranché/rebranché.",
                         "Re-enables touch reading if the screen was unplugged/replugged."))}),
  })
      .onAppear([] {
        cg::displayRemoveReconfigurationCallback(displaysChanged, nullptr);  // registered once
        cg::displayRegisterReconfigurationCallback(displaysChanged, nullptr);
      })
      .onDisappear([] { cg::displayRemoveReconfigurationCallback(displaysChanged, nullptr); });
}

}  // namespace orvessa
