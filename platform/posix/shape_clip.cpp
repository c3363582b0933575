// Convex outlines and segments cut down to a box, as polygons that stay within a
// small tolerance of the outline.
#include "platform/posix/shape_clip.h"

#include <algorithm>
#include <cmath>

namespace posix {

namespace {

constexpr double kTolerance = 0.01;          // units an arc may stray from its polygon
constexpr int kMaxDepth = 64;                // halvings of a quarter turn, past what a double resolves
constexpr std::size_t kMaxPoints = 1 << 16;  // a bound on the work, whatever the numbers

cg::Point pointAt(const Arc& a, double t) {
  return {a.centre.x + a.rx * std::cos(t), a.centre.y + a.ry * std::sin(t)};
}

bool meets(const Box& box, double x0, double y0, double x1, double y1) {
  return x1 >= box.x0 && x0 <= box.x1 && y1 >= box.y0 && y0 <= box.y1;
}

// Adds the arc from p0 (excluded) to p1 as chords: fine where the arc may pass
// through the box, one chord where it cannot.
void addArc(const Arc& a, double t0, double t1, cg::Point p0, cg::Point p1, const Box& box, int depth,
            std::vector<cg::Point>& out) {
  const double m = (t0 + t1) / 2, h = (t1 - t0) / 2;
  // An arc of at most a quarter turn lies in the triangle of its ends and the
  // point where their tangents meet.
  const double k = 1 / std::cos(h);
  const cg::Point tip{a.centre.x + a.rx * std::cos(m) * k, a.centre.y + a.ry * std::sin(m) * k};
  const bool near = meets(box, std::min({p0.x, p1.x, tip.x}), std::min({p0.y, p1.y, tip.y}),
                          std::max({p0.x, p1.x, tip.x}), std::max({p0.y, p1.y, tip.y}));
  // How far the arc strays from its chord, at most: the larger radius times 1 - cos h.
  const double sagitta = std::max(a.rx, a.ry) * 2 * std::pow(std::sin(h / 2), 2);
  if (!near || sagitta <= kTolerance || depth == kMaxDepth || out.size() >= kMaxPoints) {
    out.push_back(p1);
    return;
  }
  const cg::Point pm = pointAt(a, m);
  addArc(a, t0, m, p0, pm, box, depth + 1, out);
  addArc(a, m, t1, pm, p1, box, depth + 1, out);
}

// Keeps the part of a convex polygon on one side of a line x = bound (or y = bound).
std::vector<cg::Point> clipSide(const std::vector<cg::Point>& poly, bool alongX, double bound, bool keepAbove) {
  auto coord = [alongX](cg::Point p) { return alongX ? p.x : p.y; };
  auto inside = [&](cg::Point p) { return keepAbove ? coord(p) >= bound : coord(p) <= bound; };
  auto crossing = [&](cg::Point a, cg::Point b) {
    // In halves, so that two huge coordinates cannot overflow their difference; an
    // edge along the side keeps its other coordinate exactly.
    const double t = (bound / 2 - coord(a) / 2) / (coord(b) / 2 - coord(a) / 2);
    const double oa = alongX ? a.y : a.x, ob = alongX ? b.y : b.x;
    const double other = oa == ob ? oa : oa * (1 - t) + ob * t;
    return alongX ? cg::Point{bound, other} : cg::Point{other, bound};
  };
  std::vector<cg::Point> out;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const cg::Point prev = poly[(i + poly.size() - 1) % poly.size()], cur = poly[i];
    if (inside(cur) != inside(prev)) out.push_back(crossing(prev, cur));
    if (inside(cur)) out.push_back(cur);
  }
  return out;
}

}  // namespace

std::vector<Arc> rectOutline(const cg::Rect& r) {
  const double x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
  return {{{x, y}, 0, 0, 0, 0}, {{x + w, y}, 0, 0, 0, 0}, {{x + w, y + h}, 0, 0, 0, 0}, {{x, y + h}, 0, 0, 0, 0}};
}

double cornerRadius(const cg::Rect& r, double radius) {
  return std::max(0.0, std::min({radius, r.size.width / 2, r.size.height / 2}));
}

std::vector<Arc> roundedRectOutline(const cg::Rect& r, double asked) {
  const double radius = cornerRadius(r, asked);
  const double x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
  return {{{x + w - radius, y + radius}, radius, radius, -M_PI / 2, 0},
          {{x + w - radius, y + h - radius}, radius, radius, 0, M_PI / 2},
          {{x + radius, y + h - radius}, radius, radius, M_PI / 2, M_PI},
          {{x + radius, y + radius}, radius, radius, M_PI, 3 * M_PI / 2}};
}

std::vector<Arc> ellipseOutline(const cg::Rect& r) {
  if (!(r.size.width > 0 && r.size.height > 0)) return {};
  const cg::Point c{r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
  const double rx = r.size.width / 2, ry = r.size.height / 2;
  std::vector<Arc> out;
  for (int q = 0; q < 4; ++q) out.push_back({c, rx, ry, q * M_PI / 2, (q + 1) * M_PI / 2});
  return out;
}

std::vector<cg::Point> clipConvex(const std::vector<Arc>& outline, const Box& box) {
  std::vector<cg::Point> poly;
  for (const Arc& a : outline) {
    const cg::Point start = pointAt(a, a.from);
    poly.push_back(start);
    if (a.rx > 0 || a.ry > 0) addArc(a, a.from, a.to, start, pointAt(a, a.to), box, 0, poly);
  }
  poly = clipSide(poly, true, box.x0, true);
  poly = clipSide(poly, true, box.x1, false);
  poly = clipSide(poly, false, box.y0, true);
  poly = clipSide(poly, false, box.y1, false);
  // Numbers near the largest doubles can still end up infinite: nothing is drawn of those.
  const bool finite = std::all_of(poly.begin(), poly.end(),
                                  [](cg::Point p) { return std::isfinite(p.x) && std::isfinite(p.y); });
  if (poly.size() < 3 || !finite) return {};
  return poly;
}

std::optional<std::pair<cg::Point, cg::Point>> clipSegment(cg::Point a, cg::Point b, const Box& box) {
  // The coordinate across as a function of the one along which the segment runs
  // most: its offset at 0 stays exact for ends far beyond the box, where the
  // usual a + t (b - a) rounds t to nothing.
  const bool alongX = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
  auto along = [alongX](cg::Point p) { return alongX ? p.x : p.y; };
  auto across = [alongX](cg::Point p) { return alongX ? p.y : p.x; };
  const double boxLo = alongX ? box.x0 : box.y0, boxHi = alongX ? box.x1 : box.y1;
  const double acrossLo = alongX ? box.y0 : box.x0, acrossHi = alongX ? box.y1 : box.x1;
  double lo = std::max(std::min(along(a), along(b)), boxLo), hi = std::min(std::max(along(a), along(b)), boxHi);
  // In halves, so that two huge coordinates cannot overflow their difference.
  const double du = along(b) / 2 - along(a) / 2;
  const double slope = du == 0 ? 0 : (across(b) / 2 - across(a) / 2) / du;  // at most 1 either way
  const double offset = across(a) - slope * along(a);
  if (slope != 0) {
    const double e0 = (acrossLo - offset) / slope, e1 = (acrossHi - offset) / slope;
    lo = std::max(lo, std::min(e0, e1));
    hi = std::min(hi, std::max(e0, e1));
  } else if (offset < acrossLo || offset > acrossHi) {
    return std::nullopt;
  }
  if (!(lo <= hi)) return std::nullopt;
  auto at = [&](double u) {
    const double v = slope * u + offset;
    return alongX ? cg::Point{u, v} : cg::Point{v, u};
  };
  if (along(a) <= along(b)) return std::pair{at(lo), at(hi)};
  return std::pair{at(hi), at(lo)};
}

}  // namespace posix
