/*
 * Opens the settings window and draws its tab strip over the selected tab. Opening creates the
 * window once, raises the application to the regular policy and shows the window; the delegate
 * lowers the policy again on closing. Inside, a click stores the tab's index in the view's state,
 * and the next drawing uses that index both to highlight the button and to build the content.
 */
#include "settings/preferences.h"

#include "engine/settings.h"
#include "engine/text.h"
#include "settings/about_tab.h"
#include "settings/comfort_tab.h"
#include "settings/gestures_tab.h"
#include "settings/hardware_tab.h"
#include "settings/help_tab.h"
#include "settings/profiles_tab.h"
#include "settings/screen_tab.h"
#include "settings/scroll_zoom_tab.h"
#include "settings/touch_tab.h"
#include "ui/hosting.h"

namespace orvessa {

std::shared_ptr<ns::Window> prefsWindow;
// The window is given a raw pointer to this object, so it must outlive the window. It also has to
// exist before the first opening, the one time the delegate is attached.
std::shared_ptr<PrefsDelegate> prefsDelegate;

void PrefsDelegate::windowWillClose(ns::Window&) {
  // The policy belongs to the whole application, not to this window; the next showPreferences
  // raises it again.
  ns::Application::shared().setActivationPolicy(ws::ActivationPolicy::accessory);
}

void showPreferences() {
  if (!prefsWindow) {
    // The title follows the language of the first opening for the whole run.
    prefsWindow = ui::makeHostWindow({kPrefsWidth, kPrefsHeight},
                                     interfaceIsEN() ? "Orvessa Settings" : "Réglages Orvessa",
                                     ns::kFloatingWindowLevel,
                                     std::make_shared<ui::HostingView>(ui::component(PreferencesView())));
    prefsWindow->setDelegate(prefsDelegate.get());
  }
  // Outside the creation branch because each closing has lowered the policy, so a window opened
  // again needs it raised too.
  ns::Application::shared().setActivationPolicy(ws::ActivationPolicy::regular);
  ui::showCentered(*prefsWindow);
}

// A tab's position here is its number in tabContent: "Matériel" stands seventh and is case 6.
// Moving or adding a tab means changing both places, and kTabCount for a new one.
PreferencesView::PreferencesView()
    : tabs{{{"display", "Écran", "Screen"},
            {"arrow.up.and.down", "Défil.", "Scroll"},
            {"hand.point.up.left", "Toucher", "Touch"},
            {"hand.draw", "Gestes", "Gestures"},
            {"sparkles", "Confort", "Comfort"},
            {"square.stack.3d.up", "Profils", "Profiles"},
            {"cpu", "Matériel", "Hardware"},
            {"questionmark.circle", "Aide", "Help"},
            {"info.circle", "Infos", "About"}}} {}

namespace {

// The selected tab's view, built afresh; any index past the strip's is the last tab.
ui::View tabContent(int tab) {
  switch (tab) {
    case 0: return ui::component(ScreenTab());
    case 1: return ui::component(ScrollZoomTab());
    case 2: return ui::component(TouchTab());
    case 3: return ui::component(GesturesTab());
    case 4: return ui::component(ComfortTab());
    case 5: return ui::component(ProfilesTab());
    case 6: return ui::component(HardwareTab());
    case 7: return ui::component(HelpTab());
    default: return ui::component(AboutTab());
  }
}

}  // namespace

ui::View PreferencesView::body(ui::Scope& scope) const {
  using namespace ui;
  const bool en = isEN(lang.get());
  // The selection belongs to the view's state and starts at the first tab; it is not written to
  // the settings.
  auto tab = scope.state<int>("tab", 0);
  const int selected = tab();
  std::vector<View> buttons;
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    const TabDef& t = tabs[i];
    const int index = static_cast<int>(i);
    const bool on = selected == index;
    View label = VStack(HAlign::center, 3,
                        {Image(t.icon).font(systemFont(17)), Text(L(en, t.fr, t.en), {.font = systemFont(10)})})
                     .frame(View::Flex{.maxWidth = infinity, .minHeight = 46})
                     .background(Color(on ? colors::accent().colorWithAlphaComponent(0.18) : colors::clear()))
                     .foreground(on ? colors::accent() : colors::secondary())
                     .clipRounded(7)
                     .contentShapeRect();
    // The action captures the index by value, since the loop's variables are gone by the time of a
    // click.
    buttons.push_back(Button(label, [tab, index] { tab.set(index); }, ButtonStyle::plain)
                          .accessibility({.role = "tab", .selected = on})
                          .id(std::to_string(i)));
  }
  // A new identity for each tab: the previous tab's view goes with its state.
  View content = Group({tabContent(selected)}).id("tab" + std::to_string(selected));
  // The side padding and the eight gaps leave 690 - 20 - 16 = 654 points for the nine buttons,
  // about 72 each, which limits how long a tab's title can be.
  return VStack(HAlign::center, 0,
                {HStack(VAlign::center, 2, std::move(buttons)).padding(8, 10, 4, 10), Divider(),
                 content.frame(View::Flex{.maxWidth = infinity, .maxHeight = infinity})})
      .frame(kPrefsWidth, kPrefsHeight);
}

}  // namespace orvessa
