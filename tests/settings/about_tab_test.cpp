// The About tab shows the checker's state as it changes, switches the language, and
// drives start at login from the agent file's existence, writing "loginDisabled"
// before it installs or removes the agent.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/state.h"
#include "platform/sim/defaults_control.h"
#include "platform/sim/workspace_control.h"
#include "services/login_agent.h"
#include "services/updater.h"
#include "settings/about_tab.h"
#include "support/settings_fixture.h"
#include "tests/support/local_server.h"

namespace {

using namespace orvessa;
using testing_support::SettingsWindowTest;
namespace fs = std::filesystem;

class AboutTabTest : public SettingsWindowTest {
 protected:
  // The Updates section's controls, with a mark on those disabled.
  std::vector<std::string> updates() {
    // Collects what lies between the "Updates" and "Language" headings. The flag is set after the
    // line that collects, which keeps the heading itself out. The headings are compared in
    // English, so the tab must be open in that language.
    std::vector<std::string> out;
    bool in = false;
    for (const auto& c : shown()) {
      if (c.role == "text" && c.label == "Language") break;
      if (in) out.push_back(c.role + " " + c.label + (c.enabled ? "" : " (disabled)"));
      if (c.role == "text" && c.label == "Updates") in = true;
    }
    return out;
  }
};

TEST_F(AboutTabTest, TheUpdatesSectionFollowsTheCheckersStateByTheFirstRuleThatHolds) {
  struct Case {
    bool available;
    const char* status;
    const char* notes;
    std::vector<std::string> shown;
  };
  const std::string check = "button Check for updates", checking = "button Checking… (disabled)";
  // An available update is announced whatever the status says, so "uptodate" next to it shows no
  // such message. The status still decides the check button, which is disabled only while
  // checking. Notes appear only with an available update, and empty notes take no row.
  const Case cases[] = {
      {true, "checking", "Faster.",
       {"label Version 1.0.1 available", "text Faster.", "button Download update", checking}},
      {true, "uptodate", "", {"label Version 1.0.1 available", "button Download update", check}},
      {false, "uptodate", "Faster.", {"label Orvessa is up to date", check}},
      {false, "failed", "", {"text Couldn't check right now.", check}},
      {false, "checking", "", {checking}},
      {false, "", "Faster.", {check}},
  };
  openTab("About", "en");
  for (const auto& c : cases) {
    updater->latest = std::string("1.0.1");
    updater->notes = std::string(c.notes);
    updater->available = c.available;
    updater->status = std::string(c.status);
    // The window is redrawn from the run loop, so the four changes above are shown together here.
    sim::runPending();
    EXPECT_EQ(updates(), c.shown) << c.available << " " << c.status;
  }
  // The last case left no update available, and the download button exists only with one.
  updater->available = true;
  updater->status = std::string("");
  updater->url = "https://orvessa.com/1.0.1.dmg";
  sim::runPending();
  control("Download update", "button").press();
  EXPECT_EQ(sim::openedURLs(), std::vector<std::string>{"https://orvessa.com/1.0.1.dmg"});
}

TEST_F(AboutTabTest, ACheckStartedHereShowsCheckingUntilItsOutcome) {
  sim::LocalServer server{ORVESSA_UPDATE_HOST};
  server.serve();
  server.reply(R"({"version":"1.0"})");
  openTab("About", "en");
  // Nothing has been pressed yet: opening the tab made the first check by itself, which is why the
  // reply was set before.
  EXPECT_EQ(updates(), (std::vector<std::string>{"label Orvessa is up to date", "button Check for updates"}));
  server.reply(R"({"version":"1.2","url":"https://orvessa.com/1.2.dmg","notes":""})");
  control("Check for updates", "button").press();
  // Read before the loop runs, so this is the state between the press and the reply.
  EXPECT_EQ(updates(), std::vector<std::string>{"button Checking… (disabled)"});
  sim::runPending();
  EXPECT_EQ(updates(), (std::vector<std::string>{"label Version 1.2 available", "button Download update",
                                                 "button Check for updates"}));
  // A newer version found stays on show while the next check runs.
  server.reply(R"({"version":"1.0"})");
  control("Check for updates", "button").press();
  EXPECT_EQ(updates(), (std::vector<std::string>{"label Version 1.2 available", "button Download update",
                                                 "button Checking… (disabled)"}));
  sim::runPending();
  // One request from opening the tab and one for each of the two presses.
  EXPECT_EQ(server.requests(), 3);
}

TEST_F(AboutTabTest, AReplysLongTextsShowShortenedWhileTheCheckerKeepsThemWhole) {
  sim::LocalServer server{ORVESSA_UPDATE_HOST};
  server.serve();
  // The second piece is far too long for an integer, and the version still counts as newer than
  // 1.0 because 2 is greater than 1.
  const std::string version = "2." + std::string(200'000, '1');  // newer: its second piece reads 0
  // notes is the text as the checker should hold it, escaped the same text as JSON carries it: a
  // raw line break is not allowed inside a JSON string, so it is sent as a backslash and an n.
  std::string notes, escaped;
  for (int i = 0; i < 120'000; ++i) {
    notes += "Corrections et améliorations.\n";
    escaped += "Corrections et améliorations.\\n";
  }
  server.reply(R"({"version":")" + version + R"(","notes":")" + escaped + R"("})");
  openTab("About", "en");
  control("Check for updates", "button").press();
  sim::runPending();
  EXPECT_EQ(updater->latest(), version);
  EXPECT_EQ(updater->notes(), notes);
  std::string nineteen;
  for (int i = 0; i < 19; ++i) nineteen += "Corrections et améliorations.\n";
  // The version is cut to 64 characters: "2.", 61 digits and the ellipsis. The notes are cut by
  // lines, not by length: 20 lines of 30 characters come to only about 600, so the 20th line ends
  // with the ellipsis.
  EXPECT_EQ(updates(), (std::vector<std::string>{"label Version 2." + std::string(61, '1') + "… available",
                                                 "text " + nineteen + "Corrections et améliorations.…",
                                                 "button Download update", "button Check for updates"}));
}

TEST_F(AboutTabTest, TheHeaderTheLinksAndTheLanguagePickerWhichRelabelsEveryViewAtOnce) {
  openTab("Infos", "fr");
  EXPECT_EQ(control("v" + APP_VERSION).role, "text");
  // Spelled out in full, since the check above would follow whatever APP_VERSION holds.
  EXPECT_EQ(control("v1.0").role, "text") << "the letter v, then the version, no blank";
  EXPECT_EQ(control("Auteur : " + AUTHOR).role, "text");
  auto picker = control("Langue de l'interface", "picker");
  EXPECT_EQ(picker.value, "Français");
  EXPECT_EQ(picker.options, (std::vector<std::string>{"Automatique", "Français", "English"}));

  // The contact link is pressed first and the loop then presses the other link, which fixes the
  // order of the two opened addresses.
  control(CONTACT_EMAIL, "link").press();
  auto site = shown();
  for (const auto& c : site)
    if (c.role == "link" && c.label != CONTACT_EMAIL) c.press();
  EXPECT_EQ(sim::openedURLs(), (std::vector<std::string>{"mailto:" + CONTACT_EMAIL, WEB_SITE}));
  ASSERT_TRUE(WEB_SITE.starts_with("https://"));

  ASSERT_TRUE(picker.pick("English"));
  sim::runPending();
  EXPECT_EQ(store().stringForKey("lang"), "en");
  auto en = control("Interface language", "picker");
  // Only the automatic entry is translated. Each language keeps its own name, so it can be found
  // from either language.
  EXPECT_EQ(en.options, (std::vector<std::string>{"Automatic", "Français", "English"}));
  EXPECT_EQ(en.value, "English");
  for (const char* title : {"Updates", "Language", "System", "About", "Links"})
    EXPECT_EQ(control(title, "text").label, title);
  EXPECT_TRUE(control("About", "tab").selected) << "the strip relabelled too";
  // The window's title keeps the French it was opened with, unlike the tab strip and the headings.
  EXPECT_EQ(window().title(), "Réglages Orvessa");
}

TEST_F(AboutTabTest, TheLoginSwitchWritesLoginDisabledFirstThenRemovesOrInstallsTheAgent) {
  std::vector<std::string> order;  // each write of the key, with whether the agent file then existed
  // The sink is called at each write and looks for the agent file at that very moment. "true file"
  // therefore means that the key was written while the agent was still installed, and "false no
  // file" that it was written before the agent came back.
  sim::setDefaultsSink([&](std::string_view key, const std::optional<defaults::Value>& v) {
    if (key == "loginDisabled" && v)
      order.push_back(std::string(std::get<bool>(*v) ? "true" : "false") + (loginEnabled() ? " file" : " no file"));
  });
  openTab("About", "en");
  ASSERT_TRUE(loginEnabled()) << "the first launch installed it";
  EXPECT_EQ(control("Launch at login", "switch").value, "on");

  control("Launch at login", "switch").toggle(false);
  sim::runPending();
  EXPECT_FALSE(fs::exists(AGENT_PLIST));
  EXPECT_EQ(control("Launch at login", "switch").value, "off");
  control("Launch at login", "switch").toggle(true);
  sim::runPending();
  EXPECT_TRUE(fs::exists(AGENT_PLIST));
  EXPECT_EQ(control("Launch at login", "switch").value, "on");
  // The sink refers to the local order, so it is removed before that goes out of scope.
  sim::setDefaultsSink(nullptr);
  EXPECT_EQ(order, (std::vector<std::string>{"true file", "false no file"}));
  // Switching on again stores false; the key is not removed.
  EXPECT_EQ(store().object("loginDisabled"), defaults::Value{false});
}

TEST_F(AboutTabTest, WithTheAgentFileRemovedElsewhereTheSwitchReadsOffAndNothingIsWritten) {
  boot("en");
  open();
  // Removed after the launch has installed it and before the tab is selected, so the switch has to
  // read the file as the tab appears.
  fs::remove(AGENT_PLIST);
  // Taken after start-up and opening, so a difference later could only come from showing the tab.
  const auto keys = store().keys();
  selectTab("About");
  EXPECT_EQ(control("Launch at login", "switch").value, "off");
  EXPECT_EQ(store().keys(), keys);
  EXPECT_FALSE(store().has("loginDisabled"));
}

TEST_F(AboutTabTest, TheRestartButtonOnlyAsksTheServiceManager) {
  openTab("About", "en");
  const auto keys = store().keys();
  // With -k launchctl ends the running instance before starting it again. The button leaves this
  // to launchd and stores nothing itself.
  EXPECT_EQ(runsDuring([&] { control("🔄 Restart Orvessa", "button").press(); }),
            std::vector<std::string>{"/bin/launchctl kickstart -k gui/501/com.orvessa.gestures"});
  EXPECT_EQ(store().keys(), keys);
}

}  // namespace
