// Shapes far larger than the surface they are drawn on, cut down to the part that
// can show before cairo sees them: cairo's cost grows with a shape's size, and its
// fixed-point coordinates do not reach far beyond the surface.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/geometry.h"

namespace posix {

// An axis-aligned box: the part of the drawing's space that can show, with a margin.
struct Box {
  double x0, y0, x1, y1;
};

// A piece of an ellipse (radii 0: a corner point), at most a quarter turn, from
// angle `from` to angle `to` (radians, increasing).
struct Arc {
  cg::Point centre;
  double rx, ry;
  double from, to;
};

// The corners' radius of a rounded rectangle: at most half of either side.
double cornerRadius(const cg::Rect& r, double radius);

// Outlines of the convex shapes, as arcs in order (joined by straight edges).
std::vector<Arc> rectOutline(const cg::Rect& r);
std::vector<Arc> roundedRectOutline(const cg::Rect& r, double radius);
std::vector<Arc> ellipseOutline(const cg::Rect& r);  // nothing for an empty rectangle

// The part of the convex shape inside the box as a polygon, within 0.01 units of
// the outline there; empty when no part of it is inside.
std::vector<cg::Point> clipConvex(const std::vector<Arc>& outline, const Box& box);

// The part of the segment inside the box, or nothing.
std::optional<std::pair<cg::Point, cg::Point>> clipSegment(cg::Point a, cg::Point b, const Box& box);

}  // namespace posix
