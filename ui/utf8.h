// Byte-level UTF-8 rules for code that cuts or steps through texts without decoding them.
#pragma once

namespace ui {

// A byte inside a character, never the first one: a cut before it would split the character.
inline bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace ui
