// The About tab: the program's name and version, the update check with its outcome
// and the download of a newer release, the interface language, start at login, a
// restart, and the maker's links.
#pragma once

#include <memory>
#include <string>

#include "services/updater.h"
#include "ui/view.h"

namespace orvessa {

// Values of the build: the maker's web site (an https address, its link labelled
// with its host), the contact address (opened as a new message) and the author.
extern const std::string WEB_SITE;
extern const std::string CONTACT_EMAIL;
extern const std::string AUTHOR;

struct AboutTab {
  ui::View body(ui::Scope& scope) const;

  ui::AppStorage<std::string> lang{"lang", "auto"};
  std::shared_ptr<Updater> upd = updater;  // the update state lives in the checker, not here
};

}  // namespace orvessa
