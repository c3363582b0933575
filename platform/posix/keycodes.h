// The platform's virtual key codes (0 to 127) as Linux input key codes, for the
// ANSI keyboard with the extra ISO key, the keypad, and the function, arrow and
// editing keys. 0 marks a code with no key here (XKB key codes are these + 8).
#pragma once

#include <array>
#include <cstdint>

namespace posix {

// clang-format off
inline constexpr std::array<std::uint16_t, 128> kEvdevForVirtualKey = {
    // 0x00 A S D F H G Z X
    30, 31, 32, 33, 35, 34, 44, 45,
    // 0x08 C V ISO-section(the key beside left Shift) B Q W E R
    46, 47, 86, 48, 16, 17, 18, 19,
    // 0x10 Y T 1 2 3 4 6 5
    21, 20, 2, 3, 4, 5, 7, 6,
    // 0x18 = 9 7 - 8 0 ] O
    13, 10, 8, 12, 9, 11, 27, 24,
    // 0x20 U [ I P Return L J '
    22, 26, 23, 25, 28, 38, 36, 40,
    // 0x28 K ; \ , / N M .
    37, 39, 43, 51, 53, 49, 50, 52,
    // 0x30 Tab Space ` Delete(backspace) - Escape RightCommand Command
    15, 57, 41, 14, 0, 1, 126, 125,
    // 0x38 Shift CapsLock Option Control RightShift RightOption RightControl Function
    42, 58, 56, 29, 54, 100, 97, 0,
    // 0x40 F17 Keypad. - Keypad* - Keypad+ - KeypadClear
    187, 83, 0, 55, 0, 78, 0, 69,
    // 0x48 (volume keys are not mapped) - - - Keypad/ KeypadEnter - Keypad-
    0, 0, 0, 98, 96, 0, 74,
    // 0x4F F18
    188,
    // 0x50 F19 Keypad= Keypad0 Keypad1 Keypad2 Keypad3 Keypad4 Keypad5
    189, 117, 82, 79, 80, 81, 75, 76,
    // 0x58 Keypad6 Keypad7 F20 Keypad8 Keypad9 (JIS keys are not mapped)
    77, 71, 190, 72, 73, 0, 0, 0,
    // 0x60 F5 F6 F7 F3 F8 F9 - F11
    63, 64, 65, 61, 66, 67, 0, 87,
    // 0x68 - F13 F16 F14 - F10 - F12
    0, 183, 186, 184, 0, 68, 0, 88,
    // 0x70 - F15 Help(Insert) Home PageUp ForwardDelete F4 End
    0, 185, 110, 102, 104, 111, 62, 107,
    // 0x78 F2 PageDown F1 Left Right Down Up -
    60, 109, 59, 105, 106, 108, 103, 0,
};
// clang-format on
static_assert(kEvdevForVirtualKey[0x31] == 57 && kEvdevForVirtualKey[0x45] == 78 &&
                  kEvdevForVirtualKey[0x50] == 189 && kEvdevForVirtualKey[0x7E] == 103,
              "every row of the table holds eight codes");

}  // namespace posix
