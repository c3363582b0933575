// Modifiers of a view's place and look: padding, frames, a background, a rounded
// clip, a hit-test shape and the safe area.
#include <algorithm>
#include <cmath>

#include "ui/layout.h"

namespace ui {

namespace {

class PaddingNode final : public Modifier {
 public:
  PaddingNode(const View& child, double top, double leading, double bottom, double trailing)
      : Modifier({child}), insets_{top, leading, bottom, trailing} {}
  const char* kindName() const override { return "padding"; }

  // The children are offered what the insets leave, and the insets are added back to their answer.
  // With 8 on every side and a proposal of 100 by 50, the child is offered 84 by 34; if it answers
  // 60 by 20, the result is 76 by 36.
  cg::Size size(Element& e, double w, double h) const override {
    const double* in = insets_;
    // sub() passes an absent proposal through and stops at zero, so a proposal narrower than the
    // insets offers the child 0 and the result comes out wider than was proposed.
    cg::Size s = Modifier::size(e, sub(w, in[1] + in[3]), sub(h, in[0] + in[2]));
    return {s.width + in[1] + in[3], s.height + in[0] + in[2]};
  }
  void arrange(Element& e, cg::Rect r) const override { placeInset(e, r, insets_, false); }

 private:
  double insets_[4];  // top, leading, bottom, trailing
};

// A frame places its content aligned inside it.
class FrameNode : public Modifier {
 public:
  using Modifier::Modifier;
  const char* kindName() const override { return "frame"; }
  // Measures the child against the frame's final place, not the proposal it was sized with. An
  // axis the child is flexible on is stretched to the full place; on the other axis its own size
  // is aligned, so a child 40 wide centred in 100 starts 30 in.
  void arrange(Element& e, cg::Rect r) const override {
    if (e.kids.empty()) return;
    cg::Size s = measure(e.kids[0], r.size.width, r.size.height);
    if (e.kids[0].fw) s.width = r.size.width;
    if (e.kids[0].fh) s.height = r.size.height;
    place(e.kids[0], aligned(r, s, alignment(), VAlign::center));
  }

 protected:
  virtual HAlign alignment() const = 0;
};

// A fixed width or height, or both; the content's size on an axis left open.
class FixedFrameNode final : public FrameNode {
 public:
  FixedFrameNode(const View& child, std::optional<double> width, std::optional<double> height)
      : FrameNode({child}), width_(width), height_(height) {}

  // The base call must come first: it copies the child's flags, and a fixed axis then drops its
  // flag so that it is not treated as taking the room offered.
  void flexibility(Element& e) const override {
    FrameNode::flexibility(e);
    e.fw = e.fw && !width_;
    e.fh = e.fh && !height_;
  }
  cg::Size size(Element& e, double w, double h) const override {
    // A fixed length replaces the proposal on its axis and is also what is reported, whatever the
    // child answers. With only a width of 50, a child answering 80 by 20 gives 50 by 20; nothing
    // here clips the rest.
    cg::Size s = FrameNode::size(e, width_.value_or(w), height_.value_or(h));
    return {width_.value_or(s.width), height_.value_or(s.height)};
  }

 protected:
  HAlign alignment() const override { return HAlign::center; }

 private:
  std::optional<double> width_, height_;
};

// Bounds on the content's size; an infinite maximum takes all the room offered.
class FlexFrameNode final : public FrameNode {
 public:
  FlexFrameNode(const View& child, const View::Flex& flex) : FrameNode({child}), flex_(flex) {}

  // On each axis an infinite maximum makes the frame flexible, a finite one makes it rigid even
  // around a flexible child, and with no maximum the child's flag stands. Minimums play no part.
  void flexibility(Element& e) const override {
    FrameNode::flexibility(e);
    e.fw = (flex_.maxWidth && std::isinf(*flex_.maxWidth)) || (!flex_.maxWidth && e.fw);
    e.fh = (flex_.maxHeight && std::isinf(*flex_.maxHeight)) || (!flex_.maxHeight && e.fh);
  }

  cg::Size size(Element& e, double w, double h) const override {
    const auto& f = flex_;
    // Limits what the child is offered. With bounds of 100 and 300, a proposal of 500 becomes 300
    // and one of 50 becomes 100; no proposal stays none. The lower bound is applied last, so it
    // wins if the two conflict.
    auto clampTo = [](double v, std::optional<double> lo, std::optional<double> hi) {
      if (!given(v)) return v;
      if (hi) v = std::min(v, *hi);
      if (lo) v = std::max(v, *lo);
      return v;
    };
    cg::Size s = FrameNode::size(e, clampTo(w, f.minWidth, f.maxWidth), clampTo(h, f.minHeight, f.maxHeight));
    // Turns the child's answer into the frame's. For a child of 40 offered 200, an infinite
    // maximum gives 200, a maximum of 120 leaves 40, and a minimum of 60 gives 60. Without a
    // proposal an infinite maximum has nothing to fill, so the child's size stays.
    auto settle = [&](double got, double prop, std::optional<double> lo, std::optional<double> hi) {
      if (hi && std::isinf(*hi) && given(prop)) got = prop;
      if (hi) got = std::min(got, *hi);
      if (lo) got = std::max(got, *lo);
      return got;
    };
    return {settle(s.width, w, f.minWidth, f.maxWidth), settle(s.height, h, f.minHeight, f.maxHeight)};
  }

 protected:
  HAlign alignment() const override { return flex_.alignment; }

 private:
  View::Flex flex_;
};

// The view behind takes the content's place and is drawn first.
class BackgroundNode final : public Modifier {
 public:
  // The content must be the first child: the inherited size and flexibility read only that one, so
  // the view behind never affects layout.
  BackgroundNode(const View& content, const View& behind) : Modifier({content, behind}) {}
  const char* kindName() const override { return "background"; }
  void draw(const Element& e, cg::Context& ctx) const override {
    if (e.kids.size() != 2) {
      drawChildren(e, ctx);
      return;
    }
    // The reverse of the default order, which would paint the view behind over the content.
    drawElement(e.kids[1], ctx);
    drawElement(e.kids[0], ctx);
  }
};

class ClipNode final : public Modifier {
 public:
  ClipNode(const View& child, double radius) : Modifier({child}), radius_(radius) {}
  const char* kindName() const override { return "clip"; }
  void draw(const Element& e, cg::Context& ctx) const override {
    // The saved state confines the clip to this subtree; without the restore, whatever is drawn
    // next would be clipped too.
    ctx.saveState();
    ctx.clipToRoundedRect(e.frame, radius_);
    drawChildren(e, ctx);
    ctx.restoreState();
  }

 private:
  double radius_;
};

// Hit testing takes the whole rectangle, transparent parts too.
class ContentShapeNode final : public Modifier {
 public:
  using Modifier::Modifier;
  const char* kindName() const override { return "contentShape"; }
  // Answers from the frame alone without asking the children, so gaps between them count as
  // painted.
  bool paints(const Element& e, cg::Point p) const override { return inside(e.frame, p); }
};

// Hosted views have no safe-area insets for it to ignore.
class SafeAreaNode final : public Modifier {
 public:
  using Modifier::Modifier;
  // Layout and drawing are all inherited, but the name still becomes a segment in the paths of the
  // elements below.
  const char* kindName() const override { return "safeArea"; }
};

}  // namespace

View View::padding(double all) const { return padding(all, all, all, all); }
// Like the other modifiers, returns a new view wrapping this one, which stays unchanged. The order
// of calls therefore matters: a background added after padding covers the padding, one added
// before does not.
View View::padding(double top, double leading, double bottom, double trailing) const {
  return View(std::make_shared<PaddingNode>(*this, top, leading, bottom, trailing));
}
View View::frame(std::optional<double> width, std::optional<double> height) const {
  return View(std::make_shared<FixedFrameNode>(*this, width, height));
}
View View::frame(const Flex& flex) const { return View(std::make_shared<FlexFrameNode>(*this, flex)); }
View View::background(const View& behind) const { return View(std::make_shared<BackgroundNode>(*this, behind)); }
View View::clipRounded(double radius) const { return View(std::make_shared<ClipNode>(*this, radius)); }
// The vector is spelled out because make_shared cannot deduce a type from a bare braced list.
View View::contentShapeRect() const { return View(std::make_shared<ContentShapeNode>(std::vector<View>{*this})); }
View View::ignoresSafeArea() const { return View(std::make_shared<SafeAreaNode>(std::vector<View>{*this})); }

}  // namespace ui
