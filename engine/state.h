// The engine's value types, fixed values and process-wide state, and the start-up.
// Every variable lives for the whole process; the start-up gives each its value.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/displays.h"
#include "platform/events.h"
#include "platform/geometry.h"
#include "platform/hid.h"
#include "platform/runloop.h"

namespace orvessa {

// One touch contact in touch units (0 to TOUCH_MAX, y downwards).
struct Pt {
  double x;
  double y;
  double size = 0;  // larger of the contact's width and height, as its decoder reports it
};

// The gesture a two-finger contact has locked into.
enum class Mode { none, scroll, zoom, rotate };

// A virtual key code with its modifier flags.
struct KeyStroke {
  std::uint16_t code = 0;
  std::uint64_t flags = 0;
};

using ScreenPoint = cg::Point;  // global display points, y downwards

// --- fixed values ----------------------------------------------------------------
extern std::string AGENT_LABEL;     // launch-agent label; also the bundle identifier
extern std::string AGENT_PLIST;     // home folder + "/Library/LaunchAgents/<label>.plist"
extern std::int64_t VID;            // built-in touch controller: USB vendor id
extern std::int64_t PID;            // built-in touch controller: USB product id
extern bool DEBUG;                  // "--debug" was given
extern double MODE_LOCK;            // touch units of travel that lock a two-finger mode
extern std::int64_t SETTLE_FRAMES;  // frames at a two-finger start that only record references
extern double THREE_SWIPE;          // touch units of travel that fire a three-finger swipe
extern std::int64_t THREE_HOLD;     // frames of three contacts before they count as three
extern std::int64_t TWO_HOLD;       // one-contact frames swallowed right after two fingers
extern const double DRAG_THRESH;    // = 9.0 screen points of travel that start a drag
extern double TOUCH_MAX;            // = 4095.0, full scale of touch coordinates
extern std::string PREF_TARGET;     // settings key of the target display's key
extern std::uint16_t kVK_Control;   // virtual key code of the Control key
extern std::int64_t bufLen;         // bytes in the input-report buffer
extern std::string APP_VERSION;
extern std::string UPDATE_URL;

// --- process-wide state ------------------------------------------------------------
extern std::int32_t myPID;
extern std::shared_ptr<cg::EventSource> src;  // absent when creation failed
extern bool deviceConnected;
extern cg::Rect targetBounds;
extern KeyStroke zoomInKey;
extern KeyStroke zoomOutKey;
extern std::uint8_t* buffer;  // bufLen bytes, shared by every touch device, never freed
struct GenContact {
  double x = 0;
  double y = 0;
  bool tip = false;
};
extern std::map<std::uint32_t, GenContact> genState;  // by element cookie
extern double genMaxX;
extern double genMaxY;
extern std::shared_ptr<hid::Manager> mgr;       // the touch controller's manager
extern std::shared_ptr<hid::Manager> mouseMgr;  // real pointing devices, for the automatic pause
extern std::int32_t r;  // open result of the touch manager
extern bool trusted;
extern std::string startMsg;
extern cg::DisplayReconfigurationCallBack reconfigCB;

// --- per-gesture, overlay and calibration state ---------------------------------------
extern Mode mode;
extern std::optional<Pt> prevCentroid;
extern double prevDistance, zoomRef, accumPan, accumPinch, prevAngle, accumRotate;
extern std::int64_t prevCount, settle, threeStableFrames, twoDropFrames;
extern bool twoTapArmed, magnifyActive, rotateActive, mcOpen, threeFired, cameFromThree, edgeFired,
    edgeArmed;
extern bool suppressSingle;
extern ScreenPoint tapPos, magnifyPos;
extern std::optional<Pt> threeStart;
extern Pt twoStart;
extern double lastScrollDx, lastScrollDy;
extern double lastRealInput;
extern bool touchActive, dragging, singleCommitted;
extern ScreenPoint downPos, curPos, lastClickPos;
extern double singleStartTime, touchMaxSize, lastClickTime;
extern std::int64_t clickCount;
extern std::shared_ptr<rl::Timer> inertiaTimer;
extern Pt lastTP;
extern bool calibrating;
extern std::vector<cg::DirectDisplayID> calibDisplays;
extern std::int64_t calibIndex, calibSecs;
extern std::shared_ptr<rl::Timer> calibTimer;

// The process entry: the start-up, then the run loop. Returns the exit status.
int main();

}  // namespace orvessa
