// Input and test access of a hosting view: clicks, the Return key, and every
// control and text it shows, findable by its text, with its actions.
#include <algorithm>
#include <cmath>

#include "platform/workspace.h"
#include "ui/hosting.h"

namespace ui {

namespace {

const char* roleOf(Kind k) {
  switch (k) {
    case Kind::button: return "button";
    case Kind::toggle: return "switch";
    case Kind::slider: return "slider";
    case Kind::textField: return "textField";
    case Kind::picker: return "picker";
    case Kind::link: return "link";
    case Kind::image: return "image";
    default: return "text";
  }
}

// Every action goes through here: it acts only while the control is enabled, then
// the host redraws.
template <class F>
auto guarded(const Element& e, std::function<void()> after, F act) {
  const bool enabled = !e.env.disabled;
  return [enabled, after, act](auto&&... args) {
    if (!enabled) return;
    act(args...);
    after();
  };
}

void collect(const Element& e, const std::function<void()>& after, std::vector<ns::AccessibilityElement>& out) {
  const Node& n = *e.node;
  if (n.kind == Kind::text || n.kind == Kind::image) {
    ns::AccessibilityElement a;
    a.role = roleOf(n.kind);
    a.label = n.text;
    a.value = n.kind == Kind::text ? n.text : "";
    a.identifier = e.env.identity;
    a.frame = e.frame;
    out.push_back(std::move(a));
    return;
  }
  if (!isControl(n.kind)) {
    for (const auto& k : e.kids) collect(k, after, out);
    return;
  }
  ns::AccessibilityElement a;
  a.role = roleOf(n.kind);
  a.label = textOf(e);
  a.identifier = e.env.identity;
  a.value = controlValue(e);
  a.options = n.entries;
  a.frame = e.frame;
  a.enabled = !e.env.disabled;
  a.isDefault = n.kind == Kind::button && e.env.defaultAction;
  auto keep = std::make_shared<Element>(e);  // the action outlives this build's tree
  switch (n.kind) {
    case Kind::button: a.press = guarded(e, after, [keep] { if (keep->node->action) keep->node->action(); }); break;
    case Kind::link: a.press = guarded(e, after, [keep] { ws::openURL(keep->node->text); }); break;
    case Kind::toggle:
      a.press = guarded(e, after, [keep] { keep->node->boolValue.set(!keep->node->boolValue()); });
      a.toggle = guarded(e, after, [keep](bool on) { keep->node->boolValue.set(on); });
      break;
    case Kind::slider:
      // A drag cannot leave the slider's range.
      a.slide = guarded(e, after, [keep](double v) {
        const Node& s = *keep->node;
        if (std::isnan(v)) return;
        keep->node->doubleValue.set(std::clamp(v, std::min(s.lo, s.hi), std::max(s.lo, s.hi)));
      });
      break;
    case Kind::textField: a.type = guarded(e, after, [keep](const std::string& t) { keep->node->stringValue.set(t); }); break;
    case Kind::picker: {
      const bool enabled = !e.env.disabled;
      a.pick = [keep, after, enabled](const std::string& entry) {
        const auto& entries = keep->node->entries;
        auto it = std::find(entries.begin(), entries.end(), entry);
        if (!enabled || it == entries.end()) return false;
        keep->node->selection.set(static_cast<int>(it - entries.begin()));
        after();
        return true;
      };
      break;
    }
    default: break;
  }
  out.push_back(std::move(a));
}

const Element* findDefault(const Element& e) {
  if (e.node->kind == Kind::button && e.env.defaultAction && !e.env.disabled) return &e;
  for (const auto& k : e.kids)
    if (const Element* d = findDefault(k)) return d;
  return nullptr;
}

}  // namespace

std::vector<ns::AccessibilityElement> HostingView::accessibilityElements() {
  ensureBuilt();
  std::vector<ns::AccessibilityElement> out;
  std::weak_ptr<HostingView*> alive = alive_;
  collect(tree_, [alive] { if (auto h = alive.lock()) (*h)->invalidate(); }, out);
  return out;
}

void HostingView::mouseDown(cg::Point where) {
  ensureBuilt();
  const Element* hit = hitTest(tree_, where);
  if (!hit) return;
  Element target = *hit;  // the action may rebuild the tree
  clickControl(target, where);
  invalidate();
}

bool HostingView::performKeyEquivalentReturn() {
  ensureBuilt();
  const Element* d = findDefault(tree_);
  if (!d) return false;
  auto action = d->node->action;
  auto keep = d->keep;
  if (action) action();
  invalidate();
  return true;
}

}  // namespace ui
