// The generic digitizer decoder on synthetic panels, each written as its report
// descriptor, and the frames that each of their reports makes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "engine/decoders.h"
#include "platform/sim/hid_control.h"
#include "support/sim_fixture.h"

namespace {

using namespace orvessa;
using Bytes = std::vector<std::uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::uint8_t lo(int v) { return static_cast<std::uint8_t>(v & 0xFF); }
std::uint8_t hi(int v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); }

const Bytes kTouchScreen = {
    0x05, 0x0D,  // Usage Page (Digitizer)
    0x09, 0x04,  // Usage (Touch Screen)
    0xA1, 0x01,  // Collection (Application)
    0x85, 0x01,  //   Report ID (1)
};
const Bytes kEnd = {0xC0};  // End Collection

// One byte in the report: 0 to 127 fingers.
const Bytes kContactCount = {
    0x05, 0x0D,  //   Usage Page (Digitizer)
    0x09, 0x54,  //   Usage (Contact Count)
    0x15, 0x00,  //   Logical Minimum (0)
    0x25, 0x7F,  //   Logical Maximum (127)
    0x75, 0x08,  //   Report Size (8)
    0x95, 0x01,  //   Report Count (1)
    0x81, 0x02,  //   Input (Data,Var,Abs)
};

// A finger: a byte with the Tip Switch in bit 0, a byte of Contact Identifier when it
// has one, then X and Y of 16 bits each over their logical ranges.
Bytes finger(bool identifier, int xMin, int xMax, int yMin, int yMax) {
  const Bytes tip = {
      0x05, 0x0D,  //   Usage Page (Digitizer)
      0x09, 0x22,  //   Usage (Finger)
      0xA1, 0x02,  //   Collection (Logical)
      0x09, 0x42,  //     Usage (Tip Switch)
      0x15, 0x00,  //     Logical Minimum (0)
      0x25, 0x01,  //     Logical Maximum (1)
      0x75, 0x01,  //     Report Size (1)
      0x95, 0x01,  //     Report Count (1)
      0x81, 0x02,  //     Input (Data,Var,Abs)
      0x75, 0x07,  //     Report Size (7)
      0x81, 0x03,  //     Input (Const): padding
  };
  const Bytes id = {
      0x09, 0x51,  //     Usage (Contact Identifier)
      0x25, 0x7F,  //     Logical Maximum (127)
      0x75, 0x08,  //     Report Size (8)
      0x81, 0x02,  //     Input (Data,Var,Abs)
  };
  const Bytes xy = {
      0x05, 0x01,                    //     Usage Page (Generic Desktop)
      0x16, lo(xMin), hi(xMin),      //     Logical Minimum (xMin)
      0x26, lo(xMax), hi(xMax),      //     Logical Maximum (xMax)
      0x75, 0x10,                    //     Report Size (16)
      0x09, 0x30,                    //     Usage (X)
      0x81, 0x02,                    //     Input (Data,Var,Abs)
      0x16, lo(yMin), hi(yMin),      //     Logical Minimum (yMin)
      0x26, lo(yMax), hi(yMax),      //     Logical Maximum (yMax)
      0x09, 0x31,                    //     Usage (Y)
      0x81, 0x02,                    //     Input (Data,Var,Abs)
      0xC0,                          //   End Collection
  };
  return identifier ? tip + id + xy : tip + xy;
}

// A finger collection the firmware leaves unused and declares Constant: 5 bytes of
// whatever the panel sends, here 0xFF.
const Bytes kConstantFinger = {
    0x05, 0x0D,  //   Usage Page (Digitizer)
    0x09, 0x22,  //   Usage (Finger)
    0xA1, 0x02,  //   Collection (Logical)
    0x09, 0x42,  //     Usage (Tip Switch)
    0x75, 0x01,  //     Report Size (1)
    0x81, 0x03,  //     Input (Const,Var,Abs)
    0x75, 0x07,  //     Report Size (7)
    0x81, 0x03,  //     Input (Const): padding
    0x05, 0x01,  //     Usage Page (Generic Desktop)
    0x09, 0x30,  //     Usage (X)
    0x09, 0x31,  //     Usage (Y)
    0x75, 0x10,  //     Report Size (16)
    0x95, 0x02,  //     Report Count (2)
    0x81, 0x03,  //     Input (Const,Var,Abs)
    0xC0,        //   End Collection
};

// A finger's bytes in a report: tip, identifier (when the panel has one), X, Y.
Bytes at(bool tip, int id, int x, int y) { return {tip, static_cast<std::uint8_t>(id), lo(x), hi(x), lo(y), hi(y)}; }
Bytes bare(bool tip, int x, int y) { return {tip, lo(x), hi(x), lo(y), hi(y)}; }
const Bytes kUnused = at(false, 0, 0, 0);
const Bytes kReport = {0x01};
Bytes count(int n) { return {static_cast<std::uint8_t>(n)}; }

// Frames as text, "[(x,y) ...]" each; nothing for a report that makes none.
std::string text(const std::vector<std::vector<Pt>>& frames) {
  std::string out;
  for (const auto& f : frames) {
    if (!out.empty()) out += ' ';
    out += '[';
    for (std::size_t i = 0; i < f.size(); ++i) {
      char b[48];
      std::snprintf(b, sizeof b, "%s(%g,%g)", i ? " " : "", f[i].x, f[i].y);
      out += b;
    }
    out += ']';
  }
  return out;
}

class GenericDecoder : public testing_support::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    sim::addDisplay(testing_support::builtinDisplay());
    store().set("deviceMode", std::string("generic"));
    frameTap = [this](const std::vector<Pt>& f) { frames.push_back(f); };
    launch({"--debug"});
  }
  void TearDown() override {
    frameTap = nullptr;
    SimTest::TearDown();
  }
  void attach(const std::string& name, const Bytes& descriptor) {
    ASSERT_TRUE(sim::attachHidDevice({name, "Panel", 0x0EEF, 1, {}, {}, descriptor}));
    sim::runPending();
  }
  // The frames this report made.
  std::string send(const std::string& name, const Bytes& report) {
    frames.clear();
    sim::sendHidReport(name, report.data(), report.size());
    return text(frames);
  }
  std::vector<std::vector<Pt>> frames;
};

TEST_F(GenericDecoder, EachReportOrEachHybridFrameOfASyntheticPanelIsOneFrame) {
  struct Step {
    Bytes report;
    const char* frames;
  };
  struct Panel {
    const char* what;
    Bytes descriptor;
    std::vector<Step> steps;
  };
  const Panel panels[] = {
      {"two fingers in parallel, the count after them; X 0..1920, Y 0..1080",
       kTouchScreen + finger(true, 0, 1920, 0, 1080) + finger(true, 0, 1920, 0, 1080) + kContactCount + kEnd,
       {
           {kReport + at(1, 5, 960, 540) + kUnused + count(1), "[(2047.5,2047.5)]"},
           {kReport + at(1, 5, 1920, 0) + at(1, 6, 480, 1080) + count(2), "[(4095,0) (1023.75,4095)]"},
           // Finger 5 lifts; finger 6 beyond the range is held at its edge.
           {kReport + at(0, 5, 1920, 0) + at(1, 6, 2000, 1200) + count(2), "[(4095,4095)]"},
           // An idle collection that repeats finger 6's identifier does not lift it.
           {kReport + at(1, 6, 0, 0) + at(0, 6, 1920, 1080) + count(2), "[(0,0)]"},
           // Beyond the count a collection is unused, whatever it holds.
           {kReport + at(1, 6, 960, 540) + at(1, 255, 0xFFFF, 0xFFFF) + count(1), "[(2047.5,2047.5)]"},
           {kReport + at(0, 6, 960, 540) + kUnused + count(1), "[]"},
       }},
      {"the count before the fingers; X and Y 0..32767",
       kTouchScreen + kContactCount + finger(true, 0, 32767, 0, 32767) + finger(true, 0, 32767, 0, 32767) + kEnd,
       {
           {kReport + count(1) + at(1, 3, 32767, 0) + kUnused, "[(4095,0)]"},
           {kReport + count(2) + at(1, 3, 32767, 0) + at(1, 4, 0, 32767), "[(4095,0) (0,4095)]"},
           {kReport + count(2) + at(0, 3, 32767, 0) + at(1, 4, 0, 32767), "[(0,4095)]"},
           {kReport + count(1) + at(0, 4, 0, 32767) + kUnused, "[]"},
           // A count of 0 with no frame under way: nothing touches.
           {kReport + count(0) + at(1, 4, 0, 32767) + kUnused, "[]"},
       }},
      {"no count, no identifier, a constant collection of 0xFF; X 100..4100, Y 50..2050",
       kTouchScreen + finger(false, 100, 4100, 50, 2050) + kConstantFinger + kEnd,
       {
           {kReport + bare(1, 100, 50) + Bytes(5, 0xFF), "[(0,0)]"},
           {kReport + bare(1, 2100, 1050) + Bytes(5, 0xFF), "[(2047.5,2047.5)]"},
           {kReport + bare(1, 5000, 10) + Bytes(5, 0xFF), "[(4095,0)]"},
           {kReport + bare(0, 5000, 10) + Bytes(5, 0xFF), "[]"},
       }},
      {"hybrid with one collection; X and Y 0..32767",
       kTouchScreen + finger(true, 0, 32767, 0, 32767) + kContactCount + kEnd,
       {
           {kReport + at(1, 1, 32767, 0) + count(2), ""},
           {kReport + at(1, 2, 0, 32767) + count(0), "[(4095,0) (0,4095)]"},
           {kReport + at(1, 1, 32767, 32767) + count(2), ""},
           // A new count before finger 2 came: what was gathered goes on alone.
           {kReport + at(1, 1, 0, 0) + count(2), "[(4095,4095)]"},
           {kReport + at(1, 2, 32767, 0) + count(0), "[(0,0) (4095,0)]"},
           {kReport + at(0, 1, 0, 0) + count(2), ""},
           {kReport + at(0, 2, 32767, 0) + count(0), "[]"},
       }},
      {"hybrid with two collections; X 0..1920, Y 0..1080",
       kTouchScreen + finger(true, 0, 1920, 0, 1080) + finger(true, 0, 1920, 0, 1080) + kContactCount + kEnd,
       {
           {kReport + at(1, 7, 0, 0) + at(1, 8, 960, 540) + count(3), ""},
           {kReport + at(1, 9, 1920, 1080) + kUnused + count(0), "[(0,0) (2047.5,2047.5) (4095,4095)]"},
           // Finger 9 is not reported: it is not in the frame.
           {kReport + at(1, 7, 0, 0) + at(1, 8, 960, 540) + count(2), "[(0,0) (2047.5,2047.5)]"},
       }},
      {"X and Y without a usable range (logical maximum 0): as reported, in touch units",
       kTouchScreen + finger(true, 0, 0, 0, 0) + kContactCount + kEnd,
       {
           {kReport + at(1, 1, 1000, 5000) + count(1), "[(1000,5000)]"},
       }},
  };
  int n = 0;
  for (const Panel& p : panels) {
    SCOPED_TRACE(p.what);
    const std::string name = "panel" + std::to_string(++n);
    attach(name, p.descriptor);
    for (std::size_t i = 0; i < p.steps.size(); ++i)
      EXPECT_EQ(send(name, p.steps[i].report), p.steps[i].frames) << "report " << i + 1;
    sim::detachHidDevice(name);
  }
}

TEST_F(GenericDecoder, TheTableStaysBoundedWhateverTheIdentifiers) {
  attach("panel", kTouchScreen + finger(true, 0, 1920, 0, 1080) + kContactCount + kEnd);
  // One finger whose identifier changes at every report: each frame has it alone.
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(send("panel", kReport + at(1, i % 128, 0, 0) + count(1)), "[(0,0)]");
    ASSERT_EQ(genState.size(), 1u) << "report " << i;
  }
  // A frame announced as 127 fingers, of which ever new ones come.
  send("panel", kReport + at(1, 0, 0, 0) + count(127));
  for (int i = 1; i < 126; ++i) {
    EXPECT_EQ(send("panel", kReport + at(1, i, 0, 0) + count(0)), "");
    ASSERT_LE(genState.size(), kMaxGenContacts);
  }
  send("panel", kReport + at(1, 0, 0, 0) + count(1));
  ASSERT_EQ(frames.size(), 2u) << "the gathered frame, then the new one";
  EXPECT_EQ(frames[0].size(), kMaxGenContacts);
  EXPECT_EQ(frames[1].size(), 1u);
}

TEST_F(GenericDecoder, AMouseOnTheSameDeviceMakesNoFrame) {
  const Bytes mouse = {
      0x05, 0x01,  // Usage Page (Generic Desktop)
      0x09, 0x02,  // Usage (Mouse)
      0xA1, 0x01,  // Collection (Application)
      0x85, 0x02,  //   Report ID (2)
      0x09, 0x01,  //   Usage (Pointer)
      0xA1, 0x00,  //   Collection (Physical)
      0x09, 0x30,  //     Usage (X)
      0x09, 0x31,  //     Usage (Y)
      0x15, 0x81,  //     Logical Minimum (-127)
      0x25, 0x7F,  //     Logical Maximum (127)
      0x75, 0x08,  //     Report Size (8)
      0x95, 0x02,  //     Report Count (2)
      0x81, 0x06,  //     Input (Data,Var,Rel)
      0xC0,        //   End Collection
      0xC0,        // End Collection
  };
  attach("combo", kTouchScreen + finger(true, 0, 1920, 0, 1080) + kContactCount + kEnd + mouse);
  EXPECT_EQ(send("combo", kReport + at(1, 1, 960, 540) + count(1)), "[(2047.5,2047.5)]");
  EXPECT_EQ(send("combo", {0x02, 0x05, 0xFB}), "");
  EXPECT_EQ(send("combo", {0x07, 0x01}), "") << "a report the descriptor does not declare";
}

TEST_F(GenericDecoder, FiveFingersOfTheStandardDigitizerAreOneFrame) {
  sim::attachHidDevice(sim::multitouchDigitizer());
  sim::runPending();
  std::vector<sim::Finger> five;
  for (std::uint16_t i = 0; i < 5; ++i) five.push_back({std::uint16_t(1000 * (i + 1)), std::uint16_t(500 * (i + 1))});
  auto r = sim::digitizerReport(five, 5);
  sim::sendHidReport("digitizer", r.data(), r.size());
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_EQ(frames[0].size(), 5u);
  std::set<double> xs;
  for (const auto& p : frames[0]) xs.insert(std::round(p.x / 4095 * 32767));
  EXPECT_EQ(xs, (std::set<double>{1000, 2000, 3000, 4000, 5000}));
}

}  // namespace
