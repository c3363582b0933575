// The simulated keyboard's presses, handed to the active application as the window
// system does: the main menu's key equivalents first, then the key window's default
// button for Return, then the key window's first responder. And the pasteboard.
#include <optional>

#include "platform/appkit.h"
#include "platform/events.h"
#include "platform/keyboard.h"
#include "platform/posix/utf8.h"
#include "platform/sim/appkit_control.h"
#include "platform/sim/internal.h"
#include "platform/sim/window_internal.h"
#include "platform/sim/workspace_internal.h"

namespace {

std::optional<std::string>& pasteboardText() {
  static std::optional<std::string> text;
  return text;
}

// What the key types on the current layout in that modifier state, as UTF-8.
std::string typed(std::uint16_t code, std::uint32_t modifierState) {
  auto source = kb::copyCurrentKeyboardLayoutInputSource();
  if (!source || !source->layoutData) return "";
  std::uint32_t dead = 0;
  char16_t units[4];
  std::size_t n = 0;
  if (kb::keyTranslate(*source->layoutData, code, kb::kKeyActionDown, modifierState, kb::keyboardType(),
                       kb::kNoDeadKeysOption, &dead, 4, &n, units) != kb::noErr)
    return "";
  return posix::utf8FromUTF16({units, n});
}

bool deliver(const ns::KeyEvent& event) {
  sim::closeMenu();
  // Keys go to the application in front; the program gets them only while it is.
  if (!sim::detail::programFrontmost()) return false;
  bool handled = false;
  const bool ran = sim::detail::asProgram([&] {
    auto& app = ns::Application::shared();
    if ((event.modifierFlags & cg::kEventFlagMaskCommand) && app.mainMenu() &&
        app.mainMenu()->performKeyEquivalent(event)) {
      handled = true;
      return;
    }
    ns::Window* key = sim::keyWindow();
    if (!key || !key->contentView()) return;
    const bool isReturn = event.keyCode == kb::kVK_Return || event.keyCode == 76;  // 76: keypad Enter
    if (isReturn && key->contentView()->performKeyEquivalentReturn()) {
      handled = true;
      return;
    }
    if (ns::View* responder = key->firstResponder()) handled = responder->keyDown(event);
  });
  if (ran) sim::displayPending();
  return handled;
}

}  // namespace

namespace ns {

Pasteboard& Pasteboard::general() {
  static Pasteboard instance;
  return instance;
}

void Pasteboard::clearContents() { pasteboardText().reset(); }
void Pasteboard::setString(std::string text) { pasteboardText() = std::move(text); }
std::optional<std::string> Pasteboard::string() const { return pasteboardText(); }

}  // namespace ns

namespace sim {

namespace detail {
void resetPasteboard() { pasteboardText().reset(); }
}  // namespace detail

bool pressKey(std::uint16_t keyCode, std::uint64_t flags) {
  ns::KeyEvent event;
  event.keyCode = keyCode;
  event.modifierFlags = flags;
  // Modifier states are the event flag bits shifted right by 8 (Shift 0x02, Caps Lock 0x04).
  event.characters = typed(keyCode, static_cast<std::uint32_t>((flags >> 8) & 0x06));
  event.charactersIgnoringModifiers = typed(keyCode, 0);
  return deliver(event);
}

void typeText(std::string_view text) {
  // Each character by the key that types it on the layout, else as the input method
  // would hand it over.
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = posix::characterLength(text, i);
    const std::string ch(text.substr(i, len));
    i += len;
    std::optional<ns::KeyEvent> event;
    for (std::uint32_t shift : {0u, 0x02u}) {
      for (std::uint16_t code = 0; code < 128 && !event; ++code) {
        if (typed(code, shift) != ch) continue;
        event = ns::KeyEvent{code, shift ? cg::kEventFlagMaskShift : 0, ch, typed(code, 0)};
      }
      if (event) break;
    }
    deliver(event.value_or(ns::KeyEvent{0, 0, ch, ch}));
  }
}

void setPasteboard(std::string text) { pasteboardText() = std::move(text); }
std::optional<std::string> pasteboard() { return pasteboardText(); }

}  // namespace sim
