// Control API of the simulated settings store: each write and removal as it happens.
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

}  // namespace sim
