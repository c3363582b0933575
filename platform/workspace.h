// Running applications, the frontmost application, activation and its
// notification, and opening URLs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ws {

enum class ActivationPolicy { regular = 0, accessory = 1, prohibited = 2 };

struct RunningApplication {
  std::optional<std::string> bundleIdentifier;
  std::optional<std::string> localizedName;
  ActivationPolicy activationPolicy = ActivationPolicy::regular;
  std::int32_t processIdentifier = 0;
};

// In the order the workspace lists them (launch order).
std::vector<RunningApplication> runningApplications();
std::vector<RunningApplication> runningApplicationsWithBundleIdentifier(std::string_view bundleId);
std::optional<RunningApplication> frontmostApplication();
// Nothing when no running application has that process identifier.
std::optional<RunningApplication> runningApplicationWithProcessIdentifier(std::int32_t pid);

using ActivationOptions = std::uint32_t;
inline constexpr ActivationOptions kActivateAllWindows = 1u << 0;
inline constexpr ActivationOptions kActivateIgnoringOtherApps = 1u << 1;
// Makes the application frontmost; false when it is no longer running.
bool activate(const RunningApplication& app, ActivationOptions options);

// --- notifications of the shared workspace --------------------------------------
inline constexpr std::string_view kDidActivateApplicationNotification =
    "NSWorkspaceDidActivateApplicationNotification";
inline constexpr std::string_view kApplicationKey = "NSWorkspaceApplicationKey";

struct Notification {
  std::string name;
  std::map<std::string, RunningApplication> userInfo;
};
using ObserverToken = std::uint64_t;
// The block runs on the main queue, once for each notification of that name.
ObserverToken addObserver(std::string_view name, std::function<void(const Notification&)> block);
void removeObserver(ObserverToken token);

// --- URLs -------------------------------------------------------------------------
// The file URL of an absolute path ("file:///A%20B.app").
std::string fileURLWithPath(std::string_view path);
// The path of a file URL (percent escapes decoded); nothing for other URLs.
std::optional<std::string> pathOfFileURL(std::string_view url);
// Opens a URL (an application's file URL, a web address, a settings link);
// false when the URL cannot be opened.
bool openURL(std::string_view url);

}  // namespace ws
