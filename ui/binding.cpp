// Reads and writes of the user-defaults store by exact type, and the registry of
// hosting views that redraw after a write.
#include "ui/binding.h"

#include <set>

#include "platform/defaults.h"
#include "ui/hosting.h"

namespace ui {

namespace {
template <class T>
std::optional<T> storedAs(const std::string& key) {
  auto v = defaults::Store::standard().object(key);
  if (!v) return std::nullopt;
  if (auto p = std::get_if<T>(&*v)) return *p;
  return std::nullopt;
}

// Writes through the toolkit redraw every host at once; the store's notification of
// such a write, which comes later, need not redraw them again. Notifications come in
// the order of the writes, so while one of the toolkit's own is still to come, the
// hosts were redrawn after the write being told (or after a later one): each
// notification then takes one such write off the count instead of redrawing.
std::uint64_t ownWritesToCome = 0;

template <class T>
void storeOwn(const std::string& key, T v) {
  defaults::Store::standard().set(key, std::move(v));
  ++ownWritesToCome;
  invalidateAllHosts();
}

}  // namespace

std::optional<double> storedDouble(const std::string& key) { return storedAs<double>(key); }
std::optional<bool> storedBool(const std::string& key) { return storedAs<bool>(key); }
std::optional<std::string> storedString(const std::string& key) { return storedAs<std::string>(key); }
void storeDouble(const std::string& key, double v) { storeOwn(key, v); }
void storeBool(const std::string& key, bool v) { storeOwn(key, v); }
void storeString(const std::string& key, const std::string& v) { storeOwn(key, v); }

std::set<HostingView*>& liveHosts() {
  // Never destroyed: hosts held by the program's globals die after other statics.
  static auto* hosts = new std::set<HostingView*>();
  return *hosts;
}

void invalidateAllHosts() {
  auto hosts = liveHosts();  // a host may be created or dropped while told
  for (HostingView* h : hosts)
    if (liveHosts().count(h)) h->invalidate();
}

void ensureStoreObserver() {
  // One observer serves every host. It owns the sentinel, so the sentinel dies with
  // the store that holds the observer, and a new store gets a new observer.
  static auto* sentinel = new std::weak_ptr<int>();
  if (!sentinel->expired()) return;
  auto owned = std::make_shared<int>(0);
  *sentinel = owned;
  ownWritesToCome = 0;  // a new store tells nothing of the old one's writes
  defaults::Store::standard().addObserver([owned] {
    if (ownWritesToCome > 0) {
      --ownWritesToCome;
      return;
    }
    invalidateAllHosts();
  });
}

}  // namespace ui
