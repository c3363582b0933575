// Test access to the simulated desktop's windows: their controls found by text and
// used as input would use them, the mouse (presses, drags, moves), the scroll wheel,
// the close button and Return.
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/displays.h"
#include "platform/events.h"
#include "platform/sim/appkit_control.h"
#include "platform/sim/internal.h"
#include "platform/sim/window_internal.h"

namespace {

// Runs an input action of the program, then the drawing pass it asks for.
void act(const std::function<void()>& action) {
  if (sim::detail::asProgram(action)) sim::displayPending();
}

}  // namespace

namespace sim {

std::vector<ns::AccessibilityElement> controls(ns::Window& window) {
  displayPending();
  auto view = window.contentView();
  if (!view) return {};
  auto list = view->accessibilityElements();
  // Each action is the program's code, run as input would run it; the drawing pass
  // follows it, as after a real input event.
  for (auto& e : list) {
    if (e.press) e.press = [f = e.press] { act([&] { f(); }); };
    if (e.toggle) e.toggle = [f = e.toggle](bool on) { act([&] { f(on); }); };
    if (e.pick) e.pick = [f = e.pick](const std::string& t) {
      bool ok = false;
      act([&] { ok = f(t); });
      return ok;
    };
    if (e.slide) e.slide = [f = e.slide](double v) { act([&] { f(v); }); };
    if (e.type) e.type = [f = e.type](const std::string& t) { act([&] { f(t); }); };
  }
  return list;
}

std::optional<ns::AccessibilityElement> findControl(ns::Window& window, std::string_view text) {
  for (auto& e : controls(window))
    if (e.label == text || e.identifier == text || (!e.value.empty() && e.value == text)) return e;
  return std::nullopt;
}

namespace {

// The frontmost visible window at a screen point that takes mouse events.
ns::Window* windowAt(cg::Point p) {
  auto list = visibleWindows();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    ns::Window* w = *it;
    if (!cg::rectContainsPoint(w->frame(), p)) continue;
    if (w->ignoresMouseEvents()) continue;  // clicks pass through to what lies below
    return w;
  }
  return nullptr;
}

// A screen point in the view's coordinates, the view being the window's content.
cg::Point viewPoint(const ns::Window& w, const ns::View& view, cg::Point p) {
  const cg::Rect c = w.contentRect();
  cg::Point local{p.x - c.origin.x, p.y - c.origin.y};
  if (view.isFlipped()) local.y = c.size.height - local.y;
  return local;
}

// The point in the window's content view, or nothing on its title bar.
std::optional<cg::Point> contentPoint(ns::Window& w, cg::Point p) {
  const cg::Rect c = w.contentRect();
  auto view = w.contentView();
  if (!view || p.y >= c.origin.y + c.size.height) return std::nullopt;
  return viewPoint(w, *view, p);
}

// The press the window server follows until the button is released: the view that
// took the mouse-down, in its window.
struct Press {
  std::weak_ptr<ns::Window> window;
  std::weak_ptr<ns::View> view;
};
std::optional<Press>& held() {
  static std::optional<Press> press;
  return press;
}

// The held press's window and view while the view is still that window's content.
std::pair<std::shared_ptr<ns::Window>, std::shared_ptr<ns::View>> pressed() {
  if (!held()) return {};
  auto w = held()->window.lock();
  auto v = held()->view.lock();
  if (!w || !v || w->contentView() != v) return {};
  return {w, v};
}

}  // namespace

bool mouseDownAt(cg::Point p) {
  displayPending();
  held().reset();
  ns::Window* w = windowAt(p);
  if (!w) return false;
  closeMenu();
  // A click in a titled window brings the program forward with that window key.
  if ((w->styleMask() & ns::kWindowStyleMaskTitled) && !w->isKeyWindow()) {
    w->makeKeyAndOrderFront();
    ns::Application::shared().activateIgnoringOtherApps(true);
  }
  const cg::Point close = closeButtonCenter(*w);
  const bool onClose = std::hypot(p.x - close.x, p.y - close.y) <= detail::kTitleButtonRadius;
  if ((w->styleMask() & ns::kWindowStyleMaskTitled) && onClose) {
    pressCloseButton(*w);
    return true;
  }
  auto local = contentPoint(*w, p);
  if (!local) return true;  // the title bar takes it
  auto view = w->contentView();
  held() = Press{w->shared_from_this(), view};
  act([&] { view->mouseDown(*local); });
  return true;
}

void mouseMovedTo(cg::Point p) {
  displayPending();
  if (held()) {
    auto [w, view] = pressed();
    if (view) act([&, v = view, win = w] { v->mouseDragged(viewPoint(*win, *v, p)); });
    return;
  }
  ns::Window* key = keyWindow();
  if (!key || !key->acceptsMouseMovedEvents()) return;
  auto view = key->contentView();
  if (view) act([&] { view->mouseMoved(viewPoint(*key, *view, p)); });
}

bool mouseUpAt(cg::Point p) {
  displayPending();
  if (!held()) return false;
  auto [w, view] = pressed();
  held().reset();
  if (view) act([&, v = view, win = w] { v->mouseUp(viewPoint(*win, *v, p)); });
  return true;
}

bool clickAt(cg::Point p) {
  const bool taken = mouseDownAt(p);
  mouseUpAt(p);
  return taken;
}

bool scrollAt(cg::Point p, double deltaY) {
  displayPending();
  ns::Window* w = windowAt(p);
  if (!w) return false;
  if (auto local = contentPoint(*w, p)) {
    auto view = w->contentView();
    act([&] { view->scrollWheel(*local, deltaY); });
  }
  return true;
}

cg::Point screenPoint(ns::Window& window, cg::Point v) {
  const cg::Rect c = window.contentRect();
  auto view = window.contentView();
  const double y = view && view->isFlipped() ? c.size.height - v.y : v.y;
  return {c.origin.x + v.x, c.origin.y + y};
}

bool pressCloseButton(ns::Window& window) {
  const std::uint64_t mask = window.styleMask();
  if (!(mask & ns::kWindowStyleMaskTitled) || !(mask & ns::kWindowStyleMaskClosable)) return false;
  auto keep = window.shared_from_this();
  act([&] { window.close(); });
  return true;
}

cg::Point closeButtonCenter(const ns::Window& window) {
  const cg::Rect f = window.frame();
  return {f.origin.x + detail::kTitleButtonFirstX, f.origin.y + f.size.height - ns::Window::kTitleBarHeight / 2};
}

bool pressReturn() {
  displayPending();
  ns::Window* w = keyWindow();
  if (!w || !w->contentView()) return false;
  bool handled = false;
  act([&] { handled = w->contentView()->performKeyEquivalentReturn(); });
  return handled;
}

namespace detail {
void endMouse() { held().reset(); }

void realMouseMoved(cg::Point globalPoint) {
  // Global display space runs downwards from the main display's top; the screen's upwards.
  const double mainHeight = cg::displayBounds(cg::mainDisplayID()).size.height;
  mouseMovedTo({globalPoint.x, mainHeight - globalPoint.y});
}
}  // namespace detail

}  // namespace sim
