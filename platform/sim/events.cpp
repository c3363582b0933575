// The simulated event system: event sources.
#include "platform/events.h"

namespace {

class Source final : public cg::EventSource {
 public:
  explicit Source(cg::EventSourceStateID state) : state_(state) {}
  cg::EventSourceStateID stateID() const override { return state_; }

 private:
  cg::EventSourceStateID state_;
};

}  // namespace

namespace cg {

std::shared_ptr<EventSource> eventSourceCreate(EventSourceStateID state) {
  return std::make_shared<Source>(state);
}

}  // namespace cg
