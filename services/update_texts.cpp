#include "services/update_texts.h"

#include <algorithm>

#include "ui/utf8.h"

namespace orvessa {

namespace {

// Where the text layout always starts a new line: a line feed, a carriage return (with
// or without a line feed after it), a vertical tab, a form feed, U+0085, U+2028, U+2029.
bool lineBreakAt(std::string_view s, std::size_t i) {
  if (s[i] == '\n' || s[i] == '\r' || s[i] == '\v' || s[i] == '\f') return true;
  const std::string_view rest = s.substr(i);
  return rest.starts_with("\xC2\x85") || rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9");
}

}  // namespace

std::string shortened(std::string_view text, std::size_t maxChars, std::size_t maxLines) {
  if (maxChars == 0 || maxLines == 0) return "";
  auto cutAt = [&](std::size_t at) { return std::string(text.substr(0, at)) + "…"; };
  std::size_t roomForEllipsis = std::string_view::npos;  // where maxChars - 1 characters end
  std::size_t chars = 0, lines = 1;
  bool afterCR = false;
  for (std::size_t i = 0; i < text.size();) {
    if (chars == maxChars - 1) roomForEllipsis = i;
    if (chars == maxChars) return cutAt(roomForEllipsis);
    const bool lineFeedOfCRLF = afterCR && text[i] == '\n';
    afterCR = text[i] == '\r';
    if (!lineFeedOfCRLF && lineBreakAt(text, i)) {
      if (lines == maxLines) return cutAt(std::min(roomForEllipsis, i));
      ++lines;
    }
    ++chars;
    for (++i; i < text.size() && ui::isContinuationByte(text[i]);) ++i;
  }
  return std::string(text);
}

}  // namespace orvessa
