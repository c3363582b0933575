// Key lookup on the current keyboard layout, shortcut texts and the actions of
// the edge swipes.
#pragma once

#include <optional>
#include <string_view>

#include "engine/state.h"

namespace orvessa {

// The key (0 to 127) that types exactly `ch`, without Shift or else with it;
// nothing when no key does or the layout cannot be read.
std::optional<KeyStroke> keyCodeFor(std::string_view ch);

// "cmd+shift+4", "ctrl + space", "F11": modifier words, then a key name or a
// character; nothing when the text names no usable key.
std::optional<KeyStroke> parseShortcut(std::string_view s);

// Start-up: the zoom keys, found once on the layout current now.
void lookUpZoomKeys();

// Performs an action identifier ("desktopLeft", "copy", "custom", ...); any
// other text does nothing.
void runAction(std::string_view a);

}  // namespace orvessa
