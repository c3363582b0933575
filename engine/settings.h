// The settings store, the 31 engine settings and per-application profiles.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/defaults.h"

namespace orvessa {

extern defaults::Store* cfg;
extern std::optional<std::string> activeProfile;

// Engine settings, named after their keys; they change only in reloadConfig().
extern double SCROLL_GAIN;
extern double SCROLL_SIGN_Y;
extern double SCROLL_SIGN_X;
extern bool USE_MAGNIFY;
extern double MAGNIFY_SCALE;
extern double PINCH_STEP;
extern bool rightClickOn;
extern bool threeFingerOn;
extern bool gesturesPaused;
extern bool palmRejectOn;
extern double palmMaxContacts;
extern double palmMaxSize;
extern bool ghostRejectOn;
extern double ghostMinSize;
extern bool inertiaOn;
extern double inertiaFriction;
extern bool hardPressOn;
extern double hardPressSize;
extern double twoFingerGraceMs;
extern double dblClickMs;
extern double dblClickDist;
extern bool autoPauseOn;
extern double autoPauseMs;
extern bool feedbackOn;
extern double feedbackHue;
extern double feedbackSize;
extern bool trackpadMode;
extern double trackpadSpeed;
extern bool edgeGesturesOn;
extern double edgeMargin;
extern double edgeSwipeDist;
extern bool logSizes;

// One engine setting: its key, the variable that holds it and its built-in default.
// Exactly one of the two variables is set.
struct EngineSetting {
  std::string_view key;
  double* number = nullptr;
  double numberDefault = 0;
  bool* flag = nullptr;
  bool flagDefault = false;
};
// The 31 engine settings in the order reloadConfig() reads them. The settings window
// shows these same defaults while a key is absent.
extern const std::array<EngineSetting, 31> kEngineSettings;
// The built-in default of an engine setting of that type; nothing for any other key.
std::optional<double> defaultDouble(std::string_view key);
std::optional<bool> defaultBool(std::string_view key);

// Gives every engine setting its built-in default.
void setSettingDefaults();

double cfgD(std::string_view key, double def);
bool cfgB(std::string_view key, bool def);
void reloadConfig();
void refreshActiveProfile();
// The profile of that application while profiles are on; none otherwise.
void setActiveProfile(const std::optional<std::string>& bundleID);

struct ProfileApp {
  std::string id;
  std::string name;
};
std::vector<ProfileApp> profileApps();
void clearProfile(const std::string& id);

}  // namespace orvessa
