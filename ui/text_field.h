// Text fields: the element, and the edits the keyboard and the Edit menu make in the
// focused one.
#pragma once

#include <optional>
#include <string>

#include "platform/appkit.h"
#include "ui/node.h"

namespace ui {

struct TextEdit {
  std::string text;
  FieldFocus selection;
};

// The edit a key press makes: a typed character replaces the selection, Delete and
// forward delete remove it or one character, the arrows move the caret (Shift extends
// the selection), Home and End go to either end. Nothing when the key edits nothing.
std::optional<TextEdit> editForKey(const TextEdit& now, const ns::KeyEvent& key);
// The selection replaced by `inserted` (a paste, a cut with nothing).
TextEdit replaceSelection(const TextEdit& now, const std::string& inserted);
std::string selectedText(const TextEdit& now);

}  // namespace ui
