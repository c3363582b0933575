// Keyboard focus of a hosting view: which text field has it, the keys and the Edit
// menu's actions that edit it, and its undo.
#include <functional>

#include "platform/events.h"
#include "platform/keyboard.h"
#include "ui/control.h"
#include "ui/hosting.h"
#include "ui/text_field.h"

namespace ui {

namespace {

// Gives one text field the keyboard focus and sends keys and Edit actions to it. Focus is held as
// a path and looked up anew among the enabled fields, because each build replaces the elements.
// Typing, cut and paste go through edit, which records the old text for undo; undo and redo write
// to the field directly. The build that follows calls showFocus, which fits the selection to the
// text and hands it to the element.
void textFields(Element& e, std::vector<Element*>& out) {
  if (e.node->textInput() && !e.env.disabled) out.push_back(&e);
  for (auto& k : e.kids) textFields(k, out);
}

// Fields come in tree order, which is also the Tab order. The pointers lead into the tree and are
// good until the next build replaces it.
std::vector<Element*> textFields(Element& root) {
  std::vector<Element*> out;
  textFields(root, out);
  return out;
}

}  // namespace

bool HostingView::acceptsFirstResponder() const {
  // The answer needs a current tree, and building one changes the host, hence the cast.
  auto& self = const_cast<HostingView&>(*this);
  self.ensureBuilt();
  return !textFields(self.tree_).empty();
}

Element* HostingView::focusedField() {
  if (focusPath_.empty()) return nullptr;
  for (Element* f : textFields(tree_))
    if (f->path == focusPath_) return f;
  return nullptr;
}

void HostingView::focus(const std::string& path, FieldFocus selection) {
  focusPath_ = path;
  selection_ = selection;
  invalidate();
}

// After a build the focused field, if it is still there, shows the selection within
// its text of now.
void HostingView::showFocus() {
  Element* field = focusedField();
  if (!field) {
    // A field that is gone or disabled loses the focus for good: it does not get it back when it
    // returns.
    focusPath_.clear();
    return;
  }
  const std::size_t size = field->node->textInput()->current().size();
  // The text may have been shortened elsewhere: a selection from 4 to 10 in a text now 6 long
  // becomes 4 to 6.
  selection_.anchor = std::min(selection_.anchor, size);
  selection_.caret = std::min(selection_.caret, size);
  field->focus = selection_;
}

bool HostingView::edit(const std::string& newText, FieldFocus selection) {
  Element* field = focusedField();
  if (!field) return false;
  const TextInput* input = field->node->textInput();
  const std::string old = input->current();
  // Set before the write, so that a build the write sets off already shows the new selection.
  selection_ = selection;
  // A mere caret move comes here with the same text; it adds no undo step and leaves redo as it
  // was.
  if (newText != old) {
    auto& u = undo_[focusPath_];
    u.undo.push_back(old);
    u.redo.clear();
    auto keep = field->keep;  // the write may rebuild the tree
    input->replace(newText);
  }
  invalidate();
  return true;
}

bool HostingView::keyDown(const ns::KeyEvent& event) {
  ensureBuilt();
  if (event.keyCode == kb::kVK_Tab) {
    auto fields = textFields(tree_);
    if (fields.empty()) return false;
    std::size_t at = fields.size() - 1;  // so that the first Tab goes to the first field
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i]->path == focusPath_) at = i;
    const bool back = event.modifierFlags & cg::kEventFlagMaskShift;
    // Wraps at both ends: with three fields, Tab from index 2 gives 3 % 3 = 0, and Shift-Tab from
    // index 0 gives 2 % 3 = 2.
    Element* next = fields[back ? (at + fields.size() - 1) % fields.size() : (at + 1) % fields.size()];
    // Tabbing into a field selects all of it.
    focus(next->path, {0, next->node->textInput()->current().size()});
    return true;
  }
  Element* field = focusedField();
  if (!field) return false;
  const TextEdit now{field->node->textInput()->current(), selection_};
  auto changed = editForKey(now, event);
  if (!changed) return false;
  return edit(changed->text, changed->selection);
}

bool HostingView::performAction(std::string_view action, ns::MenuItem*) {
  ensureBuilt();
  Element* field = focusedField();
  if (!field) return false;
  const TextEdit now{field->node->textInput()->current(), selection_};
  auto& board = ns::Pasteboard::general();
  if (action == "selectAll:") {
    focus(focusPath_, {0, now.text.size()});
  } else if (action == "copy:" || action == "cut:") {
    const std::string chosen = selectedText(now);
    // With nothing selected the pasteboard keeps what it holds, and the action still counts as
    // handled.
    if (!chosen.empty()) {
      board.clearContents();
      board.setString(chosen);
      if (action == "cut:") {
        auto cut = replaceSelection(now, "");
        edit(cut.text, cut.selection);
      }
    }
  } else if (action == "paste:") {
    if (auto text = board.string()) {
      auto pasted = replaceSelection(now, *text);
      edit(pasted.text, pasted.selection);
    }
  } else if (action == "undo:" || action == "redo:") {
    auto& u = undo_[focusPath_];
    // One step moves a text across: after "a" became "ab", undo puts "ab" on the redo list and
    // writes "a" back. Going through edit instead would clear the redo list.
    auto& from = action == "undo:" ? u.undo : u.redo;
    auto& to = action == "undo:" ? u.redo : u.undo;
    if (!from.empty()) {
      const std::string text = from.back();
      from.pop_back();
      to.push_back(now.text);
      selection_ = {text.size(), text.size()};
      auto keep = field->keep;
      field->node->textInput()->replace(text);
      invalidate();
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace ui
