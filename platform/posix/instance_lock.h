// One copy of a program per folder: the running copy is the process that holds a
// write lock on a file there and a name of the kernel's abstract socket namespace
// made of the user and the folder, for the life of the process. Where only one of
// the two can be had, that one decides.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace posix {

// The processes the locks of `folder` show as running copies: none while this process
// holds them (taking them when they are free; they then stay taken), else the one that
// holds one of them (0 when it cannot be told which process that is); nothing when
// neither lock can be had. The folder of the first call is the one.
std::optional<std::vector<std::int32_t>> instanceLockHolders(const std::string& folder);

// Without a usable lock: the other live processes of this executable. Two copies that
// start together may each see the other here, so this is only the last fallback.
std::vector<std::int32_t> otherLiveCopies();

}  // namespace posix
