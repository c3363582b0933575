// Text fields: a bound text shown in a box, its title as placeholder while empty, and,
// with keyboard focus, a focus ring, the selection and the caret.
#include "ui/text_field.h"

#include <algorithm>
#include <cmath>

#include "platform/events.h"
#include "platform/keyboard.h"
#include "ui/control.h"
#include "ui/layout.h"
#include "ui/utf8.h"

namespace ui {

namespace {

// Shows a bound text in a box and works out what a key press does to a text and its selection.
// Positions are byte offsets into UTF-8, and the steps to a neighbouring character skip
// continuation bytes so that no character is split. The node stores no selection: it reads the
// text through its binding and the selection from the element's focus while painting. The editing
// functions change nothing in place; they return a new TextEdit, which the caller has to store for
// the edit to take effect.
std::size_t previousBoundary(const std::string& s, std::size_t i) {
  if (i == 0) return 0;
  do --i;
  while (i > 0 && isContinuationByte(s[i]));
  return i;
}

// In "aé", whose é takes bytes 1 and 2, a step from 1 goes to 3, and previousBoundary goes from 3
// back to 1. At the end of the text it stays there.
std::size_t nextBoundary(const std::string& s, std::size_t i) {
  if (i >= s.size()) return s.size();
  do ++i;
  while (i < s.size() && isContinuationByte(s[i]));
  return i;
}

// The caret lies before the anchor when a selection was extended to the left, so the ends are
// sorted before use as a range.
std::pair<std::size_t, std::size_t> ordered(const FieldFocus& f) {
  return {std::min(f.anchor, f.caret), std::max(f.anchor, f.caret)};
}

class TextFieldNode final : public Control, public TextInput {
 public:
  TextFieldNode(std::string title, Binding<std::string> text, bool rounded)
      : title_(std::move(title)), text_(std::move(text)), rounded_(rounded) {}
  const char* kindName() const override { return "textField"; }
  const TextInput* textInput() const override { return this; }

  std::string current() const override { return text_(); }
  void replace(const std::string& text) const override { text_.set(text); }

  void flexibility(Element& e) const override {
    e.fw = true;
    e.fh = false;
  }
  cg::Size size(Element&, double w, double) const override { return {given(w) ? w : 160, kControlHeight}; }

  void paint(const Element& e, cg::Context& ctx) const override {
    cg::Rect f = e.frame;
    const double radius = rounded_ ? 5 : 2;
    ctx.setFillColor(grey(1));
    ctx.setStrokeColor(grey(0.75));
    ctx.setLineWidth(1);
    ctx.fillRoundedRect(f, radius);
    ctx.strokeRoundedRect(f, radius);
    const std::string typed = text_();
    cg::TextStyle style = textStyle(e.env);
    style.lineLimit = 1;
    const cg::Rect inner = inset(f, 6, 3);
    // A long text is laid out only as far as it can show.
    const std::string shown = shownText(style, typed, inner.size.width);
    if (e.focus) {
      // The focus ring, then the selection under the text or else the caret, none of
      // them past the field's end.
      ctx.setStrokeColor(colors::accent().colorWithAlphaComponent(0.6).cgColor());
      ctx.setLineWidth(3);
      ctx.strokeRoundedRect(inset(f, -1.5, -1.5), radius + 1.5);
      const auto [from, to] = ordered(*e.focus);
      // The number of leading bytes in which the shown text agrees with the typed one. If the
      // first paragraph was cut at byte 256, agreement ends there; if nothing was cut, it covers
      // the whole text.
      const auto measurable =
          static_cast<std::size_t>(std::mismatch(shown.begin(), shown.end(), typed.begin(), typed.end()).first -
                                   shown.begin());
      auto x = [&](std::size_t at) {
        const double end = inner.origin.x + inner.size.width;
        // Past the agreeing part the text has run out of the field, so the end is returned without
        // measuring a long prefix.
        if (at > measurable) return end;
        return std::min(end, inner.origin.x + cg::measureText(typed.substr(0, at), style, std::nullopt).width);
      };
      const double fromX = x(from);  // with nothing selected, where the caret is
      if (from != to) {
        // Both ends stop at the field's end, so a selection wholly beyond it has no width.
        ctx.setFillColor(colors::accent().colorWithAlphaComponent(0.3).cgColor());
        ctx.fillRect({{fromX, inner.origin.y}, {x(to) - fromX, inner.size.height}});
      } else {
        ctx.setFillColor(grey(0.1));
        // Rounding down starts the caret on a whole coordinate: 20.7 becomes 20.
        ctx.fillRect({{std::floor(fromX), inner.origin.y}, {1, inner.size.height}});
      }
    }
    ctx.setFillColor(typed.empty() ? colors::secondary().cgColor() : colors::primary().cgColor());
    ctx.drawText(typed.empty() ? title_ : shown, inner, style);
  }

  std::string text(const Element&) const override { return title_; }
  void describe(const Element&, ns::AccessibilityElement& a, const Actions& act) const override {
    a.role = "textField";
    a.value = text_();
    // This sets the whole text, unlike a key press, which edits at the selection.
    a.type = act.guarded([this](const std::string& t) { text_.set(t); });
  }

 private:
  std::string title_;
  Binding<std::string> text_;
  bool rounded_;
};

}  // namespace

std::string selectedText(const TextEdit& now) {
  const auto [from, to] = ordered(now.selection);
  return now.text.substr(from, to - from);
}

// With "hello", anchor 4 and caret 1, inserting "a" gives "hao" with anchor and caret both at 2.
// Both offsets must lie within the text, as substr throws for a start past its end.
TextEdit replaceSelection(const TextEdit& now, const std::string& inserted) {
  const auto [from, to] = ordered(now.selection);
  TextEdit out{now.text.substr(0, from) + inserted + now.text.substr(to), {}};
  out.selection.anchor = out.selection.caret = from + inserted.size();
  return out;
}

std::optional<TextEdit> editForKey(const TextEdit& now, const ns::KeyEvent& key) {
  const bool shift = key.modifierFlags & cg::kEventFlagMaskShift;
  const auto [from, to] = ordered(now.selection);
  // Without Shift the anchor follows the caret and the selection collapses; with Shift it stays
  // and the selection grows or shrinks.
  auto moved = [&](std::size_t caret) {
    TextEdit out = now;
    out.selection.caret = caret;
    if (!shift) out.selection.anchor = caret;
    return out;
  };
  switch (key.keyCode) {
    case kb::kVK_Delete: {
      if (from != to) return replaceSelection(now, "");
      if (from == 0) return std::nullopt;
      TextEdit out = now;
      // Selects the character before the caret, then removes it like any selection, which also
      // leaves the caret where that character began.
      out.selection = {previousBoundary(now.text, from), from};
      return replaceSelection(out, "");
    }
    case 117: {  // forward delete
      if (from != to) return replaceSelection(now, "");
      if (to >= now.text.size()) return std::nullopt;
      TextEdit out = now;
      out.selection = {to, nextBoundary(now.text, to)};
      return replaceSelection(out, "");
    }
    case kb::kVK_LeftArrow:
      // Without Shift, an arrow first collapses a selection to the edge on its side: from 2 to 5,
      // left goes to 2 and right to 5.
      if (!shift && from != to) return moved(from);
      return moved(previousBoundary(now.text, now.selection.caret));
    case kb::kVK_RightArrow:
      if (!shift && from != to) return moved(to);
      return moved(nextBoundary(now.text, now.selection.caret));
    case kb::kVK_Home:
    case kb::kVK_UpArrow: return moved(0);
    case kb::kVK_End:
    case kb::kVK_DownArrow: return moved(now.text.size());
    default: break;
  }
  // Control and Command keys are commands, not text; nor are the control characters.
  if (key.modifierFlags & (cg::kEventFlagMaskCommand | cg::kEventFlagMaskControl)) return std::nullopt;
  // The cast matters where char is signed: the first byte of é, 0xC3, would be negative there and
  // be taken for a control character.
  if (key.characters.empty() || static_cast<unsigned char>(key.characters[0]) < 0x20 || key.characters == "\x7f")
    return std::nullopt;
  return replaceSelection(now, key.characters);
}

View TextField(std::string title, Binding<std::string> text) {
  return View(std::make_shared<TextFieldNode>(std::move(title), std::move(text), false));
}

View RoundedTextField(std::string placeholder, Binding<std::string> text) {
  return View(std::make_shared<TextFieldNode>(std::move(placeholder), std::move(text), true));
}

}  // namespace ui
