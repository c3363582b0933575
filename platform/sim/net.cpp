// The network of the simulated desktop: the real URL loader (platform/posix), reset
// with the world, emptied when the program ends, and held to virtual time.
#include <atomic>
#include <functional>

#include "platform/posix/loader.h"
#include "platform/sim/internal.h"
#include "platform/sim/net_control.h"

namespace {

std::atomic<bool> timeWaits{true};

}  // namespace

namespace sim {

namespace detail {

void resetNet(bool hosted) {
  posix::resetLoader();
  // While virtual time waits for requests, a request is answered before the code that
  // started it goes on, so that its result is queued before anything that code queues
  // after it: outputs then never depend on the network's speed. On the real clock a
  // request runs while the program goes on, as the platform's loader does.
  timeWaits = !hosted;
  posix::setRequestStarted(hosted ? std::function<void()>() : std::function<void()>(settleRequests));
}

void endNetProgram(int) { posix::dropRequests(); }

void settleRequests() {
  if (!timeWaits) return;
  posix::waitForRequests();
}

}  // namespace detail

void setTimeWaitsForRequests(bool waits) { timeWaits = waits; }

}  // namespace sim
