// The user's home folder, the executable's path, the locale's languages, standard
// error and the process id, as this machine gives them.
#include "platform/posix/host.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/posix/files.h"
#include "platform/system.h"

namespace posix {

std::string userHome() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

std::string executablePath() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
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

void writeStandardError(std::string_view bytes) { (void)writeAll(STDERR_FILENO, bytes); }

}  // namespace posix

namespace sys {

std::int32_t pid() { return static_cast<std::int32_t>(::getpid()); }

}  // namespace sys
