// Control API of the simulated window server: the windows on the desktop, what
// they draw, pictures of them, and test access to their controls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
// A picture of a display shows its menu bar with the status items; the main display's
// shows the open menu too.
bool saveWindowPNG(ns::Window& window, const std::string& path);
// A display with the desktop, its visible windows stacked by level and order, and the cursor.
bool saveDisplayPNG(std::uint32_t displayId, const std::string& path);

// --- test access --------------------------------------------------------------
// The controls the window shows now, in the content view's coordinates.
std::vector<ns::AccessibilityElement> controls(ns::Window& window);
// The first control whose label, value or identifier equals `text`.
std::optional<ns::AccessibilityElement> findControl(ns::Window& window, std::string_view text);
// The mouse's button at a point in screen coordinates (y upwards), as the window server
// delivers it. A press goes to the frontmost visible window there that takes mouse
// events (false when none does); a press on a title bar's close button closes a
// closable window. The content view that took the press gets every move until the
// release, and the release, wherever the pointer goes.
bool mouseDownAt(cg::Point screenPoint);
bool mouseUpAt(cg::Point screenPoint);  // false when no press is held
// The pointer moved there: with the button held, a drag for the view that took the
// press; else a mouse-moved event for the key window's content view when that window
// accepts them. The real mouse (sim::moveRealMouse) moves the pointer through this.
void mouseMovedTo(cg::Point screenPoint);
// A press and its release at one point; false when no window took the press.
bool clickAt(cg::Point screenPoint);
// The centre of a titled window's close button, in screen coordinates: a click
// within its circle closes a closable window, as the title bar's button does.
cg::Point closeButtonCenter(const ns::Window& window);
// The scroll wheel at a point in screen coordinates, over the frontmost visible window
// there that takes mouse events; a positive delta shows what lies further down.
bool scrollAt(cg::Point screenPoint, double deltaY);
// The screen point of a point of the window's content view (its coordinates).
cg::Point screenPoint(ns::Window& window, cg::Point viewPoint);
// The title bar's close button: closes the window as the user would, when it has the
// button; false when it has none.
bool pressCloseButton(ns::Window& window);
// The Return key, sent to the key window; false when nothing answers it.
bool pressReturn();

// --- the menu bar, menus and the keyboard --------------------------------------------
// The status items, left to right as the menu bar shows them.
std::vector<ns::StatusItem*> statusItems();
// Opens a status item's menu as a click on it does: its delegate updates it first.
// It stays open until an item is chosen, it is closed, or a click or key goes
// elsewhere. Nothing when there is no such item or it has no menu.
ns::Menu* openStatusMenu(std::size_t index = 0);
ns::Menu* openMenu();
void closeMenu();
// Chooses the open menu's item with exactly this title, as a click on it: the menu
// closes and an enabled item sends its action. False when the open menu has none.
bool chooseMenuItem(const std::string& title);
bool saveMenuPNG(const std::string& path);  // the open menu alone
// A menu item's key equivalent as the keyboard gives it: an upper-case letter stands
// for Shift and the lower-case letter.
struct KeyEquivalent {
  std::string key;
  std::uint64_t modifiers = 0;
};
KeyEquivalent keyEquivalent(const ns::MenuItem& item);

// A key press on the simulated keyboard with modifier flags (Shift, Command, ...),
// for the application in front; false when nothing in the program answered it.
bool pressKey(std::uint16_t keyCode, std::uint64_t flags);
// Types the text key by key; a character no key of the layout types is handed over whole.
void typeText(std::string_view text);
void setPasteboard(std::string text);
std::optional<std::string> pasteboard();

// Told when the program's activation policy changes.
void setActivationSink(std::function<void(ws::ActivationPolicy)> sink);

}  // namespace sim
