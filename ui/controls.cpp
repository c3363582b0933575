// Controls: what they share, and buttons, switches and sliders.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/control.h"
#include "ui/layout.h"

namespace ui {

// --- what controls share -----------------------------------------------------------------

namespace {
constexpr double kControlGap = 12;  // between a control's label and the control
constexpr double kDisabledAlpha = 0.45;
}  // namespace

void Control::draw(const Element& e, cg::Context& ctx) const {
  const bool dim = e.env.disabled;
  if (dim) {
    ctx.saveState();
    ctx.setAlpha(kDisabledAlpha);
  }
  paint(e, ctx);
  drawChildren(e, ctx);
  if (dim) ctx.restoreState();
}

bool Control::paints(const Element& e, cg::Point p) const { return inside(e.frame, p); }

void Control::collect(const Element& e, const HostCalls& host, std::vector<ns::AccessibilityElement>& out) const {
  ns::AccessibilityElement a;
  a.label = textOf(e);
  a.identifier = e.env.identity;
  a.frame = e.frame;
  a.enabled = !e.env.disabled;
  a.isDefault = isDefault(e);
  describe(e, a, Actions(e, host));
  out.push_back(std::move(a));
}

cg::Rect controlRect(const Element& e, double width, double height) {
  const cg::Rect r = e.frame;
  return {{r.origin.x + r.size.width - width, r.origin.y + (r.size.height - height) / 2}, {width, height}};
}

double labelWidth(const Element& e, const std::string& label) {
  return label.empty() ? 0 : textSize(textStyle(e.env), label, kNoProposal).width + kControlGap;
}

void drawLabel(const Element& e, const std::string& label, cg::Context& ctx) {
  if (label.empty()) return;
  cg::TextStyle style = textStyle(e.env);
  cg::Size s = cg::measureText(label, style, std::nullopt);
  ctx.setFillColor(textColor(e.env).cgColor());
  ctx.drawText(label, {{e.frame.origin.x, e.frame.origin.y + (e.frame.size.height - s.height) / 2}, s}, style);
}

namespace {

// --- buttons -------------------------------------------------------------------------------

// A bordered button pads its label; a plain one is its label, and takes clicks only
// where the label draws something.
class ButtonNode final : public Control {
 public:
  ButtonNode(const View& label, std::function<void()> action, ButtonStyle style)
      : Control({label}), action_(std::move(action)), plain_(style == ButtonStyle::plain) {}
  const char* kindName() const override { return "button"; }

  Env environment(const Env& outer) const override {
    Env inner = Control::environment(outer);
    // The default button is drawn in the accent colour, its label white.
    if (outer.defaultAction && !plain_) inner.foreground = colors::white();
    return inner;
  }

  cg::Size size(Element& e, double w, double h) const override {
    if (plain_) return Control::size(e, w, h);
    cg::Size s = Control::size(e, sub(w, 24), sub(h, 6));
    return {std::max(s.width + 24, 40.0), std::max(s.height + 6, kControlHeight)};
  }

  void arrange(Element& e, cg::Rect r) const override {
    if (e.kids.empty()) return;
    if (plain_) {
      place(e.kids[0], r);
      return;
    }
    cg::Size s = measure(e.kids[0], std::max(0.0, r.size.width - 24), std::max(0.0, r.size.height - 6));
    place(e.kids[0], aligned(r, s, HAlign::center, VAlign::center));
  }

  void paint(const Element& e, cg::Context& ctx) const override {
    if (plain_) return;
    ctx.setFillColor(e.env.defaultAction ? colors::accent().cgColor() : grey(1));
    ctx.setStrokeColor(grey(0, 0.18));
    ctx.setLineWidth(0.5);
    ctx.fillRoundedRect(e.frame, 5);
    ctx.strokeRoundedRect(e.frame, 5);
  }

  bool takesClick(const Element& e, cg::Point p) const override { return !plain_ || childPaints(e, p); }
  bool isDefault(const Element& e) const override { return e.env.defaultAction; }
  void press() const override {
    if (action_) action_();
  }
  void describe(const Element&, ns::AccessibilityElement& a, const Actions& act) const override {
    a.role = "button";
    a.press = act.guarded([this] { press(); });
  }

 private:
  std::function<void()> action_;
  bool plain_;
};

// --- switches ------------------------------------------------------------------------------

constexpr double kSwitchWidth = 34, kSwitchHeight = 20;

class ToggleNode final : public Control {
 public:
  ToggleNode(std::string label, Binding<bool> isOn) : label_(std::move(label)), isOn_(std::move(isOn)) {}
  const char* kindName() const override { return "toggle"; }

  void flexibility(Element& e) const override {
    e.fw = true;
    e.fh = false;
  }
  cg::Size size(Element& e, double w, double) const override {
    const double ideal = labelWidth(e, label_) + kSwitchWidth;
    return {given(w) ? std::max(w, ideal) : ideal,
            std::max(kSwitchHeight, textSize(textStyle(e.env), label_, w).height)};
  }

  void paint(const Element& e, cg::Context& ctx) const override {
    drawLabel(e, label_, ctx);
    const bool on = isOn_();
    cg::Rect sw = controlRect(e, kSwitchWidth, kSwitchHeight);
    ctx.setFillColor(on ? colors::accent().cgColor() : grey(0.82));
    ctx.fillRoundedRect(sw, kSwitchHeight / 2);
    ctx.setFillColor(grey(1));
    const double k = kSwitchHeight - 4;
    ctx.fillEllipseInRect({{on ? sw.origin.x + sw.size.width - k - 2 : sw.origin.x + 2, sw.origin.y + 2}, {k, k}});
  }

  std::string text(const Element&) const override { return label_; }
  void press() const override { isOn_.set(!isOn_()); }
  void describe(const Element&, ns::AccessibilityElement& a, const Actions& act) const override {
    a.role = "switch";
    a.value = isOn_() ? "on" : "off";
    a.press = act.guarded([this] { press(); });
    a.toggle = act.guarded([this](bool on) { isOn_.set(on); });
  }

 private:
  std::string label_;
  Binding<bool> isOn_;
};

// --- sliders -------------------------------------------------------------------------------

class SliderNode final : public Control {
 public:
  SliderNode(Binding<double> value, double lo, double hi) : value_(std::move(value)), lo_(lo), hi_(hi) {}
  const char* kindName() const override { return "slider"; }

  void flexibility(Element& e) const override {
    e.fw = true;
    e.fh = false;
  }
  cg::Size size(Element&, double w, double) const override { return {given(w) ? w : 160, 20}; }

  void paint(const Element& e, cg::Context& ctx) const override {
    cg::Rect t = trackRect(e);
    const double y = t.origin.y + t.size.height / 2, x = t.origin.x + fraction(value_()) * t.size.width;
    ctx.setFillColor(grey(0.8));
    ctx.fillRoundedRect({{t.origin.x, y - 2}, {t.size.width, 4}}, 2);
    ctx.setFillColor(colors::accent().cgColor());
    ctx.fillRoundedRect({{t.origin.x, y - 2}, {x - t.origin.x, 4}}, 2);
    ctx.setFillColor(grey(1));
    ctx.setStrokeColor(grey(0.7));
    ctx.setLineWidth(0.5);
    ctx.fillEllipseInRect({{x - kThumbRadius, y - kThumbRadius}, {2 * kThumbRadius, 2 * kThumbRadius}});
    ctx.strokeEllipseInRect({{x - kThumbRadius, y - kThumbRadius}, {2 * kThumbRadius, 2 * kThumbRadius}});
  }

  // A press on the thumb takes hold of it where it was pressed; one elsewhere on the
  // track moves the thumb there first. Each point of the drag then writes the value.
  std::function<void(cg::Point)> track(const Element& e, cg::Point p) const override {
    const cg::Rect t = trackRect(e);
    if (!(t.size.width > 0) || !(hi_ >= lo_)) return {};
    const double thumb = t.origin.x + fraction(value_()) * t.size.width;
    double grab = p.x - thumb;
    if (std::abs(grab) > kThumbRadius) {
      grab = 0;
      moveTo(t, p.x);
    }
    return [keep = e.keep, this, t, grab](cg::Point q) { moveTo(t, q.x - grab); };
  }

  void describe(const Element& e, ns::AccessibilityElement& a, const Actions& act) const override {
    a.role = "slider";
    const double now = value_();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", now);
    a.value = buf;
    a.number = now;
    a.trackPoint = [keep = e.keep, this, t = trackRect(e)](double at) {
      return cg::Point{t.origin.x + fraction(at) * t.size.width, t.origin.y + t.size.height / 2};
    };
    // A drag cannot leave the slider's range.
    a.slide = act.guarded([this](double v) {
      if (std::isnan(v)) return;
      value_.set(std::clamp(v, std::min(lo_, hi_), std::max(lo_, hi_)));
    });
  }

 private:
  static constexpr double kThumbRadius = 8;
  static cg::Rect trackRect(const Element& e) { return inset(e.frame, kThumbRadius, 0); }
  // Where a value lies along the track, from 0 at the low end to 1 at the high end.
  double fraction(double v) const {
    if (!(hi_ > lo_) || std::isnan(v)) return 0;
    return std::clamp((v - lo_) / (hi_ - lo_), 0.0, 1.0);
  }
  // The value at x, the ends of the track being the range's ends exactly. A point of the
  // track stands for (hi - lo) / width: a value finer than a thousandth of that means
  // nothing to the hand and would only store as a long number, so it is rounded.
  void moveTo(const cg::Rect& t, double x) const {
    const double f = std::clamp((x - t.origin.x) / t.size.width, 0.0, 1.0);
    double v = f >= 1 ? hi_ : lo_ + f * (hi_ - lo_);
    const double digits = std::floor(std::log10((hi_ - lo_) / t.size.width / 1000));
    if (std::isfinite(digits) && std::abs(digits) < 300) {
      // By a power of ten above one, a whole number: dividing by it rounds only once.
      const double scale = std::pow(10.0, std::abs(digits));
      v = digits < 0 ? std::round(v * scale) / scale : std::round(v / scale) * scale;
    }
    value_.set(std::clamp(v, lo_, hi_));
  }

  Binding<double> value_;
  double lo_, hi_;
};

}  // namespace

View Button(std::string title, std::function<void()> action, ButtonStyle style) {
  return Button(Text(std::move(title)), std::move(action), style);
}

View Button(const View& label, std::function<void()> action, ButtonStyle style) {
  return View(std::make_shared<ButtonNode>(label, std::move(action), style));
}

View Toggle(std::string label, Binding<bool> isOn) {
  return View(std::make_shared<ToggleNode>(std::move(label), std::move(isOn)));
}

View Slider(Binding<double> value, double lo, double hi) {
  return View(std::make_shared<SliderNode>(std::move(value), lo, hi));
}

}  // namespace ui
