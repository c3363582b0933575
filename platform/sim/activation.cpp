// Application lookup by process identifier, activation with its notification,
// and the windows of the simulated applications.
#include <algorithm>

#include "platform/events.h"
#include "platform/runloop.h"
#include "platform/sim/internal.h"
#include "platform/sim/workspace_control.h"
#include "platform/workspace.h"

namespace {

void postNotification(const ws::Notification& note) {
  for (const auto& [token, entry] : sim::detail::world().wsObservers) {
    if (entry.first != note.name) continue;
    // Delivered on the main queue, to the observer still registered by then.
    rl::async([token = token, note] {
      auto& observers = sim::detail::world().wsObservers;
      auto it = observers.find(token);
      if (it == observers.end()) return;
      auto block = it->second.second;
      block(note);
    });
  }
}

}  // namespace

namespace ws {

std::optional<RunningApplication> runningApplicationWithProcessIdentifier(std::int32_t pid) {
  for (auto& app : runningApplications())
    if (app.processIdentifier == pid) return app;
  return std::nullopt;
}

bool activate(const RunningApplication& app, ActivationOptions) {
  auto running = runningApplicationWithProcessIdentifier(app.processIdentifier);
  if (!running) return false;
  auto& w = sim::detail::world();
  // The system posts the notification only when the active application changes.
  if (w.frontmost == running->processIdentifier) return true;
  w.frontmost = running->processIdentifier;
  postNotification({std::string(kDidActivateApplicationNotification), {{std::string(kApplicationKey), *running}}});
  return true;
}

ObserverToken addObserver(std::string_view name, std::function<void(const Notification&)> block) {
  auto& w = sim::detail::world();
  ObserverToken token = w.nextObserverToken++;
  w.wsObservers[token] = {std::string(name), std::move(block)};
  return token;
}

void removeObserver(ObserverToken token) { sim::detail::world().wsObservers.erase(token); }

}  // namespace ws

namespace sim {

void addWindow(std::int32_t ownerPid, cg::Rect bounds, std::int64_t layer) {
  auto& w = detail::world();
  cg::WindowInfo info{{cg::kWindowNumber, w.nextWindowNumber++},
                      {cg::kWindowLayer, layer},
                      {cg::kWindowOwnerPID, std::int64_t{ownerPid}},
                      {cg::kWindowBounds, cg::rectCreateDictionaryRepresentation(bounds)}};
  if (auto app = ws::runningApplicationWithProcessIdentifier(ownerPid); app && app->localizedName)
    info[cg::kWindowOwnerName] = *app->localizedName;
  w.windows.insert(w.windows.begin(), std::move(info));
}

void addWindowInfo(cg::WindowInfo info) {
  auto& windows = detail::world().windows;
  windows.insert(windows.begin(), std::move(info));
}

void removeWindows(std::int32_t ownerPid) {
  std::erase_if(detail::world().windows, [ownerPid](const cg::WindowInfo& info) {
    auto it = info.find(cg::kWindowOwnerPID);
    return it != info.end() && it->second == cg::WindowInfoValue(std::int64_t{ownerPid});
  });
}

void setWindowListAvailable(bool available) { detail::world().windowListAvailable = available; }

bool activateApp(std::int32_t pid) {
  auto app = ws::runningApplicationWithProcessIdentifier(pid);
  return app && ws::activate(*app, 0);
}

}  // namespace sim
