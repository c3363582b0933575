// The opening of URLs on the simulated desktop: recorded, not followed.
#include <cctype>

#include "platform/sim/workspace_control.h"
#include "platform/sim/workspace_internal.h"
#include "platform/workspace.h"

namespace {

// "scheme:" with a letter first, then letters, digits, "+", "-" or ".".
bool hasScheme(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
    return false;
  for (char c : url.substr(0, colon))
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  return true;
}

}  // namespace

namespace ws {

bool openURL(std::string_view url) {
  if (!hasScheme(url)) return false;
  auto& w = sim::detail::workspace();
  w.openedURLs.emplace_back(url);
  if (w.openURLSink) {
    auto sink = w.openURLSink;
    sink(url);
  }
  return true;
}

}  // namespace ws

namespace sim {

std::vector<std::string> openedURLs() { return detail::workspace().openedURLs; }
void setOpenURLSink(std::function<void(std::string_view url)> sink) {
  detail::workspace().openURLSink = std::move(sink);
}

}  // namespace sim
