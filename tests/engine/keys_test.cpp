/*
 * Checks how the engine turns a text or a written shortcut into a key code with modifier flags,
 * and how named actions become posted key events or opened URLs. The look-up tests walk tables: a
 * row sets the simulated keyboard layout, asks for the key and compares the answer as text. The
 * action tests run the program's start first, then call actions by identifier and read back what
 * the simulation recorded. That record grows during a test, so an expected list covers all the
 * actions run so far, in order.
 */
#include "engine/keys.h"

#include <optional>
#include <string>

#include "engine/settings.h"
#include "platform/sim/events_control.h"
#include "platform/sim/keyboard_control.h"
#include "platform/sim/workspace_control.h"
#include "support/sim_fixture.h"

namespace {

using namespace orvessa;
using testing_support::SimTest;

// Each flag is one bit, so a chord is their bitwise OR: Command with Shift is 0x120000. The bare
// 0x80000 in the tables below is the flag that "⌥" and "opt" give.
constexpr std::uint64_t kShift = 0x20000, kControl = 0x40000, kCommand = 0x100000;

// An empty expected value means that nothing may be found. It is not the same as KeyStroke{0, 0},
// a real answer: key code 0 without modifiers, as for "a" on "us".
struct Lookup {
  const char* layout;
  const char* text;
  std::optional<KeyStroke> expected;
};

// Both sides of a comparison go through here, which keeps a missing key ("nothing") apart from key
// code 0 ("(0, 0x0)") and makes a failure readable. The longest text, ten digits of code and
// sixteen of flags, takes 32 characters and a terminator, so the buffer holds it.
std::string show(const std::optional<KeyStroke>& k) {
  if (!k) return "nothing";
  char buf[48];
  std::snprintf(buf, sizeof buf, "(%u, 0x%llx)", unsigned{k->code}, static_cast<unsigned long long>(k->flags));
  return buf;
}

class KeyLookupTest : public SimTest {};

TEST_F(KeyLookupTest, FindsTheKeyThatTypesATextOnRealLayouts) {
  const Lookup cases[] = {
      {"us", "a", KeyStroke{0, 0}},
      {"us", "A", KeyStroke{0, kShift}},
      // The keypad's plus types "+" alone, so it wins over Shift with the "=" key.
      {"us", "+", KeyStroke{69, 0}},
      {"us", "=", KeyStroke{24, 0}},
      {"us", "-", KeyStroke{27, 0}},
      {"us", "!", KeyStroke{18, kShift}},
      {"us", "\t", KeyStroke{48, 0}},
      {"us", "é", std::nullopt},
      {"us", "ab", std::nullopt},
      {"us", "", std::nullopt},
      // AZERTY: a and q, z and w swap, m sits right of l, digits need Shift.
      {"fr", "c", KeyStroke{8, 0}},
      {"fr", "v", KeyStroke{9, 0}},
      {"fr", "a", KeyStroke{12, 0}},
      {"fr", "q", KeyStroke{0, 0}},
      {"fr", "z", KeyStroke{13, 0}},
      {"fr", "m", KeyStroke{41, 0}},
      {"fr", "4", KeyStroke{21, kShift}},
      {"fr", "é", KeyStroke{19, 0}},
      {"fr", "-", KeyStroke{22, 0}},
      // The circumflex key only starts an accent, so nothing types "^" in one press.
      {"fr", "^", std::nullopt},
      {"de", "z", KeyStroke{16, 0}},
      {"de", "y", KeyStroke{6, 0}},
      {"de(nodeadkeys)", "^", KeyStroke{50, 0}},
      {"de", "^", std::nullopt},
      // A name XKB cannot load leaves no layout, so nothing is found.
      {"zz", "a", std::nullopt},
      {"", "a", std::nullopt},
      {"us(", "a", std::nullopt},
      {"../us", "a", std::nullopt},
  };
  for (const auto& c : cases) {
    // The layout is shared state that outlives a row, so it is set again before each look-up and
    // the rows can stand in any order.
    sim::setKeyboardLayout(c.layout);
    EXPECT_EQ(show(keyCodeFor(c.text)), show(c.expected)) << c.layout << " " << c.text;
  }
}

// Modifier words may repeat, and a word that is neither modifier nor key, such as "hyper", adds
// nothing when a key follows. The key's letter case is ignored, so "cmd+A" brings no Shift, while
// "cmd+!" gains the Shift that the layout needs for "!". Named keys such as space are found even
// when no layout is loaded; letters are not.
TEST_F(KeyLookupTest, ParsesShortcutTexts) {
  const Lookup cases[] = {
      {"us", "cmd+shift+4", KeyStroke{21, kCommand | kShift}},
      {"us", "Cmd+Shift+4", KeyStroke{21, kCommand | kShift}},
      {"fr", "cmd+shift+4", KeyStroke{21, kCommand | kShift}},
      {"us", "cmd+shift", std::nullopt},
      {"us", "ctrl + space", KeyStroke{49, kControl}},
      {"us", "F11", KeyStroke{103, 0}},
      {"us", "f12", std::nullopt},
      {"us", "hyper+a", KeyStroke{0, 0}},
      {"us", "cmd+A", KeyStroke{0, kCommand}},
      {"us", "⌘+⇧+z", KeyStroke{6, kCommand | kShift}},
      {"us", "⌃+⌥+return", KeyStroke{36, kControl | 0x80000}},
      {"us", "maj+tab", KeyStroke{48, kShift}},
      {"us", "cmd++", std::nullopt},
      {"us", "", std::nullopt},
      {"us", " + +\t+ ", std::nullopt},
      {"us", "cmd+!", KeyStroke{18, kCommand | kShift}},
      {"us", "cmd+cmd+opt+a", KeyStroke{0, kCommand | 0x80000}},
      {"us", "\tcmd\u00a0+\u3000a ", KeyStroke{0, kCommand}},
      {"us", "ctrl+left", KeyStroke{123, kControl}},
      {"us", "ESCAPE", KeyStroke{53, 0}},
      {"fr", "CMD+É", KeyStroke{19, kCommand}},
      // A line break is no blank, so the key is the text "\n", which no key types.
      {"us", "cmd+a\n", std::nullopt},
      {"us", "cmd+\xff", std::nullopt},
      {"zz", "cmd+a", std::nullopt},
      {"zz", "cmd+space", KeyStroke{49, kCommand}},
  };
  for (const auto& c : cases) {
    sim::setKeyboardLayout(c.layout);
    EXPECT_EQ(show(parseShortcut(c.text)), show(c.expected)) << c.layout << " '" << c.text << "'";
  }
}

TEST_F(KeyLookupTest, OddShortcutTextsAnswerWithoutFailing) {
  sim::setKeyboardLayout("us");
  EXPECT_FALSE(parseShortcut(std::string(200000, '+')));
  EXPECT_FALSE(parseShortcut(std::string(100000, 'a')));
  // The explicit length keeps the NUL inside the string. The five characters left are "cmd+" and
  // the NUL, so the key part is a character for which no key is found.
  EXPECT_FALSE(parseShortcut(std::string("cmd+\0+a", 7).substr(0, 5)));
  // Empty parts between plus signs are skipped, however many there are, which leaves "a" without
  // modifiers.
  EXPECT_EQ(show(parseShortcut(std::string(50000, '+') + "a")), show(KeyStroke{0, 0}));
  EXPECT_FALSE(parseShortcut(std::string("\x01\x02\x7f\xc3", 4)));
  EXPECT_FALSE(parseShortcut("\xed\xa0\x80"));  // an encoded surrogate is no character
}

class ActionTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    launch();
    // Emptied after the launch, so the lists below hold just what the actions under test post.
    sim::clearPostedEvents();
  }
  // "code down|up flags tap" per posted event.
  static std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (const auto& e : sim::postedEvents()) {
      char buf[64];
      // Field 9 carries the key code, with -1 shown when an event has none. Any type but 10 and 11
      // shows as "?", so a stray event of another kind fails the comparison instead of passing
      // unseen.
      std::snprintf(buf, sizeof buf, "%lld %s 0x%llx %s", static_cast<long long>(e.field(9).value_or(-1)),
                    e.type == 10 ? "down" : e.type == 11 ? "up" : "?", static_cast<unsigned long long>(e.flags),
                    e.tap == 0 ? "hid" : "session");
      out.push_back(buf);
    }
    return out;
  }
  using Lines = std::vector<std::string>;
};

// Key 59 is itself pressed before the arrow and released after it. Its release carries flags 0x0,
// as Control is no longer held by then.
TEST_F(ActionTest, DesktopAndExposeActionsAreControlChordsAtTheHidTap) {
  runAction("desktopLeft");
  runAction("appExpose");
  EXPECT_EQ(keys(), (Lines{"59 down 0x40000 hid", "123 down 0x40000 hid", "123 up 0x40000 hid", "59 up 0x0 hid",
                           "59 down 0x40000 hid", "125 down 0x40000 hid", "125 up 0x40000 hid", "59 up 0x0 hid"}));
}

// The switch to "zz" is what would expose a remembered look-up: the first copy found code 8, yet
// the second has to post nothing.
TEST_F(ActionTest, CopyAndPasteFollowTheLayoutAtEachCall) {
  runAction("copy");
  sim::setKeyboardLayout("fr");
  runAction("paste");
  sim::setKeyboardLayout("zz");
  runAction("copy");  // no key types "c": nothing, and no fixed code in its place
  EXPECT_EQ(keys(), (Lines{"8 down 0x100000 session", "8 up 0x100000 session", "9 down 0x100000 session",
                           "9 up 0x100000 session"}));
}

// A missing and an unreadable shortcut each post nothing, so the expected list holds the third
// call alone. Control appears as a flag on both events, without a key press of its own.
TEST_F(ActionTest, CustomSendsTheStoredShortcutAsAKeyStroke) {
  runAction("custom");  // nothing stored
  store().set("customShortcut", std::string("not+a+key"));
  runAction("custom");
  store().set("customShortcut", std::string("ctrl+left"));
  runAction("custom");
  EXPECT_EQ(keys(), (Lines{"123 down 0x40000 session", "123 up 0x40000 session"}));
}

TEST_F(ActionTest, ApplicationActionsOpenTheirFileUrls) {
  runAction("missionControl");
  runAction("launchpad");
  EXPECT_EQ(sim::openedURLs(), (std::vector<std::string>{"file:///System/Applications/Mission%20Control.app",
                                                         "file:///System/Applications/Launchpad.app"}));
}

// Identifiers are matched exactly, so letter case and a trailing space count. Both records are
// checked because an action may leave its trace in either.
TEST_F(ActionTest, UnknownIdentifiersDoNothing) {
  for (const char* id : {"Copy", "none", "", "desktopleft", "custom "}) runAction(id);
  EXPECT_TRUE(sim::postedEvents().empty());
  EXPECT_TRUE(sim::openedURLs().empty());
}

}  // namespace
