// Display targeting and the mapping of touch units onto the target display.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/state.h"
#include "platform/displays.h"

namespace orvessa {

extern cg::Rect targetBounds;  // bounds of the target display, global display points
extern cg::DisplayReconfigurationCallBack reconfigCB;

std::vector<cg::DirectDisplayID> allDisplays();
std::string displayKey(cg::DirectDisplayID id);
cg::DirectDisplayID selectedDisplayID();
void refreshTarget();
void displayReconfigured(cg::DirectDisplayID display, std::uint32_t flags, void* userInfo);
ScreenPoint touchToScreen(const Pt& p);
// The window-system screen whose "NSScreenNumber" is the display id, if any.
std::optional<ns::Screen> screenOf(cg::DirectDisplayID id);
std::string screenNameFor(cg::DirectDisplayID id);
// A display as the status menu and the Screen tab list it: "DELL U2720Q — 1920×1080",
// its size in points with the fraction dropped, and " (Mac)" for the built-in display.
std::string displayTitle(cg::DirectDisplayID id);
std::optional<ns::Screen> targetNSScreen();
// The frame of targetNSScreen() as last resolved, absent when there is no screen: a
// touch frame then asks neither the store nor the window system. It is resolved again
// at the first call after targetScreenChanged().
const std::optional<cg::Rect>& targetScreenFrame();
// Something that can change the target screen happened: the displays were
// reconfigured, the store changed, or a target was chosen or calibrated
// (refreshTarget() calls it).
void targetScreenChanged();

}  // namespace orvessa
