/*
 * Picks English or French: "en" or "fr" decides at once, anything else follows the first preferred
 * system language, and only one beginning with "fr", such as "fr-CA", gives French.
 */
#include "engine/text.h"

#include <cctype>

#include "engine/settings.h"
#include "platform/system.h"

namespace orvessa {

bool isEN(std::string_view lang) {
  if (lang == "en") return true;
  if (lang == "fr") return false;
  auto langs = sys::preferredLanguages();
  std::string first = langs.empty() ? std::string("en") : langs.front();
  for (char& c : first) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return !first.starts_with("fr");
}

bool interfaceIsEN() { return isEN(cfg->stringForKey("lang").value_or("auto")); }

}  // namespace orvessa
