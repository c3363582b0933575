// One finger: pointer moves, drags, tap clicks with multi-click counting, trackpad
// mode, and the scroll momentum that coasts after a two-finger scroll.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/state.h"
#include "platform/runloop.h"

namespace orvessa {

extern bool touchActive, dragging, singleCommitted;
extern ScreenPoint downPos, curPos, lastClickPos;
extern double singleStartTime, touchMaxSize, lastClickTime;
extern std::int64_t clickCount;
extern std::shared_ptr<rl::Timer> inertiaTimer;
extern Pt lastTP;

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
