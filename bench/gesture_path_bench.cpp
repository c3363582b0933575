// The whole per-frame path of a gesture: an SiS report sent through the simulated
// controller, decoded, handed to handleFrame, and its events created and posted to an
// event system that keeps none of them. Each stroke is put down, brought into its
// steady state and lifted again outside the timed region, so that every timed frame
// is a steady one: a committed finger moving, a scroll, a pinch; a scroll again with
// the finger overlay on (each frame then also runs the window server's drawing pass it
// asks for) and in the debug form (each frame then also writes its diagnostic line).
// "allocs" counts heap allocations per timed frame, malloc's included, which must be 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/allocation_count.h"
#include "app/startup.h"
#include "platform/defaults.h"
#include "platform/sim/desktop.h"
#include "platform/sim/events_control.h"
#include "platform/sim/hid_control.h"

namespace {

using bench_support::allocations;

using Report = std::vector<std::uint8_t>;
using Contacts = std::vector<sim::Finger>;

constexpr int kSteadyFrames = 240;  // timed frames per stroke before it is lifted and started again
// Frames from putting two fingers down to their locked mode: the first, three settling
// ones, and movement until a sum passes the lock threshold, with room to spare.
constexpr int kStartFrames = 16;

Report sis(const Contacts& fingers) { return sim::sisReport(fingers, static_cast<std::uint8_t>(fingers.size())); }

sim::Finger at(double x, double y) {
  return {static_cast<std::uint16_t>(std::lround(x)), static_cast<std::uint16_t>(std::lround(y)), 8, 8};
}

// One stroke: the frames that put it down and bring it into its steady state, with a
// pause after the first for the one-finger grace time; the steady frames; the event
// type each steady frame posts.
struct Stroke {
  std::vector<Report> start;
  double pauseAfterFirst = 0;  // seconds
  std::vector<Report> steady;
  cg::EventType steadyEvent = cg::kEventNull;
};

// A finger put down, held past the grace time, then circling within the drag
// threshold: a committed contact that moves the pointer without starting a drag.
Stroke oneFingerMoves() {
  Stroke s;
  s.start = {sis({at(2000, 2000)}), sis({at(2000, 2000)})};
  s.pauseAfterFirst = 0.1;
  for (int i = 0; i < kSteadyFrames; ++i) {
    const double a = i * 0.3;
    s.steady.push_back(sis({at(2000 + 8 * std::cos(a), 2000 + 8 * std::sin(a))}));
  }
  s.steadyEvent = cg::kEventMouseMoved;
  return s;
}

// Two fingers moving down together: settled, locked into scroll, then scrolling.
Stroke twoFingerScroll() {
  Stroke s;
  double y = 1000;
  for (int i = 0; i < kStartFrames; ++i, y += 9) s.start.push_back(sis({at(1800, y), at(2300, y)}));
  for (int i = 0; i < kSteadyFrames; ++i, y += 9) s.steady.push_back(sis({at(1800, y), at(2300, y)}));
  s.steadyEvent = cg::kEventScrollWheel;
  return s;
}

// Two fingers spreading apart about a fixed point: locked into zoom, magnifying.
Stroke pinch() {
  Stroke s;
  double half = 200;
  for (int i = 0; i < kStartFrames; ++i, half += 4) s.start.push_back(sis({at(2048 - half, 2048), at(2048 + half, 2048)}));
  for (int i = 0; i < kSteadyFrames; ++i, half += 4)
    s.steady.push_back(sis({at(2048 - half, 2048), at(2048 + half, 2048)}));
  s.steadyEvent = cg::kEventGesture;
  return s;
}

const std::string kDevice = "sis";

void send(const Report& r) { sim::sendHidReport(kDevice, r.data(), r.size()); }

void put(const Stroke& s) {
  for (std::size_t i = 0; i < s.start.size(); ++i) {
    send(s.start[i]);
    if (i == 0 && s.pauseAfterFirst > 0) sim::advance(s.pauseAfterFirst);
  }
}

// Lifts the stroke and lets a moment pass, so that the next one starts afresh
// (any momentum is left to run out).
void lift() {
  static const Report empty = sis({});
  send(empty);
  sim::advance(1.0);
}

// How the program runs: its form, and the finger overlay on or off.
struct Form {
  std::vector<std::string> args;  // {"--debug"}: the debug form
  bool overlay = false;
};

// The controller attached and the program running on an external display, with the
// event log and standard error's lines off so that posting and printing keep nothing.
void bootDesktop(const Form& form) {
  sim::reset();
  sim::setStderrSink([](std::string_view) {});
  sim::setStderrLinesKept(false);
  sim::addDisplay({1, "External", {{0, 0}, {1920, 1080}}, 1920, 1080, 1, 2, 3, false, true});
  sim::attachHidDevice(sim::sisController());
  if (form.overlay) defaults::Store::standard().set("feedback", true);
  sim::launch(orvessa::main, form.args);
  sim::runPending();
}

// One frame as the run loop sees it: the report, then what it queued (the overlay's
// drawing pass) when the overlay is on.
void frame(const Report& r, const Form& form) {
  send(r);
  if (form.overlay) sim::runPending();
}

// Plays one stroke with the log on and checks that each steady frame posts exactly
// one event of the stroke's kind, so that the timed path is the one named.
bool steadyFramesPostTheirEvent(const Stroke& s, const Form& form, std::string* why) {
  put(s);
  sim::clearPostedEvents();
  for (const auto& r : s.steady) {
    frame(r, form);
    auto events = sim::postedEvents();
    sim::clearPostedEvents();
    if (events.size() != 1 || events[0].type != s.steadyEvent) {
      *why = "a steady frame posted " + std::to_string(events.size()) + " events, the first of type " +
             (events.empty() ? std::string("none") : std::to_string(events[0].type));
      return false;
    }
  }
  lift();
  return true;
}

void runStroke(benchmark::State& state, const Stroke& s, const Form& form = {}) {
  bootDesktop(form);
  std::string why;
  if (!steadyFramesPostTheirEvent(s, form, &why)) {
    state.SkipWithError(why.c_str());
    sim::reset();
    return;
  }
  sim::setEventLogKept(false);
  put(s);
  std::size_t next = 0;
  std::size_t untimed = 0;
  const std::size_t before = allocations.load();
  for (auto _ : state) {
    if (next == s.steady.size()) {
      state.PauseTiming();
      const std::size_t pausedAt = allocations.load();
      lift();
      put(s);
      next = 0;
      untimed += allocations.load() - pausedAt;
      state.ResumeTiming();
    }
    frame(s.steady[next++], form);
  }
  bench_support::countAllocations(state, before, untimed);
  sim::reset();
}

void BM_OneFingerMove(benchmark::State& state) { runStroke(state, oneFingerMoves()); }
void BM_TwoFingerScroll(benchmark::State& state) { runStroke(state, twoFingerScroll()); }
void BM_Pinch(benchmark::State& state) { runStroke(state, pinch()); }
void BM_TwoFingerScrollOverlay(benchmark::State& state) { runStroke(state, twoFingerScroll(), {{}, true}); }
void BM_TwoFingerScrollDebugForm(benchmark::State& state) { runStroke(state, twoFingerScroll(), {{"--debug"}}); }

// Repeated runs, so that the median of the per-frame times is reported.
BENCHMARK(BM_OneFingerMove)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_TwoFingerScroll)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Pinch)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_TwoFingerScrollOverlay)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_TwoFingerScrollDebugForm)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
