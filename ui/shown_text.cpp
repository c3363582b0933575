// The part of a line-limited text that can show, for layout and drawing.
#include <climits>
#include <cmath>
#include <string_view>
#include <utility>

#include "ui/layout.h"
#include "ui/utf8.h"

namespace ui {

namespace {

// A text this long is laid out as it is. A longer paragraph's start is tried from the
// first length, doubling it at each try.
constexpr std::size_t kAlwaysWhole = 512;  // bytes
constexpr std::size_t kFirstTry = 256;     // bytes

// Where the first paragraph separator is, and its length (0 at the end): pango limits
// the lines of each paragraph, which ends at a line feed, a carriage return (with its
// line feed) or U+2029.
std::pair<std::size_t, std::size_t> firstSeparator(std::string_view s) {
  constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9", kFirstBytes = "\n\r\xE2";
  for (std::size_t i = s.find_first_of(kFirstBytes); i != std::string_view::npos; i = s.find_first_of(kFirstBytes, i + 1)) {
    if (s[i] == '\n') return {i, 1};
    if (s[i] == '\r') return {i, i + 1 < s.size() && s[i + 1] == '\n' ? 2 : 1};
    if (s.substr(i).starts_with(kParagraphSeparator)) return {i, kParagraphSeparator.size()};
  }
  return {s.size(), 0};
}

// The first start of the paragraph tried that runs to two lines past the limit: the
// lines shown (the last one with its ellipsis) and all that decides where they break
// then lie within it, so it shows as the whole paragraph does. The whole paragraph
// when no start does.
std::string_view shownParagraph(const cg::TextStyle& style, std::string_view paragraph, double w) {
  cg::TextStyle oneMore = style, twoMore = style;
  oneMore.lineLimit = style.lineLimit + 1;
  twoMore.lineLimit = style.lineLimit + 2;
  for (std::size_t n = kFirstTry; n < paragraph.size(); n *= 2) {
    std::size_t cut = n;
    while (cut > 0 && isContinuationByte(paragraph[cut])) --cut;
    const std::string start(paragraph.substr(0, cut));
    if (cg::measureText(start, twoMore, w).height > cg::measureText(start, oneMore, w).height)
      return paragraph.substr(0, cut);
  }
  return paragraph;
}

}  // namespace

std::string shownText(const cg::TextStyle& style, const std::string& text, double w) {
  if (style.lineLimit <= 0 || style.lineLimit > INT_MAX - 2 || !given(w) || !std::isfinite(w) ||
      text.size() <= kAlwaysWhole)
    return text;
  std::string shown;
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto [end, separator] = firstSeparator(rest);
    shown += shownParagraph(style, rest.substr(0, end), w);
    shown += rest.substr(end, separator);
    rest.remove_prefix(end + separator);
  }
  return shown;
}

}  // namespace ui
