// The application form: from the first line of the start-up to the status item in the
// menu bar, and one opening of the status menu (its rebuild).
#include <benchmark/benchmark.h>

#include "app/startup.h"
#include "platform/sim/desktop.h"

namespace {

void world() {
  sim::reset();
  sim::setStderrSink([](std::string_view) {});
  sim::useDefaultWorld();
  sim::attachHidDevice(sim::sisController());
}

// Each start is a first launch in a fresh home: it also writes and loads the agent.
void BM_ApplicationFormToStatusItem(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    world();
    state.ResumeTiming();
    sim::launch(orvessa::main, {});
    if (sim::statusItems().empty()) state.SkipWithError("no status item");
  }
  sim::reset();
}
BENCHMARK(BM_ApplicationFormToStatusItem)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_OpenStatusMenu(benchmark::State& state) {
  world();
  sim::launch(orvessa::main, {});
  sim::runPending();
  for (auto _ : state) {
    if (!sim::openStatusMenu(0)) state.SkipWithError("no menu");
    sim::closeMenu();
  }
  sim::reset();
}
BENCHMARK(BM_OpenStatusMenu)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
