// The permissions card: one row per permission with its state and, while it is
// missing, a button to its System Settings pane; a confirmation line once both are
// granted. It polls the permissions while it is on screen. Shown by the first-run
// window and the Help tab.
#pragma once

#include <memory>
#include <string>

#include "services/perm_model.h"
#include "ui/view.h"

namespace orvessa {

struct PermRow {
  bool ok = false;  // the permission is granted
  std::string title;
  std::string why;     // one line on what the permission is for
  std::string anchor;  // of its System Settings pane
  std::string button;

  ui::View body(ui::Scope& scope) const;
};

struct PermissionsCard {
  std::shared_ptr<PermModel> m;
  ui::AppStorage<std::string> lang{"lang", "auto"};

  PermissionsCard();  // watches permModel
  explicit PermissionsCard(std::shared_ptr<PermModel> model) : m(std::move(model)) {}
  ui::View body(ui::Scope& scope) const;
};

}  // namespace orvessa
