// The shared layout: stacks share their room between fixed and flexible children
// and place them aligned; texts measure through pango.
#include "ui/layout.h"

namespace ui {

// Measures and places stacks, insets and texts. For a stack, distribute settles each child's size;
// stackSize adds these up for the parent, and placeStack runs distribute again on the final
// rectangle and places the children one after another. The fw and fh flags of the children steer
// all of this, so they must be set before measuring. Empty nodes are left out here, so they take
// neither room nor spacing.
std::vector<Element*> present(Element& e) {
  std::vector<Element*> out;
  for (auto& k : e.kids)
    if (!k.node->isEmpty()) out.push_back(&k);
  return out;
}

// A size larger than the rectangle is not cut: 140 centred in 100 starts 20 before the left edge.
cg::Rect aligned(cg::Rect r, cg::Size s, HAlign ha, VAlign va) {
  double x = r.origin.x, y = r.origin.y;
  if (ha == HAlign::center) x += (r.size.width - s.width) / 2;
  if (ha == HAlign::trailing) x += r.size.width - s.width;
  if (va == VAlign::center) y += (r.size.height - s.height) / 2;
  if (va == VAlign::bottom) y += r.size.height - s.height;
  return {{x, y}, s};
}

// An inset larger than half the side leaves a size of zero, not a negative one.
cg::Rect inset(cg::Rect r, double dx, double dy) {
  return {{r.origin.x + dx, r.origin.y + dy}, {std::max(0.0, r.size.width - 2 * dx), std::max(0.0, r.size.height - 2 * dy)}};
}

// The right and bottom edges are outside, so of two rectangles that touch, one at most claims a
// point on their common edge.
bool inside(const cg::Rect& r, cg::Point p) {
  return p.x >= r.origin.x && p.y >= r.origin.y && p.x < r.origin.x + r.size.width &&
         p.y < r.origin.y + r.size.height;
}

namespace {

// Sizes of a stack's children along its axis for the proposed room.
std::vector<cg::Size> distribute(Element& e, const Stacking& st, double w, double h) {
  const bool horizontal = st.horizontal;
  auto kids = present(e);
  std::vector<cg::Size> sizes(kids.size());
  if (kids.empty()) return sizes;
  const double gaps = st.spacing * double(kids.size() - 1);
  const double along = horizontal ? w : h;
  auto flexAlong = [&](const Element* k) { return horizontal ? k->fw : k->fh; };
  auto measureAt = [&](Element* k, double a) { return horizontal ? measure(*k, a, h) : measure(*k, w, a); };

  std::vector<std::size_t> fixed, flex;
  for (std::size_t i = 0; i < kids.size(); ++i) (flexAlong(kids[i]) ? flex : fixed).push_back(i);
  double used = 0;
  // Fixed children first tell the length they would like, with no limit along the axis.
  for (std::size_t i : fixed) sizes[i] = measureAt(kids[i], kNoProposal);
  if (given(along)) {
    double minFlex = 0;
    for (std::size_t i : flex) {
      // Measured at zero, a flexible child tells the least it needs; that much is held back from
      // the fixed ones.
      cg::Size m = measureAt(kids[i], 0);
      minFlex += horizontal ? m.width : m.height;
    }
    double room = std::max(0.0, along - gaps - minFlex);
    double ideal = 0;
    for (std::size_t i : fixed) ideal += horizontal ? sizes[i].width : sizes[i].height;
    // Just rows squeeze their fixed children; in a column they keep their height even if they run
    // past the end.
    if (horizontal && ideal > room) {
      // Not enough room: the narrowest children keep their width, the widest get what is left.
      std::vector<std::size_t> order = fixed;
      std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return sizes[a].width < sizes[b].width;
      });
      double left = room;
      std::size_t count = order.size();
      for (std::size_t i : order) {
        // With room for 100 and widths 20, 60 and 80: the first keeps 20, as its share is 33; the
        // second gets 80 / 2 = 40 and the third the last 40. What a child leaves unused goes to
        // the wider ones after it.
        const double give = std::min(sizes[i].width, left / double(count--));
        // Measured again because the height may depend on the width, as when a text wraps.
        sizes[i] = measureAt(kids[i], give);
        sizes[i].width = std::min(sizes[i].width, give);
        left -= sizes[i].width;
      }
    }
    for (std::size_t i : fixed) used += horizontal ? sizes[i].width : sizes[i].height;
    // With 300 along, gaps of 20 and 80 used by the fixed, two flexible children get 100 each.
    const double share = flex.empty() ? 0 : std::max(0.0, along - gaps - used) / double(flex.size());
    for (std::size_t i : flex) sizes[i] = measureAt(kids[i], share);
  } else {
    // With no length given there is nothing to share out, so flexible children take their own
    // preferred size too.
    for (std::size_t i : flex) sizes[i] = measureAt(kids[i], kNoProposal);
  }
  return sizes;
}

}  // namespace

cg::Size stackSize(Element& e, const Stacking& st, double w, double h) {
  const bool horizontal = st.horizontal;
  auto kids = present(e);
  auto sizes = distribute(e, st, w, h);
  double along = kids.empty() ? 0 : st.spacing * double(kids.size() - 1), across = 0;
  bool crossFlex = false;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    along += horizontal ? sizes[i].width : sizes[i].height;
    across = std::max(across, horizontal ? sizes[i].height : sizes[i].width);
    crossFlex = crossFlex || (horizontal ? kids[i]->fh : kids[i]->fw);
  }
  const double crossProposal = horizontal ? h : w;
  // One child that stretches across makes the whole stack take the proposed cross size; otherwise
  // it is as thick as its thickest child.
  if (crossFlex && given(crossProposal)) across = crossProposal;
  return horizontal ? cg::Size{along, across} : cg::Size{across, along};
}

void placeStack(Element& e, const Stacking& st, cg::Rect r) {
  const bool horizontal = st.horizontal;
  auto kids = present(e);
  auto sizes = distribute(e, st, r.size.width, r.size.height);
  double total = kids.empty() ? 0 : st.spacing * double(kids.size() - 1);
  for (auto& s : sizes) total += horizontal ? s.width : s.height;
  double pos = horizontal ? r.origin.x : r.origin.y;
  // Content smaller than the stack's frame sits in its middle along the axis.
  const double slack = (horizontal ? r.size.width : r.size.height) - total;
  // Content longer than the frame starts at the frame's origin and runs past its end.
  if (slack > 0) pos += slack / 2;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    cg::Size s = sizes[i];
    if (horizontal) {
      // A child that stretches across fills the stack's thickness, so the alignment has no effect
      // on it.
      if (kids[i]->fh) s.height = r.size.height;
      cg::Rect slot{{pos, r.origin.y}, {s.width, r.size.height}};
      place(*kids[i], aligned(slot, s, HAlign::leading, st.valign));
      pos += s.width + st.spacing;
    } else {
      if (kids[i]->fw) s.width = r.size.width;
      cg::Rect slot{{r.origin.x, pos}, {r.size.width, s.height}};
      place(*kids[i], aligned(slot, s, st.halign, VAlign::top));
      pos += s.height + st.spacing;
    }
  }
}

void flexibleAsAnyChild(Element& e) {
  // Reads the children's flags, so those must be set first; without children both stay false.
  e.fw = e.fh = false;
  for (const auto& k : e.kids) {
    e.fw = e.fw || k.fw;
    e.fh = e.fh || k.fh;
  }
}

void placeInset(Element& e, cg::Rect r, const double insets[4], bool fillWidth) {
  if (e.kids.empty()) return;
  // The order is top, left, bottom, right: insets of 5, 10, 5, 10 in a 100 by 50 rectangle leave
  // 80 by 40, moved by 10 and 5. The first child alone is placed.
  const double t = insets[0], l = insets[1], b = insets[2], tr = insets[3];
  cg::Rect inner{{r.origin.x + l, r.origin.y + t},
                 {std::max(0.0, r.size.width - l - tr), std::max(0.0, r.size.height - t - b)}};
  Element& kid = e.kids[0];
  cg::Size s = measure(kid, inner.size.width, inner.size.height);
  if (kid.fw || fillWidth) s.width = inner.size.width;
  if (kid.fh) s.height = inner.size.height;
  place(kid, aligned(inner, s, HAlign::leading, VAlign::top));
}

cg::TextStyle textStyle(const Env& env) {
  cg::TextStyle s;
  s.font = env.font.value_or(bodyFont());
  s.alignment = cg::TextAlignment::leading;
  s.lineLimit = 0;
  return s;
}

ns::Color textColor(const Env& env) { return env.foreground.value_or(colors::primary()); }

cg::Size textSize(const cg::TextStyle& style, const std::string& text, double w) {
  cg::Size natural = cg::measureText(text, style, std::nullopt);
  // Text that fits keeps its natural width, so a short label does not take all the room it was
  // offered.
  if (!given(w) || natural.width <= w) return natural;
  cg::Size wrapped = cg::measureText(text, style, w);
  return {std::min(wrapped.width, w), wrapped.height};
}

// The style goes back with the size, so that the caller can draw with the same line limit the size
// was measured with.
OneLine oneLine(cg::TextStyle style, const std::string& text, double width) {
  const cg::Size natural = cg::measureText(text, style, std::nullopt);
  if (natural.width <= width) return {style, natural};
  // Pango ends the one line it keeps with an ellipsis.
  style.lineLimit = 1;
  // Measured at a width of at least 1, but reported no wider than the room: a width of 0 still
  // gives the line's height, with width 0.
  const cg::Size cut = cg::measureText(text, style, std::max(width, 1.0));
  return {style, {std::min(cut.width, std::max(width, 0.0)), cut.height}};
}

}  // namespace ui
