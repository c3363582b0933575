// A folder nobody may write into, root included: its mode and, for root (whom the
// mode does not stop), the file system's immutable flag.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace testing_support {

namespace detail {
inline bool setImmutable(const std::string& folder, bool on) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}
}  // namespace detail

// False when it cannot be made here (root on a file system without the flag, or
// without the right to set it); the folder is then left writable.
inline bool makeReadOnly(const std::string& folder) {
  if (::geteuid() == 0) return detail::setImmutable(folder, true);
  return ::chmod(folder.c_str(), 0555) == 0;
}

inline void makeWritable(const std::string& folder) {
  if (::geteuid() == 0) detail::setImmutable(folder, false);
  ::chmod(folder.c_str(), 0755);
}

}  // namespace testing_support
