// The layout pass: each element measures itself for a proposed size, then stacks
// share their room between fixed and flexible children and place them aligned.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "ui/node.h"

namespace ui {

namespace {

constexpr double kDefaultSpacing = 8;
constexpr double kFormPadding = 20, kHeaderGap = 6;
constexpr double kRowPadV = 6, kRowPadH = 10, kGroupBoxPad = 10;
constexpr double kControlGap = 12;  // between a control's label and the control

bool given(double v) { return v >= 0; }
double sub(double v, double d) { return given(v) ? std::max(0.0, v - d) : v; }

bool isEmpty(const Element& e) { return e.node->kind == Kind::empty; }

std::vector<Element*> present(Element& e) {
  std::vector<Element*> out;
  for (auto& k : e.kids)
    if (!isEmpty(k)) out.push_back(&k);
  return out;
}

double spacingOf(const Element& e) { return e.node->spacing.value_or(kDefaultSpacing); }

cg::Size textSize(const Element& e, const std::string& text, double w) {
  const cg::TextStyle style = textStyle(e);
  cg::Size natural = cg::measureText(text, style, std::nullopt);
  if (!given(w) || natural.width <= w) return natural;
  cg::Size wrapped = cg::measureText(text, style, w);
  return {std::min(wrapped.width, w), wrapped.height};
}

double labelWidth(const Element& e) {
  return e.node->title.empty() ? 0 : textSize(e, e.node->title, kNoProposal).width + kControlGap;
}

double popupWidth(const Element& e) {
  double widest = 40;
  for (const auto& entry : e.node->entries) widest = std::max(widest, textSize(e, entry, kNoProposal).width);
  return widest + 34;
}

double segmentsWidth(const Element& e) {
  double total = 0;
  for (const auto& entry : e.node->entries) total += textSize(e, entry, kNoProposal).width + 24;
  return std::max(total, 40.0);
}

// Sizes of a stack's children along its axis for the proposed room.
std::vector<cg::Size> distribute(Element& e, double w, double h, bool horizontal) {
  auto kids = present(e);
  std::vector<cg::Size> sizes(kids.size());
  if (kids.empty()) return sizes;
  const double gaps = spacingOf(e) * double(kids.size() - 1);
  const double along = horizontal ? w : h;
  auto flexAlong = [&](const Element* k) { return horizontal ? k->fw : k->fh; };
  auto measureAt = [&](Element* k, double a) { return horizontal ? measure(*k, a, h) : measure(*k, w, a); };

  std::vector<std::size_t> fixed, flex;
  for (std::size_t i = 0; i < kids.size(); ++i) (flexAlong(kids[i]) ? flex : fixed).push_back(i);
  double used = 0;
  for (std::size_t i : fixed) sizes[i] = measureAt(kids[i], kNoProposal);
  if (given(along)) {
    double minFlex = 0;
    for (std::size_t i : flex) {
      cg::Size m = measureAt(kids[i], 0);
      minFlex += horizontal ? m.width : m.height;
    }
    double room = std::max(0.0, along - gaps - minFlex);
    double ideal = 0;
    for (std::size_t i : fixed) ideal += horizontal ? sizes[i].width : sizes[i].height;
    if (horizontal && ideal > room) {
      // Not enough room: the narrowest children keep their width, the widest get what is left.
      std::vector<std::size_t> order = fixed;
      std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return sizes[a].width < sizes[b].width;
      });
      double left = room;
      std::size_t count = order.size();
      for (std::size_t i : order) {
        const double give = std::min(sizes[i].width, left / double(count--));
        sizes[i] = measureAt(kids[i], give);
        sizes[i].width = std::min(sizes[i].width, give);
        left -= sizes[i].width;
      }
    }
    for (std::size_t i : fixed) used += horizontal ? sizes[i].width : sizes[i].height;
    const double share = flex.empty() ? 0 : std::max(0.0, along - gaps - used) / double(flex.size());
    for (std::size_t i : flex) sizes[i] = measureAt(kids[i], share);
  } else {
    for (std::size_t i : flex) sizes[i] = measureAt(kids[i], kNoProposal);
  }
  return sizes;
}

cg::Size stackSize(Element& e, double w, double h, bool horizontal) {
  auto kids = present(e);
  auto sizes = distribute(e, w, h, horizontal);
  double along = kids.empty() ? 0 : spacingOf(e) * double(kids.size() - 1), across = 0;
  bool crossFlex = false;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    along += horizontal ? sizes[i].width : sizes[i].height;
    across = std::max(across, horizontal ? sizes[i].height : sizes[i].width);
    crossFlex = crossFlex || (horizontal ? kids[i]->fh : kids[i]->fw);
  }
  const double crossProposal = horizontal ? h : w;
  if (crossFlex && given(crossProposal)) across = crossProposal;
  return horizontal ? cg::Size{along, across} : cg::Size{across, along};
}

cg::Size sectionSize(Element& e, double w) {
  double height = 0, width = 0;
  if (e.node->header) {
    cg::Size hs = textSize(e, *e.node->header, sub(w, 2 * kRowPadH));
    height += hs.height + kHeaderGap;
  }
  for (Element* k : present(e)) {
    cg::Size s = measure(*k, sub(w, 2 * kRowPadH), kNoProposal);
    height += std::max(s.height + 2 * kRowPadV, kFormRowHeight);
    width = std::max(width, s.width + 2 * kRowPadH);
  }
  return {given(w) ? w : width, height};
}

cg::Size computeSize(Element& e, double w, double h) {
  const Node& n = *e.node;
  auto kid = [&](double cw, double ch) { return e.kids.empty() ? cg::Size{} : measure(e.kids[0], cw, ch); };
  switch (n.kind) {
    case Kind::empty: return {0, 0};
    case Kind::text: return textSize(e, n.text, w);
    case Kind::link: return textSize(e, n.title, w);
    case Kind::image: {
      if (!ns::Image::systemSymbolNamed(n.text)) return {0, 0};  // an unknown symbol shows nothing
      const double side = std::round(n.pointSize.value_or(textStyle(e).font.size) * 1.2);
      return {side, side};
    }
    case Kind::spacer:
      return {e.fw && given(w) ? std::max(w, n.minLength) : (e.env.axis == 1 ? n.minLength : 0),
              e.fh && given(h) ? std::max(h, n.minLength) : (e.env.axis == 2 ? n.minLength : 0)};
    case Kind::divider:
      return e.env.axis == 1 ? cg::Size{1, given(h) ? h : 0} : cg::Size{given(w) ? w : 0, 1};
    case Kind::color:
    case Kind::roundedRect:
    case Kind::gradient: return {given(w) ? w : 10, given(h) ? h : 10};
    case Kind::button: {
      if (n.buttonStyle == ButtonStyle::plain) return kid(w, h);
      cg::Size s = kid(sub(w, 24), sub(h, 6));
      return {std::max(s.width + 24, 40.0), std::max(s.height + 6, kControlHeight)};
    }
    case Kind::toggle: {
      const double ideal = labelWidth(e) + kSwitchWidth;
      return {given(w) ? std::max(w, ideal) : ideal, std::max(kSwitchHeight, textSize(e, n.title, w).height)};
    }
    case Kind::slider: return {given(w) ? w : 160, 20};
    case Kind::textField: return {given(w) ? w : 160, kControlHeight};
    case Kind::picker: {
      const double ideal =
          labelWidth(e) + (n.pickerStyle == PickerStyle::segmented ? segmentsWidth(e) : popupWidth(e));
      return {given(w) ? std::max(w, ideal) : ideal, kControlHeight};
    }
    case Kind::vstack:
    case Kind::group: return stackSize(e, w, h, false);
    case Kind::hstack: return stackSize(e, w, h, true);
    case Kind::zstack: {
      cg::Size out{0, 0};
      for (Element* k : present(e)) {
        cg::Size s = measure(*k, w, h);
        if (!(k->fw && given(w))) out.width = std::max(out.width, s.width);
        if (!(k->fh && given(h))) out.height = std::max(out.height, s.height);
      }
      if (e.fw && given(w)) out.width = w;
      if (e.fh && given(h)) out.height = h;
      return out;
    }
    case Kind::form: {
      cg::Size s = kid(sub(w, 2 * kFormPadding), kNoProposal);
      return {given(w) ? w : s.width + 2 * kFormPadding, given(h) ? h : s.height + 2 * kFormPadding};
    }
    case Kind::section: return sectionSize(e, w);
    case Kind::groupBox: {
      cg::Size s = kid(sub(w, 2 * kGroupBoxPad), sub(h, 2 * kGroupBoxPad));
      return {given(w) ? w : s.width + 2 * kGroupBoxPad, s.height + 2 * kGroupBoxPad};
    }
    case Kind::padding: {
      const double* in = n.insets;
      cg::Size s = kid(sub(w, in[1] + in[3]), sub(h, in[0] + in[2]));
      return {s.width + in[1] + in[3], s.height + in[0] + in[2]};
    }
    case Kind::frame: {
      if (n.fixedFrame) {
        cg::Size s = kid(n.width.value_or(w), n.height.value_or(h));
        return {n.width.value_or(s.width), n.height.value_or(s.height)};
      }
      const auto& f = n.flex;
      auto clampTo = [](double v, std::optional<double> lo, std::optional<double> hi) {
        if (!given(v)) return v;
        if (hi) v = std::min(v, *hi);
        if (lo) v = std::max(v, *lo);
        return v;
      };
      cg::Size s = kid(clampTo(w, f.minWidth, f.maxWidth), clampTo(h, f.minHeight, f.maxHeight));
      auto settle = [&](double size, double prop, std::optional<double> lo, std::optional<double> hi) {
        if (hi && std::isinf(*hi) && given(prop)) size = prop;
        if (hi) size = std::min(size, *hi);
        if (lo) size = std::max(size, *lo);
        return size;
      };
      return {settle(s.width, w, f.minWidth, f.maxWidth), settle(s.height, h, f.minHeight, f.maxHeight)};
    }
    default: return kid(w, h);  // modifiers and components take their child's size
  }
}

cg::Rect aligned(cg::Rect r, cg::Size s, HAlign ha, VAlign va) {
  double x = r.origin.x, y = r.origin.y;
  if (ha == HAlign::center) x += (r.size.width - s.width) / 2;
  if (ha == HAlign::trailing) x += r.size.width - s.width;
  if (va == VAlign::center) y += (r.size.height - s.height) / 2;
  if (va == VAlign::bottom) y += r.size.height - s.height;
  return {{x, y}, s};
}

void placeStack(Element& e, cg::Rect r, bool horizontal) {
  auto kids = present(e);
  auto sizes = distribute(e, r.size.width, r.size.height, horizontal);
  double total = kids.empty() ? 0 : spacingOf(e) * double(kids.size() - 1);
  for (auto& s : sizes) total += horizontal ? s.width : s.height;
  double pos = horizontal ? r.origin.x : r.origin.y;
  // Content smaller than the stack's frame sits in its middle along the axis.
  const double slack = (horizontal ? r.size.width : r.size.height) - total;
  if (slack > 0) pos += slack / 2;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    cg::Size s = sizes[i];
    if (horizontal) {
      if (kids[i]->fh) s.height = r.size.height;
      cg::Rect slot{{pos, r.origin.y}, {s.width, r.size.height}};
      place(*kids[i], aligned(slot, s, HAlign::leading, e.node->valign));
      pos += s.width + spacingOf(e);
    } else {
      if (kids[i]->fw) s.width = r.size.width;
      cg::Rect slot{{r.origin.x, pos}, {r.size.width, s.height}};
      place(*kids[i], aligned(slot, s, e.node->kind == Kind::group ? HAlign::center : e.node->halign, VAlign::top));
      pos += s.height + spacingOf(e);
    }
  }
}

void placeSection(Element& e, cg::Rect r) {
  double y = r.origin.y;
  if (e.node->header) y += textSize(e, *e.node->header, sub(r.size.width, 2 * kRowPadH)).height + kHeaderGap;
  for (Element* k : present(e)) {
    const double inner = std::max(0.0, r.size.width - 2 * kRowPadH);
    cg::Size s = measure(*k, inner, kNoProposal);
    const double rowH = std::max(s.height + 2 * kRowPadV, kFormRowHeight);
    if (k->fw) s.width = inner;
    place(*k, aligned({{r.origin.x + kRowPadH, y}, {inner, rowH}}, s, HAlign::leading, VAlign::center));
    y += rowH;
  }
}

}  // namespace

void computeFlex(Element& e) {
  bool anyW = false, anyH = false;
  for (auto& k : e.kids) {
    computeFlex(k);
    anyW = anyW || k.fw;
    anyH = anyH || k.fh;
  }
  const Node& n = *e.node;
  const bool firstW = !e.kids.empty() && e.kids[0].fw, firstH = !e.kids.empty() && e.kids[0].fh;
  switch (n.kind) {
    case Kind::empty: case Kind::text: case Kind::image: case Kind::link: e.fw = e.fh = false; break;
    case Kind::spacer: e.fw = e.env.axis != 2; e.fh = e.env.axis != 1; break;
    case Kind::divider: e.fw = e.env.axis != 1; e.fh = e.env.axis == 1; break;
    case Kind::color: case Kind::roundedRect: case Kind::gradient: case Kind::form: e.fw = e.fh = true; break;
    case Kind::slider: case Kind::textField: case Kind::toggle: case Kind::picker: case Kind::section:
    case Kind::groupBox: e.fw = true; e.fh = false; break;
    case Kind::vstack: case Kind::hstack: case Kind::zstack: case Kind::group: e.fw = anyW; e.fh = anyH; break;
    case Kind::frame:
      if (n.fixedFrame) {
        e.fw = !n.width && firstW;
        e.fh = !n.height && firstH;
      } else {
        e.fw = (n.flex.maxWidth && std::isinf(*n.flex.maxWidth)) || (!n.flex.maxWidth && firstW);
        e.fh = (n.flex.maxHeight && std::isinf(*n.flex.maxHeight)) || (!n.flex.maxHeight && firstH);
      }
      break;
    default: e.fw = firstW; e.fh = firstH; break;
  }
}

cg::Size measure(Element& e, double w, double h) {
  auto key = std::pair{w, h};
  if (auto it = e.measured.find(key); it != e.measured.end()) return it->second;
  cg::Size s = computeSize(e, w, h);
  e.measured.emplace(key, s);
  return s;
}

void place(Element& e, cg::Rect r) {
  e.frame = r;
  const Node& n = *e.node;
  switch (n.kind) {
    case Kind::vstack: case Kind::group: placeStack(e, r, false); return;
    case Kind::hstack: placeStack(e, r, true); return;
    case Kind::section: placeSection(e, r); return;
    case Kind::zstack:
      for (Element* k : present(e)) {
        cg::Size s = measure(*k, r.size.width, r.size.height);
        if (k->fw) s.width = r.size.width;
        if (k->fh) s.height = r.size.height;
        place(*k, aligned(r, s, n.halign, n.valign));
      }
      return;
    case Kind::form: {
      if (e.kids.empty()) return;
      const double inner = std::max(0.0, r.size.width - 2 * kFormPadding);
      cg::Size s = measure(e.kids[0], inner, kNoProposal);
      place(e.kids[0], {{r.origin.x + kFormPadding, r.origin.y + kFormPadding}, {inner, s.height}});
      return;
    }
    case Kind::padding: case Kind::groupBox: {
      if (e.kids.empty()) return;
      const double d = kGroupBoxPad;
      const double t = n.kind == Kind::padding ? n.insets[0] : d, l = n.kind == Kind::padding ? n.insets[1] : d,
                   b = n.kind == Kind::padding ? n.insets[2] : d, tr = n.kind == Kind::padding ? n.insets[3] : d;
      cg::Rect inner{{r.origin.x + l, r.origin.y + t},
                     {std::max(0.0, r.size.width - l - tr), std::max(0.0, r.size.height - t - b)}};
      cg::Size s = measure(e.kids[0], inner.size.width, inner.size.height);
      if (e.kids[0].fw || n.kind == Kind::groupBox) s.width = inner.size.width;
      if (e.kids[0].fh) s.height = inner.size.height;
      place(e.kids[0], aligned(inner, s, HAlign::leading, VAlign::top));
      return;
    }
    case Kind::frame: {
      if (e.kids.empty()) return;
      cg::Size s = measure(e.kids[0], r.size.width, r.size.height);
      if (e.kids[0].fw) s.width = r.size.width;
      if (e.kids[0].fh) s.height = r.size.height;
      place(e.kids[0], aligned(r, s, n.fixedFrame ? HAlign::center : n.flex.alignment, VAlign::center));
      return;
    }
    case Kind::button: {
      if (e.kids.empty()) return;
      if (n.buttonStyle == ButtonStyle::plain) {
        place(e.kids[0], r);
        return;
      }
      cg::Size s = measure(e.kids[0], std::max(0.0, r.size.width - 24), std::max(0.0, r.size.height - 6));
      place(e.kids[0], aligned(r, s, HAlign::center, VAlign::center));
      return;
    }
    default:
      // Modifiers, backgrounds and components: every child takes the same place.
      for (auto& k : e.kids) place(k, r);
  }
}

}  // namespace ui
