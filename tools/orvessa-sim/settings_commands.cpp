// The settings window and the settings store as a scenario sees them: the command
// that opens the window, and one note for each write and removal of the store.
#include "platform/runloop.h"
#include "platform/sim/desktop.h"
#include "settings/preferences.h"
#include "tools/orvessa-sim/runner.h"

namespace simtool {

namespace {

std::string describe(const defaults::Value& v) {
  if (auto b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (auto d = std::get_if<double>(&v)) return formatNumber(*d);
  if (auto s = std::get_if<std::string>(&v)) return "\"" + *s + "\"";
  return std::get<defaults::Opaque>(v).json;
}

// Opens the settings window as its menu item does, from the main run loop.
void settingsCommand(Runner&, const Args& args) {
  if (!args.empty()) throw CommandError{"settings"};
  if (!sim::programRunning()) throw CommandError{"the program is not running"};
  rl::async([] { orvessa::showPreferences(); });
  sim::runPending();
}

}  // namespace

void addSettingsCommands(Runner& runner) {
  sim::setDefaultsSink([&runner](std::string_view key, const std::optional<defaults::Value>& value) {
    runner.note(value ? "defaults " + std::string(key) + "=" + describe(*value) : "defaults -" + std::string(key));
  });
  runner.add("settings", settingsCommand);
}

}  // namespace simtool
