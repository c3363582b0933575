// Backing stores of the simulated windows. Each window keeps what its content view drew
// last, as pixels and as the operations that drew them. A redraw records the operations
// again and paints only where they differ, the way a window server repaints the
// damaged part of a window.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/sim/window_internal.h"

namespace {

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

}  // namespace

namespace sim::detail {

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
  detail::upToDate(window, whole, &painted);
  return painted;
}

}  // namespace sim
