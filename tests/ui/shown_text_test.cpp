// A line-limited text is laid out only as far as it can show, and shows exactly as the
// whole text does; a field shows a long text's start, its caret kept inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/events.h"
#include "platform/keyboard.h"
#include "support/picture_pixels.h"
#include "support/scratch_folder.h"
#include "support/ui_fixture.h"
#include "ui/layout.h"
#include "ui/view.h"

namespace {

using testing_support::UiTest;

// Draws one text over its whole bounds, as the toolkit's texts draw theirs.
class RawText final : public ns::View {
 public:
  RawText(std::string text, cg::TextStyle style) : text_(std::move(text)), style_(style) {}
  // A flipped view counts y downwards from its top edge, so the text starts at the top and a text
  // cut after its last visible line can match the whole one.
  bool isFlipped() const override { return true; }
  void draw(const cg::Rect&) override {
    cg::Context* ctx = ns::GraphicsContext::current();
    ctx->setFillColor({0, 0, 0, 1});
    ctx->drawText(text_, bounds(), style_);
  }

 private:
  std::string text_;
  cg::TextStyle style_;
};

// The fixture's window is replaced on every picture() call, so each text is drawn in a fresh
// window of the same size.
class ShownText : public UiTest {
 protected:
  static constexpr cg::Size kSize{300, 160};
  // Renders the text through a window and a PNG file, so the comparison covers the pixels really
  // drawn. The borderless window leaves all of kSize to the text. A failed save is only recorded
  // by EXPECT_TRUE; the read still follows. The file is removed afterwards, so that a later call
  // whose save fails cannot read this call's picture instead.
  testing_support::Picture picture(const std::string& text, const cg::TextStyle& style) {
    window = ns::Window::create({{100, 100}, kSize}, ns::kWindowStyleMaskBorderless, ns::kBackingStoreBuffered, false);
    window->setContentView(std::make_shared<RawText>(text, style));
    window->orderFrontRegardless();
    const auto path = (scratch.dir / "shown-text.png").string();
    EXPECT_TRUE(sim::saveWindowPNG(*window, path));
    auto p = testing_support::readPicture(path);
    std::filesystem::remove(path);
    return p;
  }
  // Of this process alone: suites run side by side save their pictures apart.
  testing_support::Scratch scratch{"shown-text"};
};

// Appends whole pieces only, so a multi-byte character or emoji sequence is never split; the
// result may therefore be longer than asked. The 22 bytes of "a few words of notes, " need 910
// rounds to reach 20,000 and give 20,020. The piece must not be empty, or the loop would not end.
std::string repeated(const std::string& piece, std::size_t bytes) {
  std::string s;
  while (s.size() < bytes) s += piece;
  return s;
}

TEST_F(ShownText, ALineLimitedTextIsLaidOutAsFarAsItShowsAndLooksAsTheWholeDoes) {
  // `cut` tells whether shownText() has to return fewer bytes than it was given; `what` names the
  // case in failure messages.
  struct Case {
    const char* what;
    std::string text;
    int lineLimit;
    bool cut;
  };
  const std::string words = repeated("a few words of notes, ", 20'000);
  const Case cases[] = {
      {"a run without a break, one line", std::string(20'000, 'x'), 1, true},
      {"a run without a break, three lines", std::string(20'000, 'x'), 3, true},
      {"words, two lines", words, 2, true},
      {"right to left, two lines", repeated("مرحبا بالعالم ", 20'000), 2, true},
      {"emoji sequences, one line", repeated("👍🏽👨‍👩‍👧", 20'000), 1, true},
      {"each paragraph has its own lines", words + "\n" + words + "\r\nlast", 1, true},
      {"lines kept apart by line separators", repeated("line\u2028", 20'000), 2, true},
      {"spaces, then a word far out of sight", std::string(10'000, ' ') + "end", 2, true},
      {"a text this short is left as it is", std::string(500, 'x'), 1, false},
      {"no line limit: the whole text", std::string(2'000, 'x'), 0, false},
  };
  for (const auto& c : cases) {
    cg::TextStyle style;
    style.font = {13, cg::FontWeight::regular, false};
    style.lineLimit = c.lineLimit;
    // The width handed over is that of the window the pictures are drawn in; with another width
    // the cut could fall inside the visible part.
    const std::string shown = ui::shownText(style, c.text, kSize.width);
    EXPECT_EQ(shown.size() < c.text.size(), c.cut) << c.what << ": " << shown.size() << " bytes shown";
    const auto whole = picture(c.text, style), part = picture(shown, style);
    ASSERT_EQ(part.pixels.size(), whole.pixels.size()) << c.what;
    EXPECT_EQ(testing_support::largestDifference(part, whole, 0, whole.width), 0) << c.what;
    // Two blank pictures would be equal as well, so at least one pixel has to differ from the
    // corner pixel.
    const bool inked = std::any_of(whole.pixels.begin(), whole.pixels.end(), [&](auto p) { return p != whole.pixels[0]; });
    EXPECT_TRUE(inked) << c.what << ": the picture shows something";
  }
  // Without a width, nothing is known to be out of sight.
  cg::TextStyle oneLine;
  oneLine.lineLimit = 1;
  EXPECT_EQ(ui::shownText(oneLine, words, ui::kNoProposal), words);
}

TEST_F(ShownText, AFieldShowsALongTextsStartWithTheCaretInsideIt) {
  const std::string text(100'000, 'x');
  store().set("shortcut", text);
  ASSERT_FALSE(launch({}).exited);  // keys go to the running program's key window
  sim::runPending();
  // The field is bound to the same key the long text was stored under, so it starts out holding
  // all 100,000 characters.
  show(ui::VStack(ui::HAlign::leading, 8,
                  {ui::TextField("Raccourci", ui::AppStorage<std::string>("shortcut", "").binding())}),
       {300, 60});
  ns::Application::shared().activateIgnoringOtherApps(true);
  sim::pressKey(kb::kVK_Tab, 0);  // focused, all of it selected
  // Puts the caret behind the last character, the position that would lie farthest outside the
  // 300-point window if the text were laid out in full.
  sim::pressKey(kb::kVK_End, 0);
  const auto field = control("Raccourci");
  EXPECT_EQ(field.value, text) << "the field holds the whole text";
  const cg::Rect box = field.frame;
  // The expectations inside the loop check nothing if no drawing operation matches; these two
  // flags make such a run fail.
  bool sawText = false, sawCaret = false;
  for (const auto& op : sim::drawWindow(*window)) {
    if (op.op == "text" && op.text.front() == 'x') {
      sawText = true;
      EXPECT_LT(op.text.size(), 1'000u) << "laid out only as far as it shows";
    }
    // A filled rectangle one unit wide is taken for the caret. Adding 1 to its x gives its right
    // edge: in a box from 10 to 210 it may start at 209 at the latest.
    if (op.op == "fillRect" && op.rect.size.width == 1) {
      sawCaret = true;
      EXPECT_LE(op.rect.origin.x + 1, box.origin.x + box.size.width) << "the caret stays in the field";
    }
  }
  EXPECT_TRUE(sawText);
  EXPECT_TRUE(sawCaret);
}

}  // namespace
