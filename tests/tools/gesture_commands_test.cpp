// The scenario commands that play gestures as streams of SiS frames.
#include <gtest/gtest.h>

#include <sstream>

#include "support/scenario_run.h"
#include "tools/orvessa-sim/runner.h"

namespace {

using testing_support::Outcome;

// Plays gesture commands through a scenario and checks them from the receiving end: the program's
// debug lines are cut down to a time and the finger positions, and compared as text. Accepted
// gestures are checked frame by frame, refused ones by exit status, exact message and the absence
// of any frame. Each run is a scenario of its own, so its times count from zero again.
Outcome run(const std::string& text, const std::string& file = "t.scn") {
  return testing_support::runScenario(text, file);
}

// The frames the program received, one "TIME POINTS" line each, from its debug lines.
std::string framesSeen(const std::string& out) {
  // A debug line such as "0.000 err tip=1 cc=1 -> 1 (300,400)" becomes "0.000 (300,400)". The 5
  // skips the arrow, its space, a one-digit contact count and the space after it, which is enough
  // because a frame holds at most five contacts. A lift leaves only the time and a trailing space,
  // as in "30.000 ".
  std::istringstream in(out);
  std::string line, frames;
  while (std::getline(in, line)) {
    auto at = line.find(" err tip=");
    if (at == std::string::npos) continue;
    auto arrow = line.find("-> ");
    frames += line.substr(0, at) + " " + line.substr(arrow + 5) + "\n";
  }
  return frames;
}

const char* kWorld = "display add id=1 bounds=0,0,800,600\ndevice add sis\nlaunch --debug\n";

TEST(GestureCommands, EachGesturePlaysItsFramesAtTheFrameInterval) {
  struct Case {
    const char* line;
    const char* frames;
  };
  // Fingers lie 200 apart around the given point, so two at 400 land on 300 and 500. The swipe
  // with a 10ms rest has one resting frame, one at the start of the move and three steps of
  // (30,-10), at 10ms each. A duration shorter than the interval, even 0ms, still takes one step
  // to the end point. The pinch goes through distances 100, 250 and 400, half on each side of the
  // centre; the rotation is halfway at 45 degrees, where a radius of 200 gives offsets of 141.
  const Case cases[] = {
      // Three frames of contact, then the lift; the next command comes one interval later.
      {"tap 100 200\ntap 400 400 fingers=2 size=20,20 every=5ms\n",
       "0.000 (100,200)\n10.000 (100,200)\n20.000 (100,200)\n30.000 \n"
       "40.000 (300,400) (500,400)\n45.000 (300,400) (500,400)\n50.000 (300,400) (500,400)\n55.000 \n"},
      // Resting where they landed, then moving evenly; they stay down at the end.
      {"swipe 3 90 -30 30ms at 1000 1000 rest=10ms\nlift\n",
       "0.000 (800,1000) (1000,1000) (1200,1000)\n10.000 (800,1000) (1000,1000) (1200,1000)\n"
       "20.000 (830,990) (1030,990) (1230,990)\n30.000 (860,980) (1060,980) (1260,980)\n"
       "40.000 (890,970) (1090,970) (1290,970)\n50.000 \n"},
      {"swipe 1 10 0 0ms rest=0ms\n", "0.000 (2048,2048)\n10.000 (2058,2048)\n"},
      {"pinch 2000 2000 100 400 20ms rest=0ms\n", "0.000 (1950,2000) (2050,2000)\n10.000 (1875,2000) (2125,2000)\n"
                                                  "20.000 (1800,2000) (2200,2000)\n"},
      // Level at first, turning clockwise on the screen (y grows downwards).
      {"rotate 2000 2000 400 90 20ms rest=0ms\n", "0.000 (1800,2000) (2200,2000)\n10.000 (1859,1859) (2141,2141)\n"
                                                  "20.000 (2000,1800) (2000,2200)\n"},
      {"drag 10 10 20 20 10ms rest=20ms every=20ms\nlift 2 every=1ms\n",
       "0.000 (10,10)\n20.000 (10,10)\n40.000 (20,20)\n60.000 \n61.000 \n"},
      // The default rest: ten frames before the fingers move.
      {"drag 0 0 4095 4095 10ms\n", "0.000 (0,0)\n10.000 (0,0)\n20.000 (0,0)\n30.000 (0,0)\n40.000 (0,0)\n"
                                    "50.000 (0,0)\n60.000 (0,0)\n70.000 (0,0)\n80.000 (0,0)\n90.000 (0,0)\n"
                                    "100.000 (0,0)\n110.000 (4095,4095)\n"},
  };
  for (const auto& c : cases) {
    Outcome r = run(std::string(kWorld) + c.line);
    EXPECT_EQ(r.status, 0) << c.line << r.err;
    EXPECT_EQ(framesSeen(r.out), c.frames) << c.line;
  }
}

TEST(GestureCommands, AWrongGestureLineStopsWithItsReasonAndSendsNothing) {
  struct Case {
    const char* line;
    const char* message;
  };
  // Points are worked out before sending. The drag to x=5000 takes 100 steps of 49.99: step 81 is
  // at 4050, step 82 at 4100, the first past 4095. The pinch to 5000 widens by 24.5 a side at each
  // step, and at step 80 its left finger reaches 2000-2010=-10 while the right one is still on the
  // surface at 4010.
  const Case cases[] = {
      {"tap 1\n", "t.scn:4: tap [NAME] X Y [fingers=N] [size=W,H] [every=DURATION]\n"},
      {"tap 1 y\n", "t.scn:4: bad y 'y'\n"},
      {"tap 1 nan\n", "t.scn:4: bad y 'nan'\n"},
      {"tap 4096 0\n", "t.scn:4: a finger would be off the touch surface (0-4095) at (4096,0)\n"},
      {"tap 50 50 fingers=2\n", "t.scn:4: a finger would be off the touch surface (0-4095) at (-50,50)\n"},
      {"tap 1 1 fingers=6\n", "t.scn:4: finger count out of range: 6 (1 to 5)\n"},
      {"tap 1 1 size=20\n", "t.scn:4: bad size '20' (W,H)\n"},
      {"tap 1 1 size=20,70000\n", "t.scn:4: contact value out of range: 70000\n"},
      {"tap 1 1 every=0ms\n", "t.scn:4: every= must be longer than 0\n"},
      {"tap 1 1 every=3000000000s\n", "t.scn:4: this would carry the virtual clock past its end (April 2293)\n"},
      {"tap 1 1 speed=2\n", "t.scn:4: unknown option speed=\n"},
      {"drag 1 1 2 2\n",
       "t.scn:4: drag [NAME] X1 Y1 X2 Y2 DURATION [rest=DURATION] [size=W,H] [every=DURATION]\n"},
      {"drag 1 1 2 2 soon\n", "t.scn:4: bad duration 'soon' (for example 16ms or 2s)\n"},
      {"drag 1 1 2 2 1s rest=-1ms\n", "t.scn:4: bad duration '-1ms' (for example 16ms or 2s)\n"},
      {"drag 1 1 2 2 100000s\n", "t.scn:4: gesture too long (at most 100000 frames)\n"},
      // A gesture that leaves the surface is refused before its first frame; the reason
      // names the first point off it.
      {"drag 1 1 5000 2 1s\n", "t.scn:4: a finger would be off the touch surface (0-4095) at (4100,2)\n"},
      {"swipe 0 10 10 1s\n", "t.scn:4: finger count out of range: 0 (1 to 5)\n"},
      {"swipe 2 10 10 1s from 1 1\n", "t.scn:4: swipe [NAME] FINGERS DX DY DURATION [at X Y] [rest=DURATION] "
                                      "[size=W,H] [every=DURATION]\n"},
      {"swipe 2 10 10 1s at 1\n", "t.scn:4: swipe [NAME] FINGERS DX DY DURATION [at X Y] [rest=DURATION] "
                                  "[size=W,H] [every=DURATION]\n"},
      {"pinch 2000 2000 -5 100 1s\n", "t.scn:4: bad distance '-5'\n"},
      {"pinch 2000 2000 100 5000 1s\n", "t.scn:4: a finger would be off the touch surface (0-4095) at (-10,2000)\n"},
      {"rotate 2000 2000 400 inf 1s\n", "t.scn:4: bad degrees 'inf'\n"},
      {"rotate 2000 2000 400 1s\n",
       "t.scn:4: rotate [NAME] X Y DIST DEGREES DURATION [rest=DURATION] [size=W,H] [every=DURATION]\n"},
      {"lift 0\n", "t.scn:4: count out of range: 0\n"},
      {"lift 1 2\n", "t.scn:4: lift [NAME] [COUNT] [every=DURATION]\n"},
      {"device add mouse\ntap 1 1\n", "t.scn:5: several devices attached: name one\n"},
  };
  for (const auto& c : cases) {
    Outcome r = run(std::string(kWorld) + c.line);
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_EQ(r.err, c.message) << c.line;
    // The program was launched with debug output before the bad line, so an empty result means
    // that no frame reached it.
    EXPECT_EQ(framesSeen(r.out), "") << c.line;
  }
  Outcome none = run("tap 1 1\n");
  EXPECT_EQ(none.err, "t.scn:1: no device attached\n");
}

TEST(GestureCommands, ANamedDeviceReceivesTheGesture) {
  // With two devices attached the name is required; "sis" is the name a device gets when it is
  // added without one.
  Outcome r = run(std::string(kWorld) + "device add mouse\ntap sis 5 6\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(framesSeen(r.out), "0.000 (5,6)\n10.000 (5,6)\n20.000 (5,6)\n30.000 \n");
}

}  // namespace
