// Control API of the simulated workspace: application windows, activation and
// opened URLs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events.h"
#include "platform/geometry.h"
#include "platform/workspace.h"

namespace sim {

// --- applications -------------------------------------------------------------
void addApp(const ws::RunningApplication& app);
bool removeApp(std::int32_t pid);
void setFrontmost(std::optional<std::int32_t> pid);

// Puts a window of the application with that process identifier in front of
// every other window. Layer 0 holds normal application windows.
void addWindow(std::int32_t ownerPid, cg::Rect bounds, std::int64_t layer = 0);
// Puts a description in front as it is, for descriptions the window server
// would not make.
void addWindowInfo(cg::WindowInfo info);
// Windows stay listed after their application quits until they are removed here.
void removeWindows(std::int32_t ownerPid);
void setWindowListAvailable(bool available);

// Activates as the workspace does (frontmost, then the activation notification).
bool activateApp(std::int32_t pid);

// Every URL opened since reset(), in order.
std::vector<std::string> openedURLs();
void setOpenURLSink(std::function<void(std::string_view url)> sink);

}  // namespace sim
