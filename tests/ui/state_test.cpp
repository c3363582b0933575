// View-local state lives as long as the view keeps its place and identity, and the
// appear and disappear actions mark each stay on screen once.
#include <gtest/gtest.h>

#include "ui/view.h"
#include "support/ui_fixture.h"

namespace {

using namespace ui;
using testing_support::UiTest;

struct Clicker {
  std::string name;
  View body(Scope& s) const {
    auto count = s.state<int>("count", 0);
    return Button(name + " " + std::to_string(count()), [count] { count.set(count() + 1); });
  }
};

// Two pages: a tab picker (view-local too) chooses which one exists; B's identity
// is the value of a setting.
struct Pages {
  View body(Scope& s) const {
    auto tab = s.state<int>("tab", 0);
    const std::string identity = AppStorage<std::string>("profile", "x").get();
    View page = tab() == 0 ? component(Clicker{"A"}) : Text("autre page");
    return VStack(HAlign::center, {}, {Button("page", [tab] { tab.set(1 - tab()); }), component(Clicker{"B"}).id(identity),
                                       page});
  }
};

class StateTest : public UiTest {};

TEST_F(StateTest, StateSurvivesRedrawsAndIsLostWhenItsViewIsDiscarded) {
  show(component(Pages{}));
  control("A 0").press();
  control("A 1").press();
  control("B 0").press();
  store().set("lang", std::string("en"));  // a redraw for another reason
  sim::runPending();
  EXPECT_TRUE(sim::findControl(*window, "A 2"));
  EXPECT_TRUE(sim::findControl(*window, "B 1"));

  control("page").press();  // A leaves the tree with its state
  EXPECT_TRUE(sim::findControl(*window, "autre page"));
  control("page").press();
  EXPECT_TRUE(sim::findControl(*window, "A 0"));
  EXPECT_TRUE(sim::findControl(*window, "B 1"));  // B stayed in place all along
}

TEST_F(StateTest, ANewIdentityDiscardsTheOldViewWithItsState) {
  show(component(Pages{}));
  control("B 0").press();
  control("A 0").press();
  store().set("profile", std::string("y"));
  sim::runPending();
  EXPECT_TRUE(sim::findControl(*window, "B 0"));
  EXPECT_TRUE(sim::findControl(*window, "A 1"));  // its neighbour keeps its own
}

struct Watched {
  std::string* log;
  View body(Scope& s) const {
    auto shown = s.state<bool>("shown", true);
    std::string* l = log;
    return VStack(HAlign::center, {},
                  {Button("switch", [shown] { shown.set(!shown()); }),
                   when(shown(), Text("card").onAppear([l] { *l += "+"; }).onDisappear([l] { *l += "-"; }))});
  }
};

TEST_F(StateTest, AppearAndDisappearRunOncePerStayOnScreen) {
  std::string log;
  show(component(Watched{&log}));
  EXPECT_EQ(log, "+");
  store().set("lang", std::string("fr"));  // redraws do not count as appearing again
  sim::runPending();
  EXPECT_EQ(log, "+");
  control("switch").press();
  EXPECT_EQ(log, "+-");
  control("switch").press();
  EXPECT_EQ(log, "+-+");
  window->orderOut();  // the window leaving the screen takes its views with it
  EXPECT_EQ(log, "+-+-");
  window->orderFrontRegardless();
  sim::displayPending();
  EXPECT_EQ(log, "+-+-+");
}

TEST_F(StateTest, AViewBuiltBeforeItsWindowIsShownHasNotAppeared) {
  std::string log;
  auto host = std::make_shared<HostingView>(component(Watched{&log}));
  host->setFrame({{0, 0}, {200, 100}});
  EXPECT_GT(host->fittingSize().height, 0);
  EXPECT_EQ(log, "");
}

struct Rows {
  View body(Scope&) const {
    std::vector<std::string> names;
    for (const char* n : {"hid", "mouse", "pen"})
      if (AppStorage<bool>(std::string("show.") + n, true).get()) names.push_back(n);
    return VStack(HAlign::leading, {},
                  {ForEach(names, [](const std::string& n) { return n; },
                           [](const std::string& n) { return component(Clicker{n}); })});
  }
};

TEST_F(StateTest, ListRowsKeepTheirStateByTheirElementsIdentifierNotTheirPlace) {
  show(component(Rows{}));
  control("mouse 0").press();
  control("pen 0").press();
  control("pen 1").press();
  store().set("show.hid", false);  // the rows below move up one place
  sim::runPending();
  EXPECT_FALSE(sim::findControl(*window, "hid 0"));
  EXPECT_TRUE(sim::findControl(*window, "mouse 1"));
  EXPECT_TRUE(sim::findControl(*window, "pen 2"));
  EXPECT_EQ(control("mouse 1").identifier, "mouse");
}

}  // namespace
