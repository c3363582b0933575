// The HID layer around the touch controller: which devices the touch manager
// takes, the wake report, the decoder each device gets, real pointer input, refresh.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hid.h"

namespace orvessa {

extern bool deviceConnected;                    // a touch device was matched since start or refresh
extern std::uint8_t* buffer;                    // bufLen bytes, shared by every touch device, never freed
extern std::shared_ptr<hid::Manager> mgr;       // the touch controller's manager
extern std::shared_ptr<hid::Manager> mouseMgr;  // real pointing devices, for the automatic pause

// The input-report buffer of bufLen bytes, allocated once for the whole process.
void allocateReportBuffer();

// The stored "deviceMode", "auto" when absent; only "generic" is told apart.
std::string deviceMode();
// A custom vendor or product id: "0x" removed, then a whole base-16 integer above 0.
std::optional<std::int64_t> parseHexId(std::string_view text);

std::vector<hid::Matching> buildMatchers();
// Steps of the start-up that create, configure and open `mgr` and `mouseMgr`.
void startHID();

void deviceCB(void* context, hid::IOReturn result, void* sender, hid::Device* device);
void wakeDevice(hid::Device& device, std::int64_t vid, const std::string& devMode);
std::vector<std::uint8_t> parseHexBytes(std::string_view text);
void realInputCB(void* context, hid::IOReturn result, void* sender, hid::Value* value);
void rescanHID();

}  // namespace orvessa
