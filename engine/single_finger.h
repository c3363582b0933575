// One finger: pointer moves, drags, tap clicks with multi-click counting, trackpad
// mode, and the scroll momentum that coasts after a two-finger scroll. Its state is
// declared in engine/gesture_state.h.
#pragma once

#include "engine/state.h"

namespace orvessa {

// Initial values, given by the start-up.
void initSingleFingerState();

void handleSingle(const Pt& p);
void handleTrackpad(const Pt& p);
void endTouch();
// The end of a contact without anything posted: no release, no click.
void forgetTouch();
void postTapClick(ScreenPoint q);
void startInertia(double vx, double vy);
void stopInertia();

}  // namespace orvessa
