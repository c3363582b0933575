// The simulated event system: sources, events and their fields, posting (every
// posted event is logged; without Accessibility it is dropped) and the cursor.
#include "platform/events.h"

#include <algorithm>

#include "platform/posix/event_storage.h"
#include "platform/sim/events_control.h"
#include "platform/sim/internal.h"
#include "platform/system.h"

namespace cg {

// The fields live in the tables; the maps of `e` stay empty until the event is posted.
struct Event {
  // Setters write the type, location and flags straight into this copy, and eventPost later uses
  // it as the base of the posted record.
  sim::PostedEvent e;
  posix::FieldTable<std::int64_t> integers;
  posix::FieldTable<double> doubles;
};

}  // namespace cg

namespace {

// The event family: the log of posted events, the cursor, injected failures.
struct Events {
  // Grows by one full copy per post while logging is on, until clearPostedEvents() or a reset
  // empties it.
  std::vector<sim::PostedEvent> log;
  std::function<void(const sim::PostedEvent&)> sink;
  bool logKept = true;
  cg::Point cursor;
  bool cursorAssociated = true;
  // An empty function means that no creation fails; otherwise it is asked once per newEvent()
  // call, so it can count calls and fail a chosen one.
  std::function<bool()> creationFails;
  bool sourceCreationFails = false;
};

// The state is built on the first call, so code running during static initialisation can use it
// whatever the order of the source files.
Events& eventState() {
  static Events instance;
  return instance;
}

class Source final : public cg::EventSource {
 public:
  explicit Source(cg::EventSourceStateID state) : state_(state) {}
  cg::EventSourceStateID stateID() const override { return state_; }

 private:
  cg::EventSourceStateID state_;
};

// A new event at the cursor, or nothing when the world makes this creation fail.
cg::EventRef newEvent(const std::shared_ptr<cg::EventSource>& source, cg::EventType type) {
  auto& w = eventState();
  if (w.creationFails && w.creationFails()) return nullptr;
  // allocate_shared takes the event and its reference count in one block from the recycling
  // allocator.
  auto ev = std::allocate_shared<cg::Event>(posix::RecyclingAllocator<cg::Event>{});
  // Kept apart from sourceState so that the record states outright whether a source was given;
  // without one, sourceState stays empty.
  ev->e.hadSource = source != nullptr;
  if (source) ev->e.sourceState = source->stateID();
  ev->e.type = type;
  // The cursor is read at creation, not at posting: an event made at (10, 10) keeps that location
  // even if the cursor is warped before it is posted.
  ev->e.location = w.cursor;
  return ev;
}

// Relies on the numeric order of the event types: both ranges include their ends, and a type
// outside them, such as a key event, never moves the cursor.
bool isMouseEvent(cg::EventType t) {
  return (t >= cg::kEventLeftMouseDown && t <= cg::kEventRightMouseDragged) ||
         (t >= cg::kEventOtherMouseDown && t <= cg::kEventOtherMouseDragged);
}

}  // namespace

namespace cg {

std::shared_ptr<EventSource> eventSourceCreate(EventSourceStateID state) {
  if (eventState().sourceCreationFails) return nullptr;
  return std::make_shared<Source>(state);
}

EventRef eventCreate(const std::shared_ptr<EventSource>& source) { return newEvent(source, kEventNull); }

EventRef eventCreateMouseEvent(const std::shared_ptr<EventSource>& source, EventType type, Point location,
                               MouseButton button) {
  auto ev = newEvent(source, type);
  if (!ev) return nullptr;
  // Replaces the cursor position that newEvent() filled in.
  ev->e.location = location;
  // The button is an ordinary integer field, so the field getter reads it back and it reaches
  // integerFields on posting.
  ev->integers.set(kMouseEventButtonNumber, button);
  return ev;
}

EventRef eventCreateScrollWheelEvent2(const std::shared_ptr<EventSource>& source, ScrollEventUnit units,
                                      std::uint32_t wheelCount, std::int32_t wheel1, std::int32_t wheel2,
                                      std::int32_t wheel3) {
  // The upper bound is the size of the wheels array. The check comes before newEvent(), so a bad
  // count does not consult the injected failure.
  if (wheelCount < 1 || wheelCount > 3) return nullptr;
  auto ev = newEvent(source, kEventScrollWheel);
  if (!ev) return nullptr;
  ev->e.scrollUnit = units;
  ev->e.wheelCount = wheelCount;
  const std::int32_t given[3] = {wheel1, wheel2, wheel3};
  // Values beyond wheelCount are ignored: a count of 1 with 5, 7, 9 records 5, 0, 0.
  for (std::uint32_t i = 0; i < wheelCount; ++i) ev->e.wheels[i] = given[i];
  return ev;
}

EventRef eventCreateKeyboardEvent(const std::shared_ptr<EventSource>& source, KeyCode key, bool keyDown) {
  auto ev = newEvent(source, keyDown ? kEventKeyDown : kEventKeyUp);
  if (!ev) return nullptr;
  ev->integers.set(kKeyboardEventKeycode, key);
  return ev;
}

EventType eventGetType(const Event& event) { return event.e.type; }
void eventSetType(Event& event, EventType type) { event.e.type = type; }
EventFlags eventGetFlags(const Event& event) { return event.e.flags; }
void eventSetFlags(Event& event, EventFlags flags) {
  event.e.flags = flags;
  // Lets a reader of the log tell flags explicitly set to 0 from flags never touched.
  event.e.flagsSet = true;
}
Point eventGetLocation(const Event& event) { return event.e.location; }
void eventSetLocation(Event& event, Point location) { event.e.location = location; }

// A field never set reads as 0, just like one set to 0; only the posted record's maps tell them
// apart.
std::int64_t eventGetIntegerValueField(const Event& event, EventField field) {
  return event.integers.get(field).value_or(0);
}
void eventSetIntegerValueField(Event& event, EventField field, std::int64_t value) {
  event.integers.set(field, value);
}
double eventGetDoubleValueField(const Event& event, EventField field) {
  return event.doubles.get(field).value_or(0.0);
}
void eventSetDoubleValueField(Event& event, EventField field, double value) { event.doubles.set(field, value); }

// The event itself is left unchanged, so it can be altered and posted again; each record is an
// independent snapshot.
void eventPost(EventTapLocation tap, const Event& event) {
  auto& w = eventState();
  const bool dropped = !sys::isProcessTrusted();
  // Must stay ahead of the early return below, or the cursor would stop following posted mouse
  // events whenever neither log nor sink is in use.
  if (!dropped && isMouseEvent(event.e.type)) w.cursor = event.e.location;
  // The program on its own runs for days and nobody reads the log there.
  const bool logged = !sim::detail::process().realHost && w.logKept;
  if (!logged && !w.sink) return;  // nobody looks: no copy to make
  sim::PostedEvent posted = event.e;
  event.integers.copyTo(posted.integerFields);
  event.doubles.copyTo(posted.doubleFields);
  posted.tap = tap;
  posted.dropped = dropped;
  // Logged before the sink runs, so a sink that calls postedEvents() already finds this event
  // there.
  if (logged) w.log.push_back(posted);
  if (w.sink) {
    auto sink = w.sink;  // the sink may replace itself
    sink(posted);
  }
}

// Moves the cursor without creating or logging an event and without checking the permission.
Error warpMouseCursorPosition(Point newCursorPosition) {
  eventState().cursor = newCursorPosition;
  return 0;
}

// Only remembered for cursorAssociated(); no cursor move here consults it.
Error associateMouseAndMouseCursorPosition(bool connected) {
  eventState().cursorAssociated = connected;
  return 0;
}

}  // namespace cg

namespace sim {

namespace detail {
// Assigning a fresh state also drops the sink and the injected failures, and puts logging back on.
void resetEvents(bool) { eventState() = Events{}; }
void moveCursor(cg::Point globalPoint) { eventState().cursor = globalPoint; }
}  // namespace detail

// Returns a copy, so the caller's list does not change when more events are posted.
std::vector<PostedEvent> postedEvents() { return eventState().log; }
void clearPostedEvents() { eventState().log.clear(); }
void setEventLogKept(bool kept) { eventState().logKept = kept; }
void setEventSink(std::function<void(const PostedEvent&)> sink) { eventState().sink = std::move(sink); }
cg::Point cursorLocation() { return eventState().cursor; }
void setCursor(cg::Point globalPoint) { eventState().cursor = globalPoint; }
bool cursorAssociated() { return eventState().cursorAssociated; }
void setEventCreationFails(std::function<bool()> fails) { eventState().creationFails = std::move(fails); }
void setEventSourceCreationFails(bool fails) { eventState().sourceCreationFails = fails; }

}  // namespace sim
