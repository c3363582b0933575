// The engine's value types, its fixed values and the state of the start-up itself.
// Every module declares its own variables in its own header, except the gesture state
// that the frame state machine and one finger share (engine/gesture_state.h); the
// start-up gives each its value, step by step, through the functions the modules offer.
#pragma once

#include <cstdint>
#include <string>

#include "platform/geometry.h"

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

// --- the start-up's own state ------------------------------------------------------
extern std::int32_t myPID;
extern std::int32_t r;  // open result of the touch manager
extern bool trusted;    // Accessibility, read once at start
extern std::string startMsg;  // the last of the start lines, set by writeStartLines()

// Steps of the start-up that belong to the engine (its start lines: engine/start_lines.h).
void setFixedValues();      // the label, the controller ids, "--debug", the gesture constants
bool anotherCopyRunning();  // sets myPID; another process of this application runs

}  // namespace orvessa
