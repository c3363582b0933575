// Pickers over entries given by index: a pop-up button that opens a menu of its
// entries, or a row of segments.
#include <algorithm>

#include "ui/control.h"
#include "ui/layout.h"

namespace ui {

namespace {

class PickerNode final : public Control {
 public:
  PickerNode(std::string label, Binding<int> selection, std::vector<std::string> entries, PickerStyle style)
      : label_(std::move(label)), selection_(std::move(selection)), entries_(std::move(entries)),
        segmented_(style == PickerStyle::segmented) {}
  const char* kindName() const override { return "picker"; }

  void flexibility(Element& e) const override {
    e.fw = true;
    e.fh = false;
  }
  // A pop-up takes the room its row leaves beside the label, up to what its widest
  // entry wants, and no less than a few letters.
  cg::Size size(Element& e, double w, double) const override {
    const double control = segmented_ ? segmentsWidth(e) : idealPopupWidth(e);
    const double least = segmented_ ? control : leastPopupWidth(control);
    const double label = labelWidth(e, label_);
    return {given(w) ? std::max(w, label + least) : label + control, kControlHeight};
  }

  void paint(const Element& e, cg::Context& ctx) const override {
    drawLabel(e, label_, ctx);
    if (segmented_)
      paintSegments(e, ctx);
    else
      paintPopup(e, ctx);
  }

  // The pop-up takes clicks on its button, the segments on themselves; the label
  // beside them is only a text.
  bool takesClick(const Element& e, cg::Point p) const override {
    if (!segmented_) return inside(popupRect(e), p);
    for (const cg::Rect& r : segmentRects(e))
      if (inside(r, p)) return true;
    return false;
  }

  void click(const Element& e, cg::Point p) const override {
    if (!segmented_) return;
    auto rects = segmentRects(e);
    for (std::size_t i = 0; i < rects.size(); ++i)
      if (inside(rects[i], p)) selection_.set(static_cast<int>(i));
  }

  std::optional<PopupMenu> menuAt(const Element& e, cg::Point) const override { return menu(e); }

  std::string text(const Element&) const override { return label_; }
  void describe(const Element& e, ns::AccessibilityElement& a, const Actions& act) const override {
    a.role = segmented_ ? "segmented" : "picker";
    a.value = shown();
    a.options = entries_;
    if (auto m = menu(e)) a.press = [act, m = *m] { act.openMenu(m); };
    a.pick = act.guarded([this](const std::string& entry) {
      auto it = std::find(entries_.begin(), entries_.end(), entry);
      if (it == entries_.end()) return false;
      selection_.set(static_cast<int>(it - entries_.begin()));
      return true;
    });
  }

 private:
  // The menu of a pop-up with entries; choosing an entry selects it.
  std::optional<PopupMenu> menu(const Element& e) const {
    if (segmented_ || entries_.empty()) return std::nullopt;
    auto keep = e.keep;  // the menu outlives this build of the tree
    auto selection = selection_;
    return PopupMenu{e.path, popupRect(e), entries_, selection_(), textStyle(e.env),
                     [keep, selection](int i) { selection.set(i); }};
  }

  cg::Rect popupRect(const Element& e) const { return controlRect(e, popupWidth(e), kControlHeight); }

  // The selected entry; none for a selection out of range.
  std::string shown() const {
    const int sel = selection_();
    return sel >= 0 && static_cast<std::size_t>(sel) < entries_.size() ? entries_[sel] : "";
  }

  static constexpr double kLeastPopupWidth = 80;
  // Room before the entry's text, and after it for the chevrons' square.
  static constexpr double kTextInset = 8, kKnobRoom = 26;

  double idealPopupWidth(const Element& e) const {
    double widest = 40;
    for (const auto& entry : entries_) widest = std::max(widest, textSize(textStyle(e.env), entry, kNoProposal).width);
    return widest + kTextInset + kKnobRoom;
  }
  // A few letters' width, or less for entries that all want less.
  static double leastPopupWidth(double ideal) { return std::min(ideal, kLeastPopupWidth); }
  // Never over the label: what the row leaves beside it.
  double popupWidth(const Element& e) const {
    const double room = e.frame.size.width - labelWidth(e, label_), ideal = idealPopupWidth(e);
    return std::clamp(room, leastPopupWidth(ideal), ideal);
  }

  std::vector<double> segmentWidths(const Element& e) const {
    std::vector<double> widths;
    for (const auto& entry : entries_) widths.push_back(textSize(textStyle(e.env), entry, kNoProposal).width + 24);
    return widths;
  }

  double segmentsWidth(const Element& e) const {
    double total = 0;
    for (double w : segmentWidths(e)) total += w;
    return std::max(total, 40.0);
  }

  std::vector<cg::Rect> segmentRects(const Element& e) const {
    const std::vector<double> widths = segmentWidths(e);
    cg::Rect area = controlRect(e, segmentsWidth(e), kControlHeight);
    std::vector<cg::Rect> out;
    double x = area.origin.x;
    for (double w : widths) {
      out.push_back({{x, area.origin.y}, {w, area.size.height}});
      x += w;
    }
    return out;
  }

  void paintSegments(const Element& e, cg::Context& ctx) const {
    auto rects = segmentRects(e);
    if (rects.empty()) return;
    const int sel = selection_();
    cg::TextStyle style = textStyle(e.env);
    cg::Rect all{rects.front().origin,
                 {rects.back().origin.x + rects.back().size.width - rects.front().origin.x, kControlHeight}};
    ctx.setFillColor(grey(0.88));
    ctx.fillRoundedRect(all, 6);
    for (std::size_t i = 0; i < rects.size(); ++i) {
      if (static_cast<int>(i) == sel) {
        ctx.setFillColor(grey(1));
        ctx.fillRoundedRect(inset(rects[i], 2, 2), 5);
      }
      cg::Size s = cg::measureText(entries_[i], style, rects[i].size.width);
      ctx.setFillColor(colors::primary().cgColor());
      ctx.drawText(entries_[i], {aligned(rects[i], s, HAlign::center, VAlign::center).origin, s}, style);
    }
  }

  void paintPopup(const Element& e, cg::Context& ctx) const {
    cg::TextStyle style = textStyle(e.env);
    cg::Rect pop = popupRect(e);
    ctx.setFillColor(grey(1));
    ctx.setStrokeColor(grey(0.75));
    ctx.setLineWidth(1);
    ctx.fillRoundedRect(pop, 5);
    ctx.strokeRoundedRect(pop, 5);
    // An entry too long for the button ends in an ellipsis.
    const std::string selected = shown();
    const OneLine entry = oneLine(style, selected, pop.size.width - kTextInset - kKnobRoom);
    ctx.setFillColor(colors::primary().cgColor());
    const cg::Point at{pop.origin.x + kTextInset, pop.origin.y + (pop.size.height - entry.size.height) / 2};
    ctx.drawText(selected, {at, entry.size}, entry.style);
    // The pop-up's up and down chevrons in an accent square.
    cg::Rect knob{{pop.origin.x + pop.size.width - 20, pop.origin.y + 3}, {16, pop.size.height - 6}};
    ctx.setFillColor(colors::accent().cgColor());
    ctx.fillRoundedRect(knob, 4);
    ctx.setStrokeColor(grey(1));
    ctx.setLineWidth(1.5);
    const double cx = knob.origin.x + 8, cy = knob.origin.y + knob.size.height / 2;
    ctx.strokeLine({cx - 3, cy - 2}, {cx, cy - 5});
    ctx.strokeLine({cx, cy - 5}, {cx + 3, cy - 2});
    ctx.strokeLine({cx - 3, cy + 2}, {cx, cy + 5});
    ctx.strokeLine({cx, cy + 5}, {cx + 3, cy + 2});
  }

  std::string label_;
  Binding<int> selection_;
  std::vector<std::string> entries_;
  bool segmented_;
};

}  // namespace

View PickerByIndex(std::string label, Binding<int> selection, std::vector<std::string> entries, PickerStyle style) {
  return View(std::make_shared<PickerNode>(std::move(label), std::move(selection), std::move(entries), style));
}

}  // namespace ui
