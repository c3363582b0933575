// Plain geometry values shared by the platform families.
#pragma once

namespace cg {

struct Point {
  double x = 0;
  double y = 0;
};

struct Size {
  double width = 0;
  double height = 0;
};

struct Rect {
  Point origin;
  Size size;
};

}  // namespace cg
