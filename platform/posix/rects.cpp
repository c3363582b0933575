// Rectangles in their dictionary form (as the window list gives bounds), and the
// point-in-rectangle test.
#include <algorithm>

#include "platform/events.h"

namespace cg {

bool rectMakeWithDictionaryRepresentation(const std::map<std::string, double>& dict, Rect* rect) {
  double v[4];
  const char* keys[4] = {"X", "Y", "Width", "Height"};
  for (int i = 0; i < 4; ++i) {
    auto it = dict.find(keys[i]);
    if (it == dict.end()) return false;
    v[i] = it->second;
  }
  if (rect) *rect = {{v[0], v[1]}, {v[2], v[3]}};
  return true;
}

std::map<std::string, double> rectCreateDictionaryRepresentation(const Rect& rect) {
  return {{"X", rect.origin.x}, {"Y", rect.origin.y}, {"Width", rect.size.width}, {"Height", rect.size.height}};
}

bool rectContainsPoint(const Rect& rect, Point point) {
  double x0 = std::min(rect.origin.x, rect.origin.x + rect.size.width);
  double x1 = std::max(rect.origin.x, rect.origin.x + rect.size.width);
  double y0 = std::min(rect.origin.y, rect.origin.y + rect.size.height);
  double y1 = std::max(rect.origin.y, rect.origin.y + rect.size.height);
  // NaN anywhere answers false, as no comparison holds.
  return point.x >= x0 && point.x < x1 && point.y >= y0 && point.y < y1;
}

}  // namespace cg
