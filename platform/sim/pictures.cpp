// Pictures of the simulated desktop: one window, or a whole display with its
// windows stacked by level and order, saved as PNG files.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/displays.h"
#include "platform/sim/events_control.h"
#include "platform/sim/internal.h"
#include "platform/sim/window_internal.h"

namespace {

struct Surface {
  cairo_surface_t* surface;
  cairo_t* cr;
  Surface(double w, double h)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, int(std::ceil(w))),
                                           std::max(1, int(std::ceil(h))))),
        cr(cairo_create(surface)) {}
  ~Surface() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  bool save(const std::string& path) {
    cairo_surface_flush(surface);
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  }
};

// Sizes beyond this are refused rather than allocated.
constexpr double kMaxPictureSide = 16384;

bool drawable(const cg::Rect& r) {
  return std::isfinite(r.size.width) && std::isfinite(r.size.height) && r.size.width >= 1 && r.size.height >= 1 &&
         r.size.width <= kMaxPictureSide && r.size.height <= kMaxPictureSide;
}

void drawTitleBar(ns::Window& w, cairo_t* cr, double width) {
  const double h = ns::Window::kTitleBarHeight;
  cairo_rectangle(cr, 0, 0, width, h);
  cairo_set_source_rgb(cr, 0.91, 0.91, 0.91);
  cairo_fill(cr);
  cairo_move_to(cr, 0, h - 0.5);
  cairo_line_to(cr, width, h - 0.5);
  cairo_set_source_rgb(cr, 0.78, 0.78, 0.78);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // The three window buttons; only those the style allows are coloured.
  const double colours[3][3] = {{1.0, 0.37, 0.34}, {1.0, 0.74, 0.18}, {0.16, 0.79, 0.25}};
  const std::uint64_t masks[3] = {ns::kWindowStyleMaskClosable, ns::kWindowStyleMaskMiniaturizable,
                                  ns::kWindowStyleMaskResizable};
  for (int i = 0; i < 3; ++i) {
    cairo_arc(cr, sim::detail::kWindowButtonStep * (i + 1), h / 2, sim::detail::kWindowButtonRadius, 0, 2 * M_PI);
    if (w.styleMask() & masks[i])
      cairo_set_source_rgb(cr, colours[i][0], colours[i][1], colours[i][2]);
    else
      cairo_set_source_rgb(cr, 0.82, 0.82, 0.82);
    cairo_fill(cr);
  }
  cg::TextStyle style{{13, cg::FontWeight::semibold, false}, cg::TextAlignment::center, 1};
  const cg::Size ts = cg::measureText(w.title(), style, std::nullopt);
  cairo_save(cr);
  // Texts are drawn through a graphics context of their own.
  cairo_translate(cr, 0, (h - ts.height) / 2);
  struct TitleView : ns::View {
    std::string title;
    cg::TextStyle style;
    bool isFlipped() const override { return true; }
    void draw(const cg::Rect& r) override {
      auto* ctx = ns::GraphicsContext::current();
      ctx->setFillColor({0.2, 0.2, 0.2, 1});
      ctx->drawText(title, r, style);
    }
  } tv;
  tv.title = w.title();
  tv.style = style;
  tv.setFrame({{0, 0}, {width, ts.height}});
  sim::detail::renderView(tv, cr, nullptr);
  cairo_restore(cr);
}

}  // namespace

namespace sim::detail {

void renderWindow(ns::Window& w, cairo_t* cr) {
  const cg::Rect f = w.frame();
  const cg::Rect c = w.contentRect();
  const double top = f.size.height - c.size.height;
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, f.size.width, f.size.height);
  cairo_clip(cr);
  const cg::Color bg = w.backgroundColor().cgColor();
  cairo_set_source_rgba(cr, bg.r, bg.g, bg.b, w.isOpaque() ? 1.0 : bg.a);
  cairo_paint(cr);
  if (top > 0) drawTitleBar(w, cr, f.size.width);
  if (auto view = w.contentView()) {
    cairo_translate(cr, 0, top);
    renderView(*view, cr, nullptr);
  }
  cairo_restore(cr);
}

}  // namespace sim::detail

namespace sim {

std::vector<DrawOp> drawWindow(ns::Window& window) {
  std::vector<DrawOp> ops;
  auto view = window.contentView();
  if (!view) return ops;
  displayPending();
  const cg::Rect b = view->bounds();
  Surface s(std::clamp(b.size.width, 1.0, kMaxPictureSide), std::clamp(b.size.height, 1.0, kMaxPictureSide));
  detail::renderView(*view, s.cr, &ops);
  return ops;
}

bool saveWindowPNG(ns::Window& window, const std::string& path) {
  displayPending();
  const cg::Rect f = window.frame();
  if (!drawable(f)) return false;
  Surface s(f.size.width, f.size.height);
  detail::renderWindow(window, s.cr);
  return s.save(path);
}

bool saveDisplayPNG(std::uint32_t displayId, const std::string& path) {
  displayPending();
  const cg::Rect d = cg::displayBounds(displayId);
  if (!drawable(d)) return false;
  const double mainHeight = cg::displayBounds(cg::mainDisplayID()).size.height;
  Surface s(d.size.width, d.size.height);
  // The desktop picture: a quiet blue-grey gradient.
  cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, 0, d.size.height);
  cairo_pattern_add_color_stop_rgb(bg, 0, 0.36, 0.45, 0.58);
  cairo_pattern_add_color_stop_rgb(bg, 1, 0.18, 0.22, 0.32);
  cairo_set_source(s.cr, bg);
  cairo_paint(s.cr);
  cairo_pattern_destroy(bg);
  for (ns::Window* w : visibleWindows()) {
    const cg::Rect f = w->frame();
    if (!drawable(f)) continue;
    // Screen coordinates (y upwards) to this display's picture (y downwards).
    const double gx = f.origin.x - d.origin.x;
    const double gy = (mainHeight - (f.origin.y + f.size.height)) - d.origin.y;
    if (gx >= d.size.width || gy >= d.size.height || gx + f.size.width <= 0 || gy + f.size.height <= 0) continue;
    Surface ws(f.size.width, f.size.height);
    detail::renderWindow(*w, ws.cr);
    if (w->hasShadow() && w->isOpaque()) {
      cairo_rectangle(s.cr, gx + 2, gy + 4, f.size.width, f.size.height);
      cairo_set_source_rgba(s.cr, 0, 0, 0, 0.25);
      cairo_fill(s.cr);
    }
    cairo_set_source_surface(s.cr, ws.surface, gx, gy);
    cairo_paint(s.cr);
  }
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
    cairo_fill_preserve(s.cr);
    cairo_set_source_rgb(s.cr, 1, 1, 1);
    cairo_set_line_width(s.cr, 1.2);
    cairo_stroke(s.cr);
  }
  return s.save(path);
}

}  // namespace sim
