// Inside the toolkit: what a view value holds, the tree a build resolves it to, and
// the layout, drawing and hit-testing passes over that tree.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/view.h"

namespace ui {

enum class Kind {
  empty, vstack, hstack, zstack, spacer, divider, group, text, image, color, roundedRect, gradient,
  button, toggle, slider, textField, picker, link, form, section, groupBox, component,
  // modifiers: one child
  padding, frame, background, foreground, font, clip, contentShape, safeArea, disabled, defaultAction, identity,
  lifecycle,
};

struct Node {
  Kind kind = Kind::empty;
  std::vector<View> children;

  // stacks
  HAlign halign = HAlign::center;
  VAlign valign = VAlign::center;
  std::optional<double> spacing;
  double minLength = 0;

  // texts, images, colours
  std::string text;  // also: symbol name, URL, section header, picker label, identity
  std::optional<std::string> header;
  TextOptions textOptions;
  std::optional<double> pointSize;
  ns::Color color;
  std::vector<ns::Color> colors;
  double radius = 0;

  // controls
  std::string title;
  std::function<void()> action;
  ButtonStyle buttonStyle = ButtonStyle::bordered;
  Binding<bool> boolValue;
  Binding<double> doubleValue;
  double lo = 0, hi = 1;
  Binding<std::string> stringValue;
  bool rounded = false;
  Binding<int> selection;
  std::vector<std::string> entries;
  PickerStyle pickerStyle = PickerStyle::menu;

  // modifiers
  double insets[4] = {0, 0, 0, 0};  // top, leading, bottom, trailing
  std::optional<double> width, height;
  View::Flex flex;
  bool fixedFrame = false;
  cg::Font font;
  bool flag = false;
  std::function<void()> onAppear, onDisappear;

  // composite views
  std::function<View(Scope&)> body;
};

// The environment a view inherits from the views around it.
struct Env {
  std::optional<ns::Color> foreground;
  std::optional<cg::Font> font;
  bool disabled = false;
  bool defaultAction = false;
  bool inForm = false;
  int axis = 0;             // the enclosing stack: 0 none, 1 horizontal, 2 vertical
  std::string identity;     // the nearest identity given by value
};

// A built view: components are expanded; every element has its place.
struct Element {
  const Node* node = nullptr;
  std::shared_ptr<const Node> keep;  // components build new nodes; this keeps them alive
  std::string path;                  // identity: position, explicit ids and component types
  std::vector<Element> kids;
  Env env;
  cg::Rect frame;  // in the hosting view's coordinates (y downwards)
  bool fw = false, fh = false;  // takes all the width or height it is offered
  std::map<std::pair<double, double>, cg::Size> measured;
};

inline constexpr double kNoProposal = -1;  // an axis with no proposed size
void computeFlex(Element& e);  // once per build, children first
cg::Size measure(Element& e, double w, double h);
void place(Element& e, cg::Rect r);

// Text style of a text element in its environment.
cg::TextStyle textStyle(const Element& e);
ns::Color textColor(const Element& e);
std::string textOf(const Element& e);  // all texts inside, joined by blanks

void drawElement(const Element& e, cg::Context& ctx);

// The control element under a point, or nothing.
const Element* hitTest(const Element& root, cg::Point p);
bool isControl(Kind k);
// What a control element shows now, for test access.
std::string controlValue(const Element& e);
// A click on a control at a point inside it.
void clickControl(const Element& e, cg::Point p);

// Sizes of the controls' look.
inline constexpr double kControlHeight = 22;
inline constexpr double kSwitchWidth = 34, kSwitchHeight = 20;
inline constexpr double kFormRowHeight = 28;

}  // namespace ui
