// Displays in the global display space (origin at the main display's top-left corner,
// y downwards) and screens in the window system's space (y upwards from the main
// screen's bottom-left corner).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace cg {

using DirectDisplayID = std::uint32_t;
using Error = std::int32_t;  // 0 is success

// With a null list, reports only the number of active displays.
Error getActiveDisplayList(std::uint32_t maxDisplays, DirectDisplayID* displays,
                           std::uint32_t* displayCount);
DirectDisplayID mainDisplayID();
bool displayIsBuiltin(DirectDisplayID display);
Rect displayBounds(DirectDisplayID display);  // a zero rectangle for an unknown id
std::uint32_t displayVendorNumber(DirectDisplayID display);
std::uint32_t displayModelNumber(DirectDisplayID display);
std::uint32_t displaySerialNumber(DirectDisplayID display);
std::size_t displayPixelsWide(DirectDisplayID display);
std::size_t displayPixelsHigh(DirectDisplayID display);

using DisplayReconfigurationCallBack = void (*)(DirectDisplayID display, std::uint32_t flags,
                                                void* userInfo);
Error displayRegisterReconfigurationCallback(DisplayReconfigurationCallBack callback, void* userInfo);
Error displayRemoveReconfigurationCallback(DisplayReconfigurationCallBack callback, void* userInfo);

}  // namespace cg

namespace ns {

struct Screen {
  cg::Rect frame;  // y upwards
  std::map<std::string, double> deviceDescription;  // "NSScreenNumber" holds the display id
  std::string localizedName;
};

// The main screen first, then the others in display order.
std::vector<Screen> screens();
// The screen that holds the menu bar; nothing when no display is active.
std::optional<Screen> mainScreen();

}  // namespace ns
