// Control API of the simulated settings store: each write and removal as it happens,
// and its file brought up to date.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/defaults.h"

namespace sim {

// Told of each write (with the value written) and each removal (with nothing) of the
// settings store, by any writer, as it happens.
using DefaultsSink = std::function<void(std::string_view key, const std::optional<defaults::Value>& value)>;
void setDefaultsSink(DefaultsSink sink);

// Waits until the settings file holds every write so far (the store's writer thread
// persists them), and reports a write that failed, as the program's standard error
// line, unless it has been. Ending the program, a reset and a new home folder flush too.
void flushDefaults();

}  // namespace sim
