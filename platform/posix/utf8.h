// UTF-8: the settings store keeps valid texts only, since its file is JSON; the
// simulated keyboard walks texts character by character and turns UTF-16 into UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace posix {

bool isValidUTF8(std::string_view text);
// The text with each ill-formed part (the longest start of a sequence that could
// still have been valid, or else one byte) replaced by U+FFFD.
std::string validUTF8(std::string_view text);
// The bytes of the character at `at` (before the text's end): a well-formed sequence,
// or an ill-formed part as validUTF8 sees it (at least one byte).
std::size_t characterLength(std::string_view text, std::size_t at);
// UTF-16 as UTF-8; a surrogate without its other half becomes U+FFFD.
std::string utf8FromUTF16(std::u16string_view units);

}  // namespace posix
