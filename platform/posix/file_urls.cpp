// File URLs: a path with every byte a URL path cannot hold percent-escaped, and back.
#include <cctype>

#include "platform/workspace.h"

namespace {

// Paths and file URLs are converted byte by byte, so a multi-byte UTF-8 character becomes several
// escapes; fileURLWithPath asks keptInPath what may stay, and pathOfFileURL undoes the escapes
// with hexValue, which takes digits of either case.
bool keptInPath(unsigned char c) {
  return std::isalnum(c) || std::string_view("-._~/!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

namespace ws {

std::string fileURLWithPath(std::string_view path) {
  static const char* hex = "0123456789ABCDEF";
  std::string url = "file://";
  for (char ch : path) {
    // As a plain char, a byte above 127 may be negative, which would break the index c >> 4 and
    // the call to isalnum.
    auto c = static_cast<unsigned char>(ch);
    if (keptInPath(c)) {
      url.push_back(ch);
    } else {
      url.push_back('%');
      url.push_back(hex[c >> 4]);
      url.push_back(hex[c & 15]);
    }
  }
  return url;
}

std::optional<std::string> pathOfFileURL(std::string_view url) {
  constexpr std::string_view prefix = "file://";
  if (url.size() < prefix.size() || url.substr(0, prefix.size()) != prefix) return std::nullopt;
  url.remove_prefix(prefix.size());
  // Only 9 of the 10 matched characters go, so the slash stays as the start of the path; another
  // host fails the next test.
  if (url.starts_with("localhost/")) url.remove_prefix(9);
  if (!url.starts_with("/")) return std::nullopt;
  std::string path;
  for (std::size_t i = 0; i < url.size(); ++i) {
    int hi = 0, lo = 0;
    // A broken escape stays as written.
    if (url[i] == '%' && i + 2 < url.size() && (hi = hexValue(url[i + 1])) >= 0 && (lo = hexValue(url[i + 2])) >= 0) {
      path.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      path.push_back(url[i]);
    }
  }
  return path;
}

}  // namespace ws
