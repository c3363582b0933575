// One step of a slider drag in the settings window, end to end: the write with its
// persistence to the settings file, the change notification on the main queue, the
// engine's reload, and the settings window built again and its backing store brought
// up to date on its current tab (every view draws again; what changed is painted).
// The store's observer does what the application's does at every change (the profile
// refresh and the reload). Also each tab built and painted whole, and the write alone.
// Nothing is throttled: every step writes.
#include <benchmark/benchmark.h>

#include <string>

#include "app/startup.h"
#include "engine/settings.h"
#include "platform/defaults.h"
#include "platform/sim/desktop.h"
#include "settings/preferences.h"
#include "ui/hosting.h"

namespace {

const char* const kTabs[] = {"Écran", "Défil.", "Toucher", "Gestes", "Confort"};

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
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
