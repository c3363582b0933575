// The Help tab: the gestures in five lines, the live permissions card, and three
// troubleshooting hints. It only shows; it writes nothing.
#pragma once

#include <string>

#include "ui/view.h"

namespace orvessa {

struct HelpTab {
  HelpTab() : HelpTab("auto") {}
  explicit HelpTab(std::string langDefault);
  ui::View body(ui::Scope& scope) const;

  // One gesture line: the emoji in a column of its own, so that the titles line up,
  // then the title over its detail.
  static ui::View helpRow(const std::string& emoji, const std::string& title, const std::string& detail);

  ui::AppStorage<std::string> lang;
};

}  // namespace orvessa
