// Process, files and system checks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

std::string homeFolder();
std::vector<std::string> arguments();  // the program path first
std::int32_t pid();
std::uint32_t uid();

// Writes the bytes to standard error in one write.
void writeStderr(std::string_view utf8);

bool fileExists(const std::string& path);
bool createFolder(const std::string& path);  // with intermediate folders
// Removes what is at the path, whatever it is: a folder with its content, a link (not
// what it leads to).
bool removeItem(const std::string& path);
// Writes to a temporary file beside the target, then renames it over the target.
bool writeFileAtomic(const std::string& path, std::string_view contents);
std::optional<std::string> readFile(const std::string& path);

std::string mainExecutablePath();

// --- child processes ------------------------------------------------------------------
// The system service manager's command-line tool.
inline constexpr const char* kServiceToolPath = "/bin/launchctl";

// A child process. It inherits standard input, output and error, the environment and
// the working folder of the program.
class Task {
 public:
  virtual ~Task() = default;
  virtual void waitUntilExit() = 0;  // blocks until the child has exited
  virtual bool isRunning() = 0;
  // Its exit status once it has exited; a child ended by a signal gives 128 + the signal.
  virtual int terminationStatus() = 0;
};
// Starts the program at `path` with these arguments (the path is not one of them);
// nothing when it cannot be started.
std::shared_ptr<Task> launchTask(const std::string& path, const std::vector<std::string>& arguments);

// The user's preferred languages, most preferred first, as language tags ("fr-FR").
std::vector<std::string> preferredLanguages();

// Whether this process may post input events (never prompts).
bool isProcessTrusted();

[[noreturn]] void exitProcess(int status);

}  // namespace sys
