// The Comfort tab: the automatic pause while a real mouse is in use, and the finger
// overlay with its hue and size.
#pragma once

#include <string>

#include "ui/view.h"

namespace orvessa {

struct ComfortTab {
  ui::View body(ui::Scope& scope) const;

  ui::AppStorage<std::string> lang{"lang", "auto"};
};

}  // namespace orvessa
