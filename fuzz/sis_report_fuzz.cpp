// Any bytes through the SiS decoder path, under any filter settings and both forms.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/decoders.h"
#include "engine/settings.h"
#include "platform/sim/desktop.h"

namespace {

double number(const std::uint8_t* p) {
  double d;
  std::memcpy(&d, p, sizeof d);  // every bit pattern, NaN and infinities included
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The simulated desktop keeps every standard-error line; start it afresh now and
  // then so that the lines of millions of reports do not pile up.
  static std::size_t runs = 0;
  if (runs++ % 4096 == 0) {
    sim::reset();
    sim::setStderrSink([](std::string_view) {});
    orvessa::setSettingDefaults();
  }
  // 25 bytes of settings, then the report.
  if (size < 25) return 0;
  orvessa::ghostMinSize = number(data);
  orvessa::palmMaxSize = number(data + 8);
  orvessa::palmMaxContacts = number(data + 16);
  const std::uint8_t flags = data[24];
  orvessa::ghostRejectOn = flags & 1;
  orvessa::palmRejectOn = flags & 2;
  orvessa::logSizes = flags & 4;
  orvessa::DEBUG = flags & 8;
  // The decoder reads the platform's buffer of the report's own length.
  std::vector<std::uint8_t> report(data + 25, data + size);
  orvessa::reportCB(nullptr, 0, nullptr, hid::kIOHIDReportTypeInput, 0, report.data(),
                    static_cast<std::int64_t>(report.size()));
  if (auto f = orvessa::decodeSiS(report.data(), static_cast<std::int64_t>(report.size())))
    if (f->count > 5 || f->count > static_cast<std::size_t>(f->kept) || f->tipCount > 5) __builtin_trap();
  return 0;
}
