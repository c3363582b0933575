// The simulated desktop as a whole: its families, the reset of the world, the
// hosting of the program, and the program as a process that ends and starts again.
#include "platform/sim/desktop.h"

#include "platform/sim/internal.h"
#include "platform/system.h"

namespace sim {

namespace detail {

Process& process() {
  static Process instance;
  return instance;
}

namespace {

struct Family {
  void (*reset)(bool hosted);
  void (*programEnded)(int status);  // nothing when the program owns nothing there
};

// Every family of the desktop, once. The URL loader comes first, so that no reply
// reaches the main queue after the run loop has let go of the old run's blocks; then
// the run loop, so that nothing queued for the old world runs while the others start
// afresh.
constexpr Family kFamilies[] = {
    {resetNet, endNetProgram},
    {resetClock, endClockProgram},       {resetSystem, nullptr},
    {resetDisplays, endDisplaysProgram}, {resetWorkspace, endWorkspaceProgram},
    {resetEvents, nullptr},              {resetKeyboard, nullptr},
    {resetHid, endHidProgram},           {resetWindows, endWindowsProgram},
    {resetDefaults, endDefaultsProgram}, {resetServices, endServicesProgram},
};

std::function<void(int)> exitSink;
int lastExitStatus = 0;

void startWorld(bool hosted) {
  for (const auto& f : kFamilies) f.reset(hosted);
  exitSink = nullptr;
  lastExitStatus = 0;
}

}  // namespace

int& programDepth() {
  static int depth = 0;
  return depth;
}

void endProgram(int status) {
  auto& p = process();
  if (!p.self) return;  // it has ended already
  for (const auto& f : kFamilies)
    if (f.programEnded) f.programEnded(status);
  p.self.reset();
  lastExitStatus = status;
  if (exitSink) exitSink(status);
}

}  // namespace detail

void reset() {
  detail::process() = detail::Process{};
  detail::startWorld(false);
}

void useDefaultWorld() {
  addDisplay({1, "Built-in Retina Display", {{0, 0}, {1512, 982}}, 3024, 1964, 1552, 41001, 0, true, true});
  addDisplay({2, "DELL U2720Q", {{1512, 0}, {1920, 1080}}, 1920, 1080, 4268, 41132, 808530000, false, false});
}

void hostReal(std::string bundleId, int argc, char** argv) {
  auto& p = detail::process();
  p = detail::Process{};
  p.realHost = true;
  p.bundleId = std::move(bundleId);
  for (int i = 0; i < argc; ++i) p.args.emplace_back(argv[i]);
  p.self = ws::RunningApplication{p.bundleId, "Orvessa", ws::ActivationPolicy::accessory, sys::pid()};
  detail::startWorld(true);
  detail::claimInstance();  // under the real home folder, before anything lists the running copies
}

LaunchResult launch(const std::function<int()>& entry, std::vector<std::string> args) {
  auto& p = detail::process();
  p.args = {"orvessa"};
  p.args.insert(p.args.end(), args.begin(), args.end());
  // The program is a running application from its first instruction on.
  p.self = ws::RunningApplication{p.bundleId, "Orvessa", ws::ActivationPolicy::regular, sys::pid()};
  p.entry = entry;
  ++p.number;
  int status = 0;
  if (!detail::asProgram([&] { status = entry(); })) return {true, detail::lastExitStatus};
  if (runLoopRunning()) return {false, status};
  // An entry point that returns without a running loop ends the process.
  detail::endProgram(status);
  return {true, status};
}

bool programRunning() { return detail::process().self.has_value(); }

void setExitSink(std::function<void(int status)> sink) { detail::exitSink = std::move(sink); }

void setProgramEntry(std::function<int()> entry) { detail::process().entry = std::move(entry); }

}  // namespace sim
