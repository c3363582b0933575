// Keyboard layouts: the current layout's key-translation data and the
// translation of one virtual key code (0 to 127) in one modifier state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kb {

// Virtual key codes of the keys the program names.
inline constexpr std::uint16_t kVK_Return = 36;
inline constexpr std::uint16_t kVK_Tab = 48;
inline constexpr std::uint16_t kVK_Space = 49;
inline constexpr std::uint16_t kVK_Delete = 51;
inline constexpr std::uint16_t kVK_Escape = 53;
inline constexpr std::uint16_t kVK_Control = 59;
inline constexpr std::uint16_t kVK_ANSI_KeypadPlus = 69;
inline constexpr std::uint16_t kVK_F11 = 103;
inline constexpr std::uint16_t kVK_Home = 115;
inline constexpr std::uint16_t kVK_End = 119;
inline constexpr std::uint16_t kVK_LeftArrow = 123;
inline constexpr std::uint16_t kVK_RightArrow = 124;
inline constexpr std::uint16_t kVK_DownArrow = 125;
inline constexpr std::uint16_t kVK_UpArrow = 126;

using OSStatus = std::int32_t;
inline constexpr OSStatus noErr = 0;
inline constexpr OSStatus paramErr = -50;

// The key-translation data of one layout; its format belongs to the platform.
class KeyLayoutData {
 public:
  virtual ~KeyLayoutData() = default;
  virtual std::size_t size() const = 0;  // 0 when it holds no keys
};

struct InputSource {
  std::string name;
  std::shared_ptr<const KeyLayoutData> layoutData;  // absent when the source has none
};

// Nothing when no layout is current.
std::optional<InputSource> copyCurrentKeyboardLayoutInputSource();
std::uint8_t keyboardType();

enum KeyAction : std::uint16_t { kKeyActionDown = 0, kKeyActionUp = 1, kKeyActionAutoKey = 2, kKeyActionDisplay = 3 };
// Modifier states are the event modifier bits shifted right by 8.
inline constexpr std::uint32_t kShiftKeyState = 0x02;
inline constexpr std::uint32_t kNoDeadKeysOption = 1;

// Translates one key press into at most maxLength UTF-16 code units. A dead key
// types nothing and leaves its state in deadKeyState for the next call.
OSStatus keyTranslate(const KeyLayoutData& layout, std::uint16_t virtualKeyCode, std::uint16_t keyAction,
                      std::uint32_t modifierKeyState, std::uint32_t keyboardType, std::uint32_t options,
                      std::uint32_t* deadKeyState, std::size_t maxLength, std::size_t* actualLength,
                      char16_t* unicodeString);

}  // namespace kb
