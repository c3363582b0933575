// The pop-up menu a hosting view shows over its content: opened by a picker, kept in
// step with that picker at every build, scrolled by the pointer resting on an arrow
// area or by the wheel, and closed by a choice or a click elsewhere.
#include "ui/control.h"
#include "ui/hosting.h"
#include "ui/layout.h"

namespace ui {

namespace {

// An arrow area scrolls the entries at an even pace while the pointer rests on it.
constexpr double kArrowTick = 0.025;  // seconds between two steps
constexpr double kArrowStep = 11;     // points a step: 440 points a second

const Element* findElement(const Element& e, const std::string& path) {
  if (e.path == path) return &e;
  for (const auto& k : e.kids)
    if (const Element* found = findElement(k, path)) return found;
  return nullptr;
}

}  // namespace

void HostingView::openMenu(PopupMenu menu) {
  closeMenu();
  menu_.emplace(std::move(menu), bounds().size);
  setNeedsDisplay(true);
}

void HostingView::closeMenu() {
  stopMenuScroller();
  menu_.reset();
}

void HostingView::mouseDownOnMenu(int entry) {
  if (!menu_) return;
  auto choose = menu_->menu().choose;
  closeMenu();
  if (entry >= 0 && choose) choose(entry);
  invalidate();
}

void HostingView::refreshMenu() {
  if (!menu_) return;
  // The picker that opened it may have gone, turned disabled or been built again with
  // other texts (another language) or entries: the menu follows, or closes with it.
  std::optional<PopupMenu> now;
  if (const Element* owner = findElement(tree_, menu_->menu().owner); owner && !owner->env.disabled)
    if (const Control* c = owner->node->control()) now = c->menuAt(*owner, {});
  if (!now) {
    closeMenu();
    return;
  }
  menu_->update(std::move(*now), bounds().size);
  followMenuArrows();
}

void HostingView::mouseMoved(cg::Point where) {
  if (!menu_) return;
  menu_->setPointer(where);
  followMenuArrows();
  setNeedsDisplay(true);  // the entry under the pointer is lit
}

void HostingView::followMenuArrows() {
  if (menuArrowUnderPointer() == 0) {
    stopMenuScroller();
    return;
  }
  if (menuScroller_) return;
  std::weak_ptr<HostingView*> alive = alive_;
  menuScroller_ = rl::scheduleTimer(kArrowTick, true, [alive] {
    auto h = alive.lock();
    if (!h) return;
    HostingView& host = **h;
    // The arrow area goes once the end it leads to is shown; the scrolling stops there.
    const int arrow = host.menuArrowUnderPointer();
    if (arrow != 0) host.menu_->scrollBy(arrow * kArrowStep);
    host.followMenuArrows();
    host.setNeedsDisplay(true);
  });
}

int HostingView::menuArrowUnderPointer() const {
  return menu_ && menu_->pointer() ? menu_->arrowAt(*menu_->pointer()) : 0;
}

void HostingView::stopMenuScroller() {
  if (menuScroller_) menuScroller_->invalidate();
  menuScroller_.reset();
}

}  // namespace ui
