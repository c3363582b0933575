// The network of the simulated desktop: the real URL loader (platform/posix), reset
// with the world, emptied when the program ends, and held to virtual time.
#include <atomic>

#include "platform/posix/loader.h"
#include "platform/sim/internal.h"
#include "platform/sim/net_control.h"

namespace {

std::atomic<bool> timeWaits{true};

}  // namespace

namespace sim {

namespace detail {

void resetNet(bool) {
  posix::resetLoader();
  // While virtual time waits for requests, a request is answered before the code that
  // started it goes on, so that its result is queued before anything that code queues
  // after it: outputs then never depend on the network's speed.
  posix::setRequestStarted(settleRequests);
  timeWaits = true;
}

void endNetProgram(int) { posix::dropRequests(); }

void settleRequests() {
  if (!timeWaits) return;
  posix::waitForRequests();
}

}  // namespace detail

void setTimeWaitsForRequests(bool waits) { timeWaits = waits; }

}  // namespace sim
