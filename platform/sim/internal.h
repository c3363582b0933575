// What the families of the simulated desktop share among themselves. Not for the
// program, nor for the desktop's drivers (they use the control headers).
//
// Each family (the run loop, the system, displays, the workspace, events, the
// keyboard, HID, the window server, the settings store) keeps its own state in its
// own files, and offers two things to the desktop as a whole: a reset that starts
// it afresh for a new world, and what it drops when the program ends.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/workspace.h"

namespace sim::detail {

// --- the program's process ----------------------------------------------------------
struct Process {
  bool realHost = false;  // hosted for real: the real clock, home and standard error
  std::string bundleId = "com.orvessa.gestures";
  std::vector<std::string> args;
  std::optional<ws::RunningApplication> self;  // the program, while it runs
  std::uint64_t number = 0;                    // one per start of the program: which process it is
  std::function<int()> entry;                  // how the program starts, for the service manager
};
Process& process();

// --- the families -----------------------------------------------------------------------
// A reset empties the family for a new world; `hosted` means the program runs for real.
void resetNet(bool hosted);  // no routes, the system's CA bundle, the platform's time-out
void resetClock(bool hosted);
void resetSystem(bool hosted);  // the home folder: a fresh temporary one, or the real one
void resetDisplays(bool hosted);
void resetWorkspace(bool hosted);
void resetEvents(bool hosted);
void resetKeyboard(bool hosted);
void resetHid(bool hosted);
void resetWindows(bool hosted);
void resetDefaults(bool hosted);

void resetServices(bool hosted);  // the service manager's loaded jobs

// What each family drops when the program ends, with its exit status (a negative
// status is the signal that ended it): what the process owned goes, the world stays.
void endNetProgram(int status);        // requests in flight are dropped; their completions never run
void endClockProgram(int status);      // the run loop stops; queued blocks and timers go
void endDisplaysProgram(int status);   // reconfiguration callbacks
void endWorkspaceProgram(int status);  // observers; the program is no longer frontmost
void endHidProgram(int status);        // managers close; devices forget the program's callbacks
void endWindowsProgram(int status);    // windows, status items, menus, the application's delegate
void endDefaultsProgram(int status);   // observers; the next process reads the file again
void endServicesProgram(int status);   // a job's failed process is started again

// The simulated service tool: runs one command line of it and gives its exit status.
int runServiceTool(const std::vector<std::string>& arguments);

// Runs a block of the world's own (the service manager's) on the run loop's timeline,
// whatever the program does meanwhile: it outlives the end of the program.
void afterInWorld(double seconds, std::function<void()> block);

// The hosted program takes the instance lock before anything lists the running
// applications, and keeps it for the life of the process.
void claimInstance();

// --- what one family asks of another ------------------------------------------------
void sendStderrTo(std::string path);     // system: the program's standard error also goes to a file
void moveCursor(cg::Point globalPoint);  // events: the cursor follows the real mouse
void realMouseMoved(cg::Point globalPoint);  // windows: the pointer moves over them
void settingsHomeChanged();              // defaults: the store lives under the home folder
// net: before virtual time moves, requests in flight finish and queue their results
// (unless sim::setTimeWaitsForRequests turned that off). Called without the run
// loop's lock.
void settleRequests();

// --- the program as a simulated process ---------------------------------------------
void endProgram(int status);

// Thrown by sys::exitProcess() to leave the program's code; the outermost place
// where the desktop called into the program catches it.
struct ProcessExit {
  int status;
};

// Runs program code (a callback, a block, the entry point) from the desktop. When
// the program ends inside it, the code is left at once and this returns false.
// Nested calls leave the catching to the outermost one.
// A template, so that the per-report path makes no std::function (no allocation).
int& programDepth();
template <class Code>
bool asProgram(Code&& code) {
  struct Depth {
    Depth() { ++programDepth(); }
    ~Depth() { --programDepth(); }
  } depth;
  if (programDepth() > 1) {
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

}  // namespace sim::detail
