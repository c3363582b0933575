// Posted events and opened URLs as output lines, and the commands for the
// keyboard layout and the applications with their windows.
#include <cinttypes>
#include <cstdio>
#include <limits>

#include "platform/sim/desktop.h"
#include "platform/sim/events_control.h"
#include "platform/sim/keyboard_control.h"
#include "platform/sim/workspace_control.h"
#include "platform/workspace.h"
#include "tools/orvessa-sim/runner.h"

namespace simtool {

namespace {

// Prints what the program under test sends out and changes the applications and keyboard layout it
// sees. Two sinks do the printing: each posted event becomes one line made of its tap and a
// description that depends on its type, and each opened URL becomes a note. The commands go the
// other way, from a script line through argument checks to the simulator. Applications are named
// by identifier when activated, but their windows are attached by process id, which therefore has
// to be unique.
const char* tapName(cg::EventTapLocation tap) {
  switch (tap) {
    case cg::kHIDEventTap:
      return "hid";
    case cg::kSessionEventTap:
      return "session";
    case cg::kAnnotatedSessionEventTap:
      return "annotated";
  }
  return "tap?";
}

std::string at(const sim::PostedEvent& e) {
  return " x=" + formatNumber(e.location.x) + " y=" + formatNumber(e.location.y);
}

std::string hex(std::uint64_t v) {
  // The longest text is "0x", 16 digits and the closing zero, 19 characters in all, so 24 are
  // enough.
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%" PRIx64, v);
  return buf;
}

// Relies on the numbering of the event types: the mouse types form two separate ranges. describe()
// asks this first, so a scroll, key or gesture type must not fall inside either range.
bool isMouse(cg::EventType t) {
  return (t >= cg::kEventLeftMouseDown && t <= cg::kEventRightMouseDragged) ||
         (t >= cg::kEventOtherMouseDown && t <= cg::kEventOtherMouseDragged);
}

// The first matching kind decides the form of the line, and a type with no form of its own falls
// through to the plain last line. A missing button, key code or gesture field prints as 0, while a
// missing click state is left out.
std::string describe(const sim::PostedEvent& e) {
  if (isMouse(e.type)) {
    std::string s = "mouse type=" + std::to_string(e.type) + at(e) +
                    " button=" + std::to_string(e.field(cg::kMouseEventButtonNumber).value_or(0));
    if (auto click = e.field(cg::kMouseEventClickState)) s += " click=" + std::to_string(*click);
    return s;
  }
  if (e.type == cg::kEventScrollWheel) {
    // The first wheel is the vertical one. The others are printed only if the event was made with
    // that many wheels, so an absent wheel can be told from one that did not move.
    std::string s = "scroll v=" + std::to_string(e.wheels[0]);
    if (e.wheelCount >= 2) s += " h=" + std::to_string(e.wheels[1]);
    if (e.wheelCount >= 3) s += " w3=" + std::to_string(e.wheels[2]);
    if (e.scrollUnit == cg::kScrollEventUnitLine) s += " lines";
    return s;
  }
  if (e.type == cg::kEventKeyDown || e.type == cg::kEventKeyUp)
    return "key code=" + std::to_string(e.field(cg::kKeyboardEventKeycode).value_or(0)) +
           (e.type == cg::kEventKeyDown ? " down" : " up") + " flags=" + hex(e.flags);
  if (e.type == cg::kEventGesture) {
    auto kind = e.field(cg::kGestureEventKind).value_or(0);
    // A rotation keeps its amount in a field of its own; every other gesture kind is read from the
    // magnification field. If the field is not set, the amount prints as 0.
    auto amount = e.doubleFields.find(kind == cg::kGestureKindRotate ? cg::kGestureEventRotation
                                                                     : cg::kGestureEventMagnification);
    return "gesture kind=" + std::to_string(kind) +
           " phase=" + std::to_string(e.field(cg::kGestureEventPhase).value_or(0)) +
           " amount=" + formatNumber(amount == e.doubleFields.end() ? 0.0 : amount->second) + at(e);
  }
  return "event type=" + std::to_string(e.type) + at(e);
}

// Zero and negative numbers are refused, and the upper limit is checked before the narrowing cast,
// so that a large number cannot turn into another pid.
std::int32_t parsePid(const std::string& text) {
  long long v = parseInteger(text, "pid");
  if (v <= 0 || v > std::numeric_limits<std::int32_t>::max()) throw CommandError{"pid out of range: " + text};
  return static_cast<std::int32_t>(v);
}

// Several running applications may share an identifier; the first one listed is used.
std::optional<ws::RunningApplication> appWithId(const std::string& id) {
  auto apps = ws::runningApplicationsWithBundleIdentifier(id);
  if (apps.empty()) return std::nullopt;
  return apps.front();
}

void layoutCommand(Runner&, const Args& args) {
  if (args.size() != 1) throw CommandError{"layout NAME"};
  sim::setKeyboardLayout(args[0]);
}

void appCommand(Runner&, const Args& args) {
  const char* usage = "app add ID \"NAME\" pid=N [window=X,Y,W,H [layer=N]] | app activate ID";
  if (args.size() == 2 && args[0] == "activate") {
    auto app = appWithId(args[1]);
    if (!app) throw CommandError{"no application " + args[1]};
    sim::activateApp(app->processIdentifier);
    sim::runPending();  // the activation notification is delivered on the main queue
    return;
  }
  if (args.size() < 3 || args[0] != "add") throw CommandError{usage};
  // Options start after "add", the identifier and the name.
  Options o = parseOptions(args, 3);
  std::int32_t pid = parsePid(o.require("pid"));
  auto window = o.take("window");
  auto layer = o.take("layer");
  o.finish();
  // A layer describes the window to be added, so without one it would have no effect and is
  // reported instead.
  if (layer && !window) throw CommandError{"layer= needs window="};
  if (ws::runningApplicationWithProcessIdentifier(pid)) throw CommandError{"pid " + std::to_string(pid) + " is taken"};
  sim::addApp({args[1], args[2], ws::ActivationPolicy::regular, pid});
  // The window comes after its application because it is attached by pid; without layer= it goes
  // on layer 0.
  if (window) sim::addWindow(pid, parseRect(*window), layer ? parseInteger(*layer, "layer") : 0);
}

}  // namespace

void addEventCommands(Runner& runner) {
  // Both sinks keep a reference to the runner, which must live as long as they are installed.
  // Dropped events are printed too, under their own word, so the output shows that they were
  // attempted.
  sim::setEventSink([&runner](const sim::PostedEvent& e) {
    runner.print(e.dropped ? "dropped" : "post", std::string(tapName(e.tap)) + " " + describe(e));
  });
  sim::setOpenURLSink([&runner](std::string_view url) {
    // A file URL is shown as its path; a URL that has none is printed unchanged.
    runner.note("open " + ws::pathOfFileURL(url).value_or(std::string(url)));
  });
  runner.add("layout", layoutCommand);
  runner.add("app", appCommand);
}

}  // namespace simtool
