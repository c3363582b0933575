// The settings store's file: the store's values as one JSON object, read when the
// store opens, written again whole (atomically, by the writer thread) at every change.
#include "platform/posix/settings_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/posix/file_writer.h"
#include "platform/posix/utf8.h"
#include "platform/system.h"

namespace {

using nlohmann::json;

std::string shortestDecimal(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

// The decimal number a text begins with (leading blanks and a sign allowed), 0 when
// there is none. strtod alone would also read hexadecimal, "inf" and "nan" texts,
// which are no numbers to the store.
double leadingNumber(const std::string& text) {
  auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  std::size_t i = text.find_first_not_of(" \t\n\v\f\r");
  if (i == std::string::npos) return 0;
  if (text[i] == '+' || text[i] == '-') ++i;
  if (!digit(i) && !(i < text.size() && text[i] == '.' && digit(i + 1))) return 0;
  if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) return 0;
  return std::strtod(text.c_str(), nullptr);
}

// The words the store takes for true, in any letter case.
bool isTrueWord(const std::string& text) {
  auto same = [&](std::string_view word) {
    return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == b;
           });
  };
  return same("yes") || same("true");
}

// JSON has no non-finite numbers; they are written as {"real": "nan" | "inf" | "-inf"}.
json encode(const defaults::Value& v) {
  if (auto b = std::get_if<bool>(&v)) return *b;
  if (auto d = std::get_if<double>(&v)) {
    if (std::isfinite(*d)) return *d;
    return json{{"real", shortestDecimal(*d)}};
  }
  if (auto s = std::get_if<std::string>(&v)) return *s;
  auto parsed = json::parse(std::get<defaults::Opaque>(v).json, nullptr, false);
  return parsed.is_discarded() ? json() : parsed;
}

defaults::Value decode(const json& j) {
  if (j.is_boolean()) return j.get<bool>();
  if (j.is_number()) return j.get<double>();
  if (j.is_string()) return j.get<std::string>();
  if (j.is_object() && j.size() == 1 && j.contains("real") && j["real"].is_string()) {
    const std::string& s = j["real"].get_ref<const std::string&>();
    if (s == "nan") return std::nan("");
    if (s == "inf") return HUGE_VAL;
    if (s == "-inf") return -HUGE_VAL;
  }
  return defaults::Opaque{j.dump()};
}

// The store holds valid UTF-8 only, so that what a reader gets, what the change note
// shows and what the file keeps are the same text.
std::string_view validKey(std::string_view key, std::string& repaired) {
  if (posix::isValidUTF8(key)) return key;
  repaired = posix::validUTF8(key);
  return repaired;
}

void repair(defaults::Value& value) {
  if (auto s = std::get_if<std::string>(&value); s && !posix::isValidUTF8(*s)) *s = posix::validUTF8(*s);
}

class FileStore final : public posix::SettingsFile {
 public:
  FileStore(std::string path, posix::SettingsHost host)
      : path_(std::move(path)),
        host_(std::move(host)),
        writer_(path_, [post = host_.post, weak = std::weak_ptr<FileStore*>(self_)](int error) {
          // A failure is reported from the main queue, where the store lives.
          if (error) post([weak] {
            if (auto store = weak.lock()) (*store)->noteWriteOutcome((*store)->writer_.lastError());
          });
        }) {
    load();
  }

  // The last change reaches the file before the store goes.
  ~FileStore() override { noteWriteOutcome(writer_.flush()); }

  void flush() override { noteWriteOutcome(writer_.flush()); }

  bool has(std::string_view key) const override { return find(key) != values_.end(); }

  std::optional<defaults::Value> object(std::string_view key) const override {
    auto it = find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }

  double doubleForKey(std::string_view key) const override {
    auto it = find(key);
    if (it == values_.end()) return 0;
    const auto& v = it->second;
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
    if (auto s = std::get_if<std::string>(&v)) return leadingNumber(*s);
    return 0;
  }

  bool boolForKey(std::string_view key) const override {
    auto it = find(key);
    if (it == values_.end()) return false;
    const auto& v = it->second;
    if (auto b = std::get_if<bool>(&v)) return *b;
    if (auto d = std::get_if<double>(&v)) return *d != 0;  // NaN is non-zero
    if (auto s = std::get_if<std::string>(&v)) return isTrueWord(*s) || leadingNumber(*s) != 0;
    return false;
  }

  std::optional<std::string> stringForKey(std::string_view key) const override {
    auto it = find(key);
    if (it == values_.end()) return std::nullopt;
    const auto& v = it->second;
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto d = std::get_if<double>(&v)) return shortestDecimal(*d);
    if (auto b = std::get_if<bool>(&v)) return *b ? "1" : "0";  // a Bool is a number to the store
    return std::nullopt;
  }

  void set(std::string_view key, defaults::Value value) override {
    std::string repaired;
    key = validKey(key, repaired);
    repair(value);
    auto it = values_.insert_or_assign(std::string(key), std::move(value)).first;
    tell(key, it->second);
    changed();
  }

  void remove(std::string_view key) override {
    std::string repaired;
    key = validKey(key, repaired);
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    tell(key, std::nullopt);
    changed();
  }

  std::vector<std::string> keys() const override {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& [k, v] : values_) out.push_back(k);
    return out;
  }

  ObserverToken addObserver(std::function<void()> onChange) override {
    ObserverToken token = ++lastToken_;
    observers_.emplace(token, std::make_shared<std::function<void()>>(std::move(onChange)));
    return token;
  }

  void removeObserver(ObserverToken token) override { observers_.erase(token); }

 private:
  void load() {
    if (!sys::fileExists(path_)) return;
    auto text = sys::readFile(path_);
    std::string problem;
    if (!text) {
      problem = "cannot be read";
    } else {
      // Writing a value back recurses once per level, so a file nested deeper than
      // any property list would would overflow the stack; it is kept aside instead.
      constexpr int kMaxDepth = 256;
      bool tooDeep = false;
      json j = json::parse(
          *text,
          [&tooDeep](int depth, json::parse_event_t, json&) {
            if (depth > kMaxDepth) tooDeep = true;
            return true;
          },
          false);
      // The parser takes a NUL byte for the end of its input; no JSON text holds one.
      if (j.is_discarded() || text->find('\0') != std::string::npos) {
        problem = "is not valid JSON";
      } else if (tooDeep) {
        problem = "nests values too deeply";
      } else if (!j.is_object()) {
        problem = "does not hold an object";
      } else {
        for (auto& [k, v] : j.items()) values_.emplace(k, decode(v));
        return;
      }
    }
    // A file that cannot be read may well hold the user's settings: it stays as it is.
    setAside(problem, text.has_value());
  }

  // Keeps a file that holds no settings under another name, when it may be moved,
  // so that nothing the user had is overwritten; a file left in place is never
  // written in this run.
  void setAside(const std::string& problem, bool movable) {
    std::string aside = path_ + ".corrupt";
    for (int n = 1; movable && sys::fileExists(aside); ++n) aside = path_ + ".corrupt-" + std::to_string(n);
    std::string note;
    if (movable && std::rename(path_.c_str(), aside.c_str()) == 0) {
      note = "kept as " + aside;
    } else {
      readOnly_ = true;
      note = "left in place; settings will not be saved in this run";
    }
    host_.report("Settings file " + path_ + " " + problem + " (" + note +
                 "); starting with no stored settings.\n");
  }

  void tell(std::string_view key, const std::optional<defaults::Value>& value) {
    if (host_.written) host_.written(key, value);
  }

  void changed() {
    persist();
    // Observers run on the main queue, one notification per write.
    for (const auto& [token, fn] : observers_) {
      std::weak_ptr<std::function<void()>> weak = fn;
      host_.post([weak] {
        if (auto f = weak.lock()) (*f)();
      });
    }
  }

  // The text is made here, the file written on the writer thread: the main thread
  // never waits for the disk.
  void persist() {
    if (readOnly_) return;
    // A success since the last failure is heard of here, when it did not come back
    // through the main queue: a later failure is news again.
    if (writer_.lastError() == 0) noteWriteOutcome(0);
    json j = json::object();
    for (const auto& [k, v] : values_) j[k] = encode(v);
    // Opaque values come from parsed JSON and every text is valid UTF-8; should a byte
    // slip through, it is written as U+FFFD rather than failing every later write.
    writer_.write(j.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
  }

  // A write that failed is reported once, until one succeeds; the values stay in
  // memory and the next change writes them all again.
  void noteWriteOutcome(int error) {
    if (!error) {
      failureReported_ = false;
      return;
    }
    if (failureReported_) return;
    failureReported_ = true;
    host_.report("Settings file " + path_ + " cannot be written (" + std::strerror(error) +
                 "); the settings are kept in memory and written again at the next change.\n");
  }

  std::map<std::string, defaults::Value, std::less<>>::const_iterator find(std::string_view key) const {
    std::string repaired;
    return values_.find(validKey(key, repaired));
  }

  std::string path_;
  posix::SettingsHost host_;
  std::map<std::string, defaults::Value, std::less<>> values_;
  std::map<ObserverToken, std::shared_ptr<std::function<void()>>> observers_;
  ObserverToken lastToken_ = 0;
  bool readOnly_ = false;
  bool failureReported_ = false;
  std::shared_ptr<FileStore*> self_ = std::make_shared<FileStore*>(this);  // for blocks on the main queue
  posix::FileWriter writer_;  // last: it goes first, once flushed
};

}  // namespace

namespace posix {

std::unique_ptr<SettingsFile> openSettingsFile(std::string path, SettingsHost host) {
  return std::make_unique<FileStore>(std::move(path), std::move(host));
}

}  // namespace posix
