// The setting rows the tabs are built from. Each binds one key of the settings store:
// it shows the stored value when the key holds one of its type, else its default,
// which it never writes, and writes the key at every change (a slider at every step
// of a drag). Rows call nothing of the engine; the store's change observer reloads it.
#pragma once

#include <string>
#include <string_view>

#include "ui/view.h"

namespace orvessa {

// A number as the settings window shows it: "%.4g" below a magnitude of 0.1, "%.3g"
// otherwise (and for NaN), always with a point, then the unit text.
std::string formatSettingValue(double value, const std::string& unit);

// The key under which an application's profile overrides a setting.
std::string overrideKey(const std::string& appID, const std::string& key);

// A labelled number, shown as text and edited with a continuous slider over lo to hi.
struct SliderRow {
  SliderRow(std::string label, std::string key, double lo, double hi, double def, std::string unit = "");
  ui::View body(ui::Scope& scope) const;

  std::string label;
  double lo, hi;
  std::string unit;
  ui::AppStorage<double> value;
};

// A labelled on/off switch.
struct ToggleRow {
  ToggleRow(std::string label, std::string key, bool def);
  ui::View body(ui::Scope& scope) const;

  std::string label;
  ui::AppStorage<bool> on;
};

// A labelled choice among the nine actions an edge swipe can run, stored as the
// action's identifier. A stored identifier that is none of them selects nothing.
struct ActionPicker {
  ActionPicker(std::string label, std::string key, std::string def);
  ui::View body(ui::Scope& scope) const;

  std::string label;
  ui::AppStorage<std::string> sel;
  ui::AppStorage<std::string> lang{"lang", "auto"};
};

// The same slider and switch bound to one application's override of a setting; they
// never write the setting's own key.
struct ProfileSliderRow {
  ProfileSliderRow(std::string label, const std::string& appID, const std::string& key, double lo, double hi,
                   double def, std::string unit = "");
  ui::View body(ui::Scope& scope) const { return row.body(scope); }

  SliderRow row;
};

struct ProfileToggleRow {
  ProfileToggleRow(std::string label, const std::string& appID, const std::string& key, bool def);
  ui::View body(ui::Scope& scope) const { return row.body(scope); }

  ToggleRow row;
};

// --- what the tabs share ---------------------------------------------------------------
// Rows of engine settings, showing the engine's built-in default of the key.
ui::View engineSlider(std::string label, std::string key, double lo, double hi, std::string unit = "");
ui::View engineToggle(std::string label, std::string key);
// A caption under the rows it explains: the caption font in the secondary style.
ui::View Caption(std::string text);

}  // namespace orvessa
