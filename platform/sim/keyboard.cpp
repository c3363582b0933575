// The simulated keyboard: an ANSI keyboard whose current layout is chosen by XKB name
// and loaded from the machine's XKB data (platform/posix).
#include "platform/keyboard.h"

#include "platform/posix/xkb_layouts.h"
#include "platform/sim/internal.h"
#include "platform/sim/keyboard_control.h"

namespace {

// The keyboard family: the current layout by XKB name.
std::string& layoutName() {
  static std::string name = "us";
  return name;
}

constexpr std::uint8_t kKeyboardTypeANSI = 40;  // the one keyboard the simulated desk has

}  // namespace

namespace kb {

std::optional<InputSource> copyCurrentKeyboardLayoutInputSource() {
  const std::string& name = layoutName();
  auto layout = posix::xkbLayout(name);
  if (!layout) return std::nullopt;
  return InputSource{name, layout};
}

std::uint8_t keyboardType() { return kKeyboardTypeANSI; }

}  // namespace kb

namespace sim {

namespace detail {
void resetKeyboard(bool) { layoutName() = "us"; }
}  // namespace detail

void setKeyboardLayout(std::string name) { layoutName() = std::move(name); }
std::string keyboardLayout() { return layoutName(); }

}  // namespace sim
