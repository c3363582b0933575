// The Edit menu's shortcuts reach the focused text field of the key window through
// the responder chain, and the keyboard types into it.
#include <gtest/gtest.h>

#include "platform/events.h"
#include "platform/keyboard.h"
#include "support/app_fixture.h"
#include "ui/hosting.h"
#include "ui/view.h"

namespace {

using namespace ui;

// Opens a window with two text fields, each bound to a string key, so the tests read what was
// typed from the store instead of from the controls.
class EditMenu : public testing_support::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Comes before the window because the launch builds the menu whose items carry the shortcuts.
    start();
    window = ns::Window::create({{200, 200}, {300, 120}}, ns::kWindowStyleMaskTitled, ns::kBackingStoreBuffered, false);
    window->setTitle("Champs");
    window->setContentView(std::make_shared<HostingView>(
        VStack(HAlign::leading, 8, {TextField("Premier", AppStorage<std::string>("first", "").binding()),
                                    TextField("Second", AppStorage<std::string>("second", "").binding())})));
    // Keys reach a field while its window is key and the application is active, hence this call
    // and the next.
    window->makeKeyAndOrderFront();
    ns::Application::shared().activateIgnoringOtherApps(true);
    sim::displayPending();
  }
  void TearDown() override {
    window.reset();
    AppTest::TearDown();
  }
  void press(std::uint16_t code, std::uint64_t flags = 0) { sim::pressKey(code, flags); }
  // The placeholder tells a field never written from one emptied, which stores "".
  std::string first() { return store().stringForKey("first").value_or("<absent>"); }
  std::string second() { return store().stringForKey("second").value_or("<absent>"); }

  std::shared_ptr<ns::Window> window;
};

constexpr std::uint64_t kCmd = cg::kEventFlagMaskCommand, kShift = cg::kEventFlagMaskShift;
// Virtual key codes, which name positions on the keyboard and not characters.
constexpr std::uint16_t kA = 0, kC = 8, kV = 9, kX = 7, kZ = 6;

TEST_F(EditMenu, ShortcutsDoWhatTheySayInTheFocusedField) {
  press(kb::kVK_Tab);  // the first field
  sim::typeText("touché");
  EXPECT_EQ(first(), "touché") << "each key writes the whole text";
  press(kA, kCmd);
  press(kC, kCmd);
  EXPECT_EQ(sim::pasteboard(), "touché");
  // The second field starts empty, so the two pastes add up to the doubled word.
  press(kb::kVK_Tab);
  press(kV, kCmd);
  press(kV, kCmd);
  EXPECT_EQ(second(), "touchétouché");
  // Each paste is an undo step of its own: one undo takes back the second and leaves the first.
  press(kZ, kCmd);
  EXPECT_EQ(second(), "touché");
  press(kZ, kCmd | kShift);
  EXPECT_EQ(second(), "touchétouché");
  press(kA, kCmd);
  press(kX, kCmd);
  EXPECT_EQ(second(), "");
  press(kb::kVK_Tab, kShift);  // back to the first, all of it selected
  press(kb::kVK_Delete);
  EXPECT_EQ(first(), "");
}

// Two left arrows put the caret after "n", which the delete removes. Typing "n" restores "née"
// with the caret before "é"; the shifted arrow selects that letter and "o" replaces it. As "é"
// takes two bytes in UTF-8, moving by bytes would split it.
TEST_F(EditMenu, TheCaretMovesAndDeletesByWholeCharacters) {
  press(kb::kVK_Tab);
  sim::typeText("née");
  press(kb::kVK_LeftArrow);
  press(kb::kVK_LeftArrow);
  press(kb::kVK_Delete);
  EXPECT_EQ(first(), "ée");
  sim::typeText("n");
  press(kb::kVK_RightArrow, kShift);
  sim::typeText("o");
  EXPECT_EQ(first(), "noe");
}

TEST_F(EditMenu, AClickGivesAFieldTheKeyboardAndKeysGoNowhereWhileTheProgramIsBehind) {
  // The field's frame counts y downwards from the top of the content, so it is subtracted from the
  // content's top edge. The click lands 5 points inside the field's top left corner.
  const cg::Rect content = window->contentRect();
  auto field = sim::findControl(*window, "Second");
  ASSERT_TRUE(field);
  // Screen coordinates: y upwards from the bottom of the main screen.
  sim::clickAt({content.origin.x + field->frame.origin.x + 5,
                content.origin.y + content.size.height - field->frame.origin.y - 5});
  sim::typeText("ok");
  EXPECT_EQ(second(), "ok");
  EXPECT_EQ(first(), "<absent>");

  sim::addApp({"com.example.editor", "Editor", ws::ActivationPolicy::regular, 700});
  sim::activateApp(700);
  // The false result says the key was not taken; the unchanged "ok" below shows that typing is not
  // delivered either.
  EXPECT_FALSE(sim::pressKey(kA, kCmd)) << "another application is in front";
  sim::typeText("!");
  EXPECT_EQ(second(), "ok");
}

}  // namespace
