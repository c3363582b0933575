// Shapes: a colour, a rounded rectangle and a linear gradient, each filling the room
// it is offered.
#include "ui/layout.h"

namespace ui {

namespace {

// Supplies the plain fills that layout can stretch. The base class makes both axes flexible, takes
// the size it is offered and counts a point as a hit when it lies in the frame. The classes built
// on it differ in how they paint e.frame, and a colour also changes the hit test. They hold just
// their colours and a radius, so size and position come from the element at each call.
class Shape : public Node {
 public:
  void flexibility(Element& e) const override { e.fw = e.fh = true; }
  // Each axis falls back to 10 on its own: a given width of 40 and no height make 40 by 10.
  cg::Size size(Element&, double w, double h) const override { return {given(w) ? w : 10, given(h) ? h : 10}; }
  bool paints(const Element& e, cg::Point p) const override { return inside(e.frame, p); }
};

class ColorNode final : public Shape {
 public:
  explicit ColorNode(ns::Color color) : color_(color) {}
  const char* kindName() const override { return "color"; }
  void draw(const Element& e, cg::Context& ctx) const override {
    ctx.setFillColor(color_.cgColor());
    ctx.fillRect(e.frame);
  }
  // A clear colour lets clicks through to what lies below.
  bool paints(const Element& e, cg::Point p) const override {
    return color_.alphaComponent() > 0 && inside(e.frame, p);
  }

 private:
  ns::Color color_;
};

class RoundedRectNode final : public Shape {
 public:
  RoundedRectNode(double radius, ns::Color fill) : radius_(radius), fill_(fill) {}
  const char* kindName() const override { return "roundedRect"; }
  void draw(const Element& e, cg::Context& ctx) const override {
    ctx.setFillColor(fill_.cgColor());
    ctx.fillRoundedRect(e.frame, radius_);
  }

 private:
  double radius_;
  ns::Color fill_;
};

class GradientNode final : public Shape {
 public:
  explicit GradientNode(std::vector<ns::Color> colors) : colors_(std::move(colors)) {}
  const char* kindName() const override { return "gradient"; }
  void draw(const Element& e, cg::Context& ctx) const override {
    const cg::Rect r = e.frame;
    std::vector<cg::Color> cs;
    for (const auto& c : colors_) cs.push_back(c.cgColor());
    // The gradient runs between opposite corners: a frame at (10, 20), 100 wide and 50 high, runs
    // from (10, 20) to (110, 70).
    ctx.fillLinearGradient(r, r.origin, {r.origin.x + r.size.width, r.origin.y + r.size.height}, cs);
  }

 private:
  std::vector<ns::Color> colors_;
};

}  // namespace

View Color(ns::Color color) { return View(std::make_shared<ColorNode>(color)); }

View RoundedRectangle(double radius, ns::Color fill) { return View(std::make_shared<RoundedRectNode>(radius, fill)); }

View LinearGradient(std::vector<ns::Color> colors) { return View(std::make_shared<GradientNode>(std::move(colors))); }

}  // namespace ui
