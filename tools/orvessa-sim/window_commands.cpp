// Commands that look at the windows on the desktop and use their controls.
#include <cstdlib>
#include <filesystem>
#include <optional>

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

// A point of the screen, y upwards: "X,Y".
cg::Point parsePoint(const std::string& text) {
  auto comma = text.find(',');
  if (comma == std::string::npos) throw CommandError{"bad point '" + text + "' (X,Y)"};
  return {parseNumber(text.substr(0, comma), "point"), parseNumber(text.substr(comma + 1), "point")};
}

bool named(const ns::AccessibilityElement& c, const std::string& text) {
  return c.label == text || c.identifier == text || (!c.value.empty() && c.value == text);
}

// The window and the control that the command's first plain word names: the first
// with that text that can do what the command asks (`can`), else the first with that
// text, for the command to say what it is not.
template <class Can>
ns::AccessibilityElement controlIn(ns::Window& w, Options& o, std::size_t extraWords, const char* usage, Can can) {
  if (o.flags.size() != 1 + extraWords) throw CommandError{usage};
  const std::string text = o.flags.front();
  o.flags.erase(o.flags.begin());
  std::optional<ns::AccessibilityElement> found;
  for (auto& c : sim::controls(w)) {
    if (!named(c, text)) continue;
    if (can(c)) {
      found = c;
      break;
    }
    if (!found) found = c;
  }
  if (!found) throw CommandError{"no control '" + text + "' in window '" + w.title() + "'"};
  if (!found->enabled) throw CommandError{"control '" + text + "' is disabled"};
  return *found;
}

template <class Can>
ns::AccessibilityElement controlNamed(Options& o, std::size_t extraWords, const char* usage, Can can) {
  return controlIn(windowNamed(o), o, extraWords, usage, can);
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
    sim::clickAt(parsePoint(*at));
    return;
  }
  auto c = controlNamed(o, 0, "click [window=\"TITLE\"] \"TEXT\" | click at=X,Y",
                        [](const ns::AccessibilityElement& e) { return bool(e.press); });
  o.finish();
  if (!c.press) throw CommandError{"'" + c.label + "' cannot be pressed"};
  c.press();
}

// A control and the one word after its text, for the commands that set a value.
template <class Can>
std::pair<ns::AccessibilityElement, std::string> controlAndWord(const Args& args, const char* usage, Can can) {
  Options o = parseOptions(args);
  auto c = controlNamed(o, 1, usage, can);
  std::string word = o.flags.front();
  o.flags.clear();
  o.finish();
  return {c, word};
}

void toggleCommand(Runner&, const Args& args) {
  auto [c, state] = controlAndWord(args, "toggle [window=\"TITLE\"] \"TEXT\" on|off",
                                   [](const ns::AccessibilityElement& e) { return bool(e.toggle); });
  if (state != "on" && state != "off") throw CommandError{"toggle ... on|off"};
  if (!c.toggle) throw CommandError{"'" + c.label + "' is not a switch"};
  c.toggle(state == "on");
}

void pickCommand(Runner&, const Args& args) {
  auto [c, entry] = controlAndWord(args, "pick [window=\"TITLE\"] \"TEXT\" \"ENTRY\"",
                                   [](const ns::AccessibilityElement& e) { return bool(e.pick); });
  if (!c.pick) throw CommandError{"'" + c.label + "' is not a picker"};
  if (!c.pick(entry)) throw CommandError{"no entry '" + entry + "' in '" + c.label + "'"};
}

void slideCommand(Runner&, const Args& args) {
  auto [c, value] = controlAndWord(args, "slide [window=\"TITLE\"] \"TEXT\" VALUE",
                                   [](const ns::AccessibilityElement& e) { return bool(e.slide); });
  if (!c.slide) throw CommandError{"'" + c.label + "' is not a slider"};
  c.slide(parseNumber(value, "value"));
}

void typeCommand(Runner&, const Args& args) {
  auto [c, text] = controlAndWord(args, "type [window=\"TITLE\"] \"TEXT\" \"NEW TEXT\"",
                                  [](const ns::AccessibilityElement& e) { return bool(e.type); });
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

// The scroll wheel over the middle of the window's content, or at a point of the screen.
void wheelCommand(Runner&, const Args& args) {
  Options o = parseOptions(args);
  const char* usage = "wheel [window=\"TITLE\"] POINTS | wheel at=X,Y POINTS";
  std::optional<cg::Point> at;
  if (auto text = o.take("at")) at = parsePoint(*text);
  ns::Window* w = at ? nullptr : &windowNamed(o);
  if (o.flags.size() != 1) throw CommandError{usage};
  const double delta = parseNumber(o.flags.front(), "distance");
  o.flags.clear();
  o.finish();
  if (!at) {
    const cg::Rect c = w->contentRect();
    at = cg::Point{c.origin.x + c.size.width / 2, c.origin.y + c.size.height / 2};
  }
  sim::scrollAt(*at, delta);
}

void closeCommand(Runner&, const Args& args) {
  Options o = parseOptions(args);
  ns::Window& w = windowNamed(o);
  o.finish();
  if (!sim::pressCloseButton(w)) throw CommandError{"window '" + w.title() + "' has no close button"};
}

// The kind a control is listed as, or nothing for what is not listed (images, the
// items of an open menu).
std::optional<std::string> kindOf(const ns::AccessibilityElement& c) {
  static const std::pair<const char*, const char*> kinds[] = {
      {"text", "text"},     {"label", "label"},       {"link", "link"},       {"button", "button"},
      {"tab", "tab"},       {"switch", "toggle"},     {"slider", "slider"},   {"picker", "picker"},
      {"segmented", "segmented"}, {"textField", "field"},
  };
  for (const auto& [role, kind] : kinds)
    if (c.role == role) return std::string(kind);
  return std::nullopt;
}

void controlsCommand(Runner& runner, const Args& args) {
  Options o = parseOptions(args);
  ns::Window& w = windowNamed(o);
  o.finish();
  for (const auto& c : sim::controls(w)) {
    auto kind = kindOf(c);
    if (!kind) continue;
    std::string line = *kind + " \"" + oneLine(c.label) + "\"";
    // Switches show on or off; the controls that hold a value show it, none or not.
    if (c.role == "switch")
      line += " " + c.value;
    else if (c.role == "slider" || c.role == "picker" || c.role == "segmented" || c.role == "textField")
      line += " value=\"" + oneLine(c.value) + "\"";
    if (c.selected) line += " selected";
    if (!c.enabled) line += " disabled";
    runner.print("control", line);
  }
}

}  // namespace

// The mouse pressed on the slider's thumb, moved in even steps to the value's point of
// the track and released there, as the window server delivers a hand's drag.
void sliderDragCommand(Runner&, const Args& args) {
  const char* usage = "drag [window=\"TITLE\"] \"TEXT\" VALUE [steps=N]";
  Options o = parseOptions(args);
  long long steps = 5;
  if (auto n = o.take("steps")) {
    steps = parseInteger(*n, "steps");
    if (steps < 1 || steps > 10000) throw CommandError{"steps out of range: " + *n};
  }
  ns::Window& w = windowNamed(o);
  auto c = controlIn(w, o, 1, usage, [](const ns::AccessibilityElement& e) { return bool(e.trackPoint); });
  const double value = parseNumber(o.flags.front(), "value");
  o.flags.clear();
  o.finish();
  if (!c.trackPoint) throw CommandError{"'" + c.label + "' is not a slider"};
  const cg::Point from = c.trackPoint(c.number), to = c.trackPoint(value);
  const cg::Size shown = w.contentRect().size;
  if (!(from.x >= 0 && from.y >= 0 && from.x < shown.width && from.y < shown.height) ||
      !sim::mouseDownAt(sim::screenPoint(w, from)))
    throw CommandError{"the thumb of '" + c.label + "' is out of sight"};
  for (long long i = 1; i <= steps; ++i) {
    const double f = double(i) / double(steps);
    sim::mouseMovedTo(sim::screenPoint(w, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}));
  }
  sim::mouseUpAt(sim::screenPoint(w, to));
}

void addWindowCommands(Runner& runner) {
  runner.add("setup", setupCommand);
  runner.add("screenshot", screenshotCommand);
  runner.add("click", clickCommand);
  runner.add("toggle", toggleCommand);
  runner.add("pick", pickCommand);
  runner.add("slide", slideCommand);
  runner.add("type", typeCommand);
  runner.add("wheel", wheelCommand);
  runner.add("close", closeCommand);
  runner.add("controls", controlsCommand);
}

}  // namespace simtool
