#include "engine/gestures.h"

namespace orvessa {

void handleFrame(const std::vector<Pt>&) {
  // FIXME: the gesture engine fills this in; until then frames stop here.
}

}  // namespace orvessa
