// The finger overlay follows the setting and the target screen and draws one circle
// per contact, placed by its share of the touch surface.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/display.h"
#include "engine/overlay.h"
#include "engine/settings.h"
#include "platform/sim/appkit_control.h"
#include "support/picture_pixels.h"
#include "support/ui_fixture.h"

namespace {

using namespace orvessa;
using testing_support::builtinDisplay;
using testing_support::externalDisplay;
using testing_support::largestDifference;
using testing_support::Picture;

class OverlayTest : public testing_support::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    sim::addDisplay(builtinDisplay());
    sim::addDisplay(externalDisplay());
    store().set("feedback", true);
    launch();
  }
  // The external display seen as a screen: y upwards from the built-in's bottom edge.
  static cg::Rect externalScreen() { return {{1512, 982 - 1080}, {1920, 1080}}; }
};

TEST_F(OverlayTest, NothingIsCreatedWhileTheSettingIsOff) {
  feedbackOn = false;
  updateFeedback({{100, 100, 10}});
  EXPECT_EQ(feedbackWin, nullptr);
  EXPECT_TRUE(sim::windows().empty());
}

TEST_F(OverlayTest, TheFirstFrameMakesAClickThroughWindowOverTheWholeTargetScreen) {
  updateFeedback({});
  ASSERT_NE(feedbackWin, nullptr);
  const ns::Window& w = *feedbackWin;
  EXPECT_EQ(w.styleMask(), 0u);
  EXPECT_EQ(w.level(), 1000);
  EXPECT_EQ(w.collectionBehavior(), 81u);
  EXPECT_TRUE(w.ignoresMouseEvents());
  EXPECT_FALSE(w.isOpaque());
  EXPECT_FALSE(w.hasShadow());
  EXPECT_EQ(w.backgroundColor().alphaComponent(), 0);
  EXPECT_TRUE(cg::rectEqualToRect(w.frame(), externalScreen()));
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.contentView(), feedbackView);
  EXPECT_FALSE(w.isKeyWindow());
  // An empty frame leaves it on screen with no circles.
  EXPECT_TRUE(sim::drawWindow(*feedbackWin).empty());
}

TEST_F(OverlayTest, EachContactIsAFilledAndStrokedCircleAtItsShareOfTheScreen) {
  struct Case {
    Pt p;
    cg::Rect square;
  };
  const double M = TOUCH_MAX;
  const Case cases[] = {
      {{M / 2, M / 2, 30}, {{938, 518}, {44, 44}}},   // the middle of a 1920 x 1080 screen
      {{0, 0, 30}, {{-22, 1080 - 22}, {44, 44}}},     // top-left corner (the view's y is upwards)
      {{M, M, 30}, {{1920 - 22, -22}, {44, 44}}},     // bottom-right corner
      {{2 * M, 0, 30}, {{3840 - 22, 1080 - 22}, {44, 44}}},  // beyond the surface: outside the window
  };
  for (const auto& c : cases) {
    updateFeedback({c.p});
    auto ops = sim::drawWindow(*feedbackWin);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].op, "fillEllipse");
    EXPECT_EQ(ops[1].op, "strokeEllipse");
    for (const auto& op : ops) {
      EXPECT_NEAR(op.rect.origin.x, c.square.origin.x, 1e-9) << c.p.x;
      EXPECT_NEAR(op.rect.origin.y, c.square.origin.y, 1e-9) << c.p.y;
      EXPECT_DOUBLE_EQ(op.rect.size.width, 44);
    }
    EXPECT_DOUBLE_EQ(ops[0].color.a, 0.28);
    EXPECT_DOUBLE_EQ(ops[1].color.a, 0.9);
    EXPECT_DOUBLE_EQ(ops[1].lineWidth, 2.0);
    // Hue 0.55 at saturation 0.85 and full brightness.
    EXPECT_NEAR(ops[0].color.r, 0.15, 1e-9);
    EXPECT_NEAR(ops[0].color.b, 1.0, 1e-9);
  }
  // Outside a drawing pass there is no graphics context, and the view draws nothing.
  ASSERT_EQ(ns::GraphicsContext::current(), nullptr);
  feedbackView->draw(feedbackView->bounds());

  feedbackSize = 80;  // read at each drawing
  updateFeedback({{M / 2, M / 2, 30}, {0, M, 30}});
  auto ops = sim::drawWindow(*feedbackWin);
  ASSERT_EQ(ops.size(), 4u);
  EXPECT_DOUBLE_EQ(ops[0].rect.origin.x, 960 - 40);
  EXPECT_DOUBLE_EQ(ops[2].rect.origin.y, -40);
}

Picture pictureOfTheDisplay(const std::string& name) {
  const std::string path = testing_support::picturePath(name);
  EXPECT_TRUE(sim::saveDisplayPNG(2, path)) << name;
  return testing_support::readPicture(path);
}

TEST_F(OverlayTest, AnAbsurdCircleSizeDrawsWhatTheScreenShowsOfIt) {
  const double M = TOUCH_MAX, inf = std::numeric_limits<double>::infinity();
  sim::setCursor({100, 100});  // on the other display, out of these pictures
  updateFeedback({});
  const Picture bare = pictureOfTheDisplay("overlay-bare.png");
  // A circle round the middle reaching past every corner, drawn as it is: the
  // whole screen tinted, its rim out of sight.
  store().set("feedbackSize", 5000.0);
  reloadConfig();
  updateFeedback({{M / 2, M / 2, 30}});
  const Picture tinted = pictureOfTheDisplay("overlay-tinted.png");
  ASSERT_EQ(bare.width, 1920);
  ASSERT_EQ(tinted.pixels.size(), bare.pixels.size());
  ASSERT_NE(tinted.at(0, 0), bare.at(0, 0));

  struct Case {
    double size;
    const Picture& looks;
  };
  // A size that is no number at all draws nothing.
  const Case cases[] = {{1e25, tinted}, {1e300, tinted}, {inf, bare}, {std::nan(""), bare}};
  for (const auto& c : cases) {
    store().set("feedbackSize", c.size);
    reloadConfig();
    updateFeedback({{M / 2, M / 2, 30}});
    const Picture got = pictureOfTheDisplay("overlay-absurd.png");
    ASSERT_EQ(got.pixels.size(), bare.pixels.size()) << c.size;
    EXPECT_EQ(largestDifference(got, c.looks, 0, got.width), 0) << c.size;
  }

  // A circle a million points across whose left edge runs down the middle of the
  // screen (x = 960, bowing out by under a sixth of a point): bare to its left,
  // tinted to its right, the rim on the edge.
  store().set("feedbackSize", 2e6);
  reloadConfig();
  updateFeedback({{(960 + 1e6) / 1920 * M, M / 2, 30}});
  const Picture half = pictureOfTheDisplay("overlay-half.png");
  ASSERT_EQ(half.pixels.size(), bare.pixels.size());
  EXPECT_EQ(largestDifference(half, bare, 0, 958), 0);
  EXPECT_EQ(largestDifference(half, tinted, 963, half.width), 0);
  EXPECT_NE(half.at(959, 540), bare.at(959, 540)) << "the rim";
  EXPECT_NE(half.at(960, 540), tinted.at(960, 540)) << "the rim";
}

TEST_F(OverlayTest, SwitchingTheSettingOffHidesItAndOnShowsItAgainWithTheSameWindow) {
  updateFeedback({{10, 10, 0}});
  auto first = feedbackWin;
  feedbackOn = false;
  updateFeedback({});
  EXPECT_FALSE(feedbackWin->isVisible());
  updateFeedback({{10, 10, 0}});  // still off
  EXPECT_FALSE(feedbackWin->isVisible());
  feedbackOn = true;
  updateFeedback({{10, 10, 0}});
  EXPECT_TRUE(feedbackWin->isVisible());
  EXPECT_EQ(feedbackWin, first);
}

// A frame does not look the screen up: it is resolved again after each event that can
// change it, in either form. After each, the next frame covers what a fresh look-up gives.
TEST_F(OverlayTest, TheWindowFollowsTheTargetScreenWithTheNextFrame) {
  updateFeedback({});
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"a target chosen by the program", [this] {
         store().set(PREF_TARGET, displayKey(1));
         refreshTarget();
       }},
      {"a target written from outside, once its change is told", [this] {
         store().set(PREF_TARGET, displayKey(2));
         sim::runPending();
       }},
      {"the target moved", [] { sim::changeDisplay(externalDisplay(2, {{-1920, 0}, {1920, 1080}})); }},
      {"the target unplugged: the main display", [] { sim::removeDisplay(2); }},
      {"another display plugged in: the first external one",
       [] { sim::addDisplay(externalDisplay(3, {{1512, 0}, {2560, 1440}})); }},
      {"it became the main display, from which screens are placed", [] {
         auto d = externalDisplay(3, {{1512, 0}, {2560, 1440}});
         d.main = true;
         sim::changeDisplay(d);
       }},
  };
  for (const auto& step : steps) {
    const cg::Rect before = feedbackWin->frame();
    step.change();
    updateFeedback({});
    const auto screen = targetNSScreen();
    ASSERT_TRUE(screen) << step.what;
    EXPECT_TRUE(cg::rectEqualToRect(feedbackWin->frame(), screen->frame)) << step.what;
    EXPECT_FALSE(cg::rectEqualToRect(feedbackWin->frame(), before)) << step.what << ": the screen changed";
  }
  // Without any display the window keeps the frame it had.
  const cg::Rect last = feedbackWin->frame();
  sim::removeDisplay(1);
  sim::removeDisplay(3);
  updateFeedback({{1, 1, 0}});
  EXPECT_TRUE(cg::rectEqualToRect(feedbackWin->frame(), last));
  EXPECT_EQ(feedbackView->pts().size(), 1u);
}

}  // namespace
