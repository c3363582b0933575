// Commands that set up the world, start the program and let time pass.
#include <algorithm>

#include "app/startup.h"
#include "platform/defaults.h"
#include "platform/sim/desktop.h"
#include "tools/orvessa-sim/runner.h"

namespace simtool {

// Turns script lines into changes of the simulated world: displays, permissions, stored settings,
// preferred languages, the start of the program and the passing of time. Each handler checks its
// arguments, throws CommandError with a usage text or the reason when they do not fit, and then
// calls the simulator or the standard defaults store. The handlers keep no state of their own;
// what they change lives in those two places. A launch is refused while the program runs, and time
// moves on only by as much as a wait asks for.
cg::Rect parseRect(const std::string& text) {
  double v[4];
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    std::size_t comma = text.find(',', start);
    // A comma must be missing after the fourth number and nowhere else. "1,2,3" runs out of commas
    // at i = 2 and "1,2,3,4,5" still has one at i = 3, so both are refused.
    if ((comma == std::string::npos) != (i == 3)) throw CommandError{"bad bounds '" + text + "' (X,Y,W,H)"};
    v[i] = parseNumber(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), "bounds");
    // After the last number comma is npos and this wraps round to 0, which is harmless because the
    // loop ends there.
    start = comma + 1;
  }
  return {{v[0], v[1]}, {v[2], v[3]}};
}

namespace {

// The value is read into a wider signed type first, so that -1 or 4294967296 is reported as out of
// range instead of wrapping to some other id.
std::uint32_t parseU32(const std::string& text, const std::string& what) {
  long long v = parseInteger(text, what);
  if (v < 0 || v > 0xFFFFFFFFLL) throw CommandError{what + " out of range: " + text};
  return static_cast<std::uint32_t>(v);
}

void displayCommand(Runner&, const Args& args) {
  if (args.empty()) throw CommandError{"display add|remove ..."};
  Options o = parseOptions(args, 1);
  if (args[0] == "remove") {
    auto id = parseU32(o.require("id"), "display id");
    // finish() comes once the known options are taken and before anything changes, so a line it
    // refuses removes no display. The add branch keeps the same order.
    o.finish();
    if (!sim::removeDisplay(id)) throw CommandError{"no display " + std::to_string(id)};
    return;
  }
  if (args[0] != "add") throw CommandError{"display add|remove ..."};
  sim::DisplaySpec d;
  d.id = parseU32(o.require("id"), "display id");
  // The id is parsed first because the default name is made from it: id=3 without a name gives
  // "Display 3".
  d.name = o.take("name").value_or("Display " + std::to_string(d.id));
  d.bounds = parseRect(o.require("bounds"));
  // "2880x1800" splits at the x into 2880 and 1800. Without pixels= the display gets one pixel per
  // unit of its bounds, any fraction being dropped.
  if (auto px = o.take("pixels")) {
    auto x = px->find('x');
    if (x == std::string::npos) throw CommandError{"bad pixels '" + *px + "' (WxH)"};
    d.pixelsWide = parseU32(px->substr(0, x), "pixel width");
    d.pixelsHigh = parseU32(px->substr(x + 1), "pixel height");
  } else {
    d.pixelsWide = static_cast<std::size_t>(d.bounds.size.width);
    d.pixelsHigh = static_cast<std::size_t>(d.bounds.size.height);
  }
  d.vendor = parseU32(o.take("vendor").value_or("0"), "vendor");
  d.model = parseU32(o.take("model").value_or("0"), "model");
  d.serial = parseU32(o.take("serial").value_or("0"), "serial");
  d.builtin = o.flag("builtin");
  d.main = o.flag("main");
  o.finish();
  // Ids must be unique, because `display remove` finds a display by its id alone.
  auto existing = sim::displays();
  if (std::any_of(existing.begin(), existing.end(), [&](const sim::DisplaySpec& e) { return e.id == d.id; }))
    throw CommandError{"display " + std::to_string(d.id) + " already exists"};
  sim::addDisplay(d);
}

void permissionCommand(Runner&, const Args& args) {
  const char* usage = "permission input-monitoring on|off|undecided | permission accessibility on|off";
  if (args.size() != 2) throw CommandError{usage};
  const std::string& state = args[1];
  if (args[0] == "input-monitoring") {
    // Undecided is how a fresh system has it: never asked, so not granted.
    if (state == "on")
      sim::setInputMonitoringAccess(hid::kIOHIDAccessTypeGranted);
    else if (state == "off")
      sim::setInputMonitoringAccess(hid::kIOHIDAccessTypeDenied);
    else if (state == "undecided")
      sim::setInputMonitoringAccess(hid::kIOHIDAccessTypeUnknown);
    else
      throw CommandError{usage};
  } else if (args[0] == "accessibility") {
    // Accessibility knows only granted or not, so "undecided" is an error here although input
    // monitoring accepts it.
    if (state != "on" && state != "off") throw CommandError{usage};
    sim::setAccessibility(state == "on");
  } else {
    throw CommandError{"unknown permission '" + args[0] + "'"};
  }
}

// The flag decides the type under which the value is stored, so "1" becomes a number, a bool or a
// string. A value that does not fit its type throws before the store is touched.
void defaultsCommand(Runner&, const Args& args) {
  auto& store = defaults::Store::standard();
  if (args.size() == 2 && args[0] == "delete") {
    store.remove(args[1]);
    return;
  }
  if (args.size() != 4 || args[0] != "write") throw CommandError{"defaults write KEY -float|-bool|-string VALUE"};
  const std::string& key = args[1];
  const std::string& type = args[2];
  const std::string& value = args[3];
  if (type == "-float") {
    store.set(key, parseNumber(value, "number"));
  } else if (type == "-bool") {
    // The words are compared exactly, so "TRUE" is refused and not taken for false.
    if (value == "true" || value == "yes" || value == "1")
      store.set(key, true);
    else if (value == "false" || value == "no" || value == "0")
      store.set(key, false);
    else
      throw CommandError{"bad bool '" + value + "'"};
  } else if (type == "-string") {
    store.set(key, value);
  } else {
    throw CommandError{"unknown type '" + type + "'"};
  }
}

void languagesCommand(Runner&, const Args& args) {
  if (args.size() != 1) throw CommandError{"languages L1,L2,..."};
  std::vector<std::string> langs;
  std::size_t start = 0;
  const std::string& s = args[0];
  // Empty pieces are skipped: "fr,,en" pushes "fr", finds nothing between 3 and 3, then pushes
  // "en" and leaves with start at 7. An empty argument gives an empty list.
  while (start <= s.size()) {
    std::size_t comma = s.find(',', start);
    if (comma == std::string::npos) comma = s.size();
    if (comma > start) langs.push_back(s.substr(start, comma - start));
    start = comma + 1;
  }
  sim::setPreferredLanguages(langs);
}

void launchCommand(Runner&, const Args& args) {
  if (sim::programRunning()) throw CommandError{"the program is already running"};
  // An exit during the start-up is told by the runner's exit note.
  if (sim::launch(orvessa::main, args).exited) return;
  // Lets the work queued during the start-up run before the next command; after an early exit this
  // step is left out.
  sim::runPending();
}

void waitCommand(Runner&, const Args& args) {
  if (args.size() != 1) throw CommandError{"wait DURATION"};
  const double seconds = parseDuration(args[0]);
  // Checked before the clock moves, so a wait that is refused advances nothing.
  requireTimeLeft(seconds);
  sim::advance(seconds);
}

}  // namespace

void addCoreCommands(Runner& runner) {
  runner.add("display", displayCommand);
  runner.add("permission", permissionCommand);
  runner.add("defaults", defaultsCommand);
  runner.add("languages", languagesCommand);
  runner.add("launch", launchCommand);
  runner.add("wait", waitCommand);
}

}  // namespace simtool
