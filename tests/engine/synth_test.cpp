/*
 * Checks what the posting functions hand to the simulated platform. A test sets the engine's
 * globals, calls a post function and compares the recorded events field by field, often with the
 * cursor position beside them. The fixture launches the program on two displays and then clears
 * the record, so a test starts from an empty one. The record grows until it is cleared, which is
 * why tests that post in several rounds clear it in between.
 */
#include "engine/synth.h"

#include <cmath>
#include <limits>

#include "engine/display.h"
#include "engine/settings.h"
#include "platform/sim/events_control.h"
#include "platform/sim/workspace_control.h"
#include "support/sim_fixture.h"

namespace {

using namespace orvessa;
using testing_support::builtinDisplay;
using testing_support::externalDisplay;
using testing_support::SimTest;

class SynthTest : public SimTest {
 protected:
  // The displays come before launch() so that the start-up finds them, and the record is cleared
  // after it so that nothing from the start-up counts as a test's event.
  void SetUp() override {
    SimTest::SetUp();
    sim::addDisplay(builtinDisplay());
    sim::addDisplay(externalDisplay());
    launch();
    sim::clearPostedEvents();
  }
  static std::vector<sim::PostedEvent> events() { return sim::postedEvents(); }
};

// One call of postScroll and its outcome. The input is horizontal first, the expected wheels are
// vertical first; no wheels means that no event may be posted.
struct ScrollCase {
  double gain;
  bool reverse;
  double dx, dy;
  std::optional<std::pair<std::int32_t, std::int32_t>> wheels;  // vertical, horizontal
};

TEST_F(SynthTest, ScrollAppliesGainAndSignAndRoundsHalvesAwayFromZero) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  const double inf = std::numeric_limits<double>::infinity();
  // An amount is delta * gain * sign, rounded: 1 * 0.52 gives 1, while 0.9 * 0.52 = 0.468 gives 0,
  // and two zeros post nothing. Reversed, dy -3 becomes 1.5 and rounds to 2, dx 4 becomes -2. In
  // the last row 1e308 * 1e308 overflows to infinity, which drops the event just as an infinite
  // input does.
  const ScrollCase cases[] = {
      {0.52, false, 1, 0, std::pair{0, 1}},
      {0.52, false, 0.9, -0.9, std::nullopt},
      {0.5, false, 0, 1, std::pair{1, 0}},
      {0.5, false, 0, -1, std::pair{-1, 0}},
      {0.5, false, 0, 3, std::pair{2, 0}},
      {0.5, false, 0, -3, std::pair{-2, 0}},
      {0.5, true, 4, -3, std::pair{2, -2}},
      {0, false, 500, 500, std::nullopt},
      // Past the 32-bit range the amount is limited; an amount that is no number drops the event.
      {1, false, -1e12, 1e12, std::pair{kMax, kMin}},
      {1, false, 2147483647.4, 0, std::pair{0, kMax}},
      {1, false, 0, inf, std::nullopt},
      {1, false, std::nan(""), 5, std::nullopt},
      {1e308, false, 0, 1e308, std::nullopt},
  };
  for (const auto& c : cases) {
    sim::clearPostedEvents();
    SCROLL_GAIN = c.gain;
    SCROLL_SIGN_X = SCROLL_SIGN_Y = c.reverse ? -1 : 1;
    postScroll(c.dx, c.dy);
    auto evs = events();
    SCOPED_TRACE(testing::Message() << "gain " << c.gain << " dx " << c.dx << " dy " << c.dy);
    if (!c.wheels) {
      EXPECT_TRUE(evs.empty());
      continue;
    }
    // Stops the test here when the event is absent, as the lines below index evs[0].
    ASSERT_EQ(evs.size(), 1u);
    EXPECT_EQ(evs[0].type, 22u);
    EXPECT_EQ(evs[0].scrollUnit, cg::kScrollEventUnitPixel);
    EXPECT_EQ(evs[0].wheelCount, 2u);
    EXPECT_EQ(evs[0].wheels[0], c.wheels->first);
    EXPECT_EQ(evs[0].wheels[1], c.wheels->second);
    EXPECT_EQ(evs[0].wheels[2], 0);
    EXPECT_TRUE(evs[0].integerFields.empty());
    EXPECT_EQ(evs[0].tap, cg::kSessionEventTap);
    EXPECT_TRUE(evs[0].hadSource);
  }
}

// Puts a key event into one comparable line, such as "24 down 1179648 session". Field 9 holds the
// key code, -1 if absent. An event without a source or without flags set gains " odd", so it
// cannot match an expected line by accident.
std::string keyLine(const sim::PostedEvent& e) {
  return std::to_string(e.field(9).value_or(-1)) + (e.type == 10 ? " down " : e.type == 11 ? " up " : " ? ") +
         std::to_string(e.flags) + (e.tap == cg::kHIDEventTap ? " hid" : " session") +
         (e.hadSource && e.flagsSet ? "" : " odd");
}

std::vector<std::string> keyLines() {
  std::vector<std::string> out;
  for (const auto& e : sim::postedEvents()) out.push_back(keyLine(e));
  return out;
}
using Lines = std::vector<std::string>;

// postZoom adds 0x100000 to the flags of the stored key: 0x20000 | 0x100000 = 1179648, and with no
// flags of its own 1048576. The chord wraps key 124 in key 59, whose release carries no flags, and
// goes to the other tap.
TEST_F(SynthTest, KeyStrokesZoomStepsAndChordsCarryTheirFlagsAndTaps) {
  zoomInKey = {24, 0x20000};
  zoomOutKey = {27, 0};
  postZoom(true);
  postZoom(false);
  postKey(8, 0x100000);
  postChord(124);
  EXPECT_EQ(keyLines(), (Lines{"24 down 1179648 session", "24 up 1179648 session", "27 down 1048576 session",
                               "27 up 1048576 session", "8 down 1048576 session", "8 up 1048576 session",
                               "59 down 262144 hid", "124 down 262144 hid", "124 up 262144 hid", "59 up 0 hid"}));
}

TEST_F(SynthTest, AFailedCreationSkipsOnlyThatEvent) {
  // Counts the attempts to create an event, so that the hook can fail a chosen one. It is set back
  // to 0 before the second round, where the first attempt fails and only the release of the right
  // button is left.
  int n = 0;
  sim::setEventCreationFails([&n] { return ++n == 2; });  // the key down of 124
  postChord(124);
  EXPECT_EQ(keyLines(), (Lines{"59 down 262144 hid", "124 up 262144 hid", "59 up 0 hid"}));

  sim::clearPostedEvents();
  n = 0;
  sim::setEventCreationFails([&n] { return ++n == 1; });
  postRightClick({10, 20});
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(events()[0].type, 4u);

  sim::clearPostedEvents();
  sim::setEventCreationFails([] { return true; });
  postMagnify(1, 2, {0, 0});
  postScroll(100, 100);
  EXPECT_TRUE(events().empty());
}

TEST_F(SynthTest, MouseEventsMoveTheCursorAndRightClickWarpsFirst) {
  postMouse(5, {960, 540});
  postMouse(1, {961, 541});
  EXPECT_EQ(sim::cursorLocation().x, 961);
  postRightClick({100, 200});
  auto evs = events();
  // Two mouse events, then the press and release of the right click.
  ASSERT_EQ(evs.size(), 4u);
  EXPECT_EQ(evs[0].type, 5u);
  EXPECT_EQ(evs[0].integerFields, (std::map<cg::EventField, std::int64_t>{{3, 0}}));  // button only, no click state
  for (int i : {2, 3}) {
    EXPECT_EQ(evs[i].type, i == 2 ? 3u : 4u);
    EXPECT_EQ(evs[i].integerFields, (std::map<cg::EventField, std::int64_t>{{3, 1}}));
    EXPECT_EQ(evs[i].location.x, 100);
    EXPECT_EQ(evs[i].location.y, 200);
    EXPECT_FALSE(evs[i].flagsSet);
  }
  EXPECT_EQ(sim::cursorLocation().x, 100);
  EXPECT_EQ(sim::cursorLocation().y, 200);
}

TEST_F(SynthTest, WithoutAccessibilityEventsAreDroppedAndTheCursorStays) {
  sim::setAccessibility(false);
  postMouse(5, {960, 540});
  // The simulation still records the event but marks it as dropped, so the count alone would not
  // show the refusal.
  ASSERT_EQ(events().size(), 1u);
  EXPECT_TRUE(events()[0].dropped);
  EXPECT_EQ(sim::cursorLocation().x, 0);
}

// The eleven are the type, the flags, five integer fields, three double fields and the location.
// Comparing whole maps makes a surplus field fail as well as a missing one.
TEST_F(SynthTest, GestureEventsCarryExactlyTheirElevenSettingsAndNoSource) {
  postMagnify(0, kGesturePhaseBegan, {960, 540});
  postRotate(-2.5, kGesturePhaseChanged, {10, 11});
  auto evs = events();
  ASSERT_EQ(evs.size(), 2u);
  for (int i : {0, 1}) {
    const auto& e = evs[i];
    EXPECT_EQ(e.type, 29u);
    EXPECT_EQ(e.flags, 0x100u);
    EXPECT_FALSE(e.hadSource);
    EXPECT_EQ(e.tap, cg::kSessionEventTap);
    // Field 110 tells magnify (8) from rotate (5), and field 132 carries the phase.
    std::map<cg::EventField, std::int64_t> ints{{110, i == 0 ? 8 : 5}, {111, 0}, {112, 0}, {132, i == 0 ? 1 : 2},
                                                {133, 0}};
    EXPECT_EQ(e.integerFields, ints);
    // The amount goes into field 113 for magnify and 114 for rotate.
    std::map<cg::EventField, double> doubles{{i == 0 ? 113u : 114u, i == 0 ? 0.0 : -2.5}, {139, 0.0}, {140, 0.0}};
    EXPECT_EQ(e.doubleFields, doubles);
  }
  EXPECT_EQ(evs[0].location.x, 960);
  EXPECT_EQ(evs[0].location.y, 540);
  EXPECT_EQ(evs[1].location.x, 10);
  EXPECT_EQ(sim::cursorLocation().x, 0);  // a gesture is no mouse event
}

TEST_F(SynthTest, WithoutAnEventSourceEventsAreCreatedWithNone) {
  // The source is made during launch, so the world is reset and the failure set before launching
  // again.
  sim::reset();
  sim::setEventSourceCreationFails(true);
  launch();
  EXPECT_EQ(src, nullptr);
  postKey(1, 0);
  postMouse(5, {1, 1});
  ASSERT_EQ(events().size(), 3u);
  for (const auto& e : events()) EXPECT_FALSE(e.hadSource);
}

TEST_F(SynthTest, WarpFollowsTheTouchPointUnlessInTrackpadMode) {
  // Detached beforehand, so that the test can tell a warp that attaches the mouse again from one
  // that does nothing.
  cg::associateMouseAndMouseCursorPosition(false);
  trackpadMode = true;
  warpTo({4095, 4095});
  EXPECT_EQ(sim::cursorLocation().x, 0);
  EXPECT_FALSE(sim::cursorAssociated());
  trackpadMode = false;
  Pt p{2047.5, 0};
  warpTo(p);
  EXPECT_EQ(sim::cursorLocation().x, touchToScreen(p).x);
  EXPECT_EQ(sim::cursorLocation().y, touchToScreen(p).y);
  EXPECT_TRUE(sim::cursorAssociated());
  EXPECT_TRUE(events().empty());  // a warp posts nothing
}

TEST_F(SynthTest, MissionControlIsOpenedByItsFileUrl) {
  openMissionControl();
  openMissionControl();
  EXPECT_EQ(sim::openedURLs(), std::vector<std::string>(2, "file:///System/Applications/Mission%20Control.app"));
}

}  // namespace
