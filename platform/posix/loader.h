// Control of the URL loader behind net::Session::shared(), for the backend that hosts
// it: where host names lead, which certificates it trusts, its time-out, and what
// becomes of requests in flight.
//
// The loader is real (libcurl over TLS), but confined to this machine: a host that is
// not routed here to loopback fails at once, with no name lookup and no connection
// attempt, and no socket opens to any other address.
#pragma once

#include <functional>
#include <string>

namespace posix {

// Requests for `host` (any port, any letter case) connect to 127.0.0.1:port; the
// certificate is still checked against `host`.
void routeHost(const std::string& host, int port);
// The loader trusts only the certificates in this PEM file; empty: the system's CA bundle.
void setCAFile(const std::string& path);
// Seconds a request may go without a byte coming or going (counted on its sockets,
// whatever the bytes carry) before it fails (net::Session::kTimeout at first).
void setLoaderTimeout(double seconds);
// Runs on the thread that resumed a request, once the request is on its way to the
// loader's thread, without the loader's lock.
void setRequestStarted(std::function<void()> hook);

// Drops every request (their completions never run) and waits for a completion that
// is running to finish, so that nothing reaches the main queue after this returns.
void dropRequests();
// Drops every request, then forgets the routes, the CA file and the time-out.
void resetLoader();
// Returns once no request is in flight and no completion is running (real time).
void waitForRequests();
int requestsInFlight();

}  // namespace posix
