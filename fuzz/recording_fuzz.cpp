// Any text as a hid-recorder recording, and the device it defines attached, opened
// and fed to the generic decoder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/decoders.h"
#include "engine/settings.h"
#include "platform/hid.h"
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
  if (!device) return 0;
  device->elements();
  // A device that no manager opened sends nothing.
  auto manager = hid::Manager::create();
  manager->open();
  static std::uint8_t buffer[64];
  orvessa::clearGenericContacts();
  orvessa::gesturesPaused = true;  // the engine is not started: its frames stop at the gate
  device->registerInputValueCallback(orvessa::genericValueCB, nullptr);
  device->registerInputReportCallback(buffer, sizeof buffer, orvessa::genericReportCB, nullptr);
  for (const auto& e : rec->events) sim::sendHidReport("d", e.bytes.data(), e.bytes.size());
  return 0;
}
