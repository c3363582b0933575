// Controls answer clicks at a point through their shapes, a slider follows a mouse
// drag, the Return key and test access act; flexible frames share a row.
#include <gtest/gtest.h>

#include "platform/sim/defaults_control.h"
#include "platform/sim/workspace_control.h"

#include "ui/view.h"
#include "support/ui_fixture.h"

namespace {

using namespace ui;
using testing_support::UiTest;

// A strip of tab buttons as the settings window has them; `shaped` gives each label
// a hit-test shape covering its whole rectangle.
struct Strip {
  bool shaped;
  View body(Scope& s) const {
    auto tab = s.state<int>("tab", 0);
    std::vector<View> buttons;
    for (int i = 0; i < 3; ++i) {
      // Appended rather than "T" + ...: GCC 12 at -O3 gives a false -Wrestrict on that form.
      const std::string title = std::string("T").append(std::to_string(i));
      View label = VStack(HAlign::center, 3, {Image("display", 17), Text(title, {.font = systemFont(10)})})
                       .frame(View::Flex{.maxWidth = infinity, .minHeight = 46})
                       .background(Color(tab() == i ? colors::accent().colorWithAlphaComponent(0.18) : colors::clear()))
                       .clipRounded(7);
      if (shaped) label = label.contentShapeRect();
      buttons.push_back(Button(label, [tab, i] { tab.set(i); }, ButtonStyle::plain).id(std::to_string(i)));
    }
    return VStack(HAlign::center, 0, {HStack(VAlign::center, 2, buttons).padding(8, 10, 4, 10), Divider(),
                                      Text("onglet " + std::to_string(tab())), Spacer()});
  }
};

class AccessTest : public UiTest {
 protected:
  // A point of the window's content, from its top-left corner, in screen coordinates.
  cg::Point at(double x, double y) {
    cg::Rect c = window->contentRect();
    return {c.origin.x + x, c.origin.y + c.size.height - y};
  }
};

TEST_F(AccessTest, FlexibleButtonsShareTheStripAndTheHitShapeTakesTheirTransparentPart) {
  for (bool shaped : {false, true}) {
    show(component(Strip{shaped}), {320, 200});
    auto b1 = control("1");
    // 300 points of strip, 2 points between buttons: three of 98.667 each, at least 46 high.
    EXPECT_NEAR(b1.frame.size.width, (300.0 - 4) / 3, 1e-9);
    EXPECT_DOUBLE_EQ(b1.frame.size.height, 46);
    EXPECT_EQ(b1.label, "T1");
    // A corner of button 1: transparent, so it takes the click only with the shape.
    ASSERT_TRUE(sim::clickAt(at(b1.frame.origin.x + 2, b1.frame.origin.y + 2)));
    EXPECT_EQ(sim::findControl(*window, shaped ? "onglet 1" : "onglet 0").has_value(), true) << shaped;
    // The label's text, under the icon, is drawn, so it takes clicks either way.
    auto b2 = control("T2");
    sim::clickAt(at(b2.frame.origin.x + b2.frame.size.width / 2, b2.frame.origin.y + 34));
    EXPECT_TRUE(sim::findControl(*window, "onglet 2")) << shaped;
  }
  ASSERT_TRUE(sim::saveWindowPNG(*window, testing_support::picturePath("toolkit-tabs.png")));
}

struct Dialog {
  bool* closed;
  int* restarts;
  View body(Scope&) const {
    AppStorage<bool> ready("ready", false);
    bool* c = closed;
    int* r = restarts;
    return HStack(VAlign::center, {},
                  {Button("Relancer", [r] { ++*r; }).disabled(!ready.get()), Spacer(),
                   Button(ready.get() ? "Terminer" : "Fermer", [c] { *c = true; }).defaultAction()});
  }
};

TEST_F(AccessTest, ReturnPressesTheDefaultButtonWhateverItsLabelAndDisabledButtonsIgnoreClicks) {
  bool closed = false;
  int restarts = 0;
  show(component(Dialog{&closed, &restarts}), {300, 60});
  auto restart = control("Relancer");
  EXPECT_FALSE(restart.enabled);
  restart.press();
  sim::clickAt(at(restart.frame.origin.x + 5, restart.frame.origin.y + 5));
  EXPECT_EQ(restarts, 0);
  ASSERT_TRUE(sim::pressReturn());
  EXPECT_TRUE(closed);

  closed = false;
  store().set("ready", true);
  sim::runPending();
  EXPECT_TRUE(control("Terminer").isDefault);
  EXPECT_TRUE(sim::pressReturn());
  EXPECT_TRUE(closed);
  control("Relancer").press();
  EXPECT_EQ(restarts, 1);
}

TEST_F(AccessTest, PickersSlidersFieldsAndLinksWriteThroughTheirBindings) {
  AppStorage<std::string> mode("deviceMode", "auto");
  AppStorage<double> gain("scrollGain", 0.52);
  AppStorage<std::string> vid("customVID", "");
  show(VStack(HAlign::leading, {},
              {Picker<std::string>("Dalle", mode.binding(), {{"auto", "Automatique"}, {"sis", "SiS"}}),
               Slider(gain.binding(), 0.15, 1.4), RoundedTextField("VID (hex)", vid.binding()),
               Link("orvessa.com", "https://orvessa.com/")}),
       {400, 200});
  auto picker = control("Dalle");
  EXPECT_EQ(picker.value, "Automatique");
  EXPECT_EQ(picker.options, (std::vector<std::string>{"Automatique", "SiS"}));
  EXPECT_FALSE(picker.pick("Generic"));
  EXPECT_TRUE(picker.pick("SiS"));
  EXPECT_EQ(store().stringForKey("deviceMode"), "sis");

  store().set("deviceMode", std::string("usb"));  // no entry has this tag: none is selected
  sim::runPending();
  EXPECT_EQ(control("Dalle").value, "");
  EXPECT_EQ(store().stringForKey("deviceMode"), "usb");

  auto slider = control("0.52");
  EXPECT_EQ(slider.role, "slider");
  slider.slide(9);  // a drag stops at the end of the range
  EXPECT_EQ(store().doubleForKey("scrollGain"), 1.4);

  control("VID (hex)").type("0x0457 ");
  EXPECT_EQ(store().stringForKey("customVID"), "0x0457 ");  // as typed
  EXPECT_EQ(control("VID (hex)").value, "0x0457 ");

  control("orvessa.com").press();
  EXPECT_EQ(sim::openedURLs(), std::vector<std::string>{"https://orvessa.com/"});
}

// A slider over 0.15 to 1.4 across a window 400 points wide, and every write of its key.
class SliderDragTest : public AccessTest {
 protected:
  void SetUp() override {
    AccessTest::SetUp();
    sim::setDefaultsSink([this](std::string_view key, const std::optional<defaults::Value>& v) {
      if (key == "scrollGain" && v) writes.push_back(std::get<double>(*v));
    });
    AppStorage<double> gain("scrollGain", 0.52);
    show(VStack(HAlign::leading, {}, {Slider(gain.binding(), 0.15, 1.4).id("gain"), Spacer()}).padding(20),
         {400, 200});
  }
  void TearDown() override {
    sim::setDefaultsSink(nullptr);
    AccessTest::TearDown();
  }
  // The screen point of the track where the thumb stands for a value.
  cg::Point point(double value) { return sim::screenPoint(*window, control("gain").trackPoint(value)); }
  std::vector<double> writes;
};

TEST_F(SliderDragTest, AMouseDragOfTheThumbWritesTheValueAtEveryStepAndTheReleaseWritesNoMore) {
  const cg::Point from = point(0.52), to = point(1.2);
  ASSERT_TRUE(sim::mouseDownAt(from));
  EXPECT_TRUE(writes.empty()) << "taking hold of the thumb moves nothing";
  for (int i = 1; i <= 4; ++i)
    sim::mouseMovedTo({from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
  ASSERT_EQ(writes.size(), 4u) << "one write a step";
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(writes[i], 0.52 + (1.2 - 0.52) * double(i + 1) / 4, 1e-9);
  EXPECT_TRUE(sim::mouseUpAt(to));
  EXPECT_EQ(writes.size(), 4u);
  EXPECT_EQ(control("gain").value, "1.2");

  // The drag goes on wherever the pointer goes, within the range; the release writes
  // where it happens when the pointer moved on.
  writes.clear();
  ASSERT_TRUE(sim::mouseDownAt(point(1.2)));
  sim::mouseMovedTo({point(1.2).x + 2000, point(1.2).y - 500});
  EXPECT_TRUE(sim::mouseUpAt(point(0.15 - 1)));
  EXPECT_EQ(writes, (std::vector<double>{1.4, 0.15}));
  // With the button up, the pointer's moves write nothing.
  sim::mouseMovedTo(point(1));
  EXPECT_EQ(writes.size(), 2u);
}

TEST_F(SliderDragTest, APressOnTheTrackBesideTheThumbMovesItThereAndTheDragCarriesOnFromThere) {
  const cg::Point at = point(1), then = point(1.3);
  ASSERT_TRUE(sim::mouseDownAt(at));
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_NEAR(writes[0], 1, 1e-9);
  sim::mouseMovedTo(then);
  sim::mouseUpAt(then);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_NEAR(writes[1], 1.3, 1e-9);
}

TEST_F(AccessTest, AFixedWidthViewReportsItsFittingHeight) {
  auto host = std::make_shared<HostingView>(
      VStack(HAlign::center, 16, {Text("👆", {.font = systemFont(52)}),
                                  Text("Deux autorisations macOS sont nécessaires pour que le tactile fonctionne.",
                                       {.centered = true})})
          .padding(22)
          .frame(460, std::nullopt));
  cg::Size fit = host->fittingSize();
  EXPECT_EQ(fit.width, 460);
  // The emoji line, the wrapped sentence, the spacing and the insets.
  EXPECT_GT(fit.height, 62 + 16 + 44);
  EXPECT_LT(fit.height, 62 + 16 + 44 + 60);
}

}  // namespace
