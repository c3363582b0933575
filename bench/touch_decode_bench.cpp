// Decoding touch reports: one SiS report into a frame, a SiS report and digitizer
// reports sent through the simulated HID layer to their decoder, a five-finger
// frame in one report and a two-finger frame over two (hybrid reporting).
// "allocs" counts heap allocations per report, which must be 0 once warmed up.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/allocation_count.h"
#include "app/startup.h"
#include "engine/decoders.h"
#include "engine/settings.h"
#include "platform/sim/desktop.h"
#include "platform/sim/events_control.h"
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

// The engine started with one touch device attached, the events it posts kept by nobody.
void startWith(const sim::HidDeviceSpec& device, const char* mode) {
  sim::reset();
  sim::setStderrSink([](std::string_view) {});
  sim::setEventLogKept(false);
  sim::addDisplay({1, "Display", {{0, 0}, {1920, 1080}}, 1920, 1080, 1, 1, 1, false, true});
  defaults::Store::standard().set("deviceMode", std::string(mode));
  sim::attachHidDevice(device);
  sim::launch(orvessa::main, {"--debug"});
  sim::runPending();
}

// Sends the reports in turn, one per iteration: the time and allocations are per report.
void sendInTurn(benchmark::State& state, const std::string& device,
                const std::vector<std::vector<std::uint8_t>>& reports) {
  for (const auto& r : reports) sim::sendHidReport(device, r.data(), r.size());
  std::size_t next = 0;
  const std::size_t before = allocations.load();
  for (auto _ : state) {
    const auto& r = reports[next];
    sim::sendHidReport(device, r.data(), r.size());
    next = (next + 1) % reports.size();
  }
  countAllocations(state, before);
  sim::reset();
}

// The SiS report through the simulated controller: no input-value callback wants
// its values, so none is extracted. The gesture pass is paused and the debug line
// off: decoding only.
void BM_SiSDeviceReport(benchmark::State& state) {
  startWith(sim::sisController(), "auto");
  orvessa::gesturesPaused = true;
  orvessa::DEBUG = false;
  sendInTurn(state, "sis", {sim::sisReport(fiveFingers(), 5)});
}
BENCHMARK(BM_SiSDeviceReport);

void BM_GenericDigitizerReport(benchmark::State& state) {
  startWith(sim::multitouchDigitizer(), "generic");
  sendInTurn(state, "digitizer", {sim::digitizerReport(fiveFingers(), 5)});
}
BENCHMARK(BM_GenericDigitizerReport);

// A panel with one finger collection per report: two fingers take two reports, the
// first with Contact Count 2, the second with 0. The gesture pass is paused, as above.
sim::HidDeviceSpec hybridPanel() {
  const std::vector<std::uint8_t> d = {
      0x05, 0x0D, 0x09, 0x04, 0xA1, 0x01,  // Digitizer / Touch Screen / Application
      0x85, 0x01, 0x09, 0x22, 0xA1, 0x02,  //   Report ID (1), Finger / Logical
      0x09, 0x42, 0x15, 0x00, 0x25, 0x01,  //     Tip Switch, 0..1
      0x75, 0x01, 0x95, 0x01, 0x81, 0x02,  //     1 bit, Input
      0x75, 0x07, 0x81, 0x03,              //     7 bits of padding
      0x09, 0x51, 0x25, 0x7F,              //     Contact Identifier, 0..127
      0x75, 0x08, 0x81, 0x02,              //     8 bits, Input
      0x05, 0x01, 0x26, 0x80, 0x07,        //     Generic Desktop, 0..1920
      0x75, 0x10, 0x09, 0x30, 0x81, 0x02,  //     X, 16 bits, Input
      0x26, 0x38, 0x04,                    //     0..1080
      0x09, 0x31, 0x81, 0x02, 0xC0,        //     Y, Input; End Collection
      0x05, 0x0D, 0x09, 0x54, 0x25, 0x0A,  //   Contact Count, 0..10
      0x75, 0x08, 0x81, 0x02, 0xC0,        //   8 bits, Input; End Collection
  };
  return {"hybrid", "Hybrid Panel", 0x1A2B, 0x0002, 13, 4, d};
}

void BM_GenericHybridReport(benchmark::State& state) {
  startWith(hybridPanel(), "generic");
  orvessa::gesturesPaused = true;
  sendInTurn(state, "hybrid", {{0x01, 0x01, 0x01, 0xC0, 0x03, 0x1C, 0x02, 0x02},    // finger 1 at (960, 540), count 2
                               {0x01, 0x01, 0x02, 0x40, 0x06, 0x00, 0x03, 0x00}});  // finger 2 at (1600, 768), count 0
}
BENCHMARK(BM_GenericHybridReport);

}  // namespace

BENCHMARK_MAIN();
