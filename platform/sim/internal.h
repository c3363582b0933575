// State shared between the files of the simulated desktop. Not for the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/desktop.h"

namespace sim::detail {

struct World {
  bool realHost = false;
  std::string bundleId = "com.orvessa.gestures";
  std::vector<DisplaySpec> displays;
  std::vector<ws::RunningApplication> apps;
  std::optional<std::int32_t> frontmost;
  std::optional<ws::RunningApplication> self;  // the program, once launched
  bool inputMonitoring = true;
  bool accessibility = true;
  std::optional<std::vector<std::string>> languages;
  std::string layout = "us";  // keyboard layout, by XKB name
  std::string home;
  std::string createdHome;  // a temporary home made by reset(), removed by the next
  std::vector<std::string> args;
  std::vector<std::string> stderrLines;
  std::string stderrPartial;
};

World& world();

// Per-family resets, called by sim::reset().
void resetClock(bool realClock);
void resetDefaults();
void resetDisplayCallbacks();
void resetHid();

// Raised by sys::exitProcess() inside a simulated launch and caught by launch().
struct ProcessExit {
  int status;
};
bool insideLaunch();

}  // namespace sim::detail
