// Colour values: components held between 0 and 1, and hue, saturation and brightness.
#include <cmath>

#include "platform/appkit.h"

namespace ns {

// colorWithHSBA converts to RGB and hands over to colorWithRGBA, which does the final clamping,
// alpha included; colorWithAlphaComponent changes a copy, so the original colour stays as it was.
Color Color::colorWithRGBA(double r, double g, double b, double a) {
  Color c;
  c.c_ = {cg::clamp01(r), cg::clamp01(g), cg::clamp01(b), cg::clamp01(a)};
  return c;
}

Color Color::colorWithHSBA(double hue, double s, double v, double a) {
  double h = std::isfinite(hue) ? hue - std::floor(hue) : 0;  // hue wraps around the circle
  s = cg::clamp01(s);
  v = cg::clamp01(v);
  const double h6 = h * 6;
  // A tiny negative hue such as -1e-20 rounds to h = 1, so h6 is 6; the % 6 brings that back to
  // row 0 instead of past the table.
  const int i = static_cast<int>(std::floor(h6)) % 6;
  const double f = h6 - std::floor(h6);
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  double rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  return colorWithRGBA(rgb[i][0], rgb[i][1], rgb[i][2], a);
}

Color Color::clearColor() { return colorWithRGBA(0, 0, 0, 0); }

Color Color::colorWithAlphaComponent(double alpha) const {
  Color c = *this;
  c.c_.a = cg::clamp01(alpha);
  return c;
}

}  // namespace ns
