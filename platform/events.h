// The event system: event sources.
#pragma once

#include <cstdint>
#include <memory>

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

}  // namespace cg
