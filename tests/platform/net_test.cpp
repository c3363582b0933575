// The URL loader over real HTTPS against a local server, and URL parsing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/net.h"
#include "platform/runloop.h"
#include "platform/sim/desktop.h"
#include "platform/system.h"
#include "support/server_faults.h"
#include "support/sim_fixture.h"

namespace {

// The scheme and host are compared only when parses is true, so refused texts leave them empty.
struct URLCase {
  const char* text;
  bool parses;
  const char* scheme;
  const char* host;
};

TEST(URLParsing, AbsoluteURLsOnly) {
  // Scheme and host come back in lower case and an IPv6 host without its brackets, while the text
  // stays as written. An https URL needs a host, but mailto and file may go without one. The last
  // valid port is 65535, and a percent sign needs two hex digits after it.
  const URLCase cases[] = {
      {"https://update.orvessa.com/latest.json", true, "https", "update.orvessa.com"},
      {"HTTPS://Update.Orvessa.COM:8443/a?b=c#d", true, "https", "update.orvessa.com"},
      {"https://user:pw@[::1]:443/", true, "https", "::1"},
      {"file:///etc/passwd", true, "file", ""},
      {"x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility", true,
       "x-apple.systempreferences", ""},
      {"mailto:someone@example.com", true, "mailto", ""},
      {"https://a.com/%41%7e", true, "https", "a.com"},
      {"", false, "", ""},
      {"latest.json", false, "", ""},
      {"/latest.json", false, "", ""},
      {"//a.com/x", false, "", ""},
      {"1http://a.com/", false, "", ""},
      {" https://a.com/", false, "", ""},
      {"https://a.com/x y", false, "", ""},
      {"https://a.com/\t", false, "", ""},
      {"https://a.com/\xc3\xa4", false, "", ""},
      {"https://a.com/%zz", false, "", ""},
      {"https://a.com/%4", false, "", ""},
      {"https://a.com/<x>", false, "", ""},
      {"https://a.com/x#y#z", false, "", ""},
      {"https://a.com:65535/", true, "https", "a.com"},
      {"https://a.com:65536/", false, "", ""},
      {"https://a.com:8x/", false, "", ""},
      {"https://[::1/", false, "", ""},
      {"https:///latest.json", false, "", ""},
      {"https:a.com", false, "", ""},
      {"http://", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto url = net::makeURL(c.text);
    // The fatal form stops the test on a mismatch, so a URL that wrongly parsed or failed is not
    // examined further.
    ASSERT_EQ(url.has_value(), c.parses);
    if (!url) continue;
    EXPECT_EQ(url->text, c.text);
    EXPECT_EQ(url->scheme, c.scheme);
    EXPECT_EQ(url->host, c.host);
  }
  // The explicit length 16 covers the 14 characters up to the last slash, the NUL and the x. Built
  // without it, the string would end at the NUL and hold a valid URL.
  EXPECT_FALSE(net::makeURL(std::string("https://a.com/\0x", 16))) << "a NUL ends no URL early";
}

// The .test domain is reserved for testing, so this name has no public address and is reached only
// through a route set in the simulation.
constexpr const char* kHost = "update.example.test";

// A fresh desktop with a local server that the loader reaches under kHost.
class Loader : public testing_support::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    server.serve();
  }

  // One request, waited for; what its completion received.
  std::optional<std::string> fetch(const std::string& address = std::string("https://") + kHost + "/latest.json") {
    auto url = net::makeURL(address);
    EXPECT_TRUE(url);
    // A text that no test expects keeps a completion that never ran apart from one that ran and
    // received nothing.
    std::optional<std::string> got = "(completion did not run)";
    // The completion writes to a local through a reference, so fetch() must not return before
    // waitForRequests() has seen the request end.
    net::Session::shared().dataTask(*url, [&got](std::optional<std::string> body) { got = std::move(body); })->resume();
    sim::waitForRequests();
    return got;
  }

  sim::LocalServer server{kHost};
};

TEST_F(Loader, TheBodyComesWhateverTheStatus) {
  server.reply(R"({"version":"1.0.1"})");
  EXPECT_EQ(fetch(), R"({"version":"1.0.1"})");
  server.reply("oops", 500);
  // The completion receives only a body, so a caller cannot tell this 500 reply from a successful
  // one by its status.
  EXPECT_EQ(fetch(), "oops");
  server.reply("");
  EXPECT_EQ(fetch(), "") << "an empty body is a body";
  // Three fetches of one address make three requests: no reply is served from a cache.
  EXPECT_EQ(server.requests(), 3);
}

TEST_F(Loader, ABodyUpToTheLimitComesAndALargerOneIsNone) {
  // The limit is inclusive. One byte more gives no body at all rather than one cut to the limit,
  // so a caller never takes a partial body for a whole one.
  server.reply(std::string(net::Session::kMaxBody, 'x'));
  auto body = fetch();
  ASSERT_TRUE(body);
  EXPECT_EQ(body->size(), net::Session::kMaxBody);
  server.reply(std::string(net::Session::kMaxBody + 1, 'x'));
  EXPECT_EQ(fetch(), std::nullopt);
}

TEST_F(Loader, TransportFailuresGiveNothing) {
  // The short time-out keeps the loop quick where a fault leaves the loader waiting.
  sim::setLoaderTimeout(0.3);
  for (const auto& fault : testing_support::kServerFaults) {
    SCOPED_TRACE(fault.what);
    testing_support::breakServer(server, fault, "{}");
    EXPECT_EQ(fetch(), std::nullopt);
  }
}

TEST_F(Loader, TheCertificateMustNameTheHost) {
  server.reply("{}");
  // The second name leads to the same server and port, so the connection itself can succeed and
  // the name in the certificate is what differs. The last fetch shows that the server still
  // answers under its own name.
  sim::routeHost("other.example.test", server.port());
  EXPECT_EQ(fetch("https://other.example.test/latest.json"), std::nullopt);
  EXPECT_EQ(fetch(), "{}");
}

TEST_F(Loader, ASilentServerFailsAfterTheTimeOut) {
  server.silent();
  sim::setLoaderTimeout(0.3);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(fetch(), std::nullopt);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The lower bound shows that the loader waited the time-out out and did not fail for another
  // reason; the upper one leaves room for a slow machine.
  EXPECT_GE(took, 0.3);
  EXPECT_LT(took, 5.0);
}

TEST_F(Loader, AHeadTricklingInIsNotGivenUpWhileBytesKeepComing) {
  // The status line alone takes longer than the time-out, which only silence may end.
  server.reply(R"({"version":"1.0.1"})");
  server.trickleHead(30);
  sim::setLoaderTimeout(0.3);
  EXPECT_EQ(fetch(), R"({"version":"1.0.1"})");
}

TEST_F(Loader, HostedForRealAResumeReturnsBeforeTheReply) {
  char arg0[] = "orvessa";
  // This has the shape main() receives: writable strings and a closing null pointer that the count
  // of 1 leaves out.
  char* argv[] = {arg0, nullptr};
  sim::hostReal("com.orvessa.test", 1, argv);
  server.serve();
  server.silent();
  sim::setLoaderTimeout(0.5);
  // It is atomic because the completion may run on another thread while the test reads it.
  std::atomic<bool> done{false};
  net::Session::shared()
      .dataTask(*net::makeURL(std::string("https://") + kHost + "/latest.json"),
                [&done](std::optional<std::string>) { done = true; })
      ->resume();
  // The server stays silent for the whole 0.5 s time-out, so a resume() that blocked would come
  // back with done already set.
  EXPECT_FALSE(done) << "resume() waited for the silent server's time-out";
  EXPECT_EQ(sim::requestsInFlight(), 1);
  // The completion refers to the local done, so the request has to end before the test returns.
  sim::waitForRequests();
  EXPECT_TRUE(done);
}

// The voluntary context switches of this process's thread with that name, if there is one.
std::optional<long> switchesOf(const std::string& threadName) {
  // Linux lists each thread of the process as a directory here, with its name in comm and its
  // counters in status.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    // The kernel keeps at most 15 characters of a thread's name, so a longer name passed in would
    // never match.
    if (!std::getline(comm, name) || name != threadName) continue;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(line.find(':') + 1));
  }
  return std::nullopt;
}

TEST_F(Loader, ItsThreadSleepsWhileNoRequestIsInFlight) {
  server.reply("{}");
  ASSERT_EQ(fetch(), "{}");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // it goes back to sleep
  const auto before = switchesOf("url loader");
  ASSERT_TRUE(before);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  // The counter goes up each time the thread gives up the processor to wait. A loop that polled
  // would raise it during the 1.5 s, while a thread that stays blocked leaves it unchanged.
  EXPECT_EQ(switchesOf("url loader"), before) << "it woke with nothing to do";
  EXPECT_EQ(fetch(), "{}") << "and a request still wakes it";
}

TEST_F(Loader, NothingLeavesTheMachine) {
  // Neither an unrouted name nor an address is looked up or connected to: the
  // request fails before any time-out could pass.
  sim::setLoaderTimeout(30);
  // The limit of 5 s for all three fetches is far below the 30 s time-out, so a pass means they
  // were refused at once and did not merely time out.
  const auto start = std::chrono::steady_clock::now();
  for (const char* address : {"https://example.com/latest.json", "https://127.0.0.1/latest.json",
                              "https://[::1]/latest.json"}) {
    SCOPED_TRACE(address);
    EXPECT_EQ(fetch(address), std::nullopt);
  }
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
  EXPECT_EQ(server.requests(), 0);
  // This host does have a route, so the refusal comes from the scheme alone.
  EXPECT_EQ(fetch(std::string("http://") + kHost + "/latest.json"), std::nullopt) << "plain http is not fetched";
  EXPECT_EQ(server.requests(), 0);
}

TEST_F(Loader, NothingListeningFails) {
  int port;
  {
    // The inner server lives only for this block. Its port number outlasts it, which gives the
    // route below a port where nothing listens any more.
    sim::LocalServer gone(kHost);
    port = gone.port();
  }
  sim::routeHost(kHost, port);
  EXPECT_EQ(fetch(), std::nullopt);
}

TEST_F(Loader, AResetForgetsRoutesAndTrust) {
  server.reply("{}");
  ASSERT_EQ(fetch(), "{}");
  sim::reset();
  EXPECT_EQ(fetch(), std::nullopt) << "no route";
  // The count is still the 1 from before the reset, so the fetch without a route never reached the
  // server.
  EXPECT_EQ(server.requests(), 1);
  // Route and trust are restored one at a time: the route alone still fails, and only the added CA
  // file makes the fetch succeed.
  sim::routeHost(kHost, server.port());
  EXPECT_EQ(fetch(), std::nullopt) << "the system's CA bundle does not know the test CA";
  sim::setCAFile(server.caFile());
  EXPECT_EQ(fetch(), "{}");
}

// Virtual time and requests in flight.
TEST_F(Loader, VirtualTimeWaitsForARequestUnlessToldNot) {
  server.silent();
  sim::setLoaderTimeout(0.3);
  auto url = net::makeURL(std::string("https://") + kHost + "/latest.json");
  int results = 0;
  auto start = [&] {
    net::Session::shared().dataTask(*url, [&results](std::optional<std::string>) {
      // The completion passes its result on to the main queue, so results changes only when the
      // run loop turns, not when the request ends.
      rl::async([&results] { ++results; });
    })->resume();
  };

  sim::setTimeWaitsForRequests(false);
  start();
  bool ran = false;
  rl::async([&] { ran = true; });
  sim::runPending();
  EXPECT_TRUE(ran) << "the main queue runs while the request is held";
  EXPECT_EQ(results, 0);
  EXPECT_EQ(sim::requestsInFlight(), 1);
  // The request ends here by its time-out, which only queues the increment; the next runPending()
  // carries it out.
  sim::waitForRequests();
  sim::runPending();
  EXPECT_EQ(results, 1);

  sim::setTimeWaitsForRequests(true);
  start();
  const double before = sim::elapsed();
  // Now runPending() itself waits for the request in real time and then runs the queued increment,
  // all without moving the virtual clock.
  sim::runPending();
  EXPECT_EQ(results, 2) << "the time-out's result is queued before time moves";
  EXPECT_EQ(sim::elapsed(), before);
}

TEST_F(Loader, ARequestInFlightWhenTheProgramEndsNeverCompletes) {
  server.silent();
  sim::setLoaderTimeout(0.2);
  sim::setTimeWaitsForRequests(false);
  const auto url = *net::makeURL(std::string("https://") + kHost + "/latest.json");
  std::atomic<int> completions{0};
  ASSERT_FALSE(launch({"--debug"}).exited);
  rl::async([&] {
    net::Session::shared().dataTask(url, [&completions](std::optional<std::string>) { ++completions; })->resume();
  });
  sim::runPending();
  // This wait uses the real clock, since the request reaches the server in real time. The deadline
  // keeps a request that never arrives from hanging the test.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (server.requests() == 0 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  ASSERT_EQ(server.requests(), 1) << "the request is held open by the server";

  // The exit is queued so that it happens inside the program's own run loop, with the request
  // still open.
  rl::async([] { sys::exitProcess(0); });
  sim::runPending();
  EXPECT_FALSE(sim::programRunning());
  EXPECT_EQ(sim::requestsInFlight(), 0);
  // A later request with the same time-out: the dropped one would have timed out first.
  bool fenced = false;
  net::Session::shared().dataTask(url, [&fenced](std::optional<std::string>) { fenced = true; })->resume();
  sim::waitForRequests();
  EXPECT_TRUE(fenced);
  EXPECT_EQ(completions, 0);
}

}  // namespace
