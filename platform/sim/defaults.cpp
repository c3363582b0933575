// The standard settings store of the simulated desktop: the program's JSON file under
// the home folder (platform/posix), opened afresh for each world, home folder and run.
#include <memory>

#include "platform/defaults.h"
#include "platform/posix/settings_file.h"
#include "platform/runloop.h"
#include "platform/sim/defaults_control.h"
#include "platform/sim/internal.h"
#include "platform/system.h"

namespace {

sim::DefaultsSink& defaultsSink() {
  static sim::DefaultsSink sink;
  return sink;
}

std::unique_ptr<posix::SettingsFile>& standardStore() {
  static std::unique_ptr<posix::SettingsFile> store;
  return store;
}

}  // namespace

namespace defaults {

Store& Store::standard() {
  auto& store = standardStore();
  if (!store) {
    posix::SettingsHost host{
        [](std::function<void()> block) { rl::async(std::move(block)); },
        [](std::string_view line) { sys::writeStderr(line); },
        [](std::string_view key, const std::optional<Value>& value) {
          if (auto sink = defaultsSink()) sink(key, value);  // a copy: the sink may replace itself
        },
    };
    store = posix::openSettingsFile(
        sys::homeFolder() + "/Library/Preferences/" + sim::detail::process().bundleId + ".json", std::move(host));
  }
  return *store;
}

}  // namespace defaults

namespace sim::detail {
// The store is read from its file when first asked for, so dropping it is enough for a
// new world, a new home folder, or a program that starts again.
void resetDefaults(bool) {
  standardStore().reset();
  defaultsSink() = nullptr;
}
void endDefaultsProgram(int) { standardStore().reset(); }
void settingsHomeChanged() { standardStore().reset(); }
}  // namespace sim::detail

namespace sim {
void setDefaultsSink(DefaultsSink sink) { defaultsSink() = std::move(sink); }
void flushDefaults() {
  if (auto& store = standardStore()) store->flush();
}
}  // namespace sim
