// Absolute URLs as RFC 3986 writes them. The parser is strict: whatever reaches the
// loader or the workspace from here is a well-formed address.
#include "platform/net.h"

#include "platform/posix/ascii.h"

namespace {

// These tests compare plain ranges and ignore the locale, so a byte outside ASCII matches none of
// them and may appear in a URL only as a percent escape.
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// Every character is unreserved, a sub-delimiter, one of `extra`, or a whole
// percent escape.
bool allOf(std::string_view s, std::string_view extra) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '%') {
      // The length test comes first and keeps both look-aheads inside the text: "%41" passes,
      // while "%4" fails because 0 + 2 reaches its size of 2.
      if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2])) return false;
      i += 2;
    } else if (!isUnreserved(c) && !isSubDelim(c) && extra.find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

// authority = [ userinfo "@" ] host [ ":" port ]; the host is a name or a bracketed
// IP literal. Gives the host, or nothing.
std::optional<std::string> parseAuthority(std::string_view a) {
  // The first "@" ends the userinfo. A second one stays in what follows and is refused there,
  // since neither host form nor the port accepts it.
  if (auto at = a.find('@'); at != std::string_view::npos) {
    if (!allOf(a.substr(0, at), ":")) return std::nullopt;
    a.remove_prefix(at + 1);
  }
  std::string_view host, port;
  if (a.starts_with('[')) {
    const auto close = a.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = a.substr(1, close - 1);
    for (char c : host)
      if (!isHex(c) && c != ':' && c != '.') return std::nullopt;
    if (host.find(':') == std::string_view::npos) return std::nullopt;
    a.remove_prefix(close + 1);
    if (!a.empty() && !a.starts_with(':')) return std::nullopt;
    port = a.empty() ? a : a.substr(1);
  } else {
    const auto colon = a.find(':');
    host = a.substr(0, colon);
    if (!allOf(host, "")) return std::nullopt;
    // Everything after the first colon is the port, so "a:1:2" fails on the second colon. An empty
    // port, as in "a:", passes.
    port = colon == std::string_view::npos ? std::string_view() : a.substr(colon + 1);
  }
  unsigned long value = 0;
  for (char c : port) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<unsigned long>(c - '0');
    // Testing after each digit keeps the value from overflowing however long the port is: 65536 is
    // refused as soon as its last 6 is added.
    if (value > 65535) return std::nullopt;
  }
  // The brackets are already gone here: "[::1]:80" gives "::1".
  return posix::lowerASCII(host);
}

}  // namespace

namespace net {

// Peels the text from the outside in: scheme, fragment, query, authority, and what remains is the
// path. The result keeps the text as given; only the separate scheme and host are lowercased.
std::optional<URL> makeURL(std::string_view text) {
  // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ), then ":".
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !isAlpha(text[0])) return std::nullopt;
  for (char c : text.substr(0, colon))
    if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
  URL url{std::string(text), posix::lowerASCII(text.substr(0, colon)), ""};

  std::string_view rest = text.substr(colon + 1);
  if (auto hash = rest.find('#'); hash != std::string_view::npos) {
    if (!allOf(rest.substr(hash + 1), ":@/?")) return std::nullopt;
    rest = rest.substr(0, hash);
  }
  if (auto question = rest.find('?'); question != std::string_view::npos) {
    if (!allOf(rest.substr(question + 1), ":@/?")) return std::nullopt;
    rest = rest.substr(0, question);
  }
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const auto slash = rest.find('/');
    auto host = parseAuthority(rest.substr(0, slash));
    if (!host) return std::nullopt;
    url.host = std::move(*host);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  if (!allOf(rest, ":@/")) return std::nullopt;
  if ((url.scheme == "http" || url.scheme == "https") && url.host.empty()) return std::nullopt;
  return url;
}

}  // namespace net
