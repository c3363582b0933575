// The HID device scan behind the Hardware tab's list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvessa {

struct HidDev {
  std::string name;   // "Product", or "?"
  std::int64_t vid;   // each 0 when the device lacks the property
  std::int64_t pid;
  std::int64_t up;    // primary usage page
  std::int64_t u;     // primary usage

  std::string id() const;
  bool isDigitizer() const { return up == 13; }
};

// Digitizers and mice attached now: digitizers first, then by name.
std::vector<HidDev> scanHIDDevices();

}  // namespace orvessa
