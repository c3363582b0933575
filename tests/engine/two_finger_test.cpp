#include <cmath>
#include <functional>

#include "engine/calibration.h"
#include "engine/gesture_state.h"
#include "support/gesture_fixture.h"

namespace {

using namespace orvessa;
using testing_support::Events;
using testing_support::GestureTest;

// Two contacts 200 units apart, side by side, centred on (cx, cy).
std::vector<Pt> pair(double cx, double cy, double spread = 200) {
  return {{cx - spread / 2, cy, 3}, {cx + spread / 2, cy, 3}};
}

TEST_F(GestureTest, TwoFingerScrollSettlesThenLocksOnceTheTravelPassesTheThreshold) {
  frame(pair(1100, 2000));  // F1: start
  EXPECT_EQ(prevCount, 2);
  EXPECT_TRUE(twoTapArmed);
  for (int i = 0; i < 3; ++i) frame(pair(1100, 2000 + 5 * i));  // F2-F4: settle, references follow
  EXPECT_EQ(settle, 0);
  EXPECT_EQ(twoStart.y, 2010);
  EXPECT_EQ(events(), Events{});

  frame(pair(1100, 2035));  // F5: 25 travelled, warped, no lock
  frame(pair(1100, 2060));  // 50
  EXPECT_EQ(mode, Mode::none);
  EXPECT_EQ(events(), Events{}) << "the warp moves the cursor without an event";
  EXPECT_EQ(sim::cursorLocation().y, 2060);

  frame(pair(1100, 2085));  // 75 > 60: lock and scroll this frame's delta
  EXPECT_EQ(mode, Mode::scroll);
  EXPECT_FALSE(twoTapArmed);
  frame(pair(1100, 2110));
  EXPECT_EQ(events(), (Events{"scroll v=13 h=0", "scroll v=13 h=0"}));  // 25 * 0.52 rounds to 13
  EXPECT_DOUBLE_EQ(lastScrollDy, 0.4 * 15 + 0.6 * 25);

  // Lifting both fingers starts the momentum and clicks nothing.
  lift();
  EXPECT_NE(inertiaTimer, nullptr);
  sim::advance(1.0 / 60 + 1e-6);
  EXPECT_EQ(events(), (Events{"scroll v=10 h=0"}));  // 21 * 0.9 * 0.52 = 9.8
  frame({{500, 500, 3}});
  EXPECT_EQ(inertiaTimer, nullptr) << "any touch stops the momentum";
  sim::advance(0.5);
  EXPECT_EQ(events(), Events{});
}

TEST_F(GestureTest, ModeLockTieBreaks) {
  struct Case {
    double pan, pinch, rotate;
    Mode want;
  };
  const Case cases[] = {
      {61, 30, 2, Mode::scroll}, {20, 61, 2, Mode::zoom},  {5, 10, 13, Mode::rotate},
      {40, 61, 2, Mode::scroll}, {60, 60, 12, Mode::none},
  };
  for (const auto& c : cases) {
    SetUp();
    const auto f = pair(2000, 2000);
    for (int i = 0; i < 4; ++i) frame(f);
    accumPan = c.pan;
    accumPinch = c.pinch;
    accumRotate = c.rotate;
    frame(f);  // no movement: only the preset sums decide
    EXPECT_EQ(mode, c.want) << c.pan << " " << c.pinch << " " << c.rotate;
  }
}

TEST_F(GestureTest, MagnifyBeginsOnLockChangesWithTheDistanceAndEndsWithTheContact) {
  for (int i = 0; i < 4; ++i) frame(pair(2000, 2000, 400));
  frame(pair(2000, 2000, 440));
  frame(pair(2000, 2000, 480));  // pinch 80 > 60 and > 1.6 * 0
  frame(pair(2000, 2000, 480));  // no change: no event
  lift();
  EXPECT_EQ(events(), (Events{"magnify phase=1 amount=0", "magnify phase=2 amount=0.128", "magnify phase=4 amount=0"}));
}

TEST_F(GestureTest, SteppedZoomTakesOneStepPerFullPinchStep) {
  defaults::Store::standard().set("useMagnify", false);
  reloadConfig();
  double spread = 400;
  for (int i = 0; i < 4; ++i) frame(pair(2000, 2000, spread));
  // Locks at 480; then 480 further units in small steps pass 700 and 940.
  for (int i = 0; i < 28; ++i) frame(pair(2000, 2000, spread += 20));
  for (int i = 0; i < 23; ++i) frame(pair(2000, 2000, spread -= 10));  // closing by 230
  auto got = events();
  std::erase_if(got, [](const std::string& e) { return e.find("down") == std::string::npos; });
  // On the "us" layout the keypad plus types "+" without Shift.
  EXPECT_EQ(got, (Events{"key 69 down 0x100000", "key 69 down 0x100000", "key 27 down 0x100000"}));
}

TEST_F(GestureTest, RotateFollowsTheAngleOfTheTwoContacts) {
  for (int i = 0; i < 4; ++i) frame({{1900, 2000}, {2100, 2000}});
  // Turn by 5 degrees a frame around (2000, 2000): 15 degrees lock rotate (5 * 15 > 60).
  for (int deg = 5; deg <= 15; deg += 5) {
    const double r = deg * M_PI / 180;
    frame({{2000 - 100 * std::cos(r), 2000 - 100 * std::sin(r)}, {2000 + 100 * std::cos(r), 2000 + 100 * std::sin(r)}});
  }
  EXPECT_EQ(mode, Mode::rotate);
  lift();
  auto got = events();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], "rotate phase=1 amount=0");
  EXPECT_EQ(got[1].substr(0, 23), "rotate phase=2 amount=5");
  EXPECT_EQ(got[2], "rotate phase=4 amount=0");
}

TEST_F(GestureTest, DropHoldSwallowsUpToThreeOneContactFrames) {
  for (int i = 0; i < 4; ++i) frame(pair(1100, 2000));
  for (int y = 2030; y <= 2090; y += 30) frame(pair(1100, y));  // locked into scroll
  events();
  for (int i = 0; i < 3; ++i) frame({{1000, 2090, 3}});
  EXPECT_EQ(prevCount, 2);
  EXPECT_EQ(events(), Events{});
  frame(pair(1100, 2120));  // back to two: no new start, the scroll goes on at once
  EXPECT_EQ(events(), (Events{"scroll v=16 h=0"}));

  for (int i = 0; i < 4; ++i) frame({{1000, 2120, 3}});  // the fourth ends the contact
  EXPECT_EQ(prevCount, 1);
  EXPECT_EQ(mode, Mode::none);
  EXPECT_NE(inertiaTimer, nullptr);
  frame({{1000, 2120, 3}});
  EXPECT_EQ(inertiaTimer, nullptr);
  lift();
  auto got = events();
  EXPECT_EQ(std::count_if(got.begin(), got.end(), [](auto& e) { return e.rfind("down", 0) == 0; }), 0)
      << "the remaining finger never clicks";
}

TEST_F(GestureTest, TwoFingerTapRightClicksWhereItStarted) {
  frame(pair(1000, 1000));
  frame(pair(1010, 1000));
  lift();
  EXPECT_EQ(events(), (Events{"rdown 1000,1000", "rup 1000,1000"}));
  lift();
  EXPECT_EQ(events(), Events{});
}

TEST_F(GestureTest, ThreeFingersLiftedWithinSevenFramesActAsATwoFingerTap) {
  const std::vector<Pt> three{{1000, 1000}, {1200, 1000}, {1100, 1200}};
  for (int i = 0; i < 7; ++i) frame(three);
  lift();
  EXPECT_EQ(events(), (Events{"rdown 1100,1000", "rup 1100,1000"}));
}

TEST_F(GestureTest, ThreeFingerSwipesSwitchDesktopsAndToggleMissionControl) {
  auto stretch = [&](double dx, double dy) {
    for (int i = 0; i <= 8; ++i) frame({{1000, 2000}, {1200, 2000}, {1100, 2200}});
    frame({{1000 + dx, 2000 + dy}, {1200 + dx, 2000 + dy}, {1100 + dx, 2200 + dy}});
    frame({{1000 + 2 * dx, 2000 + dy}, {1200 + 2 * dx, 2000 + dy}, {1100 + 2 * dx, 2200 + dy}});
    lift();
  };
  stretch(300, 0);
  stretch(280, 280);  // 280 is not past the threshold; its continuation (560) is horizontal
  stretch(0, -300);
  stretch(0, -300);
  stretch(0, 300);
  EXPECT_EQ(events(), (Events{"key 59 down 0x40000 hid", "key 124 down 0x40000 hid", "key 124 up 0x40000 hid",
                              "key 59 up 0x0 hid", "key 59 down 0x40000 hid", "key 124 down 0x40000 hid",
                              "key 124 up 0x40000 hid", "key 59 up 0x0 hid"}));
  EXPECT_EQ(sim::stderrLines().size() >= 5, true);
  auto lines = sim::stderrLines();
  lines.erase(lines.begin(), lines.end() - 5);
  EXPECT_EQ(lines, (std::vector<std::string>{"3F -> bureau DROITE", "3F -> bureau DROITE",
                                             "3F -> Mission Control OUVRE", "3F -> Mission Control OUVRE",
                                             "3F -> Mission Control FERME"}));
  EXPECT_FALSE(mcOpen);
}

TEST_F(GestureTest, PalmFramesReleaseADragAndEndAMagnify) {
  frame({{1000, 1000, 3}});
  frame({{1000, 1000, 3}}, 100);
  frame({{1100, 1000, 3}});  // drag
  frame({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
  EXPECT_FALSE(dragging);
  frame({{1200, 1000, 3}});  // a single finger after a palm never drags or clicks
  lift();
  EXPECT_EQ(events(), (Events{"move 1000,1000", "down 1000,1000", "drag 1100,1000", "up 1100,1000",
                              "move 1200,1000"}));

  for (int i = 0; i < 4; ++i) frame(pair(2000, 2000, 400));
  frame(pair(2000, 2000, 480));
  frame({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
  EXPECT_FALSE(magnifyActive);
  EXPECT_EQ(events(), (Events{"magnify phase=1 amount=0", "magnify phase=2 amount=0.256", "magnify phase=4 amount=0"}));
}

// A lift that a gate swallows cannot release what the contact holds, so the gate does.
TEST_F(GestureTest, GatesLetGoOfAHeldButtonOrGesture) {
  const std::function<void()> gates[] = {
      [] {
        defaults::Store::standard().set("paused", true);
        reloadConfig();
      },
      [this] {
        defaults::Store::standard().set("autoPause", true);
        reloadConfig();
        realMouseMoves();
      },
      [this] { calibrationRuns(); },
  };
  for (const auto& closeGate : gates) {
    SetUp();
    frame({{1000, 1000, 3}});
    frame({{1000, 1000, 3}}, 100);
    frame({{1100, 1000, 3}});  // dragging
    closeGate();
    lift(2);
    EXPECT_EQ(events(), (Events{"move 1000,1000", "down 1000,1000", "drag 1100,1000", "up 1100,1000"}));
    EXPECT_FALSE(dragging);

    SetUp();
    for (int i = 0; i < 4; ++i) frame(pair(2000, 2000, 400));
    frame(pair(2000, 2000, 480));  // magnifying
    closeGate();
    lift(2);
    EXPECT_EQ(events(), (Events{"magnify phase=1 amount=0", "magnify phase=2 amount=0.256", "magnify phase=4 amount=0"}));
    EXPECT_FALSE(magnifyActive);
  }
}

// A lift that a gate swallows still ends the contact, posting nothing, so that once the
// gate opens the next touch starts afresh instead of carrying on the old contact.
TEST_F(GestureTest, AGateThatSwallowsALiftEndsTheContactWithoutPostingAnything) {
  auto setting = [](const char* key, bool on) {
    defaults::Store::standard().set(key, on);
    reloadConfig();
  };
  struct Gate {
    const char* name;
    std::function<void()> before, close, open;
  };
  const Gate gates[] = {
      {"automatic pause", [&] { setting("autoPause", true); }, [this] { realMouseMoves(); }, [] {}},
      {"pause", [] {}, [&] { setting("paused", true); }, [&] { setting("paused", false); }},
      {"calibration", [] {}, [this] { calibrationRuns(); },
       [this] {
         frame({{2000, 500, 3}});  // names the display
         ASSERT_FALSE(calibrating);
         lift();
       }},
  };
  struct Contact {
    const char* name;
    std::function<void()> reach;
  };
  const Contact contacts[] = {
      {"one finger committed, not dragging",
       [this] {
         frame({{1000, 1000, 3}});
         frame({{1000, 1000, 3}}, 100);
       }},
      {"two fingers with the tap armed",
       [this] {
         frame(pair(1000, 1000));
         frame(pair(1000, 1000));
       }},
      {"two-finger scroll fast enough for momentum",
       [this] {
         for (int i = 0; i < 4; ++i) frame(pair(1000, 1000));
         for (int k = 1; k <= 8; ++k) frame(pair(1000, 1000 + 20 * k));
       }},
  };
  for (const auto& gate : gates) {
    for (const auto& contact : contacts) {
      SCOPED_TRACE(std::string(gate.name) + ", " + contact.name);
      SetUp();
      gate.before();
      contact.reach();
      events();
      gate.close();
      lift();
      sim::advance(1);  // long enough for any momentum to coast
      gate.open();
      frame({{3000, 3000, 3}}, 1000);
      lift();
      EXPECT_EQ(events(), (Events{"down 3000,3000 click=1", "up 3000,3000 click=1"}));
    }
  }

  // Frames with contacts are swallowed without ending anything: a contact whose lift
  // comes after the gate has opened again ends as it would have.
  SetUp();
  frame({{1000, 1000, 3}});
  frame({{1000, 1000, 3}}, 100);
  setting("paused", true);
  frame({{1000, 1000, 3}});
  setting("paused", false);
  frame({{1002, 1000, 3}});
  lift();
  EXPECT_EQ(events(), (Events{"move 1000,1000", "move 1002,1000", "down 1002,1000 click=1", "up 1002,1000 click=1"}));
}

TEST_F(GestureTest, GatesSwallowFrames) {
  // Paused: nothing changes.
  defaults::Store::standard().set("paused", true);
  reloadConfig();
  frame({{1000, 1000}});
  lift();
  EXPECT_EQ(prevCount, 0);
  EXPECT_EQ(events(), Events{});

  // Automatic pause after real mouse input.
  defaults::Store::standard().set("paused", false);
  defaults::Store::standard().set("autoPause", true);
  reloadConfig();
  realMouseMoves();
  frame({{1000, 1000}}, 500);
  EXPECT_EQ(prevCount, 0);
  frame({{1000, 1000}}, 301);  // 801 ms after the mouse
  EXPECT_EQ(prevCount, 1);
  lift();
  for (int offsetMs = 0; offsetMs < 80; offsetMs += 10) {
    sim::advance(offsetMs / 1000.0);
    realMouseMoves();
    frame({{1000, 1000}}, 799);
    EXPECT_EQ(prevCount, 0) << "799 ms after the mouse, offset " << offsetMs;
    frame({{1000, 1000}}, 1);
    EXPECT_EQ(prevCount, 1) << "exactly 800 ms after the mouse, offset " << offsetMs;
    lift();
  }

  // Calibration: the first frame with a contact goes to the calibration only.
  lift();
  events();
  calibrationRuns();
  ASSERT_TRUE(calibrating);
  frame({});
  EXPECT_TRUE(calibrating) << "an empty frame does nothing";
  frame({{1000, 1000}});
  EXPECT_FALSE(calibrating) << "the first touch names the display";
  EXPECT_EQ(events(), Events{});
}

}  // namespace
