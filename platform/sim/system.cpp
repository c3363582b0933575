// Process and file services: real files and standard error, the simulated
// permissions and languages.
#include "platform/system.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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
  std::string stderrPartial;
  std::function<void(std::string_view)> stderrSink;
  std::string stderrFile;  // where the service manager sent the program's standard error, if it did
};

System& systemState() {
  static System instance;
  return instance;
}

std::string realHome() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

void removeCreatedHome() {
  auto& s = systemState();
  if (s.createdHome.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(s.createdHome, ec);
  s.createdHome.clear();
}

}  // namespace

namespace sim::detail {

void resetSystem(bool hosted) {
  removeCreatedHome();
  sim::setRunSink(nullptr);
  // The last temporary home goes when the process ends.
  static const bool cleanUpAtExit = std::atexit(removeCreatedHome) == 0;
  (void)cleanUpAtExit;
  auto& s = systemState();
  s = System{};
  if (hosted) {
    s.home = realHome();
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

std::int32_t pid() { return static_cast<std::int32_t>(::getpid()); }

// On the simulated desktop the user is the platform's first user, whoever runs the host.
std::uint32_t uid() { return sim::detail::process().realHost ? static_cast<std::uint32_t>(::getuid()) : 501; }

void writeStderr(std::string_view utf8) {
  auto& w = systemState();
  // Keep the lines for the control API; a write may hold several lines or part of one.
  // The hosted program keeps none: in the debug form it writes a line per touch
  // report for as long as it runs.
  if (!sim::detail::process().realHost) {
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
  const char* p = utf8.data();
  std::size_t left = utf8.size();
  while (left > 0) {
    ssize_t n = ::write(STDERR_FILENO, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

bool createFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

bool removeFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::remove(path, ec);
}

bool writeFileAtomic(const std::string& path, std::string_view contents) {
  std::string tmp = path + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* p = contents.data();
  std::size_t left = contents.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

std::optional<std::string> readFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return out.str();
}

std::string mainExecutablePath() {
  // The simulated program lives where an installed copy of it would.
  if (!sim::detail::process().realHost) return sim::kSimulatedExecutablePath;
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::vector<std::string> preferredLanguages() {
  const auto& s = systemState();
  if (s.languages) return *s.languages;
  return sim::languagesFromEnvironment();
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

void setAccessibility(bool granted) { systemState().accessibility = granted; }
bool accessibility() { return systemState().accessibility; }
void setPreferredLanguages(std::vector<std::string> languages) { systemState().languages = std::move(languages); }

void setHome(std::string path) {
  systemState().home = std::move(path);
  detail::settingsHomeChanged();
}

std::vector<std::string> languagesFromEnvironment() {
  auto tag = [](std::string locale) -> std::string {
    // "fr_FR.UTF-8@euro" -> "fr-FR"; the C locale names no language.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    for (char& c : locale)
      if (c == '_') c = '-';
    return locale;
  };
  std::vector<std::string> out;
  if (const char* list = std::getenv("LANGUAGE"); list && *list) {
    std::string s = list;
    for (std::size_t start = 0; start <= s.size();) {
      std::size_t colon = s.find(':', start);
      if (colon == std::string::npos) colon = s.size();
      if (auto t = tag(s.substr(start, colon - start)); !t.empty()) out.push_back(t);
      start = colon + 1;
    }
    if (!out.empty()) return out;
  }
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    if (auto t = tag(v); !t.empty()) out.push_back(t);
    break;  // the first variable that is set decides, as for the C library
  }
  return out;
}

}  // namespace sim
