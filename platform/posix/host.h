// What this machine tells of its user and of the running process, for the backend's
// system services (platform/system.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace posix {

// $HOME, else the user's entry in the user database, else /tmp.
std::string userHome();
// The running executable's path; empty when it cannot be read.
std::string executablePath();
// Language tags from the locale variables (LANGUAGE, then the first of LC_ALL,
// LC_MESSAGES and LANG that is set), "fr_FR.UTF-8" giving "fr-FR".
std::vector<std::string> languagesFromEnvironment();
// Writes the bytes to the process's standard error, all of them unless it fails.
void writeStandardError(std::string_view bytes);

}  // namespace posix
