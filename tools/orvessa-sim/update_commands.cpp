// The update server that the scenario's update host leads to, and the checker's
// two actions. Each applied result of a check is one "update" note.
#include <memory>

#include "platform/sim/desktop.h"
#include "services/updater.h"
#include "tests/support/local_server.h"
#include "tools/orvessa-sim/runner.h"

namespace simtool {

namespace {

// A scenario's loader gives up on a silent server after this much real time; the
// virtual clock does not move meanwhile, so outputs are the same either way.
constexpr double kScenarioTimeout = 1.0;  // seconds

struct UpdateWorld {
  std::unique_ptr<sim::LocalServer> server;  // nothing listens while it is absent

  explicit UpdateWorld(Runner& runner) {
    sim::setLoaderTimeout(kScenarioTimeout);
    orvessa::Updater::setResultSink([&runner](const orvessa::Updater& u) {
      runner.note("update status=" + u.status() + " available=" + (u.available() ? "true" : "false") +
                  " latest=" + oneLine(u.latest()));
    });
  }
  ~UpdateWorld() { orvessa::Updater::setResultSink(nullptr); }

  // The server, started on first use or after "off", routed and trusted.
  sim::LocalServer& running() {
    if (!server) {
      server = std::make_unique<sim::LocalServer>(ORVESSA_UPDATE_HOST);
      server->serve();
    }
    return *server;
  }
};

// A word that names a file, by an absolute path or beside the scenario, is that
// file's bytes; any other word is the body itself.
std::string bodyOf(const Runner& runner, const std::string& word) { return runner.readFile(word).value_or(word); }

constexpr const char* kServerUsage = "update-server reply FILE|\"TEXT\" [status=N] | silent | off | untrusted";

void serverCommand(UpdateWorld& world, Runner& runner, const Args& args) {
  if (args.empty()) throw CommandError{kServerUsage};
  if (args[0] == "reply") {
    if (args.size() < 2) throw CommandError{kServerUsage};
    Options o = parseOptions(args, 2);
    const long long status = parseInteger(o.take("status").value_or("200"), "status");
    o.finish();
    if (status < 100 || status > 999) throw CommandError{"status out of range: " + std::to_string(status)};
    auto& server = world.running();
    server.untrusted(false);
    server.reply(bodyOf(runner, args[1]), static_cast<int>(status));
    return;
  }
  if (args.size() != 1) throw CommandError{kServerUsage};
  if (args[0] == "silent") {
    world.running().untrusted(false);
    world.running().silent();
  } else if (args[0] == "untrusted") {
    world.running().untrusted(true);
  } else if (args[0] == "off") {
    world.server.reset();  // the route stays: it leads where nothing listens
  } else {
    throw CommandError{kServerUsage};
  }
}

void updateCommand(Runner&, const Args& args) {
  if (args.size() != 1 || (args[0] != "check" && args[0] != "download")) throw CommandError{"update check|download"};
  if (!sim::programRunning() || !orvessa::updater) throw CommandError{"the program is not running"};
  if (args[0] == "check")
    orvessa::updater->check();
  else
    orvessa::updater->openDownload();
  sim::runPending();  // the check's result, at this virtual time
}

}  // namespace

void addUpdateCommands(Runner& runner) {
  auto world = std::make_shared<UpdateWorld>(runner);
  runner.add("update-server", [world](Runner& r, const Args& args) { serverCommand(*world, r, args); });
  runner.add("update", updateCommand);
}

}  // namespace simtool
