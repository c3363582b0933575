// The program's start-up: the engine's steps in order, then the debug form (the bare
// run loop) or the application form (the application object and its delegate).
#pragma once

namespace orvessa {

// The process entry. Returns the exit status when the run loop or the application
// run returns; the single-instance exit also ends with status 0.
int main();

}  // namespace orvessa
