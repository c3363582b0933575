// The settings window: one window for the whole run, created at its first opening,
// with a strip of nine tabs over the selected tab's content. While it is open the
// application has a Dock icon and its main menu; closing it takes them away again.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/appkit.h"
#include "ui/view.h"

namespace orvessa {

// The settings window's delegate: puts the application back to the accessory policy
// when the window closes.
class PrefsDelegate final : public ns::WindowDelegate {
 public:
  void windowWillClose(ns::Window& window) override;
};

extern std::shared_ptr<ns::Window> prefsWindow;       // set by the first opening, never cleared
extern std::shared_ptr<PrefsDelegate> prefsDelegate;  // created by the start-up

// Opens the settings window: creates it the first time, then shows, centres and
// activates it at every call.
void showPreferences();

struct PreferencesView {
  struct TabDef {
    std::string icon;  // a system symbol image
    std::string fr, en;
  };
  static constexpr std::size_t kTabCount = 9;

  PreferencesView();
  ui::View body(ui::Scope& scope) const;

  ui::AppStorage<std::string> lang{"lang", "auto"};
  std::array<TabDef, kTabCount> tabs;
};

inline constexpr double kPrefsWidth = 690, kPrefsHeight = 580;  // points, the content's size

}  // namespace orvessa
