// One finger: pointer moves, drags, tap clicks with multi-click counting, the firm-press
// right click, trackpad mode, and scroll momentum.
#include "engine/single_finger.h"

#include <cmath>
#include <memory>
#include <optional>

#include "engine/display.h"
#include "engine/elapsed.h"
#include "engine/gesture_state.h"
#include "engine/settings.h"
#include "engine/synth.h"
#include "platform/events.h"
#include "platform/runloop.h"

namespace orvessa {

bool touchActive, dragging, singleCommitted;
ScreenPoint downPos, curPos, lastClickPos;
double singleStartTime, touchMaxSize, lastClickTime;
std::int64_t clickCount;
std::shared_ptr<rl::Timer> inertiaTimer;
Pt lastTP{0, 0, 0};

void initSingleFingerState() {
  touchActive = dragging = singleCommitted = false;
  downPos = curPos = lastClickPos = {0, 0};
  singleStartTime = touchMaxSize = lastClickTime = 0;
  clickCount = 0;
  inertiaTimer.reset();
  lastTP = Pt{0, 0, 0};
}

namespace {

constexpr double kInertiaInterval = 1.0 / 60;  // seconds between momentum ticks
constexpr double kInertiaStop = 0.4;           // touch units per frame below which momentum ends

double now() { return rl::absoluteTime(); }

// The live cursor, read through an event made without a source; nothing when that fails.
std::optional<ScreenPoint> cursorLocation() {
  auto probe = cg::eventCreate(nullptr);
  if (!probe) return std::nullopt;
  return cg::eventGetLocation(*probe);
}

double distance(ScreenPoint a, ScreenPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

bool withinGrace() { return lessThanMs(singleStartTime, now(), twoFingerGraceMs); }

void beginContact(const Pt& p) {
  singleStartTime = now();
  singleCommitted = false;
  touchActive = true;
  dragging = false;
  touchMaxSize = p.size;
}

}  // namespace

void handleSingle(const Pt& p) {
  if (trackpadMode) {
    handleTrackpad(p);
    return;
  }
  const ScreenPoint s = touchToScreen(p);
  // Stored before the early returns, because endTouch() clicks or releases at curPos whichever
  // path the last frame took.
  curPos = s;
  if (suppressSingle) {
    postMouse(cg::kEventMouseMoved, s);
    return;
  }
  touchMaxSize = std::max(touchMaxSize, p.size);
  // Nothing is posted on landing: a tap that lifts within the grace period still clicks through
  // endTouch(), which needs touchActive but not singleCommitted.
  if (prevCount != 1) {
    downPos = s;
    beginContact(p);
    return;
  }
  if (!singleCommitted) {
    // A second finger may still arrive and make this a two-finger gesture.
    if (withinGrace()) return;
    singleCommitted = true;
    postMouse(cg::kEventMouseMoved, s);
    return;
  }
  if (dragging) {
    postMouse(cg::kEventLeftMouseDragged, s);
  } else if (distance(downPos, s) > DRAG_THRESH) {
    // The press goes out at downPos, so the drag grabs what lay under the finger on landing. With
    // a threshold of 9, a travel of 10 starts it, and moving back later does not end it.
    dragging = true;
    postMouse(cg::kEventLeftMouseDown, downPos);
    postMouse(cg::kEventLeftMouseDragged, s);
  } else {
    postMouse(cg::kEventMouseMoved, s);
  }
}

// Moves the cursor by finger deltas. lastTP is renewed on every path, so travel made during grace
// or suppression is dropped rather than released as one jump.
void handleTrackpad(const Pt& p) {
  touchMaxSize = std::max(touchMaxSize, p.size);
  if (prevCount != 1) {
    lastTP = p;
    beginContact(p);
    if (auto live = cursorLocation()) curPos = *live;
    return;
  }
  if (suppressSingle) {
    lastTP = p;
    return;
  }
  if (!singleCommitted) {
    if (withinGrace()) {
      lastTP = p;
      return;
    }
    singleCommitted = true;
  }
  const double dx = (p.x - lastTP.x) * trackpadSpeed;
  const double dy = (p.y - lastTP.y) * trackpadSpeed;
  lastTP = p;
  // Starts from the live cursor, so moves made by another device count; at speed 2.2, ten touch
  // units shift it by 22.
  const ScreenPoint from = cursorLocation().value_or(curPos);
  curPos = {from.x + dx, from.y + dy};
  postMouse(cg::kEventMouseMoved, curPos);
}

void endTouch() {
  // A drag is released even under suppressSingle, or the button would stay down.
  if (dragging) {
    postMouse(cg::kEventLeftMouseUp, curPos);
  } else if (touchActive && !suppressSingle) {
    // Judged on the contact's peak size: at a limit of 14, a press that reached 15 and then eased
    // off still right-clicks.
    if (hardPressOn && touchMaxSize > hardPressSize)
      postRightClick(curPos);
    else
      postTapClick(curPos);
  }
  forgetTouch();
}

// Keeps clickCount and the last click's time and place, which the next tap compares against.
void forgetTouch() {
  touchActive = dragging = suppressSingle = cameFromThree = singleCommitted = false;
  touchMaxSize = 0;
}

// Each tap is measured against the one before, not the first: with 400 ms and distance 16, nearby
// taps at 0, 300 and 600 ms count 1, 2, 3.
void postTapClick(ScreenPoint q) {
  const double t = now();
  if (lessThanMs(lastClickTime, t, dblClickMs) && distance(lastClickPos, q) < dblClickDist)
    ++clickCount;
  else
    clickCount = 1;
  lastClickTime = t;
  lastClickPos = q;
  for (cg::EventType type : {cg::kEventLeftMouseDown, cg::kEventLeftMouseUp}) {
    auto e = cg::eventCreateMouseEvent(src, type, q, cg::kMouseButtonLeft);
    if (!e) continue;  // a failed creation skips only that event
    cg::eventSetIntegerValueField(*e, cg::kMouseEventClickState, clickCount);
    cg::eventPost(cg::kSessionEventTap, *e);
  }
}

void startInertia(double vx, double vy) {
  stopInertia();
  // The timer owns its copy of the velocity and stops itself once it has decayed.
  struct Coast {
    double vx, vy;
    // Weak, because the timer's callback owns this struct and a strong pointer back would form a
    // cycle.
    std::weak_ptr<rl::Timer> timer;
  };
  auto coast = std::make_shared<Coast>(Coast{vx, vy, {}});
  inertiaTimer = rl::scheduleTimer(kInertiaInterval, true, [coast] {
    // Friction is read at each tick. At 0.9, a speed of 10 is posted as 9, 8.1 and so on until the
    // 31st tick falls below 0.4 and ends it.
    coast->vx *= inertiaFriction;
    coast->vy *= inertiaFriction;
    if (std::abs(coast->vx) < kInertiaStop && std::abs(coast->vy) < kInertiaStop) {
      if (auto t = coast->timer.lock()) t->invalidate();
      return;
    }
    postScroll(coast->vx, coast->vy);
  });
  coast->timer = inertiaTimer;
}

void stopInertia() {
  if (inertiaTimer) inertiaTimer->invalidate();
  inertiaTimer.reset();
}

}  // namespace orvessa
