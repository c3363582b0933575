// Child processes on the simulated desktop: the service manager's command-line tool is
// the simulated one; any other program is started for real (platform/posix).
#include <functional>

#include "platform/posix/processes.h"
#include "platform/sim/internal.h"
#include "platform/sim/system_control.h"
#include "platform/system.h"

namespace {

std::function<void(const std::string&, const std::vector<std::string>&)>& runSink() {
  static std::function<void(const std::string&, const std::vector<std::string>&)> sink;
  return sink;
}

// The simulated tool does its work when started and has exited by the time it answers.
class FinishedTask final : public sys::Task {
 public:
  explicit FinishedTask(int status) : status_(status) {}
  void waitUntilExit() override {}
  bool isRunning() override { return false; }
  int terminationStatus() override { return status_; }

 private:
  int status_;
};

}  // namespace

namespace sys {

std::shared_ptr<Task> launchTask(const std::string& path, const std::vector<std::string>& arguments) {
  if (auto& sink = runSink()) sink(path, arguments);
  if (!sim::detail::process().realHost && path == kServiceToolPath)
    return std::make_shared<FinishedTask>(sim::detail::runServiceTool(arguments));
  return posix::spawnTask(path, arguments);
}

}  // namespace sys

namespace sim {

void setRunSink(std::function<void(const std::string&, const std::vector<std::string>&)> sink) {
  runSink() = std::move(sink);
}

}  // namespace sim
