// The settings store, the 31 engine settings and per-application profiles.
#pragma once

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

// Gives every engine setting its built-in default.
void setSettingDefaults();

double cfgD(std::string_view key, double def);
bool cfgB(std::string_view key, bool def);
void reloadConfig();
void refreshActiveProfile();

struct ProfileApp {
  std::string id;
  std::string name;
};
std::vector<ProfileApp> profileApps();
void clearProfile(const std::string& id);

}  // namespace orvessa
