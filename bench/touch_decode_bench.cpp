// Decoding touch reports: one SiS report into a frame, and one five-finger
// digitizer report parsed by the HID layer and delivered to the generic decoder.
// "allocs" counts heap allocations per report, which must be 0 once warmed up.
#include <benchmark/benchmark.h>

#include "bench/allocation_count.h"
#include "app/startup.h"
#include "engine/decoders.h"
#include "engine/settings.h"
#include "platform/sim/desktop.h"
#include "platform/sim/hid_control.h"

namespace {

using bench_support::allocations;
using bench_support::countAllocations;

std::vector<sim::Finger> fiveFingers() {
  std::vector<sim::Finger> f;
  for (std::uint16_t i = 0; i < 5; ++i) f.push_back({std::uint16_t(500 + 600 * i), std::uint16_t(300 + 500 * i), 8, 9});
  return f;
}

void BM_DecodeSiS(benchmark::State& state) {
  orvessa::setSettingDefaults();
  orvessa::palmMaxContacts = 6;
  auto report = sim::sisReport(fiveFingers(), 5);
  const std::size_t before = allocations.load();
  for (auto _ : state) {
    auto f = orvessa::decodeSiS(report.data(), static_cast<std::int64_t>(report.size()));
    benchmark::DoNotOptimize(f);
  }
  countAllocations(state, before);
}
BENCHMARK(BM_DecodeSiS);

// The whole input-report callback: decode, then hand the frame on.
void BM_SiSReportCallback(benchmark::State& state) {
  orvessa::setSettingDefaults();
  orvessa::DEBUG = false;
  auto report = sim::sisReport(fiveFingers(), 5);
  auto call = [&] {
    orvessa::reportCB(nullptr, 0, nullptr, hid::kIOHIDReportTypeInput, 0x91, report.data(),
                      static_cast<std::int64_t>(report.size()));
  };
  call();  // the reused frame grows once
  const std::size_t before = allocations.load();
  for (auto _ : state) call();
  countAllocations(state, before);
}
BENCHMARK(BM_SiSReportCallback);

void BM_GenericDigitizerReport(benchmark::State& state) {
  sim::reset();
  sim::setStderrSink([](std::string_view) {});
  sim::addDisplay({1, "Display", {{0, 0}, {1920, 1080}}, 1920, 1080, 1, 1, 1, false, true});
  auto& store = defaults::Store::standard();
  store.set("deviceMode", std::string("generic"));
  store.set("customVID", std::string("1a2b"));
  sim::attachHidDevice(sim::multitouchDigitizer());
  sim::launch(orvessa::main, {"--debug"});
  sim::runPending();
  auto report = sim::digitizerReport(fiveFingers(), 5);
  sim::sendHidReport("digitizer", report.data(), report.size());
  const std::size_t before = allocations.load();
  for (auto _ : state) sim::sendHidReport("digitizer", report.data(), report.size());
  countAllocations(state, before);
  sim::reset();
}
BENCHMARK(BM_GenericDigitizerReport);

}  // namespace

BENCHMARK_MAIN();
