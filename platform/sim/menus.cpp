// Menus and menu items, key equivalents, and the sending of actions along the
// responder chain.
#include <algorithm>

#include "platform/appkit.h"
#include "platform/events.h"
#include "platform/sim/appkit_control.h"
#include "platform/sim/window_internal.h"

namespace ns {

// Holds the contents of menus and their items, and turns a key press into an action. A menu shares
// ownership of its items, and an item of its submenu, while targets and delegates are plain
// pointers that are not owned. Menu::performKeyEquivalent walks this tree depth first and sends
// the action of the first enabled item that matches. Matching relies on sim::keyEquivalent, which
// the menu drawing uses too, so the keys shown and the keys accepted agree.
struct MenuItem::State {
  std::string title;
  std::string action;
  ActionTarget* target = nullptr;
  std::string keyEquivalent;
  std::uint64_t keyMask = cg::kEventFlagMaskCommand;
  bool enabled = true;
  ControlState state = ControlState::off;
  std::optional<Image> image;
  std::any represented;
  std::shared_ptr<Menu> submenu;
  bool separator = false;
};

MenuItem::MenuItem() : state_(std::make_unique<State>()) {}
// Defined here, where State is complete, because the unique_ptr needs the full type to delete it.
MenuItem::~MenuItem() = default;

std::shared_ptr<MenuItem> MenuItem::create(std::string title, std::string action, std::string keyEquivalent) {
  std::shared_ptr<MenuItem> item(new MenuItem());
  item->state_->title = std::move(title);
  item->state_->action = std::move(action);
  item->state_->keyEquivalent = std::move(keyEquivalent);
  return item;
}

std::shared_ptr<MenuItem> MenuItem::separator() {
  auto item = create("", "", "");
  item->state_->separator = true;
  // Being disabled keeps a separator from being run by a key press, besides the explicit separator
  // test in matches.
  item->state_->enabled = false;
  return item;
}

const std::string& MenuItem::title() const { return state_->title; }
void MenuItem::setTitle(std::string title) { state_->title = std::move(title); }
const std::string& MenuItem::action() const { return state_->action; }
void MenuItem::setAction(std::string action) { state_->action = std::move(action); }
ActionTarget* MenuItem::target() const { return state_->target; }
// The item does not keep its target alive: the target must outlive its use here or be taken out
// with a null pointer.
void MenuItem::setTarget(ActionTarget* target) { state_->target = target; }
const std::string& MenuItem::keyEquivalent() const { return state_->keyEquivalent; }
void MenuItem::setKeyEquivalent(std::string key) { state_->keyEquivalent = std::move(key); }
std::uint64_t MenuItem::keyEquivalentModifierMask() const { return state_->keyMask; }
void MenuItem::setKeyEquivalentModifierMask(std::uint64_t mask) { state_->keyMask = mask; }
bool MenuItem::isEnabled() const { return state_->enabled; }
void MenuItem::setEnabled(bool enabled) { state_->enabled = enabled; }
ControlState MenuItem::state() const { return state_->state; }
void MenuItem::setState(ControlState state) { state_->state = state; }
const std::optional<Image>& MenuItem::image() const { return state_->image; }
void MenuItem::setImage(std::optional<Image> image) { state_->image = std::move(image); }
const std::any& MenuItem::representedObject() const { return state_->represented; }
void MenuItem::setRepresentedObject(std::any object) { state_->represented = std::move(object); }
std::shared_ptr<Menu> MenuItem::submenu() const { return state_->submenu; }
void MenuItem::setSubmenu(std::shared_ptr<Menu> menu) { state_->submenu = std::move(menu); }
bool MenuItem::isSeparatorItem() const { return state_->separator; }

struct Menu::State {
  std::string title;
  std::vector<std::shared_ptr<MenuItem>> items;
  // Not owned; null means that nothing is asked to update the menu before use.
  MenuDelegate* delegate = nullptr;
};

Menu::Menu() : state_(std::make_unique<State>()) {}
Menu::~Menu() = default;

std::shared_ptr<Menu> Menu::create(std::string title) {
  std::shared_ptr<Menu> menu(new Menu());
  menu->state_->title = std::move(title);
  return menu;
}

const std::string& Menu::title() const { return state_->title; }
void Menu::setTitle(std::string title) { state_->title = std::move(title); }
const std::vector<std::shared_ptr<MenuItem>>& Menu::items() const { return state_->items; }
void Menu::addItem(std::shared_ptr<MenuItem> item) {
  // A null item is dropped, which lets the loops over items() dereference each entry without a
  // test.
  if (item) state_->items.push_back(std::move(item));
}
std::shared_ptr<MenuItem> Menu::addItem(std::string title, std::string action, std::string keyEquivalent) {
  auto item = MenuItem::create(std::move(title), std::move(action), std::move(keyEquivalent));
  addItem(item);
  return item;
}
// Gives up the menu's shares only; an item that someone else still holds, such as the one whose
// action is running, lives on.
void Menu::removeAllItems() { state_->items.clear(); }
MenuDelegate* Menu::delegate() const { return state_->delegate; }
void Menu::setDelegate(MenuDelegate* delegate) { state_->delegate = delegate; }

namespace {

// The modifiers that take part in matching. Others in the event, such as Caps Lock, are masked out
// and do not stop a shortcut from working.
constexpr std::uint64_t kEquivalentModifiers = cg::kEventFlagMaskShift | cg::kEventFlagMaskControl |
                                               cg::kEventFlagMaskAlternate | cg::kEventFlagMaskCommand;

bool matches(const MenuItem& item, const KeyEvent& event) {
  if (item.keyEquivalent().empty() || item.isSeparatorItem()) return false;
  const auto [key, mask] = sim::keyEquivalent(item);
  // The modifiers must be equal, not merely present: Shift-Command-R does not trigger an item set
  // to Command-R. The key is compared as typed without modifiers, so Shift counts through the mask
  // and not through the letter.
  return (event.modifierFlags & kEquivalentModifiers) == mask && event.charactersIgnoringModifiers == key;
}

}  // namespace

bool Menu::performKeyEquivalent(const KeyEvent& event) {
  // A delegate rebuilds its menu before showing it, and so before its equivalents count.
  if (state_->delegate) state_->delegate->menuNeedsUpdate(*this);
  const auto items = state_->items;  // an action may rebuild the menu
  for (const auto& item : items) {
    // A submenu is tried before the item that carries it, even when that item is disabled, and the
    // recursion lets the submenu's own delegate update it first.
    if (auto sub = item->submenu(); sub && sub->performKeyEquivalent(event)) return true;
    // A disabled match is passed over, so a later enabled item with the same keys can still take
    // the press.
    if (!item->isEnabled() || !matches(*item, event)) continue;
    Application::shared().sendAction(item->action(), item->target(), item.get());
    // The press counts as handled once an item matched, whatever sendAction reports.
    return true;
  }
  return false;
}

}  // namespace ns

namespace sim {

// Puts both ways of writing a shifted shortcut into one form. "Z" with the default mask becomes
// "z" with Shift and Command, the same as "z" with both set by hand. Longer keys and characters
// outside A to Z pass unchanged, and the item itself is not altered.
KeyEquivalent keyEquivalent(const ns::MenuItem& item) {
  KeyEquivalent equivalent{item.keyEquivalent(), item.keyEquivalentModifierMask()};
  std::string& key = equivalent.key;
  if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
    key[0] = static_cast<char>(key[0] - 'A' + 'a');
    equivalent.modifiers |= cg::kEventFlagMaskShift;
  }
  return equivalent;
}

}  // namespace sim
