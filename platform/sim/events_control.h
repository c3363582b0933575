// Control API of the simulated event system: the log of posted events, the
// cursor, and failures to inject into event creation.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/events.h"

namespace sim {

// One posted event with everything set on it.
struct PostedEvent {
  cg::EventTapLocation tap = cg::kSessionEventTap;
  bool dropped = false;  // posted without the Accessibility permission: not delivered
  bool hadSource = false;
  std::optional<cg::EventSourceStateID> sourceState;
  cg::EventType type = cg::kEventNull;
  cg::Point location;
  cg::EventFlags flags = 0;
  bool flagsSet = false;  // set explicitly after creation
  // Scroll-wheel events.
  cg::ScrollEventUnit scrollUnit = cg::kScrollEventUnitPixel;
  std::uint32_t wheelCount = 0;
  std::int32_t wheels[3] = {0, 0, 0};
  // Every integer and double field given a value, by field number (the mouse
  // button and the key code included).
  std::map<cg::EventField, std::int64_t> integerFields;
  std::map<cg::EventField, double> doubleFields;

  std::optional<std::int64_t> field(cg::EventField f) const {
    auto it = integerFields.find(f);
    return it == integerFields.end() ? std::nullopt : std::optional<std::int64_t>(it->second);
  }
};

// Every event posted since reset(), in order.
std::vector<PostedEvent> postedEvents();
void clearPostedEvents();
// Off: posted events are no longer added to the log (the cursor and the sink still see
// them), so that a long run keeps nothing. On again after reset().
void setEventLogKept(bool kept);
// Called with each event as it is posted (delivered or dropped).
void setEventSink(std::function<void(const PostedEvent&)> sink);

cg::Point cursorLocation();
void setCursor(cg::Point globalPoint);  // moves the cursor, as the user's hand would
bool cursorAssociated();  // the last value given to associateMouseAndMouseCursorPosition

// Decides, for each event about to be created, whether its creation fails.
void setEventCreationFails(std::function<bool()> fails);
void setEventSourceCreationFails(bool fails);

}  // namespace sim
