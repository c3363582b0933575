// The simulated desktop's own HID devices, their report builders, and devices
// read from hid-recorder recordings.
#include <charconv>
#include <cstdlib>

#include "platform/sim/hid_control.h"

namespace sim {

namespace {

using Bytes = std::vector<std::uint8_t>;

void append(Bytes& out, std::initializer_list<std::uint8_t> items) { out.insert(out.end(), items); }

void put16(Bytes& r, std::size_t at, std::uint16_t v) {
  r[at] = static_cast<std::uint8_t>(v & 0xFF);
  r[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

HidDeviceSpec sisController() {
  Bytes d;
  append(d, {0x05, 0x0D,   // Usage Page (Digitizer)
             0x09, 0x04,   // Usage (Touch Screen)
             0xA1, 0x01,   // Collection (Application)
             0x85, 0x91,   //   Report ID (0x91)
             0x15, 0x00}); //   Logical Minimum (0)
  for (int slot = 0; slot < 5; ++slot)
    append(d, {0x09, 0x22,              // Usage (Finger)
               0xA1, 0x02,              // Collection (Logical)
               0x09, 0x42,              //   Usage (Tip Switch)
               0x25, 0x01,              //   Logical Maximum (1)
               0x75, 0x01, 0x95, 0x01,  //   Report Size (1), Count (1)
               0x81, 0x02,              //   Input (Data, Var, Abs)
               0x95, 0x07, 0x81, 0x03,  //   7 bits of padding
               0x09, 0x51,              //   Usage (Contact Identifier)
               0x26, 0xFF, 0x00,        //   Logical Maximum (255)
               0x75, 0x08, 0x95, 0x01,  //   Report Size (8), Count (1)
               0x81, 0x02,              //   Input
               0x05, 0x01,              //   Usage Page (Generic Desktop)
               0x26, 0xFF, 0x0F,        //   Logical Maximum (4095)
               0x75, 0x10,              //   Report Size (16)
               0x09, 0x30, 0x81, 0x02,  //   Usage (X), Input
               0x09, 0x31, 0x81, 0x02,  //   Usage (Y), Input
               0x05, 0x0D,              //   Usage Page (Digitizer)
               0x09, 0x48, 0x81, 0x02,  //   Usage (Width), Input
               0x09, 0x49, 0x81, 0x02,  //   Usage (Height), Input
               0xC0});                  // End Collection
  append(d, {0x09, 0x54,              //   Usage (Contact Count)
             0x26, 0xFF, 0x00,        //   Logical Maximum (255)
             0x75, 0x08, 0x95, 0x01,  //   Report Size (8), Count (1)
             0x81, 0x02,              //   Input
             0x95, 0x0C, 0x81, 0x03,  //   12 bytes of padding: 64 bytes on the wire
             0x85, 0x07,              //   Report ID (7): the mode switch
             0x06, 0x00, 0xFF,        //   Usage Page (vendor 0xFF00)
             0x09, 0x01,              //   Usage (1)
             0x95, 0x02,              //   Report Count (2)
             0xB1, 0x02,              //   Feature (Data, Var, Abs)
             0xC0});                  // End Collection
  return {"sis", "SiS HID Touch Controller", 0x0457, 0x0819, 13, 4, d};
}

HidDeviceSpec multitouchDigitizer() {
  Bytes d;
  append(d, {0x05, 0x0D, 0x09, 0x04, 0xA1, 0x01,  // Digitizer / Touch Screen / Application
             0x85, 0x01,                          //   Report ID (1)
             0x15, 0x00});                        //   Logical Minimum (0)
  for (int finger = 0; finger < 5; ++finger)
    append(d, {0x09, 0x22, 0xA1, 0x02,              // Usage (Finger), Collection (Logical)
               0x09, 0x42, 0x25, 0x01,              //   Tip Switch, 0..1
               0x75, 0x01, 0x95, 0x01, 0x81, 0x02,  //   1 bit, Input
               0x95, 0x07, 0x81, 0x03,              //   7 bits of padding
               0x09, 0x51, 0x25, 0x7F,              //   Contact Identifier, 0..127
               0x75, 0x08, 0x95, 0x01, 0x81, 0x02,  //   8 bits, Input
               0x05, 0x01, 0x26, 0xFF, 0x7F,        //   Generic Desktop, 0..32767
               0x75, 0x10,                          //   16 bits
               0x09, 0x30, 0x81, 0x02,              //   X, Input
               0x09, 0x31, 0x81, 0x02,              //   Y, Input
               0x05, 0x0D, 0xC0});                  // Digitizer again, End Collection
  append(d, {0x09, 0x54, 0x25, 0x05,              //   Contact Count, 0..5
             0x75, 0x08, 0x95, 0x01, 0x81, 0x02,  //   8 bits, Input
             0x85, 0x02, 0x09, 0x55,              //   Report ID (2), Contact Count Maximum
             0xB1, 0x02,                          //   Feature
             0xC0});
  return {"digitizer", "Multitouch Digitizer", 0x1A2B, 0x0001, 13, 4, d};
}

HidDeviceSpec mouseDevice() {
  Bytes d = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01,        // Generic Desktop / Mouse / Application
             0x09, 0x01, 0xA1, 0x00,                    //   Pointer / Physical
             0x05, 0x09, 0x19, 0x01, 0x29, 0x03,        //     Buttons 1 to 3
             0x15, 0x00, 0x25, 0x01,                    //     0..1
             0x95, 0x03, 0x75, 0x01, 0x81, 0x02,        //     3 bits, Input
             0x95, 0x01, 0x75, 0x05, 0x81, 0x03,        //     5 bits of padding
             0x05, 0x01, 0x09, 0x30, 0x09, 0x31,        //     X, Y
             0x16, 0x01, 0x80, 0x26, 0xFF, 0x7F,        //     -32767..32767
             0x75, 0x10, 0x95, 0x02, 0x81, 0x06,        //     16 bits each, Input (Relative)
             0xC0, 0xC0};
  return {"mouse", "USB Optical Mouse", 0x046D, 0xC077, 1, 2, d};
}

std::vector<std::uint8_t> sisReport(const std::vector<Finger>& fingers, std::uint8_t count) {
  Bytes r(64, 0);
  r[0] = 0x91;
  for (std::size_t i = 0; i < fingers.size() && i < 5; ++i) {
    const std::size_t base = 1 + 10 * i;
    const Finger& f = fingers[i];
    r[base] = f.tip ? 1 : 0;
    r[base + 1] = static_cast<std::uint8_t>(i);
    put16(r, base + 2, f.x);
    put16(r, base + 4, f.y);
    put16(r, base + 6, f.width);
    put16(r, base + 8, f.height);
  }
  r[51] = count;
  return r;
}

std::vector<std::uint8_t> digitizerReport(const std::vector<Finger>& fingers, std::uint8_t count) {
  Bytes r(32, 0);
  r[0] = 0x01;
  for (std::size_t i = 0; i < fingers.size() && i < 5; ++i) {
    const std::size_t base = 1 + 6 * i;
    r[base] = fingers[i].tip ? 1 : 0;
    r[base + 1] = static_cast<std::uint8_t>(i);
    put16(r, base + 2, fingers[i].x);
    put16(r, base + 4, fingers[i].y);
  }
  r[31] = count;
  return r;
}

namespace {

std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
    std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

template <typename T>
bool number(std::string_view w, T* out, int base) {
  auto res = std::from_chars(w.data(), w.data() + w.size(), *out, base);
  return res.ec == std::errc() && res.ptr == w.data() + w.size();
}

// "<length> <bytes...>", the length matching the byte count.
bool byteList(const std::vector<std::string_view>& w, std::size_t from, Bytes* out) {
  std::size_t n = 0;
  if (w.size() <= from || !number(w[from], &n, 10) || w.size() - from - 1 != n) return false;
  out->clear();
  for (std::size_t i = from + 1; i < w.size(); ++i) {
    unsigned v = 0;
    if (w[i].size() > 2 || !number(w[i], &v, 16)) return false;
    out->push_back(static_cast<std::uint8_t>(v));
  }
  return true;
}

}  // namespace

std::optional<Recording> parseRecording(std::string_view text, std::string* error) {
  Recording rec;
  bool haveDescriptor = false;
  std::size_t section = 0;
  std::size_t lineNo = 0;
  auto bad = [&](const std::string& why) -> std::optional<Recording> {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    return std::nullopt;
  };
  for (std::size_t pos = 0; pos <= text.size();) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++lineNo;
    if (line.starts_with("# ") && line.size() > 4 && line[2] >= '1' && line[2] <= '9' && line[3] == '.') {
      section = static_cast<std::size_t>(line[2] - '0');  // the recorder's numbered prompts
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    auto w = words(line);
    if (w.empty()) continue;
    if (w[0] == "R:") {
      if (!byteList(w, 1, &rec.device.descriptor)) return bad("bad descriptor line");
      haveDescriptor = true;
    } else if (w[0] == "N:") {
      rec.device.product = std::string(line.substr(line.find("N:") + 2));
      if (!rec.device.product->empty() && rec.device.product->front() == ' ') rec.device.product->erase(0, 1);
    } else if (w[0] == "I:") {
      std::int64_t bus = 0, vid = 0, pid = 0;
      if (w.size() != 4 || !number(w[1], &bus, 16) || !number(w[2], &vid, 16) || !number(w[3], &pid, 16))
        return bad("bad id line");
      rec.device.vendorID = vid;
      rec.device.productID = pid;
    } else if (w[0] == "E:") {
      Recording::Event e;
      e.section = section;
      const std::string t(w.size() > 1 ? w[1] : "");
      char* end = nullptr;
      e.time = std::strtod(t.c_str(), &end);
      if (t.empty() || *end != '\0' || !(e.time >= 0) || !byteList(w, 2, &e.bytes)) return bad("bad event line");
      rec.events.push_back(std::move(e));
    } else if (w[0].size() != 2 || w[0][1] != ':') {
      return bad("unknown line '" + std::string(w[0]) + "'");
    }  // other tagged lines (the physical path "P:", ...) say nothing we use
  }
  if (!haveDescriptor) return bad("no descriptor (R:) line");
  return rec;
}

}  // namespace sim
