// The state the frame state machine (gestures.cpp) and one finger (single_finger.cpp)
// share, with input.cpp's note of real pointer input. Each variable is defined by the
// module that owns it, which gives it its initial value: initFrameState() for the
// first part, initSingleFingerState() for the second. The thresholds they read are
// fixed values in engine/state.h, the user's choices are in engine/settings.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/state.h"
#include "platform/runloop.h"

namespace orvessa {

// --- owned by the frame state machine (gestures.cpp) ------------------------------
extern std::int64_t prevCount;          // contacts the last frame was handled as: 0 to 3, or a palm frame's count
extern bool suppressSingle;             // the rest of this contact neither presses, drags nor clicks
extern bool cameFromThree;              // this contact has had three fingers: no two-finger tap follows

extern Mode mode;                       // the mode two fingers locked into; none until MODE_LOCK of travel
extern std::int64_t settle;             // frames left of the two-finger start, which only record references
extern std::optional<Pt> prevCentroid;  // two-finger centroid at the previous frame, touch units; none after a reset
extern double prevDistance;             // distance of the two contacts at the previous frame, touch units
extern double prevAngle;                // angle from the left contact to the right one at the previous frame, degrees
extern double accumPan;                 // centroid travel summed since the two-finger start, touch units
extern double accumPinch;               // change of the contacts' distance summed since the start, touch units
extern double accumRotate;              // change of their angle summed since the start, degrees
extern double zoomRef;                  // contact distance the next zoom step is measured from, touch units
extern bool magnifyActive;              // a magnify gesture has begun and not yet ended
extern bool rotateActive;               // a rotate gesture has begun and not yet ended
extern ScreenPoint magnifyPos;          // where the magnify or rotate gesture is posted, global display points
extern double lastScrollDx;             // horizontal scroll delta, smoothed, touch units per frame; momentum's start
extern double lastScrollDy;             // vertical scroll delta, smoothed, touch units per frame; momentum's start
extern bool twoTapArmed;                // the two-finger contact can still end as a tap: a right click at tapPos
extern ScreenPoint tapPos;              // the two-finger start's centroid, global display points
extern Pt twoStart;                     // the settled two-finger start's centroid, touch units; edge swipes start there
extern bool edgeArmed;                  // the settled start lies in an edge zone and may still become an edge swipe
extern bool edgeFired;                  // this two-finger contact has run its edge action and does nothing more
extern std::int64_t twoDropFrames;      // one-contact frames right after two contacts; up to TWO_HOLD are swallowed

extern std::int64_t threeStableFrames;  // frames in a row with three or more contacts; THREE_HOLD make them three
extern std::optional<Pt> threeStart;    // three-finger centroid at the three-finger start, touch units
extern bool threeFired;                 // this three-finger contact has fired its one swipe
extern bool mcOpen;                     // a swipe up opened Mission Control and no swipe down has closed it yet

// --- owned by one finger (single_finger.cpp) --------------------------------------
extern bool touchActive;                // a one-finger contact is under way and its lift may still click
extern bool singleCommitted;            // the one-finger contact outlasted the two-finger grace: it moves the pointer
extern bool dragging;                   // the left button is held down by a one-finger drag
extern double singleStartTime;          // absolute time, seconds, when the one-finger contact began
extern double touchMaxSize;             // largest size of this contact so far, in its decoder's units (firm-press test)
extern ScreenPoint downPos;             // where the one-finger contact touched down, global display points
extern ScreenPoint curPos;              // where the engine last put the pointer, global display points
extern Pt lastTP;                       // the previous contact in trackpad mode, touch units
extern double lastClickTime;            // absolute time, seconds, of the last tap click
extern ScreenPoint lastClickPos;        // where the last tap click was posted, global display points
extern std::int64_t clickCount;         // click state of the last tap click: 1, 2 for a double click, ...
extern std::shared_ptr<rl::Timer> inertiaTimer;  // the momentum's repeating timer, from startInertia() to stopInertia()

// --- owned by the frame state machine, set by input.cpp's real-input callback ------
extern double lastRealInput;            // absolute time, seconds, of the last real pointer input (automatic pause)

}  // namespace orvessa
