// Pictures of the simulated desktop: one window, or a whole display with its
// windows stacked by level and order, saved as PNG files.
#include <cairo.h>

#include <string>

#include "platform/displays.h"
#include "platform/sim/events_control.h"
#include "platform/sim/window_internal.h"

namespace sim {

// Renders windows off screen and writes the result as a PNG. Both functions first flush pending
// display work, then give up with false if the area is not drawable. A display is painted from
// back to front: background, windows with the menu bar slotted in by level, and the cursor on top.
bool saveWindowPNG(ns::Window& window, const std::string& path) {
  displayPending();
  const cg::Rect f = window.frame();
  if (!detail::drawable(f)) return false;
  detail::Surface s(f.size.width, f.size.height);
  detail::renderWindow(window, s.cr);
  return s.save(path);
}

bool saveDisplayPNG(std::uint32_t displayId, const std::string& path) {
  displayPending();
  const cg::Rect d = cg::displayBounds(displayId);
  if (!detail::drawable(d)) return false;
  // Window frames count upwards from the bottom of the main display, so its height is needed even
  // for a picture of another display.
  const double mainHeight = cg::displayBounds(cg::mainDisplayID()).size.height;
  detail::Surface s(d.size.width, d.size.height);
  // The desktop picture: a quiet blue-grey gradient.
  cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, 0, d.size.height);
  cairo_pattern_add_color_stop_rgb(bg, 0, 0.36, 0.45, 0.58);
  cairo_pattern_add_color_stop_rgb(bg, 1, 0.18, 0.22, 0.32);
  cairo_set_source(s.cr, bg);
  cairo_paint(s.cr);
  // The context holds its own reference to the pattern, so this one is released here to avoid a
  // leak.
  cairo_pattern_destroy(bg);
  const bool isMain = displayId == cg::mainDisplayID();
  bool barDrawn = false;
  for (ns::Window* w : visibleWindows()) {
    // The bar goes in just before the first window above its level, so it covers those painted
    // earlier.
    if (!barDrawn && w->level() > detail::kMainMenuWindowLevel) {
      detail::drawMenuBar(s.cr, d.size.width, isMain);
      barDrawn = true;
    }
    const cg::Rect f = w->frame();
    if (!detail::drawable(f)) continue;
    // Screen coordinates (y upwards) to this display's picture (y downwards).
    const double gx = f.origin.x - d.origin.x;
    // With a main display 900 high, a window at y = 100 and 300 high has its top at 900 - 400 =
    // 500.
    const double gy = (mainHeight - (f.origin.y + f.size.height)) - d.origin.y;
    // Skips windows wholly outside; cairo clips those partly inside.
    if (gx >= d.size.width || gy >= d.size.height || gx + f.size.width <= 0 || gy + f.size.height <= 0) continue;
    detail::Surface ws(f.size.width, f.size.height);
    detail::renderWindow(*w, ws.cr);
    if (w->hasShadow() && w->isOpaque()) {
      cairo_rectangle(s.cr, gx + 2, gy + 4, f.size.width, f.size.height);
      cairo_set_source_rgba(s.cr, 0, 0, 0, 0.25);
      cairo_fill(s.cr);
    }
    cairo_set_source_surface(s.cr, ws.surface, gx, gy);
    cairo_paint(s.cr);
  }
  // With no window above the bar's level, the loop has not drawn it.
  if (!barDrawn) detail::drawMenuBar(s.cr, d.size.width, isMain);
  // The cursor, an arrow with a white rim.
  const cg::Point c = sim::cursorLocation();
  const double cx = c.x - d.origin.x, cy = c.y - d.origin.y;
  if (cx >= 0 && cy >= 0 && cx < d.size.width && cy < d.size.height) {
    cairo_move_to(s.cr, cx, cy);
    cairo_line_to(s.cr, cx, cy + 17);
    cairo_line_to(s.cr, cx + 4.5, cy + 13);
    cairo_line_to(s.cr, cx + 8, cy + 20);
    cairo_line_to(s.cr, cx + 10.5, cy + 19);
    cairo_line_to(s.cr, cx + 7.5, cy + 12);
    cairo_line_to(s.cr, cx + 12.5, cy + 12);
    cairo_close_path(s.cr);
    cairo_set_source_rgb(s.cr, 0, 0, 0);
    // Keeps the path, which the white stroke below uses again.
    cairo_fill_preserve(s.cr);
    cairo_set_source_rgb(s.cr, 1, 1, 1);
    cairo_set_line_width(s.cr, 1.2);
    cairo_stroke(s.cr);
  }
  return s.save(path);
}

}  // namespace sim
