// Building a root view into a tree: each node resolves its own children, components
// run their bodies with their own state, identities decide what is kept, and
// appear/disappear actions follow.
#include "ui/hosting.h"

namespace ui {

// Turns the root view into a tree of elements and keeps state, subscriptions and appear actions in
// step with it. invalidate just marks the host dirty and asks for a redraw; ensureBuilt, run
// before drawing and measuring, calls rebuild if the host is dirty or its size changed. While the
// tree is resolved, the build notes by path which state slots, scroll offsets and lifecycles it
// met, and which models. rebuild then compares these notes with what the host holds, drops what is
// gone and adds what is new.
struct HostingView::Build final : Builder {
  explicit Build(HostingView& h) : host(h) {}

  Element resolve(const ui::View& v, const std::string& path, const Env& env) override {
    Element e;
    e.keep = v.node();
    e.node = e.keep.get();
    e.path = path;
    e.env = env;
    // The element itself keeps the environment it was given; the node's changes to it go to
    // expand, for what is built below.
    e.node->expand(e, e.node->environment(env), *this);
    return e;
  }
  ui::View body(const std::function<ui::View(Scope&)>& make, const std::string& path) override;
  void lifecycle(const std::string& path, const std::function<void()>& onAppear,
                 const std::function<void()>& onDisappear) override {
    auto& entry = lifecycles[path];
    // An empty action leaves the entry alone, so an appear and a disappear action reported for the
    // same path share one entry.
    if (onAppear) entry.first = onAppear;
    if (onDisappear) entry.second = onDisappear;
  }

  double scrollOffset(const std::string& path) override {
    // Asking for an offset is what keeps it: rebuild erases the offsets no build step asked for.
    usedScrolls.insert(path);
    auto it = host.scrolls_.find(path);
    return it == host.scrolls_.end() ? 0 : it->second;
  }

  HostingView& host;
  std::set<std::string> usedSlots, usedScrolls;
  std::map<std::string, std::pair<std::function<void()>, std::function<void()>>> lifecycles;
  std::map<const void*, std::pair<std::weak_ptr<ObservableObject::Registry>, ObservableObject*>> watched;
};

class HostingView::ScopeImpl final : public Scope {
 public:
  ScopeImpl(HostingView& host, std::string path, Build& b) : host_(host), path_(std::move(path)), b_(b) {}
  void watch(ObservableObject& model) override {
    auto reg = model.registry();
    // Keyed by registry, so a model watched by several components in one build gets one
    // subscription.
    b_.watched[reg.lock().get()] = {reg, &model};
  }

 protected:
  std::shared_ptr<std::any> stateSlot(const std::string& name, std::any initial) override {
    const std::string key = path_ + "$" + name;
    b_.usedSlots.insert(key);
    auto& slot = host_.slots_[key];
    // The initial value counts just the first time; later builds get the same slot back, with what
    // was written to it since.
    if (!slot) slot = std::make_shared<std::any>(std::move(initial));
    return slot;
  }
  std::function<void()> invalidator() override {
    std::weak_ptr<HostingView*> alive = host_.alive_;
    return [alive] {
      if (auto h = alive.lock()) (*h)->invalidate();
    };
  }

 private:
  HostingView& host_;
  std::string path_;
  Build& b_;
};

// The scope lives for this call alone, so a body must not keep a reference to it. Slots and
// invalidators it handed out may outlive it.
ui::View HostingView::Build::body(const std::function<ui::View(Scope&)>& make, const std::string& path) {
  ScopeImpl scope(host, path, *this);
  return make(scope);
}

HostingView::HostingView(ui::View root)
    : root_(std::move(root)), alive_(std::make_shared<HostingView*>(this)) {
  liveHosts().insert(this);
  ensureStoreObserver();
}

HostingView::~HostingView() {
  liveHosts().erase(this);
  // Models can outlive the host, so its subscriptions are taken out of the registries that still
  // exist.
  for (auto& [key, w] : watched_)
    if (auto reg = w.first.lock()) reg->watchers.erase(w.second);
}

void HostingView::invalidate() {
  dirty_ = true;
  setNeedsDisplay(true);
}

void HostingView::viewWillDraw() { ensureBuilt(); }

void HostingView::ensureBuilt() {
  const cg::Size size = bounds().size;
  // Layout is part of a build, so a new size needs one even when no input changed.
  if (!dirty_ && built_ && size.width == laidSize_.width && size.height == laidSize_.height) return;
  rebuild();
}

void HostingView::windowVisibilityChanged(bool onScreen) {
  if (onScreen_ == onScreen) return;
  onScreen_ = onScreen;
  if (onScreen) {
    invalidate();  // the next build makes every view appear
    return;
  }
  closeMenu();         // a menu closes with its window,
  tracking_ = nullptr;  // and a drag a control followed ends
  // The map is moved out before any action runs, so an action that reaches back into the host
  // cannot disturb the loop or run a disappear action twice.
  auto leaving = std::move(appeared_);
  appeared_.clear();
  for (auto& [path, action] : leaving)
    if (action) action();
}

void HostingView::rebuild() {
  // Cleared first, so an invalidate during the build or from the actions at its end still leads to
  // another build.
  dirty_ = false;
  ensureStoreObserver();
  Build b(*this);
  Element root = b.resolve(root_, "", Env{});
  computeFlex(root);
  if (ns::Window* w = window(); w && sizesWindow_) {
    // Fitting content of 200 by 120 that stretches in width, in bounds of 400 by 300, asks for 400
    // by 120.
    const cg::Size fit = measure(root, kNoProposal, kNoProposal), now = bounds().size;
    const cg::Size want{root.fw ? now.width : fit.width, root.fh ? now.height : fit.height};
    if (want.width != now.width || want.height != now.height) w->setContentSize(want);  // lays this view out anew
  }
  place(root, bounds());
  tree_ = std::move(root);
  built_ = true;
  laidSize_ = bounds().size;
  // Looks the focused field up in tree_ and writes the selection into it, so it has to follow the
  // move above; refreshMenu below also reads the new tree.
  showFocus();

  // View-local state of views that are gone is lost with them, and so are their
  // scroll offsets and the menu of a picker that went.
  std::erase_if(slots_, [&](const auto& kv) { return !b.usedSlots.count(kv.first); });
  std::erase_if(scrolls_, [&](const auto& kv) { return !b.usedScrolls.count(kv.first); });
  refreshMenu();

  // Models watched before and still watched keep their token; subscribing again would make one
  // change call the host twice.
  for (auto it = watched_.begin(); it != watched_.end();) {
    if (b.watched.count(it->first)) {
      ++it;
      continue;
    }
    if (auto reg = it->second.first.lock()) reg->watchers.erase(it->second.second);
    it = watched_.erase(it);
  }
  for (auto& [key, w] : b.watched) {
    if (watched_.count(key)) continue;
    std::weak_ptr<HostingView*> alive = alive_;
    auto token = w.second->subscribe([alive] {
      if (auto h = alive.lock()) (*h)->invalidate();
    });
    watched_[key] = {w.first, token};
  }

  // Off screen no view counts as appeared, so the first build on screen finds every lifecycle new
  // and runs its appear action.
  if (!onScreen_) return;
  // Actions are gathered here and run last, when the maps are no longer being walked and the tree
  // is in place. With paths A and B before and B and C now, A's disappear action runs, then C's
  // appear action; B just takes over its new disappear action.
  std::vector<std::function<void()>> actions;
  for (auto it = appeared_.begin(); it != appeared_.end();) {
    if (b.lifecycles.count(it->first)) {
      ++it;
      continue;
    }
    if (it->second) actions.push_back(it->second);
    it = appeared_.erase(it);
  }
  for (auto& [path, pair] : b.lifecycles) {
    if (appeared_.count(path)) {
      appeared_[path] = pair.second;  // the latest build's action runs when it leaves
      continue;
    }
    appeared_[path] = pair.second;
    if (pair.first) actions.push_back(pair.first);
  }
  for (auto& a : actions) a();
}

void HostingView::draw(const cg::Rect&) {
  cg::Context* ctx = ns::GraphicsContext::current();
  if (!ctx) return;
  ensureBuilt();
  drawElement(tree_, *ctx);
  if (menu_) menu_->draw(*ctx);
}

HostCalls HostingView::calls() {
  std::weak_ptr<HostingView*> alive = alive_;
  return {[alive] {
            if (auto h = alive.lock()) (*h)->invalidate();
          },
          [alive](PopupMenu menu) {
            if (auto h = alive.lock()) (*h)->openMenu(std::move(menu));
          }};
}

cg::Size HostingView::fittingSize() {
  ensureBuilt();
  return measure(tree_, kNoProposal, kNoProposal);
}

std::shared_ptr<ns::Window> makeHostWindow(cg::Size size, const std::string& title, std::int64_t level,
                                           std::shared_ptr<HostingView> host) {
  auto w = ns::Window::create({{0, 0}, size}, ns::kWindowStyleMaskTitled | ns::kWindowStyleMaskClosable,
                              ns::kBackingStoreBuffered, false);
  w->setTitle(title);
  w->setReleasedWhenClosed(false);
  w->setLevel(level);
  w->setAcceptsMouseMovedEvents(true);  // an open pop-up menu follows the pointer
  w->setContentView(std::move(host));
  return w;
}

void showCentered(ns::Window& window) {
  ns::Application::shared().activateIgnoringOtherApps(true);
  window.center();
  window.makeKeyAndOrderFront();
}

}  // namespace ui
