// Any text as stored wake bytes and as custom device ids.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto bytes = orvessa::parseHexBytes(text);
  if (bytes.size() > size) __builtin_trap();
  if (auto id = orvessa::parseHexId(text); id && *id <= 0) __builtin_trap();
  return 0;
}
