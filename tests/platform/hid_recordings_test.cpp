// Real touchscreens' descriptors and reports: each file's header states, field by
// field, the layout of its touch report; the parser must find the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/sim/hid_descriptor.h"
#include "platform/sim/hid_control.h"
#include "support/test_name.h"

namespace {

namespace fs = std::filesystem;
using sim::hiddesc::Field;
using sim::hiddesc::Layout;

struct HeaderField {
  std::uint32_t reportID;
  std::uint32_t bit;
  std::uint32_t size;
  std::string name;
  std::int64_t min, max;
};

const std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> kUsages = {
    {"X", {0x01, 0x30}}, {"Y", {0x01, 0x31}}, {"TipSwitch", {0x0D, 0x42}}, {"ContactCount", {0x0D, 0x54}}};

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// "#| Input report id 0x01 (1): ..." opens a report; "#| byte 3 bit 0 X size 16 logical 0..1024 ..." is a field.
std::vector<HeaderField> headerFields(const std::string& text) {
  std::vector<HeaderField> out;
  std::istringstream in(text);
  std::string line;
  // An id and a flag rather than an optional, which GCC 12 at -O3 takes for
  // uninitialized where it is read (maybe-uninitialized).
  std::uint32_t input = 0;
  bool inInput = false;  // the lines belong to an input report
  while (std::getline(in, line)) {
    if (!line.starts_with("#| ")) continue;
    std::istringstream w(line.substr(3));
    std::string first;
    w >> first;
    if (first == "Input" || first == "Feature" || first == "Output") {
      std::string report, id, hex;
      w >> report >> id >> hex;
      inInput = first == "Input";
      if (inInput) input = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
      continue;
    }
    if (first != "byte" || !inInput) continue;
    HeaderField f{input, 0, 0, "", 0, 0};
    std::string bitWord, sizeWord, logicalWord, range;
    std::uint32_t byte = 0, bit = 0;
    w >> byte >> bitWord >> bit >> f.name >> sizeWord >> f.size >> logicalWord >> range;
    if (!kUsages.count(f.name) || logicalWord != "logical") continue;
    f.bit = byte * 8 + bit;
    auto dots = range.find("..");
    f.min = std::stoll(range.substr(0, dots));
    f.max = std::stoll(range.substr(dots + 2));
    out.push_back(f);
  }
  return out;
}

std::vector<fs::path> recordings() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(ORVESSA_FIXTURE_DIR) / "hid-recordings"))
    if (e.path().extension() == ".hid") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

class Recordings : public ::testing::TestWithParam<fs::path> {
 protected:
  void SetUp() override {
    text = readAll(GetParam());
    std::string why;
    auto r = sim::parseRecording(text, &why);
    ASSERT_TRUE(r) << why;
    rec = *r;
    layout = sim::hiddesc::parse(rec.device.descriptor.data(), rec.device.descriptor.size());
  }
  std::string text;
  sim::Recording rec;
  Layout layout;
};

TEST_P(Recordings, TheTouchFieldsAreWhereTheHeaderSays) {
  EXPECT_TRUE(layout.complete);
  auto fields = headerFields(text);
  std::set<std::string> seen;
  for (const auto& h : fields) {
    auto [page, usage] = kUsages.at(h.name);
    auto found = std::find_if(layout.elements.begin(), layout.elements.end(), [&](const Field& f) {
      return f.type < hid::kIOHIDElementTypeOutput && f.reportID == h.reportID && f.bitOffset == h.bit &&
             f.usagePage == page && f.usage == usage;
    });
    ASSERT_NE(found, layout.elements.end()) << h.name << " of report " << h.reportID << " at bit " << h.bit;
    EXPECT_EQ(found->reportSize, h.size) << h.name << " at bit " << h.bit;
    EXPECT_EQ(found->logicalMin, h.min) << h.name << " at bit " << h.bit;
    EXPECT_EQ(found->logicalMax, h.max) << h.name << " at bit " << h.bit;
    if (h.name == "X" || h.name == "Y") {
      EXPECT_NE(found->parent, sim::hiddesc::kNoParent) << "a contact's collection";
    }
    seen.insert(h.name);
  }
  EXPECT_TRUE(seen.count("X") && seen.count("Y") && seen.count("TipSwitch"));
  EXPECT_EQ(seen.count("ContactCount"), text.find("ContactCount ") != std::string::npos ? 1u : 0u);
  EXPECT_FALSE(sim::hiddesc::usagePairs(layout).empty());
}

// The collection right below the top-level one: a contact's own collection, also
// where X and Y sit in a physical collection inside it.
std::int32_t contactOf(const Layout& l, const Field& f) {
  std::int32_t c = f.parent;
  while (c != sim::hiddesc::kNoParent) {
    std::int32_t up = l.elements[static_cast<std::size_t>(c)].parent;
    if (up == sim::hiddesc::kNoParent || l.elements[static_cast<std::size_t>(up)].parent == sim::hiddesc::kNoParent) break;
    c = up;
  }
  return c;
}

// A touching contact's X and Y are within their logical ranges. Contacts are those
// with the tip set within the first Contact Count collections (devices that fill
// unused slots with 0xff set the tip there too); a report with Contact Count 0
// continues an earlier frame and cannot be told apart, so it is skipped.
TEST_P(Recordings, TouchingContactsStayWithinTheirLogicalRanges) {
  std::size_t checked = 0;
  for (const auto& e : rec.events) {
    const std::uint32_t id = layout.usesReportIDs ? e.bytes.at(0) : 0;
    const auto* rep = layout.inputReport(id);
    ASSERT_NE(rep, nullptr) << "report id " << id;
    std::map<std::int32_t, std::int64_t> tip;  // by collection
    std::vector<std::int32_t> slots;           // collections with X, in order
    std::optional<std::int64_t> count;
    std::vector<std::pair<const Field*, std::int64_t>> xy;
    for (auto i : rep->inputs) {
      const Field& f = layout.elements[i];
      std::int64_t v = 0;
      if (!sim::hiddesc::extract(f, e.bytes.data(), e.bytes.size(), &v)) continue;
      if (f.usagePage == 0x0D && f.usage == 0x42) tip[contactOf(layout, f)] = v;
      if (f.usagePage == 0x0D && f.usage == 0x54) count = v;
      if (f.usagePage == 0x01 && (f.usage == 0x30 || f.usage == 0x31)) {
        if (f.usage == 0x30) slots.push_back(contactOf(layout, f));
        xy.emplace_back(&f, v);
      }
    }
    if (count && *count == 0) continue;
    for (const auto& [f, v] : xy) {
      const std::int32_t contact = contactOf(layout, *f);
      auto slot = std::find(slots.begin(), slots.end(), contact) - slots.begin();
      if (!tip[contact] || (count && slot >= *count)) continue;
      EXPECT_GE(v, f->logicalMin) << "time " << e.time;
      EXPECT_LE(v, f->logicalMax) << "time " << e.time << " bit " << f->bitOffset;
      ++checked;
    }
  }
  EXPECT_GT(checked, 20u);
}

INSTANTIATE_TEST_SUITE_P(RealDevices, Recordings, ::testing::ValuesIn(recordings()), [](const auto& p) {
  return testing_support::testName(p.param.stem().string());
});

}  // namespace
