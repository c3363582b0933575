/*
 * Holds the engine's shared values; setFixedValues() must run before anotherCopyRunning(), which
 * searches by AGENT_LABEL, a string that stays empty until then.
 */
#include "engine/state.h"

#include "platform/system.h"
#include "platform/workspace.h"

namespace orvessa {

std::string AGENT_LABEL;
std::string AGENT_PLIST;
std::int64_t VID;
std::int64_t PID;
bool DEBUG;
double MODE_LOCK;
std::int64_t SETTLE_FRAMES;
double THREE_SWIPE;
std::int64_t THREE_HOLD;
std::int64_t TWO_HOLD;
const double DRAG_THRESH = 9.0;
double TOUCH_MAX = 4095.0;
std::string PREF_TARGET = "targetDisplayKey";
std::uint16_t kVK_Control;
std::int64_t bufLen;
std::string APP_VERSION;
std::string UPDATE_URL;

std::int32_t myPID;
std::int32_t r;
bool trusted;
std::string startMsg;

void setFixedValues() {
  AGENT_LABEL = "com.orvessa.gestures";
  AGENT_PLIST = sys::homeFolder() + "/Library/LaunchAgents/com.orvessa.gestures.plist";

  VID = 0x0457;
  PID = 0x0819;
  DEBUG = false;
  // Only an argument equal to --debug counts; "--debug=1" leaves it false.
  for (const auto& arg : sys::arguments())
    if (arg == "--debug") DEBUG = true;

  MODE_LOCK = 60.0;
  SETTLE_FRAMES = 3;
  THREE_SWIPE = 280.0;
  THREE_HOLD = 8;
  TWO_HOLD = 3;
}

bool anotherCopyRunning() {
  myPID = sys::pid();
  // This process can be in the list itself, so only a different process ID counts as another copy;
  // myPID must be set first.
  for (const auto& app : ws::runningApplicationsWithBundleIdentifier(AGENT_LABEL))
    if (app.processIdentifier != myPID) return true;
  return false;
}

}  // namespace orvessa
