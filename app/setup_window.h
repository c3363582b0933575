// The first-run permissions window: a welcome, the permissions card, how to grant
// the two permissions, a restart and a close button. It floats above other windows
// and leaves the program an accessory application.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/appkit.h"
#include "services/perm_model.h"
#include "ui/view.h"

namespace orvessa {

struct SetupView {
  std::shared_ptr<PermModel> m;
  ui::AppStorage<std::string> lang;
  std::function<void()> onClose;  // run by the close button

  SetupView();  // watches permModel; "lang" defaults to "auto"; closing does nothing
  SetupView(std::shared_ptr<PermModel> model, std::string langDefault, std::function<void()> close)
      : m(std::move(model)), lang("lang", std::move(langDefault)), onClose(std::move(close)) {}
  ui::View body(ui::Scope& scope) const;
};

// Created on the first call, shown on every call; kept for the rest of the run.
extern std::shared_ptr<ns::Window> setupWindow;

// Creates the window the first time; every time activates the program, centres the
// window and makes it key and front.
void showSetup();

}  // namespace orvessa
