// Time limits in milliseconds between two absolute times.
#pragma once

#include <cmath>

namespace orvessa {

// Whether less than `ms` milliseconds lie between the absolute times `since` and `now`.
// Absolute times are seconds since 2001 in a double, whose last bit is about a tenth
// of a microsecond, so an interval of exactly `ms` can come out a hair short or long.
// Both sides are taken to the microsecond so that exactly `ms` is never less.
inline bool lessThanMs(double since, double now, double ms) {
  return std::round((now - since) * 1e6) < std::round(ms * 1e3);
}

}  // namespace orvessa
