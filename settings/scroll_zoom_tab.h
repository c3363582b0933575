// The Scroll tab: two-finger scrolling (speed, direction, inertia) and zooming (magnify
// gesture events or stepped zoom keys, and the magnify sensitivity).
#pragma once

#include <string>

#include "ui/view.h"

namespace orvessa {

struct ScrollZoomTab {
  ScrollZoomTab();
  ui::View body(ui::Scope& scope) const;

  ui::AppStorage<bool> useMagnify;
  ui::AppStorage<std::string> lang{"lang", "auto"};
};

}  // namespace orvessa
