// Commands that attach HID devices and make them send reports.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/sim/desktop.h"
#include "platform/sim/hid_control.h"
#include "tools/orvessa-sim/runner.h"
#include "tools/orvessa-sim/sis_frames.h"

namespace simtool {

namespace {

std::string hex(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  char b[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(b, sizeof b, "%02x", bytes[i]);
    if (i) out += ' ';
    out += b;
  }
  return out;
}

// Both failures become a CommandError that starts from the file name, so a caller gets a parsed
// recording or its line is refused.
sim::Recording readRecording(const Runner& runner, const std::string& file) {
  const auto text = runner.readFile(file);
  if (!text) throw CommandError{"cannot read '" + file + "'"};
  std::string why;
  auto rec = sim::parseRecording(*text, &why);
  if (!rec) throw CommandError{file + ": " + why};
  return *rec;
}

// Ids are limited to 16 bits, 0 to 65535, which are the four hex digits deviceCommand prints.
// parseInteger takes decimal and 0x forms, so 16 and 0x10 are the same id.
std::int64_t parseId(const std::string& text, const std::string& what) {
  long long v = parseInteger(text, what);
  if (v < 0 || v > 0xFFFF) throw CommandError{what + " out of range: " + text};
  return v;
}

// The device a command names, or the only one attached when it names none.
std::string namedOrOnlyDevice(const std::optional<std::string>& name) {
  // A name that is given must match. It does not fall back to the only device, so a typo cannot
  // reach another one.
  if (name) {
    if (!deviceAttached(*name)) throw CommandError{"no device '" + *name + "'"};
    return *name;
  }
  std::size_t unused = 0;
  // With no words to look at, targetDevice can only apply its rule for a single attached device,
  // and throws when there are none or several.
  return targetDevice(Args{}, &unused);
}

const char* elementKind(hid::ElementType type) {
  switch (type) {
    case hid::kIOHIDElementTypeCollection: return "collection";
    case hid::kIOHIDElementTypeOutput: return "output";
    case hid::kIOHIDElementTypeFeature: return "feature";
    default: return "input";
  }
}

// One line per element in descriptor order, for a person adding a panel to see
// what it declares; a descriptor read only in part says where it stopped.
void listElements(Runner& runner, const Args& args) {
  if (args.size() > 2) throw CommandError{"device elements [NAME]"};
  const std::string name = namedOrOnlyDevice(args.size() == 2 ? std::optional(args[1]) : std::nullopt);
  const auto layout = sim::hidDeviceLayout(name);
  if (!layout) throw CommandError{"no device '" + name + "'"};
  for (const auto& f : layout->elements) {
    // parent is an index into the same element list, printed as that element's cookie so that it
    // matches the number opening the parent's own line. The marker for no parent is tested first,
    // since it must not be used as an index.
    const std::string parent = f.parent == sim::hiddesc::kNoParent
                                   ? "-"
                                   : std::to_string(layout->elements[static_cast<std::size_t>(f.parent)].cookie);
    char line[160];
    std::snprintf(line, sizeof line, "%u parent=%s %s %02x:%02x report=%u size=%u count=%u range=%lld..%lld", f.cookie,
                  parent.c_str(), elementKind(f.type), f.usagePage, f.usage, f.reportID, f.reportSize, f.reportCount,
                  static_cast<long long>(f.logicalMin), static_cast<long long>(f.logicalMax));
    runner.print("element", line);
  }
  if (!layout->complete) runner.note("descriptor incomplete at byte " + std::to_string(layout->stoppedAt));
}

void deviceCommand(Runner& runner, const Args& args) {
  // Tested before the size check below, because elements may stand alone while add and remove need
  // a second word.
  if (!args.empty() && args[0] == "elements") return listElements(runner, args);
  if (args.size() >= 2 && args[0] == "remove") {
    if (args.size() != 2 || !sim::detachHidDevice(args[1])) throw CommandError{"no device '" + args[1] + "'"};
    runner.note("device removed " + args[1]);
    return;
  }
  if (args.size() < 2 || args[0] != "add")
    throw CommandError{"device add sis|digitizer|mouse|recording ..., device remove NAME or device elements [NAME]"};
  sim::HidDeviceSpec spec;
  // The first word that may be an option: 2 after "add KIND", 3 when a recording's file takes word
  // 2.
  std::size_t from = 2;
  if (args[1] == "sis") {
    spec = sim::sisController();
  } else if (args[1] == "digitizer") {
    spec = sim::multitouchDigitizer();
  } else if (args[1] == "mouse") {
    spec = sim::mouseDevice();
  } else if (args[1] == "recording") {
    if (args.size() < 3) throw CommandError{"device add recording FILE [name=NAME]"};
    spec = readRecording(runner, args[2]).device;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is kept. The
    // next line cuts at the last dot: "logs/pad.v2.json" becomes "pad.v2.json", then "pad.v2".
    std::string stem = args[2].substr(args[2].rfind('/') + 1);
    spec.name = stem.substr(0, stem.rfind('.'));
    from = 3;
  } else {
    throw CommandError{"unknown device kind '" + args[1] + "'"};
  }
  Options o = parseOptions(args, from);
  // Options are applied after the kind's own values and override them, including the name taken
  // from a recording's file.
  if (auto n = o.take("name")) spec.name = *n;
  if (auto v = o.take("vid")) spec.vendorID = parseId(*v, "vid");
  if (auto p = o.take("pid")) spec.productID = parseId(*p, "pid");
  // Must run before the attach, so that a misspelt option refuses the line without leaving a
  // device behind.
  o.finish();
  if (!sim::attachHidDevice(spec)) throw CommandError{"a device named '" + spec.name + "' is already attached"};
  char ids[32];
  std::snprintf(ids, sizeof ids, "%04llx:%04llx", static_cast<long long>(spec.vendorID.value_or(0)),
                static_cast<long long>(spec.productID.value_or(0)));
  runner.note("device attached " + spec.name + " " + ids + " \"" + spec.product.value_or("") + "\"");
}

std::vector<std::uint8_t> parseHexWords(const Args& args, std::size_t from) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::string& w = args[i];
    if (w.size() % 2) throw CommandError{"bad hex '" + w + "' (whole bytes, for example 91 or 9101ff)"};
    for (std::size_t k = 0; k < w.size(); k += 2) {
      unsigned v = 0;
      // sscanf alone is too lenient: it skips blanks and takes a sign, so "+1" would read as 1.
      // Both characters are therefore checked as hex digits too; the even length keeps w[k + 1]
      // inside the word.
      if (std::sscanf(w.substr(k, 2).c_str(), "%2x", &v) != 1 || !std::isxdigit(static_cast<unsigned char>(w[k])) ||
          !std::isxdigit(static_cast<unsigned char>(w[k + 1])))
        throw CommandError{"bad hex '" + w + "'"};
      bytes.push_back(static_cast<std::uint8_t>(v));
    }
  }
  return bytes;
}

void reportCommand(Runner&, const Args& args) {
  std::size_t from = 0;
  std::string name = targetDevice(args, &from);
  auto bytes = parseHexWords(args, from);
  if (bytes.empty()) throw CommandError{"report [NAME] HEX..."};
  sim::sendHidReport(name, bytes.data(), bytes.size());
}

sim::Finger parseContact(const std::string& word) {
  if (word.size() < 5 || word.front() != '(' || word.back() != ')') throw CommandError{"bad contact '" + word + "' ((x,y) or (x,y,w,h))"};
  std::vector<std::string> parts;
  std::string inner = word.substr(1, word.size() - 2);
  std::size_t start = 0;
  // Each pass takes the text before a comma, and the last part is added after the loop:
  // "(10,20,3,4)" yields 10, 20 and 3 here, then 4. An empty part, as in "(1,,2,3)", is kept and
  // refused later by parseContactValue.
  for (std::size_t comma; (comma = inner.find(',', start)) != std::string::npos; start = comma + 1)
    parts.push_back(inner.substr(start, comma - start));
  parts.push_back(inner.substr(start));
  if (parts.size() != 2 && parts.size() != 4) throw CommandError{"bad contact '" + word + "' ((x,y) or (x,y,w,h))"};
  sim::Finger f;
  f.x = parseContactValue(parts[0]);
  f.y = parseContactValue(parts[1]);
  if (parts.size() == 4) {
    f.width = parseContactValue(parts[2]);
    f.height = parseContactValue(parts[3]);
  }
  return f;
}

void frameCommand(Runner&, const Args& args) {
  std::size_t from = 0;
  std::string name = targetDevice(args, &from);
  std::vector<sim::Finger> fingers;
  // Stays empty unless cc= is given, and sendSisFrame then uses the number of contacts. "(1,2)
  // cc=3" sends one contact with a count of 3. It may stand anywhere among the contacts, and the
  // last one wins.
  std::optional<std::uint8_t> cc;
  for (std::size_t i = from; i < args.size(); ++i) {
    if (args[i].starts_with("cc=")) {
      long long v = parseInteger(args[i].substr(3), "cc");
      if (v < 0 || v > 255) throw CommandError{"cc out of range: " + args[i].substr(3)};
      cc = static_cast<std::uint8_t>(v);
    } else {
      fingers.push_back(parseContact(args[i]));
    }
  }
  if (fingers.size() > 5) throw CommandError{"at most 5 contacts in a frame"};
  sendSisFrame(name, fingers, cc);
}

void replayCommand(Runner& runner, const Args& args) {
  if (args.size() != 1 && args.size() != 2) throw CommandError{"replay [NAME] FILE"};
  const std::string name = namedOrOnlyDevice(args.size() == 2 ? std::optional(args[0]) : std::nullopt);
  auto rec = readRecording(runner, args.back());
  if (rec.events.empty()) return;
  // Each report at its recorded time, counted from now.
  const double start = sim::elapsed(), t0 = rec.events.front().time;
  double last = t0;
  // The latest time is searched for, since the last event need not hold it. The whole span is
  // checked before the first report, so a replay that would pass the end of the clock sends
  // nothing.
  for (const auto& e : rec.events) last = std::max(last, e.time);
  requireTimeLeft(last - t0);
  for (const auto& e : rec.events) {
    // Measured from the fixed start, not from the previous report, so errors in single waits do
    // not add up. With start 2 and recorded times 5 and 5.5, the reports are due at 2 and 2.5. A
    // report whose time has already passed is sent without a wait.
    const double due = start + (e.time - t0) - sim::elapsed();
    if (due > 0) sim::advance(due);
    sim::sendHidReport(name, e.bytes.data(), e.bytes.size());
  }
}

void mouseCommand(Runner&, const Args& args) {
  if (args.size() != 3 || args[0] != "move") throw CommandError{"mouse move X Y"};
  if (!sim::moveRealMouse(parseNumber(args[1], "x"), parseNumber(args[2], "y")))
    throw CommandError{"no mouse attached (device add mouse)"};
}

}  // namespace

void addHidCommands(Runner& runner) {
  runner.add("device", deviceCommand);
  runner.add("report", reportCommand);
  runner.add("frame", frameCommand);
  runner.add("replay", replayCommand);
  runner.add("mouse", mouseCommand);
  // The lambda holds a reference to the runner, so it must not outlive it: ~Runner clears this
  // sink.
  sim::setFeatureReportSink([&runner](const std::string& device, const sim::FeatureReport& report) {
    runner.note("feature report " + device + " " + hex(report.bytes));
  });
}

}  // namespace simtool
