// The ways a local server can fail a request, for the loader's and the checker's tests.
#pragma once

#include <string>

#include "tests/support/local_server.h"

namespace testing_support {

struct ServerFault {
  const char* what;
  void (*arrange)(sim::LocalServer&);
};

// A silent server fails only after the loader's time-out: shorten it first.
inline constexpr ServerFault kServerFaults[] = {
    {"an untrusted certificate", [](sim::LocalServer& s) { s.untrusted(true); }},
    {"a silent server", [](sim::LocalServer& s) { s.silent(); }},
    {"an abrupt close", [](sim::LocalServer& s) { s.closeAbruptly(); }},
    {"a redirect to http", [](sim::LocalServer& s) { s.redirectToHttp(); }},
};

// A server that would answer `body`, made to fail as `fault` says.
inline void breakServer(sim::LocalServer& server, const ServerFault& fault, std::string body) {
  server.untrusted(false);
  server.reply(std::move(body));
  fault.arrange(server);
}

}  // namespace testing_support
