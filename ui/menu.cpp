// The pop-up menu's place and look.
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

double entriesWidth(const PopupMenu& m) {
  double widest = 0;
  for (const auto& entry : m.entries) widest = std::max(widest, cg::measureText(entry, m.style, std::nullopt).width);
  return kCheckColumn + widest + kTrailingRoom;
}

}  // namespace

cg::Rect menuEntryRect(const PopupMenu& m, cg::Size host, std::size_t i) {
  const cg::Rect f = menuFrame(m, host);
  return {{f.origin.x, f.origin.y + kMenuPadV + kEntryHeight * double(i)}, {f.size.width, kEntryHeight}};
}

cg::Rect menuFrame(const PopupMenu& m, cg::Size host) {
  const double width = std::max(m.anchor.size.width, entriesWidth(m));
  const double height = 2 * kMenuPadV + kEntryHeight * double(m.entries.size());
  const int over = m.selected >= 0 && static_cast<std::size_t>(m.selected) < m.entries.size() ? m.selected : 0;
  double x = m.anchor.origin.x;
  double y = m.anchor.origin.y + (m.anchor.size.height - kEntryHeight) / 2 - kMenuPadV - kEntryHeight * over;
  // Inside the host where it fits; a menu taller than the host starts at its top.
  x = std::max(0.0, std::min(x, host.width - width));
  y = std::max(0.0, std::min(y, host.height - height));
  return {{x, y}, {width, height}};
}

int menuEntryAt(const PopupMenu& m, cg::Size host, cg::Point p) {
  for (std::size_t i = 0; i < m.entries.size(); ++i)
    if (inside(menuEntryRect(m, host, i), p)) return static_cast<int>(i);
  return -1;
}

void drawMenu(const PopupMenu& m, cg::Size host, cg::Context& ctx) {
  const cg::Rect f = menuFrame(m, host);
  // A soft shadow, then the menu's light ground with a hairline edge.
  ctx.setFillColor(grey(0, 0.12));
  ctx.fillRoundedRect({{f.origin.x + 1, f.origin.y + 3}, f.size}, kMenuRadius);
  ctx.setFillColor(grey(0.98));
  ctx.setStrokeColor(grey(0, 0.2));
  ctx.setLineWidth(0.5);
  ctx.fillRoundedRect(f, kMenuRadius);
  ctx.strokeRoundedRect(f, kMenuRadius);
  for (std::size_t i = 0; i < m.entries.size(); ++i) {
    const cg::Rect r = menuEntryRect(m, host, i);
    const bool checked = static_cast<int>(i) == m.selected;
    const cg::Size s = cg::measureText(m.entries[i], m.style, std::nullopt);
    const double ty = r.origin.y + (r.size.height - s.height) / 2;
    ctx.setFillColor(colors::primary().cgColor());
    if (checked) {
      const cg::Size cs = cg::measureText("✓", m.style, std::nullopt);
      ctx.drawText("✓", {{r.origin.x + 7, ty}, cs}, m.style);
    }
    ctx.drawText(m.entries[i], {{r.origin.x + kCheckColumn, ty}, s}, m.style);
  }
}

}  // namespace ui
