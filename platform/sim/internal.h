// State shared between the files of the simulated desktop. Not for the program.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sim/desktop.h"
#include "platform/sim/events_control.h"
#include "platform/workspace.h"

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
  std::string home;
  std::string createdHome;  // a temporary home made by reset(), removed by the next
  std::vector<std::string> args;
  std::vector<std::string> stderrLines;
  std::string stderrPartial;
  // The event system: posted events, the cursor, injected failures.
  std::vector<PostedEvent> events;
  std::function<void(const PostedEvent&)> eventSink;
  bool eventLogKept = true;
  cg::Point cursor;
  bool cursorAssociated = true;
  std::function<bool()> eventCreationFails;
  bool eventSourceCreationFails = false;
  // Windows front to back, opened URLs and workspace observers.
  std::vector<cg::WindowInfo> windows;
  std::int64_t nextWindowNumber = 1;
  bool windowListAvailable = true;
  std::vector<std::string> openedURLs;
  std::function<void(std::string_view)> openURLSink;
  std::map<std::uint64_t, std::pair<std::string, std::function<void(const ws::Notification&)>>> wsObservers;
  std::uint64_t nextObserverToken = 1;
  std::string keyboardLayout = "us";
};

World& world();

// Per-family resets, called by sim::reset().
void resetClock(bool realClock);
void resetDefaults();
void resetDisplayCallbacks();
void resetWindows();
void resetHid();

// The hosted program takes the instance lock before anything lists the running
// applications, and keeps it for the life of the process.
void claimInstance();

// --- the program as a simulated process ---------------------------------------------
// What each family drops when the program ends: what the process owned goes, the
// world stays.
void endClockProgram();    // the run loop stops; queued blocks and timers go
void endHidProgram();      // managers close; devices forget the program's callbacks
void endProgram(int status);

// Thrown by sys::exitProcess() to leave the program's code; the outermost place
// where the desktop called into the program catches it.
struct ProcessExit {
  int status;
};
bool insideProgram();

// Runs program code (a callback, a block, the entry point) from the desktop. When
// the program ends inside it, the code is left at once and this returns false.
// Nested calls leave the catching to the outermost one.
bool asProgram(const std::function<void()>& code);

}  // namespace sim::detail
