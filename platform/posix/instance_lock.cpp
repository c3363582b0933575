// The single-instance lock: a record lock on a file in the program's folder, and a
// name in the kernel's abstract socket namespace that every running copy binds as
// well, so that exactly one copy runs also where that file cannot be had (a
// read-only folder, a home of another owner). The scan of the process table stands
// in only where neither can be had.
#include "platform/posix/instance_lock.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/posix/host.h"
#include "platform/system.h"

namespace {

// What one of the two locks says.
struct Answer {
  enum Kind { taken, heldByOther, unavailable } kind = unavailable;
  std::int32_t holder = 0;
};

// The kernel drops both locks when their process ends, however it ends. A record
// lock goes to no child process, and both descriptors close on exec.
struct Locks {
  int file = -1;
  bool fileWritable = false;
  int name = -1;  // bound and listening once this process holds the name
  bool held = false;
};
Locks locks;

// The lock file, opened once; read-only when it cannot be written, since a lock that
// cannot be taken still tells who holds it.
Answer fileLock(const std::string& folder) {
  if (locks.file < 0) {
    sys::createFolder(folder);
    const std::string path = folder + "/instance.lock";
    locks.file = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    locks.fileWritable = locks.file >= 0;
    if (locks.file < 0) locks.file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (locks.file < 0) return {};
  }
  // A holder that ends between the two calls frees the lock: try again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (locks.fileWritable) {
      if (::fcntl(locks.file, F_SETLK, &whole) == 0) return {Answer::taken};
      if (errno != EACCES && errno != EAGAIN) return {};
    }
    if (::fcntl(locks.file, F_GETLK, &whole) != 0) return {};
    if (whole.l_type != F_UNLCK) return {Answer::heldByOther, whole.l_pid};
    if (!locks.fileWritable) return {};  // free, but not for this process to take
  }
  return {};
}

// The name of the folder's lock in the abstract namespace: per user, and per folder
// (FNV-1a of its canonical path, the same in every build).
std::string abstractName(const std::string& folder) {
  std::error_code ec;
  auto canonical = std::filesystem::weakly_canonical(folder, ec);
  const std::string path = ec ? folder : canonical.string();
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : path) hash = (hash ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return "orvessa-instance/" + std::to_string(::geteuid()) + "/" + hex;
}

Answer nameLock(const std::string& folder) {
  const std::string name = abstractName(folder);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name.data(), name.size());  // sun_path[0] = 0: abstract
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  const auto* at = reinterpret_cast<const sockaddr*>(&address);
  // A holder between its bind and its listen refuses connections for a moment.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int own = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (own < 0) return {};
    if (::bind(own, at, length) == 0) {
      if (::listen(own, SOMAXCONN) != 0) {
        ::close(own);
        return {};
      }
      locks.name = own;
      return {Answer::taken};
    }
    const int bindError = errno;
    ::close(own);
    if (bindError != EADDRINUSE) return {};
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0) return {};
    const bool connected = ::connect(probe, at, length) == 0;
    const int connectError = errno;
    ucred peer{};
    socklen_t size = sizeof peer;
    const bool known = connected && ::getsockopt(probe, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
    ::close(probe);
    // Another user's process under this user's name is none of this program's copies.
    if (known) return peer.uid == ::geteuid() ? Answer{Answer::heldByOther, peer.pid} : Answer{};
    if (connectError == EAGAIN) return {Answer::heldByOther, 0};  // its queue is full: held, by whom unknown
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return {};
}

}  // namespace

namespace posix {

std::vector<std::int32_t> otherLiveCopies() {
  std::vector<std::int32_t> out;
  namespace fs = std::filesystem;
  const fs::path self = posix::executablePath();
  if (self.empty()) return out;
  std::error_code ec;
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
  if (locks.held) return std::vector<std::int32_t>{};
  // The file first, then the name: a copy holding the file also binds the name, so
  // a copy that can have only one of them still meets it.
  const Answer file = fileLock(folder);
  if (file.kind == Answer::heldByOther) return std::vector<std::int32_t>{file.holder};
  const Answer name = locks.name >= 0 ? Answer{Answer::taken} : nameLock(folder);
  if (name.kind == Answer::heldByOther) return std::vector<std::int32_t>{name.holder};
  if (file.kind == Answer::taken || name.kind == Answer::taken) {
    locks.held = true;
    return std::vector<std::int32_t>{};
  }
  return std::nullopt;
}

}  // namespace posix
