// Texts in every script draw with glyphs: Chinese and Japanese from the fallback
// face, while Latin text and symbols keep DejaVu Sans.
#include <gtest/gtest.h>

#include <string>

#include "platform/drawing.h"

namespace {

double widthOf(const std::string& text) { return cg::measureText(text, {cg::Font{13}}, std::nullopt).width; }

// A face with the glyphs draws kana and ideographs one em wide each, as wide as
// DejaVu Sans's em dash; the boxes drawn for missing glyphs are narrower. Sizes come
// rounded up to whole points.
TEST(ScriptsTest, KanaAndIdeographsDrawOneEmWideEach) {
  const std::pair<const char*, int> cases[] = {{"テキストエディット", 9}, {"メモ帳", 3}, {"微信", 2}};
  for (const auto& [text, characters] : cases) {
    std::string dashes;
    for (int i = 0; i < characters; ++i) dashes += "—";
    EXPECT_NEAR(widthOf(text), widthOf(dashes), 1) << text;
  }
}

}  // namespace
