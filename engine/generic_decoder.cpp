// Any HID digitizer, value by value: X, Y and Tip Switch per finger collection,
// one frame on every Contact Count.
#include <algorithm>

#include "engine/decoders.h"

namespace orvessa {

std::map<std::uint32_t, GenContact> genState;
double genMaxX;
double genMaxY;

void clearGenericContacts() {
  genState.clear();
  genMaxX = genMaxY = 4095.0;
}

void genericValueCB(void*, hid::IOReturn, void*, hid::Value* value) {
  const hid::Element* e = value ? value->element() : nullptr;
  if (!e) return;
  const double v = static_cast<double>(value->integerValue());
  // One entry per finger: the collection right below the top-level one that holds
  // the element (some devices nest X and Y in a physical collection inside the
  // finger's), or the element itself when it has no parent.
  const hid::Element* finger = e->parent();
  while (finger && finger->parent() && finger->parent()->parent()) finger = finger->parent();
  const std::uint32_t key = finger ? finger->cookie() : e->cookie();
  const std::uint32_t page = e->usagePage(), usage = e->usage();
  if (page == 0x01 && usage == 0x30) {
    genMaxX = std::max(genMaxX, static_cast<double>(e->logicalMax()));
    genState[key].x = v;
  } else if (page == 0x01 && usage == 0x31) {
    genMaxY = std::max(genMaxY, static_cast<double>(e->logicalMax()));
    genState[key].y = v;
  } else if (page == 0x0D && usage == 0x42) {
    genState[key].tip = v != 0;
  } else if (page == 0x0D && usage == 0x54) {
    emitGenericFrame();
  }
}

void emitGenericFrame() {
  static std::vector<Pt> frame;  // reused: no allocation once it has grown
  frame.clear();
  for (const auto& [cookie, c] : genState)
    if (c.tip)
      frame.push_back(Pt{c.x / std::max(1.0, genMaxX) * TOUCH_MAX, c.y / std::max(1.0, genMaxY) * TOUCH_MAX, 2.0});
  deliverFrame(frame);
}

}  // namespace orvessa
