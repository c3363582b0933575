// Any HID digitizer: the values of an input report are gathered per finger
// collection, and once the report is complete it makes a frame. A panel that spreads
// a frame over several reports (hybrid reporting: the first says how many fingers
// touch, the next ones say 0) makes it once the last of them has come.
#include <algorithm>
#include <array>

#include "engine/decoders.h"

namespace orvessa {

std::vector<GenContact> genState;

namespace {

// Finger collections read per report; real panels carry up to ten.
constexpr std::size_t kMaxSlots = 32;

enum class Usage { other, x, y, tip, identifier, contactCount };

Usage usageOf(std::uint32_t page, std::uint32_t usage) {
  if (page == 0x01 && usage == 0x30) return Usage::x;
  if (page == 0x01 && usage == 0x31) return Usage::y;
  if (page != 0x0D) return Usage::other;
  switch (usage) {
    case 0x42: return Usage::tip;
    case 0x51: return Usage::identifier;
    case 0x54: return Usage::contactCount;
    default: return Usage::other;
  }
}

// What one finger collection of the report being read carried; a field a short
// report left out keeps what the finger had.
struct Slot {
  std::int64_t collection = 0;  // cookie
  std::optional<std::int64_t> identifier;
  std::optional<bool> tip;
  std::optional<double> x, y;  // touch units
};

struct Report {
  std::array<Slot, kMaxSlots> slots;
  std::size_t slotCount = 0;
  std::optional<std::int64_t> contactCount;
  // The parent of the last element read, and what it stands for: a finger's values
  // come one after another, so its collections are looked up once per finger.
  const hid::Element* parent = nullptr;
  bool digitizer = false;
  std::int64_t finger = 0;  // the finger collection's cookie
};
Report report;

// A frame announced with more fingers than its first report carried.
std::int64_t expected = 0;  // fingers announced; 0 while no such frame is under way
std::int64_t received = 0;  // finger collections read for it so far

void forgetReport() {
  report.slotCount = 0;
  report.contactCount.reset();
  report.parent = nullptr;
}

double touchUnits(double v, const hid::Element& e) {
  const double min = static_cast<double>(e.logicalMin()), max = static_cast<double>(e.logicalMax());
  // No usable range: the value as reported, on the touch scale or on its own maximum
  // when that is larger.
  if (max <= min) return v / std::max(TOUCH_MAX, max) * TOUCH_MAX;
  return (std::clamp(v, min, max) - min) / (max - min) * TOUCH_MAX;
}

// A finger's collection is the one right below the top-level collection (some panels
// nest X and Y in a physical collection inside it), or the top-level one itself on a
// single-touch panel. Only a digitizer's top-level collection is read: a mouse on the
// same device makes no frame.
void locate(const hid::Element* parent) {
  report.parent = parent;
  const hid::Element* finger = parent;
  const hid::Element* top = parent;
  while (const hid::Element* up = top->parent()) {
    finger = top;
    top = up;
  }
  report.digitizer = top->usagePage() == 0x0D;
  report.finger = finger->cookie();
}

Slot* slotFor(std::int64_t collection) {
  for (std::size_t i = report.slotCount; i-- > 0;)
    if (report.slots[i].collection == collection) return &report.slots[i];
  if (report.slotCount == kMaxSlots) return nullptr;
  Slot& s = report.slots[report.slotCount++];
  s = Slot{collection};
  return &s;
}

// One finger collection into the frame under way.
void takeSlot(const Slot& s) {
  const GenKey key = s.identifier ? GenKey{true, *s.identifier} : GenKey{false, s.collection};
  auto it = std::find_if(genState.begin(), genState.end(), [&](const GenContact& c) { return c.key == key; });
  const bool touches = s.tip.value_or(it != genState.end() && it->tip);
  if (it == genState.end()) {
    if (genState.size() < kMaxGenContacts) {
      it = genState.insert(genState.end(), GenContact{key});
    } else {
      // Full: a finger of the last frame that this one has not reported makes room.
      it = std::find_if(genState.begin(), genState.end(), [](const GenContact& c) { return !c.reported; });
      if (it == genState.end()) return;
      *it = GenContact{key};
    }
  } else if (it->reported && it->tip && !touches) {
    return;  // an unused collection that repeats a touching finger's identifier
  }
  if (s.x) it->x = *s.x;
  if (s.y) it->y = *s.y;
  it->tip = touches;
  it->reported = true;
}

void decodeReport() {
  const std::int64_t count = report.contactCount.value_or(0);
  if (count > 0) {
    if (expected > 0) emitGenericFrame();  // the frame under way never got all its fingers
    expected = count;
    received = 0;
  }
  // A frame's fingers are the first collections of its reports, as many as its count
  // says: the others are unused, whatever they hold. A count of 0 that continues no
  // frame says that nothing touches; a panel without a count reports every collection.
  std::int64_t take = static_cast<std::int64_t>(report.slotCount);
  if (expected > 0) take = std::min(take, expected - received);
  else if (report.contactCount) take = 0;
  for (std::int64_t i = 0; i < take; ++i) takeSlot(report.slots[static_cast<std::size_t>(i)]);
  received += take;
  if (received >= expected) emitGenericFrame();
}

}  // namespace

void clearGenericContacts() {
  genState.clear();
  genState.reserve(kMaxGenContacts);
  forgetReport();
  expected = received = 0;
}

void genericValueCB(void*, hid::IOReturn, void*, hid::Value* value) {
  const hid::Element* e = value ? value->element() : nullptr;
  if (!e) return;
  const Usage u = usageOf(e->usagePage(), e->usage());
  if (u == Usage::other) return;
  const hid::Element* parent = e->parent();
  if (!parent) return;  // outside every collection: nobody's finger
  if (parent != report.parent) locate(parent);
  if (!report.digitizer) return;
  const std::int64_t v = value->integerValue();
  if (u == Usage::contactCount) {
    report.contactCount = v;
    return;
  }
  Slot* s = slotFor(report.finger);
  if (!s) return;
  switch (u) {
    case Usage::x: s->x = touchUnits(static_cast<double>(v), *e); break;
    case Usage::y: s->y = touchUnits(static_cast<double>(v), *e); break;
    case Usage::tip: s->tip = v != 0; break;
    case Usage::identifier: s->identifier = v; break;
    default: break;
  }
}

void genericReportCB(void*, hid::IOReturn, void*, hid::ReportType, std::uint32_t, std::uint8_t*, std::int64_t) {
  // A report with no digitizer value (a vendor report, a mouse beside the panel)
  // makes no frame.
  if (report.slotCount > 0 || report.contactCount) decodeReport();
  forgetReport();
}

void emitGenericFrame() {
  static std::vector<Pt> frame = [] {
    std::vector<Pt> f;
    f.reserve(kMaxGenContacts);
    return f;
  }();
  frame.clear();
  std::erase_if(genState, [](const GenContact& c) { return !c.reported || !c.tip; });
  for (GenContact& c : genState) {
    frame.push_back(Pt{c.x, c.y, 2.0});
    c.reported = false;
  }
  expected = received = 0;
  deliverFrame(frame);
}

}  // namespace orvessa
