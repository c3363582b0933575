// The program as a process of the simulated desktop: an exit or terminate ends it,
// what it owned goes and the world stays, and it can be started again afresh.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/overlay.h"
#include "platform/appkit.h"
#include "platform/runloop.h"
#include "platform/sim/events_control.h"
#include "platform/sim/hid_control.h"
#include "platform/sim/appkit_control.h"
#include "platform/sim/workspace_control.h"
#include "platform/system.h"
#include "platform/workspace.h"
#include "support/sim_fixture.h"

namespace {

using namespace orvessa;
using testing_support::builtinDisplay;

// The exit sink records each status, so a test can check both how the program ended and that it
// ended only once. The display and the controller are in place before any launch, as a program
// starting up would find them.
class ProgramLife : public testing_support::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    sim::addDisplay(builtinDisplay());
    sim::attachHidDevice(sim::sisController());
    sim::setExitSink([this](int status) { exits.push_back(status); });
  }

  // A tap on the SiS controller, as the device sends it: one finger, then none.
  void tap() {
    // Time advances 10 ms after each report, so the finger is seen down before it is seen lifted.
    for (const auto& report : {sim::sisReport({{1000, 1000}}, 1), sim::sisReport({}, 0)}) {
      sim::sendHidReport("sis", report.data(), report.size());
      sim::advance(0.01);
    }
  }

  std::vector<int> exits;
};

TEST_F(ProgramLife, AnExitEndsTheProgramAndEverythingItOwnedButNotTheWorld) {
  // The setting is stored before the launch so that the program starts with it. It also serves at
  // the end as proof that stored settings outlive the program.
  store().set("feedback", true);
  ASSERT_FALSE(launch({"--debug"}).exited);
  sim::runPending();
  ASSERT_TRUE(deviceConnected);
  tap();
  // These checks come before the exit because an empty list afterwards proves nothing unless there
  // was something to remove.
  ASSERT_FALSE(sim::postedEvents().empty()) << "a tap clicks";
  ASSERT_FALSE(sim::visibleWindows().empty()) << "the overlay shows the finger";
  bool observed = false;
  ws::addObserver(ws::kDidActivateApplicationNotification, [&](const ws::Notification&) { observed = true; });
  bool lateBlockRan = false;
  rl::asyncAfter(5, [&] { lateBlockRan = true; });
  // The exit falls at 1 s and the late block at 5 s. The first advance of 2 s reaches only the
  // exit; the later one of 10 s goes well past the block's time.
  rl::asyncAfter(1, [] { sys::exitProcess(3); });

  sim::advance(2);
  EXPECT_EQ(exits, std::vector<int>{3});
  EXPECT_FALSE(sim::programRunning());
  EXPECT_FALSE(sim::runLoopRunning());
  EXPECT_TRUE(sim::windows().empty()) << "its windows went with it";
  EXPECT_TRUE(ws::runningApplicationsWithBundleIdentifier("com.orvessa.gestures").empty());

  // The count is taken after the exit, so the tap, the activation and the 10 s that follow must
  // not add a single line.
  const std::size_t lines = sim::stderrLines().size();
  sim::clearPostedEvents();
  tap();  // no manager of the ended program hears the device
  sim::addApp({"com.example.editor", "Editor", ws::ActivationPolicy::regular, 4242});
  sim::activateApp(4242);
  sim::advance(10);
  EXPECT_TRUE(sim::postedEvents().empty());
  EXPECT_EQ(sim::stderrLines().size(), lines);
  EXPECT_FALSE(observed);
  EXPECT_FALSE(lateBlockRan) << "what the ended run queued never runs";

  // The world stayed: the display, the device, the settings file.
  EXPECT_EQ(sim::displays().size(), 1u);
  EXPECT_EQ(sim::hidDeviceNames(), std::vector<std::string>{"sis"});
  EXPECT_EQ(store().object("feedback"), defaults::Value{true});
}

TEST_F(ProgramLife, AStartedAgainProgramRunsItsStartUpFromTheFirstStep) {
  ASSERT_FALSE(launch({"--debug"}).exited);
  sim::runPending();
  // Queued, so that terminate() is called from the running program's loop and not from the test
  // around it.
  rl::async([] { ns::Application::shared().terminate(); });
  sim::runPending();
  ASSERT_EQ(exits, std::vector<int>{0});
  // The device stays attached and keeps its list of feature reports across runs, so the second
  // start is measured against this count.
  const auto wakes = sim::featureReports("sis").size();

  sim::clearPostedEvents();
  ASSERT_FALSE(launch({"--debug"}).exited) << "the ended copy is no other running copy";
  sim::runPending();
  EXPECT_TRUE(deviceConnected) << "a fresh manager matched the device again";
  EXPECT_EQ(sim::featureReports("sis").size(), wakes + 1) << "and woke it";
  const auto lines = sim::stderrLines();
  // The captured output also spans both runs: one such line per start makes two.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "DEBUG : touche l'écran, j'affiche les doigts détectés."), 2);
  tap();
  EXPECT_FALSE(sim::postedEvents().empty()) << "the touch path runs in the new process";
}

TEST_F(ProgramLife, AnExitInsideAnInputActionLeavesTheRestOfTheActionUnrun) {
  ASSERT_FALSE(launch({"--debug"}).exited);
  auto window = ns::Window::create({{100, 100}, {200, 100}}, ns::kWindowStyleMaskTitled, ns::kBackingStoreBuffered,
                                   false);
  // The exit must unwind out of mouseDown() without returning to it, so the line after it stays
  // unreached. The flag is held by pointer because the test reads it after the program and its
  // window are gone.
  struct Quitter : ns::View {
    bool* after;
    explicit Quitter(bool* a) : after(a) {}
    void mouseDown(cg::Point) override {
      sys::exitProcess(7);
      *after = true;
    }
  };
  bool after = false;
  window->setContentView(std::make_shared<Quitter>(&after));
  window->makeKeyAndOrderFront();
  // The point lies inside the window, which spans 100 to 300 across and 100 to 200 up. The click
  // still counts as delivered although the program ended in the middle of it.
  EXPECT_TRUE(sim::clickAt({150, 150}));
  EXPECT_FALSE(after);
  EXPECT_EQ(exits, std::vector<int>{7});
  EXPECT_FALSE(sim::programRunning());
}

TEST_F(ProgramLife, TheSingleInstanceExitIsAnEndOfTheProgramToo) {
  // Any process ID other than the program's own makes this entry another running copy.
  sim::addApp({"com.orvessa.gestures", "Orvessa", ws::ActivationPolicy::accessory, sys::pid() + 1});
  auto result = launch({"--debug"});
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.status, 0);
  // The exit during launch reaches the sink as well as the returned result, and does so once.
  EXPECT_EQ(exits, std::vector<int>{0});
  EXPECT_FALSE(sim::programRunning());
}

}  // namespace
