// Commands of the application form: the status menu, the keyboard and the pasteboard,
// the windows on screen, the service manager, and the notes they print.
#include <cstring>
#include <filesystem>

#include "app/startup.h"
#include "platform/events.h"
#include "platform/keyboard.h"
#include "platform/sim/desktop.h"
#include "platform/system.h"
#include "tools/orvessa-sim/runner.h"

namespace simtool {

namespace {

// "cmd+shift+z" for the Command and Shift modifiers and the key "z".
std::string equivalentText(const ns::MenuItem& item) {
  const auto [key, mask] = sim::keyEquivalent(item);
  std::string out;
  // The order of the prefixes is fixed here and does not depend on the mask, so the same shortcut
  // is always printed the same way. keyCommand accepts all four words, in any order.
  if (mask & cg::kEventFlagMaskControl) out += "ctrl+";
  if (mask & cg::kEventFlagMaskAlternate) out += "alt+";
  if (mask & cg::kEventFlagMaskCommand) out += "cmd+";
  if (mask & cg::kEventFlagMaskShift) out += "shift+";
  return out + key;
}

// Shared by the commands that need the menu open. It uses the first status item only and throws
// instead of returning null, so callers can use the reference without a check.
ns::Menu& openedStatusMenu() {
  if (sim::statusItems().empty()) throw CommandError{"no status item in the menu bar"};
  ns::Menu* menu = sim::openStatusMenu(0);
  if (!menu) throw CommandError{"the status item has no menu"};
  return *menu;
}

// Without arguments the menu is opened, listed and left open; `menu close` is the way to close it
// again. Any other argument gives the usage text.
void menuCommand(Runner& runner, const Args& args) {
  if (args.size() == 1 && args[0] == "close") {
    sim::closeMenu();
    return;
  }
  if (!args.empty()) throw CommandError{"menu [close]"};
  ns::Menu& menu = openedStatusMenu();
  int n = 0;
  // Separators take a number too, so the numbers are positions in the menu: an item, a separator
  // and an item print as 1, 2 and 3.
  for (const auto& item : menu.items()) {
    std::string line = std::to_string(++n);
    if (item->isSeparatorItem()) {
      runner.print("menu", line + " separator");
      continue;
    }
    line += " \"" + oneLine(item->title()) + "\"";
    if (item->image()) line += " image=" + item->image()->name();
    if (!item->keyEquivalent().empty()) line += " key=" + equivalentText(*item);
    if (item->state() == ns::ControlState::on) line += " on";
    if (!item->isEnabled()) line += " disabled";
    runner.print("menu", line);
  }
}

void chooseCommand(Runner&, const Args& args) {
  if (args.size() != 1) throw CommandError{"choose \"TITLE\""};
  openedStatusMenu();  // opens it, or stops the line saying why it cannot
  // A title that matches nothing closes the menu again before the error, since openedStatusMenu()
  // has just opened it and the failed command would otherwise leave it open.
  if (!sim::chooseMenuItem(args[0])) {
    sim::closeMenu();
    throw CommandError{"no item \"" + args[0] + "\" in the status menu"};
  }
  sim::runPending();
}

struct NamedKey {
  const char* name;
  std::uint16_t code;
};
// Keys that are written as a word. They are found by code here because keyTyping() only handles a
// single character.
constexpr NamedKey kKeys[] = {
    {"return", kb::kVK_Return}, {"enter", 76},          {"tab", kb::kVK_Tab},        {"space", kb::kVK_Space},
    {"delete", kb::kVK_Delete}, {"escape", kb::kVK_Escape}, {"left", kb::kVK_LeftArrow}, {"right", kb::kVK_RightArrow},
    {"up", kb::kVK_UpArrow},   {"down", kb::kVK_DownArrow}, {"home", kb::kVK_Home},    {"end", kb::kVK_End},
    {"forwarddelete", 117},
};

// The key that types a character with no modifier on the current layout.
std::optional<std::uint16_t> keyTyping(const std::string& ch) {
  auto source = kb::copyCurrentKeyboardLayoutInputSource();
  if (!source || !source->layoutData) return std::nullopt;
  // Tries the key codes 0 to 127 in turn and returns the first whose plain press gives exactly the
  // wanted character. The text must be one byte long, so a letter that takes two bytes in UTF-8,
  // such as "é", finds no key even if the layout has one.
  for (std::uint16_t code = 0; code < 128; ++code) {
    // Starts at zero for every key, so that a dead key tried earlier cannot alter what the next
    // one types.
    std::uint32_t dead = 0;
    char16_t units[4];
    std::size_t n = 0;
    if (kb::keyTranslate(*source->layoutData, code, kb::kKeyActionDown, 0, kb::keyboardType(), kb::kNoDeadKeysOption,
                         &dead, 4, &n, units) == kb::noErr &&
        n == 1 && ch.size() == 1 && units[0] == static_cast<unsigned char>(ch[0]))
      return code;
  }
  return std::nullopt;
}

void keyCommand(Runner&, const Args& args) {
  if (args.size() != 1) throw CommandError{"key SHORTCUT (for example cmd+v, shift+tab, return)"};
  std::uint64_t flags = 0;
  std::string rest = args[0];
  const std::pair<const char*, std::uint64_t> modifiers[] = {{"cmd+", cg::kEventFlagMaskCommand},
                                                            {"shift+", cg::kEventFlagMaskShift},
                                                            {"ctrl+", cg::kEventFlagMaskControl},
                                                            {"alt+", cg::kEventFlagMaskAlternate}};
  // Strips one modifier after another until a full pass finds none, so their order is free.
  // "cmd+shift+z" loses "cmd+", then "shift+", and leaves "z" with both bits set. A prefix is only
  // taken when something follows it: "cmd++" is Command with the key "+", while "cmd+" alone stays
  // whole and ends in the error below.
  for (bool found = true; found;) {
    found = false;
    for (const auto& [word, bit] : modifiers)
      if (rest.rfind(word, 0) == 0 && rest.size() > std::strlen(word)) {
        flags |= bit;
        rest = rest.substr(std::strlen(word));
        found = true;
      }
  }
  std::optional<std::uint16_t> code;
  for (const auto& k : kKeys)
    if (rest == k.name) code = k.code;
  // The character is looked up as typed without modifiers, even when some were given: "cmd+v"
  // finds the key that types "v", and the flags go separately to pressKey().
  if (!code) code = keyTyping(rest);
  if (!code) throw CommandError{"no key '" + rest + "' on the keyboard layout"};
  sim::pressKey(*code, flags);
  sim::runPending();
}

void writeCommand(Runner&, const Args& args) {
  if (args.size() != 1) throw CommandError{"write \"TEXT\""};
  sim::typeText(args[0]);
  sim::runPending();
}

void pasteboardCommand(Runner& runner, const Args& args) {
  if (args.empty()) {
    const auto held = sim::pasteboard();
    std::string line = "pasteboard ";
    // The quotes keep two cases apart: an empty string on the pasteboard prints as "" and no text
    // at all prints as the bare word empty.
    line.append(held ? "\"" + *held + "\"" : std::string("empty"));
    runner.note(line);
    return;
  }
  if (args.size() != 1) throw CommandError{"pasteboard [\"TEXT\"]"};
  sim::setPasteboard(args[0]);
}

void windowsCommand(Runner& runner, const Args& args) {
  if (!args.empty()) throw CommandError{"windows"};
  auto list = sim::windows();
  // Walks the list backwards, so the window that sim::windows() gives last is printed first.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const ns::Window& w = **it;
    const cg::Rect f = w.frame();
    runner.print("window", "\"" + w.title() + "\" level=" + std::to_string(w.level()) + " frame=" +
                               formatNumber(f.origin.x) + "," + formatNumber(f.origin.y) + "," +
                               formatNumber(f.size.width) + "," + formatNumber(f.size.height) +
                               (w.isVisible() ? " visible" : " hidden") + (w.isKeyWindow() ? " key" : ""));
  }
}

void loginCommand(Runner&, const Args& args) {
  if (!args.empty()) throw CommandError{"login"};
  sim::login();
  sim::runPending();
}

void crashCommand(Runner&, const Args& args) {
  if (!args.empty()) throw CommandError{"crash"};
  // A crash needs a running program; launchCommand makes the opposite check.
  if (!sim::programRunning()) throw CommandError{"the program is not running"};
  sim::crashProgram();
  sim::runPending();
}

// Removes a folder of the simulated home, to show what the program does without it.
void homeCommand(Runner&, const Args& args) {
  if (args.size() != 2 || args[0] != "remove") throw CommandError{"home remove FOLDER (for example Library/LaunchAgents)"};
  const std::filesystem::path folder(args[1]);
  // Joining an absolute path to the home folder would replace the home folder altogether, and ".."
  // could climb out of it. The search looks at the plain text, so a name that merely contains two
  // dots in a row is refused too.
  if (folder.is_absolute() || args[1].find("..") != std::string::npos)
    throw CommandError{"a folder inside the home folder: " + args[1]};
  // With an error code remove_all does not throw, and a folder that is already gone leaves the
  // command successful.
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(sys::homeFolder()) / folder, ec);
}

// Replaces each occurrence of the home folder with "~", so that printed lines do not depend on
// where it lies. With the home "/home/u", "/home/u/a:/home/u/b" becomes "~/a:~/b": the second
// match is found at 10, and the "/a:" before it is copied over. An empty home is ruled out first,
// as it would match at the same place forever.
std::string tilde(std::string text) {
  const std::string home = sys::homeFolder();
  std::string out;
  std::size_t from = 0;
  for (std::size_t at; !home.empty() && (at = text.find(home, from)) != std::string::npos; from = at + home.size())
    out.append(text, from, at - from).append("~");
  return out.append(text, from, std::string::npos);
}

}  // namespace

// Installs the sinks as well as the commands. The sinks hold the runner by reference and stay
// installed after this returns, so the runner must outlive every event the simulator reports.
void addAppCommands(Runner& runner) {
  // loginCommand hands over no entry point, unlike launchCommand, so the simulator is given one
  // here.
  sim::setProgramEntry(orvessa::main);
  sim::setRunSink([&runner](const std::string& path, const std::vector<std::string>& args) {
    std::string line = "run ";
    line.append(tilde(path));
    for (const auto& a : args) line.append(" ").append(tilde(a));
    runner.note(line);
  });
  sim::setServiceSink([&runner](std::string_view event) { runner.note(event); });
  sim::setActivationSink([&runner](ws::ActivationPolicy policy) {
    runner.note(policy == ws::ActivationPolicy::regular ? "activation regular" : "activation accessory");
  });
  runner.add("menu", menuCommand);
  runner.add("choose", chooseCommand);
  runner.add("key", keyCommand);
  runner.add("write", writeCommand);
  runner.add("pasteboard", pasteboardCommand);
  runner.add("windows", windowsCommand);
  runner.add("login", loginCommand);
  runner.add("crash", crashCommand);
  runner.add("home", homeCommand);
}

}  // namespace simtool
