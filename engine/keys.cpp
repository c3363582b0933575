/*
 * Turns characters and written shortcuts into key strokes for the current keyboard layout, and
 * runs an action from its text id. keyCodeFor() is the base: shortcut parsing, copy and paste and
 * the zoom keys find their key through it, so a stroke follows what the layout types rather than a
 * fixed position. Its result carries the Shift flag when the character needs it, and callers unite
 * that with their own modifiers. A character that no key types yields nothing and nothing is
 * posted; only the zoom lookup falls back to fixed strokes.
 */
#include "engine/keys.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "engine/synth.h"
#include "engine/unicode.h"
#include "platform/events.h"
#include "platform/keyboard.h"
#include "platform/workspace.h"

namespace orvessa {

namespace {

// Inclusive: each pass in keyCodeFor() tries codes 0 to 127.
constexpr std::uint16_t kLastKeyCode = 127;
constexpr std::size_t kTranslateBufferLength = 4;  // UTF-16 code units

struct ModifierWord {
  std::u32string_view word;
  std::uint64_t flag;
};
// The words are compared with lowercased text, so an entry with a capital letter would never
// match.
constexpr std::array<ModifierWord, 13> kModifierWords = {{
    {U"cmd", cg::kEventFlagMaskCommand},
    {U"command", cg::kEventFlagMaskCommand},
    {U"⌘", cg::kEventFlagMaskCommand},
    {U"ctrl", cg::kEventFlagMaskControl},
    {U"control", cg::kEventFlagMaskControl},
    {U"⌃", cg::kEventFlagMaskControl},
    {U"alt", cg::kEventFlagMaskAlternate},
    {U"opt", cg::kEventFlagMaskAlternate},
    {U"option", cg::kEventFlagMaskAlternate},
    {U"⌥", cg::kEventFlagMaskAlternate},
    {U"shift", cg::kEventFlagMaskShift},
    {U"maj", cg::kEventFlagMaskShift},
    {U"⇧", cg::kEventFlagMaskShift},
}};

struct NamedKey {
  std::u32string_view name;
  std::uint16_t code;
};
constexpr std::array<NamedKey, 15> kNamedKeys = {{
    {U"space", kb::kVK_Space},      {U"return", kb::kVK_Return},   {U"enter", kb::kVK_Return},
    {U"tab", kb::kVK_Tab},          {U"esc", kb::kVK_Escape},      {U"escape", kb::kVK_Escape},
    {U"left", kb::kVK_LeftArrow},   {U"right", kb::kVK_RightArrow}, {U"down", kb::kVK_DownArrow},
    {U"up", kb::kVK_UpArrow},       {U"delete", kb::kVK_Delete},   {U"backspace", kb::kVK_Delete},
    {U"f11", kb::kVK_F11},          {U"home", kb::kVK_Home},       {U"end", kb::kVK_End},
}};

std::u32string_view trimmed(std::u32string_view token) {
  while (!token.empty() && isBlank(token.front())) token.remove_prefix(1);
  while (!token.empty() && isBlank(token.back())) token.remove_suffix(1);
  return token;
}

// Command united with the key's own flags, for copy and paste.
void postCommandWith(std::string_view ch) {
  if (auto key = keyCodeFor(ch)) postKey(key->code, cg::kEventFlagMaskCommand | key->flags);
}

}  // namespace

// Searches backwards: it has the layout translate each key code until the typed text equals ch as
// a whole. The layout is fetched anew at each call, so a layout switch shows in the next result.
std::optional<KeyStroke> keyCodeFor(std::string_view ch) {
  auto source = kb::copyCurrentKeyboardLayoutInputSource();
  if (!source || !source->layoutData || source->layoutData->size() == 0) return std::nullopt;
  const kb::KeyLayoutData& layout = *source->layoutData;
  const std::uint32_t keyboardType = kb::keyboardType();
  struct Pass {
    std::uint32_t modifierState;
    std::uint64_t flags;
  };
  // Every key alone before any key with Shift, lower codes first.
  for (Pass pass : {Pass{0, 0}, Pass{kb::kShiftKeyState, cg::kEventFlagMaskShift}}) {
    for (std::uint16_t code = 0; code <= kLastKeyCode; ++code) {
      // Starts at zero for each key, or a dead key tried earlier would alter what the next one
      // types.
      std::uint32_t deadKeyState = 0;
      char16_t typed[kTranslateBufferLength] = {};
      std::size_t length = 0;
      kb::OSStatus status = kb::keyTranslate(layout, code, kb::kKeyActionDown, pass.modifierState, keyboardType, 0,
                                             &deadKeyState, kTranslateBufferLength, &length, typed);
      if (status == kb::noErr && length > 0 && length <= kTranslateBufferLength && utf16ToUTF8(typed, length) == ch)
        return KeyStroke{code, pass.flags};
    }
  }
  return std::nullopt;
}

// The last piece is the key, those before it modifiers. " Cmd + Shift + Left" becomes "cmd",
// "shift", "left" and gives the left arrow with Command and Shift. Empty pieces are dropped, as
// "+" only separates: "cmd+" leaves "cmd" as the key.
std::optional<KeyStroke> parseShortcut(std::string_view s) {
  const std::u32string text = lowercased(decodeUTF8(s));
  // The tokens are views into text, which must stay alive and unchanged until the return.
  std::vector<std::u32string_view> tokens;
  std::u32string_view rest = text;
  while (true) {
    auto plus = rest.find(U'+');
    auto token = trimmed(rest.substr(0, plus));
    if (!token.empty()) tokens.push_back(token);
    if (plus == std::u32string_view::npos) break;
    rest.remove_prefix(plus + 1);
  }
  if (tokens.empty()) return std::nullopt;

  std::uint64_t flags = 0;
  // Words that are not in the table add no flag and do not reject the shortcut.
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
    for (const auto& m : kModifierWords)
      if (tokens[i] == m.word) flags |= m.flag;

  const std::u32string_view key = tokens.back();
  // Names go first, since the layout search only matches what a single key press types.
  for (const auto& named : kNamedKeys)
    if (key == named.name) return KeyStroke{named.code, flags};
  auto found = keyCodeFor(encodeUTF8(key));
  if (!found) return std::nullopt;
  // Where "?" is typed with Shift, "cmd+?" gives Command and Shift together.
  return KeyStroke{found->code, flags | found->flags};
}

void runAction(std::string_view a) {
  if (a == "desktopLeft") {
    postChord(kb::kVK_LeftArrow);
  } else if (a == "desktopRight") {
    postChord(kb::kVK_RightArrow);
  } else if (a == "missionControl") {
    openMissionControl();
  } else if (a == "appExpose") {
    postChord(kb::kVK_DownArrow);
  } else if (a == "launchpad") {
    ws::openURL(ws::fileURLWithPath("/System/Applications/Launchpad.app"));
  } else if (a == "copy") {
    postCommandWith("c");
  } else if (a == "paste") {
    postCommandWith("v");
  } else if (a == "custom") {
    // The stored text as it is: a shortcut is never per application.
    if (!cfg) return;
    if (auto text = cfg->stringForKey("customShortcut"))
      if (auto stroke = parseShortcut(*text)) postKey(stroke->code, stroke->flags);
  }
  // "none" and every other text do nothing.
}

void lookUpZoomKeys() {
  // A later layout switch keeps these.
  auto plus = keyCodeFor("+");
  // Reached only when no key types "+", alone or with Shift.
  if (!plus) plus = keyCodeFor("=");
  zoomInKey = plus.value_or(KeyStroke{24, cg::kEventFlagMaskShift});
  auto minus = keyCodeFor("-");
  if (!minus) minus = keyCodeFor("−");  // U+2212
  zoomOutKey = minus.value_or(KeyStroke{27, 0});
}

}  // namespace orvessa
