// The toolkit's own pop-up menu: a picker's entries drawn over the window's content,
// the selected one checked, until a click chooses an entry or falls outside it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/appkit.h"

namespace ui {

struct PopupMenu {
  std::string owner;  // the path of the picker that opened it
  cg::Rect anchor;    // the pop-up button, in the host's coordinates
  std::vector<std::string> entries;
  int selected = -1;  // none when the picker's value matches no entry
  cg::TextStyle style;
  std::function<void(int)> choose;
};

// Where the menu shows in a host of that size: the selected entry (else the first)
// over the button, as the platform places pop-up menus, moved to stay inside the host.
cg::Rect menuFrame(const PopupMenu& menu, cg::Size host);
cg::Rect menuEntryRect(const PopupMenu& menu, cg::Size host, std::size_t index);
// The entry under p, or -1 outside the entries.
int menuEntryAt(const PopupMenu& menu, cg::Size host, cg::Point p);
void drawMenu(const PopupMenu& menu, cg::Size host, cg::Context& ctx);

}  // namespace ui
