// The pop-up picker opens the toolkit's own menu of its entries; a form taller than
// its room scrolls; a section's header takes the room it is drawn in.
#include <gtest/gtest.h>

#include "platform/sim/appkit_control.h"
#include "ui/view.h"
#include "support/ui_fixture.h"

namespace {

using namespace ui;
using testing_support::UiTest;

class MenuTest : public UiTest {
 protected:
  // A click at a point of the content, in the content view's coordinates.
  bool clickAt(double x, double y) { return sim::clickAt(sim::screenPoint(*window, {x, y})); }
  static cg::Point middle(const cg::Rect& r) { return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}; }
  std::vector<ns::AccessibilityElement> items() {
    std::vector<ns::AccessibilityElement> out;
    for (auto& c : sim::controls(*window))
      if (c.role == "menuItem") out.push_back(c);
    return out;
  }
  View modePicker(bool disabled = false) {
    AppStorage<std::string> mode("deviceMode", "auto");
    return VStack(HAlign::leading, {},
                  {Picker<std::string>("Dalle", mode.binding(),
                                       {{"auto", "Automatique"}, {"sis", "SiS / Uperfect"}, {"generic", "Générique"}})
                       .disabled(disabled),
                   Spacer()});
  }
};

TEST_F(MenuTest, AClickOnThePopUpOpensItsMenuAndAClickOnAnEntryChoosesIt) {
  show(modePicker().padding(100, 0, 0, 0), {400, 300});
  const auto picker = control("Dalle");
  EXPECT_TRUE(items().empty());
  // The label beside the pop-up is only a text; the button opens the menu.
  ASSERT_TRUE(clickAt(picker.frame.origin.x + 5, middle(picker.frame).y));
  EXPECT_TRUE(items().empty());
  const cg::Point button{picker.frame.origin.x + picker.frame.size.width - 10, middle(picker.frame).y};
  ASSERT_TRUE(clickAt(button.x, button.y));
  auto open = items();
  ASSERT_EQ(open.size(), 3u);
  EXPECT_TRUE(open[0].selected) << "the selected entry is checked";
  EXPECT_FALSE(open[1].selected);
  EXPECT_NEAR(middle(open[0].frame).y, button.y, 1) << "the selected entry lies over the button";
  ASSERT_TRUE(sim::saveWindowPNG(*window, testing_support::picturePath("toolkit-menu.png")));
  EXPECT_FALSE(store().has("deviceMode")) << "opening chooses nothing";

  ASSERT_TRUE(clickAt(middle(open[2].frame).x, middle(open[2].frame).y));
  EXPECT_EQ(store().stringForKey("deviceMode"), "generic");
  EXPECT_TRUE(items().empty());
  EXPECT_EQ(control("Dalle").value, "Générique");

  // A click outside the menu closes it and does nothing else.
  ASSERT_TRUE(clickAt(button.x, button.y));
  ASSERT_EQ(items().size(), 3u);
  ASSERT_TRUE(clickAt(5, 20));
  EXPECT_TRUE(items().empty());
  EXPECT_EQ(store().stringForKey("deviceMode"), "generic");
}

TEST_F(MenuTest, AValueMatchingNoTagChecksNothingAndTheMenuStaysInsideTheWindow) {
  store().set("deviceMode", std::string("usb"));
  show(VStack(HAlign::leading, {}, {Spacer(), modePicker()}), {400, 120});
  auto picker = control("Dalle");
  EXPECT_EQ(picker.value, "");
  picker.press();  // as test access presses it: the same menu
  auto open = items();
  ASSERT_EQ(open.size(), 3u);
  for (const auto& item : open) EXPECT_FALSE(item.selected) << item.label;
  EXPECT_GE(open.front().frame.origin.y, 0);
  EXPECT_LE(open.back().frame.origin.y + open.back().frame.size.height, 120);
  EXPECT_EQ(store().stringForKey("deviceMode"), "usb");
  open[1].press();
  EXPECT_EQ(store().stringForKey("deviceMode"), "sis");
}

TEST_F(MenuTest, ADisabledPopUpOpensNoMenu) {
  show(modePicker(true), {400, 300});
  auto picker = control("Dalle");
  clickAt(picker.frame.origin.x + picker.frame.size.width - 10, middle(picker.frame).y);
  EXPECT_TRUE(items().empty());
}

// Twelve switches: more than a window 200 points high shows.
View longForm() {
  std::vector<View> rows;
  for (int i = 0; i < 12; ++i) rows.push_back(Toggle("Réglage " + std::to_string(i), Binding<bool>::constant(false)));
  return Form({Section("Réglages", rows)});
}

TEST_F(MenuTest, AFormTallerThanItsRoomScrollsWithinItsContentOnly) {
  show(longForm(), {300, 200});
  const double first = control("Réglage 0").frame.origin.y;
  auto wheel = [&](double dy) {
    const cg::Rect c = window->contentRect();
    return sim::scrollAt({c.origin.x + 150, c.origin.y + 100}, dy);
  };
  ASSERT_TRUE(wheel(50));
  EXPECT_DOUBLE_EQ(control("Réglage 0").frame.origin.y, first - 50);
  ASSERT_TRUE(sim::saveWindowPNG(*window, testing_support::picturePath("toolkit-scrolled-form.png")));
  wheel(1e6);  // no further than the last row
  const auto last = control("Réglage 11");
  EXPECT_NEAR(last.frame.origin.y + last.frame.size.height, 200 - 20 - 6, 1) << "the last row above the margin";
  wheel(-1e6);
  EXPECT_DOUBLE_EQ(control("Réglage 0").frame.origin.y, first);
  // A row scrolled out of the window takes no clicks.
  wheel(1e6);
  clickAt(middle(control("Réglage 0").frame).x + 100, 2);
  EXPECT_EQ(control("Réglage 0").value, "off");
}

TEST_F(MenuTest, ASectionsRowsStartRightBelowItsDrawnHeader) {
  // The header is drawn in 11-point semibold; a large inherited font must not push the rows down.
  show(Form({Section("En-tête", {Text("ligne")})}).font(systemFont(30)), {300, 200});
  const double header = cg::measureText("En-tête", {systemFont(11, cg::FontWeight::semibold)}, std::nullopt).height;
  const auto row = control("ligne");
  const auto head = control("En-tête");
  EXPECT_EQ(head.role, "text");
  EXPECT_DOUBLE_EQ(head.frame.size.height, header);
  EXPECT_NEAR(row.frame.origin.y, 20 + header + 6 + 6, 1.0 + 1e-9) << "form margin, header, gap, row inset";
}

}  // namespace
