// Texts, symbol images, labels and links.
#include <cmath>

#include "platform/workspace.h"
#include "ui/control.h"
#include "ui/layout.h"

namespace ui {

namespace {

// Texts and images are found by what they show; they have no actions.
void collectShown(const Element& e, const char* role, const std::string& label, const std::string& value,
                  std::vector<ns::AccessibilityElement>& out) {
  ns::AccessibilityElement a;
  a.role = role;
  a.label = label;
  a.value = value;
  // The identity comes from the environment, so one set further out can reach the element.
  a.identifier = e.env.identity;
  a.frame = e.frame;
  out.push_back(std::move(a));
}

class TextNode final : public Node {
 public:
  TextNode(std::string text, TextOptions options) : text_(std::move(text)), options_(options) {}
  const char* kindName() const override { return "text"; }

  // Both size and draw take their style from here, so the text is measured as it is drawn.
  cg::TextStyle style(const Env& env) const {
    cg::TextStyle s = textStyle(env);
    if (options_.font) s.font = *options_.font;
    // This must follow the font's replacement, or a font from the options would overwrite the
    // setting.
    if (options_.monospacedDigits) s.font.monospacedDigits = true;
    s.alignment = options_.centered ? cg::TextAlignment::center : cg::TextAlignment::leading;
    s.lineLimit = options_.lineLimit;
    return s;
  }

  cg::Size size(Element& e, double w, double) const override {
    const cg::TextStyle s = style(e.env);
    // Only the part that can show is measured, which spares the layout of a very long text with a
    // line limit. Without a given width, shownText returns the text whole.
    return textSize(s, shownText(s, text_, w), w);
  }
  void draw(const Element& e, cg::Context& ctx) const override {
    // A colour in the options wins over the one from the environment.
    ctx.setFillColor(options_.color.value_or(textColor(e.env)).cgColor());
    const cg::TextStyle s = style(e.env);
    // The part to show is worked out again for the final frame, whose width may differ from the
    // one offered to size.
    ctx.drawText(shownText(s, text_, e.frame.size.width), e.frame, s);
  }
  bool paints(const Element& e, cg::Point p) const override { return inside(e.frame, p); }
  std::string text(const Element&) const override { return text_; }
  void collect(const Element& e, const HostCalls&, std::vector<ns::AccessibilityElement>& out) const override {
    collectShown(e, "text", text_, text_, out);
  }

 private:
  std::string text_;
  TextOptions options_;
};

// A system symbol, as high and wide as its point size (the font's unless given)
// and a fifth.
class ImageNode final : public Node {
 public:
  ImageNode(std::string symbolName, std::optional<double> pointSize)
      : symbol_(std::move(symbolName)), pointSize_(pointSize) {}
  const char* kindName() const override { return "image"; }

  cg::Size size(Element& e, double, double) const override {
    if (!ns::Image::systemSymbolNamed(symbol_)) return {0, 0};  // an unknown symbol shows nothing
    // A 13 point font gives 15.6, rounded to a side of 16; an explicit point size of 20 gives 24.
    const double side = std::round(pointSize_.value_or(textStyle(e.env).font.size) * 1.2);
    return {side, side};
  }
  void draw(const Element& e, cg::Context& ctx) const override {
    ctx.setFillColor(textColor(e.env).cgColor());
    ctx.drawSymbol(symbol_, e.frame);
  }
  bool paints(const Element& e, cg::Point p) const override { return inside(e.frame, p); }
  void collect(const Element& e, const HostCalls&, std::vector<ns::AccessibilityElement>& out) const override {
    collectShown(e, "image", symbol_, "", out);
  }

 private:
  std::string symbol_;
  std::optional<double> pointSize_;
};

// A text with a symbol image before it: one thing to read, by its text.
class LabelNode final : public Modifier {
 public:
  // The base is initialised before the member, so the text is copied into the row first and moved
  // into text_ after. Moving it in the base's argument would leave text_ with a moved-from string.
  LabelNode(std::string text, const std::string& symbolName)
      : Modifier({HStack(VAlign::center, 6, {Image(symbolName), Text(text)})}), text_(std::move(text)) {}
  const char* kindName() const override { return "label"; }
  // Adds a single element for the whole label and does not visit the row, so the image and the
  // text inside are not listed beside it.
  void collect(const Element& e, const HostCalls&, std::vector<ns::AccessibilityElement>& out) const override {
    collectShown(e, "label", text_, text_, out);
  }

 private:
  std::string text_;
};

// A text in the accent colour that opens its URL.
class LinkNode final : public Control {
 public:
  LinkNode(std::string text, std::string url) : title_(std::move(text)), url_(std::move(url)) {}
  const char* kindName() const override { return "link"; }

  // The title is measured with the offered width and the environment's font; paint uses the same
  // style and changes only the colour.
  cg::Size size(Element& e, double w, double) const override { return textSize(textStyle(e.env), title_, w); }
  void paint(const Element& e, cg::Context& ctx) const override {
    ctx.setFillColor(colors::accent().cgColor());
    ctx.drawText(title_, e.frame, textStyle(e.env));
  }
  std::string text(const Element&) const override { return title_; }
  void press() const override { ws::openURL(url_); }
  void describe(const Element&, ns::AccessibilityElement& a, const Actions& act) const override {
    a.role = "link";
    // Accessibility goes through the same press as the control itself, so a change to what the
    // link opens belongs there.
    a.press = act.guarded([this] { press(); });
  }

 private:
  std::string title_, url_;
};

}  // namespace

View Text(std::string text, TextOptions options) { return View(std::make_shared<TextNode>(std::move(text), options)); }

// Without a point size, the symbol follows the font of its surroundings, so it scales with the
// text beside it.
View Image(const std::string& symbolName, std::optional<double> pointSize) {
  return View(std::make_shared<ImageNode>(symbolName, pointSize));
}

// The text is used twice, once to draw inside the row and once as the label's accessible name, and
// both come from this one argument.
View Label(std::string text, const std::string& symbolName) {
  return View(std::make_shared<LabelNode>(std::move(text), symbolName));
}

View Link(std::string text, std::string url) {
  return View(std::make_shared<LinkNode>(std::move(text), std::move(url)));
}

}  // namespace ui
