// Reading the engine settings: reloadConfig() with every one of the 31 keys stored,
// plainly and with an active profile that overrides each of them.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/settings.h"
#include "app/startup.h"
#include "platform/defaults.h"
#include "platform/sim/desktop.h"

namespace {

struct StoredKey {
  const char* key;
  defaults::Value value;
};

// Every engine setting with a value of its own kind, none of them its default.
const StoredKey kKeys[] = {
    {"scrollGain", 0.7},       {"reverseScroll", true},     {"useMagnify", false},
    {"magnifyScale", 0.004},   {"pinchStep", 180.0},        {"rightClick", false},
    {"threeFinger", false},    {"paused", true},            {"palmReject", false},
    {"palmMaxContacts", 5.0},  {"palmMaxSize", 30.0},       {"ghostReject", false},
    {"ghostMinSize", 2.0},     {"inertia", false},          {"inertiaFriction", 0.85},
    {"hardPress", true},       {"hardPressSize", 16.0},     {"twoFingerGraceMs", 90.0},
    {"dblClickMs", 350.0},     {"dblClickDist", 20.0},      {"autoPause", true},
    {"autoPauseMs", 600.0},    {"feedback", true},          {"feedbackHue", 0.3},
    {"feedbackSize", 50.0},    {"trackpadMode", true},      {"trackpadSpeed", 1.8},
    {"edgeGestures", true},    {"edgeMargin", 200.0},       {"edgeSwipeDist", 300.0},
    {"logSizes", true},
};
static_assert(std::size(kKeys) == 31);

// state.range(0): 1 to read through an active profile that overrides every key.
void BM_ReloadConfig(benchmark::State& state) {
  sim::reset();
  sim::setStderrSink([](std::string_view) {});
  sim::addDisplay({1, "External", {{0, 0}, {1920, 1080}}, 1920, 1080, 1, 2, 3, false, true});
  sim::launch(orvessa::main, {});
  auto& store = defaults::Store::standard();
  const bool profile = state.range(0) == 1;
  for (const auto& k : kKeys) {
    store.set(k.key, k.value);
    if (profile) store.set(std::string("profile.com.example.editor.") + k.key, k.value);
  }
  sim::runPending();  // the change notifications
  if (profile) orvessa::activeProfile = "com.example.editor";
  orvessa::reloadConfig();
  if (orvessa::SCROLL_GAIN != 0.7 || !orvessa::logSizes) state.SkipWithError("the stored values were not read");
  for (auto _ : state) {
    orvessa::reloadConfig();
    benchmark::ClobberMemory();
  }
  sim::reset();
}
BENCHMARK(BM_ReloadConfig)->ArgName("profile")->Arg(0)->Arg(1)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
