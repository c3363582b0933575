// Child processes: real ones for real programs, and the simulated service manager's
// command-line tool on the simulated desktop.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <functional>

#include "platform/sim/internal.h"
#include "platform/sim/system_control.h"
#include "platform/system.h"

extern char** environ;

namespace {

std::function<void(const std::string&, const std::vector<std::string>&)>& runSink() {
  static std::function<void(const std::string&, const std::vector<std::string>&)> sink;
  return sink;
}

class RealTask final : public sys::Task {
 public:
  explicit RealTask(pid_t pid) : pid_(pid) {}
  ~RealTask() override {
    // A child nobody waited for is still reaped, so that it leaves no zombie.
    if (running_) ::waitpid(pid_, nullptr, WNOHANG);
  }
  void waitUntilExit() override {
    if (!running_) return;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    finish(status);
  }
  bool isRunning() override {
    if (!running_) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) finish(status);
    return running_;
  }
  int terminationStatus() override { return status_; }

 private:
  void finish(int status) {
    running_ = false;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : status;
  }
  pid_t pid_;
  bool running_ = true;
  int status_ = 0;
};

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
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return nullptr;
  return std::make_shared<RealTask>(pid);
}

}  // namespace sys

namespace sim {

void setRunSink(std::function<void(const std::string&, const std::vector<std::string>&)> sink) {
  runSink() = std::move(sink);
}

}  // namespace sim
