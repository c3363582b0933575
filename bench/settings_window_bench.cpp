// One step of a slider drag in the settings window, end to end: the write with its
// persistence to the settings file, the change notification on the main queue, the
// engine's reload, and the settings window built again and its backing store brought
// up to date on its current tab (every view draws again; what changed is painted).
// The store's observer does what the application's does at every change (the profile
// refresh and the reload). Also each tab built and painted whole, and the write alone.
// Nothing is throttled: every step writes.
// Then long texts from outside, a drawing each: the About tab showing the notes of an
// update reply of state.range(0) bytes, and the Gestures tab with a "customShortcut" of
// that many bytes in its field (the store's write left out). Each iteration brings a new
// text, so that no layout kept from the last one serves, and the window is built again
// and painted whole. A text that runs on without a break is pango's worst case: wrapped
// into lines, it costs the square of its length.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <utility>

#include "app/startup.h"
#include "engine/settings.h"
#include "platform/defaults.h"
#include "platform/sim/desktop.h"
#include "services/updater.h"
#include "settings/preferences.h"
#include "ui/hosting.h"

namespace {

constexpr std::int64_t kShort = 30;  // bytes: a release's usual notes
const char* const kTabs[] = {"Écran", "Défil.", "Toucher", "Gestes", "Confort", "Profils", "Matériel", "Aide", "Infos"};

// The program in its application form with the settings window open on a tab.
void openOn(const std::string& tab) {
  sim::reset();
  sim::setStderrSink([](std::string_view) {});
  sim::useDefaultWorld();
  sim::launch(orvessa::main, {});
  defaults::Store::standard().addObserver([] {
    orvessa::refreshActiveProfile();
    orvessa::reloadConfig();
  });
  defaults::Store::standard().set("lang", std::string("fr"));
  orvessa::showPreferences();
  sim::runPending();
  for (auto& c : sim::controls(*orvessa::prefsWindow))
    if (c.role == "tab" && c.label == tab) c.press();
  sim::runPending();
  sim::redrawWindow(*orvessa::prefsWindow);
}

ns::AccessibilityElement slider(const std::string& label) {
  for (auto& c : sim::controls(*orvessa::prefsWindow))
    if (c.role == "slider" && c.label == label) return c;
  return {};
}

void BM_SliderDragStep(benchmark::State& state) {
  openOn("Défil.");
  auto speed = slider("Vitesse");
  if (!speed.slide) state.SkipWithError("no speed slider");
  double value = 0.2;
  for (auto _ : state) {
    value = value > 1.3 ? 0.2 : value + 0.01;
    speed.slide(value);  // the write, and the window's views built again
    sim::runPending();   // the notification: the reload
    benchmark::DoNotOptimize(sim::redrawWindow(*orvessa::prefsWindow));
  }
  if (orvessa::SCROLL_GAIN != value) state.SkipWithError("the engine did not follow the drag");
  sim::reset();
}
BENCHMARK(BM_SliderDragStep)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_StoreWrite(benchmark::State& state) {
  openOn("Défil.");
  auto& store = defaults::Store::standard();
  double value = 0.2;
  for (auto _ : state) {
    value = value > 1.3 ? 0.2 : value + 0.01;
    store.set("scrollGain", value);
  }
  sim::reset();
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// state.range(0): the tab's index.
void BM_TabRedraw(benchmark::State& state) {
  openOn(kTabs[state.range(0)]);
  auto host = std::dynamic_pointer_cast<ui::HostingView>(orvessa::prefsWindow->contentView());
  for (auto _ : state) {
    host->invalidate();
    benchmark::DoNotOptimize(sim::redrawWindow(*orvessa::prefsWindow, true));
  }
  sim::reset();
}
BENCHMARK(BM_TabRedraw)
    ->ArgName("tab")
    ->DenseRange(0, 8)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// A text of `bytes` bytes, new to the whole run (the simulated drawing keeps the
// layouts of the texts it has drawn): words, or one run without a break.
std::string longText(std::int64_t bytes, bool words = false) {
  static std::int64_t made = 0;
  std::string text = std::to_string(++made);
  if (words)
    while (static_cast<std::int64_t>(text.size()) < bytes) text += " fixes and improvements";
  text.resize(static_cast<std::size_t>(std::max<std::int64_t>(bytes, static_cast<std::int64_t>(text.size()))), 'x');
  return text;
}

// state.range(1): 1 for words, 0 for a run without a break.
void BM_AboutTabWithNotes(benchmark::State& state) {
  openOn("Infos");
  orvessa::updater->latest = std::string("1.0.1");
  orvessa::updater->available = true;
  for (auto _ : state) {
    state.PauseTiming();
    std::string notes = longText(state.range(0), state.range(1) != 0);
    state.ResumeTiming();
    orvessa::updater->notes = std::move(notes);  // the check's result, as applied
    sim::runPending();
    benchmark::DoNotOptimize(sim::redrawWindow(*orvessa::prefsWindow, true));
  }
  sim::reset();
}
BENCHMARK(BM_AboutTabWithNotes)
    ->ArgNames({"bytes", "words"})
    ->ArgsProduct({{kShort, 10'000, 100'000, 4 << 20}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_GesturesTabWithShortcut(benchmark::State& state) {
  openOn("Gestes");
  // The field is the form's last row: scrolled into sight, so that it is painted.
  const cg::Rect c = orvessa::prefsWindow->contentRect();
  sim::scrollAt({c.origin.x + c.size.width / 2, c.origin.y + c.size.height / 2}, 5000);
  sim::runPending();
  auto& store = defaults::Store::standard();
  for (auto _ : state) {
    state.PauseTiming();  // the write and its trip to the disk are not the drawing's
    store.set("customShortcut", longText(state.range(0)));
    state.ResumeTiming();
    sim::runPending();
    benchmark::DoNotOptimize(sim::redrawWindow(*orvessa::prefsWindow, true));
  }
  sim::reset();
}
BENCHMARK(BM_GesturesTabWithShortcut)
    ->ArgName("bytes")
    ->Arg(kShort)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
