// Drawing on the simulated desktop: the cairo-backed graphics context that views draw
// into (recording what they draw for the control API) and text laid out with pango
// (DejaVu Sans, then Noto Sans CJK for Chinese, Japanese and Korean; fontconfig
// falls back to Noto Color Emoji for emoji).
#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <map>
#include <cmath>
#include <memory>
#include <tuple>

#include "platform/appkit.h"
#include "platform/posix/shape_clip.h"
#include "platform/sim/window_internal.h"

namespace {

cairo_t* measuringContext() {
  static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  static cairo_t* cr = cairo_create(surface);
  return cr;
}

// One context for every layout: views draw texts upright at whole scale, so a layout
// shaped once serves every drawing of it.
PangoContext* textContext() {
  static PangoContext* context = [] {
    PangoContext* c = pango_cairo_create_context(measuringContext());
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(c, opts);
    cairo_font_options_destroy(opts);
    return c;
  }();
  return context;
}

PangoLayout* makeLayout(const std::string& text, const cg::TextStyle& style, std::optional<double> maxWidth) {
  PangoLayout* layout = pango_layout_new(textContext());
  // DejaVu Sans first keeps every glyph it has. Chinese, Japanese and Korean text then
  // draws in Noto Sans CJK, named so that one face draws it whatever the locale and the
  // machine's other fonts (fontconfig alone picks a face by the locale).
  PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans,Noto Sans CJK JP");
  const double size = std::isfinite(style.font.size) && style.font.size > 0 ? style.font.size : 13;
  // Our drawing units are points, and a font's size is its em height in points.
  pango_font_description_set_absolute_size(desc, size * 0.86 * PANGO_SCALE);
  PangoWeight weight = PANGO_WEIGHT_NORMAL;
  switch (style.font.weight) {
    case cg::FontWeight::regular: weight = PANGO_WEIGHT_NORMAL; break;
    case cg::FontWeight::medium: weight = PANGO_WEIGHT_MEDIUM; break;
    case cg::FontWeight::semibold: weight = PANGO_WEIGHT_SEMIBOLD; break;
    case cg::FontWeight::bold: weight = PANGO_WEIGHT_BOLD; break;
  }
  pango_font_description_set_weight(desc, weight);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  // DejaVu Sans draws its digits at one width already, so fixed-width digits need nothing more.
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  // A width beyond what pango counts wraps nothing.
  if (maxWidth && *maxWidth > 0 && *maxWidth * PANGO_SCALE < INT_MAX) {
    pango_layout_set_width(layout, static_cast<int>(*maxWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  if (style.lineLimit > 0) {
    pango_layout_set_height(layout, -style.lineLimit);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  }
  switch (style.alignment) {
    case cg::TextAlignment::leading: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
    case cg::TextAlignment::center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
    case cg::TextAlignment::trailing: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
  }
  return layout;
}

// Laying a text out is most of the cost of measuring and drawing it, and views measure
// and draw the same texts at every build: the layouts are kept, up to a bound in number
// and in the bytes of their texts (a long text edited key by key would fill it).
class LayoutCache {
 public:
  PangoLayout* get(const std::string& text, const cg::TextStyle& style, std::optional<double> maxWidth) {
    // Widths that wrap nothing alike are kept apart only as far as pango counts them.
    const int width = maxWidth && *maxWidth > 0 && *maxWidth * PANGO_SCALE < INT_MAX
                          ? static_cast<int>(*maxWidth * PANGO_SCALE)
                          : -1;
    Key key{text, style.font.size, static_cast<int>(style.font.weight), static_cast<int>(style.alignment),
            style.lineLimit, width};
    if (auto it = layouts_.find(key); it != layouts_.end()) return it->second;
    if (layouts_.size() >= kMaxLayouts || textBytes_ + text.size() > kMaxTextBytes) clear();
    PangoLayout* layout = wrappedAlike(key);
    if (layout)
      g_object_ref(layout);
    else
      layout = makeLayout(text, style, maxWidth);
    layouts_.emplace(std::move(key), layout);
    textBytes_ += text.size();
    return layout;
  }

 private:
  static constexpr std::size_t kMaxLayouts = 4096;
  static constexpr std::size_t kMaxTextBytes = 16 << 20;
  using Key = std::tuple<std::string, double, int, int, int, int>;
  void clear() {
    for (auto& [key, layout] : layouts_) g_object_unref(layout);
    layouts_.clear();
    textBytes_ = 0;
  }

  // Views measure a text at the width proposed to it, then draw it at the narrower width
  // it took. The layout wrapped at the next greater width serves when every line of it
  // fits the narrower one and starts at the left edge: its lines break where they would,
  // and nothing in it is placed by the width. Without a line limit only: an ellipsis
  // goes where the width ends.
  PangoLayout* wrappedAlike(const Key& key) const {
    const auto& [text, size, weight, alignment, lineLimit, width] = key;
    if (width < 0 || lineLimit != 0 || alignment != static_cast<int>(cg::TextAlignment::leading)) return nullptr;
    auto it = layouts_.lower_bound(key);
    if (it == layouts_.end()) return nullptr;
    const auto& [otherText, otherSize, otherWeight, otherAlignment, otherLimit, otherWidth] = it->first;
    if (otherText != text || otherSize != size || otherWeight != weight || otherAlignment != alignment ||
        otherLimit != lineLimit)
      return nullptr;
    PangoLayout* layout = it->second;
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    if (logical.width > width) return nullptr;
    bool atLeftEdge = true;
    PangoLayoutIter* lines = pango_layout_get_iter(layout);
    do {
      PangoRectangle line;
      pango_layout_iter_get_line_extents(lines, nullptr, &line);
      atLeftEdge = line.x == 0;
    } while (atLeftEdge && pango_layout_iter_next_line(lines));
    pango_layout_iter_free(lines);
    return atLeftEdge ? layout : nullptr;
  }

  std::map<Key, PangoLayout*> layouts_;
  std::size_t textBytes_ = 0;
};

PangoLayout* cachedLayout(const std::string& text, const cg::TextStyle& style, std::optional<double> maxWidth) {
  static auto* cache = new LayoutCache();  // never destroyed: texts are drawn until the end
  return cache->get(text, style, maxWidth);
}

void roundedPath(cairo_t* cr, const cg::Rect& r, double radius) {
  const double rad = posix::cornerRadius(r, radius);
  const double x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - rad, y + rad, rad, -M_PI / 2, 0);
  cairo_arc(cr, x + w - rad, y + h - rad, rad, 0, M_PI / 2);
  cairo_arc(cr, x + rad, y + h - rad, rad, M_PI / 2, M_PI);
  cairo_arc(cr, x + rad, y + rad, rad, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, const cg::Rect& r) {
  if (r.size.width <= 0 || r.size.height <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
  cairo_scale(cr, r.size.width / 2, r.size.height / 2);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

// Shapes that stay within this many units of the visible part go to cairo as
// they are; farther ones are cut first (cairo draws a shape at a cost that grows
// with its size, and its fixed-point numbers end a few million units out).
constexpr double kReach = 32768;

class CairoContext final : public cg::Context {
 public:
  CairoContext(cairo_t* cr, double height, bool flipped, std::vector<sim::DrawOp>* record, bool paint)
      : cr_(cr), height_(height), yUp_(!flipped), record_(record), paint_(paint) {
    cairo_save(cr_);
    if (yUp_) {
      cairo_translate(cr_, 0, height_);
      cairo_scale(cr_, 1, -1);
    }
  }
  ~CairoContext() override {
    while (!states_.empty()) restoreState();
    cairo_restore(cr_);
  }

  void saveState() override {
    cairo_save(cr_);
    states_.push_back({alpha_, std::nullopt});
  }
  void restoreState() override {
    if (states_.empty()) return;  // a restore without its save would undo our own
    State st = states_.back();
    states_.pop_back();
    if (st.rounded) {
      // What was drawn inside the rounded clip goes down through its shape at once.
      cairo_pop_group_to_source(cr_);
      cairo_set_matrix(cr_, &st.rounded->matrix);
      if (shapePath(st.rounded->rect, Shape::rounded, st.rounded->radius)) cairo_fill(cr_);
    }
    cairo_restore(cr_);
    alpha_ = st.alpha;
  }
  void translate(double dx, double dy) override {
    note("translate", {{dx, dy}, {0, 0}}, {});
    cairo_translate(cr_, dx, dy);
  }
  void setAlpha(double alpha) override { alpha_ *= cg::clamp01(alpha); }
  void clipToRoundedRect(const cg::Rect& rect, double radius) override {
    note("clip", rect, {}, {}, radius);
    if (!paint_) return;
    // Clipping every drawing to a rounded shape makes a mask for each of them; a
    // saved state instead clips to the rectangle, which is cheap, and gathers what is
    // drawn in a group that its restore lays down through the rounded shape once.
    const bool rounded = posix::cornerRadius(rect, radius) > 0;
    if (rounded && !states_.empty() && !states_.back().rounded && fit(rect) == Fit::asIs) {
      cairo_rectangle(cr_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
      cairo_clip(cr_);
      RoundedClip clip{rect, radius, {}};
      cairo_get_matrix(cr_, &clip.matrix);
      states_.back().rounded = clip;
      cairo_push_group(cr_);
      return;
    }
    if (!shapePath(rect, Shape::rounded, radius)) cairo_rectangle(cr_, 0, 0, 0, 0);  // nothing shows
    cairo_clip(cr_);
  }

  void setFillColor(const cg::Color& c) override { fill_ = c; }
  void setStrokeColor(const cg::Color& c) override { stroke_ = c; }
  void setLineWidth(double w) override { lineWidth_ = std::isfinite(w) && w >= 0 ? w : 1; }

  void fillRect(const cg::Rect& r) override {
    note("fillRect", r, fill_);
    if (!paint_) return;
    if (shapePath(r, Shape::rect)) fillPath();
  }
  void strokeRect(const cg::Rect& r) override {
    note("strokeRect", r, stroke_);
    if (!paint_) return;
    if (shapePath(r, Shape::rect)) strokePath();
  }
  void fillEllipseInRect(const cg::Rect& r) override {
    note("fillEllipse", r, fill_);
    if (!paint_) return;
    if (shapePath(r, Shape::ellipse)) fillPath();
  }
  void strokeEllipseInRect(const cg::Rect& r) override {
    note("strokeEllipse", r, stroke_);
    if (!paint_) return;
    if (shapePath(r, Shape::ellipse)) strokePath();
  }
  void fillRoundedRect(const cg::Rect& r, double radius) override {
    note("fillRoundedRect", r, fill_, {}, radius);
    if (!paint_) return;
    if (shapePath(r, Shape::rounded, radius)) fillPath();
  }
  void strokeRoundedRect(const cg::Rect& r, double radius) override {
    note("strokeRoundedRect", r, stroke_, {}, radius);
    if (!paint_) return;
    if (shapePath(r, Shape::rounded, radius)) strokePath();
  }
  void strokeLine(cg::Point a, cg::Point b) override {
    const cg::Rect bounds{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(b.x - a.x), std::abs(b.y - a.y)}};
    note("line", bounds, stroke_);
    if (!paint_) return;
    switch (fit(bounds)) {
      case Fit::hidden: return;
      case Fit::asIs: break;
      case Fit::cut: {
        auto part = posix::clipSegment(a, b, visible());
        if (!part) return;
        std::tie(a, b) = *part;
      }
    }
    cairo_move_to(cr_, a.x, a.y);
    cairo_line_to(cr_, b.x, b.y);
    strokePath();
  }
  void fillLinearGradient(const cg::Rect& r, cg::Point start, cg::Point end,
                          const std::vector<cg::Color>& colors) override {
    note("gradient", r, colors.empty() ? cg::Color{} : colors.front());
    if (record_ && !record_->empty()) record_->back().colors = colors;
    if (!paint_) return;
    if (colors.empty() || !finite(start) || !finite(end) || !shapePath(r, Shape::rect)) return;
    cairo_pattern_t* pat = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    for (std::size_t i = 0; i < colors.size(); ++i) {
      const double at = colors.size() == 1 ? 0 : double(i) / double(colors.size() - 1);
      const auto& c = colors[i];
      cairo_pattern_add_color_stop_rgba(pat, at, c.r, c.g, c.b, c.a * alpha_);
    }
    cairo_set_source(cr_, pat);
    cairo_fill(cr_);
    cairo_pattern_destroy(pat);
  }
  void drawText(const std::string& text, const cg::Rect& r, const cg::TextStyle& style) override {
    note("text", r, fill_, text);
    if (record_ && !record_->empty()) record_->back().style = style;
    if (!paint_) return;
    // A text runs from its rectangle's top-left corner; one that starts far off shows nothing.
    const cg::Point start{r.origin.x, yUp_ ? r.origin.y + r.size.height : r.origin.y};
    if (!finite(r) || !near(start)) return;
    cairo_save(cr_);
    upright(r);
    PangoLayout* layout = cachedLayout(text, style, r.size.width);
    setSource(fill_);
    cairo_move_to(cr_, 0, 0);
    pango_cairo_show_layout(cr_, layout);
    cairo_restore(cr_);
  }
  void drawSymbol(const std::string& name, const cg::Rect& r) override {
    note("symbol", r, fill_, name);
    if (!paint_) return;
    // A symbol is drawn as a whole; one too large to be drawn as it is is left out.
    if (fit(r) != Fit::asIs) return;
    cairo_save(cr_);
    upright(r);
    setSource(fill_);
    sim::detail::drawSymbolPath(cr_, name, 0, 0, r.size.width, r.size.height);
    cairo_restore(cr_);
  }

 private:
  // Moves the origin to the rectangle's top-left corner with y downwards, for texts and icons.
  void upright(const cg::Rect& r) {
    if (yUp_) {
      cairo_translate(cr_, r.origin.x, r.origin.y + r.size.height);
      cairo_scale(cr_, 1, -1);
    } else {
      cairo_translate(cr_, r.origin.x, r.origin.y);
    }
  }
  void setSource(const cg::Color& c) { cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a * alpha_); }
  void fillPath() {
    setSource(fill_);
    cairo_fill(cr_);
  }
  void strokePath() {
    setSource(stroke_);
    cairo_set_line_width(cr_, lineWidth_);
    cairo_stroke(cr_);
  }
  // The part of the drawing's space that can show: the clip's extents, with room
  // for half a line and the antialiasing around it.
  posix::Box visible() const {
    posix::Box b;
    cairo_clip_extents(cr_, &b.x0, &b.y0, &b.x1, &b.y1);
    const double margin = lineWidth_ / 2 + 2;
    return {b.x0 - margin, b.y0 - margin, b.x1 + margin, b.y1 + margin};
  }
  bool near(cg::Point p) const {
    const auto v = visible();
    return p.x >= v.x0 - kReach && p.x <= v.x1 + kReach && p.y >= v.y0 - kReach && p.y <= v.y1 + kReach;
  }
  static bool finite(cg::Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
  static bool finite(const cg::Rect& r) {
    return finite(r.origin) && std::isfinite(r.size.width) && std::isfinite(r.size.height);
  }

  // How a shape reaches cairo: not at all when nothing of it can show (or its numbers
  // are not finite), as it is while it stays near the visible part, else cut to it.
  enum class Fit { hidden, asIs, cut };
  Fit fit(const cg::Rect& r) const {
    if (!finite(r)) return Fit::hidden;
    const double x0 = std::min(r.origin.x, r.origin.x + r.size.width);
    const double x1 = std::max(r.origin.x, r.origin.x + r.size.width);
    const double y0 = std::min(r.origin.y, r.origin.y + r.size.height);
    const double y1 = std::max(r.origin.y, r.origin.y + r.size.height);
    const auto v = visible();
    if (x1 < v.x0 || x0 > v.x1 || y1 < v.y0 || y0 > v.y1) return Fit::hidden;
    return near({x0, y0}) && near({x1, y1}) ? Fit::asIs : Fit::cut;
  }

  enum class Shape { rect, rounded, ellipse };
  // Sets the shape's path; false when nothing of it can show.
  bool shapePath(const cg::Rect& r, Shape shape, double radius = 0) {
    const Fit f = fit(r);
    if (f == Fit::hidden) return false;
    if (f == Fit::asIs) {
      switch (shape) {
        case Shape::rect: cairo_rectangle(cr_, r.origin.x, r.origin.y, r.size.width, r.size.height); break;
        case Shape::rounded: roundedPath(cr_, r, radius); break;
        case Shape::ellipse: ellipsePath(cr_, r); break;
      }
      return true;
    }
    const auto outline = shape == Shape::rect      ? posix::rectOutline(r)
                         : shape == Shape::rounded ? posix::roundedRectOutline(r, radius)
                                                   : posix::ellipseOutline(r);
    const auto polygon = posix::clipConvex(outline, visible());
    if (polygon.empty()) return false;
    cairo_move_to(cr_, polygon[0].x, polygon[0].y);
    for (std::size_t i = 1; i < polygon.size(); ++i) cairo_line_to(cr_, polygon[i].x, polygon[i].y);
    cairo_close_path(cr_);
    return true;
  }

  void note(const char* op, const cg::Rect& r, const cg::Color& c, std::string text = {}, double radius = 0) {
    if (record_) record_->push_back({op, r, c, lineWidth_, std::move(text), alpha_, radius, {}, {}});
  }

  cairo_t* cr_;
  double height_;
  bool yUp_;
  std::vector<sim::DrawOp>* record_;
  bool paint_;  // false: operations are only recorded
  cg::Color fill_{0, 0, 0, 1}, stroke_{0, 0, 0, 1};
  double lineWidth_ = 1;
  double alpha_ = 1;
  struct RoundedClip {
    cg::Rect rect;
    double radius;
    cairo_matrix_t matrix;  // the space the rectangle is in
  };
  struct State {
    double alpha;
    std::optional<RoundedClip> rounded;  // a group waiting to be laid down at the restore
  };
  std::vector<State> states_;
};

cg::Context* currentContext = nullptr;

}  // namespace

namespace cg {

Size measureText(const std::string& text, const TextStyle& style, std::optional<double> maxWidth) {
  if (text.empty()) return {0, 0};
  PangoLayout* layout = cachedLayout(text, style, maxWidth);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return {std::ceil(double(logical.width) / PANGO_SCALE), std::ceil(double(logical.height) / PANGO_SCALE)};
}

}  // namespace cg

namespace ns {

cg::Context* GraphicsContext::current() { return currentContext; }

}  // namespace ns

namespace sim::detail {

void renderView(ns::View& view, cairo_t* cr, std::vector<DrawOp>* record, bool paint) {
  if (view.needsDisplay()) view.viewWillDraw();
  const cg::Rect b = view.bounds();
  CairoContext ctx(cr, b.size.height, view.isFlipped(), record, paint);
  cg::Context* previous = currentContext;
  currentContext = &ctx;
  view.draw(b);
  currentContext = previous;
  view.setNeedsDisplay(false);
}

}  // namespace sim::detail
