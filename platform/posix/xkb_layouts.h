// Keyboard layouts from the machine's XKB data, as the platform's key-translation
// data: kb::keyTranslate (platform/keyboard.h) translates a virtual key code with them.
#pragma once

#include <memory>
#include <string>

#include "platform/keyboard.h"

namespace posix {

// The layout of that XKB name, for example "us", "fr" or "de(nodeadkeys)", compiled
// once per name for the life of the process; nothing for a name XKB cannot load.
std::shared_ptr<const kb::KeyLayoutData> xkbLayout(const std::string& name);

}  // namespace posix
