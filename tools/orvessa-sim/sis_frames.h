// Finger frames sent as SiS reports through an attached device: what the `frame`
// command and the gesture commands have in common.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/hid_control.h"
#include "tools/orvessa-sim/runner.h"

namespace simtool {

bool deviceAttached(const std::string& name);
// The device a command names in its first word, else the only one attached; *next
// is the index of the first word after the name.
std::string targetDevice(const Args& args, std::size_t* next);
// One 16-bit value of a contact (a coordinate, a width or a height).
std::uint16_t parseContactValue(const std::string& text);
// One SiS report with the fingers; the count byte is the number of fingers unless given.
void sendSisFrame(const std::string& device, const std::vector<sim::Finger>& fingers,
                  std::optional<std::uint8_t> count = std::nullopt);

}  // namespace simtool
