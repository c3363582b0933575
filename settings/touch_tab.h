// The Touch tab: one-finger pointing and clicking, and the filters against a resting
// palm and spurious tiny contacts.
#pragma once

#include <string>

#include "ui/view.h"

namespace orvessa {

struct TouchTab {
  ui::View body(ui::Scope& scope) const;

  ui::AppStorage<std::string> lang{"lang", "auto"};
};

}  // namespace orvessa
