// File operations of this machine that tell why they failed, for the backends.
#pragma once

#include <string>
#include <string_view>

namespace posix {

// Writes the bytes to a temporary file beside `path`, syncs it, then renames it over
// `path`, so that a reader (or a crash) sees the old file or the new one, never part
// of one. 0 when done, else the errno of the step that failed (the old file stays).
int replaceFile(const std::string& path, std::string_view contents);
// Writes every byte to the open file, again after an interrupted write: 0 when done,
// else the errno of the write that failed (EIO when one wrote nothing).
int writeAll(int fd, std::string_view bytes);

}  // namespace posix
