// The scenario commands that use windows: pictures, and the controls of a window
// found by their text.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "ui/hosting.h"
#include "support/ui_fixture.h"
#include "tools/orvessa-sim/runner.h"

namespace {

using namespace ui;

// Gives scenario commands to a simtool::Runner against a window built here, without launching the
// program. The controls are bound to keys of the defaults store, so a command goes from its text
// to a control, through the binding to the store, and comes back as a "note defaults" line in
// `out`; error messages go to `err`. The notes read 0.000 because no scenario here waits.
struct Fixture {
  std::ostringstream out, err;
  // Stands after `out` because members are built in order of declaration and the runner is given
  // that stream.
  simtool::Runner runner{out};
  std::shared_ptr<ns::Window> window;

  // `more` goes below the controls every test uses.
  explicit Fixture(std::vector<View> more = {}) {
    sim::addDisplay(testing_support::builtinDisplay());
    AppStorage<bool> on("inertia", true);
    AppStorage<double> gain("scrollGain", 0.52);
    AppStorage<std::string> mode("deviceMode", "auto");
    AppStorage<std::string> vid("customVID", "");
    // Titled and nothing more: without the closable style there is no close button, which the
    // error case for `close` relies on.
    window = ns::Window::create({{100, 100}, {400, 300}}, ns::kWindowStyleMaskTitled, ns::kBackingStoreBuffered, false);
    window->setTitle("Réglages Orvessa");
    // The slider has no text of its own, so commands address it by the id "gain". The disabled
    // button and the two-line text serve the error and listing tests.
    std::vector<View> controls{Toggle("Inertie", on.binding()), Slider(gain.binding(), 0.15, 1.4).id("gain"),
                               Picker<std::string>("Dalle", mode.binding(), {{"auto", "Automatique"}, {"sis", "SiS"}}),
                               RoundedTextField("VID", vid.binding()), Button("Effacer", [] {}).disabled(true),
                               Text("Ligne 1\nLigne 2")};
    controls.insert(controls.end(), more.begin(), more.end());
    window->setContentView(std::make_shared<HostingView>(VStack(HAlign::leading, {}, std::move(controls))));
    // Commands look for windows on screen, so this one has to be shown before the first run.
    window->makeKeyAndOrderFront();
  }
  int run(const std::string& text) { return runner.run(text, "t.scn", err); }
};

TEST(WindowCommands, UseAWindowsControlsByTheirText) {
  Fixture f;
  // The first and last commands name the window; the others leave it out and act on the fixture's
  // one window.
  ASSERT_EQ(f.run("toggle window=\"Réglages Orvessa\" Inertie off\n"
                  "slide gain 0.8\n"
                  "pick Dalle SiS\n"
                  "type VID \"0457\"\n"
                  "screenshot window=\"Réglages Orvessa\" settings.png\n"),
            0)
      << f.err.str();
  auto& store = defaults::Store::standard();
  EXPECT_EQ(store.object("inertia"), defaults::Value{false});
  EXPECT_EQ(store.doubleForKey("scrollGain"), 0.8);
  EXPECT_EQ(store.stringForKey("deviceMode"), "sis");
  EXPECT_EQ(store.stringForKey("customVID"), "0457");
  // One note for each setting changed: the typed text is written once as a whole, not letter by
  // letter, and the picture changes no setting.
  EXPECT_EQ(f.out.str(),
            "0.000 note defaults inertia=false\n"
            "0.000 note defaults scrollGain=0.8\n"
            "0.000 note defaults deviceMode=\"sis\"\n"
            "0.000 note defaults customVID=\"0457\"\n"
            "0.000 note screenshot settings.png\n");
  EXPECT_TRUE(std::filesystem::exists(std::string(std::getenv("ORVESSA_SIM_OUTPUT") ? std::getenv("ORVESSA_SIM_OUTPUT")
                                                                                      : ".") +
                                      "/settings.png"));
}

TEST(WindowCommands, DragPressesASlidersThumbMovesItInEvenStepsAndReleasesItAtTheValue) {
  Fixture f;
  // The second drag gives no steps= and gets five; it starts at 1.4, where the first one ended.
  ASSERT_EQ(f.run("drag gain 1.4 steps=4\n"
                  "drag window=\"Réglages Orvessa\" gain 0.15\n"),
            0)
      << f.err.str();
  // 0.52 to 1.4 in four steps of 0.22, then back to 0.15 in five of 0.25: one write a step.
  std::vector<double> written;
  std::istringstream lines(f.out.str());
  for (std::string line; std::getline(lines, line);) {
    const std::string prefix = "0.000 note defaults scrollGain=";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    written.push_back(std::stod(line.substr(prefix.size())));
  }
  const double expected[] = {0.74, 0.96, 1.18, 1.4, 1.15, 0.9, 0.65, 0.4, 0.15};
  // Four and five writes make nine, so neither the press nor the release adds one.
  ASSERT_EQ(written.size(), std::size(expected));
  for (std::size_t i = 0; i < written.size(); ++i) EXPECT_NEAR(written[i], expected[i], 1e-9) << i;
  // Exact here, where the steps are allowed 1e-9: the final value must be the one asked for, with
  // no rounding left from the steps.
  EXPECT_EQ(defaults::Store::standard().doubleForKey("scrollGain"), 0.15);
}

TEST(WindowCommands, ControlsListsEachControlInReadingOrderWithWhatItShows) {
  Fixture f;
  ASSERT_EQ(f.run("controls window=\"Réglages Orvessa\"\n"), 0) << f.err.str();
  // The slider's text is empty because an id is not a label, and the picker shows the entry's text
  // rather than its tag "auto". The line break inside the last text is printed as a backslash and
  // an n.
  EXPECT_EQ(f.out.str(),
            "0.000 control toggle \"Inertie\" on\n"
            "0.000 control slider \"\" value=\"0.52\"\n"
            "0.000 control picker \"Dalle\" value=\"Automatique\"\n"
            "0.000 control field \"VID\" value=\"\"\n"
            "0.000 control button \"Effacer\" disabled\n"
            "0.000 control text \"Ligne 1\\nLigne 2\"\n");  // one line each
}

// A quoted text is a text whatever it holds: an '=' makes no option of it, \" is a
// quote, \\ a backslash, and a '#' starts no comment.
TEST(WindowCommands, QuotedTextsHoldEqualsSignsQuotesBackslashesAndHashes) {
  Fixture f({Toggle("Appui fort = clic droit", AppStorage<bool>("hardPress", false).binding())});
  ASSERT_EQ(f.run("toggle \"Appui fort = clic droit\" on\n"
                  "toggle window=\"Réglages Orvessa\" \"Appui fort = clic droit\" off  # and back\n"
                  "type VID \"say \\\"hi\\\" # \\\\ done\"\n"),
            0)
      << f.err.str();
  EXPECT_EQ(f.out.str(),
            "0.000 note defaults hardPress=true\n"
            "0.000 note defaults hardPress=false\n"
            "0.000 note defaults customVID=\"say \"hi\" # \\ done\"\n");
}

TEST(WindowCommands, EachWriteAndRemovalOfTheStoreIsANote) {
  Fixture f;
  ASSERT_EQ(f.run("defaults write lang -string \"en GB\"\n"
                  "defaults write paused -bool yes\n"
                  "defaults write scrollGain -float 1e-7\n"
                  "defaults delete lang\n"
                  "defaults delete never\n"),
            0)
      << f.err.str();
  // A removal is noted with a minus before the key, also for `never`, which this scenario never
  // wrote.
  EXPECT_EQ(f.out.str(),
            "0.000 note defaults lang=\"en GB\"\n"
            "0.000 note defaults paused=true\n"
            "0.000 note defaults scrollGain=1e-07\n"
            "0.000 note defaults -lang\n"
            "0.000 note defaults -never\n");
}

TEST(WindowCommands, AWrongControlStopsTheScenarioWithTheReason) {
  // In the unterminated row the \" belongs to the text, so nothing closes the quote. The quoted
  // "Inertie=on" is looked up whole as a control's text instead of being read as an option.
  const std::pair<const char*, const char*> cases[] = {
      {"click Nothing\n", "t.scn:1: no control 'Nothing' in window 'Réglages Orvessa'\n"},
      {"click window=Other Inertie\n", "t.scn:1: no window 'Other' on screen\n"},
      {"click Effacer\n", "t.scn:1: control 'Effacer' is disabled\n"},
      {"pick Dalle Generic\n", "t.scn:1: no entry 'Generic' in 'Dalle'\n"},
      {"toggle Dalle on\n", "t.scn:1: 'Dalle' is not a switch\n"},
      {"toggle Inertie maybe\n", "t.scn:1: toggle ... on|off\n"},
      {"toggle \"Inertie=on\" on\n", "t.scn:1: no control 'Inertie=on' in window 'Réglages Orvessa'\n"},
      {"type VID \"0457\\\"\n", "t.scn:1: unterminated quote\n"},
      {"screenshot display=9 x.png\n", "t.scn:1: cannot save x.png\n"},
      {"close\n", "t.scn:1: window 'Réglages Orvessa' has no close button\n"},
      {"close window=Other\n", "t.scn:1: no window 'Other' on screen\n"},
      {"controls extra\n", "t.scn:1: unexpected word 'extra'\n"},
      {"wheel\n", "t.scn:1: wheel [window=\"TITLE\"] POINTS | wheel at=X,Y POINTS\n"},
      {"wheel at=5 10\n", "t.scn:1: bad point '5' (X,Y)\n"},
      {"drag Inertie 0.5\n", "t.scn:1: 'Inertie' is not a slider\n"},
      {"drag gain 0.5 steps=0\n", "t.scn:1: steps out of range: 0\n"},
      {"drag window=\"Réglages Orvessa\" gain\n", "t.scn:1: drag [window=\"TITLE\"] \"TEXT\" VALUE [steps=N]\n"},
      {"wheel far\n", "t.scn:1: bad distance 'far'\n"},
  };
  for (const auto& [text, message] : cases) {
    // New for each row, because `err` collects and a later message would be added to the earlier
    // ones.
    Fixture f;
    EXPECT_EQ(f.run(text), 2) << text;
    EXPECT_EQ(f.err.str(), message) << text;
  }
}

}  // namespace
