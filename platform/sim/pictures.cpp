// Pictures of the simulated desktop: one window, or a whole display with its
// windows stacked by level and order, saved as PNG files.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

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

// --- backing stores -----------------------------------------------------------------
// Each window keeps what its content view drew last, as pixels and as the operations
// that drew them. A redraw records the operations again and paints only where they
// differ, the way a window server repaints the damaged part of a window.

bool sameStyle(const cg::TextStyle& a, const cg::TextStyle& b) {
  return a.font.size == b.font.size && a.font.weight == b.font.weight &&
         a.font.monospacedDigits == b.font.monospacedDigits && a.alignment == b.alignment &&
         a.lineLimit == b.lineLimit;
}

bool sameOp(const sim::DrawOp& a, const sim::DrawOp& b) {
  return a.op == b.op && cg::rectEqualToRect(a.rect, b.rect) && a.color == b.color && a.lineWidth == b.lineWidth &&
         a.text == b.text && a.alpha == b.alpha && a.radius == b.radius && sameStyle(a.style, b.style) &&
         a.colors == b.colors;
}

// The pixels an operation can touch, in a view of that height (y downwards), with room
// for half a stroke, antialiasing and the ink of glyphs beyond their lines.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return !(x1 > x0 && y1 > y0); }
  void add(const Box& o) {
    if (o.empty()) return;
    if (empty()) {
      *this = o;
      return;
    }
    x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0), x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
  }
};

Box touched(const sim::DrawOp& op, double height, bool flipped) {
  const cg::Rect& r = op.rect;
  double x0 = std::min(r.origin.x, r.origin.x + r.size.width), x1 = std::max(r.origin.x, r.origin.x + r.size.width);
  double y0 = std::min(r.origin.y, r.origin.y + r.size.height), y1 = std::max(r.origin.y, r.origin.y + r.size.height);
  if (!flipped) std::tie(y0, y1) = std::pair{height - y1, height - y0};
  double margin = op.lineWidth / 2 + 2;
  if (op.op == "text") margin = std::max(margin, op.style.font.size * 0.4);
  return {x0 - margin, y0 - margin, x1 + margin, y1 + margin};
}

struct Backing {
  std::weak_ptr<ns::Window> window;
  cairo_surface_t* surface = nullptr;
  int width = 0, height = 0;
  std::vector<sim::DrawOp> ops;
  bool painted = false;
};

std::map<ns::Window*, Backing>& backings() {
  // Never destroyed: windows held by the program's globals die after other statics.
  static auto* all = new std::map<ns::Window*, Backing>();
  return *all;
}

void drop(Backing& b) {
  if (b.surface) cairo_surface_destroy(b.surface);
  b.surface = nullptr;
}

// The backing store of a window, sized to its content view; a new or resized one has
// nothing painted yet.
Backing& backingOf(ns::Window& w, int width, int height) {
  auto& all = backings();
  for (auto it = all.begin(); it != all.end();) {
    if (it->second.window.expired()) {
      drop(it->second);
      it = all.erase(it);
    } else {
      ++it;
    }
  }
  Backing& b = all[&w];
  if (b.window.expired()) b = Backing{w.weak_from_this()};
  if (!b.surface || b.width != width || b.height != height) {
    drop(b);
    b.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    b.width = width;
    b.height = height;
    b.painted = false;
  }
  return b;
}

std::vector<sim::DrawOp> record(ns::View& view) {
  std::vector<sim::DrawOp> ops;
  static cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  sim::detail::renderView(view, cr, &ops, false);
  cairo_destroy(cr);
  return ops;
}

// The content view's drawing as it is now, painted where it changed.
cairo_surface_t* upToDate(ns::Window& w, bool whole, cg::Rect* painted) {
  *painted = {};
  auto view = w.contentView();
  if (!view) return nullptr;
  const cg::Rect b = view->bounds();
  if (!drawable(b)) return nullptr;
  const int width = int(std::ceil(b.size.width)), height = int(std::ceil(b.size.height));
  Backing& store = backingOf(w, width, height);
  std::vector<sim::DrawOp> ops = record(*view);
  Box damage;
  bool all = whole || !store.painted;
  for (std::size_t i = 0; !all && i < std::max(ops.size(), store.ops.size()); ++i) {
    const sim::DrawOp* before = i < store.ops.size() ? &store.ops[i] : nullptr;
    const sim::DrawOp* after = i < ops.size() ? &ops[i] : nullptr;
    if (before && after && sameOp(*before, *after)) continue;
    for (const sim::DrawOp* op : {before, after}) {
      if (!op) continue;
      // A clip or translation that changed moves or cuts whatever follows it.
      if (op->op == "clip" || op->op == "translate") all = true;
      damage.add(touched(*op, b.size.height, view->isFlipped()));
    }
  }
  if (all) damage = {0, 0, double(width), double(height)};
  store.ops = std::move(ops);
  store.painted = true;
  const double x0 = std::max(0.0, std::floor(damage.x0)), y0 = std::max(0.0, std::floor(damage.y0));
  const double x1 = std::min(double(width), std::ceil(damage.x1)), y1 = std::min(double(height), std::ceil(damage.y1));
  if (!(x1 > x0 && y1 > y0)) return store.surface;
  cairo_t* cr = cairo_create(store.surface);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  sim::detail::renderView(*view, cr, nullptr);
  cairo_destroy(cr);
  cairo_surface_flush(store.surface);
  *painted = {{x0, y0}, {x1 - x0, y1 - y0}};
  return store.surface;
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

void dropBackingStores() {
  for (auto& [window, b] : backings()) drop(b);
  backings().clear();
}

}  // namespace sim::detail

namespace sim {

std::vector<DrawOp> drawWindow(ns::Window& window) {
  auto view = window.contentView();
  if (!view) return {};
  displayPending();
  return record(*view);
}

cg::Rect redrawWindow(ns::Window& window, bool whole) {
  displayPending();
  cg::Rect painted;
  upToDate(window, whole, &painted);
  return painted;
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
  const bool isMain = displayId == cg::mainDisplayID();
  bool barDrawn = false;
  for (ns::Window* w : visibleWindows()) {
    if (!barDrawn && w->level() > detail::kMainMenuWindowLevel) {
      detail::drawMenuBar(s.cr, d.size.width, isMain);
      barDrawn = true;
    }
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
    cairo_fill_preserve(s.cr);
    cairo_set_source_rgb(s.cr, 1, 1, 1);
    cairo_set_line_width(s.cr, 1.2);
    cairo_stroke(s.cr);
  }
  return s.save(path);
}

}  // namespace sim
