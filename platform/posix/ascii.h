// Letter case of ASCII names: URL schemes and host names compare without it.
#pragma once

#include <string>
#include <string_view>

namespace posix {

// The text with A to Z made lower-case; every other byte stays as it is.
inline std::string lowerASCII(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace posix
