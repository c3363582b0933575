// The toolkit's own pop-up menu: a picker's entries drawn over the window's content,
// the selected one checked, until a click chooses an entry or falls outside it. A menu
// taller than its window scrolls, as the platform's menus do: through an arrow area
// at each end while the pointer rests on it, and with the scroll wheel.
#pragma once

#include <functional>
#include <optional>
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

// An open menu in a host of a given size. It shows the selected entry (else the first)
// over the button, as the platform places pop-up menus, moved to stay inside the host;
// one taller than the host takes the host's height and scrolls its entries.
class OpenMenu {
 public:
  OpenMenu(PopupMenu menu, cg::Size host);

  const PopupMenu& menu() const { return menu_; }
  // The picker was built again (new texts, entries, selection) or the host resized:
  // the menu keeps its scroll, within the new range.
  void update(PopupMenu menu, cg::Size host);

  cg::Rect frame() const { return frame_; }
  cg::Rect entryRect(std::size_t index) const;  // where it lies now, scrolled out of sight or not
  // The entry under p, or -1 outside the entries the menu shows (an arrow area included).
  int entryAt(cg::Point p) const;
  // The arrow area under p: -1 the top one, which scrolls back up, 1 the bottom one, 0 none.
  int arrowAt(cg::Point p) const;
  // Scrolls by that many points, within range; false when it moved nothing.
  bool scrollBy(double dy);

  // The entry under the pointer is highlighted, as the platform's menus show it.
  void setPointer(std::optional<cg::Point> p) { pointer_ = p; }
  const std::optional<cg::Point>& pointer() const { return pointer_; }
  void draw(cg::Context& ctx) const;

 private:
  double top() const;  // of the entries' visible band
  double bottom() const;
  // The frame and the scroll range follow from the menu and the host's size alone: they
  // are worked out when those change, not at every pointer move, tick and drawing.
  void place(cg::Size host);

  PopupMenu menu_;
  cg::Rect frame_;
  double scrollLimit_ = 0;
  double scroll_ = 0;
  std::optional<cg::Point> pointer_;
};

}  // namespace ui
