// Reads and writes of the user-defaults store by exact type, and the registry of
// hosting views that redraw after a write.
#include "settings/ui/binding.h"

#include <set>

#include "platform/defaults.h"
#include "settings/ui/hosting.h"

namespace ui {

namespace {
template <class T>
std::optional<T> storedAs(const std::string& key) {
  auto v = defaults::Store::standard().object(key);
  if (!v) return std::nullopt;
  if (auto p = std::get_if<T>(&*v)) return *p;
  return std::nullopt;
}
}  // namespace

std::optional<double> storedDouble(const std::string& key) { return storedAs<double>(key); }
std::optional<bool> storedBool(const std::string& key) { return storedAs<bool>(key); }
std::optional<std::string> storedString(const std::string& key) { return storedAs<std::string>(key); }
void storeDouble(const std::string& key, double v) { defaults::Store::standard().set(key, v); }
void storeBool(const std::string& key, bool v) { defaults::Store::standard().set(key, v); }
void storeString(const std::string& key, const std::string& v) { defaults::Store::standard().set(key, v); }

std::set<HostingView*>& liveHosts() {
  static std::set<HostingView*> hosts;
  return hosts;
}

void invalidateAllHosts() {
  for (HostingView* h : liveHosts()) h->invalidate();
}

}  // namespace ui
