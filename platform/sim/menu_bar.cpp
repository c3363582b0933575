// The menu bar of the main display: the status items with their buttons, the menu a
// status item opens, and their drawing in pictures of the display.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/appkit.h"
#include "platform/displays.h"
#include "platform/events.h"
#include "platform/sim/appkit_control.h"
#include "platform/sim/internal.h"
#include "platform/sim/window_internal.h"
#include "platform/sim/workspace_internal.h"
#include "platform/workspace.h"

namespace {

// Keeps the status items and the one open menu in a shared Bar, and measures and paints both from
// it. Positions are not cached: itemLefts, menuWidth and menuHeight are worked out afresh at each
// use, so a changed title or image shows in the next picture. Control runs from openStatusMenu,
// which lets the menu's delegate update it before it is marked open, to chooseMenuItem, which
// closes it and sends the chosen action. drawMenuBar and saveMenuPNG paint whatever is open at
// that moment. Code of the program runs inside asProgram, so that an exit there comes back as
// false.
class SimButton final : public ns::StatusBarButton {
 public:
  std::optional<ns::Image> image() const override { return image_; }
  void setImage(std::optional<ns::Image> image) override { image_ = std::move(image); }
  std::string title() const override { return title_; }
  void setTitle(std::string title) override { title_ = std::move(title); }

 private:
  std::optional<ns::Image> image_;
  std::string title_;
};

class SimStatusItem final : public ns::StatusItem {
 public:
  explicit SimStatusItem(double length) : length_(length) {}
  double length() const override { return length_; }
  ns::StatusBarButton* button() override { return &button_; }
  std::shared_ptr<ns::Menu> menu() const override { return menu_; }
  void setMenu(std::shared_ptr<ns::Menu> menu) override { menu_ = std::move(menu); }

 private:
  double length_;
  SimButton button_;
  std::shared_ptr<ns::Menu> menu_;
};

// The open menu is held by shared ownership, so it survives its status item being given another
// menu. openItem means something only while open is set; closing leaves the old index behind.
struct Bar {
  std::vector<std::shared_ptr<SimStatusItem>> items;  // newest first: the bar's left to right
  std::shared_ptr<ns::Menu> open;                     // the menu shown now, if any
  std::size_t openItem = 0;
};

Bar& bar() {
  static Bar instance;
  return instance;
}

constexpr double kBarHeight = 24;
constexpr double kItemPadding = 8;
constexpr double kIconSide = 16;
constexpr double kMenuRowHeight = 22, kMenuSeparatorHeight = 11, kMenuWidthMin = 220;

// Measuring and drawing both take their style from here; a text drawn in another style would no
// longer fit the box measured for it.
cg::TextStyle menuFont(bool bold = false) {
  return {{13, bold ? cg::FontWeight::bold : cg::FontWeight::regular, false}, cg::TextAlignment::leading, 1};
}

// An image wins over a title: an item with an image is 16 + 2 * 8 = 32 points wide whatever its
// title says.
double itemWidth(SimStatusItem& item) {
  auto* b = item.button();
  if (b->image()) return kIconSide + 2 * kItemPadding;
  return cg::measureText(b->title(), menuFont(), std::nullopt).width + 2 * kItemPadding;
}

// Left edges of the status items in the bar, which ends 10 points from the right.
std::vector<double> itemLefts(double barWidth) {
  std::vector<double> lefts(bar().items.size());
  double right = barWidth - 10;
  // Runs from the last item to the first, since the right edge is the fixed one. In a bar 1000
  // wide with two icon items, the last starts at 990 - 32 = 958 and the first at 926.
  for (std::size_t i = bar().items.size(); i-- > 0;) {
    right -= itemWidth(*bar().items[i]);
    lefts[i] = right;
  }
  return lefts;
}

// "⇧⌘Z" for "Z", "⌘R" for "r", as menus show key equivalents.
std::string equivalentText(const ns::MenuItem& item) {
  if (item.keyEquivalent().empty()) return "";
  // Uses the same normal form as key matching, so "Z" arrives as "z" with Shift added, and the
  // menu shows what the keyboard will answer to.
  auto [key, mask] = sim::keyEquivalent(item);
  std::string out;
  if (mask & cg::kEventFlagMaskControl) out += "⌃";
  if (mask & cg::kEventFlagMaskAlternate) out += "⌥";
  if (mask & cg::kEventFlagMaskShift) out += "⇧";
  if (mask & cg::kEventFlagMaskCommand) out += "⌘";
  // The cast to unsigned char matters because toupper is undefined for negative values, which the
  // bytes of a non-ASCII character can be.
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out + key;
}

double menuWidth(const ns::Menu& menu) {
  double widest = kMenuWidthMin;
  for (const auto& item : menu.items()) {
    if (item->isSeparatorItem()) continue;
    const double keys = cg::measureText(equivalentText(*item), menuFont(), std::nullopt).width;
    // The numbers mirror the columns in MenuView::draw: titles start at 46, a gap of 24 parts
    // title and keys, and 14 is left at the right. A title 120.5 wide with keys 30 wide gives
    // 234.5, rounded up to 235; one 100 wide gives 214 and falls back to the minimum of 220.
    widest = std::max(widest, 46 + cg::measureText(item->title(), menuFont(), std::nullopt).width + 24 + keys + 14);
  }
  return std::ceil(widest);
}

double menuHeight(const ns::Menu& menu) {
  // The 10 is 5 points above the first row and 5 below the last; MenuView::draw starts at y = 5 to
  // match. Two rows and a separator make 10 + 44 + 11 = 65.
  double h = 10;
  for (const auto& item : menu.items()) h += item->isSeparatorItem() ? kMenuSeparatorHeight : kMenuRowHeight;
  return h;
}

// The bar across the top of the main display, drawn as a view so that its texts and
// symbols come from the graphics context.
class BarView final : public ns::View {
 public:
  bool isFlipped() const override { return true; }
  void draw(const cg::Rect&) override {
    auto* ctx = ns::GraphicsContext::current();
    const cg::Rect b = bounds();
    ctx->setFillColor({0.96, 0.96, 0.97, 0.92});
    ctx->fillRect(b);
    ctx->setFillColor({0, 0, 0, 0.12});
    ctx->fillRect({{0, b.size.height - 1}, {b.size.width, 1}});
    const cg::Color ink{0.1, 0.1, 0.1, 1};
    // The active regular application names itself at the left; an accessory one has
    // no menus in the bar.
    const auto& self = sim::detail::process().self;
    if (self && self->activationPolicy == ws::ActivationPolicy::regular && ns::Application::shared().mainMenu() &&
        sim::detail::programFrontmost()) {
      const std::string name = self->localizedName.value_or("");
      const cg::Size s = cg::measureText(name, menuFont(true), std::nullopt);
      ctx->setFillColor(ink);
      ctx->drawText(name, {{20, (b.size.height - s.height) / 2}, s}, menuFont(true));
    }
    const auto lefts = itemLefts(b.size.width);
    for (std::size_t i = 0; i < bar().items.size(); ++i) {
      auto& item = *bar().items[i];
      const double w = itemWidth(item);
      // The open test must come first, as openItem keeps its last value after the menu closes.
      if (bar().open && bar().openItem == i) {
        ctx->setFillColor({0, 0, 0, 0.12});
        ctx->fillRoundedRect({{lefts[i], 2}, {w, b.size.height - 5}}, 4);
      }
      ctx->setFillColor(ink);
      if (auto image = item.button()->image()) {
        ctx->drawSymbol(image->name(), {{lefts[i] + kItemPadding, (b.size.height - kIconSide) / 2},
                                        {kIconSide, kIconSide}});
      } else {
        const cg::Size s = cg::measureText(item.button()->title(), menuFont(), std::nullopt);
        ctx->drawText(item.button()->title(), {{lefts[i] + kItemPadding, (b.size.height - s.height) / 2}, s},
                      menuFont());
      }
    }
  }
};

// Holds a reference to the menu, so the menu must outlive the view; drawMenu keeps the view on its
// stack for one drawing.
class MenuView final : public ns::View {
 public:
  explicit MenuView(const ns::Menu& menu) : menu_(menu) {}
  bool isFlipped() const override { return true; }
  void draw(const cg::Rect&) override {
    auto* ctx = ns::GraphicsContext::current();
    const cg::Rect b = bounds();
    ctx->setFillColor({0.97, 0.97, 0.97, 1});
    ctx->fillRoundedRect(b, 6);
    ctx->setStrokeColor({0, 0, 0, 0.18});
    ctx->setLineWidth(1);
    ctx->strokeRoundedRect(b, 6);
    double y = 5;
    for (const auto& item : menu_.items()) {
      if (item->isSeparatorItem()) {
        ctx->setFillColor({0, 0, 0, 0.12});
        // The line sits in the middle of the 11-point row, with 5 points above it and 5 below.
        ctx->fillRect({{10, y + 5}, {b.size.width - 20, 1}});
        y += kMenuSeparatorHeight;
        continue;
      }
      const cg::Color ink = item->isEnabled() ? cg::Color{0.1, 0.1, 0.1, 1} : cg::Color{0.1, 0.1, 0.1, 0.35};
      ctx->setFillColor(ink);
      const cg::Size t = cg::measureText(item->title(), menuFont(), std::nullopt);
      const double ty = y + (kMenuRowHeight - t.height) / 2;
      if (item->state() == ns::ControlState::on) ctx->drawText("✓", {{9, ty}, {14, t.height}}, menuFont());
      if (auto image = item->image())
        ctx->drawSymbol(image->name(), {{24, y + (kMenuRowHeight - kIconSide) / 2}, {kIconSide, kIconSide}});
      ctx->drawText(item->title(), {{46, ty}, t}, menuFont());
      const std::string keys = equivalentText(*item);
      if (!keys.empty()) {
        const cg::Size k = cg::measureText(keys, menuFont(), std::nullopt);
        ctx->setFillColor({0.1, 0.1, 0.1, 0.5});
        // Aligned to the right edge: in a menu 235 wide, keys 30 wide start at 235 - 14 - 30 =
        // 191.
        ctx->drawText(keys, {{b.size.width - 14 - k.width, ty}, k}, menuFont());
      }
      y += kMenuRowHeight;
    }
  }

 private:
  const ns::Menu& menu_;
};

// Moves the origin so that the view can draw from its own (0, 0); the save and restore pair keeps
// that shift from reaching later drawing.
void drawView(ns::View& view, cairo_t* cr, double x, double y) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  sim::detail::renderView(view, cr, nullptr);
  cairo_restore(cr);
}

void drawMenu(const ns::Menu& menu, cairo_t* cr, double x, double y) {
  MenuView view(menu);
  view.setFrame({{0, 0}, {menuWidth(menu), menuHeight(menu)}});
  // The shadow goes down before the menu, which covers all of it but a strip 2 points wide at the
  // right and 5 high at the bottom.
  cairo_rectangle(cr, x + 2, y + 5, menuWidth(menu), menuHeight(menu));
  cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
  cairo_fill(cr);
  drawView(view, cr, x, y);
}

}  // namespace

namespace ns {

StatusBar& StatusBar::system() {
  static StatusBar instance;
  return instance;
}

std::shared_ptr<StatusItem> StatusBar::statusItem(double length) {
  auto item = std::make_shared<SimStatusItem>(length);
  // The bar keeps a share of its own, so the item stays in the bar until resetMenuBar, even if the
  // caller lets go of it.
  bar().items.insert(bar().items.begin(), item);
  return item;
}

}  // namespace ns

namespace sim {

namespace detail {

void resetMenuBar() { bar() = Bar{}; }

void drawMenuBar(cairo_t* cr, double width, bool mainDisplay) {
  BarView view;
  view.setFrame({{0, 0}, {width, kBarHeight}});
  drawView(view, cr, 0, 0);
  // The bar is painted for whichever display is asked for, but the open menu for the main one
  // alone.
  if (!bar().open || !mainDisplay) return;
  const auto lefts = itemLefts(width);
  // Keeps the menu 4 points inside the right edge: on a display 1000 wide, a menu 220 wide under
  // an item at 958 moves left to 776. If the menu is wider than the display this turns negative,
  // and the max below puts it at 0.
  const double x = std::min(lefts[bar().openItem], width - menuWidth(*bar().open) - 4);
  drawMenu(*bar().open, cr, std::max(0.0, x), kBarHeight + 1);
}

}  // namespace detail

// In the bar's order, so a position in this list is the index openStatusMenu takes. The pointers
// do not own the items.
std::vector<ns::StatusItem*> statusItems() {
  std::vector<ns::StatusItem*> out;
  for (const auto& item : bar().items) out.push_back(item.get());
  return out;
}

ns::Menu* openStatusMenu(std::size_t index) {
  // Closing comes first, so a bad index, an item without a menu or a program that ends in the
  // delegate leaves no menu open.
  closeMenu();
  if (index >= bar().items.size()) return nullptr;
  auto menu = bar().items[index]->menu();
  if (!menu) return nullptr;
  // What the delegate builds just before the menu opens is what opens.
  if (!detail::asProgram([&] {
        if (auto* d = menu->delegate()) d->menuNeedsUpdate(*menu);
      }))
    return nullptr;
  bar().open = menu;
  bar().openItem = index;
  return menu.get();
}

ns::Menu* openMenu() { return bar().open.get(); }

void closeMenu() { bar().open.reset(); }

// Takes the first item with that title, not looking into submenus. False means that no menu is
// open or that nothing matched, and then an open menu stays open.
bool chooseMenuItem(const std::string& title) {
  auto menu = bar().open;
  if (!menu) return false;
  for (const auto& item : menu->items()) {
    if (item->isSeparatorItem() || item->title() != title) continue;
    // The local share taken above keeps the menu and its item list alive here. Closing before the
    // action means the action finds no menu open.
    closeMenu();
    // A disabled item takes the click and does nothing.
    if (!item->isEnabled() || item->action().empty()) return true;
    auto keep = item;  // the action may rebuild the menu
    if (detail::asProgram([&] { ns::Application::shared().sendAction(keep->action(), keep->target(), keep.get()); }))
      displayPending();
    // Returns at once, because the action may have changed the list this loop walks.
    return true;
  }
  return false;
}

bool saveMenuPNG(const std::string& path) {
  auto menu = bar().open;
  if (!menu) return false;
  // Leaves room for the shadow: a 220 by 65 menu drawn at (2, 2) has a shadow ending at 224 and
  // 72, within the 228 by 75 picture.
  const double w = menuWidth(*menu) + 8, h = menuHeight(*menu) + 10;
  detail::Surface s(w, h);
  drawMenu(*menu, s.cr, 2, 2);
  return s.save(path);
}

}  // namespace sim
