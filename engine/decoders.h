// The two touch report decoders: the SiS controller's fixed-layout reports and
// any standard HID digitizer, value by value.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/state.h"
#include "platform/hid.h"

namespace orvessa {

// The generic decoder's table: one entry per finger of the frame being gathered,
// by its Contact Identifier where the panel reports one, else by its collection.
// At each frame the fingers that do not touch, or that it did not report, go.
struct GenKey {
  bool byIdentifier = false;
  std::int64_t value = 0;  // the identifier, or the finger collection's cookie
  bool operator==(const GenKey&) const = default;
};
struct GenContact {
  GenKey key;
  double x = 0;  // touch units
  double y = 0;
  bool tip = false;
  bool reported = false;  // in the frame being gathered
};
// The most fingers a frame holds: the table never grows past it, so reports and
// frames allocate nothing once it is reserved.
inline constexpr std::size_t kMaxGenContacts = 64;
extern std::vector<GenContact> genState;

// No contact, no report or frame half read.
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
// The generic decoder reads a report value by value and decodes it when the report
// callback says it is complete.
void genericValueCB(void* context, hid::IOReturn result, void* sender, hid::Value* value);
void genericReportCB(void* context, hid::IOReturn result, void* sender, hid::ReportType type,
                     std::uint32_t reportID, std::uint8_t* report, std::int64_t reportLength);
void emitGenericFrame();

// Hands a decoded frame to handleFrame().
void deliverFrame(const std::vector<Pt>& frame);
// Sees every decoded frame just before handleFrame(); only tests set it.
extern std::function<void(const std::vector<Pt>&)> frameTap;

}  // namespace orvessa
