// Activation and its notification, file URLs, and reading the cursor through an event.
#include <cmath>

#include "platform/events.h"
#include "platform/sim/events_control.h"
#include "platform/sim/workspace_control.h"
#include "platform/workspace.h"
#include "support/sim_fixture.h"

namespace {

using testing_support::SimTest;

// Checks workspace activation, file URLs and posted events against the simulated desktop, and the
// plain arithmetic of cg::rectContainsPoint. Activation works in two steps: activate() changes the
// frontmost application at once, while observers hear of it only when sim::runPending runs the
// main queue, so a test has to call that before it looks at what was seen. Events go the other
// way, reaching the sink during the post itself.
TEST_F(SimTest, ActivationMakesFrontmostAndNotifiesOnTheMainQueueWithTheApplication) {
  sim::addApp({"com.example.a", "A", ws::ActivationPolicy::regular, 7});
  std::vector<std::string> seen;
  auto token = ws::addObserver(ws::kDidActivateApplicationNotification, [&](const ws::Notification& n) {
    // The two fallback strings tell a notification without the application ("none") from an
    // application without a bundle identifier ("?").
    auto it = n.userInfo.find(std::string(ws::kApplicationKey));
    seen.push_back(it == n.userInfo.end() ? "none" : it->second.bundleIdentifier.value_or("?"));
  });
  auto app = ws::runningApplicationWithProcessIdentifier(7);
  ASSERT_TRUE(app);
  EXPECT_TRUE(ws::activate(*app, 0));
  EXPECT_EQ(ws::frontmostApplication()->processIdentifier, 7);
  EXPECT_TRUE(seen.empty());  // not from inside activate()
  sim::runPending();
  EXPECT_EQ(seen, std::vector<std::string>{"com.example.a"});

  ws::activate(*app, 0);  // already active: no second notification
  sim::removeApp(7);
  EXPECT_FALSE(ws::activate(*app, 0));
  EXPECT_FALSE(ws::runningApplicationWithProcessIdentifier(7));
  ws::removeObserver(token);
  sim::runPending();
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(SimTest, FileUrlsEscapeAndRecoverTheirPath) {
  const char* paths[] = {"/System/Applications/Mission Control.app", "/a%b/é#?", "/"};
  // The round trip covers the characters that would change a URL's meaning if left bare (%, # and
  // ?), a space, a letter outside ASCII, and the root alone.
  for (const char* p : paths) EXPECT_EQ(ws::pathOfFileURL(ws::fileURLWithPath(p)), p);
  EXPECT_EQ(ws::fileURLWithPath("/A B.app"), "file:///A%20B.app");
  EXPECT_EQ(ws::pathOfFileURL("file:///x%2"), "/x%2");  // a broken escape stays
  EXPECT_EQ(ws::pathOfFileURL("https://example.com/a"), std::nullopt);
  EXPECT_TRUE(ws::openURL("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"));
  EXPECT_FALSE(ws::openURL("no scheme here"));
  EXPECT_FALSE(ws::openURL(""));
  // Only the one URL that opened is listed; the two refused ones leave no entry.
  EXPECT_EQ(sim::openedURLs().size(), 1u);
}

TEST_F(SimTest, AnEventWithoutSourceReadsTheCursorThatAWarpMoved) {
  cg::warpMouseCursorPosition({12.5, -3});
  auto ev = cg::eventCreate(nullptr);
  ASSERT_TRUE(ev);
  EXPECT_EQ(cg::eventGetLocation(*ev).x, 12.5);
  EXPECT_EQ(cg::eventGetLocation(*ev).y, -3);
}

TEST_F(SimTest, HostedForRealTheEventLogDoesNotGrowButTheSinkSeesEachEvent) {
  char arg0[] = "orvessa";
  char* argv[] = {arg0, nullptr};
  sim::hostReal("com.orvessa.test", 1, argv);
  int seen = 0;
  sim::setEventSink([&seen](const sim::PostedEvent&) { ++seen; });
  for (int i = 0; i < 3; ++i)
    if (auto ev = cg::eventCreate(nullptr)) cg::eventPost(cg::kSessionEventTap, *ev);
  EXPECT_EQ(seen, 3);
  EXPECT_TRUE(sim::postedEvents().empty());
}

TEST(Rect, ContainsPointsInsideAndOnTheMinimumEdgesOnly) {
  // Covers x from 10 up to but not including 40, and y from 20 up to but not including 60.
  const cg::Rect r{{10, 20}, {30, 40}};
  EXPECT_TRUE(cg::rectContainsPoint(r, {10, 20}));
  EXPECT_FALSE(cg::rectContainsPoint(r, {40, 30}));
  EXPECT_FALSE(cg::rectContainsPoint(r, {20, 60}));
  // The negative size turns into x 10 to 40 and y 20 to 60.
  EXPECT_TRUE(cg::rectContainsPoint({{40, 60}, {-30, -40}}, {20, 30}));  // standardised first
  EXPECT_FALSE(cg::rectContainsPoint(r, {std::nan(""), 30}));
}

}  // namespace
