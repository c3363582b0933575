/*
 * Turns a label, a settings key and a default into the form controls of the settings window. Each
 * row keeps its key in a storage object and hands that object's binding to the control, so an edit
 * reaches the store without passing through code here. The profile rows wrap the plain ones and
 * differ by the key they bind. The engine helpers look up the built-in default, then wrap a row as
 * a component.
 */
#include "settings/rows.h"

#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/settings.h"
#include "engine/text.h"

namespace orvessa {

namespace {

// The tag is what gets stored, the two texts are just for display. Renaming a tag would leave
// choices already stored under it selecting nothing.
struct ActionChoice {
  const char* tag;
  const char* fr;
  const char* en;
};

// The actions an edge swipe can run, in the order the picker lists them.
constexpr ActionChoice kActions[] = {
    {"desktopLeft", "Bureau précédent", "Previous desktop"},
    {"desktopRight", "Bureau suivant", "Next desktop"},
    {"missionControl", "Mission Control", "Mission Control"},
    {"appExpose", "App Exposé", "App Exposé"},
    {"launchpad", "Launchpad", "Launchpad"},
    {"copy", "Copier", "Copy"},
    {"paste", "Coller", "Paste"},
    {"custom", "Raccourci perso", "Custom shortcut"},
    {"none", "Aucune", "None"},
};

}  // namespace

std::string formatSettingValue(double value, const std::string& unit) {
  // to_chars follows printf's %g in the C locale, whatever locale the process runs in.
  const int precision = std::fabs(value) < 0.1 ? 4 : 3;
  // Four significant digits, a sign and an exponent fit well within this, so the conversion cannot
  // run out of room.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
  return std::string(buf, res.ptr) + unit;
}

// The application's identifier has points of its own, as in
// "profile.com.example.editor.scrollGain", so the result cannot be split back at the points.
std::string overrideKey(const std::string& appID, const std::string& key) { return "profile." + appID + "." + key; }

SliderRow::SliderRow(std::string labelText, std::string key, double low, double high, double def, std::string unitText)
    : label(std::move(labelText)), lo(low), hi(high), unit(std::move(unitText)), value(std::move(key), def) {}

ui::View SliderRow::body(ui::Scope&) const {
  using namespace ui;
  // Formatted once for both uses below, so the visible text and the accessible value agree.
  const std::string shown = formatSettingValue(value.get(), unit);
  // One control to a reader: the slider, named by the label and showing the value text.
  return VStack(HAlign::leading, 2,
                {HStack(VAlign::center, {},
                        {Text(label), Spacer(), Text(shown, {.color = colors::secondary(), .monospacedDigits = true})})
                     .accessibility({.hidden = true}),
                 Slider(value.binding(), lo, hi).accessibility({.label = label, .value = shown})})
      .padding(2, 0, 2, 0);
}

ToggleRow::ToggleRow(std::string labelText, std::string key, bool def)
    : label(std::move(labelText)), on(std::move(key), def) {}

ui::View ToggleRow::body(ui::Scope&) const { return ui::Toggle(label, on.binding()); }

ActionPicker::ActionPicker(std::string labelText, std::string key, std::string def)
    : label(std::move(labelText)), sel(std::move(key), std::move(def)) {}

ui::View ActionPicker::body(ui::Scope&) const {
  const bool en = isEN(lang.get());
  std::vector<std::pair<std::string, std::string>> entries;
  // L takes the French text before the English one; swapping them would compile and show the wrong
  // language.
  for (const auto& a : kActions) entries.emplace_back(a.tag, L(en, a.fr, a.en));
  return ui::Picker<std::string>(label, sel.binding(), std::move(entries));
}

ProfileSliderRow::ProfileSliderRow(std::string label, const std::string& appID, const std::string& key, double lo,
                                   double hi, double def, std::string unit)
    : row(std::move(label), overrideKey(appID, key), lo, hi, def, std::move(unit)) {}

ProfileToggleRow::ProfileToggleRow(std::string label, const std::string& appID, const std::string& key, bool def)
    : row(std::move(label), overrideKey(appID, key), def) {}

ui::View engineSlider(std::string label, std::string key, double lo, double hi, std::string unit) {
  // Looked up before the key is moved into the row: within one call the order of arguments is
  // unspecified, and the lookup could meet an emptied key. Without a built-in number the row
  // starts from 0, even if lo is higher.
  const double def = defaultDouble(key).value_or(0);
  return ui::component(SliderRow(std::move(label), std::move(key), lo, hi, def, std::move(unit)));
}

ui::View engineToggle(std::string label, std::string key) {
  // As for the slider, the lookup precedes the move; a key without a built-in switch value shows
  // as off.
  const bool def = defaultBool(key).value_or(false);
  return ui::component(ToggleRow(std::move(label), std::move(key), def));
}

ui::View Caption(std::string text) {
  return ui::Text(std::move(text), {.font = ui::captionFont(), .color = ui::colors::secondary()});
}

}  // namespace orvessa
