// UTF-8 validation and repair, byte by byte as the Unicode standard describes it, and
// its encoding of code points.
#include "platform/posix/utf8.h"

namespace {

// How many bytes of a well-formed sequence start at `at`, or, for an ill-formed one,
// minus the length of its longest start that could still have been valid (at least 1).
int sequenceAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  int length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return -1;
  }
  for (int n = 1; n < length; ++n) {
    const std::size_t i = at + static_cast<std::size_t>(n);
    if (i >= text.size()) return -n;
    const unsigned char b = byte(i);
    if (n == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return -n;
  }
  return length;
}

void appendUTF8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

namespace posix {

bool isValidUTF8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const int n = sequenceAt(text, at);
    if (n < 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

std::string validUTF8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const int n = sequenceAt(text, at);
    if (n > 0) {
      out.append(text.substr(at, static_cast<std::size_t>(n)));
    } else {
      out.append("\xEF\xBF\xBD");
    }
    at += static_cast<std::size_t>(n > 0 ? n : -n);
  }
  return out;
}

std::size_t characterLength(std::string_view text, std::size_t at) {
  const int n = sequenceAt(text, at);
  return static_cast<std::size_t>(n > 0 ? n : -n);
}

std::string utf8FromUTF16(std::u16string_view units) {
  const auto high = [](char32_t u) { return u >= 0xD800 && u < 0xDC00; };
  const auto low = [](char32_t u) { return u >= 0xDC00 && u < 0xE000; };
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (high(c) && i + 1 < units.size() && low(units[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (high(c) || low(c)) {
      c = 0xFFFD;
    }
    appendUTF8(out, c);
  }
  return out;
}

}  // namespace posix
