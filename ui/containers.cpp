// Containers with a look of their own: the grouped form, which scrolls, its sections
// of rows, and the group box.
#include <algorithm>
#include <cmath>

#include "ui/layout.h"

namespace ui {

namespace {

// Measuring, placing and drawing share these lengths: size reserves the room that arrange fills
// and draw paints, so a change made in only one of the three pushes rows out of their box.
constexpr double kFormPadding = 20;
constexpr double kSectionSpacing = 18;
constexpr double kHeaderGap = 6;  // between a section's header and its rows
constexpr double kRowPadV = 6, kRowPadH = 10;
constexpr double kFormRowHeight = 28;  // the least height of a row
constexpr double kRowRadius = 8;
constexpr double kGroupBoxPad = 10;
constexpr double kIndicatorWidth = 6, kIndicatorInset = 3, kIndicatorMin = 24;

// A column of sections on a grey ground, filling its room; content taller than the
// room scrolls, with an indicator at the trailing edge.
class FormNode final : public Node {
 public:
  using Node::Node;
  const char* kindName() const override { return "form"; }

  void expand(Element& e, const Env& inner, Builder& b) const override {
    // Wheel scrolling stores offsets by path, outside the elements, so the offset survives a
    // rebuild of the tree. It may be stale here, since the content can have shrunk; arrange clamps
    // it.
    e.scroll.offset = b.scrollOffset(e.path);
    // All sections go into one column, so the form has a single kid, which arrange moves as a
    // whole.
    e.kids.push_back(b.resolve(VStack(HAlign::leading, kSectionSpacing, children), e.path + "/f", inner));
  }

  void flexibility(Element& e) const override { e.fw = e.fh = true; }
  cg::Size size(Element& e, double w, double h) const override {
    // The content is measured at the narrowed width but with no height proposed, because it may be
    // taller than the room. A given width of 400 leaves 360 for the sections.
    cg::Size s = Node::size(e, sub(w, 2 * kFormPadding), kNoProposal);
    return {given(w) ? w : s.width + 2 * kFormPadding, given(h) ? h : s.height + 2 * kFormPadding};
  }
  void arrange(Element& e, cg::Rect r) const override {
    if (e.kids.empty()) return;
    const double inner = std::max(0.0, r.size.width - 2 * kFormPadding);
    cg::Size s = measure(e.kids[0], inner, kNoProposal);
    // How far the content overhangs the room, padding included: 500 high in a room of 300 gives
    // 500 + 40 - 300 = 240. The wheel handler skips containers whose limit is 0 and clamps to this
    // value otherwise.
    e.scroll.limit = std::max(0.0, s.height + 2 * kFormPadding - r.size.height);
    e.scroll.offset = std::clamp(e.scroll.offset, 0.0, e.scroll.limit);
    // Scrolling down moves the content up. At the full offset of 240 that content ends at 20 - 240
    // + 500 = 280, which keeps the padding of 20 below it.
    place(e.kids[0], {{r.origin.x + kFormPadding, r.origin.y + kFormPadding - e.scroll.offset}, {inner, s.height}});
  }
  void draw(const Element& e, cg::Context& ctx) const override {
    ctx.setFillColor(grey(0.93));
    ctx.fillRect(e.frame);
    ctx.saveState();
    // Scrolled sections can lie partly outside the frame. The clip is undone before the indicator
    // is drawn.
    ctx.clipToRoundedRect(e.frame, 0);
    drawChildren(e, ctx);
    ctx.restoreState();
    // The check also guards drawIndicator, which divides by the limit.
    if (e.scroll.limit > 0) drawIndicator(e, ctx);
  }

 private:
  // As long as the visible part is of the whole, as far down as it is scrolled.
  static void drawIndicator(const Element& e, cg::Context& ctx) {
    const cg::Rect r = e.frame;
    const double track = std::max(0.0, r.size.height - 2 * kIndicatorInset);
    const double whole = r.size.height + e.scroll.limit;
    // With a room of 300 and a limit of 240 the track is 294 and the thumb 294 * 300 / 540, about
    // 163. The minimum keeps it visible when the content is very long.
    const double length = std::max(kIndicatorMin, track * r.size.height / whole);
    // The offset's share of the limit is applied to the free part of the track, so at the full
    // offset the thumb ends exactly at the track's end.
    const double y = r.origin.y + kIndicatorInset + (track - length) * (e.scroll.offset / e.scroll.limit);
    ctx.setFillColor(grey(0, 0.3));
    ctx.fillRoundedRect({{r.origin.x + r.size.width - kIndicatorWidth - 3, y}, {kIndicatorWidth, length}},
                        kIndicatorWidth / 2);
  }
};

// Rows in a white rounded box with separators, under an optional header.
class SectionNode final : public Node {
 public:
  // Only the rows become children. The header stays a plain string, so measuring, drawing and
  // collecting each handle it separately.
  SectionNode(std::optional<std::string> header, std::vector<View> rows)
      : Node(std::move(rows)), header_(std::move(header)) {}
  const char* kindName() const override { return "section"; }
  bool keepsGroupsWhole() const override { return false; }

  void flexibility(Element& e) const override {
    e.fw = true;
    e.fh = false;
  }

  // The proposed height is ignored: a section is as tall as its header and rows, and the form
  // scrolls what does not fit.
  cg::Size size(Element& e, double w, double) const override {
    double height = 0, width = 0;
    if (header_) height += headerHeight(w) + kHeaderGap;
    for (Element* k : present(e)) {
      cg::Size s = measure(*k, sub(w, 2 * kRowPadH), kNoProposal);
      // Content 14 high needs 14 + 12 = 26 and is raised to 28; content 20 high gets 32. arrange
      // repeats this sum and must agree with it.
      height += std::max(s.height + 2 * kRowPadV, kFormRowHeight);
      width = std::max(width, s.width + 2 * kRowPadH);
    }
    return {given(w) ? w : width, height};
  }

  void arrange(Element& e, cg::Rect r) const override {
    double y = r.origin.y;
    if (header_) y += headerHeight(r.size.width) + kHeaderGap;
    for (Element* k : present(e)) {
      const double inner = std::max(0.0, r.size.width - 2 * kRowPadH);
      cg::Size s = measure(*k, inner, kNoProposal);
      const double rowH = std::max(s.height + 2 * kRowPadV, kFormRowHeight);
      // A row that is flexible in width takes the whole line; others keep their measured width at
      // the leading edge.
      if (k->fw) s.width = inner;
      place(*k, aligned({{r.origin.x + kRowPadH, y}, {inner, rowH}}, s, HAlign::leading, VAlign::center));
      y += rowH;
    }
  }

  void draw(const Element& e, cg::Context& ctx) const override {
    const cg::Rect r = e.frame;
    double top = r.origin.y;
    if (header_) {
      const double h = headerHeight(r.size.width);
      ctx.setFillColor(colors::secondary().cgColor());
      ctx.drawText(*header_, {{r.origin.x + kRowPadH, top}, {std::max(0.0, r.size.width - 2 * kRowPadH), h}},
                   headerStyle());
      top += h + kHeaderGap;
    }
    // The box takes what the header leaves of the frame. Without rows, a section at its measured
    // height has nothing left, and no box is drawn.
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
        if (k.node->isEmpty()) continue;
        if (prev) {
          // The frames are those of the rows' contents, not of the full row heights. Two contents
          // 14 high in rows of 28 span 7 to 21 and 35 to 49, so the line falls at 28, where the
          // rows meet.
          const double y = (prev->frame.origin.y + prev->frame.size.height + k.frame.origin.y) / 2;
          ctx.fillRect({{r.origin.x + 10, std::round(y)}, {r.size.width - 20, 1}});
        }
        prev = &k;
      }
    }
    drawChildren(e, ctx);
  }

  // The header is a text to read, before the rows.
  void collect(const Element& e, const HostCalls& host, std::vector<ns::AccessibilityElement>& out) const override {
    // The header is no element of the tree, so the base class would not report it and a lookup by
    // its text would fail.
    if (header_) {
      ns::AccessibilityElement a;
      a.role = "text";
      a.label = a.value = *header_;
      a.frame = {e.frame.origin, {e.frame.size.width, headerHeight(e.frame.size.width)}};
      out.push_back(std::move(a));
    }
    Node::collect(e, host, out);
  }

 private:
  // Headers are small semibold texts of their own, whatever the rows inherit.
  static cg::TextStyle headerStyle() {
    return {systemFont(11, cg::FontWeight::semibold), cg::TextAlignment::leading, 0};
  }
  // Callers must check header_ first, as it is dereferenced here. The width matches the one draw
  // gives the text, so a wrapped header gets enough height.
  double headerHeight(double w) const { return textSize(headerStyle(), *header_, sub(w, 2 * kRowPadH)).height; }

  std::optional<std::string> header_;
};

// A lightly shaded rounded box around its content, as wide as its room.
class GroupBoxNode final : public Node {
 public:
  using Node::Node;
  const char* kindName() const override { return "groupBox"; }

  void flexibility(Element& e) const override {
    e.fw = true;
    e.fh = false;
  }
  cg::Size size(Element& e, double w, double h) const override {
    cg::Size s = Node::size(e, sub(w, 2 * kGroupBoxPad), sub(h, 2 * kGroupBoxPad));
    // Unlike the form, the box keeps its content's height even when a height is given: content 30
    // high makes a box of 50.
    return {given(w) ? w : s.width + 2 * kGroupBoxPad, s.height + 2 * kGroupBoxPad};
  }
  void arrange(Element& e, cg::Rect r) const override {
    const double insets[4] = {kGroupBoxPad, kGroupBoxPad, kGroupBoxPad, kGroupBoxPad};
    placeInset(e, r, insets, true);
  }
  void draw(const Element& e, cg::Context& ctx) const override {
    ctx.setFillColor(grey(0, 0.04));
    ctx.setStrokeColor(grey(0, 0.1));
    ctx.setLineWidth(1);
    ctx.fillRoundedRect(e.frame, 7);
    ctx.strokeRoundedRect(e.frame, 7);
    drawChildren(e, ctx);
  }
};

}  // namespace

View Form(std::vector<View> sections) { return View(std::make_shared<FormNode>(std::move(sections))); }

View Section(std::optional<std::string> header, std::vector<View> rows) {
  return View(std::make_shared<SectionNode>(std::move(header), std::move(rows)));
}

View GroupBox(const View& content) { return View(std::make_shared<GroupBoxNode>(std::vector<View>{content})); }

}  // namespace ui
