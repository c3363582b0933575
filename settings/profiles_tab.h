// The Profiles tab: per-application profiles switched on or off, and the overrides
// of one running application at a time, edited over the values in force and reset
// as a whole.
#pragma once

#include <string>

#include "ui/view.h"

namespace orvessa {

struct ProfilesTab {
  ui::View body(ui::Scope& scope) const;
};

// The tab's one section. The chosen application is view-local state: a section
// built anew starts with none.
struct ProfilesSection {
  ui::View body(ui::Scope& scope) const;

  ui::AppStorage<bool> enabled{"profilesEnabled", false};
  ui::AppStorage<std::string> lang{"lang", "auto"};
};

}  // namespace orvessa
