#include "engine/settings.h"

#include <glib.h>
#include <locale.h>

#include <algorithm>
#include <set>
#include <utility>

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

// The user's collation (LC_ALL, else LC_COLLATE, else LANG), in force on this thread
// only while the object lives. GLib collates through the C library, which follows the
// thread's locale; the process stays in the "C" locale for everything else (numbers are
// read and written with a point). A locale that cannot be loaded leaves the "C" order,
// by code point.
class UserCollation {
 public:
  UserCollation() : user_(newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, "", locale_t{})) {
    if (user_) previous_ = uselocale(user_);
  }
  ~UserCollation() {
    if (!user_) return;
    uselocale(previous_);
    freelocale(user_);
  }
  UserCollation(const UserCollation&) = delete;
  UserCollation& operator=(const UserCollation&) = delete;

 private:
  locale_t user_;
  locale_t previous_{};
};

// A key whose byte order is the user's case-insensitive order of names: "É" and "é" are
// one letter, and "é" sorts with "e". Bytes that are not UTF-8 count as U+FFFD.
std::string nameKey(const std::string& name) {
  gchar* valid = g_utf8_make_valid(name.c_str(), static_cast<gssize>(name.size()));
  gchar* folded = g_utf8_casefold(valid, -1);
  gchar* key = g_utf8_collate_key(folded, -1);
  std::string out = key;
  g_free(key);
  g_free(folded);
  g_free(valid);
  return out;
}

}  // namespace

const std::array<EngineSetting, 31> kEngineSettings = {{
    {"scrollGain", &SCROLL_GAIN, 0.52},
    {"reverseScroll", nullptr, 0, &reverseScroll, false},
    {"useMagnify", nullptr, 0, &USE_MAGNIFY, true},
    {"magnifyScale", &MAGNIFY_SCALE, 0.0032},
    {"pinchStep", &PINCH_STEP, 220.0},
    {"rightClick", nullptr, 0, &rightClickOn, true},
    {"threeFinger", nullptr, 0, &threeFingerOn, true},
    {"paused", nullptr, 0, &gesturesPaused, false},
    {"palmReject", nullptr, 0, &palmRejectOn, true},
    {"palmMaxContacts", &palmMaxContacts, 4.0},
    {"palmMaxSize", &palmMaxSize, 24.0},
    {"ghostReject", nullptr, 0, &ghostRejectOn, true},
    {"ghostMinSize", &ghostMinSize, 1.0},
    {"inertia", nullptr, 0, &inertiaOn, true},
    {"inertiaFriction", &inertiaFriction, 0.9},
    {"hardPress", nullptr, 0, &hardPressOn, false},
    {"hardPressSize", &hardPressSize, 14.0},
    {"twoFingerGraceMs", &twoFingerGraceMs, 70.0},
    {"dblClickMs", &dblClickMs, 400.0},
    {"dblClickDist", &dblClickDist, 16.0},
    {"autoPause", nullptr, 0, &autoPauseOn, false},
    {"autoPauseMs", &autoPauseMs, 800.0},
    {"feedback", nullptr, 0, &feedbackOn, false},
    {"feedbackHue", &feedbackHue, 0.55},
    {"feedbackSize", &feedbackSize, 44.0},
    {"trackpadMode", nullptr, 0, &trackpadMode, false},
    {"trackpadSpeed", &trackpadSpeed, 2.2},
    {"edgeGestures", nullptr, 0, &edgeGesturesOn, false},
    {"edgeMargin", &edgeMargin, 260.0},
    {"edgeSwipeDist", &edgeSwipeDist, 320.0},
    {"logSizes", nullptr, 0, &logSizes, false},
}};

std::optional<double> defaultDouble(std::string_view key) {
  for (const auto& s : kEngineSettings)
    if (s.key == key && s.number) return s.numberDefault;
  return std::nullopt;
}

std::optional<bool> defaultBool(std::string_view key) {
  for (const auto& s : kEngineSettings)
    if (s.key == key && s.flag) return s.flagDefault;
  return std::nullopt;
}

void setSettingDefaults() {
  for (const auto& s : kEngineSettings) {
    if (s.number)
      *s.number = s.numberDefault;
    else
      *s.flag = s.flagDefault;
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
  for (const auto& s : kEngineSettings) {
    if (s.number)
      *s.number = cfgD(s.key, s.numberDefault);
    else
      *s.flag = cfgB(s.key, s.flagDefault);
  }
  spreadScrollSigns();
}

void setActiveProfile(const std::optional<std::string>& bundleID) {
  activeProfile = cfg->boolForKey("profilesEnabled") ? bundleID : std::nullopt;
}

void refreshActiveProfile() {
  const auto front = ws::frontmostApplication();
  setActiveProfile(front ? front->bundleIdentifier : std::nullopt);
}

std::vector<ProfileApp> profileApps() {
  std::vector<ProfileApp> list;
  std::set<std::string> seen;
  for (const auto& app : ws::runningApplications()) {
    if (app.activationPolicy != ws::ActivationPolicy::regular) continue;
    if (!app.bundleIdentifier || !seen.insert(*app.bundleIdentifier).second) continue;
    list.push_back({*app.bundleIdentifier, app.localizedName.value_or(*app.bundleIdentifier)});
  }
  std::vector<std::pair<std::string, ProfileApp>> keyed;
  {
    const UserCollation collation;
    for (auto& app : list) keyed.emplace_back(nameKey(app.name), std::move(app));
  }
  // Stable, so that equal names keep the workspace's order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  list.clear();
  for (auto& [key, app] : keyed) list.push_back(std::move(app));
  return list;
}

void clearProfile(const std::string& id) {
  // No setting key holds a dot, so a dot after the prefix makes the key another
  // application's: one whose identifier begins with this one and a dot.
  const std::string prefix = "profile." + id + ".";
  for (const auto& key : cfg->keys())
    if (key.starts_with(prefix) && key.find('.', prefix.size()) == std::string::npos) cfg->remove(key);
}

}  // namespace orvessa
