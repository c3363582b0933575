// Real touchscreens on the generic decoder: the one-finger drag of each recording
// becomes frames whose contact moves continuously.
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

fs::path recording(const std::string& file) {
  return fs::path(ORVESSA_FIXTURE_DIR) / "hid-recordings" / file;
}

struct Device {
  const char* file;
};

class GenericRecording : public testing_support::SimTest, public ::testing::WithParamInterface<Device> {};

TEST_P(GenericRecording, TheOneFingerDragMovesContinuously) {
  std::ifstream in(recording(GetParam().file));
  std::ostringstream text;
  text << in.rdbuf();
  auto rec = sim::parseRecording(text.str(), nullptr);
  ASSERT_TRUE(rec);
  sim::addDisplay(testing_support::builtinDisplay());
  char hex[16];
  store().set("deviceMode", std::string("generic"));
  std::snprintf(hex, sizeof hex, "0x%04llx", static_cast<long long>(*rec->device.vendorID));
  store().set("customVID", std::string(hex));
  std::snprintf(hex, sizeof hex, "%llx", static_cast<long long>(*rec->device.productID));
  store().set("customPID", std::string(hex));
  rec->device.name = "panel";
  ASSERT_TRUE(sim::attachHidDevice(rec->device));
  launch({"--debug"});
  sim::runPending();
  ASSERT_TRUE(deviceConnected);

  std::vector<std::vector<Pt>> frames;
  frameTap = [&](const std::vector<Pt>& f) { frames.push_back(f); };
  // Recordings without the recorder's prompts hold the one-finger drag alone.
  const bool prompted = std::any_of(rec->events.begin(), rec->events.end(), [](const auto& e) { return e.section > 0; });
  for (const auto& e : rec->events)
    if (e.section == (prompted ? 1u : 0u)) sim::sendHidReport("panel", e.bytes.data(), e.bytes.size());
  frameTap = nullptr;

  std::size_t touching = 0;
  double travel = 0;
  // A point and a flag rather than an optional: GCC 12 at -O3 takes the optional's
  // payload for uninitialized when it is read after the test (maybe-uninitialized).
  Pt prev{};
  bool touched = false;  // prev holds the last frame's contact
  for (const auto& f : frames) {
    std::vector<Pt> onSurface;
    std::copy_if(f.begin(), f.end(), std::back_inserter(onSurface),
                 [](const Pt& p) { return p.x >= 0 && p.x <= TOUCH_MAX && p.y >= 0 && p.y <= TOUCH_MAX; });
    EXPECT_EQ(onSurface.size(), f.size());
    ASSERT_LE(onSurface.size(), 1u);
    if (onSurface.empty()) {
      touched = false;  // the finger lifted
      continue;
    }
    ++touching;
    const Pt& p = onSurface.front();
    if (touched) {
      const double step = std::hypot(p.x - prev.x, p.y - prev.y);
      EXPECT_LT(step, 0.1 * TOUCH_MAX) << "a jump between frames";
      travel += step;
    }
    prev = p;
    touched = true;
  }
  EXPECT_GT(touching, 20u);
  EXPECT_GT(travel, 100) << "the contact moves";
}

// The devices that report a Contact Count; without it the generic decoder emits no
// frame. The Sharp panel is left out: it fills unused slots with 0xff, tip bit
// included, which the generic decoder passes on as contacts far off the surface,
// and its drag has a second finger landing.
INSTANTIATE_TEST_SUITE_P(RealDevices, GenericRecording,
                         ::testing::Values(Device{"3m-microtouch_0596-0506.hid"},
                                           Device{"advanced-silicon-cooltouch_2149-2306.hid"},
                                           Device{"atmel-cdt10.1_03eb-201c.hid"}, Device{"cando-dual_2087-0a02.hid"},
                                           Device{"egalax-exc7903_0eef-790a.hid"},
                                           Device{"elan-touchscreen_04f3-000a.hid"},
                                           Device{"focaltech-ftxxxx_10c4-81b9.hid"},
                                           Device{"ilitek-multitouch_222a-001c.hid"},
                                           Device{"lg-display-lgd-multitouch_1fd2-0064.hid"},
                                           Device{"sitronix-st9rm01_1403-5001.hid"},
                                           Device{"synaptics-large-touchscreen_06cb-1d10.hid"}),
                         [](const auto& p) { return testing_support::testName(fs::path(p.param.file).stem().string()); });

}  // namespace
