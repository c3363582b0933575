// The pop-up picker keeps to its row and opens the toolkit's own menu of its entries,
// which scrolls when it is taller than its window; a form taller than its room
// scrolls; a section's header takes the room it is drawn in.
#include <gtest/gtest.h>

#include "platform/sim/appkit_control.h"
#include "platform/sim/runloop_control.h"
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

// What the window draws now: every text with the rectangle it is drawn in.
std::vector<sim::DrawOp> textsDrawn(ns::Window& w) {
  std::vector<sim::DrawOp> out;
  for (auto& op : sim::drawWindow(w))
    if (op.op == "text") out.push_back(op);
  return out;
}

const sim::DrawOp* drawnText(const std::vector<sim::DrawOp>& ops, const std::string& text) {
  for (const auto& op : ops)
    if (op.text == text) return &op;
  return nullptr;
}

TEST_F(MenuTest, APopUpKeepsToTheRoomItsRowLeavesBesideTheLabelAndEndsALongEntryInAnEllipsis) {
  struct Case {
    const char* what;
    std::string entry;
    bool elided;
  };
  const Case cases[] = {
      {"short", "Écran externe", false},
      {"86 characters", std::string(86, 'm'), true},
      {"107 characters", "Moniteur " + std::string(98, 'w'), true},
  };
  for (const auto& c : cases) {
    AppStorage<std::string> key("targetDisplayKey", "a");
    show(Form({Section("Écran tactile cible",
                       {Picker<std::string>("Écran", key.binding(), {{"a", c.entry}, {"b", "Autre"}})})}),
         {480, 300});
    const auto picker = control("Écran");
    const auto ops = textsDrawn(*window);
    const sim::DrawOp* label = drawnText(ops, "Écran");
    const sim::DrawOp* shown = drawnText(ops, c.entry);
    ASSERT_TRUE(label && shown) << c.what;
    EXPECT_DOUBLE_EQ(label->rect.origin.x, picker.frame.origin.x) << c.what << ": the label keeps its place";
    EXPECT_GT(shown->rect.origin.x, label->rect.origin.x + label->rect.size.width) << c.what;
    EXPECT_LE(shown->rect.origin.x + shown->rect.size.width, picker.frame.origin.x + picker.frame.size.width)
        << c.what << ": inside the row";
    EXPECT_EQ(shown->style.lineLimit, c.elided ? 1 : 0) << c.what << ": one line, ending in an ellipsis";
    EXPECT_EQ(picker.value, c.entry) << c.what << ": the whole entry is still what it shows";

    // Its menu may be wider than the button, never than the window, and it stays inside.
    picker.press();
    for (const auto& item : items()) {
      EXPECT_GE(item.frame.origin.x, 0) << c.what;
      EXPECT_LE(item.frame.origin.x + item.frame.size.width, 480) << c.what;
    }
    const auto open = textsDrawn(*window);
    const sim::DrawOp* inMenu = nullptr;  // the menu draws over the button: its text comes last
    for (const auto& op : open)
      if (op.text == c.entry) inMenu = &op;
    ASSERT_TRUE(inMenu && inMenu != &open.front()) << c.what;
    EXPECT_LE(inMenu->rect.origin.x + inMenu->rect.size.width, 480) << c.what;
    EXPECT_EQ(inMenu->style.lineLimit, c.elided ? 1 : 0) << c.what;
  }
}

// A window 300 points high and a menu of 41 entries, 22 points each: it scrolls.
class TallMenuTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    std::vector<std::pair<std::string, std::string>> apps{{"", "— choisir une app —"}};
    for (int i = 1; i <= 40; ++i) apps.emplace_back("app" + std::to_string(i), "Application " + std::to_string(i));
    AppStorage<std::string> app("app", "");
    show(VStack(HAlign::leading, {}, {Picker<std::string>("Application", app.binding(), apps), Spacer()})
             .padding(40, 10, 0, 10),
         {400, 300});
    window->setAcceptsMouseMovedEvents(true);
    control("Application").press();
  }
  ns::AccessibilityElement item(const std::string& label) {
    for (auto& i : items())
      if (i.label == label) return i;
    ADD_FAILURE() << "no item " << label;
    return {};
  }
  double top(const std::string& label) { return item(label).frame.origin.y; }
  void pointerAt(double x, double y) { sim::mouseMovedTo(sim::screenPoint(*window, {x, y})); }
};

TEST_F(TallMenuTest, ItTakesTheWindowsHeightAndScrollsWhileThePointerRestsOnAnArrowArea) {
  ASSERT_EQ(items().size(), 41u);
  // 4 points from the window's edges, 5 of margin above the first entry, the selected one.
  EXPECT_DOUBLE_EQ(top("— choisir une app —"), 4 + 5) << "from the window's top, the selected entry first";
  EXPECT_GT(top("Application 40"), 300) << "below the window";
  const cg::Rect first = item("— choisir une app —").frame;
  const double x = first.origin.x + first.size.width / 2;

  // Entries under the bottom arrow area cannot be chosen there: a click on it leaves the menu open.
  ASSERT_TRUE(clickAt(x, 295));
  EXPECT_EQ(items().size(), 41u);
  // The pointer resting on it scrolls at an even pace, to the end and no further.
  pointerAt(x, 295);
  sim::advance(0.25);
  const double scrolled = 9 - top("— choisir une app —");
  EXPECT_NEAR(scrolled, 0.25 / 0.025 * 11, 1e-9);
  sim::advance(2);
  const cg::Rect last = item("Application 40").frame;
  EXPECT_DOUBLE_EQ(last.origin.y + last.size.height, 300 - 4 - 5) << "the last entry above the bottom margin";
  ASSERT_TRUE(sim::saveWindowPNG(*window, testing_support::picturePath("toolkit-menu-scrolled.png")));

  // The top arrow area scrolls back; moving off it stops the scrolling.
  pointerAt(x, 6);
  sim::advance(0.1);
  const double back = top("Application 40");
  EXPECT_NEAR(back - last.origin.y, 0.1 / 0.025 * 11, 1e-9);
  pointerAt(x, 150);
  sim::advance(1);
  EXPECT_DOUBLE_EQ(top("Application 40"), back);

  // Every entry can be chosen with the mouse once it is in sight.
  pointerAt(x, 295);
  sim::advance(2);
  const cg::Rect end = item("Application 40").frame;
  ASSERT_TRUE(clickAt(x, end.origin.y + end.size.height / 2));
  EXPECT_TRUE(items().empty());
  EXPECT_EQ(store().stringForKey("app"), "app40");
}

TEST_F(TallMenuTest, TheWheelOverTheMenuScrollsItWithinItsEntries) {
  auto wheelAt = [&](double x, double y, double dy) { sim::scrollAt(sim::screenPoint(*window, {x, y}), dy); };
  const cg::Rect first = item("— choisir une app —").frame;
  const double x = first.origin.x + first.size.width / 2;
  wheelAt(x, 150, 100);
  EXPECT_DOUBLE_EQ(top("— choisir une app —"), 9 - 100);
  wheelAt(2, 150, 100);  // beside the menu: nothing scrolls
  EXPECT_DOUBLE_EQ(top("— choisir une app —"), 9 - 100);
  wheelAt(x, 150, 1e9);
  const cg::Rect last = item("Application 40").frame;
  EXPECT_DOUBLE_EQ(last.origin.y + last.size.height, 300 - 4 - 5);
  wheelAt(x, 150, -1e9);
  EXPECT_DOUBLE_EQ(top("— choisir une app —"), 9);
  ASSERT_TRUE(clickAt(x, first.origin.y + first.size.height / 2));
  EXPECT_TRUE(items().empty());
  EXPECT_EQ(store().object("app"), defaults::Value{std::string()});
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
