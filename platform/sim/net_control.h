// Control API of the simulated network: where host names lead, which certificates
// the loader trusts, its time-out, and how virtual time meets requests in flight.
//
// The loader is the real one (platform/posix/loader.h), but on the simulated desktop
// nothing leaves the machine: a host that is not routed here to loopback fails at
// once, with no name lookup and no connection attempt. The local HTTPS server that
// tests and scenarios talk to is in tests/support/local_server.h.
#pragma once

#include "platform/posix/loader.h"

namespace sim {

// A reset forgets every route and the CA file (the system's CA bundle again), and
// gives back the loader's time-out, net::Session::kTimeout; tests shorten it so that
// a silent server costs them little.
using posix::routeHost;
using posix::setCAFile;
using posix::setLoaderTimeout;

// Virtual time waits for requests in flight before it moves on (after the reset of a
// simulated world; never in the program hosted for real), so that a reply reaches the
// main queue at the virtual time its request started, and outputs do not depend on
// the network's speed. Off, the main queue runs while
// requests are in flight, as it does on the real clock.
void setTimeWaitsForRequests(bool waits);
// Returns once no request is in flight and no completion is running (real time).
using posix::waitForRequests;
using posix::requestsInFlight;

}  // namespace sim
