/*
 * Checks the order and the timing of run loop work on a virtual clock that moves only when a test
 * advances it. Timers and delayed blocks run at their own due times during an advance, and a run
 * loop mode decides which of them may run. Blocks may be queued from several threads, but they run
 * when the test's thread turns the loop.
 */
#include <thread>

#include "platform/runloop.h"
#include "support/sim_fixture.h"

namespace {

using testing_support::SimTest;

TEST_F(SimTest, VirtualClockStartsAtARealisticDateAndMovesOnlyWhenAdvanced) {
  double t0 = rl::absoluteTime();
  // The clock counts seconds from the start of 2001 UTC: 9131 days of 86400 s.
  EXPECT_EQ(t0, 788918400.0);  // 2026-01-01 00:00:00 UTC
  EXPECT_EQ(rl::absoluteTime(), t0);
  sim::advance(1.5);
  EXPECT_EQ(rl::absoluteTime(), t0 + 1.5);
  EXPECT_EQ(sim::elapsed(), 1.5);
}

TEST_F(SimTest, TimersAndQueuedBlocksRunInTimeOrderAtTheirOwnTimes) {
  std::vector<std::pair<std::string, double>> log;
  auto at = [&](const char* what) { log.emplace_back(what, sim::elapsed()); };
  int ticks = 0;
  auto rep = rl::scheduleTimer(1.0 / 60, true, [&] {
    if (++ticks == 3) at("third tick");
  });
  rl::asyncAfter(0.6, [&] { at("after 0.6"); });
  rl::async([&] { at("now"); });
  auto once = rl::scheduleTimer(0.02, false, [&] { at("one-shot"); });
  // Rounded up to 16666667 ns, sixty periods end 20 ns after the full second, so the small margin
  // lets the sixtieth tick in.
  sim::advance(1.0 + 1e-6);  // 1/60 s is kept to the nanosecond
  EXPECT_EQ(ticks, 60);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].first, "now");
  EXPECT_EQ(log[1].first, "one-shot");
  EXPECT_DOUBLE_EQ(log[1].second, 0.02);
  EXPECT_EQ(log[2].first, "third tick");
  EXPECT_NEAR(log[2].second, 3.0 / 60, 1e-9);
  EXPECT_EQ(log[3].first, "after 0.6");
  EXPECT_FALSE(once->isValid());
  rep->invalidate();
  sim::advance(1.0);
  EXPECT_EQ(ticks, 60);
}

TEST_F(SimTest, TimeThatWouldPassTheClocksEndStopsThere) {
  int ticks = 0, late = 0;
  auto rep = rl::scheduleTimer(3e9, true, [&] { ++ticks; });  // every 95 years
  rl::asyncAfter(1e300, [&] { ++late; });
  for (int i = 0; i < 3; ++i) sim::advance(1e300);
  EXPECT_DOUBLE_EQ(rl::absoluteTime(), sim::kClockEnd);
  EXPECT_EQ(ticks, 2) << "in 2121 and 2216; the next would come after the end";
  // The block's due time lies beyond the clock's end, so it is held to that end and still runs
  // once.
  EXPECT_EQ(late, 1);
  sim::advance(1);
  EXPECT_DOUBLE_EQ(rl::absoluteTime(), sim::kClockEnd);
  rep->invalidate();
}

TEST_F(SimTest, DefaultModeItemsWaitWhileAModalPanelRunsCommonOnesDoNot) {
  int timer = 0, queued = 0;
  auto t = rl::scheduleTimer(0.1, true, [&] { ++timer; });
  rl::addCommonMode(rl::kModalPanelMode);
  sim::advanceInMode(rl::kModalPanelMode, 0.05);
  rl::async([&] { ++queued; });
  sim::advanceInMode(rl::kModalPanelMode, 0.5);
  EXPECT_EQ(timer, 0);
  EXPECT_EQ(queued, 1);
  sim::advance(0);
  // By 0.55 s five ticks were due, but they merge into one instead of being made up for.
  EXPECT_EQ(timer, 1) << "the due tick runs once the default mode runs again";
  t->invalidate();
}

TEST_F(SimTest, TheMainQueueAcceptsBlocksFromOtherThreads) {
  int n = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&] {
      // A plain int is enough because the blocks change it only in runPending(), after all the
      // threads have been joined.
      for (int j = 0; j < 100; ++j) rl::async([&] { ++n; });
    });
  for (auto& th : threads) th.join();
  sim::runPending();
  EXPECT_EQ(n, 800);
}

}  // namespace
