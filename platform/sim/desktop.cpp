// The world of the simulated desktop, its reset and the hosting of the program.
#include "platform/sim/desktop.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/sim/internal.h"
#include "platform/system.h"

namespace sim {

namespace detail {

World& world() {
  static World instance;
  return instance;
}

namespace {
int programDepth = 0;
std::function<void(int)> exitSink;
int lastExitStatus = 0;
}  // namespace

bool insideProgram() { return programDepth > 0; }

bool asProgram(const std::function<void()>& code) {
  struct Depth {
    Depth() { ++programDepth; }
    ~Depth() { --programDepth; }
  } depth;
  if (programDepth > 1) {
    code();
    return true;
  }
  try {
    code();
    return true;
  } catch (const ProcessExit&) {
    return false;
  }
}

void endProgram(int status) {
  auto& w = world();
  if (!w.self) return;  // it has ended already
  if (w.frontmost == w.self->processIdentifier) w.frontmost.reset();
  w.self.reset();
  endClockProgram();
  resetWindows();
  resetDefaults();  // the next process reads the settings file again
  resetDisplayCallbacks();
  endHidProgram();
  w.wsObservers.clear();
  lastExitStatus = status;
  if (exitSink) exitSink(status);
}

}  // namespace detail

namespace {

std::string realHome() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

void removeCreatedHome(detail::World& w) {
  if (w.createdHome.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(w.createdHome, ec);
  w.createdHome.clear();
}

}  // namespace

void reset() {
  auto& w = detail::world();
  removeCreatedHome(w);
  // The last temporary home goes when the process ends.
  static const bool cleanUpAtExit = std::atexit([] { removeCreatedHome(detail::world()); }) == 0;
  (void)cleanUpAtExit;
  std::string created;
  std::string tmpl = (std::filesystem::temp_directory_path() / "orvessa-home-XXXXXX").string();
  if (char* dir = ::mkdtemp(tmpl.data())) created = dir;
  w = detail::World{};
  w.createdHome = created;
  w.home = created.empty() ? std::string("/tmp") : created;
  detail::resetClock(false);
  detail::resetDefaults();
  detail::resetDisplayCallbacks();
  detail::resetWindows();
  detail::resetHid();
  setStderrSink(nullptr);
  setExitSink(nullptr);
}

void useDefaultWorld() {
  addDisplay({1, "Built-in Retina Display", {{0, 0}, {1512, 982}}, 3024, 1964, 1552, 41001, 0, true, true});
  addDisplay({2, "DELL U2720Q", {{1512, 0}, {1920, 1080}}, 1920, 1080, 4268, 41132, 808530000, false, false});
}

void hostReal(std::string bundleId, int argc, char** argv) {
  auto& w = detail::world();
  removeCreatedHome(w);
  w = detail::World{};
  w.realHost = true;
  w.bundleId = std::move(bundleId);
  w.home = realHome();
  for (int i = 0; i < argc; ++i) w.args.emplace_back(argv[i]);
  w.self = ws::RunningApplication{w.bundleId, "Orvessa", ws::ActivationPolicy::accessory, sys::pid()};
  detail::claimInstance();
  detail::resetClock(true);
  detail::resetDefaults();
  detail::resetDisplayCallbacks();
  detail::resetWindows();
  detail::resetHid();
  setStderrSink(nullptr);
}

void addApp(const ws::RunningApplication& app) { detail::world().apps.push_back(app); }

bool removeApp(std::int32_t pid) {
  auto& apps = detail::world().apps;
  auto n = std::erase_if(apps, [pid](const ws::RunningApplication& a) { return a.processIdentifier == pid; });
  if (detail::world().frontmost == pid) detail::world().frontmost.reset();
  return n > 0;
}

void setFrontmost(std::optional<std::int32_t> pid) { detail::world().frontmost = pid; }

void setInputMonitoring(bool granted) { detail::world().inputMonitoring = granted; }
void setAccessibility(bool granted) { detail::world().accessibility = granted; }
bool inputMonitoring() { return detail::world().inputMonitoring; }
bool accessibility() { return detail::world().accessibility; }
void setPreferredLanguages(std::vector<std::string> languages) { detail::world().languages = std::move(languages); }

void setHome(std::string path) {
  detail::world().home = std::move(path);
  detail::resetDefaults();  // the store lives under the home folder
}

LaunchResult launch(const std::function<int()>& entry, std::vector<std::string> args) {
  auto& w = detail::world();
  w.args = {"orvessa"};
  w.args.insert(w.args.end(), args.begin(), args.end());
  // The program is a running application from its first instruction on.
  w.self = ws::RunningApplication{w.bundleId, "Orvessa", ws::ActivationPolicy::regular, sys::pid()};
  int status = 0;
  if (!detail::asProgram([&] { status = entry(); })) return {true, detail::lastExitStatus};
  if (runLoopRunning()) return {false, status};
  // An entry point that returns without a running loop ends the process.
  detail::endProgram(status);
  return {true, status};
}

bool programRunning() { return detail::world().self.has_value(); }

void setExitSink(std::function<void(int status)> sink) { detail::exitSink = std::move(sink); }

}  // namespace sim
