// Any text as a hid-recorder recording, and the device it defines attached and fed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/sim/desktop.h"
#include "platform/sim/hid_control.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why;
  auto rec = sim::parseRecording(std::string_view(reinterpret_cast<const char*>(data), size), &why);
  if (!rec) return 0;
  sim::reset();
  rec->device.name = "d";
  sim::attachHidDevice(rec->device);
  auto device = sim::hidDevice("d");
  if (device) device->elements();
  for (const auto& e : rec->events) sim::sendHidReport("d", e.bytes.data(), e.bytes.size());
  return 0;
}
