// The Gestures tab: the three-finger gestures, the giant-trackpad mode, the edge
// gestures with each edge's action, and the text of the custom shortcut.
#pragma once

#include <string>

#include "ui/view.h"

namespace orvessa {

struct GesturesTab {
  ui::View body(ui::Scope& scope) const;

  ui::AppStorage<std::string> customShortcut{"customShortcut", ""};
  ui::AppStorage<std::string> lang{"lang", "auto"};
};

}  // namespace orvessa
