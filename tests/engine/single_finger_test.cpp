/*
 * Plays touch frames into the gesture engine on a simulated clock and checks the events a single
 * finger causes: moves, drags, clicks, right clicks, relative cursor motion and the coasting of a
 * scroll. frame() takes the contacts and the milliseconds that pass before they arrive, and lift()
 * takes the finger away. events() hands over what was posted since it was last called, so a later
 * check sees only what is new.
 */
#include "engine/gesture_state.h"
#include "engine/single_finger.h"
#include "support/gesture_fixture.h"

namespace {

using namespace orvessa;
using testing_support::Events;
using testing_support::GestureTest;

// The distance is measured from the first contact at 1000, not from the frame before: 1009 is
// still a move, 1009.5 is past the limit. The button then goes down at the starting point, so the
// drag takes hold of what was first touched. The second lift must add nothing.
TEST_F(GestureTest, OneFingerDragWaitsOutTheGraceTimeThenDragsPastNinePoints) {
  frame({{1000, 1000}}, 0);
  frame({{1001, 1000}}, 20);
  frame({{1002, 1000}}, 20);
  frame({{1003, 1000}}, 20);  // 60 ms: still within the 70 ms grace time
  EXPECT_EQ(events(), Events{});
  frame({{1004, 1000}}, 20);  // 80 ms: committed
  frame({{1009, 1000}}, 20);  // 9 points: still a move
  frame({{1009.5, 1000}}, 20);
  frame({{1020, 1000}}, 20);
  lift();
  lift();
  EXPECT_EQ(events(), (Events{"move 1004,1000", "move 1009,1000", "down 1000,1000", "drag 1009.5,1000",
                              "drag 1020,1000", "up 1020,1000"}));
}

TEST_F(GestureTest, TapsCountAsMultiClicksWhenCloseInTimeAndPlace) {
  // The lift adds 10 ms of its own, so a wait of 290 ms puts two clicks 300 ms apart.
  auto tap = [&](double x, double waitMs) {
    frame({{x, 1000}}, waitMs);
    lift();
  };
  struct Step {
    double x, waitMs;
    int click;
  };
  // Place is compared with the click before. The distance limit itself is already too far: 1016 is
  // 16 points from 1000, so counting starts again at 1.
  const Step steps[] = {
      {1000, 0, 1}, {1010, 290, 2}, {1000, 290, 3},  // 300 ms apart, within 16 points
      {1000, 400, 1},                                  // 410 ms apart
      {1016, 290, 1},                                  // 16 points apart
  };
  for (const auto& s : steps) {
    tap(s.x, s.waitMs);
    std::string c = " click=" + std::to_string(s.click);
    char at[32];
    std::snprintf(at, sizeof at, "%g,1000", s.x);
    EXPECT_EQ(events(), (Events{std::string("down ") + at + c, std::string("up ") + at + c})) << s.x;
  }
}

// The limits hold at exactly their value, whatever the absolute clock reads when
// the contact begins (a double of seconds since 2001 rounds intervals of a few ms).
TEST_F(GestureTest, TimeLimitsHoldAtExactlyTheirValueAtAnyClockReading) {
  for (int offsetMs = 0; offsetMs < 80; offsetMs += 10) {
    // A fresh fixture forgets the clicks of the round before, which could otherwise turn this
    // round's first tap into a double click.
    SetUp();
    sim::advance(offsetMs / 1000.0);
    frame({{1000, 1000}}, 0);
    frame({{1000, 1000}}, 70);  // exactly the grace time: committed
    lift();
    frame({{1000, 1000}}, 389);  // lifted 399 ms after the last click: a double click
    lift();
    frame({{1000, 1000}}, 390);  // 400 ms: a new single click
    lift();
    EXPECT_EQ(events(), (Events{"move 1000,1000", "down 1000,1000 click=1", "up 1000,1000 click=1",
                                "down 1000,1000 click=2", "up 1000,1000 click=2", "down 1000,1000 click=1",
                                "up 1000,1000 click=1"}))
        << "clock offset " << offsetMs << " ms";
  }
}

TEST_F(GestureTest, AFirmPressRightClicksAndNeitherCountsNorResetsClicks) {
  defaults::Store::standard().set("hardPress", true);
  reloadConfig();
  // The limit is the default 14: size 15 is above it and right-clicks, while exactly 14 is an
  // ordinary tap. That tap follows soon after and still has click=1, so the right click was not
  // counted.
  frame({{1000, 1000, 15}});
  lift();
  frame({{1000, 1000, 14}}, 100);
  lift();
  EXPECT_EQ(events(), (Events{"rdown 1000,1000", "rup 1000,1000", "down 1000,1000 click=1", "up 1000,1000 click=1"}));
}

TEST_F(GestureTest, TrackpadModeMovesTheLiveCursorRelatively) {
  defaults::Store::standard().set("trackpadMode", true);
  reloadConfig();
  cg::warpMouseCursorPosition({500, 500});  // where a real mouse left it
  frame({{2000, 2000}});
  // Finger travel is multiplied by the default speed 2.2: 5 points give 11 (500 to 511), and the
  // next 10 give 22 (511 to 533). The finger's own position plays no part.
  frame({{2005, 2000}}, 100);
  frame({{2015, 2000}});
  EXPECT_EQ(events(), (Events{"move 511,500", "move 533,500"}));
  lift();
  EXPECT_EQ(events(), (Events{"down 533,500 click=1", "up 533,500 click=1"})) << "a tap still clicks";
}

TEST_F(GestureTest, MomentumDecaysAndStopsItself) {
  struct Case {
    double start;
    int calls;
  };
  // At the default friction the speed shrinks to 0.9 of itself per tick: 10 is down to about 0.42
  // after 30 ticks, and 1 to about 0.43 after 8.
  for (const auto& c : {Case{10, 30}, Case{1, 8}}) {
    defaults::Store::standard().set("scrollGain", 1000.0);  // every call posts
    reloadConfig();
    startInertia(c.start, 0);
    auto timer = inertiaTimer;
    // Ticks come 1/60 s apart. The extra millisecond puts the clock safely past the last posting
    // tick, whatever the rounding.
    sim::advance(c.calls / 60.0 + 0.001);
    EXPECT_TRUE(timer->isValid());
    sim::advance(1.0 / 60);
    EXPECT_FALSE(timer->isValid()) << "stops on tick " << c.calls + 1;
    EXPECT_EQ(inertiaTimer, timer) << "the variable keeps referring to the stopped timer";
    EXPECT_EQ(static_cast<int>(events().size()), c.calls);
  }
}

TEST_F(GestureTest, AFrictionOfOneOrMoreCoastsUntilTheNextTouch) {
  for (double friction : {1.0, 1.5}) {
    defaults::Store::standard().set("inertiaFriction", friction);
    reloadConfig();
    startInertia(1e9, 0);
    // Two seconds are 120 ticks. A factor of one or more does not let the speed fall, so the timer
    // cannot stop itself.
    sim::advance(2);
    EXPECT_TRUE(inertiaTimer && inertiaTimer->isValid());
    frame({{100, 100}});
    // A touch clears the variable, unlike a coast that ends by itself and leaves it on the stopped
    // timer.
    EXPECT_EQ(inertiaTimer, nullptr);
    lift();
  }
}

}  // namespace
