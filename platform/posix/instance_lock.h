// One copy of a program per folder: the running copy is the process that holds a
// write lock on a file there, for the life of the process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace posix {

// The processes the lock in `folder` shows as running copies: none while this process
// holds it (taking it when it is free; it then stays taken), else the one that holds
// it; nothing when no lock can be had there. The folder of the first call is the one.
std::optional<std::vector<std::int32_t>> instanceLockHolders(const std::string& folder);

// Without a usable lock: the other live processes of this executable. Two copies that
// start together may each see the other here, so this is only the fallback.
std::vector<std::int32_t> otherLiveCopies();

}  // namespace posix
