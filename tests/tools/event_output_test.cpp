// The scenario runner prints each posted event and opened URL as it happens, in
// order with the program's other output.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/keys.h"
#include "engine/settings.h"
#include "engine/synth.h"
#include "platform/sim/desktop.h"
#include "platform/workspace.h"
#include "tools/orvessa-sim/runner.h"

namespace {

using namespace orvessa;

// Calls the engine's posting functions directly and compares what the runner writes to its stream.
// Each test first runs these lines for a display, two applications and a launched engine, and
// keeps the runner alive afterwards, since the later calls print through it.
const char* kSetUp =
    "display add id=1 bounds=0,0,1920,1080 main\n"
    "app add com.example.editor \"Editor\" pid=300 window=0,0,1920,1080\n"
    "app add com.example.palette \"Palette\" pid=301 window=100,100,50,50 layer=3\n"
    "layout us\n"
    "launch --debug\n";

TEST(EventOutput, PostedEventsPrintOneLineEachInTheirOrder) {
  std::ostringstream out, err;
  simtool::Runner runner(out);
  ASSERT_EQ(runner.run(kSetUp, "t.scn", err), 0) << err.str();
  // Drops what the set-up printed, so the comparison covers the direct calls alone.
  out.str("");
  // With a gain of 1, the scroll of 0.5 prints as h=1 and -3 as v=-3. The zoom key's 0x20000
  // prints as 0x120000: posting adds 0x100000.
  SCROLL_GAIN = 1;
  zoomInKey = {24, 0x20000};
  postMouse(5, {960, 540});
  postScroll(0.5, -3);
  postZoom(true);
  postChord(124);
  postMagnify(0, kGesturePhaseBegan, {960, 540});
  postRotate(-1.25, kGesturePhaseChanged, {960.5, 540});
  runAction("missionControl");
  ws::openURL("https://example.com/a%20b");
  // From here events are still printed, but as dropped, the right click's press and release each
  // on its own line.
  sim::setAccessibility(false);
  postRightClick({10, 20});
  EXPECT_EQ(out.str(),
            "0.000 post session mouse type=5 x=960 y=540 button=0\n"
            "0.000 post session scroll v=-3 h=1\n"
            "0.000 post session key code=24 down flags=0x120000\n"
            "0.000 post session key code=24 up flags=0x120000\n"
            "0.000 post hid key code=59 down flags=0x40000\n"
            "0.000 post hid key code=124 down flags=0x40000\n"
            "0.000 post hid key code=124 up flags=0x40000\n"
            "0.000 post hid key code=59 up flags=0x0\n"
            "0.000 post session gesture kind=8 phase=1 amount=0 x=960 y=540\n"
            "0.000 post session gesture kind=5 phase=2 amount=-1.25 x=960.5 y=540\n"
            "0.000 note open /System/Applications/Mission Control.app\n"
            "0.000 note open https://example.com/a%20b\n"
            "0.000 dropped session mouse type=3 x=10 y=20 button=1\n"
            "0.000 dropped session mouse type=4 x=10 y=20 button=1\n");
}

TEST(EventOutput, AppCommandsBuildTheWindowListAndActivate) {
  std::ostringstream out, err;
  simtool::Runner runner(out);
  // The palette is brought to the front first, so the change to pid 300 must come from
  // activateAppAt: (120,120) lies inside both windows.
  ASSERT_EQ(runner.run(std::string(kSetUp) + "app activate com.example.palette\n", "t.scn", err), 0) << err.str();
  EXPECT_EQ(ws::frontmostApplication()->processIdentifier, 301);
  activateAppAt({120, 120});  // the palette's window is not a normal one
  EXPECT_EQ(ws::frontmostApplication()->processIdentifier, 300);
}

}  // namespace
