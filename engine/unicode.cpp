/*
 * Converts between UTF-8, UTF-16 and code points without reporting failure: malformed input
 * becomes U+FFFD. Both encoders write through append, which checks nothing, so they replace
 * surrogates before calling it.
 */
#include "engine/unicode.h"

#include <glib.h>

namespace orvessa {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Expects a valid code point. The ranges choose the shortest form: U+00E9 is below 0x800 and gives
// the bytes C3 A9.
void append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

std::u32string decodeUTF8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the length; 0 marks a byte that cannot start a sequence, such
    // as a stray continuation byte.
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    // Checked before the loop, so a sequence cut off by the end of the text is never read past it.
    bool ok = len > 0 && i + len <= text.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      auto cont = static_cast<unsigned char>(text[i + k]);
      ok = (cont & 0xC0) == 0x80;
      c = (c << 6) | (cont & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    constexpr char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Indexed by length: C0 80 decodes to 0, below the two-byte minimum of 0x80, and is refused.
    if (ok && (c < minimum[len] || c > 0x10FFFF || isSurrogate(c))) ok = false;
    if (!ok) {
      out.push_back(kReplacement);
      // Skips just one byte, so a good character after a broken lead survives: C3 41 gives U+FFFD,
      // then "A".
      ++i;
      continue;
    }
    out.push_back(c);
    i += len;
  }
  return out;
}

std::string encodeUTF8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) append(out, c > 0x10FFFF || isSurrogate(c) ? kReplacement : c);
  return out;
}

std::string utf16ToUTF8(const char16_t* units, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra
      // step of i passes over the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (isSurrogate(c)) {
      c = kReplacement;
    }
    append(out, c);
  }
  return out;
}

std::u32string lowercased(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c == 0x0130) {
      // Capital I with dot above is the one letter whose lower case is two characters.
      out += U"i\u0307";
    } else if (c == 0x03A3) {
      // A capital sigma that ends a word becomes the final sigma.
      bool afterLetter = i > 0 && g_unichar_isalpha(text[i - 1]);
      bool beforeLetter = i + 1 < text.size() && g_unichar_isalpha(text[i + 1]);
      // Only the direct neighbours count, so a sigma standing alone becomes the ordinary 0x03C3.
      out.push_back(afterLetter && !beforeLetter ? 0x03C2 : 0x03C3);
    } else {
      out.push_back(g_unichar_tolower(c));
    }
  }
  return out;
}

bool isBlank(char32_t c) {
  return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

}  // namespace orvessa
