// Boots the engine in its debug form on a display whose points equal touch units,
// feeds it frames at a fixed interval and reads back the posted events in short form.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/calibration.h"
#include "engine/gestures.h"
#include "engine/settings.h"
#include "platform/sim/events_control.h"
#include "platform/sim/hid_control.h"
#include "support/sim_fixture.h"

namespace testing_support {

// One posted event as a short text: "move 100,200", "down 100,200 click=1", "up ...",
// "drag ...", "rdown ...", "rup ...", "scroll v=13 h=0", "key 59 down 0x40000 hid",
// "magnify phase=1 amount=0", "rotate phase=2 amount=5".
inline std::string describe(const sim::PostedEvent& e) {
  char buf[160];
  auto at = [&](const char* what) {
    std::snprintf(buf, sizeof buf, "%s %g,%g", what, e.location.x, e.location.y);
    std::string s = buf;
    if (auto c = e.field(cg::kMouseEventClickState)) s += " click=" + std::to_string(*c);
    return s;
  };
  switch (e.type) {
    case cg::kEventMouseMoved: return at("move");
    case cg::kEventLeftMouseDown: return at("down");
    case cg::kEventLeftMouseUp: return at("up");
    case cg::kEventLeftMouseDragged: return at("drag");
    case cg::kEventRightMouseDown: return at("rdown");
    case cg::kEventRightMouseUp: return at("rup");
    case cg::kEventScrollWheel:
      std::snprintf(buf, sizeof buf, "scroll v=%d h=%d", e.wheels[0], e.wheels[1]);
      return buf;
    case cg::kEventKeyDown:
    case cg::kEventKeyUp:
      std::snprintf(buf, sizeof buf, "key %lld %s 0x%llx%s",
                    static_cast<long long>(e.field(cg::kKeyboardEventKeycode).value_or(-1)),
                    e.type == cg::kEventKeyDown ? "down" : "up", static_cast<unsigned long long>(e.flags),
                    e.tap == cg::kHIDEventTap ? " hid" : "");
      return buf;
    case cg::kEventGesture: {
      const bool magnify = e.field(cg::kGestureEventKind) == cg::kGestureKindMagnify;
      auto amount = e.doubleFields.find(magnify ? cg::kGestureEventMagnification : cg::kGestureEventRotation);
      std::snprintf(buf, sizeof buf, "%s phase=%lld amount=%g", magnify ? "magnify" : "rotate",
                    static_cast<long long>(e.field(cg::kGestureEventPhase).value_or(-1)),
                    amount == e.doubleFields.end() ? -1.0 : amount->second);
      return buf;
    }
    default:
      return "type " + std::to_string(e.type);
  }
}

class GestureTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // Screen points equal touch units on this display.
    sim::addDisplay({1, "Touch", {{0, 0}, {4095, 4095}}, 4095, 4095, 1, 2, 3, false, true});
    launch({"--debug"});
    sim::clearPostedEvents();
  }

  // Lets `ms` pass, then hands the engine one frame.
  void frame(std::vector<orvessa::Pt> contacts, double ms = 10) {
    sim::advance(ms / 1000);
    orvessa::handleFrame(contacts);
  }
  void lift(int frames = 1, double ms = 10) {
    for (int i = 0; i < frames; ++i) frame({}, ms);
  }
  // The real mouse moves (attached on first use), as the automatic pause hears it.
  void realMouseMoves() {
    if (!sim::hidDevice("mouse")) {
      auto mouse = sim::mouseDevice();
      mouse.name = "mouse";
      sim::attachHidDevice(mouse);
      sim::runPending();
    }
    mouseX = mouseX == 10 ? 20 : 10;
    sim::moveRealMouse(mouseX, 10);
  }
  // A calibration runs: a second display makes it show its prompt and wait for a touch.
  void calibrationRuns() {
    sim::addDisplay({2, "Other", {{4095, 0}, {1920, 1080}}, 1920, 1080, 4, 5, 6, false, false});
    orvessa::startCalibration();
  }

  // The events posted since the last call, in short form.
  std::vector<std::string> events() {
    std::vector<std::string> out;
    for (const auto& e : sim::postedEvents()) out.push_back(describe(e));
    sim::clearPostedEvents();
    return out;
  }

 private:
  double mouseX = 10;
};

using Events = std::vector<std::string>;

}  // namespace testing_support
