// The report-descriptor parser, on annotated descriptors and on malformed ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sim/hid_descriptor.h"
#include "platform/sim/hid_devices.h"

namespace {

using sim::hiddesc::Field;
using sim::hiddesc::Layout;
using Bytes = std::vector<std::uint8_t>;

Layout parse(const Bytes& d) { return sim::hiddesc::parse(d.data(), d.size()); }

std::vector<std::int64_t> values(const Layout& l, const Bytes& report) {
  std::vector<std::int64_t> out;
  const auto* rep = l.inputReport(l.usesReportIDs ? report.at(0) : 0);
  if (!rep) return out;
  for (auto i : rep->inputs) {
    std::int64_t v = 0;
    if (sim::hiddesc::extract(l.elements[i], report.data(), report.size(), &v)) out.push_back(v);
  }
  return out;
}

// One finger of a digitizer, a signed wheel beside it, and a feature report.
const Bytes kDigitizer = {
    0x05, 0x0D,        // Usage Page (Digitizer)
    0x09, 0x04,        // Usage (Touch Screen)
    0xA1, 0x01,        // Collection (Application)            cookie 1
    0x85, 0x03,        //   Report ID (3)
    0x09, 0x22,        //   Usage (Finger)
    0xA1, 0x02,        //   Collection (Logical)               cookie 2
    0x09, 0x42,        //     Usage (Tip Switch)
    0x15, 0x00,        //     Logical Minimum (0)
    0x25, 0x01,        //     Logical Maximum (1)
    0x75, 0x01,        //     Report Size (1)
    0x95, 0x01,        //     Report Count (1)
    0x81, 0x02,        //     Input (Data,Var,Abs)              cookie 3, bit 8
    0x95, 0x07,        //     Report Count (7)
    0x81, 0x03,        //     Input (Const): padding
    0xA4,              //     Push
    0x05, 0x01,        //       Usage Page (Generic Desktop)
    0x26, 0xFF, 0xFF,  //       Logical Maximum (65535 over a minimum of 0)
    0x75, 0x10,        //       Report Size (16)
    0x95, 0x01,        //       Report Count (1)
    0x09, 0x30,        //       Usage (X)
    0x81, 0x02,        //       Input                           cookie 4, bit 16
    0x0A, 0x31, 0x00,  //       Usage (Y), two-byte form
    0x81, 0x02,        //       Input                           cookie 5, bit 32
    0xB4,              //     Pop: page Digitizer, 1-bit fields again
    0xC0,              //   End Collection
    0x0B, 0x38, 0x00, 0x01, 0x00,  // Usage (Generic Desktop: Wheel), four-byte form
    0x15, 0x81,        //   Logical Minimum (-127)
    0x25, 0x7F,        //   Logical Maximum (127)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x01,        //   Report Count (1)
    0x81, 0x06,        //   Input (Data,Var,Rel)              cookie 6, bit 48
    0x05, 0x09,        //   Usage Page (Button)
    0x19, 0x01,        //   Usage Minimum (1)
    0x29, 0x03,        //   Usage Maximum (3)
    0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x03,
    0x81, 0x02,        //   Input: buttons 1, 2, 3             cookies 7-9, bits 56-58
    0x85, 0x07,        //   Report ID (7)
    0x09, 0x01, 0x75, 0x08, 0x95, 0x02,
    0xB1, 0x02,        //   Feature: 2 bytes after the id      cookies 10-11
    0xC0,              // End Collection
};

TEST(HidDescriptor, BuildsTheElementTreeWithUsagesRangesAndOffsets) {
  Layout l = parse(kDigitizer);
  ASSERT_TRUE(l.complete);
  EXPECT_TRUE(l.usesReportIDs);
  struct Row {
    std::uint32_t cookie;
    std::int32_t parent;
    std::uint32_t page, usage;
    std::int64_t min, max;
    std::uint32_t bit, size;
  };
  const Row rows[] = {
      {1, -1, 0x0D, 0x04, 0, 0, 0, 0},      {2, 0, 0x0D, 0x22, 0, 0, 0, 0},
      {3, 1, 0x0D, 0x42, 0, 1, 8, 1},       {4, 1, 0x01, 0x30, 0, 65535, 16, 16},
      {5, 1, 0x01, 0x31, 0, 65535, 32, 16}, {6, 0, 0x01, 0x38, -127, 127, 48, 8},
      {7, 0, 0x09, 1, 0, 1, 56, 1},         {8, 0, 0x09, 2, 0, 1, 57, 1},
      {9, 0, 0x09, 3, 0, 1, 58, 1},         {10, 0, 0x09, 1, 0, 1, 8, 8},
  };
  ASSERT_EQ(l.elements.size(), 11u);
  for (const Row& r : rows) {
    const Field& f = l.elements[r.cookie - 1];
    SCOPED_TRACE("cookie " + std::to_string(r.cookie));
    EXPECT_EQ(f.cookie, r.cookie);
    EXPECT_EQ(f.parent, r.parent);
    EXPECT_EQ(f.usagePage, r.page);
    EXPECT_EQ(f.usage, r.usage);
    EXPECT_EQ(f.logicalMin, r.min);
    EXPECT_EQ(f.logicalMax, r.max);
    if (r.size) {
      EXPECT_EQ(f.bitOffset, r.bit);
      EXPECT_EQ(f.reportSize, r.size);
    }
  }
  EXPECT_EQ(l.elements[9].type, hid::kIOHIDElementTypeFeature);
  EXPECT_EQ(l.elements[9].reportID, 7u);
  EXPECT_EQ(sim::hiddesc::usagePairs(l), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0x0D, 0x04}}));
}

TEST(HidDescriptor, ExtractsValuesSignExtendedWhereTheMinimumIsNegative) {
  Layout l = parse(kDigitizer);
  //            id    tip   X=0xFFFE    Y=0x1234    wheel -2  buttons 1+3
  Bytes report{0x03, 0x01, 0xFE, 0xFF, 0x34, 0x12, 0xFE, 0x05};
  EXPECT_EQ(values(l, report), (std::vector<std::int64_t>{1, 65534, 0x1234, -2, 1, 0, 1}));
  // Bytes beyond what the descriptor declares are ignored.
  report.insert(report.end(), 8, 0xAA);
  EXPECT_EQ(values(l, report).size(), 7u);
  // A short report yields the fields that fit and nothing for the rest.
  EXPECT_EQ(values(l, Bytes{0x03, 0x01, 0xFE, 0xFF, 0x34}), (std::vector<std::int64_t>{1, 65534}));
  EXPECT_TRUE(values(l, Bytes{0x04, 0x01}).empty()) << "an unknown report id has no fields";
}

TEST(HidDescriptor, AMalformedDescriptorKeepsTheElementsParsedBeforeTheFault) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::size_t elements;
  };
  const Bytes head = {0x05, 0x0D, 0x09, 0x04, 0xA1, 0x01, 0x09, 0x42, 0x25, 0x01, 0x75, 0x01, 0x95, 0x01, 0x81, 0x02};
  auto with = [&](Bytes tail) {
    Bytes b = head;
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  };
  const Case cases[] = {
      {"item cut short", with({0x26, 0xFF}), 2},
      {"end collection without a collection", with({0xC0, 0xC0}), 2},
      {"pop without push", with({0xB4}), 2},
      {"report id 0", with({0x85, 0x00, 0x81, 0x02}), 2},
      {"long item cut short", with({0xFE, 0x10, 0x00, 0x01}), 2},
      {"a report larger than any device sends", with({0x75, 0x20, 0x96, 0xFF, 0xFF, 0x81, 0x02}), 2},
      {"usage range of every usage", with({0x19, 0x00, 0x2A, 0xFF, 0xFF, 0x95, 0x10, 0x81, 0x02}), 18},
      {"empty", {}, 0},
  };
  for (const auto& c : cases) {
    Layout l = parse(c.bytes);
    EXPECT_EQ(l.elements.size(), c.elements) << c.what;
  }
  EXPECT_FALSE(parse(with({0xC0, 0xC0})).complete);
  EXPECT_TRUE(parse(with({0xFE, 0x01, 0x00, 0x00, 0xC0})).complete) << "a whole long item is skipped";
}

TEST(HidDescriptor, TheBuiltInDevicesDescribeTheirReports) {
  Layout sis = parse(sim::sisController().descriptor);
  ASSERT_TRUE(sis.complete);
  const auto* rep = sis.inputReport(0x91);
  ASSERT_NE(rep, nullptr);
  auto report = sim::sisReport({{100, 200, 7, 9}, {}, {4095, 4095, 1, 1, false}}, 2);
  ASSERT_EQ(report.size(), 64u);
  auto v = values(sis, report);
  ASSERT_EQ(v.size(), 5u * 6 + 1);
  EXPECT_EQ(std::vector<std::int64_t>(v.begin(), v.begin() + 6), (std::vector<std::int64_t>{1, 0, 100, 200, 7, 9}));
  EXPECT_EQ(v[12], 0) << "third slot has no tip";
  EXPECT_EQ(v.back(), 2);

  Layout mouse = parse(sim::mouseDevice().descriptor);
  EXPECT_FALSE(mouse.usesReportIDs);
  EXPECT_EQ(values(mouse, Bytes{0x01, 0xFF, 0xFF, 0x05, 0x00}), (std::vector<std::int64_t>{1, 0, 0, -1, 5}));
}

}  // namespace
