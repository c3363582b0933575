// What every control shares: it takes clicks, the Return key and test actions, and is
// drawn dimmed while disabled. Each control kind says what it shows and does.
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "ui/node.h"

namespace ui {

inline constexpr double kControlHeight = 22;

// Test actions of one collected control: each acts only if the control was enabled
// when collected, keeps the control's node alive, and redraws the host after acting.
// An action that answers whether it applied (a pick) redraws only when it did.
class Actions {
 public:
  Actions(const Element& e, const HostCalls& host)
      : keep_(e.keep), enabled_(!e.env.disabled), after_(host.redraw), openMenu_(host.openMenu) {}

  template <class F>
  auto guarded(F act) const {
    return [keep = keep_, enabled = enabled_, after = after_, act](auto&&... args) {
      if constexpr (std::is_same_v<decltype(act(args...)), bool>) {
        if (!enabled || !act(args...)) return false;
        after();
        return true;
      } else {
        if (!enabled) return;
        act(args...);
        after();
      }
    };
  }
  // Opens a pop-up menu over the host's content, as a click on its picker does.
  void openMenu(PopupMenu menu) const {
    if (enabled_ && openMenu_) openMenu_(std::move(menu));
  }

 private:
  std::shared_ptr<const Node> keep_;
  bool enabled_;
  std::function<void()> after_;
  std::function<void(PopupMenu)> openMenu_;
};

class Control : public Node {
 public:
  using Node::Node;
  const Control* control() const final { return this; }
  void draw(const Element& e, cg::Context& ctx) const final;
  bool paints(const Element& e, cg::Point p) const override;
  void collect(const Element& e, const HostCalls& host, std::vector<ns::AccessibilityElement>& out) const final;

  // Its own look, under its children.
  virtual void paint(const Element& e, cg::Context& ctx) const = 0;
  // Its role, what it shows now, its entries and its actions, for test access.
  virtual void describe(const Element& e, ns::AccessibilityElement& a, const Actions& act) const = 0;
  // Whether a click at p (inside e) is for this control rather than what lies below.
  virtual bool takesClick(const Element&, cg::Point) const { return true; }
  virtual bool isDefault(const Element&) const { return false; }  // answers the Return key
  // What the control does when pressed: by a click, the Return key or a test.
  virtual void press() const {}
  // A click at p inside the enabled control.
  virtual void click(const Element&, cg::Point) const { press(); }
  // The menu a click at p opens in place of click(); nothing for most controls.
  virtual std::optional<PopupMenu> menuAt(const Element&, cg::Point) const { return std::nullopt; }
  // A press at p that the control follows, in place of click(), while the button is
  // held (a slider's thumb): the function takes each point the mouse is dragged to.
  // Nothing for a control that acts on the click alone.
  virtual std::function<void(cg::Point)> track(const Element&, cg::Point) const { return {}; }
};

// The control part of a labelled control: at the trailing edge of its row.
cg::Rect controlRect(const Element& e, double width, double height);
// Room a control's label takes before the control; none without a label.
double labelWidth(const Element& e, const std::string& label);
void drawLabel(const Element& e, const std::string& label, cg::Context& ctx);

}  // namespace ui
