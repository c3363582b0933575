// Values the views read and write: plain bindings, values bound to user-defaults
// keys, and watched model objects with published properties.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace ui {

// A value read and written through two functions.
template <class T>
struct Binding {
  std::function<T()> get;
  std::function<void(T)> set;

  T operator()() const { return get ? get() : T{}; }
  static Binding constant(T value) {
    return {[value] { return value; }, [](T) {}};
  }
};

// Every view host redraws soon; called after any write through the toolkit.
void invalidateAllHosts();

// Reads of the standard user-defaults store by exact type: nothing when the key holds
// no value of that type. Writes redraw every host at once.
std::optional<double> storedDouble(const std::string& key);
std::optional<bool> storedBool(const std::string& key);
std::optional<std::string> storedString(const std::string& key);
void storeDouble(const std::string& key, double v);
void storeBool(const std::string& key, bool v);
void storeString(const std::string& key, const std::string& v);

namespace detail {
inline std::optional<double> stored(const std::string& k, double*) { return storedDouble(k); }
inline std::optional<bool> stored(const std::string& k, bool*) { return storedBool(k); }
inline std::optional<std::string> stored(const std::string& k, std::string*) { return storedString(k); }
inline void store(const std::string& k, double v) { storeDouble(k, v); }
inline void store(const std::string& k, bool v) { storeBool(k, v); }
inline void store(const std::string& k, const std::string& v) { storeString(k, v); }
}  // namespace detail

// A Double, Bool or String bound to a key of the standard user-defaults store with a
// default. Reading never writes; setting stores at once. Hosts redraw on any write to
// the store, so every view bound to the key follows.
template <class T>
class AppStorage {
 public:
  AppStorage(std::string key, T def) : key_(std::move(key)), def_(std::move(def)) {}
  T get() const { return detail::stored(key_, static_cast<T*>(nullptr)).value_or(def_); }
  void set(const T& v) const { detail::store(key_, v); }
  Binding<T> binding() const {
    auto self = *this;
    return {[self] { return self.get(); }, [self](T v) { self.set(v); }};
  }
  const std::string& key() const { return key_; }

 private:
  std::string key_;
  T def_;
};

// A model object whose published properties tell their watchers of every write,
// whether or not the value changed.
class ObservableObject {
 public:
  using Token = std::uint64_t;
  ObservableObject() : reg_(std::make_shared<Registry>()) {}
  virtual ~ObservableObject() = default;
  ObservableObject(const ObservableObject&) = delete;
  ObservableObject& operator=(const ObservableObject&) = delete;

  struct Registry {
    Token next = 1;
    std::map<Token, std::function<void()>> watchers;
  };
  // The registry outlives the object for watchers that still hold it.
  std::weak_ptr<Registry> registry() const { return reg_; }
  Token subscribe(std::function<void()> onChange) {
    reg_->watchers.emplace(reg_->next, std::move(onChange));
    return reg_->next++;
  }
  void publish() {
    auto copy = reg_->watchers;  // a watcher may subscribe or leave while told
    for (auto& [token, fn] : copy) fn();
  }

 private:
  std::shared_ptr<Registry> reg_;
};

template <class T>
class Published {
 public:
  Published(ObservableObject* owner, T initial) : owner_(owner), value_(std::move(initial)) {}
  Published& operator=(T v) {
    value_ = std::move(v);
    owner_->publish();
    return *this;
  }
  const T& operator()() const { return value_; }
  operator const T&() const { return value_; }

 private:
  ObservableObject* owner_;
  T value_;
};

}  // namespace ui
