// The Screen tab: the display the touch surface maps onto, picked from the active
// displays or found by the calibration, and the refresh after a replug. Unlike the
// other tabs it acts on the engine at once.
#pragma once

#include <cstdint>
#include <string>

#include "ui/view.h"

namespace orvessa {

struct ScreenTab {
  ScreenTab() : ScreenTab("", "auto") {}
  ScreenTab(std::string targetKeyDefault, std::string langDefault);
  ui::View body(ui::Scope& scope) const;

  ui::AppStorage<std::string> targetKey;
  ui::AppStorage<std::string> lang;
};

}  // namespace orvessa
