// The settings store kept in a JSON file, for the backend that offers it as the
// standard store (defaults::Store::standard). The file is read when the store opens;
// a file that holds no settings is set aside, or left alone when it cannot be moved.
// Texts (keys too) are kept as valid UTF-8, ill-formed bytes becoming U+FFFD as
// they are written.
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
  // Writes a line to standard error: the file held no settings, and what became of it.
  std::function<void(std::string_view)> report;
  // Told of each write (with the value written) and each removal (with nothing) as it
  // happens, before the file is written; may be empty.
  std::function<void(std::string_view key, const std::optional<defaults::Value>& value)> written;
};

// The store of the file at `path` (its folder is made at the first write).
std::unique_ptr<defaults::Store> openSettingsFile(std::string path, SettingsHost host);

}  // namespace posix
