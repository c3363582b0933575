// The simulated window server: views and windows, their order, the key window and
// the drawing pass.
#include <algorithm>
#include <cmath>

#include "platform/displays.h"
#include "platform/runloop.h"
#include "platform/sim/internal.h"
#include "platform/sim/window_internal.h"

namespace {

struct Server {
  std::vector<ns::Window*> order;  // every open window, in the order they were last raised
  std::vector<std::shared_ptr<ns::Window>> onScreen;  // the server keeps shown windows alive
  ns::Window* key = nullptr;
  bool displayScheduled = false;
  std::uint64_t generation = 0;  // a pass scheduled before a reset does nothing
  // The windows a drawing pass goes through, kept from pass to pass so that a steady
  // pass (the overlay at every touch frame) allocates nothing; a pass started from
  // inside one lists them into a list of its own.
  std::vector<ns::Window*> passList;
  bool inPass = false;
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

// Stable and in place: std::stable_sort takes a buffer from the heap.
void sortByLevel(std::vector<ns::Window*>& list) {
  for (std::size_t i = 1; i < list.size(); ++i)
    for (std::size_t j = i; j > 0 && list[j - 1]->level() > list[j]->level(); --j) std::swap(list[j - 1], list[j]);
}

// sim::visibleWindows() into `out`, reusing its storage.
void listVisibleWindows(std::vector<ns::Window*>& out) {
  out.clear();
  for (ns::Window* w : server().order)
    if (w->isVisible()) out.push_back(w);
  sortByLevel(out);
}

void updateViews() {
  Server& s = server();
  std::vector<ns::Window*> own;
  const bool outermost = !s.inPass;
  std::vector<ns::Window*>& list = outermost ? s.passList : own;
  s.inPass = true;
  struct PassEnd {
    bool outermost;
    ~PassEnd() {
      if (outermost) server().inPass = false;  // also when the program ends inside the pass
    }
  } passEnd{outermost};
  // A view may ask for another pass while it updates; a few rounds settle it.
  for (int round = 0; round < 4; ++round) {
    bool any = false;
    listVisibleWindows(list);
    for (ns::Window* w : list) {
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
  bool acceptsMouseMoved = false;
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
bool Window::acceptsMouseMovedEvents() const { return state_->acceptsMouseMoved; }
void Window::setAcceptsMouseMovedEvents(bool accepts) { state_->acceptsMouseMoved = accepts; }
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
  ++s.generation;
  dropBackingStores();
  endMouse();
  endApplication();
  resetMenuBar();
}

// The windows, status items and menus go with the process that made them; the world
// has no others. The pasteboard keeps what was copied.
void endWindowsProgram(int) { endWindows(); }

void resetWindows(bool) {
  endWindows();
  resetPasteboard();
  resetApplication();
}
}  // namespace detail

std::vector<ns::Window*> windows() {
  std::vector<ns::Window*> out = server().order;
  sortByLevel(out);
  return out;
}

std::vector<ns::Window*> visibleWindows() {
  std::vector<ns::Window*> out;
  listVisibleWindows(out);
  return out;
}

ns::Window* findWindow(std::string_view title) {
  auto list = visibleWindows();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if ((*it)->title() == title) return *it;
  return nullptr;
}

ns::Window* keyWindow() { return server().key; }

void displayPending() {
  server().displayScheduled = false;
  detail::asProgram(updateViews);
  server().displayScheduled = false;
}

}  // namespace sim
