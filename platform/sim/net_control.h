// Control API of the simulated network: where host names lead, which certificates
// the loader trusts, its time-out, how virtual time meets requests in flight, and a
// local HTTPS server for the loader to talk to.
//
// The loader is real (libcurl over TLS), but on the simulated desktop nothing leaves
// the machine: a host that is not routed here to loopback fails at once, with no
// name lookup and no connection attempt.
#pragma once

#include <memory>
#include <string>

namespace sim {

// Requests for `host` (any port) connect to 127.0.0.1:port; the certificate is still
// checked against `host`. A reset forgets every route.
void routeHost(const std::string& host, int port);
// The loader trusts only the certificates in this PEM file; empty (after a reset):
// the system's CA bundle.
void setCAFile(const std::string& path);
// Seconds a request may stay silent before it fails (net::Session::kTimeout after a
// reset); tests shorten it so that a silent server costs them little.
void setLoaderTimeout(double seconds);

// Virtual time waits for requests in flight before it moves on (after a reset), so
// that a reply reaches the main queue at the virtual time its request started, and
// outputs do not depend on the network's speed. Off, the main queue runs while
// requests are in flight, as it does on the real clock.
void setTimeWaitsForRequests(bool waits);
// Returns once no request is in flight and no completion is running (real time).
void waitForRequests();
int requestsInFlight();

// A local HTTPS server listening on 127.0.0.1 (a free port), with a test CA and a
// certificate for `host` made when it starts. It answers every request with its
// current behaviour; destroying it stops it and closes what it holds open.
class LocalServer {
 public:
  explicit LocalServer(std::string host);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  int port() const;
  // The PEM file of the CA that signed the server's certificate.
  const std::string& caFile() const;
  // Routes the server's host here and trusts its CA: what a test or scenario does first.
  void serve() const;

  // Behaviours; each holds for the requests that come after it.
  void reply(std::string body, int status = 200);  // a body of any size, with its length
  void silent();          // reads the request and never answers
  void closeAbruptly();   // reads the request and drops the connection
  void redirectToHttp();  // 302 to the same path over http
  // Presents a certificate for the same host from another CA (or its own again).
  void untrusted(bool on);

  int requests() const;  // requests read so far

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sim
