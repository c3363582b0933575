/*
 * Draws the tab as one form from the build's constants, the stored language and the shared update
 * checker. The form is rebuilt at each drawing from what those sources hold at that moment, so
 * nothing is cached between two drawings. Control runs the other way through the buttons and
 * bindings: they call the checker, the login agent functions or the relaunch, and the outcome is
 * read back when the form is next drawn. The checker may be absent, in which case the update
 * section has no rows.
 */
#include "settings/about_tab.h"

#include <utility>
#include <vector>

#include "engine/state.h"
#include "engine/text.h"
#include "platform/net.h"
#include "services/login_agent.h"
#include "services/update_texts.h"
#include "settings/rows.h"

namespace orvessa {

// The header's extern declarations give these constants external linkage; a const at namespace
// scope would otherwise be local to this file. They are built during static initialization, so
// another file's static initializers must not read them.
const std::string WEB_SITE = ORVESSA_WEB_SITE;
const std::string CONTACT_EMAIL = ORVESSA_CONTACT_EMAIL;
const std::string AUTHOR = ORVESSA_AUTHOR;

namespace {

constexpr double kHeaderSpacing = 8;  // points between the header's lines
constexpr double kHeaderInset = 6;    // points above and below the header
constexpr double kEmojiSize = 56;     // points

// The site's host name; the address itself should it have none (the build checks it).
std::string siteLabel() {
  // Both tests are needed: parsing can give no result, and an address that parses can still lack a
  // host, as a mailto address does.
  auto url = net::makeURL(WEB_SITE);
  return url && !url->host.empty() ? url->host : WEB_SITE;
}

// What the checker says of the last check, by the first rule that holds. The server's
// texts are shown shortened: the checker keeps them whole.
std::vector<ui::View> statusPart(const std::shared_ptr<Updater>& checker, bool en) {
  using namespace ui;
  // The reference serves this call only. The download button captures the shared pointer by value
  // instead, which keeps the checker alive for as long as the button's action exists.
  const Updater& u = *checker;
  // Tested before the status text, so a known newer release stays offered whatever the last check
  // reported, a failed one included.
  if (u.available()) {
    const std::string version = shownVersion(u.latest());
    return {Label(L(en, "Version " + version + " disponible", "Version " + version + " available"),
                  "arrow.down.circle.fill")
                .foreground(colors::green()),
            when(!u.notes().empty(), Caption(shownNotes(u.notes()))),
            Button(L(en, "Télécharger la mise à jour", "Download update"), [checker] { checker->openDownload(); })};
  }
  if (u.status() == "uptodate")
    return {Label(L(en, "Orvessa est à jour", "Orvessa is up to date"), "checkmark.circle")
                .foreground(colors::secondary())};
  if (u.status() == "failed")
    return {Caption(L(en, "Impossible de vérifier pour le moment.", "Couldn't check right now."))};
  // Any other status, "checking" among them, adds no row; the section then shows just the button
  // that body appends.
  return {};
}

}  // namespace

ui::View AboutTab::body(ui::Scope& scope) const {
  using namespace ui;
  const bool en = isEN(lang.get());
  // Watching ties the drawing to the checker's changes. Without it a finished check would leave
  // the old text and a disabled button on screen.
  if (upd) scope.watch(*upd);

  std::vector<View> updates;
  if (upd) {
    // statusPart dereferences its pointer untested, so this call has to stay inside the null test.
    updates = statusPart(upd, en);
    // Read once, so that the button's title and its disabled state agree within one drawing. Being
    // disabled, the button can't start a second check during the first.
    const bool checking = upd->status() == "checking";
    updates.push_back(Button(checking ? L(en, "Vérification…", "Checking…")
                                      : L(en, "Rechercher les mises à jour", "Check for updates"),
                             [checker = upd] { checker->check(); })
                          .disabled(checking));
  }

  // The switch shows whether the agent file exists now, not what "loginDisabled"
  // says; the key is what the next launch goes by.
  Binding<bool> atLogin{[] { return loginEnabled(); },
                        [](bool on) {
                          // The key holds the opposite of the switch: turning it on stores false,
                          // then installs the agent; turning it off stores true, then removes it.
                          storeBool("loginDisabled", !on);
                          if (on)
                            installLoginAgent();
                          else
                            removeLoginAgent();
                        }};

  // The rows in updates are moved into their section, so nothing after this may read them. The
  // picker stores the tags "auto", "fr" and "en", which must stay untranslated.
  return Form({
      Section(std::nullopt,
              {VStack(HAlign::center, kHeaderSpacing,
                      {Text("👆", {.font = systemFont(kEmojiSize)}),
                       Text("Orvessa", {.font = cg::Font{titleFont().size, cg::FontWeight::bold, false}}),
                       Text(L(en, "Multitouch pour écrans tactiles externes sur macOS",
                              "Multitouch for external touchscreens on macOS"),
                            {.color = colors::secondary()}),
                       Text("v" + APP_VERSION, {.font = captionFont(), .color = colors::secondary()})})
                   .frame(View::Flex{.maxWidth = infinity})
                   .padding(kHeaderInset, 0, kHeaderInset, 0)}),
      Section(L(en, "Mises à jour", "Updates"), std::move(updates)),
      Section(L(en, "Langue", "Language"),
              {Picker<std::string>(L(en, "Langue de l'interface", "Interface language"), lang.binding(),
                                   {{"auto", L(en, "Automatique", "Automatic")},
                                    {"fr", "Français"},
                                    {"en", "English"}})}),
      Section(L(en, "Système", "System"),
              {Toggle(L(en, "Lancer au démarrage", "Launch at login"), atLogin),
               Button(L(en, "🔄 Relancer Orvessa", "🔄 Restart Orvessa"), [] { relaunchApp(); })}),
      Section(L(en, "À propos", "About"),
              {Text(L(en,
                      "Orvessa lit directement le contrôleur tactile SiS (USB HID) et synthétise les gestes macOS "
                      "(défilement, zoom fluide, clics, Mission Control…). Conçu pour donner le multitouch à un écran "
                      "tactile externe.",
                      "Orvessa reads the SiS touch controller directly (USB HID) and synthesizes native macOS gestures "
                      "(scroll, fluid zoom, clicks, Mission Control…). Built to bring multitouch to an external "
                      "touchscreen."),
                    {.font = calloutFont(), .color = colors::secondary()}),
               Caption(L(en, "Auteur : ", "Author: ") + AUTHOR)}),
      Section(L(en, "Liens", "Links"), {Link(siteLabel(), WEB_SITE), Link(CONTACT_EMAIL, "mailto:" + CONTACT_EMAIL)}),
  });
}

}  // namespace orvessa
