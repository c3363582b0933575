/*
 * Builds the first-run permissions window and shows it on demand. The first showSetup call wraps a
 * SetupView in a window kept in setupWindow; later calls only bring that window forward again. The
 * view's body draws from the permission model it shares with the rest of the program and from the
 * stored language. permModel has to exist before that first call, because the view takes its
 * pointer then and keeps it.
 */
#include "app/setup_window.h"

#include "engine/text.h"
#include "services/login_agent.h"
#include "services/permissions_card.h"
#include "ui/hosting.h"

namespace orvessa {

std::shared_ptr<ns::Window> setupWindow;

namespace {
constexpr double kWidth = 460;        // points: the content's fixed width
constexpr double kFirstHeight = 400;  // points, until the content's own height is known
constexpr double kInset = 22;         // points on every side
}  // namespace

// Takes permModel as it stands at this moment: a view made before start-up has created the model
// holds null and stays empty.
SetupView::SetupView() : SetupView(permModel, "auto", [] {}) {}

ui::View SetupView::body(ui::Scope& scope) const {
  using namespace ui;
  // Without a model there is no permission state to watch or ask for, so the body is an empty
  // view.
  if (!m) return View();
  scope.watch(*m);
  const bool en = isEN(lang.get());
  const bool allGood = m->allGood();
  cg::Font welcome = title2Font();
  welcome.weight = cg::FontWeight::bold;
  const View restart = Button(L(en, "🔄 Relancer", "🔄 Restart"), relaunchApp);
  return VStack(
             HAlign::center, 16,
             {VStack(HAlign::center, 6,
                     {Text("👆", {.font = systemFont(52)}),
                      Text(L(en, "Bienvenue dans Orvessa", "Welcome to Orvessa"), {.font = welcome}),
                      Text(L(en, "Deux autorisations macOS sont nécessaires pour que le tactile fonctionne.",
                             "Two macOS permissions are required for touch to work."),
                           {.color = colors::secondary(), .centered = true})}),
              GroupBox(component(PermissionsCard())),
              when(!allGood,
                   Text(L(en,
                          "Après avoir coché Orvessa dans un panneau, revenez ici : le voyant passe au vert "
                          "automatiquement. Si le tactile ne réagit toujours pas, relancez.",
                          "After ticking Orvessa in a pane, come back here: the light turns green automatically. "
                          "If touch still doesn't respond, restart."),
                        {.font = captionFont(), .color = colors::secondary(), .centered = true})),
              HStack(VAlign::center, {},
                     {restart, Spacer(),
                      Button(allGood ? L(en, "Terminer", "Finish") : L(en, "Fermer", "Close"), onClose)
                          .defaultAction()})})
      .padding(kInset)
      .frame(kWidth, std::nullopt);
}

void showSetup() {
  // Closing leaves the pointer set, so a reopened window is the same one with the same view.
  if (!setupWindow) {
    auto host = std::make_shared<ui::HostingView>(ui::component(SetupView(permModel, "auto", [] {
      // Looked up when the button is pressed, since the window does not exist yet while this
      // closure is made.
      if (setupWindow) setupWindow->close();
    })));
    host->setSizesWindowToContent(true);  // the hint and the confirmation line come and go
    // The title keeps the language of this moment; the content follows "lang".
    setupWindow = ui::makeHostWindow({kWidth, kFirstHeight},
                                     interfaceIsEN() ? "Orvessa Setup" : "Configuration Orvessa",
                                     ns::kModalPanelWindowLevel, host);
    // Replaces the provisional 400 points before the window is shown, so that centring works with
    // the real height.
    setupWindow->setContentSize(host->fittingSize());
  }
  ui::showCentered(*setupWindow);
}

}  // namespace orvessa
