// Modifiers of what the views inside inherit: colour, font, disabled state, the
// default action, identity and what test access is told; and the actions run as a
// view appears and disappears.
#include "ui/node.h"

namespace ui {

namespace {

// A modifier that only changes what its content inherits.
class EnvModifier : public Modifier {
 public:
  EnvModifier(const char* kind, const View& child, std::function<void(Env&)> apply)
      : Modifier({child}), kind_(kind), apply_(std::move(apply)) {}
  const char* kindName() const override { return kind_; }
  Env environment(const Env& outer) const override {
    Env inner = outer;
    apply_(inner);
    return inner;
  }

 private:
  const char* kind_;
  std::function<void(Env&)> apply_;
};

// An identity by value: the view stays the same view wherever it moves among its
// siblings, and becomes a new one when the value changes.
class IdentityNode final : public Modifier {
 public:
  IdentityNode(const View& child, std::string identity) : Modifier({child}), identity_(std::move(identity)) {}
  const char* kindName() const override { return "identity"; }
  std::string segment(std::size_t) const override { return "#" + identity_; }
  Env environment(const Env& outer) const override {
    Env inner = outer;
    inner.identity = identity_;
    return inner;
  }

 private:
  std::string identity_;
};

class LifecycleNode final : public Modifier {
 public:
  LifecycleNode(const View& child, std::function<void()> onAppear, std::function<void()> onDisappear)
      : Modifier({child}), onAppear_(std::move(onAppear)), onDisappear_(std::move(onDisappear)) {}
  const char* kindName() const override { return "lifecycle"; }
  void expand(Element& e, const Env& inner, Builder& b) const override {
    b.lifecycle(e.path, onAppear_, onDisappear_);
    Modifier::expand(e, inner, b);
  }

 private:
  std::function<void()> onAppear_, onDisappear_;
};

}  // namespace

View View::foreground(ns::Color color) const {
  return View(std::make_shared<EnvModifier>("foreground", *this, [color](Env& env) { env.foreground = color; }));
}
View View::font(cg::Font font) const {
  return View(std::make_shared<EnvModifier>("font", *this, [font](Env& env) { env.font = font; }));
}
// Disabling holds for everything inside; enabling cannot undo an outer disabling.
View View::disabled(bool flag) const {
  return View(std::make_shared<EnvModifier>("disabled", *this, [flag](Env& env) { env.disabled = env.disabled || flag; }));
}
View View::defaultAction() const {
  return View(std::make_shared<EnvModifier>("defaultAction", *this, [](Env& env) { env.defaultAction = true; }));
}
View View::accessibility(Accessibility a) const {
  return View(std::make_shared<EnvModifier>("accessibility", *this, [a](Env& env) {
    Accessibility inner = env.access ? *env.access : Accessibility{};
    if (a.label) inner.label = a.label;
    if (a.value) inner.value = a.value;
    if (a.role) inner.role = a.role;
    inner.hidden = inner.hidden || a.hidden;
    inner.selected = inner.selected || a.selected;
    env.access = std::make_shared<const Accessibility>(std::move(inner));
  }));
}
View View::id(const std::string& identity) const { return View(std::make_shared<IdentityNode>(*this, identity)); }
View View::onAppear(std::function<void()> action) const {
  return View(std::make_shared<LifecycleNode>(*this, std::move(action), nullptr));
}
View View::onDisappear(std::function<void()> action) const {
  return View(std::make_shared<LifecycleNode>(*this, nullptr, std::move(action)));
}

}  // namespace ui
