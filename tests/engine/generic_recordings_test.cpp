// Real touchscreens on the generic decoder: the one-finger drag of each recording
// becomes frames whose contact moves continuously, and the panels that spread a
// many-finger frame over several reports give it as one frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/decoders.h"
#include "engine/input.h"
#include "platform/sim/hid_control.h"
#include "support/sim_fixture.h"
#include "support/test_name.h"

namespace {

using namespace orvessa;
namespace fs = std::filesystem;

struct Device {
  const char* file;
  std::size_t fingers;  // at most in a frame of the section replayed
};

void PrintTo(const Device& d, std::ostream* os) { *os << d.file; }

std::string name(const ::testing::TestParamInfo<Device>& p) {
  return testing_support::testName(fs::path(p.param.file).stem().string());
}

class Replay : public testing_support::SimTest, public ::testing::WithParamInterface<Device> {
 protected:
  // Attaches the recording's panel to the generic decoder.
  void SetUp() override {
    SimTest::SetUp();
    std::ifstream in(fs::path(ORVESSA_FIXTURE_DIR) / "hid-recordings" / GetParam().file);
    std::ostringstream text;
    text << in.rdbuf();
    auto r = sim::parseRecording(text.str(), nullptr);
    ASSERT_TRUE(r);
    rec = *r;
    sim::addDisplay(testing_support::builtinDisplay());
    store().set("deviceMode", std::string("generic"));
    rec.device.name = "panel";
    ASSERT_TRUE(sim::attachHidDevice(rec.device));
    launch({"--debug"});
    sim::runPending();
    ASSERT_TRUE(deviceConnected);
  }
  // The frames of one section's reports.
  std::vector<std::vector<Pt>> replay(std::size_t section) {
    std::vector<std::vector<Pt>> frames;
    frameTap = [&](const std::vector<Pt>& f) { frames.push_back(f); };
    for (const auto& e : rec.events)
      if (e.section == section) sim::sendHidReport("panel", e.bytes.data(), e.bytes.size());
    frameTap = nullptr;
    return frames;
  }
  sim::Recording rec;
};

using GenericRecording = Replay;

TEST_P(GenericRecording, TheOneFingerDragMovesContinuously) {
  // Recordings without the recorder's prompts hold the one-finger drag alone.
  const bool prompted = std::any_of(rec.events.begin(), rec.events.end(), [](const auto& e) { return e.section > 0; });
  const auto frames = replay(prompted ? 1 : 0);

  std::size_t touching = 0;
  double travel = 0;
  // A point and a flag rather than an optional: GCC 12 at -O3 takes the optional's
  // payload for uninitialized when it is read after the test (maybe-uninitialized).
  Pt prev{};
  bool touched = false;  // prev holds the last frame's first contact
  for (const auto& f : frames) {
    for (const Pt& p : f) {
      EXPECT_TRUE(p.x >= 0 && p.x <= TOUCH_MAX && p.y >= 0 && p.y <= TOUCH_MAX) << "(" << p.x << "," << p.y << ")";
    }
    ASSERT_LE(f.size(), GetParam().fingers);
    if (f.empty()) {
      touched = false;  // the finger lifted
      continue;
    }
    // The first finger keeps its place in the frame when another one lands.
    ++touching;
    const Pt& p = f.front();
    if (touched) {
      const double step = std::hypot(p.x - prev.x, p.y - prev.y);
      EXPECT_LT(step, 0.1 * TOUCH_MAX) << "a jump between frames";
      travel += step;
    }
    prev = p;
    touched = true;
  }
  EXPECT_GT(touching, 20u);
  EXPECT_GT(travel, 50) << "the contact moves";
}

// Every panel; the Sharp one's drag has other fingers landing.
INSTANTIATE_TEST_SUITE_P(RealDevices, GenericRecording,
                         ::testing::Values(Device{"3m-microtouch_0596-0506.hid", 1},
                                           Device{"advanced-silicon-cooltouch_2149-2306.hid", 1},
                                           Device{"atmel-cdt10.1_03eb-201c.hid", 1},
                                           Device{"cando-dual_2087-0a02.hid", 1},
                                           Device{"datamodul-easymaxtouch_7374-1232.hid", 1},
                                           Device{"egalax-exc7903_0eef-790a.hid", 1},
                                           Device{"egalax-pcap-serial_0eef-a001.hid", 1},
                                           Device{"elan-touchscreen_04f3-000a.hid", 1},
                                           Device{"focaltech-ftxxxx_10c4-81b9.hid", 1},
                                           Device{"ilitek-multitouch_222a-001c.hid", 1},
                                           Device{"lg-display-lgd-multitouch_1fd2-0064.hid", 1},
                                           Device{"penmount-pm1400a_14e1-3500.hid", 1},
                                           Device{"sharp-tpc-ic_04dd-9681.hid", 3},
                                           Device{"sitronix-st9rm01_1403-5001.hid", 1},
                                           Device{"synaptics-large-touchscreen_06cb-1d10.hid", 1}),
                         name);

// The Contact Count of each report of a section: a frame's first report says how
// many fingers touch, the following ones of the same frame say 0.
std::vector<std::int64_t> contactCounts(const sim::Recording& rec, std::size_t section) {
  const auto layout = *sim::hidDeviceLayout("panel");
  std::vector<std::int64_t> counts;
  for (const auto& e : rec.events) {
    const auto* rep = layout.inputReport(layout.usesReportIDs ? e.bytes.at(0) : 0);
    if (e.section != section || !rep) continue;
    for (auto i : rep->inputs) {
      const auto& f = layout.elements[i];
      std::int64_t v = 0;
      if (f.usagePage == 0x0D && f.usage == 0x54 && sim::hiddesc::extract(f, e.bytes.data(), e.bytes.size(), &v))
        counts.push_back(v);
    }
  }
  return counts;
}

using HybridRecording = Replay;

// In the many-finger section, frames of more fingers than a report carries.
TEST_P(HybridRecording, AFrameSpreadOverReportsIsOneFrameOfAllItsFingers) {
  const auto frames = replay(3);
  const auto counts = contactCounts(rec, 3);
  const auto announced = std::count_if(counts.begin(), counts.end(), [](std::int64_t c) { return c > 0; });
  ASSERT_LT(announced, static_cast<std::ptrdiff_t>(counts.size())) << "some frames take two reports";
  // One frame per count and none per continuation; the excerpt may cut the last one short.
  const auto made = static_cast<std::ptrdiff_t>(frames.size());
  EXPECT_TRUE(made == announced || made == announced - 1) << made << " frames for " << announced << " counts";
  std::size_t largest = 0;
  for (const auto& f : frames) largest = std::max(largest, f.size());
  EXPECT_EQ(largest, GetParam().fingers);
}

// The fingers of the largest frame of each panel's many-finger section.
INSTANTIATE_TEST_SUITE_P(RealDevices, HybridRecording,
                         ::testing::Values(Device{"3m-microtouch_0596-0506.hid", 8},
                                           Device{"advanced-silicon-cooltouch_2149-2306.hid", 10},
                                           Device{"egalax-exc7903_0eef-790a.hid", 9},
                                           Device{"sharp-tpc-ic_04dd-9681.hid", 10},
                                           Device{"synaptics-large-touchscreen_06cb-1d10.hid", 10}),
                         name);

}  // namespace
