// Any reply body reads as an update file whose members are what a full JSON parse
// finds at its top level, and gives one of the check's outcomes; the version
// comparison it leads to is a strict order.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "services/updater.h"

namespace {

// The same members, read from the whole document.
orvessa::UpdateFile readWhole(std::string_view body) {
  const auto top = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
  orvessa::UpdateFile file;
  if (!top.is_object()) return file;
  auto text = [&](const char* key) {
    auto it = top.find(key);
    return it != top.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  return {text("version"), text("url"), text("notes")};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto file = orvessa::readUpdateFile(body);
  const auto whole = readWhole(body);
  if (file.version != whole.version || file.url != whole.url || file.notes != whole.notes) __builtin_trap();

  // The outcome: "failed" for no version, else a newer release or "uptodate".
  const std::string_view running = "1.0";
  const bool newer = !file.version.empty() && orvessa::verGT(file.version, running);
  if (newer && orvessa::verGT(running, file.version)) __builtin_trap();

  // Any two texts: never each greater than the other, never greater than itself.
  const auto a = body.substr(0, size / 2), b = body.substr(size / 2);
  if (orvessa::verGT(a, a) || (orvessa::verGT(a, b) && orvessa::verGT(b, a))) __builtin_trap();
  return 0;
}
