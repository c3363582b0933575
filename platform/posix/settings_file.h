// The settings store kept in a JSON file, for the backend that offers it as the
// standard store (defaults::Store::standard). The file is read when the store opens;
// a file that holds no settings is set aside, or left alone when it cannot be moved.
// Each change is persisted by a writer thread: a write never waits for the disk, a
// change that comes while one is being written replaces the one still waiting, and
// the last one reaches the file before the store goes. Texts (keys too) are kept as
// valid UTF-8, ill-formed bytes becoming U+FFFD as they are written.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/defaults.h"

namespace posix {

// What the store asks of the backend that hosts it.
struct SettingsHost {
  // Runs a change notification on the main queue (one per observer and write).
  std::function<void(std::function<void()>)> post;
  // Writes a line to standard error, on the main thread: the file held no settings,
  // and what became of it; or a write failed (once, until one succeeds again).
  std::function<void(std::string_view)> report;
  // Told of each write (with the value written) and each removal (with nothing) as it
  // happens, before the file is written; may be empty.
  std::function<void(std::string_view key, const std::optional<defaults::Value>& value)> written;
};

class SettingsFile : public defaults::Store {
 public:
  // Waits until the file holds every change made so far (or its write failed, which
  // is then reported unless it has been).
  virtual void flush() = 0;
};

// The store of the file at `path` (its folder is made at each write).
std::unique_ptr<SettingsFile> openSettingsFile(std::string path, SettingsHost host);

}  // namespace posix
