// Building a root view into a tree: components run their bodies with their own
// state, identities decide what is kept, and appear/disappear actions follow.
#include "ui/hosting.h"

#include <typeinfo>

namespace ui {

struct HostingView::Build {
  std::set<std::string> usedSlots;
  std::map<std::string, std::pair<std::function<void()>, std::function<void()>>> lifecycle;
  std::map<const void*, std::pair<std::weak_ptr<ObservableObject::Registry>, ObservableObject*>> watched;
};

class HostingView::ScopeImpl final : public Scope {
 public:
  ScopeImpl(HostingView& host, std::string path, Build& b) : host_(host), path_(std::move(path)), b_(b) {}
  void watch(ObservableObject& model) override {
    auto reg = model.registry();
    b_.watched[reg.lock().get()] = {reg, &model};
  }

 protected:
  std::shared_ptr<std::any> stateSlot(const std::string& name, std::any initial) override {
    const std::string key = path_ + "$" + name;
    b_.usedSlots.insert(key);
    auto& slot = host_.slots_[key];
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

HostingView::HostingView(ui::View root)
    : root_(std::move(root)), alive_(std::make_shared<HostingView*>(this)) {
  liveHosts().insert(this);
  ensureStoreObserver();
}

HostingView::~HostingView() {
  liveHosts().erase(this);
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
  auto leaving = std::move(appeared_);
  appeared_.clear();
  for (auto& [path, action] : leaving)
    if (action) action();
}

namespace {

std::string segment(const Node& n, std::size_t index) {
  if (n.kind == Kind::identity) return "#" + n.text;  // identity by value, not by place
  if (n.kind == Kind::component) return std::to_string(index) + ":" + n.text;
  return std::to_string(index) + "." + std::to_string(static_cast<int>(n.kind));
}

}  // namespace

void HostingView::resolveChildren(const Node& n, const std::string& path, const Env& env, Build& b,
                                  Element& into) {
  for (std::size_t i = 0; i < n.children.size(); ++i) {
    const ui::View& child = n.children[i];
    const Node& cn = *child.node();
    const std::string p = path + "/" + segment(cn, i);
    // A group's children take part in the layout of the container around it.
    if (cn.kind == Kind::group && n.kind != Kind::component && n.kind != Kind::frame) {
      resolveChildren(cn, p, env, b, into);
      continue;
    }
    into.kids.push_back(resolve(child, p, env, b));
  }
}

Element HostingView::resolve(const ui::View& v, const std::string& path, Env env, Build& b) {
  Element e;
  e.keep = v.node();
  e.node = e.keep.get();
  e.path = path;
  e.env = env;
  const Node& n = *e.node;
  Env inner = env;
  switch (n.kind) {
    case Kind::foreground: inner.foreground = n.color; break;
    case Kind::font: inner.font = n.font; break;
    case Kind::disabled: inner.disabled = env.disabled || n.flag; break;
    case Kind::defaultAction: inner.defaultAction = true; break;
    case Kind::identity: inner.identity = n.text; break;
    case Kind::lifecycle: {
      auto& entry = b.lifecycle[path];
      if (n.onAppear) entry.first = n.onAppear;
      if (n.onDisappear) entry.second = n.onDisappear;
      break;
    }
    case Kind::vstack: inner.axis = 2; break;
    case Kind::hstack: inner.axis = 1; break;
    case Kind::form: inner.inForm = true; inner.axis = 0; break;
    case Kind::group: inner.axis = 2; break;
    case Kind::button:
      // The default button is drawn in the accent colour, its label white.
      if (env.defaultAction && n.buttonStyle == ButtonStyle::bordered) inner.foreground = colors::white();
      inner.axis = 0;
      break;
    case Kind::padding: case Kind::frame: case Kind::background: case Kind::clip: case Kind::contentShape:
    case Kind::safeArea: case Kind::component: break;
    default: inner.axis = 0; break;
  }
  if (n.kind == Kind::component) {
    ScopeImpl scope(*this, path, b);
    ui::View body = n.body ? n.body(scope) : ui::View();
    e.kids.push_back(resolve(body, path + "/" + segment(*body.node(), 0), inner, b));
    return e;
  }
  if (n.kind == Kind::form) {
    // A form is a column of sections.
    e.kids.push_back(resolve(VStack(HAlign::leading, 18, n.children), path + "/f", inner, b));
    return e;
  }
  resolveChildren(n, path, inner, b, e);
  return e;
}

void HostingView::rebuild() {
  dirty_ = false;
  ensureStoreObserver();
  Build b;
  Element root = resolve(root_, "", Env{}, b);
  computeFlex(root);
  place(root, bounds());
  tree_ = std::move(root);
  built_ = true;
  laidSize_ = bounds().size;

  // View-local state of views that are gone is lost with them.
  std::erase_if(slots_, [&](const auto& kv) { return !b.usedSlots.count(kv.first); });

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

  if (!onScreen_) return;
  std::vector<std::function<void()>> actions;
  for (auto it = appeared_.begin(); it != appeared_.end();) {
    if (b.lifecycle.count(it->first)) {
      ++it;
      continue;
    }
    if (it->second) actions.push_back(it->second);
    it = appeared_.erase(it);
  }
  for (auto& [path, pair] : b.lifecycle) {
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
}

cg::Size HostingView::fittingSize() {
  ensureBuilt();
  return measure(tree_, kNoProposal, kNoProposal);
}

}  // namespace ui
