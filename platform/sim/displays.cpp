// Displays and screens of the simulated desktop.
#include "platform/displays.h"

#include <algorithm>
#include <utility>

#include "platform/sim/displays_control.h"
#include "platform/sim/internal.h"

namespace {

using sim::DisplaySpec;

// Change-summary flags of a reconfiguration, with the platform's values.
constexpr std::uint32_t kBeginConfigurationFlag = 1u << 0;
constexpr std::uint32_t kSetModeFlag = 1u << 3;
constexpr std::uint32_t kAddFlag = 1u << 4;
constexpr std::uint32_t kRemoveFlag = 1u << 5;

// The display family: the displays, and the program's reconfiguration callbacks.
std::vector<DisplaySpec>& list() {
  static std::vector<DisplaySpec> displays;
  return displays;
}

const DisplaySpec* find(cg::DirectDisplayID id) {
  for (const auto& d : list())
    if (d.id == id) return &d;
  return nullptr;
}

// The pointer leads into the list's own storage, so it holds only until a display is added or
// removed.
const DisplaySpec* mainDisplay() {
  const auto& ds = list();
  for (const auto& d : ds)
    if (d.main) return &d;
  return ds.empty() ? nullptr : &ds.front();
}

std::vector<std::pair<cg::DisplayReconfigurationCallBack, void*>>& callbacks() {
  static std::vector<std::pair<cg::DisplayReconfigurationCallBack, void*>> list;
  return list;
}

void notify(cg::DirectDisplayID id, std::uint32_t flags) {
  auto list = callbacks();  // a callback may register or remove callbacks
  sim::detail::asProgram([&] {
    // Two full rounds: every callback hears that a change begins before the first one hears what
    // changed. Callers alter the list beforehand, so a callback that queries the displays sees the
    // new arrangement in both rounds.
    for (auto [cb, info] : list) cb(id, kBeginConfigurationFlag, info);
    for (auto [cb, info] : list) cb(id, flags, info);
  });
}

ns::Screen screenOf(const DisplaySpec& d, double mainHeight) {
  ns::Screen s;
  s.frame.origin.x = d.bounds.origin.x;
  // Display space has y downwards from the main display's top, screen space y upwards from its
  // bottom, so the lower edge is what gets flipped. With a main display 982 high, one at y 0 and
  // 1080 high gets 982 - (0 + 1080) = -98.
  s.frame.origin.y = mainHeight - (d.bounds.origin.y + d.bounds.size.height);
  s.frame.size = d.bounds.size;
  s.deviceDescription["NSScreenNumber"] = d.id;
  s.localizedName = d.name;
  return s;
}

}  // namespace

namespace cg {

Error getActiveDisplayList(std::uint32_t maxDisplays, DirectDisplayID* displays, std::uint32_t* displayCount) {
  const auto& ds = list();
  std::uint32_t n = static_cast<std::uint32_t>(ds.size());
  // Without an array the count is that of all displays, which lets a caller size its array first;
  // with one it is the number written. Two displays and a maxDisplays of 1 give 1.
  if (displays) {
    n = std::min(n, maxDisplays);
    for (std::uint32_t i = 0; i < n; ++i) displays[i] = ds[i].id;
  }
  if (displayCount) *displayCount = n;
  return 0;
}

DirectDisplayID mainDisplayID() {
  const DisplaySpec* d = mainDisplay();
  return d ? d->id : 0;
}

bool displayIsBuiltin(DirectDisplayID id) {
  const DisplaySpec* d = find(id);
  return d && d->builtin;
}

Rect displayBounds(DirectDisplayID id) {
  const DisplaySpec* d = find(id);
  return d ? d->bounds : Rect{};
}

std::uint32_t displayVendorNumber(DirectDisplayID id) {
  const DisplaySpec* d = find(id);
  return d ? d->vendor : 0;
}

std::uint32_t displayModelNumber(DirectDisplayID id) {
  const DisplaySpec* d = find(id);
  return d ? d->model : 0;
}

std::uint32_t displaySerialNumber(DirectDisplayID id) {
  const DisplaySpec* d = find(id);
  return d ? d->serial : 0;
}

std::size_t displayPixelsWide(DirectDisplayID id) {
  const DisplaySpec* d = find(id);
  return d ? d->pixelsWide : 0;
}

std::size_t displayPixelsHigh(DirectDisplayID id) {
  const DisplaySpec* d = find(id);
  return d ? d->pixelsHigh : 0;
}

Error displayRegisterReconfigurationCallback(DisplayReconfigurationCallBack callback, void* userInfo) {
  if (!callback) return 1001;  // illegal argument
  // Nothing checks for duplicates: a pair registered twice is called twice per round, and each
  // removal takes off one entry.
  callbacks().emplace_back(callback, userInfo);
  return 0;
}

Error displayRemoveReconfigurationCallback(DisplayReconfigurationCallBack callback, void* userInfo) {
  auto& list = callbacks();
  // Callback and userInfo must both match, so the same function registered with other data stays.
  auto it = std::find(list.begin(), list.end(), std::pair{callback, userInfo});
  if (it == list.end()) return 1001;
  list.erase(it);
  return 0;
}

}  // namespace cg

namespace ns {

std::vector<Screen> screens() {
  std::vector<Screen> out;
  const DisplaySpec* m = mainDisplay();
  if (!m) return out;
  const double mainHeight = m->bounds.size.height;
  out.push_back(screenOf(*m, mainHeight));
  // The main display went in first, whatever its place in the list; comparing addresses skips
  // exactly that entry, as m points into this same list.
  for (const auto& d : list())
    if (&d != m) out.push_back(screenOf(d, mainHeight));
  return out;
}

std::optional<Screen> mainScreen() {
  const DisplaySpec* m = mainDisplay();
  if (!m) return std::nullopt;
  return screenOf(*m, m->bounds.size.height);
}

}  // namespace ns

namespace sim {

namespace detail {
void resetDisplays(bool) {
  list().clear();
  callbacks().clear();
}
// The displays belong to the world and outlast the program; only its callbacks go, so a later
// launch does not call into the ended run.
void endDisplaysProgram(int) { callbacks().clear(); }
}  // namespace detail

void addDisplay(const DisplaySpec& display) {
  auto& ds = list();
  // The old marks are cleared before the new display goes in, which leaves at most one marked as
  // main.
  if (display.main)
    for (auto& d : ds) d.main = false;
  ds.push_back(display);
  notify(display.id, kAddFlag);
}

bool removeDisplay(std::uint32_t id) {
  auto& ds = list();
  auto it = std::find_if(ds.begin(), ds.end(), [id](const DisplaySpec& d) { return d.id == id; });
  if (it == ds.end()) return false;
  // Erased before the callbacks run, so looking up the removed id from one of them finds nothing.
  // If it was the main display, the first one left takes its place unless another is marked.
  ds.erase(it);
  notify(id, kRemoveFlag);
  return true;
}

bool changeDisplay(const DisplaySpec& display) {
  auto& ds = list();
  auto it = std::find_if(ds.begin(), ds.end(), [&](const DisplaySpec& d) { return d.id == display.id; });
  if (it == ds.end()) return false;
  // This clears the mark of the changed display too, but the assignment below sets it again.
  // Changing the marked display to an unmarked one leaves no mark, and mainDisplay then falls back
  // to the first in the list.
  if (display.main)
    for (auto& d : ds) d.main = false;
  *it = display;
  notify(display.id, kSetModeFlag);
  return true;
}

std::vector<DisplaySpec> displays() { return list(); }

}  // namespace sim
