// Random frame streams must never leave the left button down or a gesture begun.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/gesture_state.h"
#include "support/gesture_fixture.h"

namespace {

using namespace orvessa;
using testing_support::GestureTest;

// Every left button down has its up and every magnify or rotate that began has ended,
// in order, and the engine holds no contact.
void expectNothingHeld(const std::vector<sim::PostedEvent>& posted, const std::string& label) {
  int button = 0;
  int gestures[2] = {0, 0};  // magnify, rotate: begins minus ends
  for (const auto& e : posted) {
    if (e.type == cg::kEventLeftMouseDown) ++button;
    if (e.type == cg::kEventLeftMouseUp) --button;
    ASSERT_GE(button, 0) << "an up without a down, " << label;
    ASSERT_LE(button, 1) << "two downs in a row, " << label;
    if (e.type == cg::kEventGesture) {
      int& g = gestures[e.field(cg::kGestureEventKind) == cg::kGestureKindMagnify ? 0 : 1];
      if (e.field(cg::kGestureEventPhase) == cg::kGesturePhaseBegan) ++g;
      if (e.field(cg::kGestureEventPhase) == cg::kGesturePhaseEnded) --g;
      ASSERT_TRUE(g == 0 || g == 1) << label;
    }
  }
  EXPECT_EQ(button, 0) << "left button still down, " << label;
  EXPECT_EQ(gestures[0], 0) << "magnify still begun, " << label;
  EXPECT_EQ(gestures[1], 0) << "rotate still begun, " << label;
  EXPECT_FALSE(dragging || magnifyActive || rotateActive || touchActive) << label;
}

TEST_F(GestureTest, NothingIsLeftStuckAfterRandomFrameStreams) {
  std::mt19937 rng(20261218);
  std::uniform_real_distribution<double> coord(-500, 4600);
  std::uniform_int_distribution<int> count(0, 6), pause(1, 40), len(1, 400);
  for (int stream = 0; stream < 150; ++stream) {
    if (stream % 10 == 0) {
      // Vary the settings that change the paths through the state machine.
      auto& s = defaults::Store::standard();
      s.set("useMagnify", stream % 20 == 0);
      s.set("trackpadMode", stream % 30 == 0);
      s.set("edgeGestures", stream % 40 != 0);
      s.set("palmReject", stream % 50 != 0);
      reloadConfig();
    }
    std::vector<Pt> prev;
    const int frames = len(rng);
    for (int f = 0; f < frames; ++f) {
      int n = count(rng);
      std::vector<Pt> next;
      for (int i = 0; i < n; ++i) {
        // Mostly small moves of the previous contacts, sometimes jumps.
        Pt p = i < static_cast<int>(prev.size()) && rng() % 8 ? prev[i] : Pt{coord(rng), coord(rng), 0};
        p.x += std::uniform_real_distribution<double>(-60, 60)(rng);
        p.y += std::uniform_real_distribution<double>(-60, 60)(rng);
        p.size = std::uniform_real_distribution<double>(0, 30)(rng);
        next.push_back(p);
      }
      frame(next, pause(rng));
      prev = next;
    }
    lift(5);
    sim::advance(5);  // let any momentum run out

    expectNothingHeld(sim::postedEvents(), "stream " + std::to_string(stream));
    sim::clearPostedEvents();
  }
}

std::vector<std::int32_t> verticalScrolls(const std::vector<sim::PostedEvent>& posted) {
  std::vector<std::int32_t> out;
  for (const auto& e : posted)
    if (e.type == cg::kEventScrollWheel) out.push_back(e.wheels[0]);
  return out;
}

bool has(const std::vector<sim::PostedEvent>& posted, cg::EventType type) {
  return std::any_of(posted.begin(), posted.end(), [&](const sim::PostedEvent& e) { return e.type == type; });
}

// Odd stored values still give a working engine, and each the behaviour its value means.
TEST_F(GestureTest, OddSettingsKeepTheEngineRunning) {
  using Posted = std::vector<sim::PostedEvent>;
  struct Case {
    const char* key;
    double value;
    std::function<void(const Posted& scroll, const Posted& tap)> check;
  };
  auto clicks = [](const Posted&, const Posted& tap) { EXPECT_TRUE(has(tap, cg::kEventLeftMouseDown)); };
  auto nothing = [](const Posted& scroll, const Posted& tap) {
    EXPECT_TRUE(scroll.empty());
    EXPECT_TRUE(tap.empty());
  };
  const Case cases[] = {
      {"palmMaxContacts", 0, nothing},  // every frame is a palm frame
      {"palmMaxContacts", -1e300, nothing},
      {"palmMaxContacts", std::nan(""), clicks},  // no limit at all
      {"palmMaxContacts", 1e300, clicks},
      {"scrollGain", -3,
       [](const Posted& scroll, const Posted&) {
         auto v = verticalScrolls(scroll);
         ASSERT_FALSE(v.empty());
         EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](std::int32_t a) { return a < 0; })) << "reversed";
       }},
      {"scrollGain", 1e300,
       [](const Posted& scroll, const Posted&) {
         auto v = verticalScrolls(scroll);
         ASSERT_FALSE(v.empty());
         EXPECT_EQ(v.front(), INT32_MAX) << "saturated, not wrapped";
       }},
      {"edgeMargin", 3000,
       [](const Posted& scroll, const Posted&) {
         // Every start is near an edge: the swipe runs its action in place of the scroll.
         EXPECT_TRUE(verticalScrolls(scroll).empty());
         EXPECT_EQ(sim::stderrLines().back(), "Geste de bord top -> missionControl");
       }},
      {"inertiaFriction", 2,
       [](const Posted& scroll, const Posted& tap) {
         // The momentum grows but stays within the event's range, and the next touch stops it.
         auto v = verticalScrolls(scroll);
         ASSERT_GT(v.size(), 60u) << "a second of coasting";
         EXPECT_TRUE(std::is_sorted(v.begin() + 8, v.end())) << "it only speeds up";
         EXPECT_EQ(v.back(), INT32_MAX);
         auto firstMouse = std::find_if(tap.begin(), tap.end(),
                                        [](const sim::PostedEvent& e) { return e.type != cg::kEventScrollWheel; });
         ASSERT_NE(firstMouse, tap.end());
         EXPECT_TRUE(verticalScrolls(Posted(firstMouse, tap.end())).empty()) << "no coasting once touched";
         EXPECT_EQ(inertiaTimer, nullptr);
       }},
      {"twoFingerGraceMs", -5,
       [](const Posted&, const Posted& tap) {
         ASSERT_FALSE(tap.empty());
         EXPECT_EQ(tap.front().type, cg::kEventMouseMoved) << "the finger commits on its second frame";
       }},
  };
  for (const auto& c : cases) {
    SetUp();
    const std::string label = std::string(c.key) + "=" + std::to_string(c.value);
    defaults::Store::standard().set(c.key, c.value);
    defaults::Store::standard().set("edgeGestures", true);
    reloadConfig();
    // Two fingers scroll down in the middle of the surface, lift, and coast for a second.
    for (int i = 0; i < 14; ++i) frame({{1800, 1000.0 + 45 * i, 3}, {2200, 1000.0 + 45 * i, 3}});
    lift(2);
    sim::advance(1);
    const Posted scroll = sim::postedEvents();
    sim::clearPostedEvents();
    // Then one finger, nearly still: a tap.
    for (int i = 0; i < 5; ++i) frame({{1000.0 + i, 1000, 3}}, 30);
    lift(2);
    sim::advance(1);
    const Posted tap = sim::postedEvents();
    sim::clearPostedEvents();
    SCOPED_TRACE(label);
    c.check(scroll, tap);
    Posted all = scroll;
    all.insert(all.end(), tap.begin(), tap.end());
    expectNothingHeld(all, label);
  }
}

}  // namespace
