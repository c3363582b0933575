// The pop-up menu's place, scrolling and look.
#include "ui/menu.h"

#include <algorithm>
#include <cmath>

#include "ui/layout.h"

namespace ui {

namespace {

constexpr double kEntryHeight = 22;
constexpr double kMenuPadV = 5;        // above the first entry and below the last
constexpr double kCheckColumn = 22;    // the check mark's room before the texts
constexpr double kTrailingRoom = 18;
constexpr double kMenuRadius = 6;
constexpr double kArrowHeight = 20;    // an arrow area at an end the entries scroll past
constexpr double kEdgeRoom = 4;        // left to the host's edges by a menu too large for it

double entriesWidth(const PopupMenu& m) {
  double widest = 0;
  for (const auto& entry : m.entries) widest = std::max(widest, cg::measureText(entry, m.style, std::nullopt).width);
  return kCheckColumn + widest + kTrailingRoom;
}

double contentHeight(const PopupMenu& m) { return 2 * kMenuPadV + kEntryHeight * double(m.entries.size()); }

// The entry shown over the button: the selected one, else the first.
std::size_t overButton(const PopupMenu& m) {
  return m.selected >= 0 && static_cast<std::size_t>(m.selected) < m.entries.size() ? std::size_t(m.selected) : 0;
}

// How far down the host the entry over the button would start, unscrolled, for the
// menu to show it over the button.
double wantedTop(const PopupMenu& m) {
  return m.anchor.origin.y + (m.anchor.size.height - kEntryHeight) / 2 - kMenuPadV -
         kEntryHeight * double(overButton(m));
}

bool within(double v, double lo, double hi) { return v >= lo && v < hi; }

}  // namespace

OpenMenu::OpenMenu(PopupMenu menu, cg::Size host) : menu_(std::move(menu)) {
  place(host);
  // A menu that scrolls opens with the selected entry over the button, as far as it
  // scrolls; it starts near the host's top.
  scroll_ = std::clamp(frame_.origin.y - wantedTop(menu_), 0.0, scrollLimit_);
}

void OpenMenu::update(PopupMenu menu, cg::Size host) {
  menu_ = std::move(menu);
  place(host);
  scroll_ = std::clamp(scroll_, 0.0, scrollLimit_);
}

void OpenMenu::place(cg::Size host) {
  // A menu wider or taller than the host takes the host's width or height, less a
  // little room at its edges: longer texts end in an ellipsis, and the entries scroll.
  double width = std::max(menu_.anchor.size.width, entriesWidth(menu_)), height = contentHeight(menu_);
  double x = std::max(0.0, std::min(menu_.anchor.origin.x, host.width - width));
  double y = std::max(0.0, std::min(wantedTop(menu_), host.height - height));
  if (width > host.width) {
    width = std::max(0.0, host.width - 2 * kEdgeRoom);
    x = kEdgeRoom;
  }
  if (height > host.height) {
    height = std::max(0.0, host.height - 2 * kEdgeRoom);
    y = kEdgeRoom;
  }
  frame_ = {{x, y}, {width, height}};
  scrollLimit_ = std::max(0.0, contentHeight(menu_) - height);
}

cg::Rect OpenMenu::entryRect(std::size_t i) const {
  const cg::Rect& f = frame_;
  return {{f.origin.x, f.origin.y + kMenuPadV + kEntryHeight * double(i) - scroll_}, {f.size.width, kEntryHeight}};
}

double OpenMenu::top() const { return frame_.origin.y + (scroll_ > 0 ? kArrowHeight : 0); }

double OpenMenu::bottom() const {
  return frame_.origin.y + frame_.size.height - (scroll_ < scrollLimit_ ? kArrowHeight : 0);
}

int OpenMenu::entryAt(cg::Point p) const {
  if (!within(p.y, top(), bottom())) return -1;
  for (std::size_t i = 0; i < menu_.entries.size(); ++i)
    if (inside(entryRect(i), p)) return static_cast<int>(i);
  return -1;
}

int OpenMenu::arrowAt(cg::Point p) const {
  const cg::Rect& f = frame_;
  if (!within(p.x, f.origin.x, f.origin.x + f.size.width)) return 0;
  if (scroll_ > 0 && within(p.y, f.origin.y, top())) return -1;
  if (scroll_ < scrollLimit_ && within(p.y, bottom(), f.origin.y + f.size.height)) return 1;
  return 0;
}

bool OpenMenu::scrollBy(double dy) {
  if (!std::isfinite(dy)) return false;
  const double before = scroll_;
  scroll_ = std::clamp(scroll_ + dy, 0.0, scrollLimit_);
  return scroll_ != before;
}

void OpenMenu::draw(cg::Context& ctx) const {
  const cg::Rect& f = frame_;
  // A soft shadow, then the menu's light ground with a hairline edge.
  ctx.setFillColor(grey(0, 0.12));
  ctx.fillRoundedRect({{f.origin.x + 1, f.origin.y + 3}, f.size}, kMenuRadius);
  ctx.setFillColor(grey(0.98));
  ctx.setStrokeColor(grey(0, 0.2));
  ctx.setLineWidth(0.5);
  ctx.fillRoundedRect(f, kMenuRadius);
  ctx.strokeRoundedRect(f, kMenuRadius);

  const bool scrolls = scrollLimit_ > 0;
  const double bandTop = top(), bandBottom = bottom();
  if (scrolls) {
    ctx.saveState();
    ctx.clipToRoundedRect({{f.origin.x, bandTop}, {f.size.width, bandBottom - bandTop}}, 0);
  }
  const int lit = pointer_ ? entryAt(*pointer_) : -1;
  const double room = std::max(0.0, f.size.width - kCheckColumn - kTrailingRoom);
  for (std::size_t i = 0; i < menu_.entries.size(); ++i) {
    const cg::Rect r = entryRect(i);
    if (r.origin.y + r.size.height <= bandTop || r.origin.y >= bandBottom) continue;
    const bool checked = static_cast<int>(i) == menu_.selected;
    const OneLine text = oneLine(menu_.style, menu_.entries[i], room);
    const double ty = r.origin.y + (r.size.height - text.size.height) / 2;
    if (static_cast<int>(i) == lit) {
      ctx.setFillColor(colors::accent().cgColor());
      ctx.fillRoundedRect(inset(r, 4, 0), 4);
      ctx.setFillColor(colors::white().cgColor());
    } else {
      ctx.setFillColor(colors::primary().cgColor());
    }
    if (checked) {
      const cg::Size cs = cg::measureText("✓", menu_.style, std::nullopt);
      ctx.drawText("✓", {{r.origin.x + 7, ty}, cs}, menu_.style);
    }
    ctx.drawText(menu_.entries[i], {{r.origin.x + kCheckColumn, ty}, text.size}, text.style);
  }
  if (scrolls) ctx.restoreState();

  // A chevron in the middle of each arrow area, pointing the way the entries go on.
  ctx.setStrokeColor(colors::primary().cgColor());
  ctx.setLineWidth(1.5);
  const double cx = f.origin.x + f.size.width / 2;
  if (scroll_ > 0) {
    const double cy = f.origin.y + kArrowHeight / 2;
    ctx.strokeLine({cx - 5, cy + 2.5}, {cx, cy - 2.5});
    ctx.strokeLine({cx, cy - 2.5}, {cx + 5, cy + 2.5});
  }
  if (scroll_ < scrollLimit_) {
    const double cy = f.origin.y + f.size.height - kArrowHeight / 2;
    ctx.strokeLine({cx - 5, cy - 2.5}, {cx, cy + 2.5});
    ctx.strokeLine({cx, cy + 2.5}, {cx + 5, cy - 2.5});
  }
}

}  // namespace ui
