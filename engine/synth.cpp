/*
 * Turns the engine's pointer, key, scroll and gesture requests into Quartz events and posts them
 * at once; an event that cannot be created is dropped silently. Mouse, key and scroll events share
 * src as their source, while gesture events are built without one. Events enter at the session
 * tap, except chords, which enter at the HID tap. The zoom keys are read at each call, so they
 * must be set before the first zoom.
 */
#include "engine/synth.h"

#include <cmath>
#include <limits>

#include "engine/display.h"
#include "engine/settings.h"
#include "platform/workspace.h"

namespace orvessa {

std::shared_ptr<cg::EventSource> src;
KeyStroke zoomInKey;
KeyStroke zoomOutKey;

namespace {

constexpr std::uint64_t kCommand = cg::kEventFlagMaskCommand;
constexpr std::uint64_t kControl = cg::kEventFlagMaskControl;

void postMouseButton(cg::EventType type, ScreenPoint q, cg::MouseButton button) {
  if (auto ev = cg::eventCreateMouseEvent(src, type, q, button)) cg::eventPost(cg::kSessionEventTap, *ev);
}

// Overwrites the new event's flags with the given ones, so modifiers it took on at creation do not
// mix with those asked for.
void postKeyEvent(std::uint16_t code, bool down, std::uint64_t flags, cg::EventTapLocation tap) {
  auto ev = cg::eventCreateKeyboardEvent(src, code, down);
  if (!ev) return;
  cg::eventSetFlags(*ev, flags);
  cg::eventPost(tap, *ev);
}

// Builds the gesture field by field on a blank event. amountField must fit kind: magnification for
// magnify, rotation for rotate.
void postGesture(std::int64_t kind, cg::EventField amountField, double amount, std::int64_t phase,
                 ScreenPoint q) {
  auto ev = cg::eventCreate(nullptr);
  if (!ev) return;
  cg::eventSetType(*ev, cg::kEventGesture);
  cg::eventSetFlags(*ev, cg::kEventFlagMaskNonCoalesced);
  cg::eventSetIntegerValueField(*ev, cg::kGestureEventKind, kind);
  cg::eventSetIntegerValueField(*ev, cg::kGestureEventField111, 0);
  cg::eventSetIntegerValueField(*ev, cg::kGestureEventField112, 0);
  cg::eventSetIntegerValueField(*ev, cg::kGestureEventPhase, phase);
  cg::eventSetIntegerValueField(*ev, cg::kGestureEventField133, 0);
  cg::eventSetDoubleValueField(*ev, amountField, amount);
  cg::eventSetDoubleValueField(*ev, cg::kGestureEventField139, 0.0);
  cg::eventSetDoubleValueField(*ev, cg::kGestureEventField140, 0.0);
  cg::eventSetLocation(*ev, q);
  cg::eventPost(cg::kSessionEventTap, *ev);
}

// A missing entry and one of another type both give nothing, so the caller needs a single test to
// skip such a window.
std::optional<std::int64_t> int64Entry(const cg::WindowInfo& info, const char* key) {
  auto it = info.find(key);
  if (it == info.end()) return std::nullopt;
  if (const auto* v = std::get_if<std::int64_t>(&it->second)) return *v;
  return std::nullopt;
}

}  // namespace

void postMouse(cg::EventType type, ScreenPoint q) { postMouseButton(type, q, cg::kMouseButtonLeft); }

void postRightClick(ScreenPoint q) {
  // The cursor goes to q first, so that it already stands where the click lands.
  cg::warpMouseCursorPosition(q);
  postMouseButton(cg::kEventRightMouseDown, q, cg::kMouseButtonRight);
  postMouseButton(cg::kEventRightMouseUp, q, cg::kMouseButtonRight);
}

std::optional<std::int32_t> scrollAmount(double scaled) {
  if (!std::isfinite(scaled)) return std::nullopt;
  const double rounded = std::round(scaled);  // halves away from zero
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  // The limits are tested before the cast, because converting an out-of-range double to an integer
  // is undefined. So 2.5 gives 3, and 3e9 gives 2147483647.
  if (rounded <= lo) return std::numeric_limits<std::int32_t>::min();
  if (rounded >= hi) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(rounded);
}

void postScroll(double dx, double dy) {
  auto v = scrollAmount(dy * SCROLL_GAIN * SCROLL_SIGN_Y);
  auto h = scrollAmount(dx * SCROLL_GAIN * SCROLL_SIGN_X);
  // An amount that is no number says nothing about the other axis either.
  if (!v || !h) return;
  // Amounts under half a pixel round to 0, and with both axes at 0 nothing is posted; the lost
  // fraction is not carried to the next call.
  if (*v == 0 && *h == 0) return;
  // The first wheel is the vertical axis and the second the horizontal, hence v before h.
  if (auto ev = cg::eventCreateScrollWheelEvent2(src, cg::kScrollEventUnitPixel, 2, *v, *h, 0))
    cg::eventPost(cg::kSessionEventTap, *ev);
}

void postKey(std::uint16_t code, std::uint64_t flags) {
  postKeyEvent(code, true, flags, cg::kSessionEventTap);
  postKeyEvent(code, false, flags, cg::kSessionEventTap);
}

void postZoom(bool in) {
  const KeyStroke& key = in ? zoomInKey : zoomOutKey;
  // Command is added here, so the stored key needs only its further modifiers, such as Shift.
  postKey(key.code, kCommand | key.flags);
}

// Presses Control as a key of its own around the key, not just as a flag. The order matters:
// Control goes down first and comes up last, with flags 0 so that it does not seem still held.
void postChord(std::uint16_t code) {
  postKeyEvent(kVK_Control, true, kControl, cg::kHIDEventTap);
  postKeyEvent(code, true, kControl, cg::kHIDEventTap);
  postKeyEvent(code, false, kControl, cg::kHIDEventTap);
  postKeyEvent(kVK_Control, false, 0, cg::kHIDEventTap);
}

void postMagnify(double amount, std::int64_t phase, ScreenPoint q) {
  postGesture(cg::kGestureKindMagnify, cg::kGestureEventMagnification, amount, phase, q);
}

void postRotate(double degrees, std::int64_t phase, ScreenPoint q) {
  postGesture(cg::kGestureKindRotate, cg::kGestureEventRotation, degrees, phase, q);
}

void warpTo(const Pt& p) {
  // In trackpad mode a touch position does not move the cursor.
  if (trackpadMode) return;
  cg::warpMouseCursorPosition(touchToScreen(p));
  // Keeps mouse movement and the cursor coupled after the warp.
  cg::associateMouseAndMouseCursorPosition(true);
}

void activateAppAt(ScreenPoint q) {
  // The on-screen list runs front to back, so the first window that passes the tests below is the
  // top one at q.
  auto list = cg::windowListCopyWindowInfo(cg::kWindowListOptionOnScreenOnly, cg::kNullWindowID);
  if (!list) return;
  for (const auto& info : *list) {
    auto layer = int64Entry(info, cg::kWindowLayer);
    auto owner = int64Entry(info, cg::kWindowOwnerPID);
    // Ordinary application windows are in layer 0; the menu bar, the Dock and floating overlays
    // are in others and must not win.
    if (!layer || *layer != 0) continue;
    if (!owner || *owner < std::numeric_limits<std::int32_t>::min() ||
        *owner > std::numeric_limits<std::int32_t>::max())
      continue;
    auto boundsEntry = info.find(cg::kWindowBounds);
    if (boundsEntry == info.end()) continue;
    const auto* dict = std::get_if<std::map<std::string, double>>(&boundsEntry->second);
    cg::Rect bounds;
    if (!dict || !cg::rectMakeWithDictionaryRepresentation(*dict, &bounds)) continue;
    if (!cg::rectContainsPoint(bounds, q)) continue;
    // The front-most window under the point decides, even when its owner has quit.
    if (auto app = ws::runningApplicationWithProcessIdentifier(static_cast<std::int32_t>(*owner)))
      ws::activate(*app, 0);
    return;
  }
}

void openMissionControl() { ws::openURL(ws::fileURLWithPath("/System/Applications/Mission Control.app")); }

}  // namespace orvessa
