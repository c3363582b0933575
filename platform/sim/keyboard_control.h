// Control API of the simulated keyboard: the current layout by XKB name, for
// example "us", "fr" or "de(nodeadkeys)". A name XKB cannot load leaves no
// current layout.
#pragma once

#include <string>

namespace sim {

void setKeyboardLayout(std::string name);
std::string keyboardLayout();

}  // namespace sim
