// The simulated window server: windows, their order, key window and drawing pass,
// the application object, and test access to windows.
#include <algorithm>
#include <cmath>

#include "platform/displays.h"
#include "platform/runloop.h"
#include "platform/sim/internal.h"
#include "platform/sim/workspace_control.h"
#include "platform/sim/window_internal.h"
#include "platform/system.h"

namespace {

struct Server {
  std::vector<ns::Window*> order;  // every open window, in the order they were last raised
  std::vector<std::shared_ptr<ns::Window>> onScreen;  // the server keeps shown windows alive
  ns::Window* key = nullptr;
  bool displayScheduled = false;
  bool active = false;
  std::uint64_t generation = 0;  // a pass scheduled before a reset does nothing
};

Server& server() {
  // Never destroyed: windows held by the program's globals die after other statics.
  static auto* s = new Server();
  return *s;
}

void scheduleDisplay() {
  Server& s = server();
  if (s.displayScheduled) return;
  s.displayScheduled = true;
  rl::async([gen = s.generation] {
    if (gen == server().generation) sim::displayPending();
  });
}

void updateViews() {
  // A view may ask for another pass while it updates; a few rounds settle it.
  for (int round = 0; round < 4; ++round) {
    bool any = false;
    for (ns::Window* w : sim::visibleWindows()) {
      auto view = w->contentView();
      if (!view || !view->needsDisplay()) continue;
      any = true;
      // Cleared first: a view that asks again while it updates gets another round.
      view->setNeedsDisplay(false);
      view->viewWillDraw();
    }
    if (!any) break;
  }
}

void raise(ns::Window* w) {
  auto& o = server().order;
  o.erase(std::remove(o.begin(), o.end(), w), o.end());
  o.push_back(w);
}

void retain(ns::Window& w) {
  auto& kept = server().onScreen;
  auto self = w.shared_from_this();
  if (std::find(kept.begin(), kept.end(), self) == kept.end()) kept.push_back(self);
}

// Runs an input action of the program, then the drawing pass it asks for.
void act(const std::function<void()>& action) {
  if (sim::detail::asProgram(action)) sim::displayPending();
}

void releaseFromScreen(ns::Window& w) {
  auto& kept = server().onScreen;
  std::erase_if(kept, [&](const std::shared_ptr<ns::Window>& p) { return p.get() == &w; });
}

}  // namespace

namespace ns {

// --- views ---------------------------------------------------------------------

struct View::State {
  cg::Rect frame;
  bool needsDisplay = true;
  Window* window = nullptr;
};

View::View(cg::Rect frame) : state_(std::make_unique<State>()) { state_->frame = frame; }
View::~View() = default;

cg::Rect View::frame() const { return state_->frame; }
bool View::needsDisplay() const { return state_->needsDisplay; }
Window* View::window() const { return state_->window; }

void View::setFrame(const cg::Rect& frame) {
  state_->frame = frame;
  setNeedsDisplay(true);
}

void View::setNeedsDisplay(bool flag) {
  state_->needsDisplay = flag;
  if (flag && state_->window && state_->window->isVisible()) scheduleDisplay();
}

// --- windows -------------------------------------------------------------------

struct Window::State {
  std::uint64_t styleMask = 0;
  std::uint64_t backing = kBackingStoreBuffered;
  std::string title;
  bool opaque = true;
  Color background = Color::colorWithRGBA(0.93, 0.93, 0.93, 1);
  bool ignoresMouse = false;
  bool shadow = true;
  std::int64_t level = kNormalWindowLevel;
  std::uint64_t collection = 0;
  bool releasedWhenClosed = true;
  WindowDelegate* delegate = nullptr;
  std::shared_ptr<View> content;
  cg::Rect frame;
  bool visible = false;
  bool closed = false;
};

Window::Window() : state_(std::make_unique<State>()) {}

std::shared_ptr<Window> Window::create(cg::Rect contentRect, std::uint64_t styleMask, std::uint64_t backing,
                                       bool defer) {
  (void)defer;  // the simulated server has no deferred device
  std::shared_ptr<Window> w(new Window());
  State& st = *w->state_;
  st.styleMask = styleMask;
  st.backing = backing;
  st.frame = contentRect;
  if (styleMask & kWindowStyleMaskTitled) st.frame.size.height += kTitleBarHeight;
  server().order.push_back(w.get());
  return w;
}

Window::~Window() {
  auto& o = server().order;
  o.erase(std::remove(o.begin(), o.end(), this), o.end());
  if (server().key == this) server().key = nullptr;
  if (state_->content) state_->content->state_->window = nullptr;
}

std::uint64_t Window::styleMask() const { return state_->styleMask; }
std::uint64_t Window::backingType() const { return state_->backing; }
const std::string& Window::title() const { return state_->title; }
void Window::setTitle(std::string title) { state_->title = std::move(title); }
bool Window::isOpaque() const { return state_->opaque; }
void Window::setOpaque(bool opaque) { state_->opaque = opaque; }
Color Window::backgroundColor() const { return state_->background; }
void Window::setBackgroundColor(Color color) { state_->background = color; }
bool Window::ignoresMouseEvents() const { return state_->ignoresMouse; }
void Window::setIgnoresMouseEvents(bool ignores) { state_->ignoresMouse = ignores; }
bool Window::hasShadow() const { return state_->shadow; }
void Window::setHasShadow(bool shadow) { state_->shadow = shadow; }
std::int64_t Window::level() const { return state_->level; }
void Window::setLevel(std::int64_t level) { state_->level = level; }
std::uint64_t Window::collectionBehavior() const { return state_->collection; }
void Window::setCollectionBehavior(std::uint64_t behavior) { state_->collection = behavior; }
bool Window::isReleasedWhenClosed() const { return state_->releasedWhenClosed; }
void Window::setReleasedWhenClosed(bool released) { state_->releasedWhenClosed = released; }
WindowDelegate* Window::delegate() const { return state_->delegate; }
void Window::setDelegate(WindowDelegate* delegate) { state_->delegate = delegate; }
std::shared_ptr<View> Window::contentView() const { return state_->content; }
cg::Rect Window::frame() const { return state_->frame; }
bool Window::isVisible() const { return state_->visible; }
bool Window::isClosed() const { return state_->closed; }

cg::Rect Window::contentRect() const {
  cg::Rect r = state_->frame;
  if (state_->styleMask & kWindowStyleMaskTitled) r.size.height = std::max(0.0, r.size.height - kTitleBarHeight);
  return r;
}

void Window::layoutContent() {
  if (!state_->content) return;
  state_->content->setFrame({{0, 0}, contentRect().size});
}

void Window::setContentView(std::shared_ptr<View> view) {
  State& st = *state_;
  if (st.content) {
    if (st.visible) st.content->windowVisibilityChanged(false);
    st.content->state_->window = nullptr;
  }
  st.content = std::move(view);
  if (!st.content) return;
  st.content->state_->window = this;
  layoutContent();
  if (st.visible) st.content->windowVisibilityChanged(true);
}

void Window::setFrame(const cg::Rect& frame, bool display) {
  state_->frame = frame;
  layoutContent();
  if (display && state_->visible) sim::displayPending();
}

void Window::setContentSize(cg::Size size) {
  cg::Rect& f = state_->frame;
  const double top = f.origin.y + f.size.height;
  f.size.width = size.width;
  f.size.height = size.height + ((state_->styleMask & kWindowStyleMaskTitled) ? kTitleBarHeight : 0);
  f.origin.y = top - f.size.height;
  layoutContent();
}

void Window::center() {
  auto screen = ns::mainScreen();
  if (!screen) return;
  const cg::Rect s = screen->frame;
  cg::Rect& f = state_->frame;
  f.origin.x = std::floor(s.origin.x + (s.size.width - f.size.width) / 2);
  // Slightly above the middle, as the window system places centred windows.
  f.origin.y = std::floor(s.origin.y + (s.size.height - f.size.height) * 2 / 3);
}

bool Window::isKeyWindow() const { return server().key == this; }

View* Window::firstResponder() const {
  auto& content = state_->content;
  return content && content->acceptsFirstResponder() ? content.get() : nullptr;
}

void Window::orderOut() {
  if (!state_->visible) return;
  state_->visible = false;
  if (server().key == this) server().key = nullptr;
  auto self = shared_from_this();  // stays alive until the content view has been told
  releaseFromScreen(*this);
  if (state_->content) state_->content->windowVisibilityChanged(false);
}

void Window::orderFrontRegardless() {
  State& st = *state_;
  st.closed = false;
  raise(this);
  retain(*this);
  if (!st.visible) {
    st.visible = true;
    if (st.content) st.content->windowVisibilityChanged(true);
  }
  if (st.content && st.content->needsDisplay()) scheduleDisplay();
}

void Window::makeKeyAndOrderFront() {
  orderFrontRegardless();
  server().key = this;
}

void Window::close() {
  auto self = shared_from_this();
  if (state_->delegate) state_->delegate->windowWillClose(*this);
  orderOut();
  if (state_->releasedWhenClosed) {
    state_->closed = true;
    auto& o = server().order;
    o.erase(std::remove(o.begin(), o.end(), this), o.end());
  }
}

// --- the application -------------------------------------------------------------

Application& Application::shared() {
  static Application app;
  return app;
}

namespace {
ApplicationDelegate* appDelegate = nullptr;
std::shared_ptr<Menu> mainMenuOfApp;
std::function<void(ws::ActivationPolicy)> activationSink;
}  // namespace

void Application::setDelegate(ApplicationDelegate* delegate) { appDelegate = delegate; }
ApplicationDelegate* Application::delegate() const { return appDelegate; }
std::shared_ptr<Menu> Application::mainMenu() const { return mainMenuOfApp; }
void Application::setMainMenu(std::shared_ptr<Menu> menu) { mainMenuOfApp = std::move(menu); }

bool Application::sendAction(std::string_view action, ActionTarget* target, MenuItem* sender) {
  if (action.empty()) return false;
  if (target) return target->performAction(action, sender);
  if (Window* key = sim::keyWindow())
    if (View* responder = key->firstResponder(); responder && responder->performAction(action, sender)) return true;
  auto* delegateTarget = dynamic_cast<ActionTarget*>(appDelegate);
  return delegateTarget && delegateTarget->performAction(action, sender);
}

bool Application::setActivationPolicy(ws::ActivationPolicy policy) {
  auto& self = sim::detail::process().self;
  if (!self) return true;
  const bool changed = self->activationPolicy != policy;
  self->activationPolicy = policy;
  if (changed && activationSink) activationSink(policy);
  return true;
}

ws::ActivationPolicy Application::activationPolicy() const {
  const auto& self = sim::detail::process().self;
  return self ? self->activationPolicy : ws::ActivationPolicy::regular;
}

void Application::activateIgnoringOtherApps(bool) {
  const auto& self = sim::detail::process().self;
  server().active = true;
  if (self) sim::setFrontmost(self->processIdentifier);
}

void Application::run() {
  if (appDelegate) appDelegate->applicationDidFinishLaunching();
  rl::run();
}

void Application::terminate() { sys::exitProcess(0); }

}  // namespace ns

namespace sim {

namespace detail {
void endWindows() {
  Server& s = server();
  // Windows the program still holds stay valid objects, but leave the desktop.
  for (ns::Window* w : s.order) w->setDelegate(nullptr);
  s.order.clear();
  s.onScreen.clear();
  s.key = nullptr;
  s.displayScheduled = false;
  s.active = false;
  ++s.generation;
  dropBackingStores();
  ns::Application::shared().setDelegate(nullptr);
  ns::Application::shared().setMainMenu(nullptr);
  resetMenuBar();
}

// The windows, status items and menus go with the process that made them; the world
// has no others. The pasteboard keeps what was copied.
void endWindowsProgram(int) { endWindows(); }

void resetWindows(bool) {
  endWindows();
  resetPasteboard();
  ns::activationSink = nullptr;
}
}  // namespace detail

void setActivationSink(std::function<void(ws::ActivationPolicy)> sink) { ns::activationSink = std::move(sink); }

std::vector<ns::Window*> windows() {
  std::vector<ns::Window*> out = server().order;
  std::stable_sort(out.begin(), out.end(), [](ns::Window* a, ns::Window* b) { return a->level() < b->level(); });
  return out;
}

std::vector<ns::Window*> visibleWindows() {
  auto out = windows();
  std::erase_if(out, [](ns::Window* w) { return !w->isVisible(); });
  return out;
}

ns::Window* findWindow(std::string_view title) {
  auto list = visibleWindows();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if ((*it)->title() == title) return *it;
  return nullptr;
}

ns::Window* keyWindow() { return server().key; }
bool applicationActive() { return server().active; }

void displayPending() {
  server().displayScheduled = false;
  detail::asProgram(updateViews);
  server().displayScheduled = false;
}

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
    const cg::Rect f = w->frame();
    if (p.x < f.origin.x || p.x >= f.origin.x + f.size.width || p.y < f.origin.y || p.y >= f.origin.y + f.size.height)
      continue;
    if (w->ignoresMouseEvents()) continue;  // clicks pass through to what lies below
    return w;
  }
  return nullptr;
}

// The point in the window's content view, or nothing on its title bar.
std::optional<cg::Point> contentPoint(ns::Window& w, cg::Point p) {
  const cg::Rect c = w.contentRect();
  auto view = w.contentView();
  if (!view || p.y >= c.origin.y + c.size.height) return std::nullopt;
  cg::Point local{p.x - c.origin.x, p.y - c.origin.y};
  if (view->isFlipped()) local.y = c.size.height - local.y;
  return local;
}

}  // namespace

bool clickAt(cg::Point p) {
  displayPending();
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
  act([&] { view->mouseDown(*local); });
  return true;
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


}  // namespace sim
