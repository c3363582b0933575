// Real child processes, started with posix_spawn and reaped with waitpid.
#include "platform/posix/processes.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace {

// Once a child is reaped its pid may be given to another process, so each waitpid here runs only
// while running_ is true, and finish clears it.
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
    // A signal handler can interrupt the wait before the child ends; the loop then waits again.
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
  // Stays 0 until waitUntilExit or isRunning has seen the child end.
  int terminationStatus() override { return status_; }

 private:
  void finish(int status) {
    running_ = false;
    // An exit code is kept as it is; death by signal adds 128, so SIGKILL (9) gives 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : status;
  }
  pid_t pid_;
  bool running_ = true;
  int status_ = 0;
};

}  // namespace

namespace posix {

std::shared_ptr<sys::Task> spawnTask(const std::string& path, const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns an error number rather than setting errno, and takes the path literally
  // without searching PATH.
  if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return nullptr;
  return std::make_shared<RealTask>(pid);
}

}  // namespace posix
