#include "engine/settings.h"

#include <algorithm>
#include <set>

#include "platform/workspace.h"

namespace orvessa {

defaults::Store* cfg = nullptr;
std::optional<std::string> activeProfile;

double SCROLL_GAIN;
double SCROLL_SIGN_Y;
double SCROLL_SIGN_X;
bool USE_MAGNIFY;
double MAGNIFY_SCALE;
double PINCH_STEP;
bool rightClickOn;
bool threeFingerOn;
bool gesturesPaused;
bool palmRejectOn;
double palmMaxContacts;
double palmMaxSize;
bool ghostRejectOn;
double ghostMinSize;
bool inertiaOn;
double inertiaFriction;
bool hardPressOn;
double hardPressSize;
double twoFingerGraceMs;
double dblClickMs;
double dblClickDist;
bool autoPauseOn;
double autoPauseMs;
bool feedbackOn;
double feedbackHue;
double feedbackSize;
bool trackpadMode;
double trackpadSpeed;
bool edgeGesturesOn;
double edgeMargin;
double edgeSwipeDist;
bool logSizes;

namespace {

bool reverseScroll;  // read once, then spread over the two signs

struct DoubleSetting {
  const char* key;
  double* var;
  double def;
};
struct BoolSetting {
  const char* key;
  bool* var;
  bool def;
};
struct Setting {
  bool isDouble;
  DoubleSetting d;
  BoolSetting b;
};
constexpr Setting D(const char* key, double* var, double def) { return {true, {key, var, def}, {}}; }
constexpr Setting B(const char* key, bool* var, bool def) { return {false, {}, {key, var, def}}; }

// The engine settings in the order they are read, with their built-in defaults.
const Setting kSettings[] = {
    D("scrollGain", &SCROLL_GAIN, 0.52),
    B("reverseScroll", &reverseScroll, false),
    B("useMagnify", &USE_MAGNIFY, true),
    D("magnifyScale", &MAGNIFY_SCALE, 0.0032),
    D("pinchStep", &PINCH_STEP, 220.0),
    B("rightClick", &rightClickOn, true),
    B("threeFinger", &threeFingerOn, true),
    B("paused", &gesturesPaused, false),
    B("palmReject", &palmRejectOn, true),
    D("palmMaxContacts", &palmMaxContacts, 4.0),
    D("palmMaxSize", &palmMaxSize, 24.0),
    B("ghostReject", &ghostRejectOn, true),
    D("ghostMinSize", &ghostMinSize, 1.0),
    B("inertia", &inertiaOn, true),
    D("inertiaFriction", &inertiaFriction, 0.9),
    B("hardPress", &hardPressOn, false),
    D("hardPressSize", &hardPressSize, 14.0),
    D("twoFingerGraceMs", &twoFingerGraceMs, 70.0),
    D("dblClickMs", &dblClickMs, 400.0),
    D("dblClickDist", &dblClickDist, 16.0),
    B("autoPause", &autoPauseOn, false),
    D("autoPauseMs", &autoPauseMs, 800.0),
    B("feedback", &feedbackOn, false),
    D("feedbackHue", &feedbackHue, 0.55),
    D("feedbackSize", &feedbackSize, 44.0),
    B("trackpadMode", &trackpadMode, false),
    D("trackpadSpeed", &trackpadSpeed, 2.2),
    B("edgeGestures", &edgeGesturesOn, false),
    D("edgeMargin", &edgeMargin, 260.0),
    D("edgeSwipeDist", &edgeSwipeDist, 320.0),
    B("logSizes", &logSizes, false),
};
static_assert(std::size(kSettings) == 31);

void spreadScrollSigns() {
  SCROLL_SIGN_Y = reverseScroll ? -1.0 : 1.0;
  SCROLL_SIGN_X = reverseScroll ? -1.0 : 1.0;
}

// The key whose value is in force: the active profile's override, else the plain key.
// Nothing when neither is stored.
std::optional<std::string> keyInForce(std::string_view key) {
  if (activeProfile) {
    std::string over = "profile." + *activeProfile + ".";
    over.append(key);
    if (cfg->has(over)) return over;
  }
  if (cfg->has(key)) return std::string(key);
  return std::nullopt;
}

// Case-insensitive order of names; ASCII letters fold, other bytes compare as they are.
bool nameBefore(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; };
    return fold(x) < fold(y);
  });
}

}  // namespace

void setSettingDefaults() {
  for (const auto& s : kSettings) {
    if (s.isDouble)
      *s.d.var = s.d.def;
    else
      *s.b.var = s.b.def;
  }
  spreadScrollSigns();
}

double cfgD(std::string_view key, double def) {
  auto k = keyInForce(key);
  return k ? cfg->doubleForKey(*k) : def;
}

bool cfgB(std::string_view key, bool def) {
  auto k = keyInForce(key);
  return k ? cfg->boolForKey(*k) : def;
}

void reloadConfig() {
  for (const auto& s : kSettings) {
    if (s.isDouble)
      *s.d.var = cfgD(s.d.key, s.d.def);
    else
      *s.b.var = cfgB(s.b.key, s.b.def);
  }
  spreadScrollSigns();
}

void refreshActiveProfile() {
  activeProfile.reset();
  if (!cfg->boolForKey("profilesEnabled")) return;
  if (auto front = ws::frontmostApplication()) activeProfile = front->bundleIdentifier;
}

std::vector<ProfileApp> profileApps() {
  std::vector<ProfileApp> list;
  std::set<std::string> seen;
  for (const auto& app : ws::runningApplications()) {
    if (app.activationPolicy != ws::ActivationPolicy::regular) continue;
    if (!app.bundleIdentifier || !seen.insert(*app.bundleIdentifier).second) continue;
    list.push_back({*app.bundleIdentifier, app.localizedName.value_or(*app.bundleIdentifier)});
  }
  // Stable, so that equal names keep the workspace's order.
  std::stable_sort(list.begin(), list.end(),
                   [](const ProfileApp& a, const ProfileApp& b) { return nameBefore(a.name, b.name); });
  return list;
}

void clearProfile(const std::string& id) {
  const std::string prefix = "profile." + id + ".";
  for (const auto& key : cfg->keys())
    if (key.starts_with(prefix)) cfg->remove(key);
}

}  // namespace orvessa
