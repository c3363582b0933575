// Any bytes as a report descriptor, then as a report of the device it describes.
#include <cstddef>
#include <cstdint>

#include "platform/sim/hid_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte says how much of the rest is the descriptor.
  if (size == 0) return 0;
  const std::size_t split = std::min<std::size_t>(size - 1, std::size_t{data[0]} * 4);
  const std::uint8_t* descriptor = data + 1;
  const std::uint8_t* report = descriptor + split;
  const std::size_t reportLength = size - 1 - split;
  auto layout = sim::hiddesc::parse(descriptor, split);
  sim::hiddesc::usagePairs(layout);
  for (const auto& f : layout.elements)
    if (f.parent != sim::hiddesc::kNoParent && static_cast<std::size_t>(f.parent) >= layout.elements.size()) __builtin_trap();
  const std::uint32_t id = layout.usesReportIDs && reportLength > 0 ? report[0] : 0;
  if (const auto* rep = layout.inputReport(id)) {
    for (auto i : rep->inputs) {
      std::int64_t v = 0;
      const auto& f = layout.elements.at(i);
      if (sim::hiddesc::extract(f, report, reportLength, &v) && !f.isSigned && v < 0) __builtin_trap();
    }
  }
  return 0;
}
