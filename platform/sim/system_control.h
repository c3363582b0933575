// Control API of the simulated system services: the Accessibility permission, the
// preferred languages, the home folder and what the program writes to standard error.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

void setAccessibility(bool granted);
bool accessibility();
void setPreferredLanguages(std::vector<std::string> languages);
// Derives language tags from the locale variables, "fr_FR.UTF-8" giving "fr-FR".
std::vector<std::string> languagesFromEnvironment();
void setHome(std::string path);

// Receives each write of the program to standard error (whole writes).
void setStderrSink(std::function<void(std::string_view)> sink);
std::vector<std::string> stderrLines();  // every line written since reset()

}  // namespace sim
