// Input and test access of a hosting view: presses and the drags a control follows
// (the open menu first), the scroll wheel, the Return key, and every control and text
// it shows, findable by its text, with its actions.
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
    const PopupMenu& menu = menu_->menu();
    for (std::size_t i = 0; i < menu.entries.size(); ++i) {
      ns::AccessibilityElement a;
      a.role = "menuItem";
      a.label = a.value = menu.entries[i];
      a.frame = menu_->entryRect(i);  // where it lies now, in sight or scrolled out of it
      a.selected = static_cast<int>(i) == menu.selected;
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

void HostingView::mouseDown(cg::Point where) {
  ensureBuilt();
  tracking_ = nullptr;
  // A click with a menu open chooses the entry under it, or closes the menu; one on an
  // arrow area leaves it open.
  if (menu_) {
    if (menu_->arrowAt(where) == 0) mouseDownOnMenu(menu_->entryAt(where));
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
    if (auto menu = c->menuAt(target, where)) {
      openMenu(std::move(*menu));
    } else if (auto follow = c->track(target, where)) {
      tracking_ = std::move(follow);
      tracked_ = where;
    } else {
      c->click(target, where);
    }
  }
  invalidate();
}

void HostingView::mouseDragged(cg::Point where) {
  if (!tracking_) return;
  tracked_ = where;
  tracking_(where);
  invalidate();
}

void HostingView::mouseUp(cg::Point where) {
  if (!tracking_) return;
  auto follow = std::move(tracking_);
  tracking_ = nullptr;
  // A release where the last drag left the pointer changes nothing more.
  if (where.x == tracked_.x && where.y == tracked_.y) return;
  follow(where);
  invalidate();
}

void HostingView::scrollWheel(cg::Point where, double deltaY) {
  ensureBuilt();
  if (!std::isfinite(deltaY)) return;
  // With a menu open the wheel scrolls the menu under the pointer, and nothing else.
  if (menu_) {
    if (inside(menu_->frame(), where) && menu_->scrollBy(deltaY)) {
      followMenuArrows();
      setNeedsDisplay(true);
    }
    return;
  }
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
