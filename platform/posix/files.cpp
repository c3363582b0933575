// Files: tests, folders, removal, atomic writes and whole reads, on the machine's
// own file system.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/posix/files.h"
#include "platform/system.h"

namespace posix {

// replaceFile builds on writeAll, and both hand back an errno. The sys functions reduce failures
// to false or nothing. writeAll loops because write() may take only part of the bytes.
int writeAll(int fd, std::string_view bytes) {
  for (const char* p = bytes.data(); p < bytes.data() + bytes.size();) {
    const ssize_t n = ::write(fd, p, static_cast<std::size_t>(bytes.data() + bytes.size() - p));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    p += n;
  }
  return 0;
}

int replaceFile(const std::string& path, std::string_view contents) {
  // The same folder keeps the rename within one file system, and the process id keeps two
  // processes from sharing a temporary file.
  const std::string tmp = path + ".tmp-" + std::to_string(::getpid());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int error = writeAll(fd, contents);
  // Synced before the rename, or a crash could leave the new name on contents that never reached
  // the disk.
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && std::rename(tmp.c_str(), path.c_str()) != 0) error = errno;
  if (error) ::unlink(tmp.c_str());
  return error;
}

}  // namespace posix

namespace sys {

bool fileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

bool createFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // create_directories returns false for a folder that already exists, so the outcome is asked for
  // separately.
  return std::filesystem::is_directory(path, ec);
}

bool removeItem(const std::string& path) {
  std::error_code ec;
  // A missing path removes 0 items and gives false; a failure returns the largest count, which
  // only ec tells apart.
  return std::filesystem::remove_all(path, ec) > 0 && !ec;
}

bool writeFileAtomic(const std::string& path, std::string_view contents) {
  return posix::replaceFile(path, contents) == 0;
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

}  // namespace sys
