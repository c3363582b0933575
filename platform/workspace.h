// Running applications and the frontmost application.
#pragma once

#include <cstdint>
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

// Opens the address with the system's default handler; false when nothing can open it.
bool openURL(const std::string& url);

}  // namespace ws
