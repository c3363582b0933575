/*
 * Takes one snapshot of the attached HID devices through a short-lived manager and returns plain
 * copies that outlive it, the list staying empty when no device set comes back.
 */
#include "engine/scan.h"

#include <algorithm>

#include "platform/hid.h"

namespace orvessa {

std::string HidDev::id() const {
  return std::to_string(vid) + "-" + std::to_string(pid) + "-" + std::to_string(up) + "-" + std::to_string(u) + "-" +
         name;
}

std::vector<HidDev> scanHIDDevices() {
  // A manager of its own, never scheduled: the long-lived ones are left as they are.
  auto scanner = hid::Manager::create(0);
  // Either dictionary is enough: the first takes every usage on page 13, the second page 1 only
  // with usage 2.
  scanner->setDeviceMatchingMultiple({{{hid::kDeviceUsagePageKey, 13}}, {{hid::kDeviceUsagePageKey, 1}, {hid::kDeviceUsageKey, 2}}});
  scanner->open(0);
  std::vector<HidDev> list;
  if (auto devices = scanner->copyDevices()) {
    for (const auto& d : *devices) {
      if (!d) continue;
      list.push_back({hid::stringProperty(*d, hid::kProductKey).value_or("?"),
                      hid::numberProperty(*d, hid::kVendorIDKey).value_or(0),
                      hid::numberProperty(*d, hid::kProductIDKey).value_or(0),
                      hid::numberProperty(*d, hid::kPrimaryUsagePageKey).value_or(0),
                      hid::numberProperty(*d, hid::kPrimaryUsageKey).value_or(0)});
    }
  }
  // Inside each group names compare byte by byte, so "Zed" precedes "abc"; equal names keep the
  // set's order.
  std::stable_sort(list.begin(), list.end(), [](const HidDev& a, const HidDev& b) {
    if (a.isDigitizer() != b.isDigitizer()) return a.isDigitizer();
    return a.name < b.name;
  });
  scanner->close(0);
  return list;
}

}  // namespace orvessa
