// The frame state machine: gates, the count holds, and the two- and three-finger steps.
#include "engine/gestures.h"

#include <cmath>

#include "engine/calibration.h"
#include "engine/display.h"
#include "engine/elapsed.h"
#include "engine/gesture_state.h"
#include "engine/overlay.h"
#include "engine/palm.h"
#include "engine/settings.h"
#include "engine/single_finger.h"
#include "engine/synth.h"
#include "platform/keyboard.h"
#include "platform/runloop.h"
#include "platform/system.h"

namespace orvessa {

Mode mode;
std::optional<Pt> prevCentroid;
double prevDistance, zoomRef, accumPan, accumPinch, prevAngle, accumRotate;
std::int64_t prevCount, settle, threeStableFrames, twoDropFrames;
bool twoTapArmed, magnifyActive, rotateActive, mcOpen, threeFired, cameFromThree, edgeFired, edgeArmed;
bool suppressSingle;
ScreenPoint tapPos, magnifyPos;
std::optional<Pt> threeStart;
Pt twoStart{0, 0, 0};
double lastScrollDx, lastScrollDy;
double lastRealInput;

void initFrameState() {
  mode = Mode::none;
  prevCentroid.reset();
  prevDistance = zoomRef = accumPan = accumPinch = prevAngle = accumRotate = 0;
  prevCount = settle = threeStableFrames = twoDropFrames = 0;
  twoTapArmed = magnifyActive = rotateActive = mcOpen = threeFired = cameFromThree = edgeFired = edgeArmed = false;
  suppressSingle = false;
  tapPos = magnifyPos = {0, 0};
  threeStart.reset();
  twoStart = Pt{0, 0, 0};
  lastScrollDx = lastScrollDy = 0;
  lastRealInput = 0;
}

namespace {

// What the two-finger step weighs: pan and pinch in touch units, turning in degrees,
// weighed against them at kTravelPerDegree; scroll deltas are smoothed frame by frame.
constexpr int kTravelPerDegree = 5;           // touch units of pan or pinch that one degree of turning weighs as
constexpr double kPinchOverPan = 1.6;         // zoom wins over scroll once the pinch passes the pan this many times
constexpr int kSideSwapDegrees = 90;          // degrees of turning in one frame read as the contacts swapping sides
constexpr double kScrollHistoryWeight = 0.4;  // share of the previous smoothed scroll delta kept at each frame
constexpr double kScrollFrameWeight = 0.6;    // share of the frame's own scroll delta; the two shares sum to 1
constexpr double kMomentumStart = 0.6;        // touch units per frame a smoothed delta must exceed

void releaseDrag() {
  if (!dragging) return;
  postMouse(cg::kEventLeftMouseUp, curPos);
  dragging = false;
}

// The gates below swallow frames, the lift among them, so whatever the contact holds
// is let go of at once: the button is released and a gesture ended, and the rest of
// the contact neither clicks nor drags.
void letGoOfHeldInput() {
  if (!dragging && !magnifyActive && !rotateActive) return;
  releaseDrag();
  resetGesture();
  touchActive = false;
  suppressSingle = true;
}

// A gate that swallows the lift still ends the contact, as a lift that posts nothing
// (no click, no right click, no momentum); else the next touch would carry on from it,
// pressing the button at the old touch-down point or right-clicking at the old place.
void swallowFrame(std::int64_t n) {
  letGoOfHeldInput();
  if (n != 0) return;
  forgetTouch();
  twoTapArmed = false;
  resetGesture();
  prevCount = threeStableFrames = twoDropFrames = 0;
}

// The angle in degrees of the line from the contact on the left (ties broken by the
// upper one) to the other one.
double angleOf(const Pt& a, const Pt& b) {
  const bool aLeft = a.x < b.x || (a.x == b.x && a.y <= b.y);
  const Pt& left = aLeft ? a : b;
  const Pt& right = aLeft ? b : a;
  return std::atan2(right.y - left.y, right.x - left.x) * 180.0 / M_PI;
}

void keepReferences(const Pt& c, double d, double angle) {
  prevCentroid = c;
  prevDistance = d;
  prevAngle = angle;
  prevCount = 2;
}

void lockMode(const Pt& c, double d) {
  twoTapArmed = false;
  const ScreenPoint s = touchToScreen(c);
  if (accumPinch < kTravelPerDegree * accumRotate && accumPan < kTravelPerDegree * accumRotate) {
    mode = Mode::rotate;
    activateAppAt(s);
    magnifyPos = s;
    postRotate(0, kGesturePhaseBegan, s);
    rotateActive = true;
  } else if (kPinchOverPan * accumPan < accumPinch) {
    mode = Mode::zoom;
    zoomRef = d;
    activateAppAt(s);
    if (USE_MAGNIFY) {
      magnifyPos = s;
      postMagnify(0, kGesturePhaseBegan, s);
      magnifyActive = true;
    }
  } else {
    mode = Mode::scroll;
  }
}

void actOnMode(const Pt& c, double d, double dx, double dy, double dA) {
  switch (mode) {
    case Mode::none:
      break;
    case Mode::scroll:
      postScroll(dx, dy);
      lastScrollDx = kScrollHistoryWeight * lastScrollDx + kScrollFrameWeight * dx;
      lastScrollDy = kScrollHistoryWeight * lastScrollDy + kScrollFrameWeight * dy;
      break;
    case Mode::zoom:
      if (USE_MAGNIFY) {
        const ScreenPoint s = touchToScreen(c);
        magnifyPos = s;
        const double m = (d - prevDistance) * MAGNIFY_SCALE;
        if (m != 0) postMagnify(m, kGesturePhaseChanged, s);
      } else {
        // The reference moves only when a step is taken, so each step needs a full
        // further PINCH_STEP of spreading or closing.
        if (d - zoomRef > PINCH_STEP) {
          postZoom(true);
          zoomRef = d;
        }
        if (d - zoomRef < -PINCH_STEP) {
          postZoom(false);
          zoomRef = d;
        }
      }
      break;
    case Mode::rotate: {
      const ScreenPoint s = touchToScreen(c);
      magnifyPos = s;
      if (dA != 0) postRotate(dA, kGesturePhaseChanged, s);
      break;
    }
  }
}

void twoFingerStep(const Pt& a, const Pt& b, std::int64_t p) {
  releaseDrag();
  touchActive = false;
  suppressSingle = true;

  const Pt c = centroid(a, b);
  const double d = dist(a, b);
  const double angle = angleOf(a, b);

  if (p != 2) {
    settle = SETTLE_FRAMES;
    prevCentroid = c;
    prevDistance = d;
    zoomRef = d;
    prevAngle = angle;
    mode = Mode::none;
    accumPan = accumPinch = accumRotate = 0;
    twoStart = c;
    edgeFired = edgeArmed = false;
    twoTapArmed = !cameFromThree;
    tapPos = touchToScreen(c);
    prevCount = 2;
    return;
  }
  if (settle > 0) {
    --settle;
    zoomRef = d;
    twoStart = c;
    edgeArmed = edgeGesturesOn && nearAnyEdge(c);
    keepReferences(c, d, angle);
    return;
  }
  if (edgeFired) {
    keepReferences(c, d, angle);
    return;
  }
  if (edgeArmed) {
    if (checkEdgeGesture(twoStart, c)) {
      edgeFired = true;
      twoTapArmed = false;
      keepReferences(c, d, angle);
      return;
    }
    if (dist(twoStart, c) < edgeSwipeDist) {
      keepReferences(c, d, angle);
      return;
    }
    edgeArmed = false;
  }

  warpTo(c);
  const Pt q = prevCentroid.value_or(c);
  const double dx = c.x - q.x;
  const double dy = c.y - q.y;
  double dA = angle - prevAngle;
  if (std::abs(dA) > kSideSwapDegrees) dA = 0;  // the contacts swapped sides: not a rotation
  accumPan += std::sqrt(dx * dx + dy * dy);
  accumPinch += std::abs(d - prevDistance);
  accumRotate += std::abs(dA);

  if (mode == Mode::none &&
      (accumPan > MODE_LOCK || accumPinch > MODE_LOCK || kTravelPerDegree * accumRotate > MODE_LOCK))
    lockMode(c, d);
  actOnMode(c, d, dx, dy, dA);
  keepReferences(c, d, angle);
}

void threeFingerStep(const std::vector<Pt>& frame, std::int64_t p) {
  const Pt c3{(frame[0].x + frame[1].x + frame[2].x) / 3, (frame[0].y + frame[1].y + frame[2].y) / 3, 0};
  cameFromThree = true;
  if (p != 3) {
    threeStart = c3;
    threeFired = false;
  } else if (threeFingerOn && !threeFired && threeStart) {
    const double dx = c3.x - threeStart->x;
    const double dy = c3.y - threeStart->y;
    if (std::abs(dx) > THREE_SWIPE || std::abs(dy) > THREE_SWIPE) {
      threeFired = true;
      if (std::abs(dy) < std::abs(dx)) {
        postChord(dx > 0 ? kb::kVK_RightArrow : kb::kVK_LeftArrow);
        sys::writeStderr(dx > 0 ? "3F -> bureau DROITE\n" : "3F -> bureau GAUCHE\n");
      } else if (dy < 0) {
        if (!mcOpen) {
          openMissionControl();
          mcOpen = true;
        }
        sys::writeStderr("3F -> Mission Control OUVRE\n");
      } else {
        if (mcOpen) {
          openMissionControl();  // opening it while it shows dismisses it
          mcOpen = false;
        }
        sys::writeStderr("3F -> Mission Control FERME\n");
      }
    }
  }
  suppressSingle = true;
  resetGesture();
  prevCount = 3;
}

}  // namespace

Pt centroid(const Pt& a, const Pt& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2, 0}; }

double dist(const Pt& a, const Pt& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

void resetGesture() {
  if (magnifyActive) {
    postMagnify(0, kGesturePhaseEnded, magnifyPos);
    magnifyActive = false;
  }
  if (rotateActive) {
    postRotate(0, kGesturePhaseEnded, magnifyPos);
    rotateActive = false;
  }
  mode = Mode::none;
  prevCentroid.reset();
  prevDistance = zoomRef = accumPan = accumPinch = accumRotate = 0;
}

void handleFrame(const std::vector<Pt>& frame) {
  const auto n = static_cast<std::int64_t>(frame.size());
  const std::int64_t p = prevCount;

  if (calibrating) {
    swallowFrame(n);
    if (n >= 1) calibrationTouched();
    return;
  }
  if (gesturesPaused) {
    swallowFrame(n);
    return;
  }
  if (autoPauseOn && lessThanMs(lastRealInput, rl::absoluteTime(), autoPauseMs)) {
    swallowFrame(n);
    stopInertia();
    updateFeedback({});
    return;
  }
  if (palmRejectOn && n >= palmContactLimit(palmMaxContacts)) {
    releaseDrag();
    resetGesture();
    touchActive = false;
    suppressSingle = true;
    updateFeedback({});
    prevCount = n;
    return;
  }

  updateFeedback(frame);

  std::int64_t effective = n;
  if (n >= 3) {
    ++threeStableFrames;
    effective = threeStableFrames < THREE_HOLD ? 2 : 3;
  } else {
    threeStableFrames = 0;
  }

  if (n >= 1) stopInertia();

  if (p == 2 && n == 1) {
    ++twoDropFrames;
    if (twoDropFrames <= TWO_HOLD) {
      prevCount = 2;
      return;
    }
  } else if (n >= 2) {
    twoDropFrames = 0;
  }

  if (p == 2 && effective < 2) {
    if (mode == Mode::scroll && inertiaOn &&
        (std::abs(lastScrollDx) > kMomentumStart || std::abs(lastScrollDy) > kMomentumStart))
      startInertia(lastScrollDx, lastScrollDy);
    if (twoTapArmed) {
      if (rightClickOn) postRightClick(tapPos);
      twoTapArmed = false;
      suppressSingle = true;
    }
  }

  switch (effective) {
    case 1:
      handleSingle(frame[0]);
      resetGesture();
      prevCount = 1;
      break;
    case 2:
      twoFingerStep(frame[0], frame[1], p);
      break;
    case 3:
      threeFingerStep(frame, p);
      break;
    default:
      endTouch();
      resetGesture();
      prevCount = 0;
      break;
  }
}

}  // namespace orvessa
