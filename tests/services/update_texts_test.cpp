// What the menu and the About tab show of the server's texts: short texts as they are,
// long ones cut with "…" within the bounds.
#include <gtest/gtest.h>

#include <string>

#include "services/update_texts.h"

namespace {

using orvessa::shortened;

// Repeats a whole piece, which the string constructor cannot do for "é" (two bytes in UTF-8) or
// for "l\r\n".
std::string times(const std::string& piece, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += piece;
  return s;
}

TEST(UpdateTexts, ShortTextsStayAndLongOnesEndWithAnEllipsisWithinTheBounds) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t maxChars, maxLines;
    std::string shown;
  };
  const std::string line = "ligne\n";
  // The ellipsis counts as one of maxChars: 65 letters with a bound of 64 become 63 letters and
  // "…". Text that fits exactly is left alone. Lines are counted by their breaks plus one, so 20
  // lines that each end in a break make 21 and are cut. In the last case a line with its break has
  // 151 characters; 13 of them make 1,963, which leaves 36 letters before the ellipsis to reach
  // 2,000, long before the 20th line.
  const Case cases[] = {
      {"empty", "", 64, 1, ""},
      {"at the bound", std::string(64, 'v'), 64, 1, std::string(64, 'v')},
      {"one past it", std::string(65, 'v'), 64, 1, std::string(63, 'v') + "…"},
      {"characters, not bytes", times("é", 64), 64, 1, times("é", 64)},
      {"a multi-byte character is not split", times("é", 65), 64, 1, times("é", 63) + "…"},
      {"200 KB", std::string(200'000, '9'), 64, 1, std::string(63, '9') + "…"},
      {"notes at 2,000 characters", std::string(2'000, 'n'), 2'000, 20, std::string(2'000, 'n')},
      {"notes of 2,001", std::string(2'001, 'n'), 2'000, 20, std::string(1'999, 'n') + "…"},
      {"20 lines", times(line, 19) + "fin", 2'000, 20, times(line, 19) + "fin"},
      {"21 lines: the 20th ends with the ellipsis", times(line, 20) + "fin", 2'000, 20, times(line, 19) + "ligne…"},
      {"a line break at the end starts one more line", times(line, 20), 2'000, 20, times(line, 19) + "ligne…"},
      {"a carriage return with its line feed is one break", times("l\r\n", 20) + "x", 2'000, 20,
       times("l\r\n", 19) + "l…"},
      {"a lone carriage return and U+2028 break lines too", "a\rb\u2028c", 2'000, 2, "a\rb…"},
      {"4 MB of lines", times(line, 700'000), 2'000, 20, times(line, 19) + "ligne…"},
      {"the character bound comes first", times(std::string(150, 'c') + "\n", 30), 2'000, 20,
       times(std::string(150, 'c') + "\n", 13) + std::string(1'999 - 151 * 13, 'c') + "…"},
  };
  for (const auto& c : cases) EXPECT_EQ(shortened(c.text, c.maxChars, c.maxLines), c.shown) << c.what;
}

}  // namespace
