// Stacks and what lives in them: vertical, horizontal and layered stacks, groups,
// spacers and dividers.
#include <algorithm>

#include "ui/layout.h"

namespace ui {

namespace {

// A vertical or horizontal stack: as flexible as any of its children.
class LinearStack : public Node {
 public:
  // The kind is kept as a bare pointer, so it must outlive the node; the constructors' callers
  // here pass string literals.
  LinearStack(const char* kind, Stacking stacking, std::vector<View> kids)
      : Node(std::move(kids)), kind_(kind), stacking_(stacking) {}
  const char* kindName() const override { return kind_; }
  // Lets the children of a group in this stack be laid out as the stack's own; see
  // GroupNode::splices.
  bool keepsGroupsWhole() const override { return false; }
  Env environment(const Env& outer) const override {
    Env inner = outer;
    // Spacers and dividers below read this axis to choose their direction. It is set on a copy, so
    // the surroundings of the stack keep their own axis.
    inner.axis = stacking_.horizontal ? Axis::horizontal : Axis::vertical;
    return inner;
  }
  void flexibility(Element& e) const override { flexibleAsAnyChild(e); }
  cg::Size size(Element& e, double w, double h) const override { return stackSize(e, stacking_, w, h); }
  void arrange(Element& e, cg::Rect r) const override { placeStack(e, stacking_, r); }

 private:
  const char* kind_;
  Stacking stacking_;
};

// A group's children take part in the layout of the container around it; on its
// own (a component's body, in a frame) it is a centred column.
class GroupNode final : public LinearStack {
 public:
  explicit GroupNode(std::vector<View> kids)
      : LinearStack("group", {.horizontal = false, .spacing = kDefaultSpacing}, std::move(kids)) {}
  bool splices() const override { return true; }
};

// Layers, each aligned in the stack's frame.
class ZStackNode final : public Node {
 public:
  ZStackNode(std::vector<View> kids, HAlign halign, VAlign valign)
      : Node(std::move(kids)), halign_(halign), valign_(valign) {}
  const char* kindName() const override { return "zstack"; }
  bool keepsGroupsWhole() const override { return false; }
  void flexibility(Element& e) const override { flexibleAsAnyChild(e); }

  cg::Size size(Element& e, double w, double h) const override {
    cg::Size out{0, 0};
    for (Element* k : present(e)) {
      // A layer that flexes along a given axis is left out here, since the whole offer is taken
      // for it below. With no offer its measured size counts: a 10 by 10 colour behind a 50 by 20
      // text makes 50 by 20.
      cg::Size s = measure(*k, w, h);
      if (!(k->fw && given(w))) out.width = std::max(out.width, s.width);
      if (!(k->fh && given(h))) out.height = std::max(out.height, s.height);
    }
    // A flexible stack takes exactly the offer, even if a fixed layer is wider: offered 200, it
    // stays 200 wide with a layer of 300.
    if (e.fw && given(w)) out.width = w;
    if (e.fh && given(h)) out.height = h;
    return out;
  }

  void arrange(Element& e, cg::Rect r) const override {
    for (Element* k : present(e)) {
      // Layers are measured again because the frame can differ from the size offered before.
      // Flexible axes are then stretched to the frame, which leaves the alignment to act on the
      // fixed ones.
      cg::Size s = measure(*k, r.size.width, r.size.height);
      if (k->fw) s.width = r.size.width;
      if (k->fh) s.height = r.size.height;
      place(*k, aligned(r, s, halign_, valign_));
    }
  }

 private:
  HAlign halign_;
  VAlign valign_;
};

// Takes the room left along its stack's axis, at least its minimum length.
class SpacerNode final : public Node {
 public:
  explicit SpacerNode(double minLength) : minLength_(minLength) {}
  const char* kindName() const override { return "spacer"; }
  void flexibility(Element& e) const override {
    // An axis that is neither vertical nor horizontal passes both tests, so the spacer then flexes
    // both ways.
    e.fw = e.env.axis != Axis::vertical;
    e.fh = e.env.axis != Axis::horizontal;
  }
  cg::Size size(Element& e, double w, double h) const override {
    // In a horizontal stack with a minimum of 8, an offer of 50 gives width 50, while an offer of
    // 5 or none gives 8. The height is 0, so a spacer never makes the row taller.
    return {e.fw && given(w) ? std::max(w, minLength_) : (e.env.axis == Axis::horizontal ? minLength_ : 0),
            e.fh && given(h) ? std::max(h, minLength_) : (e.env.axis == Axis::vertical ? minLength_ : 0)};
  }

 private:
  double minLength_;
};

// A hairline across its stack's axis.
class DividerNode final : public Node {
 public:
  const char* kindName() const override { return "divider"; }
  void flexibility(Element& e) const override {
    // It flexes across the stack: in height within a row, otherwise in width.
    e.fw = e.env.axis != Axis::horizontal;
    e.fh = e.env.axis == Axis::horizontal;
  }
  cg::Size size(Element& e, double w, double h) const override {
    // The thickness is 1. Without an offer the length is 0, so the divider asks for no room across
    // the stack by itself.
    return e.env.axis == Axis::horizontal ? cg::Size{1, given(h) ? h : 0} : cg::Size{given(w) ? w : 0, 1};
  }
  void draw(const Element& e, cg::Context& ctx) const override {
    ctx.setFillColor(grey(0, 0.12));
    ctx.fillRect(e.frame);
  }
};

}  // namespace

View VStack(HAlign alignment, std::optional<double> spacing, std::vector<View> children) {
  // Only a missing spacing becomes the default; an explicit 0 stays 0 and puts the children edge
  // to edge.
  const Stacking s{.horizontal = false, .spacing = spacing.value_or(kDefaultSpacing), .halign = alignment};
  return View(std::make_shared<LinearStack>("vstack", s, std::move(children)));
}

View HStack(VAlign alignment, std::optional<double> spacing, std::vector<View> children) {
  const Stacking s{.horizontal = true, .spacing = spacing.value_or(kDefaultSpacing), .valign = alignment};
  return View(std::make_shared<LinearStack>("hstack", s, std::move(children)));
}

View ZStack(std::vector<View> children, HAlign halign, VAlign valign) {
  return View(std::make_shared<ZStackNode>(std::move(children), halign, valign));
}

View Group(std::vector<View> children) { return View(std::make_shared<GroupNode>(std::move(children))); }

View Spacer(double minLength) { return View(std::make_shared<SpacerNode>(minLength)); }

View Divider() { return View(std::make_shared<DividerNode>()); }

}  // namespace ui
