// The simulated application object: its delegate and main menu, the action sent
// along the responder chain, the activation policy and activation, run and terminate.
#include <functional>
#include <memory>

#include "platform/appkit.h"
#include "platform/runloop.h"
#include "platform/sim/internal.h"
#include "platform/sim/window_internal.h"
#include "platform/sim/workspace_control.h"
#include "platform/system.h"

namespace ns {

// Keeps the application's state in file-level variables rather than in the object, so the control
// functions in sim work on the same delegate, menu, sink and active flag. The activation policy
// lives in the process record instead, which exists only while a program runs. Actions without a
// target go to the key window's first responder, then to the delegate. The end of a program clears
// the delegate, menu and active flag but leaves the sink, which resetApplication drops.
Application& Application::shared() {
  static Application app;
  return app;
}

namespace {
ApplicationDelegate* appDelegate = nullptr;
std::shared_ptr<Menu> mainMenuOfApp;
std::function<void(ws::ActivationPolicy)> activationSink;
bool active = false;  // the program was brought forward since the world or the program began
}  // namespace

void Application::setDelegate(ApplicationDelegate* delegate) { appDelegate = delegate; }
ApplicationDelegate* Application::delegate() const { return appDelegate; }
std::shared_ptr<Menu> Application::mainMenu() const { return mainMenuOfApp; }
void Application::setMainMenu(std::shared_ptr<Menu> menu) { mainMenuOfApp = std::move(menu); }

bool Application::sendAction(std::string_view action, ActionTarget* target, MenuItem* sender) {
  if (action.empty()) return false;
  // An explicit target has the last word: if it declines, false is returned and neither the
  // responder nor the delegate is tried.
  if (target) return target->performAction(action, sender);
  if (Window* key = sim::keyWindow())
    if (View* responder = key->firstResponder(); responder && responder->performAction(action, sender)) return true;
  // The delegate takes part only if its object is also an ActionTarget; a null delegate casts to
  // null, and the action counts as unhandled.
  auto* delegateTarget = dynamic_cast<ActionTarget*>(appDelegate);
  return delegateTarget && delegateTarget->performAction(action, sender);
}

bool Application::setActivationPolicy(ws::ActivationPolicy policy) {
  auto& self = sim::detail::process().self;
  if (!self) return true;
  const bool changed = self->activationPolicy != policy;
  self->activationPolicy = policy;
  // The record already holds the new policy when the sink runs, and setting the same policy again
  // reports nothing.
  if (changed && activationSink) activationSink(policy);
  return true;
}

ws::ActivationPolicy Application::activationPolicy() const {
  const auto& self = sim::detail::process().self;
  return self ? self->activationPolicy : ws::ActivationPolicy::regular;
}

void Application::activateIgnoringOtherApps(bool) {
  const auto& self = sim::detail::process().self;
  active = true;
  if (self) sim::setFrontmost(self->processIdentifier);
}

void Application::run() {
  if (appDelegate) appDelegate->applicationDidFinishLaunching();
  rl::run();
}

void Application::terminate() { sys::exitProcess(0); }

}  // namespace ns

namespace sim {

namespace detail {
void endApplication() {
  ns::active = false;
  ns::Application::shared().setDelegate(nullptr);
  ns::Application::shared().setMainMenu(nullptr);
}
void resetApplication() { ns::activationSink = nullptr; }
}  // namespace detail

void setActivationSink(std::function<void(ws::ActivationPolicy)> sink) { ns::activationSink = std::move(sink); }
bool applicationActive() { return ns::active; }

}  // namespace sim
