/*
 * Builds events through the cg calls, posts them, and checks what the simulator recorded: the
 * posted-event log, the cursor position and the copy handed to a sink. One test turns the log off
 * and resets it; the other compares an event's fields before and after posting.
 */
#include <map>

#include "platform/events.h"
#include "platform/sim/events_control.h"
#include "support/sim_fixture.h"

namespace {

using testing_support::SimTest;

TEST_F(SimTest, WithTheLogOffPostingStillMovesTheCursorAndReachesTheSinkUntilReset) {
  std::vector<sim::PostedEvent> sunk;
  sim::setEventSink([&](const sim::PostedEvent& e) { sunk.push_back(e); });
  sim::setEventLogKept(false);
  auto ev = cg::eventCreateMouseEvent(nullptr, cg::kEventMouseMoved, {40, 30}, cg::kMouseButtonLeft);
  ASSERT_TRUE(ev);
  cg::eventSetIntegerValueField(*ev, cg::kMouseEventClickState, 2);
  cg::eventPost(cg::kSessionEventTap, *ev);

  EXPECT_TRUE(sim::postedEvents().empty());
  EXPECT_EQ(sim::cursorLocation().x, 40);
  EXPECT_EQ(sim::cursorLocation().y, 30);
  ASSERT_EQ(sunk.size(), 1u);
  // Only field 1 was set here, to 2; field 3 with value 0 comes from creating the event.
  EXPECT_EQ(sunk[0].integerFields, (std::map<cg::EventField, std::int64_t>{{3, 0}, {1, 2}}));

  sim::reset();
  cg::eventPost(cg::kSessionEventTap, *ev);
  // One, not two: the post made while the log was off never entered it.
  EXPECT_EQ(sim::postedEvents().size(), 1u);
}

// An event keeps any number of fields, each once with its last value, both before
// and after posting.
TEST_F(SimTest, EventFieldsBeyondAHandfulKeepTheirLastValues) {
  auto ev = cg::eventCreate(nullptr);
  ASSERT_TRUE(ev);
  std::map<cg::EventField, std::int64_t> ints;
  std::map<cg::EventField, double> doubles;
  for (cg::EventField f = 100; f < 130; ++f) {
    cg::eventSetIntegerValueField(*ev, f, f);
    cg::eventSetDoubleValueField(*ev, f + 1000, f / 4.0);
  }
  for (cg::EventField f = 100; f < 130; f += 7) {
    // Rewrites 100, 107, 114, 121 and 128. Widening before negating gives -107 even if EventField
    // is unsigned.
    cg::eventSetIntegerValueField(*ev, f, -static_cast<std::int64_t>(f));
    cg::eventSetDoubleValueField(*ev, f + 1000, -1.5);
  }
  for (cg::EventField f = 100; f < 130; ++f) {
    ints[f] = (f - 100) % 7 == 0 ? -static_cast<std::int64_t>(f) : f;
    doubles[f + 1000] = (f - 100) % 7 == 0 ? -1.5 : f / 4.0;
    EXPECT_EQ(cg::eventGetIntegerValueField(*ev, f), ints[f]) << "field " << f;
    EXPECT_EQ(cg::eventGetDoubleValueField(*ev, f + 1000), doubles[f + 1000]) << "field " << f + 1000;
  }
  // Field 99 was never set, so it reads as zero; the map comparisons below also show that reading
  // it adds no entry.
  EXPECT_EQ(cg::eventGetIntegerValueField(*ev, 99), 0);
  EXPECT_EQ(cg::eventGetDoubleValueField(*ev, 99), 0.0);

  cg::eventPost(cg::kSessionEventTap, *ev);
  ASSERT_EQ(sim::postedEvents().size(), 1u);
  EXPECT_EQ(sim::postedEvents()[0].integerFields, ints);
  EXPECT_EQ(sim::postedEvents()[0].doubleFields, doubles);
}

}  // namespace
