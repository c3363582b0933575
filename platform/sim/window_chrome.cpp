// A simulated window as the window server shows it: its background, the title bar
// with its three buttons and its title, and its content view's backing store.
#include <cairo.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/sim/window_internal.h"

namespace {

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
    cairo_arc(cr, sim::detail::kTitleButtonFirstX + i * sim::detail::kTitleButtonStep, h / 2,
              sim::detail::kTitleButtonRadius, 0, 2 * M_PI);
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
  cg::Rect painted;
  if (cairo_surface_t* content = upToDate(w, false, &painted)) {
    cairo_set_source_surface(cr, content, 0, top);
    cairo_paint(cr);
  }
  cairo_restore(cr);
}

}  // namespace sim::detail
