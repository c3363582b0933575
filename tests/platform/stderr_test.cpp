// Standard error of the simulated desktop.
#include <gtest/gtest.h>

#include "platform/sim/desktop.h"
#include "platform/sim/system_control.h"
#include "platform/system.h"

namespace {

// Each write goes through sys::writeStderr and can arrive in two places: the list that
// sim::stderrLines returns and the sink a test has set. hostReal and setStderrLinesKept(false)
// empty the first way but leave the second; sim::reset brings line keeping back, so both tests end
// with it.
TEST(Stderr, TheHostedProgramKeepsNoLinesWhileASimulatedOneDoes) {
  std::string written;
  sim::hostReal("com.orvessa.gestures.test", 0, nullptr);
  sim::setStderrSink([&](std::string_view s) { written += s; });
  for (int i = 0; i < 3; ++i) sys::writeStderr("tip=1 cc=1 -> 1 (1,2)\n");
  EXPECT_TRUE(sim::stderrLines().empty()) << "a long debug run must not grow without limit";
  EXPECT_EQ(written.size(), 3 * std::string("tip=1 cc=1 -> 1 (1,2)\n").size());

  sim::reset();
  sys::writeStderr("a\nb");
  sys::writeStderr("c\n");
  // Lines are split at newlines, not at writes: "b" stays open until "c\n" completes it as "bc".
  EXPECT_EQ(sim::stderrLines(), (std::vector<std::string>{"a", "bc"}));
  sim::reset();
}

TEST(Stderr, WithTheLinesNotKeptEveryWriteStillReachesTheSinkUntilReset) {
  std::string written;
  sim::reset();
  sim::setStderrLinesKept(false);
  sim::setStderrSink([&](std::string_view s) { written += s; });
  sys::writeStderr("tip=1 cc=1 -> 1 (1,2)\n");
  EXPECT_TRUE(sim::stderrLines().empty());
  EXPECT_EQ(written, "tip=1 cc=1 -> 1 (1,2)\n");

  sim::reset();
  sim::setStderrSink([](std::string_view) {});
  sys::writeStderr("a\n");
  EXPECT_EQ(sim::stderrLines(), std::vector<std::string>{"a"});
  sim::reset();
}

}  // namespace
