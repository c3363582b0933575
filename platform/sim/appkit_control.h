// Control API of the simulated window server: the windows on the desktop, what
// they draw, pictures of them, and test access to their controls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appkit.h"

namespace sim {

// Windows that exist (not closed), back to front: by level, then by order.
std::vector<ns::Window*> windows();
std::vector<ns::Window*> visibleWindows();
// The visible window with this title, frontmost first; nothing when none has it.
ns::Window* findWindow(std::string_view title);
ns::Window* keyWindow();
bool applicationActive();

// Runs the pending drawing pass now (views that asked to be redrawn are updated).
void displayPending();

// One drawing operation, in the coordinates of the view that made it; "clip" and
// "translate" change how the operations after them show.
struct DrawOp {
  std::string op;  // "fillEllipse", "strokeEllipse", "fillRect", "text", "clip", ...
  cg::Rect rect;   // a translation's distance is the origin
  cg::Color color;  // the fill colour, or the stroke colour for strokes
  double lineWidth = 0;
  std::string text;  // the text of "text", the name of "symbol"
  double alpha = 1;  // the opacity everything is drawn with
  double radius = 0;  // of rounded rectangles and clips
  cg::TextStyle style;  // of texts
  std::vector<cg::Color> colors;  // of gradients
};
// Draws the window's content view now and returns what it drew.
std::vector<DrawOp> drawWindow(ns::Window& window);
// Brings the window's backing store up to date, as the window server does when it
// shows the window: every view draws again, and only where the drawing changed since
// the last redraw is painted again (everything with `whole`, or the first time).
// Returns the part painted, in the content view's pixels from its top-left corner
// (empty when nothing changed). Pictures of the window show its backing store.
cg::Rect redrawWindow(ns::Window& window, bool whole = false);

// Pictures as PNG files; false when the file cannot be written or the display is unknown.
bool saveWindowPNG(ns::Window& window, const std::string& path);
// A display with the desktop, its visible windows stacked by level and order, and the cursor.
bool saveDisplayPNG(std::uint32_t displayId, const std::string& path);

// --- test access --------------------------------------------------------------
// The controls the window shows now, in the content view's coordinates.
std::vector<ns::AccessibilityElement> controls(ns::Window& window);
// The first control whose label, value or identifier equals `text`.
std::optional<ns::AccessibilityElement> findControl(ns::Window& window, std::string_view text);
// A click at a point in screen coordinates (y upwards) goes to the frontmost visible
// window there that takes mouse events; false when none does. A click on a title
// bar's close button closes a closable window.
bool clickAt(cg::Point screenPoint);
// The scroll wheel at a point in screen coordinates, over the frontmost visible window
// there that takes mouse events; a positive delta shows what lies further down.
bool scrollAt(cg::Point screenPoint, double deltaY);
// The screen point of a point of the window's content view (its coordinates).
cg::Point screenPoint(ns::Window& window, cg::Point viewPoint);
// The title bar's close button: closes the window as the user would, when it has the
// button; false when it has none.
bool pressCloseButton(ns::Window& window);
// Where the title bar's close button is, in screen coordinates.
cg::Point closeButtonCenter(ns::Window& window);
// The Return key, sent to the key window; false when nothing answers it.
bool pressReturn();

}  // namespace sim
