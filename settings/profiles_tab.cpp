#include "settings/profiles_tab.h"

#include <utility>
#include <vector>

#include "engine/settings.h"
#include "engine/text.h"
#include "settings/rows.h"

namespace orvessa {

namespace {

// The value in force for a key (the active profile's override, the global value or
// the engine's built-in default): what an override row shows while it has no value.
double inForce(const std::string& key) { return cfgD(key, defaultDouble(key).value_or(0)); }
bool inForceBool(const std::string& key) { return cfgB(key, defaultBool(key).value_or(false)); }

}  // namespace

ui::View ProfilesTab::body(ui::Scope&) const { return ui::Form({ui::component(ProfilesSection())}); }

ui::View ProfilesSection::body(ui::Scope& scope) const {
  using namespace ui;
  const bool en = isEN(lang.get());
  auto app = scope.state<std::string>("app", "");
  const std::string chosen = app();

  // Taken at each drawing: an application started or quit since shows at once.
  std::vector<std::pair<std::string, std::string>> entries{{"", L(en, "— choisir une app —", "— choose an app —")}};
  for (auto& a : profileApps()) entries.emplace_back(std::move(a.id), std::move(a.name));

  std::vector<View> rows{
      Toggle(L(en, "Activer les profils par app", "Enable per-app profiles"), enabled.binding()),
      Caption(L(en,
                "Applique des réglages différents selon l'app au premier plan (les réglages non surchargés héritent "
                "des réglages généraux).",
                "Applies different settings depending on the frontmost app (settings you don't override inherit the "
                "general ones).")),
      Picker<std::string>("Application", app, std::move(entries)),
  };
  if (!chosen.empty()) {
    // Every row carries the application in its identity, so that another choice
    // builds new rows on that application's keys rather than reusing these.
    auto forApp = [&chosen](View v, const char* part) { return v.id(chosen + "/" + part); };
    const std::string& a = chosen;
    std::vector<View> group{
        forApp(component(ProfileSliderRow(L(en, "Vitesse défilement", "Scroll speed"), a, "scrollGain", 0.15, 1.4,
                                          inForce("scrollGain"))),
               "scrollGain"),
        forApp(component(ProfileToggleRow(L(en, "Sens inversé", "Reverse direction"), a, "reverseScroll",
                                          inForceBool("reverseScroll"))),
               "reverseScroll"),
        forApp(component(ProfileToggleRow(L(en, "Zoom fluide", "Fluid zoom"), a, "useMagnify",
                                          inForceBool("useMagnify"))),
               "useMagnify"),
        forApp(component(ProfileSliderRow(L(en, "Sensibilité zoom", "Zoom sensitivity"), a, "magnifyScale", 0.001,
                                          0.006, inForce("magnifyScale"))),
               "magnifyScale"),
        forApp(component(ProfileToggleRow(L(en, "Mode trackpad", "Trackpad mode"), a, "trackpadMode",
                                          inForceBool("trackpadMode"))),
               "trackpadMode"),
        forApp(Button(Text(L(en, "Réinitialiser le profil de cette app", "Reset this app's profile"),
                           {.color = colors::red()}),
                      [a] { clearProfile(a); }),
               "reset"),
    };
    rows.push_back(Group(std::move(group)));
  }
  return Section(L(en, "Profils par application", "Per-app profiles"), std::move(rows));
}

}  // namespace orvessa
