// Drawing: colours by their components, fonts and text styles, the graphics context
// that views draw into, and the size a text takes.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace cg {

// A colour with red, green, blue and alpha components from 0 to 1.
struct Color {
  double r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color&) const = default;
};

// A colour component or an opacity held between 0 and 1; not a number counts as 0.
inline double clamp01(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }

inline bool rectEqualToRect(const Rect& a, const Rect& b) {
  return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
         a.size.height == b.size.height;
}

enum class FontWeight { regular, medium, semibold, bold };

struct Font {
  double size = 13;
  FontWeight weight = FontWeight::regular;
  bool monospacedDigits = false;
};

enum class TextAlignment { leading, center, trailing };

// A text laid out for drawing: at most `lineLimit` lines (0: no limit), wrapped at
// `maxWidth` when it is given.
struct TextStyle {
  Font font;
  TextAlignment alignment = TextAlignment::leading;
  int lineLimit = 0;
};

// A drawing surface. Coordinates are the current view's: y upwards unless the view is flipped.
class Context {
 public:
  virtual ~Context() = default;
  virtual void saveState() = 0;
  virtual void restoreState() = 0;
  virtual void translate(double dx, double dy) = 0;
  virtual void setAlpha(double alpha) = 0;  // multiplies everything drawn until restored
  virtual void clipToRoundedRect(const Rect& rect, double radius) = 0;

  virtual void setFillColor(const Color& color) = 0;
  virtual void setStrokeColor(const Color& color) = 0;
  virtual void setLineWidth(double width) = 0;
  virtual void fillRect(const Rect& rect) = 0;
  virtual void strokeRect(const Rect& rect) = 0;
  virtual void fillEllipseInRect(const Rect& rect) = 0;
  virtual void strokeEllipseInRect(const Rect& rect) = 0;
  virtual void fillRoundedRect(const Rect& rect, double radius) = 0;
  virtual void strokeRoundedRect(const Rect& rect, double radius) = 0;
  virtual void strokeLine(Point from, Point to) = 0;
  // Fills the rectangle with a linear gradient between two points, colours evenly spaced.
  virtual void fillLinearGradient(const Rect& rect, Point start, Point end, const std::vector<Color>& colors) = 0;
  // Draws the text inside the rectangle (top-aligned), in the fill colour.
  virtual void drawText(const std::string& utf8, const Rect& rect, const TextStyle& style) = 0;
  // Draws a system symbol image scaled into the rectangle, in the fill colour.
  virtual void drawSymbol(const std::string& name, const Rect& rect) = 0;
};

// The size a text takes; `maxWidth` wraps it (nothing: one line per paragraph).
Size measureText(const std::string& utf8, const TextStyle& style, std::optional<double> maxWidth);

}  // namespace cg
