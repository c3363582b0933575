// The update checker against a local HTTPS server under the real update host.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/state.h"
#include "platform/net.h"
#include "platform/runloop.h"
#include "platform/sim/desktop.h"
#include "platform/system.h"
#include "services/updater.h"
#include "support/server_faults.h"
#include "support/sim_fixture.h"

namespace {

using namespace orvessa;

struct VersionCase {
  const char* a;
  const char* b;
  bool greater;
};

TEST(VerGT, ComparesPieceByPieceAsNumbers) {
  // Empty pieces are dropped: "1..2" is compared as 1, 2 and beats 1.1, which 1, 0, 2 would not.
  // Missing pieces count as 0, so 1.0 and 1.0.0 are equal and neither is greater. A piece that is
  // not a whole number reads 0, hence "1.1-beta" does not beat 1.0. One sign is accepted, a blank
  // or a second sign is not. The limits are those of a signed 64-bit integer: 9223372036854775807
  // still counts, one more reads 0.
  const VersionCase cases[] = {
      {"1.10", "1.9", true},
      {"1.9", "1.10", false},
      {"1.0.1", "1.0", true},
      {"1.0", "1.0.0", false},
      {"2", "1.9.9", true},
      {"1.0", "1.0", false},
      {"1.1-beta", "1.0", false},
      {"r2.0", "1.0", false},
      {"1..2", "1.1", true},
      {".1.2.", "1.1", true},
      {"1.+1", "1.0", true},
      {"1.-1", "1.0", false},
      {"1.+-1", "1.0", false},
      {"1.+", "1.0", false},
      {"1. 1", "1.0", false},
      {"01.2", "1.1", true},
      {"1.1234567890123456789012345", "1.0", false},
      {"1.9223372036854775807", "1.9223372036854775806", true},
      {"1.9223372036854775808", "1.0", false},
      {"1.-9223372036854775808", "1.-9223372036854775807", false},
      {"1.-9223372036854775807", "1.-9223372036854775808", true},
      {"", "", false},
      {"1", "", true},
      {"0.0", "", false},
      {"", "...", false},
  };
  for (const auto& c : cases) EXPECT_EQ(verGT(c.a, c.b), c.greater) << c.a << " > " << c.b;
}

// A checker booted by the start-up, whose update host leads to a local server.
class UpdaterTest : public testing_support::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    server.serve();
    // Installed before the launch, so that a result applied during start-up would be recorded as
    // well.
    Updater::setResultSink([this](const Updater& u) { results.push_back(u.status()); });
    ASSERT_FALSE(launch({"--debug"}).exited);
    ASSERT_TRUE(updater);
  }
  void TearDown() override {
    // The sink captures this fixture, so it is removed before the fixture and its results go away.
    Updater::setResultSink(nullptr);
    SimTest::TearDown();
  }

  // A check, waited for: virtual time does not move until its result is applied.
  void checkNow() {
    // check() only starts the request. The status is "checking" until the run loop delivers the
    // result, which runPending() brings about.
    updater->check();
    EXPECT_EQ(updater->status(), "checking");
    sim::runPending();
  }

  sim::LocalServer server{ORVESSA_UPDATE_HOST};
  std::vector<std::string> results;  // the status after each applied result
};

TEST_F(UpdaterTest, TheStartUpCreatesAnIdleCheckerThatAsksNothing) {
  // Five virtual seconds go by without a request, so neither the launch nor a timer within that
  // span starts a check.
  sim::advance(5);
  EXPECT_FALSE(updater->available());
  EXPECT_EQ(updater->latest(), "");
  EXPECT_EQ(updater->notes(), "");
  EXPECT_EQ(updater->status(), "");
  EXPECT_EQ(updater->url, "");
  EXPECT_EQ(server.requests(), 0);
  EXPECT_EQ(UPDATE_URL, "https://" ORVESSA_UPDATE_HOST "/latest.json");
}

struct ReplyCase {
  const char* what;
  std::string body;
  int httpStatus;
  const char* status;
  bool available;
  const char* latest;
  const char* url;
  const char* notes;
};

TEST_F(UpdaterTest, CompletedChecksReadTheReply) {
  const std::string newer = R"({"version":"1.0.1","url":"https://orvessa.com/dl/1.0.1.dmg","notes":"Faster."})";
  // The HTTP status does not decide the outcome: a valid object sent with 500 counts, and the 502
  // page fails because it is not JSON. Only a non-empty string as "version" at the top level is
  // accepted, while a "url" or "notes" of another type just reads as empty. The explicit length 24
  // covers the 19 characters of the object, the NUL and "junk"; without it the string would end at
  // the NUL. The spaces in the last case are valid JSON after an object, so only the size makes
  // that reply fail.
  const ReplyCase cases[] = {
      {"the running version", R"({"version":"1.0"})", 200, "uptodate", false, "", "", ""},
      {"an older version", R"({"version":"0.9.9","url":"https://x/","notes":"n"})", 200, "uptodate", false, "", "",
       ""},
      {"a newer version", newer, 200, "", true, "1.0.1", "https://orvessa.com/dl/1.0.1.dmg", "Faster."},
      {"a newer version alone", R"({"version":"2"})", 200, "", true, "2", "", ""},
      {"members that are not strings", R"({"version":"2","url":5,"notes":["x"],"x":{"version":"3"}})", 200, "",
       true, "2", "", ""},
      {"a version that is a number", R"({"version":2})", 200, "failed", false, "", "", ""},
      {"an empty version", R"({"version":""})", 200, "failed", false, "", "", ""},
      {"a version one level down", R"({"release":{"version":"2"}})", 200, "failed", false, "", "", ""},
      {"a top-level array", R"([{"version":"2"}])", 200, "failed", false, "", "", ""},
      {"a top-level string", R"("2")", 200, "failed", false, "", "", ""},
      {"an empty body", "", 200, "failed", false, "", "", ""},
      {"an HTML error page", "<html><body><h1>502 Bad Gateway</h1></body></html>", 502, "failed", false, "", "", ""},
      {"a cut-off object", R"({"version":"2")", 200, "failed", false, "", "", ""},
      {"broken UTF-8", "{\"version\":\"2\",\"notes\":\"\xff\"}", 200, "failed", false, "", "", ""},
      {"bytes after a NUL", std::string("{\"version\":\"1.0.1\"}\0junk", 24), 200, "failed", false, "", "", ""},
      {"a 500 status with a valid object", R"({"version":"1.2"})", 500, "", true, "1.2", "", ""},
      {"a body over the limit", newer + std::string(net::Session::kMaxBody, ' '), 200, "failed", false, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new checker for each case, because a release found by one check stays in latest, url and
    // notes through later failures.
    updater = std::make_shared<Updater>();
    server.reply(c.body, c.httpStatus);
    checkNow();
    EXPECT_EQ(updater->status(), c.status);
    EXPECT_EQ(updater->available(), c.available);
    EXPECT_EQ(updater->latest(), c.latest);
    EXPECT_EQ(updater->url, c.url);
    EXPECT_EQ(updater->notes(), c.notes);
  }
  EXPECT_EQ(results.size(), std::size(cases)) << "one result for each check";
}

TEST_F(UpdaterTest, AFailedOrUpToDateCheckKeepsTheReleaseFoundBefore) {
  sim::setLoaderTimeout(0.2);
  server.reply(R"({"version":"1.1","url":"https://orvessa.com/1.1","notes":"New."})");
  checkNow();
  ASSERT_TRUE(updater->available());
  auto expectKept = [&] {
    EXPECT_EQ(updater->latest(), "1.1");
    EXPECT_EQ(updater->url, "https://orvessa.com/1.1");
    EXPECT_EQ(updater->notes(), "New.");
  };

  server.silent();
  // Lets the run loop return while the request is still open, so the state in the middle of a
  // check can be looked at.
  sim::setTimeWaitsForRequests(false);
  updater->check();
  sim::runPending();
  EXPECT_EQ(updater->status(), "checking");
  EXPECT_TRUE(updater->available()) << "an announced update stays announced during a check";
  expectKept();

  sim::setTimeWaitsForRequests(true);
  sim::runPending();  // the silent server's time-out
  EXPECT_EQ(updater->status(), "failed");
  // The failure withdraws the offer, but the texts of the release found before stay as they were.
  EXPECT_FALSE(updater->available());
  expectKept();

  server.reply(R"({"version":"1.0"})");
  checkNow();
  EXPECT_EQ(updater->status(), "uptodate");
  EXPECT_FALSE(updater->available());
  expectKept();
}

TEST_F(UpdaterTest, TransportFailuresFailTheCheck) {
  sim::setLoaderTimeout(0.2);
  for (const auto& fault : testing_support::kServerFaults) {
    SCOPED_TRACE(fault.what);
    // The reply underneath announces a newer version, so a fault that did not take effect would
    // show up as an available update.
    testing_support::breakServer(server, fault, R"({"version":"2"})");
    checkNow();
    EXPECT_EQ(updater->status(), "failed");
    EXPECT_FALSE(updater->available());
  }
}

TEST_F(UpdaterTest, NothingListeningFailsTheCheck) {
  int port;
  {
    // The server lives only for this block. Its port was just in use and has no listener once the
    // block ends, and the host is then routed there instead of to the fixture's server.
    sim::LocalServer gone(ORVESSA_UPDATE_HOST);
    port = gone.port();
  }
  sim::routeHost(ORVESSA_UPDATE_HOST, port);
  checkNow();
  EXPECT_EQ(updater->status(), "failed");
}

TEST_F(UpdaterTest, TheMainThreadNeverWaitsForTheServer) {
  server.silent();
  sim::setTimeWaitsForRequests(false);
  // Measured on the real clock, while advance() moves only virtual time: 120 virtual seconds must
  // pass in under two real ones, with the request still unanswered.
  const auto start = std::chrono::steady_clock::now();
  updater->check();
  sim::runPending();
  sim::advance(120);  // virtual time, past the platform's time-out
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(updater->status(), "checking");
  EXPECT_TRUE(results.empty());
}

TEST_F(UpdaterTest, AnAddressThatDoesNotParseFailsAtOnceWithoutARequest) {
  UPDATE_URL = "https://" ORVESSA_UPDATE_HOST "/latest json";
  updater->check();
  // Checked without running the loop in between, so the failure is applied inside check() itself.
  // It still goes through the result sink.
  EXPECT_EQ(updater->status(), "failed");
  EXPECT_EQ(results, std::vector<std::string>{"failed"});
  sim::advance(1);
  EXPECT_EQ(server.requests(), 0);
}

TEST_F(UpdaterTest, TwoChecksInFlightEachApplyTheirOwnResultAndTheLastStands) {
  server.silent();
  sim::setLoaderTimeout(0.5);
  sim::setTimeWaitsForRequests(false);
  updater->check();
  // The first request must have reached the silent server before the reply is changed, or it could
  // be answered too. The wait is in real time because the server does not follow the virtual
  // clock, and it is limited to five seconds.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (server.requests() == 0 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  ASSERT_EQ(server.requests(), 1);
  server.reply(R"({"version":"1.0.1"})");
  updater->check();

  sim::setTimeWaitsForRequests(true);
  sim::runPending();
  // The second check finishes first, and its empty status stands for an available update. The
  // first check's time-out then overwrites the status and withdraws the offer, but leaves latest
  // at "1.0.1".
  EXPECT_EQ(results, (std::vector<std::string>{"", "failed"})) << "the reply first, the silent one's time-out last";
  EXPECT_EQ(updater->status(), "failed");
  EXPECT_FALSE(updater->available());
  EXPECT_EQ(updater->latest(), "1.0.1");
}

TEST_F(UpdaterTest, ACheckInFlightWhenTheProgramEndsAppliesNothing) {
  server.silent();
  sim::setLoaderTimeout(0.2);
  // Keeps the first program's checker alive, so that it can still be examined after the second
  // launch has put another in updater.
  auto old = updater;
  // The two blocks run in the order queued, so the program ends with the check just sent.
  rl::async([] { updater->check(); });
  rl::async([] { sys::exitProcess(0); });
  sim::advance(1);
  EXPECT_FALSE(sim::programRunning());
  ASSERT_FALSE(launch({"--debug"}).exited);
  // Goes past the 0.2 second time-out. The old checker still reading "checking" shows that the
  // outcome was not applied to it, nor to the new one.
  sim::advance(1);
  EXPECT_EQ(old->status(), "checking");
  EXPECT_EQ(updater->status(), "");
  EXPECT_TRUE(results.empty());
}

TEST_F(UpdaterTest, TheDownloadOpensOnlyAWebAddress) {
  struct Case {
    const char* url;
    std::string opens;
  };
  // The address opens only when it parses, its scheme is http or https in either letter case, and
  // it has a host. Anything else, the empty address included, leads to the home page, so a press
  // opens one page in every case.
  const Case cases[] = {
      {"", HOME_PAGE},
      {"https://orvessa.com/dl/1.0.1.dmg", "https://orvessa.com/dl/1.0.1.dmg"},
      {"HTTP://orvessa.com/dl", "HTTP://orvessa.com/dl"},
      {"file:///Applications/Utilities/Terminal.app", HOME_PAGE},
      {"x-custom://run?cmd=rm", HOME_PAGE},
      {"javascript:alert(1)", HOME_PAGE},
      {"https://orvessa.com/a b", HOME_PAGE},
      {"orvessa.com/dl", HOME_PAGE},
      {"https://", HOME_PAGE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    updater->url = c.url;
    // The list of opened addresses grows over the cases, so each one looks at the growth and the
    // last entry.
    const auto before = sim::openedURLs().size();
    updater->openDownload();
    const auto opened = sim::openedURLs();
    ASSERT_EQ(opened.size(), before + 1);
    EXPECT_EQ(opened.back(), c.opens);
  }
}

}  // namespace
