// The system services of the simulated desktop: the home folder, the arguments, the
// program's standard error (kept for the control API), the simulated permission and
// languages, and the program's end. Files are the machine's own (platform/posix).
#include "platform/system.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/posix/host.h"
#include "platform/sim/internal.h"
#include "platform/sim/system_control.h"

namespace {

// The system family: the home folder, the Accessibility permission, the preferred
// languages and standard error.
struct System {
  std::string home;
  std::string createdHome;  // a temporary home made by a reset, removed by the next
  bool accessibility = true;
  std::optional<std::vector<std::string>> languages;
  std::vector<std::string> stderrLines;
  bool stderrLinesKept = true;  // never by the hosted program
  std::string stderrPartial;
  std::function<void(std::string_view)> stderrSink;
  std::string stderrFile;  // where the service manager sent the program's standard error, if it did
};

System& systemState() {
  static System instance;
  return instance;
}

void removeCreatedHome() {
  auto& s = systemState();
  if (s.createdHome.empty()) return;
  // The settings store writes its last change as it goes: it goes first, or that write
  // would make the folder again.
  sim::detail::settingsHomeChanged();
  std::error_code ec;
  std::filesystem::remove_all(s.createdHome, ec);
  s.createdHome.clear();
}

}  // namespace

namespace sim::detail {

void resetSystem(bool hosted) {
  removeCreatedHome();
  sim::setRunSink(nullptr);
  // The last temporary home goes when the process ends. The settings store is made to
  // exist first, so that at the end it is still there to be let go before the home.
  static const bool cleanUpAtExit = (sim::detail::settingsHomeChanged(), std::atexit(removeCreatedHome) == 0);
  (void)cleanUpAtExit;
  auto& s = systemState();
  s = System{};
  if (hosted) {
    // In the debug form it writes a line per touch report for as long as it runs.
    s.stderrLinesKept = false;
    s.home = posix::userHome();
    return;
  }
  std::string tmpl = (std::filesystem::temp_directory_path() / "orvessa-home-XXXXXX").string();
  if (char* dir = ::mkdtemp(tmpl.data())) s.createdHome = dir;
  s.home = s.createdHome.empty() ? std::string("/tmp") : s.createdHome;
  // Laid out as a user's home on the platform is.
  for (const char* folder : {"/Library/Preferences", "/Library/LaunchAgents", "/Library/Application Support"})
    sys::createFolder(s.home + folder);
}

void sendStderrTo(std::string path) { systemState().stderrFile = std::move(path); }

}  // namespace sim::detail

namespace sys {

std::string homeFolder() { return systemState().home; }

std::vector<std::string> arguments() { return sim::detail::process().args; }

// On the simulated desktop the user is the platform's first user, whoever runs the host.
std::uint32_t uid() { return sim::detail::process().realHost ? static_cast<std::uint32_t>(::getuid()) : 501; }

void writeStderr(std::string_view utf8) {
  auto& w = systemState();
  // Keep the lines for the control API; a write may hold several lines or part of one.
  // The hosted program keeps none, nor does a driver that reads its writes from the sink.
  if (w.stderrLinesKept) {
    w.stderrPartial.append(utf8);
    std::size_t start = 0;
    for (std::size_t nl; (nl = w.stderrPartial.find('\n', start)) != std::string::npos; start = nl + 1)
      w.stderrLines.push_back(w.stderrPartial.substr(start, nl - start));
    w.stderrPartial.erase(0, start);
  }

  if (!w.stderrFile.empty()) {
    // Appended as the service manager's log does; a file that cannot be opened loses the text.
    if (FILE* f = std::fopen(w.stderrFile.c_str(), "ab")) {
      std::fwrite(utf8.data(), 1, utf8.size(), f);
      std::fclose(f);
    }
  }
  if (auto& sink = w.stderrSink) {
    sink(utf8);
    return;
  }
  posix::writeStandardError(utf8);
}

std::string mainExecutablePath() {
  // The simulated program lives where an installed copy of it would.
  if (!sim::detail::process().realHost) return sim::kSimulatedExecutablePath;
  return posix::executablePath();
}

std::vector<std::string> preferredLanguages() {
  const auto& s = systemState();
  if (s.languages) return *s.languages;
  return posix::languagesFromEnvironment();
}

bool isProcessTrusted() { return systemState().accessibility; }

void exitProcess(int status) {
  // Hosted for real, the process ends. On the simulated desktop only the program
  // ends: what it owned goes, and the desktop can start it again.
  if (sim::detail::process().realHost) std::exit(status);
  sim::detail::endProgram(status);
  throw sim::detail::ProcessExit{status};
}

}  // namespace sys

namespace sim {

void setStderrSink(std::function<void(std::string_view)> sink) { systemState().stderrSink = std::move(sink); }

std::vector<std::string> stderrLines() { return systemState().stderrLines; }
void setStderrLinesKept(bool kept) { systemState().stderrLinesKept = kept; }

void setAccessibility(bool granted) { systemState().accessibility = granted; }
bool accessibility() { return systemState().accessibility; }
void setPreferredLanguages(std::vector<std::string> languages) { systemState().languages = std::move(languages); }

void setHome(std::string path) {
  systemState().home = std::move(path);
  detail::settingsHomeChanged();
}

}  // namespace sim
