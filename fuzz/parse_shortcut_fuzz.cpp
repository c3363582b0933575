// Any shortcut text on any of three layouts answers nothing or a stroke of a
// real key code with known modifier flags, and never fails.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/keys.h"
#include "platform/sim/desktop.h"
#include "platform/sim/keyboard_control.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sim::reset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const layouts[] = {"us", "fr", "de"};
  // The first byte picks the layout, the rest is the text.
  sim::setKeyboardLayout(layouts[size ? data[0] % 3 : 0]);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (size) text.remove_prefix(1);
  if (auto stroke = orvessa::parseShortcut(text)) {
    constexpr std::uint64_t kModifiers = 0x20000 | 0x40000 | 0x80000 | 0x100000;
    if (stroke->code > 127 || (stroke->flags & ~kModifiers) != 0) __builtin_trap();
  }
  return 0;
}
