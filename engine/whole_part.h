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

// The contact count from which a frame is a palm, from the stored "palmMaxContacts".
// The decoder's count trimming and the palm test both read it through here. NaN and
// values too large for the range are no limit at all, so that a corrupt store does
// not make the touchscreen dead; a hugely negative value is, like any whole part of
// 0 or less, a limit every frame reaches.
inline std::int64_t palmContactLimit(double stored) {
  if (std::isnan(stored)) return std::numeric_limits<std::int64_t>::max();
  return wholePart(stored);
}

}  // namespace orvessa
