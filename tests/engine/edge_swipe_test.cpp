/*
 * Tests edge swipes first through direct calls with touch coordinates, then through whole frames
 * of contacts. In the frames, two fingers resting near an edge set edgeArmed, which holds back
 * scrolling until the swipe goes far enough and sets edgeFired. Posted events and the lines on
 * stderr show which action ran.
 */
#include "engine/gesture_state.h"
#include "support/gesture_fixture.h"

namespace {

using namespace orvessa;
using testing_support::GestureTest;

TEST_F(GestureTest, EdgeZonesAreStrictlyInsideTheMargin) {
  struct Case {
    double x, y;
    bool near;
  };
  // The margin is 260 units: 259 is inside and 260 is not. On the far side the bound is 4095 - 260
  // = 3835, so 3836 is the first value inside.
  const Case cases[] = {{259, 2000, true},  {260, 2000, false}, {2000, 3836, true},
                        {2000, 3835, false}, {3836, 2000, true}, {2000, 259, true}};
  for (const auto& c : cases) EXPECT_EQ(nearAnyEdge({c.x, c.y}), c.near) << c.x << "," << c.y;
}

TEST_F(GestureTest, EdgeSwipesFireInwardsInRuleOrderAndNameTheirAction) {
  defaults::Store::standard().set("edgeAction_bottom", std::string("none"));
  struct Case {
    Pt from, to;
    const char* line;  // nothing when no swipe
  };
  // A swipe needs more than 320 units inwards: 321 fires and 320 does not. From the corner both
  // left and top would qualify, and left comes first. An action of "none" still counts as a swipe
  // and writes its line.
  const Case cases[] = {
      {{100, 2000}, {421, 2000}, "Geste de bord left -> desktopLeft"},
      {{100, 2000}, {420, 2000}, nullptr},
      {{100, 100}, {500, 500}, "Geste de bord left -> desktopLeft"},
      {{100, 100}, {100, 500}, "Geste de bord top -> missionControl"},
      {{100, 2000}, {0, 2000}, nullptr},
      {{4000, 2000}, {3600, 2000}, "Geste de bord right -> desktopRight"},
      {{4000, 2000}, {4095, 2000}, nullptr},
      {{2000, 4000}, {2000, 3600}, "Geste de bord bottom -> none"},
  };
  for (const auto& c : cases) {
    auto before = sim::stderrLines().size();
    EXPECT_EQ(checkEdgeGesture(c.from, c.to), c.line != nullptr) << c.to.x << "," << c.to.y;
    auto lines = sim::stderrLines();
    if (c.line) {
      ASSERT_EQ(lines.size(), before + 1);
      EXPECT_EQ(lines.back(), c.line);
    } else {
      EXPECT_EQ(lines.size(), before);
    }
  }
  // Reading the events here discards those of the cases above, so the count below belongs to one
  // swipe.
  events();
  checkEdgeGesture({4000, 2000}, {3600, 2000});
  EXPECT_EQ(events().size(), 4u) << "desktopRight posts its Control chord";
}

TEST_F(GestureTest, AnArmedTwoFingerContactIsHeldUntilItSwipesOrTravelsTooFar) {
  defaults::Store::standard().set("edgeGestures", true);
  reloadConfig();
  auto pair = [](double cx, double cy) { return std::vector<Pt>{{cx, cy - 50}, {cx, cy + 50}}; };
  // The pair's centre rests at x 100, from which the travel is measured: 200 units at x 300 are
  // too few, 330 at x 430 fire.
  for (int i = 0; i < 4; ++i) frame(pair(100, 2000));
  EXPECT_TRUE(edgeArmed);
  frame(pair(300, 2000));  // held: nothing moves
  EXPECT_EQ(events().size(), 0u);
  EXPECT_EQ(accumPan, 0);
  frame(pair(430, 2000));  // 330 inwards: the left action runs once
  EXPECT_TRUE(edgeFired);
  frame(pair(900, 2000));
  lift();
  auto got = events();
  EXPECT_EQ(got.size(), 4u) << "one chord, no scroll and no tap";
}

}  // namespace
