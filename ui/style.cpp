// The toolkit's colours and fonts.
#include "ui/view.h"

namespace ui {

namespace colors {
// Gives the toolkit its shared colours and fonts as values built anew at each call, so a caller
// can alter its copy without affecting others.
ns::Color primary() { return ns::Color::colorWithRGBA(0, 0, 0, 0.85); }
// Black at half opacity, so what lies behind shows through and tints it.
ns::Color secondary() { return ns::Color::colorWithRGBA(0, 0, 0, 0.5); }
ns::Color accent() { return ns::Color::colorWithRGBA(0.0, 0.48, 1.0, 1); }
ns::Color green() { return ns::Color::colorWithRGBA(0.16, 0.75, 0.32, 1); }
ns::Color orange() { return ns::Color::colorWithRGBA(1.0, 0.58, 0.0, 1); }
ns::Color red() { return ns::Color::colorWithRGBA(1.0, 0.23, 0.19, 1); }
ns::Color white(double opacity) { return ns::Color::colorWithRGBA(1, 1, 1, opacity); }
ns::Color clear() { return ns::Color::clearColor(); }
}  // namespace colors

// The named fonts below fix both size and weight; use this one where either must vary.
cg::Font systemFont(double size, cg::FontWeight weight) { return {size, weight, false}; }
cg::Font titleFont() { return {22, cg::FontWeight::regular, false}; }
cg::Font title2Font() { return {17, cg::FontWeight::regular, false}; }
cg::Font calloutFont() { return {12, cg::FontWeight::regular, false}; }
cg::Font captionFont() { return {10, cg::FontWeight::regular, false}; }
cg::Font bodyFont() { return {13, cg::FontWeight::regular, false}; }

}  // namespace ui
