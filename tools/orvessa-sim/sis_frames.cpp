/*
 * Picks the device a command addresses, checks contact values, and builds a report from a list of
 * contacts to send to that device.
 */
#include "tools/orvessa-sim/sis_frames.h"

namespace simtool {

bool deviceAttached(const std::string& name) {
  for (const auto& n : sim::hidDeviceNames())
    if (n == name) return true;
  return false;
}

std::string targetDevice(const Args& args, std::size_t* next) {
  *next = 0;
  // An unknown first word is not refused here. With a single device attached, next stays 0 and the
  // caller reads that word as its own input, such as hex or a contact.
  if (!args.empty() && deviceAttached(args[0])) {
    *next = 1;
    return args[0];
  }
  auto names = sim::hidDeviceNames();
  if (names.size() == 1) return names[0];
  throw CommandError{names.empty() ? "no device attached" : "several devices attached: name one"};
}

std::uint16_t parseContactValue(const std::string& text) {
  long long v = parseInteger(text, "contact value");
  if (v < 0 || v > 0xFFFF) throw CommandError{"contact value out of range: " + text};
  return static_cast<std::uint16_t>(v);
}

void sendSisFrame(const std::string& device, const std::vector<sim::Finger>& fingers,
                  std::optional<std::uint8_t> count) {
  auto report = sim::sisReport(fingers, count.value_or(static_cast<std::uint8_t>(fingers.size())));
  sim::sendHidReport(device, report.data(), report.size());
}

}  // namespace simtool
