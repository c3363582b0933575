// Layout helpers the element kinds share: proposals, alignment, insets, stack
// distribution, and the styles and sizes of texts.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "ui/node.h"

namespace ui {

inline bool given(double v) { return v >= 0; }
// A proposal less d, never below zero; no proposal stays none.
inline double sub(double v, double d) { return given(v) ? std::max(0.0, v - d) : v; }

// The children that take part in the layout: the empty view does not.
std::vector<Element*> present(Element& e);

// A rectangle of size s inside r, aligned.
cg::Rect aligned(cg::Rect r, cg::Size s, HAlign ha, VAlign va);
cg::Rect inset(cg::Rect r, double dx, double dy);
bool inside(const cg::Rect& r, cg::Point p);

// How a stack shares its room between its children and lines them up.
struct Stacking {
  bool horizontal = false;
  double spacing = 0;
  HAlign halign = HAlign::center;  // of a vertical stack's children
  VAlign valign = VAlign::center;  // of a horizontal stack's children
};
inline constexpr double kDefaultSpacing = 8;
cg::Size stackSize(Element& e, const Stacking& s, double w, double h);
void placeStack(Element& e, const Stacking& s, cg::Rect r);
// A container that takes any of its children's flexibility.
void flexibleAsAnyChild(Element& e);

// Places the first child inside r less the insets (top, leading, bottom, trailing),
// at the top-leading corner; fillWidth gives it the whole inner width.
void placeInset(Element& e, cg::Rect r, const double insets[4], bool fillWidth);

// The style and colour of texts that set none of their own.
cg::TextStyle textStyle(const Env& env);
ns::Color textColor(const Env& env);
// A text's size for a proposed width: its natural width, wrapped when that is wider.
cg::Size textSize(const cg::TextStyle& style, const std::string& text, double w);
// A text kept to one line no wider than `width`, ending in "…" when it is wider: the
// style to draw it with and the size it takes.
struct OneLine {
  cg::TextStyle style;
  cg::Size size;
};
OneLine oneLine(cg::TextStyle style, const std::string& text, double width);
// What of a text can show with the style's line limit at width w, to be laid out in its
// place: pango takes time in a text's length (in the square of it for a paragraph that
// runs on without a break), and a line limit shows only the start of each paragraph.
// The text as it is without a line limit or a width.
std::string shownText(const cg::TextStyle& style, const std::string& text, double w);

inline cg::Color grey(double v, double a = 1) { return {v, v, v, a}; }

}  // namespace ui
