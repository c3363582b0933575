// Texts the settings store keeps: valid UTF-8 only, since its file is JSON.
#pragma once

#include <string>
#include <string_view>

namespace posix {

bool isValidUTF8(std::string_view text);
// The text with each ill-formed part (the longest start of a sequence that could
// still have been valid, or else one byte) replaced by U+FFFD.
std::string validUTF8(std::string_view text);

}  // namespace posix
