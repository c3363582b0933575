// The Hardware tab: which touch controller the engine takes and how it wakes it (the
// device mode, an extra vendor and product id, the wake bytes), the HID devices
// attached now with a button that copies a device's ids, and a restart, since the
// engine builds its device matching once at start.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scan.h"
#include "ui/view.h"

namespace orvessa {

struct HardwareTab {
  ui::View body(ui::Scope& scope) const;

  ui::AppStorage<std::string> lang{"lang", "auto"};
  ui::AppStorage<std::string> deviceMode{"deviceMode", "auto"};
  ui::AppStorage<std::string> customVID{"customVID", ""};
  ui::AppStorage<std::string> customPID{"customPID", ""};
  ui::AppStorage<std::string> wakeHex{"wakeHex", ""};
  // The device list is view-local: it goes with the tab and is scanned again when
  // the tab is selected anew.
};

// An id as the tab shows and stores it: upper-case hexadecimal, at least four digits.
std::string hexID(std::int64_t value);
// A device's second line: "VID 0457 · PID 0819 · usage 0D/04".
std::string idsLine(const HidDev& d);
// Whether the stored ids are this device's: the stored texts upper-cased, compared
// as they are with the device's ids written as hexID gives them.
bool isChosen(const HidDev& d, const std::string& vid, const std::string& pid);

}  // namespace orvessa
