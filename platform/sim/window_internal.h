// State shared between the files of the simulated window server.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <cairo.h>

#include "platform/appkit.h"
#include "platform/sim/appkit_control.h"

namespace sim::detail {

// The title bar's three buttons (close, miniaturise, zoom): circles on its middle
// line, from the leading edge, in points.
inline constexpr double kTitleButtonFirstX = 20, kTitleButtonStep = 20, kTitleButtonRadius = 6;

// Sizes beyond this are refused rather than allocated.
inline constexpr double kMaxPictureSide = 16384;
inline bool drawable(const cg::Rect& r) {
  return std::isfinite(r.size.width) && std::isfinite(r.size.height) && r.size.width >= 1 && r.size.height >= 1 &&
         r.size.width <= kMaxPictureSide && r.size.height <= kMaxPictureSide;
}

// A picture being drawn with cairo, at least one pixel wide and high, and its PNG file.
struct Surface {
  cairo_surface_t* surface;
  cairo_t* cr;
  Surface(double w, double h)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, int(std::ceil(w))),
                                           std::max(1, int(std::ceil(h))))),
        cr(cairo_create(surface)) {}
  ~Surface() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  // False when the file cannot be written.
  bool save(const std::string& path) {
    cairo_surface_flush(surface);
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  }
};

// Renders a view of the given size into the cairo context (origin at its top-left
// corner), making it the current graphics context; records operations when `record`
// is given, and only records them (draws nothing) when `paint` is false.
void renderView(ns::View& view, cairo_t* cr, std::vector<DrawOp>* record, bool paint = true);
// The window's backing store brought up to date (see sim::redrawWindow), with the part
// painted; nothing when the window has no content view or one too large to draw.
cairo_surface_t* upToDate(ns::Window& window, bool whole, cg::Rect* painted);
// The backing stores go with the windows of a world that is reset.
void dropBackingStores();
// Draws a whole window (title bar, background, content) into cr at its top-left corner.
void renderWindow(ns::Window& window, cairo_t* cr);
// Draws a symbol image into the rectangle, in the source colour already set on cr.
bool drawSymbolPath(cairo_t* cr, const std::string& name, double x, double y, double w, double h);
bool symbolKnown(const std::string& name);

// The press the window server follows goes with the windows.
void endMouse();

// The menu bar (status items, the open menu) and the pasteboard, which the window
// server's reset and the end of the program clear.
void resetMenuBar();
void resetPasteboard();
// The application object's part when the windows go (with the program or the world):
// it is no longer active, and has no delegate and no main menu; at a reset, nobody is
// told of its activation policy any more.
void endApplication();
void resetApplication();
// Draws the menu bar across the top of a display's picture: every display has one,
// with the status items; the open menu opens from the main display's.
void drawMenuBar(cairo_t* cr, double displayWidth, bool mainDisplay);
inline constexpr std::int64_t kMainMenuWindowLevel = 24;  // windows above it cover the menu bar

}  // namespace sim::detail
