// Drawing of the built tree, the look of the controls, and what a click on them does.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/workspace.h"
#include "ui/node.h"

namespace ui {

namespace {

constexpr double kRowRadius = 8;

cg::Color cg_(ns::Color c) { return c.cgColor(); }
cg::Color grey(double v, double a = 1) { return {v, v, v, a}; }

// The origin moves in by dx and dy even when the rectangle is too small, but the size stops at
// zero: a width of 10 inset by 8 becomes 0, not -6. Code that divides by the width can therefore
// simply test it against zero first.
cg::Rect inset(cg::Rect r, double dx, double dy) {
  return {{r.origin.x + dx, r.origin.y + dy}, {std::max(0.0, r.size.width - 2 * dx), std::max(0.0, r.size.height - 2 * dy)}};
}

// The control part of a labelled control: at the trailing edge of its row.
cg::Rect controlRect(const Element& e, double width, double height) {
  const cg::Rect r = e.frame;
  return {{r.origin.x + r.size.width - width, r.origin.y + (r.size.height - height) / 2}, {width, height}};
}

// The label is measured without a width limit and centred on the row's height: in a row 22 high,
// text 16 high starts 3 below the top. Label and control are placed independently, so the row has
// to be wide enough for both.
void drawLabel(const Element& e, cg::Context& ctx) {
  if (e.node->title.empty()) return;
  cg::TextStyle style = textStyle(e);
  cg::Size s = cg::measureText(e.node->title, style, std::nullopt);
  ctx.setFillColor(cg_(textColor(e)));
  ctx.drawText(e.node->title, {{e.frame.origin.x, e.frame.origin.y + (e.frame.size.height - s.height) / 2}, s}, style);
}

// The 34 added to the widest entry is 8 before the text, a gap of 6, the 16 wide chevron square
// and 4 after it. With a widest entry of 50 the pop-up is 84 wide: text from 8 to 58, square from
// 64 to 80. Measuring every entry keeps the width the same whichever is selected.
double popupWidthOf(const Element& e) {
  double widest = 40;
  for (const auto& entry : e.node->entries)
    widest = std::max(widest, cg::measureText(entry, textStyle(e), std::nullopt).width);
  return widest + 34;
}

// One rectangle per entry, in entry order, so an index here is also a selection index. Drawing and
// clicking both call this, which keeps what is seen and what is hit the same. Entries 20 and 30
// wide give segments of 44 and 54; in a row ending at x = 300 they start at 202 and 246.
std::vector<cg::Rect> segmentRects(const Element& e) {
  std::vector<double> widths;
  double total = 0;
  for (const auto& entry : e.node->entries) {
    widths.push_back(cg::measureText(entry, textStyle(e), std::nullopt).width + 24);
    total += widths.back();
  }
  cg::Rect area = controlRect(e, std::max(total, 40.0), kControlHeight);
  std::vector<cg::Rect> out;
  double x = area.origin.x;
  for (double w : widths) {
    out.push_back({{x, area.origin.y}, {w, area.size.height}});
    x += w;
  }
  return out;
}

// The inset of 8 is the thumb's radius, so the thumb stays within the frame at both ends. A frame
// 160 wide from x = 0 has its track from 8 to 152.
cg::Rect sliderTrack(const Element& e) { return inset(e.frame, 8, 0); }

// Where the value lies along the track, from 0 to 1: with a range of 10 to 30, 15 gives 0.25.
// Values outside the range stop at an end. An empty or reversed range and a NaN value give 0,
// which avoids dividing by zero and keeps NaN out of the drawing coordinates.
double sliderFraction(const Element& e) {
  const double lo = e.node->lo, hi = e.node->hi, v = e.node->doubleValue();
  if (!(hi > lo) || std::isnan(v)) return 0;
  return std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
}

void drawCentredText(cg::Context& ctx, const std::string& text, cg::Rect r, const cg::TextStyle& style,
                     cg::Color color) {
  cg::Size s = cg::measureText(text, style, r.size.width);
  ctx.setFillColor(color);
  ctx.drawText(text, {{r.origin.x + (r.size.width - s.width) / 2, r.origin.y + (r.size.height - s.height) / 2}, s},
               style);
}

// Bindings are read here at each drawing, so a control shows the value of that moment and keeps no
// copy. Kinds without a case, such as the plain layout ones that drawElement passes on, draw
// nothing of their own.
void drawControl(const Element& e, cg::Context& ctx) {
  const Node& n = *e.node;
  const cg::Color accent = cg_(colors::accent());
  switch (n.kind) {
    case Kind::toggle: {
      drawLabel(e, ctx);
      const bool on = n.boolValue();
      cg::Rect sw = controlRect(e, kSwitchWidth, kSwitchHeight);
      ctx.setFillColor(on ? accent : grey(0.82));
      ctx.fillRoundedRect(sw, kSwitchHeight / 2);
      ctx.setFillColor(grey(1));
      const double k = kSwitchHeight - 4;
      // The knob is 4 smaller than the switch is high, leaving 2 free above, below and at
      // whichever end it rests.
      ctx.fillEllipseInRect({{on ? sw.origin.x + sw.size.width - k - 2 : sw.origin.x + 2, sw.origin.y + 2}, {k, k}});
      return;
    }
    case Kind::slider: {
      cg::Rect t = sliderTrack(e);
      const double y = t.origin.y + t.size.height / 2, x = t.origin.x + sliderFraction(e) * t.size.width;
      ctx.setFillColor(grey(0.8));
      ctx.fillRoundedRect({{t.origin.x, y - 2}, {t.size.width, 4}}, 2);
      ctx.setFillColor(accent);
      // The accent part goes over the full grey track and ends at the thumb's centre, so the
      // thumb, drawn last, hides the join.
      ctx.fillRoundedRect({{t.origin.x, y - 2}, {x - t.origin.x, 4}}, 2);
      ctx.setFillColor(grey(1));
      ctx.setStrokeColor(grey(0.7));
      ctx.setLineWidth(0.5);
      ctx.fillEllipseInRect({{x - 8, y - 8}, {16, 16}});
      ctx.strokeEllipseInRect({{x - 8, y - 8}, {16, 16}});
      return;
    }
    case Kind::textField: {
      cg::Rect f = e.frame;
      ctx.setFillColor(grey(1));
      ctx.setStrokeColor(grey(0.75));
      ctx.setLineWidth(1);
      ctx.fillRoundedRect(f, n.rounded ? 5 : 2);
      ctx.strokeRoundedRect(f, n.rounded ? 5 : 2);
      const std::string text = n.stringValue();
      cg::TextStyle style = textStyle(e);
      style.lineLimit = 1;
      cg::Rect inner = inset(f, 6, 3);
      ctx.setFillColor(text.empty() ? cg_(colors::secondary()) : cg_(colors::primary()));
      // An empty field shows its title as a placeholder; the colour above is chosen by the same
      // test and must stay in step with it.
      ctx.drawText(text.empty() ? n.title : text, inner, style);
      return;
    }
    case Kind::picker: {
      drawLabel(e, ctx);
      const int sel = n.selection();
      cg::TextStyle style = textStyle(e);
      if (n.pickerStyle == PickerStyle::segmented) {
        auto rects = segmentRects(e);
        // Without entries there is no first or last rectangle, and front() or back() on an empty
        // vector is undefined.
        if (rects.empty()) return;
        cg::Rect all{rects.front().origin, {rects.back().origin.x + rects.back().size.width - rects.front().origin.x,
                                            kControlHeight}};
        ctx.setFillColor(grey(0.88));
        ctx.fillRoundedRect(all, 6);
        for (std::size_t i = 0; i < rects.size(); ++i) {
          // A selection that matches no index, such as -1, leaves every segment unmarked.
          if (static_cast<int>(i) == sel) {
            ctx.setFillColor(grey(1));
            ctx.fillRoundedRect(inset(rects[i], 2, 2), 5);
          }
          drawCentredText(ctx, n.entries[i], rects[i], style, cg_(colors::primary()));
        }
        return;
      }
      cg::Rect pop = controlRect(e, popupWidthOf(e), kControlHeight);
      ctx.setFillColor(grey(1));
      ctx.setStrokeColor(grey(0.75));
      ctx.setLineWidth(1);
      ctx.fillRoundedRect(pop, 5);
      ctx.strokeRoundedRect(pop, 5);
      // The range is checked before indexing because the selection comes from a binding and may be
      // -1 or past the end. The pop-up is then drawn with no text.
      const std::string shown = sel >= 0 && static_cast<std::size_t>(sel) < n.entries.size() ? n.entries[sel] : "";
      cg::Size s = cg::measureText(shown, style, std::nullopt);
      ctx.setFillColor(cg_(colors::primary()));
      ctx.drawText(shown, {{pop.origin.x + 8, pop.origin.y + (pop.size.height - s.height) / 2}, s}, style);
      // The pop-up's up and down chevrons in an accent square.
      cg::Rect knob{{pop.origin.x + pop.size.width - 20, pop.origin.y + 3}, {16, pop.size.height - 6}};
      ctx.setFillColor(accent);
      ctx.fillRoundedRect(knob, 4);
      ctx.setStrokeColor(grey(1));
      ctx.setLineWidth(1.5);
      const double cx = knob.origin.x + 8, cy = knob.origin.y + knob.size.height / 2;
      ctx.strokeLine({cx - 3, cy - 2}, {cx, cy - 5});
      ctx.strokeLine({cx, cy - 5}, {cx + 3, cy - 2});
      ctx.strokeLine({cx - 3, cy + 2}, {cx, cy + 5});
      ctx.strokeLine({cx, cy + 5}, {cx + 3, cy + 2});
      return;
    }
    case Kind::link: {
      ctx.setFillColor(accent);
      ctx.drawText(n.title, e.frame, textStyle(e));
      return;
    }
    default: return;
  }
}

}  // namespace

// The font is the node's own if set, else the one inherited through the environment, else the body
// font. Monospaced digits can only be switched on here: an inherited font that already has them
// keeps them.
cg::TextStyle textStyle(const Element& e) {
  const Node& n = *e.node;
  cg::TextStyle s;
  s.font = n.textOptions.font.value_or(e.env.font.value_or(bodyFont()));
  if (n.textOptions.monospacedDigits) s.font.monospacedDigits = true;
  s.alignment = n.textOptions.centered ? cg::TextAlignment::center : cg::TextAlignment::leading;
  s.lineLimit = n.textOptions.lineLimit;
  return s;
}

// Only a text node's own colour counts; other kinds, control labels included, take the inherited
// foreground or the primary colour.
ns::Color textColor(const Element& e) {
  if (e.node->kind == Kind::text && e.node->textOptions.color) return *e.node->textOptions.color;
  return e.env.foreground.value_or(colors::primary());
}

// The words an element stands for. Text and titled controls answer for themselves; anything else,
// a button included, joins its children's words with single spaces. Children without words are
// skipped, so a symbol followed by "Save" gives "Save" with no leading space.
std::string textOf(const Element& e) {
  const Node& n = *e.node;
  if (n.kind == Kind::text) return n.text;
  if (n.kind == Kind::link || n.kind == Kind::toggle || n.kind == Kind::picker || n.kind == Kind::textField)
    return n.title;
  std::string out;
  for (const auto& k : e.kids) {
    std::string t = textOf(k);
    if (t.empty()) continue;
    if (!out.empty()) out += ' ';
    out += t;
  }
  return out;
}

// Draws the element's own look first and then its children over it, recursively. It relies on
// frames already being set by layout and changes nothing in the tree.
void drawElement(const Element& e, cg::Context& ctx) {
  const Node& n = *e.node;
  const cg::Rect r = e.frame;
  // Only controls dim, not each disabled element, but the alpha stays in force until the end of
  // this function and so covers a button's label too.
  const bool dim = e.env.disabled && isControl(n.kind);
  if (dim) {
    ctx.saveState();
    ctx.setAlpha(0.45);
  }
  switch (n.kind) {
    case Kind::text: {
      ctx.setFillColor(cg_(textColor(e)));
      ctx.drawText(n.text, r, textStyle(e));
      break;
    }
    case Kind::image: {
      ctx.setFillColor(cg_(e.env.foreground.value_or(colors::primary())));
      ctx.drawSymbol(n.text, r);
      break;
    }
    case Kind::divider: {
      ctx.setFillColor(grey(0, 0.12));
      ctx.fillRect(r);
      break;
    }
    case Kind::color: ctx.setFillColor(cg_(n.color)); ctx.fillRect(r); break;
    case Kind::roundedRect: ctx.setFillColor(cg_(n.color)); ctx.fillRoundedRect(r, n.radius); break;
    case Kind::gradient: {
      std::vector<cg::Color> cs;
      for (const auto& c : n.colors) cs.push_back(c.cgColor());
      // The gradient runs from the top leading corner to the bottom trailing one, so its angle
      // follows the frame's proportions.
      ctx.fillLinearGradient(r, r.origin, {r.origin.x + r.size.width, r.origin.y + r.size.height}, cs);
      break;
    }
    case Kind::form: ctx.setFillColor(grey(0.93)); ctx.fillRect(r); break;
    case Kind::section: {
      double top = r.origin.y;
      if (n.header) {
        cg::TextStyle hs{systemFont(11, cg::FontWeight::semibold), cg::TextAlignment::leading, 0};
        cg::Size s = cg::measureText(*n.header, hs, r.size.width - 20);
        ctx.setFillColor(cg_(colors::secondary()));
        ctx.drawText(*n.header, {{r.origin.x + 10, top}, s}, hs);
        top += s.height + 6;
      }
      // The box takes what the header leaves. For a section at y = 100 and 120 high, a header 14
      // high moves top to 120 and the box is 100 high.
      cg::Rect box{{r.origin.x, top}, {r.size.width, r.origin.y + r.size.height - top}};
      if (box.size.height > 0) {
        ctx.setFillColor(grey(1));
        ctx.setStrokeColor(grey(0, 0.08));
        ctx.setLineWidth(1);
        ctx.fillRoundedRect(box, kRowRadius);
        ctx.strokeRoundedRect(box, kRowRadius);
        // A separator halfway between each row and the next.
        ctx.setFillColor(grey(0, 0.08));
        const Element* prev = nullptr;
        for (const auto& k : e.kids) {
          // Empty nodes are the rows left out by when(); skipping them avoids a separator beside a
          // row that isn't there.
          if (k.node->kind == Kind::empty) continue;
          if (prev) {
            // A row ending at 50 and the next starting at 61 give 55.5, rounded to 56 so that the
            // line starts on a whole coordinate.
            const double y = (prev->frame.origin.y + prev->frame.size.height + k.frame.origin.y) / 2;
            ctx.fillRect({{r.origin.x + 10, std::round(y)}, {r.size.width - 20, 1}});
          }
          prev = &k;
        }
      }
      break;
    }
    case Kind::groupBox: {
      ctx.setFillColor(grey(0, 0.04));
      ctx.setStrokeColor(grey(0, 0.1));
      ctx.setLineWidth(1);
      ctx.fillRoundedRect(r, 7);
      ctx.strokeRoundedRect(r, 7);
      break;
    }
    case Kind::button: {
      if (n.buttonStyle == ButtonStyle::bordered) {
        const bool prominent = e.env.defaultAction;
        ctx.setFillColor(prominent ? cg_(colors::accent()) : grey(1));
        ctx.setStrokeColor(grey(0, 0.18));
        ctx.setLineWidth(0.5);
        ctx.fillRoundedRect(r, 5);
        ctx.strokeRoundedRect(r, 5);
      }
      break;
    }
    default: drawControl(e, ctx); break;
  }
  // Children: a background first, then the content; a clip holds for both.
  const bool clips = n.kind == Kind::clip;
  // Saved after the dimming state, so it must be restored before it: the two states nest.
  if (clips) {
    ctx.saveState();
    ctx.clipToRoundedRect(r, n.radius);
  }
  // View::background stores the content first and the view behind it second, hence the swapped
  // order here.
  if (n.kind == Kind::background && e.kids.size() == 2) {
    drawElement(e.kids[1], ctx);
    drawElement(e.kids[0], ctx);
  } else {
    for (const auto& k : e.kids) drawElement(k, ctx);
  }
  if (clips) ctx.restoreState();
  if (dim) ctx.restoreState();
}

// Decides which kinds dim when disabled, which hitTest can return and which count as painted in a
// plain button. A new control kind has to be added here as well as to the switches that draw, read
// and click it.
bool isControl(Kind k) {
  return k == Kind::button || k == Kind::toggle || k == Kind::slider || k == Kind::textField || k == Kind::picker ||
         k == Kind::link;
}

namespace {

// The trailing and bottom edges are outside, so a point on the border of two adjoining segments
// belongs to the second one only.
bool inside(const cg::Rect& r, cg::Point p) {
  return p.x >= r.origin.x && p.y >= r.origin.y && p.x < r.origin.x + r.size.width &&
         p.y < r.origin.y + r.size.height;
}

// Whether something drawn inside the element covers the point (for plain buttons,
// whose transparent parts take no clicks unless given a hit-test shape).
bool paints(const Element& e, cg::Point p) {
  const Kind k = e.node->kind;
  if (k == Kind::contentShape) return inside(e.frame, p);
  // These kinds count with their whole frame, including the gaps between letters and the corners
  // cut off by rounding.
  if (k == Kind::text || k == Kind::image || k == Kind::gradient || k == Kind::roundedRect || isControl(k))
    return inside(e.frame, p);
  if (k == Kind::color) return e.node->color.alphaComponent() > 0 && inside(e.frame, p);
  for (const auto& kid : e.kids)
    if (paints(kid, p)) return true;
  return false;
}

}  // namespace

// Finds the deepest control at p, or null. A point outside an element's frame rules out its
// children too, even where a child reaches beyond it. Disabled controls are still returned;
// clickControl is what ignores them.
const Element* hitTest(const Element& e, cg::Point p) {
  if (!inside(e.frame, p)) return nullptr;
  // Searched from the last child, since among ordinary siblings the later one is drawn on top.
  for (auto it = e.kids.rbegin(); it != e.kids.rend(); ++it)
    if (const Element* hit = hitTest(*it, p)) return hit;
  if (isControl(e.node->kind) && inside(e.frame, p)) {
    if (e.node->kind == Kind::button && e.node->buttonStyle == ButtonStyle::plain &&
        std::none_of(e.kids.begin(), e.kids.end(), [&](const Element& k) { return paints(k, p); }))
      return nullptr;
    return &e;
  }
  return nullptr;
}

std::string controlValue(const Element& e) {
  const Node& n = *e.node;
  switch (n.kind) {
    case Kind::toggle: return n.boolValue() ? "on" : "off";
    case Kind::slider: {
      char buf[64];
      // %g keeps six significant digits, so 0.1234567 reads "0.123457"; the text is for showing,
      // not for restoring the exact value.
      std::snprintf(buf, sizeof buf, "%g", n.doubleValue());
      return buf;
    }
    case Kind::textField: return n.stringValue();
    case Kind::picker: {
      const int sel = n.selection();
      return sel >= 0 && static_cast<std::size_t>(sel) < n.entries.size() ? n.entries[sel] : "";
    }
    case Kind::text: return n.text;
    default: return "";
  }
}

// Acts on a control found by hitTest; p matters only to sliders and segmented pickers, which work
// out from it what was hit. Changes go out through the bindings, and nothing is redrawn here. A
// text field has no case, so a click on it changes nothing.
void clickControl(const Element& e, cg::Point p) {
  const Node& n = *e.node;
  if (e.env.disabled) return;
  switch (n.kind) {
    case Kind::button: if (n.action) n.action(); return;
    case Kind::toggle: n.boolValue.set(!n.boolValue()); return;
    case Kind::link: ws::openURL(n.text); return;
    case Kind::slider: {
      cg::Rect t = sliderTrack(e);
      // A track without width would mean dividing by zero. Equal ends are allowed and simply write
      // lo.
      if (!(t.size.width > 0) || !(n.hi >= n.lo)) return;
      const double f = std::clamp((p.x - t.origin.x) / t.size.width, 0.0, 1.0);
      // On a track from 8 to 152, a click at 80 gives f = 0.5, so a range of 10 to 30 is set to
      // 20. Clicks beyond the track set the nearer end.
      n.doubleValue.set(n.lo + f * (n.hi - n.lo));
      return;
    }
    case Kind::picker: {
      if (n.pickerStyle == PickerStyle::segmented) {
        // A click on the label, outside each segment, leaves the selection as it is.
        auto rects = segmentRects(e);
        for (std::size_t i = 0; i < rects.size(); ++i)
          if (inside(rects[i], p)) n.selection.set(static_cast<int>(i));
        return;
      }
      // Without a menu to open, a click on the pop-up moves to the next entry.
      if (!n.entries.empty()) n.selection.set((n.selection() + 1) % static_cast<int>(n.entries.size()));
      return;
    }
    default: return;
  }
}

}  // namespace ui
