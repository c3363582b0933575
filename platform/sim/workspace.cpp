// Running applications: the simulated ones, the program itself once launched and,
// when hosted for real, the other live processes of this executable.
#include "platform/workspace.h"

#include <unistd.h>

#include <filesystem>

#include "platform/sim/internal.h"
#include "platform/system.h"

namespace {

std::vector<ws::RunningApplication> otherLiveCopies() {
  std::vector<ws::RunningApplication> out;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return out;
  const auto& w = sim::detail::world();
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const int pid = std::stoi(name);
    if (pid == ::getpid()) continue;
    std::error_code linkError;
    // A zombie's executable link cannot be read, so only live processes count.
    if (fs::read_symlink(entry.path() / "exe", linkError) != self || linkError) continue;
    out.push_back({w.bundleId, "Orvessa", ws::ActivationPolicy::accessory, pid});
  }
  return out;
}

}  // namespace

namespace ws {

std::vector<RunningApplication> runningApplications() {
  const auto& w = sim::detail::world();
  std::vector<RunningApplication> out = w.apps;
  if (w.self) out.push_back(*w.self);
  if (w.realHost)
    for (auto& copy : otherLiveCopies()) out.push_back(std::move(copy));
  return out;
}

std::vector<RunningApplication> runningApplicationsWithBundleIdentifier(std::string_view bundleId) {
  std::vector<RunningApplication> out;
  for (auto& app : runningApplications())
    if (app.bundleIdentifier && *app.bundleIdentifier == bundleId) out.push_back(std::move(app));
  return out;
}

std::optional<RunningApplication> frontmostApplication() {
  const auto& w = sim::detail::world();
  if (!w.frontmost) return std::nullopt;
  for (const auto& app : runningApplications())
    if (app.processIdentifier == *w.frontmost) return app;
  return std::nullopt;
}

bool openURL(const std::string& url) {
  // Any address with a scheme has a handler on the simulated desktop.
  const auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  sim::detail::world().openedURLs.push_back(url);
  return true;
}

}  // namespace ws

namespace sim {
std::vector<std::string> openedURLs() { return detail::world().openedURLs; }
}  // namespace sim
