// The frame state machine: every decoded touch frame ends here.
#pragma once

#include <vector>

#include "engine/state.h"

namespace orvessa {

void handleFrame(const std::vector<Pt>& frame);

}  // namespace orvessa
