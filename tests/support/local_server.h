// A local HTTPS server for the URL loader to talk to, in tests, scenarios and
// benchmarks: nothing the program reaches on the simulated desktop leaves the machine.
#pragma once

#include <memory>
#include <string>

namespace sim {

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
  // The reply's status line and headers a byte at a time, `gapMs` apart (0: at once).
  void trickleHead(int gapMs);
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
