// Control API of the simulated run loop: the virtual clock and the passing of time.
#pragma once

#include <string_view>

namespace sim {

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
// The program is idle in its run loop (it started it and has not ended).
bool runLoopRunning();

}  // namespace sim
