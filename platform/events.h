// The event system: event sources, synthetic mouse, scroll, keyboard and raw
// events with their fields, posting at a tap, the cursor and the window list.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/geometry.h"

namespace cg {

enum EventSourceStateID : std::int32_t {
  kEventSourceStatePrivate = -1,
  kEventSourceStateCombinedSessionState = 0,
  kEventSourceStateHIDSystemState = 1,
};

class EventSource {
 public:
  virtual ~EventSource() = default;
  virtual EventSourceStateID stateID() const = 0;
};

// Nothing when the source cannot be created.
std::shared_ptr<EventSource> eventSourceCreate(EventSourceStateID state);

using EventType = std::uint32_t;
inline constexpr EventType kEventNull = 0;
inline constexpr EventType kEventLeftMouseDown = 1;
inline constexpr EventType kEventLeftMouseUp = 2;
inline constexpr EventType kEventRightMouseDown = 3;
inline constexpr EventType kEventRightMouseUp = 4;
inline constexpr EventType kEventMouseMoved = 5;
inline constexpr EventType kEventLeftMouseDragged = 6;
inline constexpr EventType kEventRightMouseDragged = 7;
inline constexpr EventType kEventKeyDown = 10;
inline constexpr EventType kEventKeyUp = 11;
inline constexpr EventType kEventFlagsChanged = 12;
inline constexpr EventType kEventScrollWheel = 22;
inline constexpr EventType kEventOtherMouseDown = 25;
inline constexpr EventType kEventOtherMouseUp = 26;
inline constexpr EventType kEventOtherMouseDragged = 27;
inline constexpr EventType kEventGesture = 29;

using MouseButton = std::uint32_t;
inline constexpr MouseButton kMouseButtonLeft = 0;
inline constexpr MouseButton kMouseButtonRight = 1;

enum ScrollEventUnit : std::uint32_t { kScrollEventUnitPixel = 0, kScrollEventUnitLine = 1 };

using EventFlags = std::uint64_t;
inline constexpr EventFlags kEventFlagMaskShift = 0x20000;
inline constexpr EventFlags kEventFlagMaskControl = 0x40000;
inline constexpr EventFlags kEventFlagMaskAlternate = 0x80000;
inline constexpr EventFlags kEventFlagMaskCommand = 0x100000;
inline constexpr EventFlags kEventFlagMaskNonCoalesced = 0x100;

using EventField = std::uint32_t;
inline constexpr EventField kMouseEventClickState = 1;
inline constexpr EventField kMouseEventButtonNumber = 3;
inline constexpr EventField kKeyboardEventKeycode = 9;

// Fields of a raw gesture event (type 29), with the numbers the event system gives them.
inline constexpr EventField kGestureEventKind = 110;
inline constexpr EventField kGestureEventField111 = 111;
inline constexpr EventField kGestureEventField112 = 112;
inline constexpr EventField kGestureEventMagnification = 113;
inline constexpr EventField kGestureEventRotation = 114;
inline constexpr EventField kGestureEventPhase = 132;
inline constexpr EventField kGestureEventField133 = 133;
inline constexpr EventField kGestureEventField139 = 139;
inline constexpr EventField kGestureEventField140 = 140;
// Values of the kind field.
inline constexpr std::int64_t kGestureKindRotate = 5;
inline constexpr std::int64_t kGestureKindMagnify = 8;
// Values of the phase field.
inline constexpr std::int64_t kGesturePhaseBegan = 1;
inline constexpr std::int64_t kGesturePhaseChanged = 2;
inline constexpr std::int64_t kGesturePhaseEnded = 4;

using KeyCode = std::uint16_t;

enum EventTapLocation : std::uint32_t { kHIDEventTap = 0, kSessionEventTap = 1, kAnnotatedSessionEventTap = 2 };

// An event handle; the event is released with its last reference.
struct Event;
using EventRef = std::shared_ptr<Event>;

// Each answers nothing when the event cannot be created. A null source is allowed.
// An event created without a source, type or location starts at the cursor's location.
EventRef eventCreate(const std::shared_ptr<EventSource>& source);
EventRef eventCreateMouseEvent(const std::shared_ptr<EventSource>& source, EventType type, Point location,
                               MouseButton button);
// wheelCount is 1 to 3; the unused wheels are ignored.
EventRef eventCreateScrollWheelEvent2(const std::shared_ptr<EventSource>& source, ScrollEventUnit units,
                                      std::uint32_t wheelCount, std::int32_t wheel1, std::int32_t wheel2,
                                      std::int32_t wheel3);
EventRef eventCreateKeyboardEvent(const std::shared_ptr<EventSource>& source, KeyCode key, bool keyDown);

EventType eventGetType(const Event& event);
void eventSetType(Event& event, EventType type);
EventFlags eventGetFlags(const Event& event);
void eventSetFlags(Event& event, EventFlags flags);
Point eventGetLocation(const Event& event);
void eventSetLocation(Event& event, Point location);
std::int64_t eventGetIntegerValueField(const Event& event, EventField field);
void eventSetIntegerValueField(Event& event, EventField field, std::int64_t value);
double eventGetDoubleValueField(const Event& event, EventField field);
void eventSetDoubleValueField(Event& event, EventField field, double value);

// Hands the event to the system at the tap; delivery needs the Accessibility permission.
void eventPost(EventTapLocation tap, const Event& event);

using Error = std::int32_t;  // 0 is success
// Moves the cursor without posting an event.
Error warpMouseCursorPosition(Point newCursorPosition);
Error associateMouseAndMouseCursorPosition(bool connected);

// --- the window list -----------------------------------------------------------
using WindowID = std::uint32_t;
inline constexpr WindowID kNullWindowID = 0;
using WindowListOption = std::uint32_t;
inline constexpr WindowListOption kWindowListOptionAll = 0;
inline constexpr WindowListOption kWindowListOptionOnScreenOnly = 1;

// One window's description. Bounds are a dictionary of "X", "Y", "Width", "Height".
using WindowInfoValue = std::variant<std::int64_t, double, std::string, std::map<std::string, double>>;
using WindowInfo = std::map<std::string, WindowInfoValue>;
inline constexpr const char* kWindowNumber = "kCGWindowNumber";
inline constexpr const char* kWindowLayer = "kCGWindowLayer";
inline constexpr const char* kWindowOwnerPID = "kCGWindowOwnerPID";
inline constexpr const char* kWindowOwnerName = "kCGWindowOwnerName";
inline constexpr const char* kWindowBounds = "kCGWindowBounds";

// Front to back; nothing when the list is not available.
std::optional<std::vector<WindowInfo>> windowListCopyWindowInfo(WindowListOption option, WindowID relativeToWindow);

// Reads a rectangle from its dictionary form; false when a member is missing.
bool rectMakeWithDictionaryRepresentation(const std::map<std::string, double>& dict, Rect* rect);
std::map<std::string, double> rectCreateDictionaryRepresentation(const Rect& rect);
// True for points inside or on the minimum edges of the (standardised) rectangle.
bool rectContainsPoint(const Rect& rect, Point point);

}  // namespace cg
