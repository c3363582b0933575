// System symbol images. No symbol font exists here, so each known name is a small
// icon of our own drawn with cairo on a unit square; unknown names answer nothing.
#include <cairo.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "platform/appkit.h"
#include "platform/sim/window_internal.h"

namespace {

using Draw = std::function<void(cairo_t*)>;  // on a unit square, y downwards, source colour set

// Starts a new sub-path so that no line joins an earlier current point to the circle. The line
// width of 0.08 stays set afterwards, and the question mark and info icons stroke their marks with
// it without setting their own.
void ring(cairo_t* cr, double r = 0.42) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0.5, 0.5, r, 0, 2 * M_PI);
  cairo_set_line_width(cr, 0.08);
  cairo_stroke(cr);
}

void disc(cairo_t* cr) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0.5, 0.5, 0.46, 0, 2 * M_PI);
  cairo_fill(cr);
}

// Punches a mark out of a filled shape drawn before it.
void knockOut(cairo_t* cr, const std::function<void()>& mark) {
  // The restore brings back the normal operator along with any line width or cap the mark changed.
  // Clearing acts on whatever surface is being drawn to, so the shape has to be on a mask or group
  // of its own.
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  mark();
  cairo_restore(cr);
}

void check(cairo_t* cr) {
  cairo_move_to(cr, 0.3, 0.52);
  cairo_line_to(cr, 0.45, 0.66);
  cairo_line_to(cr, 0.72, 0.36);
  cairo_set_line_width(cr, 0.1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// A hand seen from its back, the index finger raised to its tip at (tipX, tipY): the
// palm, three folded fingers and the thumb.
void hand(cairo_t* cr, double tipX, double tipY) {
  // The round cap reaches half the line width, 0.075, past the given tip, so a tip at y 0.12 shows
  // up to 0.045. The cap stays round for what the icon strokes next.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 0.15);
  cairo_move_to(cr, 0.4, 0.6);
  cairo_line_to(cr, tipX, tipY);
  cairo_stroke(cr);
  // The palm, rounded, under the folded fingers' knuckles.
  cairo_new_sub_path(cr);
  // With y downwards, this quarter circle runs from the bottom (0.44, 0.94) to the left side
  // (0.27, 0.77). The arc further down adds the right side itself, since cairo joins the current
  // point to an arc's start.
  cairo_arc(cr, 0.44, 0.77, 0.17, M_PI / 2, M_PI);
  cairo_line_to(cr, 0.27, 0.55);
  cairo_line_to(cr, 0.78, 0.55);
  cairo_arc(cr, 0.62, 0.77, 0.17, 0, M_PI / 2);
  cairo_close_path(cr);
  cairo_fill(cr);
  // The knuckles are centred on the palm's upper edge at 0.55, so their upper halves stand out as
  // bumps up to 0.48.
  for (double x : {0.53, 0.65, 0.75}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, 0.55, 0.07, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  cairo_set_line_width(cr, 0.12);
  cairo_move_to(cr, 0.3, 0.72);
  cairo_line_to(cr, 0.14, 0.56);
  cairo_stroke(cr);
}

// With `dir` 1 the two strokes trail below the tip and the head points up; with -1 it points down.
// For (0.5, 0.74, -1) they start at (0.34, 0.58) and (0.66, 0.58).
void arrowHead(cairo_t* cr, double x, double y, double dir) {
  cairo_move_to(cr, x - 0.16, y + dir * 0.16);
  cairo_line_to(cr, x, y);
  cairo_line_to(cr, x + 0.16, y + dir * 0.16);
  cairo_set_line_width(cr, 0.08);
  cairo_stroke(cr);
}

// A four-pointed star with curved sides.
void star(cairo_t* cr, double cx, double cy, double r) {
  const double k = 0.16 * r;  // how far the sides bow out from the centre
  cairo_move_to(cr, cx, cy - r);
  // Both control points of each side coincide close to the centre, which pulls the side inwards.
  // For r = 0.36, k is 0.0576 and the middle of a side lies 0.088 from the centre on each axis,
  // where a straight side would be at 0.18.
  cairo_curve_to(cr, cx + k, cy - k, cx + k, cy - k, cx + r, cy);
  cairo_curve_to(cr, cx + k, cy + k, cx + k, cy + k, cx, cy + r);
  cairo_curve_to(cr, cx - k, cy + k, cx - k, cy + k, cx - r, cy);
  cairo_curve_to(cr, cx - k, cy - k, cx - k, cy - k, cx, cy - r);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// Built on the first call and constant from then on, so references to its entries stay valid. Each
// icon must use up its path with a stroke or fill; widths and caps may stay changed, as drawIcon
// restores them.
const std::map<std::string, Draw>& icons() {
  static const std::map<std::string, Draw> table = {
      {"hand.tap", [](cairo_t* cr) { hand(cr, 0.4, 0.22); cairo_arc(cr, 0.4, 0.22, 0.18, 1.1 * M_PI, 1.9 * M_PI);
         // Angles from 1.1 to 1.9 pi pass over the top because y points down, so the arc curves
         // above the fingertip.
         cairo_set_line_width(cr, 0.05); cairo_stroke(cr); }},
      {"hand.point.up.left", [](cairo_t* cr) { hand(cr, 0.22, 0.12); }},
      {"hand.draw", [](cairo_t* cr) { hand(cr, 0.5, 0.14); cairo_move_to(cr, 0.5, 0.06);
         cairo_curve_to(cr, 0.65, 0.0, 0.72, 0.3, 0.88, 0.12); cairo_set_line_width(cr, 0.06); cairo_stroke(cr); }},
      {"display", [](cairo_t* cr) { cairo_rectangle(cr, 0.08, 0.15, 0.84, 0.55); cairo_set_line_width(cr, 0.08);
         cairo_stroke(cr); cairo_rectangle(cr, 0.3, 0.8, 0.4, 0.07); cairo_fill(cr); }},
      // The status menu's.
      {"exclamationmark.triangle", [](cairo_t* cr) { cairo_move_to(cr, 0.5, 0.1); cairo_line_to(cr, 0.93, 0.86);
         cairo_line_to(cr, 0.07, 0.86); cairo_close_path(cr); cairo_set_line_width(cr, 0.08);
         cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); cairo_stroke(cr); cairo_move_to(cr, 0.5, 0.38);
         cairo_line_to(cr, 0.5, 0.6); cairo_stroke(cr); cairo_arc(cr, 0.5, 0.72, 0.045, 0, 2 * M_PI); cairo_fill(cr); }},
      {"arrow.down.circle", [](cairo_t* cr) { ring(cr); cairo_move_to(cr, 0.5, 0.26); cairo_line_to(cr, 0.5, 0.72);
         cairo_set_line_width(cr, 0.08); cairo_stroke(cr); arrowHead(cr, 0.5, 0.74, -1); }},
      {"pause.circle", [](cairo_t* cr) { ring(cr); cairo_rectangle(cr, 0.37, 0.32, 0.08, 0.36);
         cairo_rectangle(cr, 0.55, 0.32, 0.08, 0.36); cairo_fill(cr); }},
      {"laptopcomputer", [](cairo_t* cr) { cairo_rectangle(cr, 0.18, 0.22, 0.64, 0.44); cairo_set_line_width(cr, 0.07);
         cairo_stroke(cr); cairo_rectangle(cr, 0.05, 0.72, 0.9, 0.08); cairo_fill(cr); }},
      {"dot.viewfinder", [](cairo_t* cr) { cairo_set_line_width(cr, 0.07);
         for (double cx : {0.1, 0.9}) for (double cy : {0.1, 0.9}) { const double dx = cx < 0.5 ? 0.22 : -0.22;
           // The offsets point inwards from each corner: at cx = 0.9, dx is -0.22 and the arm runs
           // from 0.68 to 0.9. All four brackets are gathered into one path and stroked together
           // below.
           const double dy = cy < 0.5 ? 0.22 : -0.22; cairo_move_to(cr, cx + dx, cy); cairo_line_to(cr, cx, cy);
           cairo_line_to(cr, cx, cy + dy); }
         cairo_stroke(cr); cairo_arc(cr, 0.5, 0.5, 0.12, 0, 2 * M_PI); cairo_fill(cr); }},
      {"arrow.clockwise", [](cairo_t* cr) { cairo_arc(cr, 0.5, 0.55, 0.33, -M_PI * 0.35, M_PI * 1.45);
         // The arc leaves a gap of 0.2 pi near the top, between 1.45 and 1.65 pi, and the filled
         // triangle covers its end at -0.35 pi.
         cairo_set_line_width(cr, 0.08); cairo_stroke(cr); cairo_move_to(cr, 0.62, 0.1);
         cairo_line_to(cr, 0.8, 0.27); cairo_line_to(cr, 0.56, 0.33); cairo_close_path(cr); cairo_fill(cr); }},
      {"arrow.triangle.2.circlepath", [](cairo_t* cr) { cairo_set_line_width(cr, 0.08);
         // Each half is stroked before the next begins; otherwise cairo would draw a line from the
         // end of one arc to the start of the other.
         cairo_arc(cr, 0.5, 0.5, 0.32, M_PI * 1.1, M_PI * 1.9); cairo_stroke(cr);
         cairo_arc(cr, 0.5, 0.5, 0.32, M_PI * 0.1, M_PI * 0.9); cairo_stroke(cr);
         cairo_move_to(cr, 0.72, 0.22); cairo_line_to(cr, 0.9, 0.42); cairo_line_to(cr, 0.66, 0.44); cairo_fill(cr);
         cairo_move_to(cr, 0.28, 0.78); cairo_line_to(cr, 0.1, 0.58); cairo_line_to(cr, 0.34, 0.56); cairo_fill(cr); }},
      {"gearshape", [](cairo_t* cr) { for (int i = 0; i < 8; ++i) { const double a = i * M_PI / 4;
           // Eight short spokes, 45 degrees apart, become the teeth through the thick stroke
           // below. The ring then sets its own thinner width.
           cairo_move_to(cr, 0.5 + 0.3 * std::cos(a), 0.5 + 0.3 * std::sin(a));
           cairo_line_to(cr, 0.5 + 0.45 * std::cos(a), 0.5 + 0.45 * std::sin(a)); }
         cairo_set_line_width(cr, 0.13); cairo_stroke(cr); ring(cr, 0.3); cairo_arc(cr, 0.5, 0.5, 0.1, 0, 2 * M_PI);
         cairo_fill(cr); }},
      {"power", [](cairo_t* cr) { cairo_arc(cr, 0.5, 0.55, 0.34, -M_PI * 0.3, M_PI * 1.3); cairo_set_line_width(cr, 0.08);
         // The arc stays open from 1.3 to 1.7 pi, centred on the top, where the upright bar passes
         // through.
         cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND); cairo_stroke(cr); cairo_move_to(cr, 0.5, 0.1);
         cairo_line_to(cr, 0.5, 0.5); cairo_stroke(cr); }},
      {"arrow.up.and.down", [](cairo_t* cr) { cairo_move_to(cr, 0.5, 0.1); cairo_line_to(cr, 0.5, 0.9);
         cairo_set_line_width(cr, 0.08); cairo_stroke(cr); arrowHead(cr, 0.5, 0.1, 1); arrowHead(cr, 0.5, 0.9, -1); }},
      {"sparkles", [](cairo_t* cr) { star(cr, 0.4, 0.58, 0.36); star(cr, 0.76, 0.2, 0.19); star(cr, 0.82, 0.78, 0.13); }},
      {"square.stack.3d.up", [](cairo_t* cr) { cairo_set_line_width(cr, 0.07);
         for (int i = 0; i < 3; ++i) { cairo_rectangle(cr, 0.15 + i * 0.06, 0.5 - i * 0.17, 0.58, 0.36);
           cairo_stroke(cr); } }},
      {"cpu", [](cairo_t* cr) { cairo_rectangle(cr, 0.22, 0.22, 0.56, 0.56); cairo_set_line_width(cr, 0.08);
         cairo_stroke(cr); cairo_rectangle(cr, 0.38, 0.38, 0.24, 0.24); cairo_fill(cr);
         // p takes 0.34, 0.5 and 0.66, and each value gives one leg on every side of the chip,
         // twelve in all.
         for (int i = 0; i < 3; ++i) { double p = 0.34 + i * 0.16; cairo_move_to(cr, p, 0.05);
           cairo_line_to(cr, p, 0.22); cairo_move_to(cr, p, 0.78); cairo_line_to(cr, p, 0.95);
           cairo_move_to(cr, 0.05, p); cairo_line_to(cr, 0.22, p); cairo_move_to(cr, 0.78, p);
           cairo_line_to(cr, 0.95, p); } cairo_set_line_width(cr, 0.05); cairo_stroke(cr); }},
      {"questionmark.circle", [](cairo_t* cr) { ring(cr); cairo_arc(cr, 0.5, 0.4, 0.13, M_PI, 2.3 * M_PI);
         // The line goes on from the end of the hook's arc, about (0.58, 0.51), so hook and stem
         // are one stroke.
         cairo_line_to(cr, 0.5, 0.6); cairo_stroke(cr); cairo_arc(cr, 0.5, 0.73, 0.05, 0, 2 * M_PI); cairo_fill(cr); }},
      {"info.circle", [](cairo_t* cr) { ring(cr); cairo_move_to(cr, 0.5, 0.45); cairo_line_to(cr, 0.5, 0.75);
         cairo_stroke(cr); cairo_arc(cr, 0.5, 0.3, 0.05, 0, 2 * M_PI); cairo_fill(cr); }},
      {"checkmark.circle", [](cairo_t* cr) { ring(cr); check(cr); }},
      {"checkmark.circle.fill", [](cairo_t* cr) { disc(cr); knockOut(cr, [cr] { check(cr); }); }},
      {"exclamationmark.circle.fill", [](cairo_t* cr) { disc(cr); knockOut(cr, [cr] {
         cairo_move_to(cr, 0.5, 0.24); cairo_line_to(cr, 0.5, 0.56); cairo_set_line_width(cr, 0.1);
         cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND); cairo_stroke(cr);
         cairo_arc(cr, 0.5, 0.74, 0.06, 0, 2 * M_PI); cairo_fill(cr); }); }},
      {"checkmark.seal.fill", [](cairo_t* cr) { for (int i = 0; i < 24; ++i) {
           // Points 15 degrees apart alternate between radius 0.48 and 0.4, which gives twelve
           // teeth.
           double a = i * M_PI / 12, r = i % 2 ? 0.4 : 0.48;
           if (i == 0) cairo_move_to(cr, 0.5 + r * std::cos(a), 0.5 + r * std::sin(a));
           else cairo_line_to(cr, 0.5 + r * std::cos(a), 0.5 + r * std::sin(a)); }
         cairo_close_path(cr); cairo_fill(cr); knockOut(cr, [cr] { check(cr); }); }},
      {"arrow.down.circle.fill", [](cairo_t* cr) { disc(cr); knockOut(cr, [cr] {
         cairo_move_to(cr, 0.5, 0.25); cairo_line_to(cr, 0.5, 0.72); cairo_set_line_width(cr, 0.09);
         cairo_stroke(cr); arrowHead(cr, 0.5, 0.74, -1); }); }},
      {"cursorarrow", [](cairo_t* cr) { cairo_move_to(cr, 0.3, 0.08); cairo_line_to(cr, 0.3, 0.85);
         cairo_line_to(cr, 0.48, 0.67); cairo_line_to(cr, 0.62, 0.95); cairo_line_to(cr, 0.72, 0.9);
         cairo_line_to(cr, 0.58, 0.62); cairo_line_to(cr, 0.82, 0.62); cairo_close_path(cr); cairo_fill(cr); }},
  };
  return table;
}

}  // namespace

namespace sim::detail {

// Looks in the same table as drawSymbolPath, so a name accepted here also has an icon to draw.
bool symbolKnown(const std::string& name) { return icons().count(name) != 0; }

namespace {

// Draws the icon on a unit square scaled to `side` at (x, y).
void drawIcon(cairo_t* cr, const Draw& icon, double x, double y, double side) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // Line widths scale with the icon: 0.08 at a side of 16 becomes 1.28 units.
  cairo_scale(cr, side, side);
  icon(cr);
  cairo_restore(cr);
}

// Icons are drawn at a few sizes again and again: each is kept as a mask, made once
// for its name, size and place within a pixel (in eighths), and painted in the
// source colour. Clearing marks out of a mask leaves what lies below untouched.
class MaskCache {
 public:
  // The cache keeps ownership of the returned surface. The caller must not destroy it, and should
  // use it before the next call, which may empty the cache.
  cairo_surface_t* get(const std::string& name, const Draw& icon, double side, double fx, double fy) {
    Key key{name, side, static_cast<int>(std::lround(fx * 8)), static_cast<int>(std::lround(fy * 8))};
    if (auto it = masks_.find(key); it != masks_.end()) return it->second;
    if (masks_.size() >= kMaxMasks) clear();
    // One pixel of room is for the offset, which can round up to a whole pixel (0.97 becomes 8/8),
    // and one is spare: a side of 16 gives 18.
    const int extent = static_cast<int>(std::ceil(side)) + 2;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, extent, extent);
    cairo_t* mcr = cairo_create(mask);
    cairo_set_source_rgba(mcr, 0, 0, 0, 1);
    // Draws at the rounded offset, not the one passed in, so the mask does not depend on which
    // caller came first: 0.3 is stored as 2 and drawn at 0.25.
    drawIcon(mcr, icon, std::get<2>(key) / 8.0, std::get<3>(key) / 8.0, side);
    cairo_destroy(mcr);
    cairo_surface_flush(mask);
    masks_.emplace(std::move(key), mask);
    return mask;
  }

 private:
  static constexpr std::size_t kMaxMasks = 512;
  using Key = std::tuple<std::string, double, int, int>;
  // Gives up the one reference held for each mask; the map would drop only the pointers.
  void clear() {
    for (auto& [key, mask] : masks_) cairo_surface_destroy(mask);
    masks_.clear();
  }
  std::map<Key, cairo_surface_t*> masks_;
};

MaskCache& masks() {
  static auto* cache = new MaskCache();  // never destroyed: icons are drawn until the end
  return *cache;
}

constexpr double kLargestMask = 512;  // larger icons are drawn directly

}  // namespace

bool drawSymbolPath(cairo_t* cr, const std::string& name, double x, double y, double w, double h) {
  auto it = icons().find(name);
  // Written as negated comparisons so that a NaN size is refused as well as zero and negative
  // ones.
  if (it == icons().end() || !(w > 0) || !(h > 0)) return false;
  const double side = std::min(w, h);
  // Centres the square in the rectangle: 40 by 20 gives a side of 20, moved 10 to the right.
  const double ix = x + (w - side) / 2, iy = y + (h - side) / 2;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_save(cr);
  // Any translation passes this test; scaling, rotation or a flip does not, since the masks are
  // made at one unit per pixel.
  if (m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && side <= kLargestMask) {
    // Upright at whole scale: the mask goes on whole device pixels, the icon's
    // fraction of a pixel drawn inside it.
    double dx = ix, dy = iy;
    cairo_user_to_device(cr, &dx, &dy);
    // Rounding down keeps the fraction from 0 up to 1 for negative positions too: -0.25 gives
    // 0.75, counted from pixel -1.
    const double fx = dx - std::floor(dx), fy = dy - std::floor(dy);
    cairo_mask_surface(cr, masks().get(name, it->second, side, fx, fy), ix - fx, iy - fy);
  } else {
    // Clearing marks out of the icon must not clear what lies below it.
    cairo_rectangle(cr, x, y, w, h);
    // The clip also limits the size of the temporary group pushed next.
    cairo_clip(cr);
    cairo_push_group(cr);
    drawIcon(cr, it->second, ix, iy, side);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
  }
  // Also brings back the caller's source, which the group replaced, and lifts the clip.
  cairo_restore(cr);
  return true;
}

}  // namespace sim::detail

namespace ns {

std::optional<Image> Image::systemSymbolNamed(const std::string& name,
                                             std::optional<std::string> accessibilityDescription) {
  // An unknown name is turned away before an Image is made, so the caller has to handle the empty
  // result.
  if (!sim::detail::symbolKnown(name)) return std::nullopt;
  return Image(name, std::move(accessibilityDescription));
}

}  // namespace ns
