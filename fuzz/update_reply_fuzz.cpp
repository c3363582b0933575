// Any reply body reads as an update file whose members are what a strict parse of
// all its bytes finds at its top level (by a reader of its own, not the library the
// checker uses), and gives one of the check's outcomes; the version comparison it
// leads to is a strict order.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/strict_json.h"
#include "services/updater.h"

namespace {

orvessa::UpdateFile readStrictly(std::string_view body) {
  const auto top = strict_json::read(body);
  orvessa::UpdateFile file;
  if (!top || !top->isObject) return file;
  auto text = [&](const char* key) {
    auto it = top->members.find(key);
    return it != top->members.end() && it->second ? *it->second : std::string();
  };
  return {text("version"), text("url"), text("notes")};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto file = orvessa::readUpdateFile(body);
  const auto strict = readStrictly(body);
  if (file.version != strict.version || file.url != strict.url || file.notes != strict.notes) __builtin_trap();

  // The outcome: "failed" for no version, else a newer release or "uptodate".
  const std::string_view running = "1.0";
  const bool newer = !file.version.empty() && orvessa::verGT(file.version, running);
  if (newer && orvessa::verGT(running, file.version)) __builtin_trap();

  // Any two texts: never each greater than the other, never greater than itself.
  const auto a = body.substr(0, size / 2), b = body.substr(size / 2);
  if (orvessa::verGT(a, a) || (orvessa::verGT(a, b) && orvessa::verGT(b, a))) __builtin_trap();
  return 0;
}
