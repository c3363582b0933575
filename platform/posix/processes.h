// Real child processes, for the backend's sys::launchTask (platform/system.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/system.h"

namespace posix {

// Starts the program at `path` with these arguments (the path is not one of them) as
// a child that inherits standard input, output and error, the environment and the
// working folder; nothing when it cannot be started.
std::shared_ptr<sys::Task> spawnTask(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace posix
