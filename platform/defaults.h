// The user-defaults store: a persistent map of string keys to property-list values.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace defaults {

// A stored value of a kind the store cannot read as a number, flag or text
// (kept as its JSON form so that writing the store back loses nothing).
struct Opaque {
  std::string json;
  bool operator==(const Opaque&) const = default;
};

using Value = std::variant<bool, double, std::string, Opaque>;

class Store {
 public:
  virtual ~Store() = default;

  static Store& standard();

  // True when any object is stored under the key.
  virtual bool has(std::string_view key) const = 0;
  virtual std::optional<Value> object(std::string_view key) const = 0;

  // Typed reads with the store's conversions:
  // double: a number, a Bool as 1 or 0, the decimal number a text begins with, else 0.
  virtual double doubleForKey(std::string_view key) const = 0;
  // bool: a Bool; a number when non-zero; a text that is "YES" or "true" in any letter
  // case or begins with a non-zero number (as the double read finds it); else false.
  virtual bool boolForKey(std::string_view key) const = 0;
  // string: a text; a number as the shortest decimal text that reads back exactly
  // (1 as "1", 0.5 as "0.5"); a Bool as "1" or "0"; else nothing.
  virtual std::optional<std::string> stringForKey(std::string_view key) const = 0;

  // Every write and every removal posts one change notification on the main queue.
  virtual void set(std::string_view key, Value value) = 0;
  virtual void remove(std::string_view key) = 0;

  // All keys visible to the program, sorted.
  virtual std::vector<std::string> keys() const = 0;

  using ObserverToken = std::uint64_t;
  virtual ObserverToken addObserver(std::function<void()> onChange) = 0;
  virtual void removeObserver(ObserverToken token) = 0;
};

}  // namespace defaults
