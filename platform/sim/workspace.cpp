// Running applications: the simulated ones, the program itself once launched and,
// when hosted for real, the copy that holds the instance lock.
#include "platform/workspace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/sim/internal.h"
#include "platform/sim/workspace_control.h"
#include "platform/sim/workspace_internal.h"
#include "platform/system.h"

namespace {

ws::RunningApplication hostedCopy(std::int32_t pid) {
  return {sim::detail::process().bundleId, "Orvessa", ws::ActivationPolicy::accessory, pid};
}

// Without a usable lock: other live processes of this executable. Two copies that
// start together may each see the other here, so this is only the fallback.
std::vector<ws::RunningApplication> otherLiveCopies() {
  std::vector<ws::RunningApplication> out;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return out;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const int pid = std::stoi(name);
    if (pid == ::getpid()) continue;
    std::error_code linkError;
    // A zombie's executable link cannot be read, so only live processes count.
    if (fs::read_symlink(entry.path() / "exe", linkError) != self || linkError) continue;
    out.push_back(hostedCopy(pid));
  }
  return out;
}

// One copy runs per home folder, since that is where its settings and login item
// live: the running copy is the process that holds a write lock on a file there.
// The kernel drops the lock when its process ends, however it ends, and tells a
// process that cannot take it which process holds it. A record lock goes to no
// child process, and the descriptor closes on exec.
int lockFd = -1;
bool lockHeld = false;

// The copies the lock shows: none while this process holds it (taking it when it
// is free), else its holder; nothing when no lock can be had here.
std::optional<std::vector<ws::RunningApplication>> copiesByLock() {
  if (lockHeld) return std::vector<ws::RunningApplication>{};
  if (lockFd < 0) {
    const std::string folder = sys::homeFolder() + "/Library/Application Support/" + sim::detail::process().bundleId;
    if (!sys::createFolder(folder)) return std::nullopt;
    lockFd = ::open((folder + "/instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0) return std::nullopt;
  }
  // A holder that ends between the two calls frees the lock: try again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(lockFd, F_SETLK, &whole) == 0) {
      lockHeld = true;
      return std::vector<ws::RunningApplication>{};
    }
    if (errno != EACCES && errno != EAGAIN) return std::nullopt;
    if (::fcntl(lockFd, F_GETLK, &whole) != 0) return std::nullopt;
    if (whole.l_type != F_UNLCK) return std::vector{hostedCopy(whole.l_pid)};
  }
  return std::nullopt;
}

}  // namespace

namespace ws {

std::vector<RunningApplication> runningApplications() {
  const auto& p = sim::detail::process();
  std::vector<RunningApplication> out = sim::detail::workspace().apps;
  if (p.self) out.push_back(*p.self);
  if (p.realHost) {
    auto copies = copiesByLock();
    if (!copies) copies = otherLiveCopies();
    for (auto& copy : *copies) out.push_back(std::move(copy));
  }
  return out;
}

std::vector<RunningApplication> runningApplicationsWithBundleIdentifier(std::string_view bundleId) {
  std::vector<RunningApplication> out;
  for (auto& app : runningApplications())
    if (app.bundleIdentifier && *app.bundleIdentifier == bundleId) out.push_back(std::move(app));
  return out;
}

std::optional<RunningApplication> frontmostApplication() {
  const auto& front = sim::detail::workspace().frontmost;
  if (!front) return std::nullopt;
  for (const auto& app : runningApplications())
    if (app.processIdentifier == *front) return app;
  return std::nullopt;
}

}  // namespace ws

namespace sim {

namespace detail {

Workspace& workspace() {
  static Workspace instance;
  return instance;
}

void resetWorkspace(bool) { workspace() = Workspace{}; }

void endWorkspaceProgram(int) {
  auto& w = workspace();
  w.observers.clear();
  const auto& self = process().self;
  if (self && w.frontmost == self->processIdentifier) w.frontmost.reset();
}

void claimInstance() { (void)copiesByLock(); }

}  // namespace detail

void addApp(const ws::RunningApplication& app) { detail::workspace().apps.push_back(app); }

bool removeApp(std::int32_t pid) {
  auto& w = detail::workspace();
  auto n = std::erase_if(w.apps, [pid](const ws::RunningApplication& a) { return a.processIdentifier == pid; });
  if (w.frontmost == pid) w.frontmost.reset();
  return n > 0;
}

void setFrontmost(std::optional<std::int32_t> pid) { detail::workspace().frontmost = pid; }

}  // namespace sim
