// What the families of the simulated desktop share among themselves. Not for the
// program, nor for the desktop's drivers (they use the control headers).
//
// Each family (the run loop, the system, displays, the workspace, events, the
// keyboard, HID, the window server, the settings store) keeps its own state in its
// own files, and offers two things to the desktop as a whole: a reset that starts
// it afresh for a new world, and what it drops when the program ends.
#pragma once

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

// What each family drops when the program ends: what the process owned goes, the
// world stays.
void endNetProgram();        // requests in flight are dropped; their completions never run
void endClockProgram();      // the run loop stops; queued blocks and timers go
void endDisplaysProgram();   // reconfiguration callbacks
void endWorkspaceProgram();  // observers; the program is no longer frontmost
void endHidProgram();        // managers close; devices forget the program's callbacks
void endWindowsProgram();    // windows, the application's delegate
void endDefaultsProgram();   // observers; the next process reads the file again

// The hosted program takes the instance lock before anything lists the running
// applications, and keeps it for the life of the process.
void claimInstance();

// --- what one family asks of another ------------------------------------------------
void moveCursor(cg::Point globalPoint);  // events: the cursor follows the real mouse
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
bool asProgram(const std::function<void()>& code);

}  // namespace sim::detail
