// Whole parts of stored numbers, for settings that count things.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace orvessa {

// Truncation toward zero, saturated at the 64-bit range; NaN reads as 0.
inline std::int64_t wholePart(double v) {
  if (std::isnan(v)) return 0;
  constexpr double lim = 9.2e18;
  if (v >= lim) return std::numeric_limits<std::int64_t>::max();
  if (v <= -lim) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

}  // namespace orvessa
