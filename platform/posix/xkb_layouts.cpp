// Keyboard layouts from the machine's XKB data through xkbcommon, and the translation
// of a key with them. Keymaps are compiled once per layout name and kept for the life
// of the process.
#include "platform/posix/xkb_layouts.h"

#include <xkbcommon/xkbcommon.h>

#include <cctype>
#include <cstring>
#include <map>
#include <memory>

#include "platform/posix/keycodes.h"

namespace {

constexpr std::uint32_t kCapsLockKeyState = 0x04;

class XkbLayout final : public kb::KeyLayoutData {
 public:
  explicit XkbLayout(xkb_keymap* keymap)
      : keymap_(keymap),
        shift_(xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT)),
        lock_(xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CAPS)) {}
  ~XkbLayout() override { xkb_keymap_unref(keymap_); }
  XkbLayout(const XkbLayout&) = delete;
  XkbLayout& operator=(const XkbLayout&) = delete;

  std::size_t size() const override {
    return xkb_keymap_max_keycode(keymap_) - xkb_keymap_min_keycode(keymap_) + 1;
  }

  // The keysym the key gives in that modifier state, with its text as one code point (0 for none).
  std::pair<xkb_keysym_t, std::uint32_t> translate(xkb_keycode_t key, std::uint32_t modifierKeyState) const {
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap_), xkb_state_unref);
    if (!state) return {XKB_KEY_NoSymbol, 0};
    xkb_mod_mask_t depressed = 0, locked = 0;
    if ((modifierKeyState & kb::kShiftKeyState) && shift_ != XKB_MOD_INVALID) depressed |= 1u << shift_;
    if ((modifierKeyState & kCapsLockKeyState) && lock_ != XKB_MOD_INVALID) locked |= 1u << lock_;
    xkb_state_update_mask(state.get(), depressed, 0, locked, 0, 0, 0);
    return {xkb_state_key_get_one_sym(state.get(), key), xkb_state_key_get_utf32(state.get(), key)};
  }

 private:
  xkb_keymap* keymap_;
  xkb_mod_index_t shift_;
  xkb_mod_index_t lock_;
};

xkb_context* context() {
  // The machine's XKB data only: the XKB_DEFAULT_* variables must not pick a layout
  // in place of a name that does not load. Compile errors are expected, not news.
  static xkb_context* ctx = [] {
    xkb_context* c = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (c) xkb_context_set_log_level(c, XKB_LOG_LEVEL_CRITICAL);
    return c;
  }();
  return ctx;
}

bool plainName(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

// "fr" or "de(nodeadkeys)"; nothing for a name XKB cannot load.
std::shared_ptr<const XkbLayout> compile(const std::string& name) {
  std::string layout = name, variant;
  if (auto open = name.find('('); open != std::string::npos) {
    if (name.back() != ')') return nullptr;
    layout = name.substr(0, open);
    variant = name.substr(open + 1, name.size() - open - 2);
    if (!plainName(variant)) return nullptr;
  }
  if (!plainName(layout) || !context()) return nullptr;
  xkb_rule_names names{"evdev", "pc105", layout.c_str(), variant.c_str(), ""};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!keymap) return nullptr;
  return std::make_shared<const XkbLayout>(keymap);
}

bool isDeadKey(xkb_keysym_t sym) {
  char buf[64];
  return xkb_keysym_get_name(sym, buf, sizeof buf) > 0 && std::strncmp(buf, "dead_", 5) == 0;
}

}  // namespace

namespace posix {

std::shared_ptr<const kb::KeyLayoutData> xkbLayout(const std::string& name) {
  static std::map<std::string, std::shared_ptr<const XkbLayout>> cache;
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(name, compile(name)).first;
  return it->second;
}

}  // namespace posix

namespace kb {

OSStatus keyTranslate(const KeyLayoutData& layout, std::uint16_t virtualKeyCode, std::uint16_t keyAction,
                      std::uint32_t modifierKeyState, std::uint32_t, std::uint32_t options,
                      std::uint32_t* deadKeyState, std::size_t maxLength, std::size_t* actualLength,
                      char16_t* unicodeString) {
  const auto* xkb = dynamic_cast<const XkbLayout*>(&layout);
  if (!xkb || !deadKeyState || !actualLength || (maxLength > 0 && !unicodeString)) return paramErr;
  *actualLength = 0;
  if (virtualKeyCode >= posix::kEvdevForVirtualKey.size() || keyAction > kKeyActionDisplay) return paramErr;
  // Releasing a key types nothing.
  if (keyAction == kKeyActionUp) return noErr;
  std::uint16_t evdev = posix::kEvdevForVirtualKey[virtualKeyCode];
  if (evdev == 0) return noErr;
  auto [sym, codePoint] = xkb->translate(evdev + 8u, modifierKeyState);
  if (isDeadKey(sym)) {
    // The accent waits for the next key; no composed text is made.
    if (!(options & kNoDeadKeysOption) && *deadKeyState == 0) *deadKeyState = sym;
    return noErr;
  }
  *deadKeyState = 0;
  if (codePoint == 0) return noErr;
  char16_t units[2];
  std::size_t n = 0;
  if (codePoint < 0x10000) {
    units[n++] = static_cast<char16_t>(codePoint);
  } else {
    codePoint -= 0x10000;
    units[n++] = static_cast<char16_t>(0xD800 + (codePoint >> 10));
    units[n++] = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
  }
  if (n > maxLength) return paramErr;
  for (std::size_t i = 0; i < n; ++i) unicodeString[i] = units[i];
  *actualLength = n;
  return noErr;
}

}  // namespace kb
