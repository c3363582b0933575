// The workspace family's state, shared by its files: the running applications and
// their windows, the frontmost one, observers and opened URLs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/events.h"
#include "platform/workspace.h"

namespace sim::detail {

struct Workspace {
  std::vector<ws::RunningApplication> apps;  // the simulated ones; the program is listed apart
  std::optional<std::int32_t> frontmost;
  std::vector<cg::WindowInfo> windows;  // front to back
  std::int64_t nextWindowNumber = 1;
  bool windowListAvailable = true;
  std::vector<std::string> openedURLs;
  std::function<void(std::string_view)> openURLSink;
  std::map<std::uint64_t, std::pair<std::string, std::function<void(const ws::Notification&)>>> observers;
  std::uint64_t nextObserverToken = 1;
};
Workspace& workspace();
// The program runs and is the frontmost application: keys and the menu bar are its.
bool programFrontmost();

}  // namespace sim::detail
