// The factory functions and modifiers of the toolkit's views.
#include <utility>

#include "ui/node.h"

namespace ui {

namespace {

// Starting point of each node built here. The factories set only the fields their kind uses and
// leave the others at Node's defaults.
std::shared_ptr<Node> make(Kind kind) {
  auto n = std::make_shared<Node>();
  n->kind = kind;
  return n;
}

// Basis of the modifiers: the view they are called on stays unchanged and becomes the first child
// of a new node. Order therefore shows in the tree: padding followed by background puts the
// background node outside the padding node. fill runs before wrap returns, which is why the
// callers' lambdas may capture their parameters by reference.
View wrap(const View& child, Kind kind, const std::function<void(Node&)>& fill = {}) {
  auto n = make(kind);
  n->children.push_back(child);
  if (fill) fill(*n);
  return View(n);
}

View leaf(std::shared_ptr<Node> n) { return View(std::move(n)); }

}  // namespace

// A default view still has a node, of the empty kind, so code walking the tree needs no null check
// for it.
View::View() : node_(make(Kind::empty)) {}

View View::padding(double all) const { return padding(all, all, all, all); }
// The order of insets is top, leading, bottom, trailing; whatever reads the array has to use the
// same indices.
View View::padding(double top, double leading, double bottom, double trailing) const {
  return wrap(*this, Kind::padding, [&](Node& n) {
    n.insets[0] = top;
    n.insets[1] = leading;
    n.insets[2] = bottom;
    n.insets[3] = trailing;
  });
}
// fixedFrame tells this form from the flexible one below, which shares its kind. It is set even if
// both sizes are missing.
View View::frame(std::optional<double> width, std::optional<double> height) const {
  return wrap(*this, Kind::frame, [&](Node& n) {
    n.fixedFrame = true;
    n.width = width;
    n.height = height;
  });
}
View View::frame(const Flex& flex) const {
  return wrap(*this, Kind::frame, [&](Node& n) { n.flex = flex; });
}
// The content is child 0, put there by wrap, and the view behind it is child 1. drawElement
// depends on these positions.
View View::background(const View& behind) const {
  return wrap(*this, Kind::background, [&](Node& n) { n.children.push_back(behind); });
}
View View::foreground(ns::Color color) const {
  return wrap(*this, Kind::foreground, [&](Node& n) { n.color = color; });
}
View View::font(cg::Font font) const {
  return wrap(*this, Kind::font, [&](Node& n) { n.font = font; });
}
View View::clipRounded(double radius) const {
  return wrap(*this, Kind::clip, [&](Node& n) { n.radius = radius; });
}
View View::contentShapeRect() const { return wrap(*this, Kind::contentShape); }
View View::ignoresSafeArea() const { return wrap(*this, Kind::safeArea); }
// A false flag still adds a node, so the tree keeps its shape when the flag changes.
View View::disabled(bool flag) const {
  return wrap(*this, Kind::disabled, [&](Node& n) { n.flag = flag; });
}
View View::defaultAction() const { return wrap(*this, Kind::defaultAction); }
View View::id(const std::string& identity) const {
  return wrap(*this, Kind::identity, [&](Node& n) { n.text = identity; });
}
// The action can be moved although it is captured by reference, because wrap calls the lambda
// exactly once, while the parameter is still alive.
View View::onAppear(std::function<void()> action) const {
  return wrap(*this, Kind::lifecycle, [&](Node& n) { n.onAppear = std::move(action); });
}
View View::onDisappear(std::function<void()> action) const {
  return wrap(*this, Kind::lifecycle, [&](Node& n) { n.onDisappear = std::move(action); });
}

namespace colors {
ns::Color primary() { return ns::Color::colorWithRGBA(0, 0, 0, 0.85); }
ns::Color secondary() { return ns::Color::colorWithRGBA(0, 0, 0, 0.5); }
ns::Color accent() { return ns::Color::colorWithRGBA(0.0, 0.48, 1.0, 1); }
ns::Color green() { return ns::Color::colorWithRGBA(0.16, 0.75, 0.32, 1); }
ns::Color orange() { return ns::Color::colorWithRGBA(1.0, 0.58, 0.0, 1); }
ns::Color red() { return ns::Color::colorWithRGBA(1.0, 0.23, 0.19, 1); }
ns::Color white(double opacity) { return ns::Color::colorWithRGBA(1, 1, 1, opacity); }
// A Color filled with this counts as unpainted, so inside a plain button it takes no clicks unless
// contentShapeRect is applied.
ns::Color clear() { return ns::Color::clearColor(); }
}  // namespace colors

cg::Font systemFont(double size, cg::FontWeight weight) { return {size, weight, false}; }
cg::Font titleFont() { return {22, cg::FontWeight::regular, false}; }
cg::Font title2Font() { return {17, cg::FontWeight::regular, false}; }
cg::Font calloutFont() { return {12, cg::FontWeight::regular, false}; }
cg::Font captionFont() { return {10, cg::FontWeight::regular, false}; }
// textStyle falls back on this font when neither the text nor its surroundings set one.
cg::Font bodyFont() { return {13, cg::FontWeight::regular, false}; }

// A missing spacing is stored as missing rather than replaced by a number here, so it remains
// distinct from an explicit 0.
View VStack(HAlign alignment, std::optional<double> spacing, std::vector<View> children) {
  auto n = make(Kind::vstack);
  n->halign = alignment;
  n->spacing = spacing;
  n->children = std::move(children);
  return leaf(n);
}

View HStack(VAlign alignment, std::optional<double> spacing, std::vector<View> children) {
  auto n = make(Kind::hstack);
  n->valign = alignment;
  n->spacing = spacing;
  n->children = std::move(children);
  return leaf(n);
}

// Children are drawn in list order, so the last one lies on top.
View ZStack(std::vector<View> children, HAlign halign, VAlign valign) {
  auto n = make(Kind::zstack);
  n->children = std::move(children);
  n->halign = halign;
  n->valign = valign;
  return leaf(n);
}

View Spacer(double minLength) {
  auto n = make(Kind::spacer);
  n->minLength = minLength;
  return leaf(n);
}

View Divider() { return leaf(make(Kind::divider)); }

View Group(std::vector<View> children) {
  auto n = make(Kind::group);
  n->children = std::move(children);
  return leaf(n);
}

// The view is an argument and so is built even when the condition is false; it is just not used.
// The empty view returned instead keeps the place in the parent's list, and a section draws no
// separator for it.
View when(bool condition, const View& view) { return condition ? view : View(); }

// The node's text field serves several kinds: the words here, a symbol name for an image, the
// address for a link, the identity for id() and the type name for a component. Read it only
// together with the kind.
View Text(std::string text, TextOptions options) {
  auto n = make(Kind::text);
  n->text = std::move(text);
  n->textOptions = options;
  return leaf(n);
}

View Image(const std::string& symbolName, std::optional<double> pointSize) {
  auto n = make(Kind::image);
  n->text = symbolName;
  n->pointSize = pointSize;
  return leaf(n);
}

View Label(std::string text, const std::string& symbolName) {
  return HStack(VAlign::center, 6, {Image(symbolName), Text(std::move(text))});
}

// title is what is drawn and what textOf returns; text is what a click opens.
View Link(std::string text, std::string url) {
  auto n = make(Kind::link);
  n->title = std::move(text);
  n->text = std::move(url);
  return leaf(n);
}

View Color(ns::Color color) {
  auto n = make(Kind::color);
  n->color = color;
  return leaf(n);
}

View RoundedRectangle(double radius, ns::Color fill) {
  auto n = make(Kind::roundedRect);
  n->radius = radius;
  n->color = fill;
  return leaf(n);
}

View LinearGradient(std::vector<ns::Color> colors) {
  auto n = make(Kind::gradient);
  n->colors = std::move(colors);
  return leaf(n);
}

View Button(std::string title, std::function<void()> action, ButtonStyle style) {
  return Button(Text(std::move(title)), std::move(action), style);
}

// The label is an ordinary child, so it can be any view and is drawn over the button's own look.
// The action may be empty: clickControl tests it before calling.
View Button(const View& label, std::function<void()> action, ButtonStyle style) {
  auto n = make(Kind::button);
  n->children.push_back(label);
  n->action = std::move(action);
  n->buttonStyle = style;
  return leaf(n);
}

View Toggle(std::string label, Binding<bool> isOn) {
  auto n = make(Kind::toggle);
  n->title = std::move(label);
  n->boolValue = std::move(isOn);
  return leaf(n);
}

// The range is stored unchecked. With hi below lo, drawing puts the thumb at the low end and
// clicks change nothing.
View Slider(Binding<double> value, double lo, double hi) {
  auto n = make(Kind::slider);
  n->doubleValue = std::move(value);
  n->lo = lo;
  n->hi = hi;
  return leaf(n);
}

View TextField(std::string title, Binding<std::string> text) {
  auto n = make(Kind::textField);
  n->title = std::move(title);
  n->stringValue = std::move(text);
  return leaf(n);
}

// Differs from TextField only in the rounded flag, which drawing turns into a corner radius of 5
// instead of 2.
View RoundedTextField(std::string placeholder, Binding<std::string> text) {
  auto n = make(Kind::textField);
  n->title = std::move(placeholder);
  n->stringValue = std::move(text);
  n->rounded = true;
  return leaf(n);
}

// selection is a zero-based index into entries. A value outside them, such as -1, means that no
// entry is shown as chosen.
View PickerByIndex(std::string label, Binding<int> selection, std::vector<std::string> entries, PickerStyle style) {
  auto n = make(Kind::picker);
  n->title = std::move(label);
  n->selection = std::move(selection);
  n->entries = std::move(entries);
  n->pickerStyle = style;
  return leaf(n);
}

View Form(std::vector<View> sections) {
  auto n = make(Kind::form);
  n->children = std::move(sections);
  return leaf(n);
}

// Without a header the box starts at the section's top; an empty string still counts as a header
// and takes up its space.
View Section(std::optional<std::string> header, std::vector<View> rows) {
  auto n = make(Kind::section);
  n->header = std::move(header);
  n->children = std::move(rows);
  return leaf(n);
}

View GroupBox(const View& content) { return wrap(content, Kind::groupBox); }

// The body is only stored here, not run, so whatever it captures has to stay valid for as long as
// the node may call on it.
View componentView(std::string typeName, std::function<View(Scope&)> body) {
  auto n = make(Kind::component);
  n->text = std::move(typeName);
  n->body = std::move(body);
  return leaf(n);
}

}  // namespace ui
