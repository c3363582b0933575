// Pictures saved by the simulated desktop, read back as pixels.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace testing_support {

// One 0xAARRGGBB word a pixel (alpha premultiplied, as cairo keeps them); empty
// when the file cannot be read as a PNG.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

inline Picture readPicture(const std::string& path) {
  Picture p;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    p.width = cairo_image_surface_get_width(s);
    p.height = cairo_image_surface_get_height(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < p.height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(s));
      p.pixels.insert(p.pixels.end(), row, row + p.width);
    }
  }
  cairo_surface_destroy(s);
  return p;
}

// The largest difference of one channel between two pictures of one size, over
// the columns from `fromX` up to `toX`: 0 when they are the same there.
inline int largestDifference(const Picture& a, const Picture& b, int fromX, int toX) {
  int largest = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = fromX; x < toX; ++x)
      for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>(a.at(x, y) >> shift & 0xff), cb = static_cast<int>(b.at(x, y) >> shift & 0xff);
        largest = std::max(largest, std::abs(ca - cb));
      }
  return largest;
}

}  // namespace testing_support
