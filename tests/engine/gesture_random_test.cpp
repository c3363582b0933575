// Random frame streams must never leave the left button down or a gesture begun.
#include <random>

#include "support/gesture_fixture.h"

namespace {

using namespace orvessa;
using testing_support::GestureTest;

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

    int button = 0;
    int gestures[2] = {0, 0};  // magnify, rotate: begins minus ends
    for (const auto& e : sim::postedEvents()) {
      if (e.type == cg::kEventLeftMouseDown) ++button;
      if (e.type == cg::kEventLeftMouseUp) --button;
      ASSERT_GE(button, 0) << "an up without a down, stream " << stream;
      ASSERT_LE(button, 1) << "two downs in a row, stream " << stream;
      if (e.type == cg::kEventGesture) {
        int& g = gestures[e.field(110) == 8 ? 0 : 1];
        if (e.field(132) == 1) ++g;
        if (e.field(132) == 4) --g;
        ASSERT_TRUE(g == 0 || g == 1) << "stream " << stream;
      }
    }
    EXPECT_EQ(button, 0) << "left button still down after stream " << stream;
    EXPECT_EQ(gestures[0], 0) << "magnify still begun after stream " << stream;
    EXPECT_EQ(gestures[1], 0) << "rotate still begun after stream " << stream;
    EXPECT_FALSE(dragging || magnifyActive || rotateActive || touchActive);
    sim::clearPostedEvents();
  }
}

TEST_F(GestureTest, OddSettingsKeepTheEngineRunning) {
  struct Case {
    const char* key;
    double value;
  };
  const Case cases[] = {{"palmMaxContacts", 0},         {"palmMaxContacts", std::nan("")},
                        {"palmMaxContacts", 1e300},     {"palmMaxContacts", -1e300},
                        {"scrollGain", -3},             {"scrollGain", 1e300},
                        {"edgeMargin", 3000},           {"inertiaFriction", 2},
                        {"twoFingerGraceMs", -5},       {"magnifyScale", std::nan("")}};
  for (const auto& c : cases) {
    defaults::Store::standard().set(c.key, c.value);
    defaults::Store::standard().set("edgeGestures", true);
    reloadConfig();
    for (int i = 0; i < 12; ++i) frame({{1000.0 + 40 * i, 1000}, {1300, 1000.0 + 40 * i}});
    lift(2);
    sim::advance(1);
    for (int i = 0; i < 5; ++i) frame({{1000.0 + 10 * i, 1000}});
    lift(2);
    defaults::Store::standard().remove(c.key);
  }
  // A palm limit of 0 makes every frame, empty ones included, a palm frame.
  defaults::Store::standard().set("palmMaxContacts", 0.0);
  reloadConfig();
  sim::clearPostedEvents();
  frame({{1000, 1000}});
  frame({{1000, 1000}}, 100);
  lift();
  EXPECT_TRUE(sim::postedEvents().empty());
  EXPECT_EQ(prevCount, 0);
}

}  // namespace
