// Control API of the simulated displays: add, remove and change them; each change
// invokes every registered reconfiguration callback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace sim {

struct DisplaySpec {
  std::uint32_t id = 0;
  std::string name;
  cg::Rect bounds;  // global display space, y downwards
  std::size_t pixelsWide = 0;
  std::size_t pixelsHigh = 0;
  std::uint32_t vendor = 0;
  std::uint32_t model = 0;
  std::uint32_t serial = 0;
  bool builtin = false;
  bool main = false;  // the display with the menu bar; the first one when none is marked
};
void addDisplay(const DisplaySpec& display);
bool removeDisplay(std::uint32_t id);
bool changeDisplay(const DisplaySpec& display);  // same id, new values
std::vector<DisplaySpec> displays();

}  // namespace sim
