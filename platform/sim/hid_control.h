// Control API of the simulated HID devices: attach and detach devices, inject
// input reports, read the feature reports the program sent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hid.h"
#include "platform/sim/hid_descriptor.h"

namespace sim {

// The Input Monitoring permission: granted, denied, or not yet decided (the state
// before the user was ever asked). Unless it is granted, opening a manager is refused.
void setInputMonitoring(bool granted);  // granted or denied
void setInputMonitoringAccess(hid::AccessType access);
bool inputMonitoring();  // granted

struct HidDeviceSpec {
  std::string name;                      // how the world calls it; unique among attached devices
  std::optional<std::string> product;    // the "Product" property
  std::optional<std::int64_t> vendorID;  // absent: the device has no such property
  std::optional<std::int64_t> productID;
  // Absent: the first application collection of the descriptor.
  std::optional<std::int64_t> primaryUsagePage;
  std::optional<std::int64_t> primaryUsage;
  std::vector<std::uint8_t> descriptor;
};

// The built-in SiS controller (0457:0819, digitizer touch screen): input report
// 0x91 of 64 bytes with five 10-byte contact slots, feature report 7.
HidDeviceSpec sisController();
// A standard multitouch digitizer (report 1: five fingers with Tip Switch, Contact
// Identifier, X and Y up to 32767, then Contact Count).
HidDeviceSpec multitouchDigitizer();
// A three-button mouse with 16-bit relative X and Y, no report id.
HidDeviceSpec mouseDevice();

struct Finger {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint16_t width = 10;
  std::uint16_t height = 10;
  bool tip = true;
};
// A 64-byte SiS input report: the fingers in slots 0 to 4 (more are left out), the count byte at 51.
std::vector<std::uint8_t> sisReport(const std::vector<Finger>& fingers, std::uint8_t count);
// An input report of multitouchDigitizer(): up to five fingers, the contact count last.
std::vector<std::uint8_t> digitizerReport(const std::vector<Finger>& fingers, std::uint8_t count);

// A device and its input reports in the hid-recorder text format.
struct Recording {
  HidDeviceSpec device;
  struct Event {
    double time = 0;  // seconds, as recorded
    std::vector<std::uint8_t> bytes;
    std::size_t section = 0;  // 0 before the first "# 1." prompt, then 1, 2, 3
  };
  std::vector<Event> events;
};
// Nothing, with the reason in `error`, when the text has no descriptor or a bad line.
std::optional<Recording> parseRecording(std::string_view text, std::string* error);

// Attaching reports the device to every open manager that matches it, from the run loop.
bool attachHidDevice(const HidDeviceSpec& spec);  // false when the name is taken
bool detachHidDevice(const std::string& name);
std::vector<std::string> hidDeviceNames();
std::shared_ptr<hid::Device> hidDevice(const std::string& name);
// What a device's descriptor declares, as its elements are built from it, with
// where parsing stopped when it could not read to the end. Nothing for an unknown name.
std::optional<hiddesc::Layout> hidDeviceLayout(const std::string& name);

// Delivers one input report now, as the device sends it. False when no device has that name.
bool sendHidReport(const std::string& name, const std::uint8_t* bytes, std::size_t length);
// Moves the real mouse to (x, y) in global display points: the first attached device
// named as a mouse (usage 1/2) reports the motion, and the cursor goes there, over the
// windows (sim::mouseMovedTo). False when no mouse is attached.
bool moveRealMouse(double x, double y);

struct FeatureReport {
  std::uint32_t reportID = 0;
  std::vector<std::uint8_t> bytes;
};
std::vector<FeatureReport> featureReports(const std::string& name);
// Told of every feature report a device receives.
void setFeatureReportSink(std::function<void(const std::string& device, const FeatureReport&)> sink);

}  // namespace sim
