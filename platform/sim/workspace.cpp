// Running applications: the simulated ones, the program itself once launched and,
// when hosted for real, the copy that holds the instance lock (platform/posix).
#include "platform/workspace.h"

#include "platform/posix/instance_lock.h"
#include "platform/sim/internal.h"
#include "platform/sim/workspace_control.h"
#include "platform/sim/workspace_internal.h"
#include "platform/system.h"

namespace {

ws::RunningApplication hostedCopy(std::int32_t pid) {
  return {sim::detail::process().bundleId, "Orvessa", ws::ActivationPolicy::accessory, pid};
}

// One copy runs per home folder, since that is where its settings and login item
// live (platform/posix holds the lock).
std::string instanceFolder() {
  return sys::homeFolder() + "/Library/Application Support/" + sim::detail::process().bundleId;
}

}  // namespace

namespace ws {

std::vector<RunningApplication> runningApplications() {
  const auto& p = sim::detail::process();
  // A copy, so the program and the hosted copies added below never enter the stored list.
  std::vector<RunningApplication> out = sim::detail::workspace().apps;
  if (p.self) out.push_back(*p.self);
  if (p.realHost) {
    auto copies = posix::instanceLockHolders(instanceFolder());
    // Reached only when the lock gives no answer; an answer that lists no holders stands.
    if (!copies) copies = posix::otherLiveCopies();
    for (std::int32_t pid : *copies) out.push_back(hostedCopy(pid));
  }
  return out;
}

std::vector<RunningApplication> runningApplicationsWithBundleIdentifier(std::string_view bundleId) {
  std::vector<RunningApplication> out;
  // An application without an identifier never matches, not even an empty bundleId.
  for (auto& app : runningApplications())
    if (app.bundleIdentifier && *app.bundleIdentifier == bundleId) out.push_back(std::move(app));
  return out;
}

// The state holds only a pid, looked up in the current list at each call: with 200 stored and no
// application 200 running, the result is nothing.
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

// Assigns into the one instance, so references from workspace() stay valid while the lists,
// observers and URL sink are emptied and both counters return to 1.
void resetWorkspace(bool) { workspace() = Workspace{}; }

bool programFrontmost() {
  const auto& self = process().self;
  const auto front = ws::frontmostApplication();
  return self && front && front->processIdentifier == self->processIdentifier;
}

// Needs process().self still set: without it the pid cannot be compared and frontmost stays.
// Simulated applications and their windows are kept.
void endWorkspaceProgram(int) {
  auto& w = workspace();
  w.observers.clear();
  const auto& self = process().self;
  if (self && w.frontmost == self->processIdentifier) w.frontmost.reset();
}

void claimInstance() { (void)posix::instanceLockHolders(instanceFolder()); }

}  // namespace detail

void addApp(const ws::RunningApplication& app) { detail::workspace().apps.push_back(app); }

bool removeApp(std::int32_t pid) {
  auto& w = detail::workspace();
  // addApp() accepts the same pid twice; every entry with it goes here.
  auto n = std::erase_if(w.apps, [pid](const ws::RunningApplication& a) { return a.processIdentifier == pid; });
  // Done even when n is 0, as for the program itself, which is listed apart from apps.
  if (w.frontmost == pid) w.frontmost.reset();
  return n > 0;
}

void setFrontmost(std::optional<std::int32_t> pid) { detail::workspace().frontmost = pid; }

}  // namespace sim
