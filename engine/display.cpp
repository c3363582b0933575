/*
 * Picks the display that touches act on and maps touch units onto it. refreshTarget() resolves the
 * choice and keeps its bounds in targetBounds, which touchToScreen() reads without asking the
 * system, so it must have run before the first mapping. The window-system frame is kept apart:
 * refreshTarget() only marks it stale, and targetScreenFrame() resolves it when next asked.
 */
#include "engine/display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/settings.h"

namespace orvessa {

cg::Rect targetBounds;
cg::DisplayReconfigurationCallBack reconfigCB;

namespace {
bool targetScreenStale = true;
std::optional<cg::Rect> resolvedScreenFrame;
}  // namespace

std::vector<cg::DirectDisplayID> allDisplays() {
  std::uint32_t count = 0;
  cg::getActiveDisplayList(0, nullptr, &count);
  std::vector<cg::DirectDisplayID> ids(count, 0);
  std::uint32_t filled = 0;
  cg::getActiveDisplayList(count, ids.data(), &filled);
  // The display set can change between the two calls: with 3 counted and 2 filled, the last id is
  // dropped rather than left as 0.
  ids.resize(std::min(filled, count));
  return ids;
}

// Two displays alike in all five values share a key, and selectedDisplayID() then takes the first
// listed. A changed pixel size also makes a stored key stop matching.
std::string displayKey(cg::DirectDisplayID id) {
  return std::to_string(cg::displayVendorNumber(id)) + ":" + std::to_string(cg::displayModelNumber(id)) + ":" +
         std::to_string(cg::displaySerialNumber(id)) + ":" + std::to_string(cg::displayPixelsWide(id)) + "x" +
         std::to_string(cg::displayPixelsHigh(id));
}

cg::DirectDisplayID selectedDisplayID() {
  const auto ids = allDisplays();
  if (auto saved = cfg->stringForKey(PREF_TARGET)) {
    for (auto id : ids)
      if (displayKey(id) == *saved) return id;
  }
  // A saved display that is not active leaves the setting untouched, so it is chosen again on its
  // return.
  for (auto id : ids)
    if (!cg::displayIsBuiltin(id)) return id;
  return cg::mainDisplayID();
}

void refreshTarget() {
  targetBounds = cg::displayBounds(selectedDisplayID());
  targetScreenChanged();
}

void displayReconfigured(cg::DirectDisplayID, std::uint32_t, void*) { refreshTarget(); }

ScreenPoint touchToScreen(const Pt& p) {
  // With bounds starting at x 1920 and 1920 wide, half of TOUCH_MAX lands at 1920 + 960 = 2880.
  return {targetBounds.origin.x + (p.x / TOUCH_MAX) * targetBounds.size.width,
          targetBounds.origin.y + (p.y / TOUCH_MAX) * targetBounds.size.height};
}

std::optional<ns::Screen> screenOf(cg::DirectDisplayID id) {
  for (auto& screen : ns::screens()) {
    auto it = screen.deviceDescription.find("NSScreenNumber");
    if (it == screen.deviceDescription.end()) continue;
    const double number = it->second;
    // Only a number that is an unsigned 32-bit value can name a display.
    if (number >= 0 && number <= 4294967295.0 && static_cast<cg::DirectDisplayID>(number) == id) return screen;
  }
  return std::nullopt;
}

std::string screenNameFor(cg::DirectDisplayID id) {
  if (auto screen = screenOf(id)) return screen->localizedName;
  return "Écran " + std::to_string(id);
}

std::optional<ns::Screen> targetNSScreen() {
  if (auto screen = screenOf(selectedDisplayID())) return screen;
  return ns::mainScreen();
}

const std::optional<cg::Rect>& targetScreenFrame() {
  if (targetScreenStale) {
    auto screen = targetNSScreen();
    resolvedScreenFrame = screen ? std::optional(screen->frame) : std::nullopt;
    targetScreenStale = false;
  }
  return resolvedScreenFrame;
}

void targetScreenChanged() { targetScreenStale = true; }

namespace {

// A size in points as a whole number, the fraction dropped, written out in full.
std::string whole(double v) {
  // Truncated first because "%.0f" rounds: 1079.6 would otherwise come out as 1080.
  const double t = std::trunc(v);
  if (!std::isfinite(t) || t == 0) return "0";  // also for -0
  char buf[400];  // room for the largest double written out
  std::snprintf(buf, sizeof buf, "%.0f", t);
  return buf;
}

}  // namespace

std::string displayTitle(cg::DirectDisplayID id) {
  const cg::Rect b = cg::displayBounds(id);
  return screenNameFor(id) + " — " + whole(b.size.width) + "×" + whole(b.size.height) +
         (cg::displayIsBuiltin(id) ? " (Mac)" : "");
}

}  // namespace orvessa
