// The two touch report decoders: the SiS controller's fixed-layout reports and
// any standard HID digitizer, value by value.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/state.h"
#include "platform/hid.h"

namespace orvessa {

// The generic decoder's state: one entry per finger collection, by element cookie,
// and the largest logical maxima seen.
struct GenContact {
  double x = 0;
  double y = 0;
  bool tip = false;
};
extern std::map<std::uint32_t, GenContact> genState;
extern double genMaxX;
extern double genMaxY;

// No contact, and the maxima back to the full touch scale.
void clearGenericContacts();

// One SiS report, decoded with the current size filters and count trimming.
struct SiSFrame {
  std::array<Pt, 5> pts{};
  std::size_t count = 0;     // contacts in the frame, after trimming
  std::int64_t kept = 0;     // contacts that passed the size filters, before trimming
  std::uint8_t countByte = 0;
  struct TipSlot {
    int slot;
    double width, height, size;
  };
  std::array<TipSlot, 5> tips{};  // every slot with its tip bit set, filtered or not
  std::size_t tipCount = 0;
};
// Nothing for a report shorter than 52 bytes or of another report id.
std::optional<SiSFrame> decodeSiS(const std::uint8_t* report, std::int64_t length);

void reportCB(void* context, hid::IOReturn result, void* sender, hid::ReportType type, std::uint32_t reportID,
              std::uint8_t* report, std::int64_t reportLength);
void genericValueCB(void* context, hid::IOReturn result, void* sender, hid::Value* value);
void emitGenericFrame();

// Hands a decoded frame to handleFrame().
void deliverFrame(const std::vector<Pt>& frame);
// Sees every decoded frame just before handleFrame(); only tests set it.
extern std::function<void(const std::vector<Pt>&)> frameTap;

}  // namespace orvessa
