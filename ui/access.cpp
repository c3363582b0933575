// Input and test access of a hosting view: clicks, the Return key, and every
// control and text it shows, findable by its text, with its actions.
#include "ui/control.h"
#include "ui/hosting.h"

namespace ui {

namespace {

const Element* findDefault(const Element& e) {
  const Control* c = e.node->control();
  if (c && c->isDefault(e) && !e.env.disabled) return &e;
  for (const auto& k : e.kids)
    if (const Element* d = findDefault(k)) return d;
  return nullptr;
}

}  // namespace

std::vector<ns::AccessibilityElement> HostingView::accessibilityElements() {
  ensureBuilt();
  std::vector<ns::AccessibilityElement> out;
  std::weak_ptr<HostingView*> alive = alive_;
  collect(tree_, [alive] { if (auto h = alive.lock()) (*h)->invalidate(); }, out);
  return out;
}

void HostingView::mouseDown(cg::Point where) {
  ensureBuilt();
  const Element* hit = hitTest(tree_, where);
  if (!hit) return;
  Element target = *hit;  // the action may rebuild the tree
  // A click in a text field gives it the keyboard, the caret at the end of its text.
  if (const TextInput* input = target.node->textInput(); input && !target.env.disabled) {
    const std::size_t end = input->current().size();
    focus(target.path, {end, end});
    return;
  }
  // A disabled control takes the click and does nothing with it.
  if (!target.env.disabled) target.node->control()->click(target, where);
  invalidate();
}

bool HostingView::performKeyEquivalentReturn() {
  ensureBuilt();
  const Element* d = findDefault(tree_);
  if (!d) return false;
  auto keep = d->keep;  // the action may rebuild the tree
  keep->control()->press();
  invalidate();
  return true;
}

}  // namespace ui
