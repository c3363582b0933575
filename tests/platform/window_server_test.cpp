// The simulated window server: frames in screen coordinates, stacking by level and
// order, click-through windows, the mouse's events, closing, and the application object.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>

#include "platform/appkit.h"
#include "platform/runloop.h"
#include "platform/system.h"
#include "platform/sim/appkit_control.h"
#include "platform/sim/hid_control.h"
#include "support/picture_pixels.h"
#include "support/ui_fixture.h"

namespace {

using testing_support::builtinDisplay;
using testing_support::externalDisplay;

// Windows are driven through ns::Window and the user is played through sim:: calls; the tests then
// check what the views, the delegate and the window lists noted. Every test starts with the
// built-in and the external display attached, and window frames have y running upwards. Input
// takes effect during the sim:: call, so a log is read right after it. ClickLog and MouseLog
// collect events, while Sketch hands its drawing to a function so that pictures can be compared.
class WindowServerTest : public testing_support::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    sim::addDisplay(builtinDisplay());
    sim::addDisplay(externalDisplay());
  }
  // Without a title bar the content fills the frame, so a view gets the screen point less the
  // frame's origin. The window is not ordered front here; a test decides the stacking itself.
  static std::shared_ptr<ns::Window> borderless(cg::Rect frame, std::int64_t level) {
    auto w = ns::Window::create(frame, ns::kWindowStyleMaskBorderless, ns::kBackingStoreBuffered, false);
    w->setLevel(level);
    return w;
  }
};

// A view that notes every click it gets.
struct ClickLog : ns::View {
  std::vector<cg::Point> clicks;
  bool flipped = false;
  bool isFlipped() const override { return flipped; }
  void mouseDown(cg::Point p) override { clicks.push_back(p); }
};

TEST_F(WindowServerTest, ClicksGoToTheFrontmostWindowThatTakesThemAndPassThroughTheOthers) {
  auto below = borderless({{0, 0}, {400, 300}}, ns::kNormalWindowLevel);
  auto log = std::make_shared<ClickLog>();
  below->setContentView(log);
  auto overlay = borderless({{0, 0}, {1512, 982}}, ns::kScreenSaverWindowLevel);
  overlay->setIgnoresMouseEvents(true);
  overlay->orderFrontRegardless();
  below->orderFrontRegardless();  // raised later, but its level is lower
  EXPECT_EQ(sim::visibleWindows(), (std::vector<ns::Window*>{below.get(), overlay.get()}));

  // The overlay covers this point too but ignores the mouse, so the window under it gets the
  // click. The result says whether some window took it.
  EXPECT_TRUE(sim::clickAt({10, 20}));
  ASSERT_EQ(log->clicks.size(), 1u);
  EXPECT_DOUBLE_EQ(log->clicks[0].y, 20);  // y upwards in a view that is not flipped
  log->flipped = true;
  sim::clickAt({10, 20});
  // The same screen point now counts from the top of the 300 point high view: 300 - 20 = 280.
  EXPECT_DOUBLE_EQ(log->clicks[1].y, 280);
  overlay->setIgnoresMouseEvents(false);
  sim::clickAt({10, 20});
  EXPECT_EQ(log->clicks.size(), 2u);  // the overlay took it
  EXPECT_FALSE(sim::clickAt({3000, 900}));  // off every window
}

// A view that notes every mouse event it gets, by kind.
struct MouseLog : ns::View {
  std::vector<std::string> events;  // "down 10,20"
  void note(const char* kind, cg::Point p) {
    char buf[64];
    // %g drops trailing zeros, so whole coordinates read as "10,20" and equal the short strings in
    // the tests. Text too long for buf is cut off.
    std::snprintf(buf, sizeof buf, "%s %g,%g", kind, p.x, p.y);
    events.push_back(buf);
  }
  void mouseDown(cg::Point p) override { note("down", p); }
  void mouseDragged(cg::Point p) override { note("dragged", p); }
  void mouseUp(cg::Point p) override { note("up", p); }
  void mouseMoved(cg::Point p) override { note("moved", p); }
};

TEST_F(WindowServerTest, TheViewThatTookThePressGetsEveryDragAndTheReleaseWhereverThePointerGoes) {
  auto left = borderless({{0, 0}, {400, 300}}, ns::kNormalWindowLevel);
  auto right = borderless({{500, 0}, {400, 300}}, ns::kNormalWindowLevel);
  auto leftLog = std::make_shared<MouseLog>(), rightLog = std::make_shared<MouseLog>();
  left->setContentView(leftLog);
  right->setContentView(rightLog);
  left->orderFrontRegardless();
  right->orderFrontRegardless();
  using Events = std::vector<std::string>;

  ASSERT_TRUE(sim::mouseDownAt({10, 20}));
  // Points stay relative to the pressed window even outside its frame. The left one's origin is
  // (0, 0), so they equal the screen points.
  sim::mouseMovedTo({600, 30});   // over the other window
  sim::mouseMovedTo({-50, 900});  // off every window
  EXPECT_TRUE(sim::mouseUpAt({700, 40}));
  EXPECT_EQ(leftLog->events, (Events{"down 10,20", "dragged 600,30", "dragged -50,900", "up 700,40"}));
  EXPECT_TRUE(rightLog->events.empty());
  EXPECT_FALSE(sim::mouseUpAt({700, 40})) << "no press is held any more";

  // With the button up, only the key window's content gets moves, and only when its
  // window accepts them; a click is a press and its release.
  sim::mouseMovedTo({600, 30});
  // orderFrontRegardless made no window key, so the move above reached no view. The next one still
  // reaches none, since right does not accept moves yet.
  right->makeKeyAndOrderFront();
  sim::mouseMovedTo({600, 30});
  right->setAcceptsMouseMovedEvents(true);
  // The pointer is over the left window, yet the key window's view gets the move in its own
  // coordinates: 20 - 500 = -480. The click after it arrives at 550 - 500 = 50.
  sim::mouseMovedTo({20, 30});
  EXPECT_TRUE(sim::clickAt({550, 60}));
  EXPECT_EQ(rightLog->events, (Events{"moved -480,30", "down 50,60", "up 50,60"}));
  EXPECT_EQ(leftLog->events.size(), 4u);
}

TEST_F(WindowServerTest, TheRealMouseMovesThePointerOverTheWindows) {
  auto w = borderless({{0, 0}, {400, 300}}, ns::kNormalWindowLevel);
  auto log = std::make_shared<MouseLog>();
  w->setContentView(log);
  w->setAcceptsMouseMovedEvents(true);
  w->makeKeyAndOrderFront();
  ASSERT_TRUE(sim::attachHidDevice(sim::mouseDevice()));
  // A point 50 above the bottom of the 982 high main display is 982 - 50 = 932 in the downward
  // space, and y 50 in the view.
  ASSERT_TRUE(sim::moveRealMouse(100, 982 - 50));  // global display space runs downwards
  EXPECT_EQ(log->events, std::vector<std::string>{"moved 100,50"});
}

struct WillClose : ns::WindowDelegate {
  int calls = 0;
  void windowWillClose(ns::Window&) override { ++calls; }
};

TEST_F(WindowServerTest, ClosingTellsTheDelegateAndOnlyAWindowReleasedWhenClosedLeavesTheList) {
  WillClose delegate;
  auto kept = ns::Window::create({{0, 0}, {690, 580}}, ns::kWindowStyleMaskTitled | ns::kWindowStyleMaskClosable,
                                 ns::kBackingStoreBuffered, false);
  EXPECT_DOUBLE_EQ(kept->frame().size.height, 580 + ns::Window::kTitleBarHeight);
  EXPECT_DOUBLE_EQ(kept->contentRect().size.height, 580);
  // With this off, close() hides the window and ends its key state, but the server goes on listing
  // it, so windows() still counts one.
  kept->setReleasedWhenClosed(false);
  kept->setDelegate(&delegate);
  kept->makeKeyAndOrderFront();
  EXPECT_EQ(sim::keyWindow(), kept.get());
  kept->close();
  EXPECT_EQ(delegate.calls, 1);
  EXPECT_FALSE(kept->isVisible());
  EXPECT_EQ(sim::keyWindow(), nullptr);
  EXPECT_EQ(sim::windows().size(), 1u);

  // This window keeps the default and leaves the list when closed. The shared pointer keeps the
  // object alive, so isClosed() can still be asked; the one window still listed is kept.
  auto released = borderless({{0, 0}, {10, 10}}, 0);
  released->orderFrontRegardless();
  released->close();
  EXPECT_TRUE(released->isClosed());
  EXPECT_EQ(sim::windows().size(), 1u);
}

TEST_F(WindowServerTest, TheTitleBarsCloseButtonClosesOnlyAClosableWindow) {
  WillClose delegate;
  auto fixed = ns::Window::create({{100, 100}, {300, 200}}, ns::kWindowStyleMaskTitled, ns::kBackingStoreBuffered,
                                  false);
  auto closable = ns::Window::create({{600, 100}, {300, 200}},
                                     ns::kWindowStyleMaskTitled | ns::kWindowStyleMaskClosable,
                                     ns::kBackingStoreBuffered, false);
  // Both windows share one delegate, so the single call counted at the end belongs to closable:
  // fixed is still visible after its clicks.
  for (auto* w : {fixed.get(), closable.get()}) {
    w->setDelegate(&delegate);
    w->setReleasedWhenClosed(false);
    w->makeKeyAndOrderFront();
  }
  EXPECT_TRUE(sim::clickAt(sim::closeButtonCenter(*fixed)));
  EXPECT_FALSE(sim::pressCloseButton(*fixed));
  EXPECT_TRUE(fixed->isVisible());
  const cg::Point button = sim::closeButtonCenter(*closable);
  EXPECT_TRUE(sim::clickAt({button.x + 10, button.y}));  // beside the button: the title bar
  EXPECT_TRUE(closable->isVisible());
  EXPECT_TRUE(sim::clickAt(button));
  EXPECT_FALSE(closable->isVisible());
  EXPECT_EQ(delegate.calls, 1);
}

TEST_F(WindowServerTest, CentringAndContentSizeKeepTheWindowOnTheMainScreen) {
  auto w = ns::Window::create({{0, 0}, {460, 400}}, ns::kWindowStyleMaskTitled, ns::kBackingStoreBuffered, false);
  // The size given is the content's; the title bar comes on top of it, and center() then works
  // with the whole frame.
  w->setContentSize({460, 300});
  EXPECT_DOUBLE_EQ(w->frame().size.height, 300 + ns::Window::kTitleBarHeight);
  w->center();
  EXPECT_DOUBLE_EQ(w->frame().origin.x, (1512 - 460) / 2);
  EXPECT_GT(w->frame().origin.y, (982 - w->frame().size.height) / 2);  // a little above the middle
}

TEST_F(WindowServerTest, TheApplicationSetsItsPolicyAndBecomesFrontmostWhenActivated) {
  sim::launch([] {
    rl::run();
    return 0;
  }, {});
  auto& app = ns::Application::shared();
  app.setActivationPolicy(ws::ActivationPolicy::accessory);
  EXPECT_EQ(app.activationPolicy(), ws::ActivationPolicy::accessory);
  app.activateIgnoringOtherApps(true);
  EXPECT_TRUE(sim::applicationActive());
  ASSERT_TRUE(ws::frontmostApplication());
  EXPECT_EQ(ws::frontmostApplication()->processIdentifier, sys::pid());
}

TEST_F(WindowServerTest, ColoursComeFromHueSaturationBrightnessAndSymbolsByName) {
  const cg::Color c = ns::Color::colorWithHSBA(0.55, 0.85, 1.0, 1.0).cgColor();
  // Full brightness gives blue 1, and the lowest channel is 1 - 0.85 = 0.15. Hue 0.55 * 6 = 3.3 is
  // 0.3 past cyan, so green has fallen to 1 - 0.85 * 0.3 = 0.745, the same as 0.15 + 0.85 * 0.7.
  EXPECT_NEAR(c.r, 0.15, 1e-9);
  EXPECT_NEAR(c.g, 0.15 + 0.85 * 0.7, 1e-9);  // hue 0.55 lies 0.3 of the way from cyan to blue
  EXPECT_NEAR(c.b, 1.0, 1e-9);
  EXPECT_DOUBLE_EQ(ns::Color::colorWithHSBA(0.55, 0.85, 1, 1).colorWithAlphaComponent(0.28).alphaComponent(), 0.28);
  EXPECT_EQ(ns::Color::clearColor().alphaComponent(), 0);
  EXPECT_TRUE(ns::Image::systemSymbolNamed("hand.tap"));
  EXPECT_TRUE(ns::Image::systemSymbolNamed("checkmark.seal.fill"));
  EXPECT_FALSE(ns::Image::systemSymbolNamed("no.such.symbol"));
}

// A view that draws what it is given, y downwards.
struct Sketch : ns::View {
  // Must be set before the window is drawn: calling an empty std::function throws.
  std::function<void(cg::Context&)> paint;
  bool isFlipped() const override { return true; }
  void draw(const cg::Rect&) override { paint(*ns::GraphicsContext::current()); }
};

TEST_F(WindowServerTest, AShapeFarLargerThanTheWindowDrawsJustWhatShowsOfIt) {
  // Draws one paint function in a new window and reads the saved PNG back. All calls write the
  // same file, so each picture is read into memory before the next replaces it.
  auto picture = [](const std::function<void(cg::Context&)>& paint) {
    auto w = borderless({{0, 0}, {400, 300}}, ns::kNormalWindowLevel);
    auto sketch = std::make_shared<Sketch>();
    sketch->paint = [&paint](cg::Context& c) {
      // At an alpha of 0.6 an area painted twice comes out different from one painted once, so a
      // shape handed on in overlapping pieces would show in the comparison.
      c.setFillColor({0.2, 0.5, 0.9, 0.6});
      c.setStrokeColor({0.9, 0.3, 0.1, 1});
      c.setLineWidth(3);
      paint(c);
    };
    w->setContentView(sketch);
    const std::string path = testing_support::picturePath("far-shape.png");
    EXPECT_TRUE(sim::saveWindowPNG(*w, path));
    return testing_support::readPicture(path);
  };
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    // Drawn with `far` at 1000 (cairo gets it as it is) and at 1e25, where only the
    // part in the window can be handed on; the window shows the same, but for the
    // shading of an edge that cairo may then work out another way. The shapes are
    // placed on numbers that 1e25 does not swallow.
    std::function<void(cg::Context&, double far)> paint;
  };
  const Case cases[] = {
      {"a bar", [](cg::Context& c, double far) { c.fillRect({{50.5, 40.5}, {far, 20}}); }},
      {"a frame's corner", [](cg::Context& c, double far) { c.strokeRect({{60.5, 80.5}, {far, far}}); }},
      {"a rounded slab's top", [](cg::Context& c, double far) { c.fillRoundedRect({{-far, 150.5}, {2 * far, far}}, 12); }},
      {"a rounded frame's side",
       [](cg::Context& c, double far) { c.strokeRoundedRect({{300.5, -far}, {far, 2 * far}}, 30); }},
      {"a slanted line", [](cg::Context& c, double far) { c.strokeLine({-far, -far / 4}, {far, far / 4}); }},
      {"a steep line", [](cg::Context& c, double far) { c.strokeLine({far / 4, far}, {-far / 4, -far}); }},
      {"a gradient band",
       [](cg::Context& c, double far) {
         // The rectangle grows with far, but the colour axis stays at x 0 to 400, so the window
         // shows the same run from red to blue for both values.
         c.fillLinearGradient({{-far, 220}, {2 * far, 30}}, {0, 0}, {400, 0}, {{1, 0, 0, 1}, {0, 0, 1, 0.5}});
       }},
      {"a clip",
       [](cg::Context& c, double far) {
         c.clipToRoundedRect({{250.5, -far}, {far, 2 * far}}, 20);
         c.fillRect({{0, 0}, {400, 300}});
       }},
      // No number at all draws nothing, as does a shape wholly outside.
      {"no numbers",
       [nan, inf](cg::Context& c, double far) {
         // At 1000 the case draws nothing, which makes the first picture an empty window. The run
         // at 1e25 has to match it, so none of these calls may leave a mark.
         if (far < 1e6) return;
         c.fillEllipseInRect({{nan, 0}, {10, 10}});
         c.fillRect({{0, 0}, {inf, 10}});
         c.strokeLine({0, nan}, {10, 10});
         c.fillRoundedRect({{-inf, 0}, {inf, 20}}, 4);
         c.strokeEllipseInRect({{far, far}, {far, far}});
         c.drawText("far", {{far, 10}, {50, 20}}, {});
       }},
  };
  for (const auto& c : cases) {
    const auto sane = picture([&](cg::Context& ctx) { c.paint(ctx, 1000); });
    const auto absurd = picture([&](cg::Context& ctx) { c.paint(ctx, 1e25); });
    // One pixel a point. Both sizes are asserted first, so an empty picture ends the test here and
    // is never compared.
    ASSERT_EQ(sane.pixels.size(), 400u * 300u) << c.what;
    ASSERT_EQ(absurd.pixels.size(), sane.pixels.size()) << c.what;
    EXPECT_LE(testing_support::largestDifference(absurd, sane, 0, 400), 12) << c.what;
  }
}

TEST_F(WindowServerTest, APictureOfADisplayIsAPngOfItsSize) {
  const std::string path = testing_support::picturePath("empty-display.png");
  ASSERT_TRUE(sim::saveDisplayPNG(2, path));
  std::ifstream in(path, std::ios::binary);
  // A PNG starts with 8 signature bytes, then the header chunk's length and type in 4 bytes each,
  // so width and height sit at 16 and 20, highest byte first. A width of 1920 is stored as 0, 0,
  // 7, 128: 7 * 256 + 128.
  unsigned char head[24];
  in.read(reinterpret_cast<char*>(head), sizeof head);
  EXPECT_EQ(head[1], 'P');
  const unsigned width = head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19];
  const unsigned height = head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23];
  EXPECT_EQ(width, 1920u);
  EXPECT_EQ(height, 1080u);
  EXPECT_FALSE(sim::saveDisplayPNG(9, path));  // no such display
}

}  // namespace
