// The simulated desktop as a whole: a world to build, the program that runs in it,
// and every family's control header, for orvessa-sim, the tests and the hosted
// program to drive the world and read what the program did.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/sim/appkit_control.h"
#include "platform/sim/defaults_control.h"
#include "platform/sim/displays_control.h"
#include "platform/sim/events_control.h"
#include "platform/sim/hid_control.h"
#include "platform/sim/keyboard_control.h"
#include "platform/sim/net_control.h"
#include "platform/sim/runloop_control.h"
#include "platform/sim/system_control.h"
#include "platform/sim/workspace_control.h"

namespace sim {

// Empties the world and starts the virtual clock: no displays, no applications,
// both permissions granted, a fresh temporary home folder, standard error captured.
// Every family starts afresh.
void reset();

// The world the program sees by default: a built-in display and an external one.
void useDefaultWorld();

// Hosts the program for real: the real clock, home folder, standard error and
// arguments. The first copy for a home folder takes a lock there and keeps it;
// a later copy lists that one as a running copy of the application `bundleId`.
void hostReal(std::string bundleId, int argc, char** argv);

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
// Told of each end of the program, with its exit status; a negative status is the
// signal that killed it.
void setExitSink(std::function<void(int status)> sink);
// How the program starts when the simulated service manager starts it (launch()
// also sets it).
void setProgramEntry(std::function<int()> entry);

}  // namespace sim
