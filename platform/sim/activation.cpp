// Application lookup by process identifier, activation with its notification,
// and the windows of the simulated applications.
#include <algorithm>

#include "platform/events.h"
#include "platform/runloop.h"
#include "platform/sim/internal.h"
#include "platform/sim/workspace_internal.h"
#include "platform/sim/workspace_control.h"
#include "platform/workspace.h"

namespace {

// Only queues work while walking the observers, so no callback can change the map during the loop.
// Each queued block carries its own copy of the note and finds its observer again by token, so one
// removed in the meantime is skipped.
void postNotification(const ws::Notification& note) {
  for (const auto& [token, entry] : sim::detail::workspace().observers) {
    if (entry.first != note.name) continue;
    // Delivered on the main queue, to the observer still registered by then.
    rl::async([token = token, note] {
      auto& observers = sim::detail::workspace().observers;
      auto it = observers.find(token);
      if (it == observers.end()) return;
      // Copied out of the map first: the callback may remove its own observer, which would destroy
      // the function while it runs.
      auto block = it->second.second;
      block(note);
    });
  }
}

}  // namespace

namespace cg {

// Nothing means the list is unavailable; an empty list is the answer for any query relative to a
// window.
std::optional<std::vector<WindowInfo>> windowListCopyWindowInfo(WindowListOption, WindowID relativeToWindow) {
  const auto& w = sim::detail::workspace();
  if (!w.windowListAvailable) return std::nullopt;
  // Every simulated window is on screen, so the options select the same list.
  if (relativeToWindow != kNullWindowID) return std::vector<WindowInfo>{};
  return w.windows;
}

}  // namespace cg

namespace ws {

std::optional<RunningApplication> runningApplicationWithProcessIdentifier(std::int32_t pid) {
  for (auto& app : runningApplications())
    if (app.processIdentifier == pid) return app;
  return std::nullopt;
}

// The application is looked up again by its pid, so the notification carries the current record,
// not the caller's copy. False only when no running application has that pid.
bool activate(const RunningApplication& app, ActivationOptions) {
  auto running = runningApplicationWithProcessIdentifier(app.processIdentifier);
  if (!running) return false;
  auto& w = sim::detail::workspace();
  // The system posts the notification only when the active application changes.
  if (w.frontmost == running->processIdentifier) return true;
  // Set before posting, so observers already find the new application in front.
  w.frontmost = running->processIdentifier;
  postNotification({std::string(kDidActivateApplicationNotification), {{std::string(kApplicationKey), *running}}});
  return true;
}

ObserverToken addObserver(std::string_view name, std::function<void(const Notification&)> block) {
  auto& w = sim::detail::workspace();
  // Tokens count up, so a notification still queued for a removed observer does not reach one
  // added later.
  ObserverToken token = w.nextObserverToken++;
  w.observers[token] = {std::string(name), std::move(block)};
  return token;
}

void removeObserver(ObserverToken token) { sim::detail::workspace().observers.erase(token); }

}  // namespace ws

namespace sim {

// The owner's name is looked up once, now: an owner that is not running, or has no name, leaves
// the key out.
void addWindow(std::int32_t ownerPid, cg::Rect bounds, std::int64_t layer) {
  auto& w = detail::workspace();
  cg::WindowInfo info{{cg::kWindowNumber, w.nextWindowNumber++},
                      {cg::kWindowLayer, layer},
                      {cg::kWindowOwnerPID, std::int64_t{ownerPid}},
                      {cg::kWindowBounds, cg::rectCreateDictionaryRepresentation(bounds)}};
  if (auto app = ws::runningApplicationWithProcessIdentifier(ownerPid); app && app->localizedName)
    info[cg::kWindowOwnerName] = *app->localizedName;
  // New windows go in front, so the list runs from newest to oldest.
  w.windows.insert(w.windows.begin(), std::move(info));
}

// Taken as given, with no number or owner filled in; without an owner pid, removeWindows passes it
// over.
void addWindowInfo(cg::WindowInfo info) {
  auto& windows = detail::workspace().windows;
  windows.insert(windows.begin(), std::move(info));
}

void removeWindows(std::int32_t ownerPid) {
  std::erase_if(detail::workspace().windows, [ownerPid](const cg::WindowInfo& info) {
    auto it = info.find(cg::kWindowOwnerPID);
    return it != info.end() && it->second == cg::WindowInfoValue(std::int64_t{ownerPid});
  });
}

void setWindowListAvailable(bool available) { detail::workspace().windowListAvailable = available; }

// Also true, with no notification, when the application is already in front.
bool activateApp(std::int32_t pid) {
  auto app = ws::runningApplicationWithProcessIdentifier(pid);
  return app && ws::activate(*app, 0);
}

}  // namespace sim
