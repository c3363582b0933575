// HID report descriptors (HID 1.11): the element tree a descriptor declares and
// the values an input report carries for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/hid.h"

namespace sim::hiddesc {

inline constexpr std::int32_t kNoParent = -1;

struct Field {
  std::uint32_t cookie = 0;          // 1, 2, ... in descriptor order
  std::int32_t parent = kNoParent;   // index of the enclosing collection
  hid::ElementType type = hid::kIOHIDElementTypeInput_Misc;
  std::uint32_t usagePage = 0;
  std::uint32_t usage = 0;
  std::uint8_t collectionType = 0;   // collections only: 0 physical, 1 application, 2 logical, ...
  std::int64_t logicalMin = 0;
  std::int64_t logicalMax = 0;
  std::uint32_t reportID = 0;
  std::uint32_t reportSize = 0;      // bits
  std::uint32_t reportCount = 0;     // 1 for a value element
  std::uint32_t bitOffset = 0;       // from the start of the report, the id byte included
  bool isSigned = false;             // values sign-extended (negative logical minimum)
  bool constant = false;             // a Constant main item with a usage: read-only, it carries no value
};

struct Layout {
  std::vector<Field> elements;
  bool usesReportIDs = false;
  // False when parsing stopped at a malformed item, or the descriptor ended with a
  // collection still open; stoppedAt is then that item's first byte, or the length.
  bool complete = true;
  std::size_t stoppedAt = 0;
  // Indices of the input value elements of each report id, in descriptor order.
  struct Report {
    std::uint32_t id = 0;
    std::vector<std::uint32_t> inputs;
  };
  std::vector<Report> inputReports;

  const Report* inputReport(std::uint32_t id) const {
    for (const auto& r : inputReports)
      if (r.id == id) return &r;
    return nullptr;
  }
};

// Never fails: a malformed descriptor gives the elements parsed before the fault.
Layout parse(const std::uint8_t* bytes, std::size_t length);

// The value of one element in a report, or false when the report is too short for it.
// A field wider than 32 bits gives its low 32 bits (sign-extended from bit 31 when
// signed): its logical range is at most 32 bits wide, so for a value inside that
// range the low bits are the whole value, and the field is kept as declared.
inline bool extract(const Field& f, const std::uint8_t* report, std::size_t length, std::int64_t* out) {
  const std::uint64_t end = std::uint64_t{f.bitOffset} + f.reportSize;
  if (f.reportSize == 0 || end > std::uint64_t{length} * 8) return false;
  const std::uint32_t bits = f.reportSize < 32 ? f.reportSize : 32;
  std::uint64_t raw = 0;
  std::size_t first = f.bitOffset / 8;
  std::size_t last = static_cast<std::size_t>((std::uint64_t{f.bitOffset} + bits - 1) / 8);
  for (std::size_t i = last + 1; i-- > first;) raw = (raw << 8) | report[i];
  raw >>= f.bitOffset % 8;
  const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
  raw &= mask;
  if (f.isSigned && (raw >> (bits - 1)) != 0) raw |= ~mask;
  *out = static_cast<std::int64_t>(raw);
  return true;
}

// The application collections' (usage page, usage) pairs, in order.
std::vector<std::pair<std::uint32_t, std::uint32_t>> usagePairs(const Layout& layout);

}  // namespace sim::hiddesc
