// The palm rule: from how many contacts a frame is a palm rather than fingers.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/whole_part.h"

namespace orvessa {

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
