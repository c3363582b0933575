#include "engine/input.h"

#include <cctype>
#include <charconv>

#include "engine/decoders.h"
#include "engine/display.h"
#include "engine/gesture_state.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "engine/synth.h"
#include "platform/runloop.h"
#include "platform/system.h"

namespace orvessa {

bool deviceConnected;
std::uint8_t* buffer;
std::shared_ptr<hid::Manager> mgr;
std::shared_ptr<hid::Manager> mouseMgr;

namespace {

constexpr std::int64_t kAppleVendorID = 0x05AC;  // its own devices never get a decoder
const std::uint8_t kBuiltinWake[] = {0x07, 0x02, 0x01};  // feature report 7: multitouch mode on

// Every non-overlapping "0x", left to right, removed.
std::string withoutHexPrefix(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '0' && i + 1 < text.size() && text[i + 1] == 'x') {
      ++i;
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

bool allHexDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A whole base-16 number with an optional sign; nothing when it does not fit.
std::optional<std::int64_t> hexInteger(std::string_view s, bool allowMinus) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || (allowMinus && s[0] == '-'))) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (!allHexDigits(s)) return std::nullopt;
  std::uint64_t v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  if (res.ec != std::errc() || v > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  return negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
}

}  // namespace

void allocateReportBuffer() {
  // Never freed: every touch device shares it for the whole process, and a program
  // started again in the same host keeps the one it has.
  if (!buffer) buffer = new std::uint8_t[static_cast<std::size_t>(bufLen)];
}

std::string deviceMode() { return cfg->stringForKey("deviceMode").value_or("auto"); }

std::optional<std::int64_t> parseHexId(std::string_view text) {
  auto v = hexInteger(withoutHexPrefix(text), true);
  if (!v || *v <= 0) return std::nullopt;
  return v;
}

std::vector<hid::Matching> buildMatchers() {
  std::vector<hid::Matching> list;
  if (deviceMode() == "generic") {
    list.push_back({{hid::kDeviceUsagePageKey, 13}, {hid::kDeviceUsageKey, 4}});
  } else {
    list.push_back({{hid::kVendorIDKey, VID}, {hid::kProductIDKey, PID}});
    list.push_back({{hid::kVendorIDKey, VID}, {hid::kDeviceUsagePageKey, 13}});
  }
  if (auto v = parseHexId(cfg->stringForKey("customVID").value_or(""))) {
    hid::Matching custom{{hid::kVendorIDKey, *v}};
    if (auto p = parseHexId(cfg->stringForKey("customPID").value_or(""))) custom[hid::kProductIDKey] = *p;
    list.push_back(custom);
  }
  return list;
}

void startHID() {
  mgr = hid::Manager::create(0);
  mgr->setDeviceMatchingMultiple(buildMatchers());
  mgr->registerDeviceMatchingCallback(deviceCB, nullptr);
  mgr->scheduleWithRunLoop(rl::kCommonModes);
  r = mgr->open(0);

  mouseMgr = hid::Manager::create(0);
  mouseMgr->setDeviceMatchingMultiple({{{hid::kDeviceUsagePageKey, 1}, {hid::kDeviceUsageKey, 2}},
                                       {{hid::kDeviceUsagePageKey, 1}, {hid::kDeviceUsageKey, 1}},
                                       {{hid::kDeviceUsagePageKey, 13}, {hid::kDeviceUsageKey, 5}}});
  mouseMgr->registerInputValueCallback(realInputCB, nullptr);
  mouseMgr->scheduleWithRunLoop(rl::kCommonModes);
  mouseMgr->open(0);
}

void deviceCB(void*, hid::IOReturn, void*, hid::Device* device) {
  if (!device) return;
  const std::string devMode = deviceMode();
  const std::int64_t vid = hid::numberProperty(*device, hid::kVendorIDKey).value_or(0);
  wakeDevice(*device, vid, devMode);
  // A refresh after a mode change may hand a device to the other decoder; the one
  // it had goes, or each report would make two frames.
  if (vid == VID && devMode != "generic") {
    device->registerInputValueCallback(nullptr, nullptr);
    device->registerInputReportCallback(buffer, bufLen, reportCB, nullptr);
  } else if (vid == kAppleVendorID) {
    return;
  } else {
    // The report callback comes after each report's values: there the decoder
    // knows the report is complete. It reads no byte of the copy.
    device->registerInputReportCallback(buffer, bufLen, genericReportCB, nullptr);
    clearGenericContacts();
    device->registerInputValueCallback(genericValueCB, nullptr);
    sys::writeStderr("Mode générique actif (décodage digitizer HID) — expérimental.\n");
  }
  deviceConnected = true;
}

void wakeDevice(hid::Device& device, std::int64_t vid, const std::string& devMode) {
  std::vector<std::uint8_t> bytes = parseHexBytes(cfg->stringForKey("wakeHex").value_or(""));
  if (bytes.empty() && vid == VID && devMode != "generic") bytes.assign(std::begin(kBuiltinWake), std::end(kBuiltinWake));
  if (bytes.empty()) return;
  // The result is ignored: a controller that refuses stays in its default mode.
  device.setReport(hid::kIOHIDReportTypeFeature, bytes[0], bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

std::vector<std::uint8_t> parseHexBytes(std::string_view text) {
  std::vector<std::uint8_t> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(" ,-", start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) {
      std::string piece(text.substr(start, end - start));
      for (char& c : piece) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      auto v = hexInteger(withoutHexPrefix(piece), false);
      if (v && *v >= 0 && *v <= 255) out.push_back(static_cast<std::uint8_t>(*v));
    }
    start = end + 1;
  }
  return out;
}

void realInputCB(void*, hid::IOReturn, void*, hid::Value* value) {
  const hid::Element* element = value ? value->element() : nullptr;
  const hid::Device* device = element ? element->device() : nullptr;
  std::int64_t vid = 0, pid = 0;
  if (device) {
    vid = hid::numberProperty(*device, hid::kVendorIDKey).value_or(0);
    pid = hid::numberProperty(*device, hid::kProductIDKey).value_or(0);
  }
  // The touch controller's own pointer interface is not real input.
  if (vid == VID && pid == PID) return;
  lastRealInput = rl::absoluteTime();
}

void rescanHID() {
  if (!mgr) return;
  mgr->close(0);
  deviceConnected = false;
  mgr->open(0);
  refreshTarget();
}

}  // namespace orvessa
