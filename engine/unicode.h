// UTF-8 and UTF-16 conversions and the case and blank rules of shortcut texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvessa {

// Decodes UTF-8; each byte that starts no valid sequence becomes U+FFFD.
std::u32string decodeUTF8(std::string_view text);
std::string encodeUTF8(std::u32string_view text);
// Unpaired surrogates become U+FFFD.
std::string utf16ToUTF8(const char16_t* units, std::size_t count);

// The Unicode default lower-casing, the same in every locale.
std::u32string lowercased(std::u32string_view text);
// Spaces of every kind and the tab; line breaks are not blanks.
bool isBlank(char32_t c);

}  // namespace orvessa
