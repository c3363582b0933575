// The start-up finds the zoom keys once, on the layout current at that moment.
#include "engine/synth.h"
#include "platform/sim/keyboard_control.h"
#include "support/sim_fixture.h"

namespace {

using namespace orvessa;
using testing_support::SimTest;

TEST_F(SimTest, TheStartUpFindsTheZoomKeysOnTheCurrentLayoutOrFallsBack) {
  struct Case {
    const char* layout;
    KeyStroke in, out;
  };
  const Case cases[] = {
      {"us", {69, 0}, {27, 0}},
      {"fr", {69, 0}, {22, 0}},
      {"no-such-layout", {24, 0x20000}, {27, 0}},
  };
  for (const auto& c : cases) {
    sim::reset();
    sim::setKeyboardLayout(c.layout);
    launch();
    sim::setKeyboardLayout("de");  // later switches keep the keys found at start
    EXPECT_EQ(zoomInKey.code, c.in.code) << c.layout;
    EXPECT_EQ(zoomInKey.flags, c.in.flags) << c.layout;
    EXPECT_EQ(zoomOutKey.code, c.out.code) << c.layout;
    EXPECT_EQ(zoomOutKey.flags, c.out.flags) << c.layout;
  }
}

}  // namespace
