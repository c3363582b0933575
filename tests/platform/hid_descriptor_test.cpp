// The report-descriptor parser, on annotated descriptors and on malformed ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/sim/hid_descriptor.h"
#include "platform/sim/hid_control.h"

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

// The data elements (collections left out) as "type page:usage id bit" words.
std::vector<std::string> dataElements(const Layout& l) {
  std::vector<std::string> out;
  for (const Field& f : l.elements) {
    if (f.type == hid::kIOHIDElementTypeCollection) continue;
    const char* kind = f.type == hid::kIOHIDElementTypeFeature ? "feature"
                       : f.type == hid::kIOHIDElementTypeOutput ? "output"
                                                                : "input";
    char word[64];
    std::snprintf(word, sizeof word, "%s %02x:%02x id%u bit%u", kind, f.usagePage, f.usage, f.reportID, f.bitOffset);
    out.push_back(word);
  }
  return out;
}

// The items of a case inside a touch screen's application collection.
Bytes touchScreen(const Bytes& items) {
  Bytes d = {
      0x05, 0x0D,  // Usage Page (Digitizer)
      0x09, 0x04,  // Usage (Touch Screen)
      0xA1, 0x01,  // Collection (Application)
  };
  d.insert(d.end(), items.begin(), items.end());
  d.push_back(0xC0);  // End Collection
  return d;
}

TEST(HidDescriptor, NamesEachFieldAsRealPanelsDeclareIt) {
  struct Case {
    const char* what;
    Bytes items;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"a constant item with a usage is a read-only field",
       {
           0x85, 0x02,  // Report ID (2)
           0x09, 0x55,  // Usage (Contact Count Maximum)
           0x15, 0x00,  // Logical Minimum (0)
           0x25, 0x0A,  // Logical Maximum (10)
           0x75, 0x08,  // Report Size (8)
           0x95, 0x01,  // Report Count (1)
           0xB1, 0x03,  // Feature (Const,Var)
       },
       {"feature 0d:55 id2 bit8"}},
      {"a constant item without a usage is padding",
       {
           0x75, 0x08,  // Report Size (8)
           0x95, 0x01,  // Report Count (1)
           0x81, 0x03,  // Input (Const,Var): padding, bits 0-7
           0x09, 0x42,  // Usage (Tip Switch)
           0x81, 0x02,  // Input (Data,Var,Abs)
       },
       {"input 0d:42 id0 bit8"}},
      {"a short usage takes the page in force at its main item",
       {
           0x09, 0x30,  // Usage (0x30), read under Digitizer
           0x05, 0x01,  // Usage Page (Generic Desktop)
           0x75, 0x10,  // Report Size (16)
           0x95, 0x01,  // Report Count (1)
           0x81, 0x02,  // Input: Generic Desktop X
       },
       {"input 01:30 id0 bit0"}},
      {"a four-byte usage keeps its own page",
       {
           0x0B, 0x31, 0x00, 0x01, 0x00,  // Usage (Generic Desktop: Y)
           0x05, 0x09,                    // Usage Page (Button)
           0x75, 0x10,                    // Report Size (16)
           0x95, 0x01,                    // Report Count (1)
           0x81, 0x02,                    // Input: still Generic Desktop Y
       },
       {"input 01:31 id0 bit0"}},
      {"a usage maximum before its minimum",
       {
           0x05, 0x09,  // Usage Page (Button)
           0x29, 0x03,  // Usage Maximum (3)
           0x19, 0x01,  // Usage Minimum (1)
           0x75, 0x01,  // Report Size (1)
           0x95, 0x03,  // Report Count (3)
           0x81, 0x02,  // Input: buttons 1, 2, 3
       },
       {"input 09:01 id0 bit0", "input 09:02 id0 bit1", "input 09:03 id0 bit2"}},
      {"a usage range takes the page at its main item too; its last usage repeats",
       {
           0x19, 0x01,  // Usage Minimum (1)
           0x29, 0x02,  // Usage Maximum (2)
           0x05, 0x09,  // Usage Page (Button)
           0x75, 0x01,  // Report Size (1)
           0x95, 0x03,  // Report Count (3)
           0x81, 0x02,  // Input: buttons 1, 2, 2
       },
       {"input 09:01 id0 bit0", "input 09:02 id0 bit1", "input 09:02 id0 bit2"}},
  };
  for (const auto& c : cases) {
    Layout l = parse(touchScreen(c.items));
    EXPECT_TRUE(l.complete) << c.what;
    EXPECT_EQ(dataElements(l), c.fields) << c.what;
  }
}

// A vendor collection of `reports` feature reports of 1023 one-byte fields (as
// real panels declare for their firmware), then the Input Mode feature.
Bytes vendorFeaturesThenInputMode(int reports) {
  Bytes d = {
      0x06, 0x00, 0xFF,  // Usage Page (Vendor 0xFF00)
      0x09, 0x01,        // Usage (1)
      0xA1, 0x01,        // Collection (Application)
      0x15, 0x00,        //   Logical Minimum (0)
      0x26, 0xFF, 0x00,  //   Logical Maximum (255)
      0x75, 0x08,        //   Report Size (8)
      0x96, 0xFF, 0x03,  //   Report Count (1023)
  };
  for (int k = 0; k < reports; ++k) {
    const Bytes report = {
        0x85, static_cast<std::uint8_t>(0x10 + k),  //   Report ID (0x10 + k)
        0x09, 0x02,                                 //   Usage (2)
        0xB1, 0x02,                                 //   Feature (Data,Var,Abs): 1023 elements
    };
    d.insert(d.end(), report.begin(), report.end());
  }
  const Bytes mode = {
      0xC0,        // End Collection
      0x05, 0x0D,  // Usage Page (Digitizer)
      0x09, 0x0E,  // Usage (Device Configuration)
      0xA1, 0x01,  // Collection (Application)
      0x85, 0x03,  //   Report ID (3)
      0x09, 0x52,  //   Usage (Input Mode)
      0x25, 0x0A,  //   Logical Maximum (10)
      0x95, 0x01,  //   Report Count (1)
      0xB1, 0x02,  //   Feature (Data,Var,Abs)
      0xC0,        // End Collection
  };
  d.insert(d.end(), mode.begin(), mode.end());
  return d;
}

TEST(HidDescriptor, HoldsAsManyElementsAsRealPanelsDeclareAndNoMore) {
  struct Case {
    int reports;
    bool complete;
  };
  // 12288 elements at most: 12 reports and the rest fit, 13 do not.
  for (const Case c : {Case{9, true}, Case{12, true}, Case{13, false}}) {
    Layout l = parse(vendorFeaturesThenInputMode(c.reports));
    SCOPED_TRACE(std::to_string(c.reports) + " vendor reports");
    EXPECT_EQ(l.complete, c.complete);
    EXPECT_LE(l.elements.size(), 12288u);
    auto mode = std::find_if(l.elements.begin(), l.elements.end(),
                             [](const Field& f) { return f.usagePage == 0x0D && f.usage == 0x52; });
    EXPECT_EQ(mode != l.elements.end(), c.complete) << "the Input Mode feature";
  }
}

TEST(HidDescriptor, AReportMayFillTheLargestHidReportAndNoMore) {
  struct Case {
    std::uint16_t padding;  // bytes after the id byte
    bool complete;
  };
  // 16 KiB with the id byte: 16383 bytes of padding fit, 16384 do not.
  for (const Case c : {Case{16383, true}, Case{16384, false}}) {
    const auto low = static_cast<std::uint8_t>(c.padding & 0xFF), high = static_cast<std::uint8_t>(c.padding >> 8);
    const Bytes d = {
        0x06, 0x00, 0xFF,  // Usage Page (Vendor 0xFF00)
        0x09, 0x01,        // Usage (1)
        0xA1, 0x01,        // Collection (Application)
        0x85, 0x01,        //   Report ID (1)
        0x75, 0x08,        //   Report Size (8)
        0x96, low, high,   //   Report Count (the padding)
        0xB1, 0x03,        //   Feature (Const): padding
        0x85, 0x02,        //   Report ID (2)
        0x09, 0x02,        //   Usage (2)
        0x95, 0x01,        //   Report Count (1)
        0x81, 0x02,        //   Input: one byte
        0xC0,              // End Collection
    };
    Layout l = parse(d);
    EXPECT_EQ(l.complete, c.complete) << c.padding;
    EXPECT_EQ(dataElements(l).size(), c.complete ? 1u : 0u) << c.padding;
  }
}

TEST(HidDescriptor, AFieldWiderThan32BitsGivesItsLow32Bits) {
  const Bytes d = {
      0x06, 0x00, 0xFF,                    // Usage Page (Vendor 0xFF00)
      0x09, 0x01,                          // Usage (1)
      0xA1, 0x01,                          // Collection (Application)
      0x09, 0x02,                          //   Usage (2)
      0x15, 0x00,                          //   Logical Minimum (0)
      0x27, 0xFF, 0xFF, 0xFF, 0x7F,        //   Logical Maximum (2^31 - 1)
      0x75, 0x28,                          //   Report Size (40)
      0x95, 0x01,                          //   Report Count (1)
      0x81, 0x02,                          //   Input                       bits 0-39
      0x09, 0x03,                          //   Usage (3)
      0x17, 0x00, 0x00, 0x00, 0x80,        //   Logical Minimum (-2^31)
      0x75, 0x40,                          //   Report Size (64)
      0x81, 0x02,                          //   Input, signed               bits 40-103
      0xC0,                                // End Collection
  };
  Layout l = parse(d);
  ASSERT_TRUE(l.complete);
  EXPECT_EQ(dataElements(l), (std::vector<std::string>{"input ff00:02 id0 bit0", "input ff00:03 id0 bit40"}));
  //            40 bits: 0x01'2345'6789          64 bits: -2
  Bytes report{0x89, 0x67, 0x45, 0x23, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(values(l, report), (std::vector<std::int64_t>{0x23456789, -2}));
  report.pop_back();
  EXPECT_EQ(values(l, report), (std::vector<std::int64_t>{0x23456789})) << "a field cut short gives nothing";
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
    std::size_t stoppedAt;  // the faulty item's first byte, or the length
  };
  // An application collection, left open, with one input field: 16 bytes.
  const Bytes head = {0x05, 0x0D, 0x09, 0x04, 0xA1, 0x01, 0x09, 0x42, 0x25, 0x01, 0x75, 0x01, 0x95, 0x01, 0x81, 0x02};
  auto with = [&](Bytes tail) {
    Bytes b = head;
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  };
  const Case cases[] = {
      {"item cut short", with({0x26, 0xFF}), 2, 16},
      {"end collection without a collection", with({0xC0, 0xC0}), 2, 17},
      {"pop without push", with({0xB4}), 2, 16},
      {"report id 0", with({0x85, 0x00, 0x81, 0x02}), 2, 16},
      {"long item cut short", with({0xFE, 0x10, 0x00, 0x01}), 2, 16},
      {"a report larger than any device sends", with({0x75, 0x20, 0x96, 0xFF, 0xFF, 0x81, 0x02}), 2, 21},
      {"a collection still open at the end", head, 2, 16},
      {"usage range of every usage, collection open", with({0x19, 0x00, 0x2A, 0xFF, 0xFF, 0x95, 0x10, 0x81, 0x02}),
       18, 25},
  };
  for (const auto& c : cases) {
    Layout l = parse(c.bytes);
    EXPECT_FALSE(l.complete) << c.what;
    EXPECT_EQ(l.elements.size(), c.elements) << c.what;
    EXPECT_EQ(l.stoppedAt, c.stoppedAt) << c.what;
  }
  EXPECT_TRUE(parse(Bytes{}).complete) << "empty";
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
