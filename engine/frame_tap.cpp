// Where both decoders hand their frames on.
#include "engine/decoders.h"
#include "engine/gestures.h"

namespace orvessa {

std::function<void(const std::vector<Pt>&)> frameTap;

void deliverFrame(const std::vector<Pt>& frame) {
  if (frameTap) frameTap(frame);
  handleFrame(frame);
}

}  // namespace orvessa
