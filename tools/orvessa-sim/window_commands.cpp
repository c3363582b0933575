// Commands that look at the windows on the desktop and use their controls.
#include <cstdlib>
#include <filesystem>

#include "app/setup_window.h"
#include "platform/runloop.h"
#include "platform/sim/appkit_control.h"
#include "platform/sim/desktop.h"
#include "platform/sim/runloop_control.h"
#include "tools/orvessa-sim/runner.h"

namespace simtool {

namespace {

// A relative picture path lands beside the scenario, or in ORVESSA_SIM_OUTPUT when
// that is set (the tests keep their pictures out of the source tree).
std::string picturePath(const Runner& runner, const std::string& file) {
  if (!file.empty() && file[0] == '/') return file;
  std::string dir = runner.baseDir();
  if (const char* out = std::getenv("ORVESSA_SIM_OUTPUT"); out && *out) {
    dir = out;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
  }
  return dir + "/" + file;
}

ns::Window& windowNamed(Options& o) {
  if (auto title = o.take("window")) {
    if (ns::Window* w = sim::findWindow(*title)) return *w;
    throw CommandError{"no window '" + *title + "' on screen"};
  }
  if (ns::Window* w = sim::keyWindow()) return *w;
  auto shown = sim::visibleWindows();
  if (shown.empty()) throw CommandError{"no window on screen"};
  return *shown.back();
}

// The window and the control that the command's first plain word names.
ns::AccessibilityElement controlNamed(Options& o, std::size_t extraWords, const char* usage) {
  ns::Window& w = windowNamed(o);
  if (o.flags.size() != 1 + extraWords) throw CommandError{usage};
  const std::string text = o.flags.front();
  o.flags.erase(o.flags.begin());
  auto c = sim::findControl(w, text);
  if (!c) throw CommandError{"no control '" + text + "' in window '" + w.title() + "'"};
  if (!c->enabled) throw CommandError{"control '" + text + "' is disabled"};
  return *c;
}

void screenshotCommand(Runner& runner, const Args& args) {
  Options o = parseOptions(args);
  const bool menu = o.flag("menu");
  if (o.flags.size() != 1) throw CommandError{"screenshot display=N|window=\"TITLE\"|menu FILE"};
  const std::string file = o.flags.front();
  o.flags.clear();
  const std::string path = picturePath(runner, file);
  bool saved = false;
  if (menu) {
    if (!sim::openMenu()) throw CommandError{"no menu is open"};
    saved = sim::saveMenuPNG(path);
  } else if (auto display = o.take("display")) {
    saved = sim::saveDisplayPNG(static_cast<std::uint32_t>(parseInteger(*display, "display id")), path);
  } else if (o.values.count("window")) {
    saved = sim::saveWindowPNG(windowNamed(o), path);
  } else {
    throw CommandError{"screenshot display=N|window=\"TITLE\"|menu FILE"};
  }
  o.finish();
  if (!saved) throw CommandError{"cannot save " + file};
  runner.note("screenshot " + file);
}

void clickCommand(Runner&, const Args& args) {
  Options o = parseOptions(args);
  if (auto at = o.take("at")) {
    o.finish();
    auto comma = at->find(',');
    if (comma == std::string::npos) throw CommandError{"bad point '" + *at + "' (X,Y)"};
    sim::clickAt({parseNumber(at->substr(0, comma), "point"), parseNumber(at->substr(comma + 1), "point")});
    return;
  }
  auto c = controlNamed(o, 0, "click [window=\"TITLE\"] \"TEXT\" | click at=X,Y");
  o.finish();
  if (!c.press) throw CommandError{"'" + c.label + "' cannot be pressed"};
  c.press();
}

// A control and the one word after its text, for the commands that set a value.
std::pair<ns::AccessibilityElement, std::string> controlAndWord(const Args& args, const char* usage) {
  Options o = parseOptions(args);
  auto c = controlNamed(o, 1, usage);
  std::string word = o.flags.front();
  o.flags.clear();
  o.finish();
  return {c, word};
}

void toggleCommand(Runner&, const Args& args) {
  auto [c, state] = controlAndWord(args, "toggle [window=\"TITLE\"] \"TEXT\" on|off");
  if (state != "on" && state != "off") throw CommandError{"toggle ... on|off"};
  if (!c.toggle) throw CommandError{"'" + c.label + "' is not a switch"};
  c.toggle(state == "on");
}

void pickCommand(Runner&, const Args& args) {
  auto [c, entry] = controlAndWord(args, "pick [window=\"TITLE\"] \"TEXT\" \"ENTRY\"");
  if (!c.pick) throw CommandError{"'" + c.label + "' is not a picker"};
  if (!c.pick(entry)) throw CommandError{"no entry '" + entry + "' in '" + c.label + "'"};
}

void slideCommand(Runner&, const Args& args) {
  auto [c, value] = controlAndWord(args, "slide [window=\"TITLE\"] \"TEXT\" VALUE");
  if (!c.slide) throw CommandError{"'" + c.label + "' is not a slider"};
  c.slide(parseNumber(value, "value"));
}

void typeCommand(Runner&, const Args& args) {
  auto [c, text] = controlAndWord(args, "type [window=\"TITLE\"] \"TEXT\" \"NEW TEXT\"");
  if (!c.type) throw CommandError{"'" + c.label + "' is not a text field"};
  c.type(text);
}

// Opens the first-run window from the program's main queue, where its launch opens it.
void setupCommand(Runner&, const Args& args) {
  if (!args.empty()) throw CommandError{"setup"};
  if (!sim::programRunning()) throw CommandError{"the program is not running"};
  rl::async(orvessa::showSetup);
  sim::runPending();
}

}  // namespace

void addWindowCommands(Runner& runner) {
  runner.add("setup", setupCommand);
  runner.add("screenshot", screenshotCommand);
  runner.add("click", clickCommand);
  runner.add("toggle", toggleCommand);
  runner.add("pick", pickCommand);
  runner.add("slide", slideCommand);
  runner.add("type", typeCommand);
}

}  // namespace simtool
