// What an update check costs the main thread, whatever the server does: check() to
// its return while a silent server holds the requests open, the main queue's
// turnaround while a request is held, and the block that applies a result.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/startup.h"
#include "platform/runloop.h"
#include "platform/sim/desktop.h"
#include "services/updater.h"
#include "tests/support/local_server.h"

namespace {

// A booted program whose update host leads to a local server.
struct World {
  std::unique_ptr<sim::LocalServer> server;

  World() {
    sim::reset();
    sim::setStderrSink([](std::string_view) {});
    sim::addDisplay({1, "External", {{0, 0}, {1920, 1080}}, 1920, 1080, 1, 2, 3, false, true});
    server = std::make_unique<sim::LocalServer>(ORVESSA_UPDATE_HOST);
    server->serve();
    sim::launch(orvessa::main, {"--debug"});
  }
  ~World() {
    sim::reset();  // drops the requests still held, before the server closes them
    server.reset();
  }
};

// Wall time: a main thread that waited on the network would show here.
void BM_CheckReturns(benchmark::State& state) {
  World world;
  world.server->silent();
  sim::setTimeWaitsForRequests(false);
  for (auto _ : state) orvessa::updater->check();
  if (orvessa::updater->status() != "checking") state.SkipWithError("a check did not stay in flight");
}
BENCHMARK(BM_CheckReturns)->Iterations(200)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

void BM_MainQueueWithARequestHeld(benchmark::State& state) {
  World world;
  world.server->silent();
  sim::setTimeWaitsForRequests(false);
  orvessa::updater->check();
  int ran = 0;
  for (auto _ : state) {
    rl::async([&ran] { ++ran; });
    sim::runPending();
  }
  if (ran != static_cast<int>(state.iterations()) || sim::requestsInFlight() != 1)
    state.SkipWithError("the main queue did not run while the request was held");
}
BENCHMARK(BM_MainQueueWithARequestHeld)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

// The block a completed check queues: a newer release, all five properties written.
void BM_ApplyResult(benchmark::State& state) {
  World world;
  world.server->reply(R"({"version":"1.0.1","url":"https://orvessa.com/1.0.1.dmg","notes":"Faster."})");
  for (auto _ : state) {
    state.PauseTiming();
    orvessa::updater->check();
    sim::waitForRequests();  // the result is queued, not yet applied
    state.ResumeTiming();
    sim::runPending();
  }
  if (!orvessa::updater->available()) state.SkipWithError("no result was applied");
}
BENCHMARK(BM_ApplyResult)->Iterations(200)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
