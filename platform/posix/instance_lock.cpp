// The single-instance lock: a record lock on a file in the program's folder, and the
// scan of the process table that stands in where no lock can be had.
#include "platform/posix/instance_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/system.h"

namespace {

// The kernel drops the lock when its process ends, however it ends, and tells a
// process that cannot take it which process holds it. A record lock goes to no
// child process, and the descriptor closes on exec.
int lockFd = -1;
bool lockHeld = false;

}  // namespace

namespace posix {

std::vector<std::int32_t> otherLiveCopies() {
  std::vector<std::int32_t> out;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return out;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const int pid = std::stoi(name);
    if (pid == ::getpid()) continue;
    std::error_code linkError;
    // A zombie's executable link cannot be read, so only live processes count.
    if (fs::read_symlink(entry.path() / "exe", linkError) != self || linkError) continue;
    out.push_back(pid);
  }
  return out;
}

std::optional<std::vector<std::int32_t>> instanceLockHolders(const std::string& folder) {
  if (lockHeld) return std::vector<std::int32_t>{};
  if (lockFd < 0) {
    if (!sys::createFolder(folder)) return std::nullopt;
    lockFd = ::open((folder + "/instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0) return std::nullopt;
  }
  // A holder that ends between the two calls frees the lock: try again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(lockFd, F_SETLK, &whole) == 0) {
      lockHeld = true;
      return std::vector<std::int32_t>{};
    }
    if (errno != EACCES && errno != EAGAIN) return std::nullopt;
    if (::fcntl(lockFd, F_GETLK, &whole) != 0) return std::nullopt;
    if (whole.l_type != F_UNLCK) return std::vector<std::int32_t>{whole.l_pid};
  }
  return std::nullopt;
}

}  // namespace posix
