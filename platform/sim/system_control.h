// Control API of the simulated system services: the Accessibility permission, the
// preferred languages, the home folder and what the program writes to standard error.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/host.h"

namespace sim {

void setAccessibility(bool granted);
bool accessibility();
void setPreferredLanguages(std::vector<std::string> languages);
// The preferred languages when none are set: the tags the locale variables give.
using posix::languagesFromEnvironment;
void setHome(std::string path);
// The program's executable on the simulated desktop.
inline constexpr const char* kSimulatedExecutablePath = "/Applications/Orvessa.app/Contents/MacOS/Orvessa";

// Told of every child process the program starts, with its path and arguments.
void setRunSink(std::function<void(const std::string& path, const std::vector<std::string>& args)> sink);

// --- the service manager ----------------------------------------------------------------
// It answers the service tool's "bootstrap gui/UID PLIST" and "kickstart -k
// gui/UID/LABEL", keeps the loaded jobs of the user's session, starts a job's program
// at load when it says RunAtLoad, and again after an unsuccessful end when its
// KeepAlive says SuccessfulExit false.
// A login: a fresh session that loads every agent file in ~/Library/LaunchAgents.
void login();
std::vector<std::string> loadedJobs();  // their labels
// The running program is killed by a signal (9 unless told otherwise).
void crashProgram(int signal = 9);
// Told of each start of the program by the service manager: a fresh process, or a
// copy that met the running program and ended at once with status 0.
void setServiceSink(std::function<void(std::string_view event)> sink);

// Receives each write of the program to standard error (whole writes).
void setStderrSink(std::function<void(std::string_view)> sink);
std::vector<std::string> stderrLines();  // every line written since reset()
// Off: lines written are no longer kept (the sink still receives every write), so
// that a long run keeps nothing. On again after reset(); the hosted program starts with
// it off.
void setStderrLinesKept(bool kept);

}  // namespace sim
