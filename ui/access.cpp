// Input and test access of a hosting view: clicks (the open menu first), the scroll
// wheel, the Return key, and every control and text it shows, findable by its text,
// with its actions.
#include <algorithm>
#include <cmath>

#include "ui/control.h"
#include "ui/hosting.h"
#include "ui/layout.h"

namespace ui {

namespace {

const Element* findDefault(const Element& e) {
  const Control* c = e.node->control();
  if (c && c->isDefault(e) && !e.env.disabled) return &e;
  for (const auto& k : e.kids)
    if (const Element* d = findDefault(k)) return d;
  return nullptr;
}

// The deepest scrolling container under p that can scroll, or nothing.
const Element* scrollerAt(const Element& e, cg::Point p) {
  if (!inside(e.frame, p)) return nullptr;
  for (auto it = e.kids.rbegin(); it != e.kids.rend(); ++it)
    if (const Element* s = scrollerAt(*it, p)) return s;
  return e.scroll.limit > 0 ? &e : nullptr;
}

}  // namespace

std::vector<ns::AccessibilityElement> HostingView::accessibilityElements() {
  ensureBuilt();
  std::vector<ns::AccessibilityElement> out;
  // An open menu is in front of everything: its items come first.
  if (menu_) {
    const cg::Size size = bounds().size;
    for (std::size_t i = 0; i < menu_->entries.size(); ++i) {
      ns::AccessibilityElement a;
      a.role = "menuItem";
      a.label = a.value = menu_->entries[i];
      a.frame = menuEntryRect(*menu_, size, i);
      a.selected = static_cast<int>(i) == menu_->selected;
      std::weak_ptr<HostingView*> alive = alive_;
      a.press = [alive, i] {
        if (auto h = alive.lock()) (*h)->mouseDownOnMenu(static_cast<int>(i));
      };
      out.push_back(std::move(a));
    }
  }
  collect(tree_, calls(), out);
  return out;
}

void HostingView::mouseDownOnMenu(int entry) {
  if (!menu_) return;
  PopupMenu menu = std::move(*menu_);
  menu_.reset();
  if (entry >= 0 && menu.choose) menu.choose(entry);
  invalidate();
}

void HostingView::mouseDown(cg::Point where) {
  ensureBuilt();
  // A click with a menu open chooses the entry under it, or closes the menu.
  if (menu_) {
    mouseDownOnMenu(menuEntryAt(*menu_, bounds().size, where));
    return;
  }
  const Element* hit = hitTest(tree_, where);
  if (!hit) return;
  Element target = *hit;  // the action may rebuild the tree
  // A click in a text field gives it the keyboard, the caret at the end of its text.
  if (const TextInput* input = target.node->textInput(); input && !target.env.disabled) {
    const std::size_t end = input->current().size();
    focus(target.path, {end, end});
    return;
  }
  // A disabled control takes the click and does nothing with it.
  if (!target.env.disabled) {
    const Control* c = target.node->control();
    if (auto menu = c->menuAt(target, where))
      openMenu(std::move(*menu));
    else
      c->click(target, where);
  }
  invalidate();
}

void HostingView::scrollWheel(cg::Point where, double deltaY) {
  ensureBuilt();
  if (menu_ || !std::isfinite(deltaY)) return;
  const Element* s = scrollerAt(tree_, where);
  if (!s) return;
  scrolls_[s->path] = std::clamp(s->scroll.offset + deltaY, 0.0, s->scroll.limit);
  invalidate();
}

bool HostingView::performKeyEquivalentReturn() {
  ensureBuilt();
  const Element* d = findDefault(tree_);
  if (!d) return false;
  auto keep = d->keep;  // the action may rebuild the tree
  keep->control()->press();
  invalidate();
  return true;
}

}  // namespace ui
