// Control API of the simulated desktop: used by orvessa-sim, the tests and the
// hosted program to build a world, drive it and read what the program did.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/workspace.h"

namespace sim {

// Empties the world and starts the virtual clock: no displays, no applications,
// both permissions granted, a fresh temporary home folder, standard error captured.
void reset();

// The world the program sees by default: a built-in display and an external one.
void useDefaultWorld();

// Hosts the program for real: the real clock, home folder, standard error and
// arguments. The first copy for a home folder takes a lock there and keeps it;
// a later copy lists that one as a running copy of the application `bundleId`.
void hostReal(std::string bundleId, int argc, char** argv);

// --- time -------------------------------------------------------------------
// The clock counts int64 nanoseconds since 2001-01-01, so it ends in April 2293;
// time that would pass beyond stops there.
inline constexpr double kClockEnd = 9223372036.854775807;  // seconds since 2001-01-01
double now();      // absolute time, seconds since 2001-01-01
double elapsed();  // seconds since reset()
// Moves the virtual clock forward, running every timer and queued block that
// falls due, in order of their times.
void advance(double seconds);
void runPending();  // advance(0)
// Runs the loop in another mode (for example the modal-panel mode) while advancing.
void advanceInMode(std::string_view mode, double seconds);

// --- displays ---------------------------------------------------------------
struct DisplaySpec {
  std::uint32_t id = 0;
  std::string name;
  cg::Rect bounds;  // global display space, y downwards
  std::size_t pixelsWide = 0;
  std::size_t pixelsHigh = 0;
  std::uint32_t vendor = 0;
  std::uint32_t model = 0;
  std::uint32_t serial = 0;
  bool builtin = false;
  bool main = false;  // the display with the menu bar; the first one when none is marked
};
// Each change invokes every registered reconfiguration callback.
void addDisplay(const DisplaySpec& display);
bool removeDisplay(std::uint32_t id);
bool changeDisplay(const DisplaySpec& display);  // same id, new values
std::vector<DisplaySpec> displays();

// --- applications -------------------------------------------------------------
void addApp(const ws::RunningApplication& app);
bool removeApp(std::int32_t pid);
void setFrontmost(std::optional<std::int32_t> pid);

// --- permissions, languages, home ---------------------------------------------
void setInputMonitoring(bool granted);
void setAccessibility(bool granted);
bool inputMonitoring();
bool accessibility();
void setPreferredLanguages(std::vector<std::string> languages);
void setHome(std::string path);
// Derives language tags from the locale variables, "fr_FR.UTF-8" giving "fr-FR".
std::vector<std::string> languagesFromEnvironment();

// --- standard error -----------------------------------------------------------
// Receives each write of the program to standard error (whole writes).
void setStderrSink(std::function<void(std::string_view)> sink);
std::vector<std::string> stderrLines();  // every line written since reset()

// --- the program ----------------------------------------------------------------
struct LaunchResult {
  bool exited = false;  // the program ended during its start-up
  int status = 0;
};
// Runs the program's entry point with these arguments (the program path first is
// added). The program stays alive in the simulated world after its entry point
// enters the run loop; time then moves with advance().
// The program ends with terminate or an exit: its run loop stops, and its windows,
// observers, timers and HID managers go; the world stays, and launch() starts the
// program again as a fresh process.
LaunchResult launch(const std::function<int()>& entry, std::vector<std::string> args);
bool programRunning();
bool runLoopRunning();
// Told of each end of the program, with its exit status.
void setExitSink(std::function<void(int status)> sink);

}  // namespace sim
