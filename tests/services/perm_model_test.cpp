// The permissions model reads both permissions only when told, writes both on every
// read, and polls while asked to, in the run loop's default mode only.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/hid.h"
#include "platform/runloop.h"
#include "platform/sim/desktop.h"
#include "services/perm_model.h"
#include "support/sim_fixture.h"

namespace {

using namespace orvessa;

class PermModelTest : public testing_support::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    model.subscribe([this] { seen.emplace_back(model.inputMon(), model.axTrust()); });
  }
  // Each refresh publishes twice; what a poll did over a while is the number of refreshes.
  std::size_t refreshesAfter(double seconds) {
    const std::size_t before = seen.size();
    sim::advance(seconds);
    return (seen.size() - before) / 2;
  }

  PermModel model;
  std::vector<std::pair<bool, bool>> seen;  // (inputMon, axTrust) at each publication
};

TEST_F(PermModelTest, NothingIsReadUntilTheFirstRefreshWhichWritesBothInOrderEveryTime) {
  EXPECT_FALSE(model.inputMon());  // the system grants both
  EXPECT_FALSE(model.axTrust());
  EXPECT_FALSE(model.allGood());
  EXPECT_EQ(refreshesAfter(10), 0u);

  model.refresh();
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, false}, {true, true}}));
  EXPECT_TRUE(model.allGood());
  model.refresh();  // unchanged, told again
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(PermModelTest, OnlyAGrantedAccessCountsForInputMonitoring) {
  struct Case {
    hid::AccessType access;
    bool trusted;
    bool inputMon, allGood;
  };
  const Case cases[] = {
      {hid::kIOHIDAccessTypeGranted, true, true, true},
      {hid::kIOHIDAccessTypeDenied, true, false, false},
      {hid::kIOHIDAccessTypeUnknown, true, false, false},
      {hid::kIOHIDAccessTypeGranted, false, true, false},
  };
  for (const auto& c : cases) {
    sim::setInputMonitoringAccess(c.access);
    sim::setAccessibility(c.trusted);
    model.refresh();
    EXPECT_EQ(model.inputMon(), c.inputMon) << c.access;
    EXPECT_EQ(model.axTrust(), c.trusted) << c.access;
    EXPECT_EQ(model.allGood(), c.allGood) << c.access;
  }
}

TEST_F(PermModelTest, OnePollAtATimeEveryPeriodUntilStopped) {
  model.stop();  // nothing runs: nothing happens
  EXPECT_TRUE(seen.empty());
  model.start();
  model.start();  // replaces the first poll
  EXPECT_EQ(seen.size(), 4u);  // each start refreshes at once
  EXPECT_EQ(refreshesAfter(1.19), 0u);
  EXPECT_EQ(refreshesAfter(0.01), 1u);
  EXPECT_EQ(refreshesAfter(1.2 * 5), 5u);

  sim::setAccessibility(false);
  EXPECT_EQ(refreshesAfter(1.2), 1u);
  EXPECT_FALSE(model.axTrust());  // followed without anyone asking

  model.stop();
  EXPECT_EQ(refreshesAfter(10), 0u);
  model.stop();
  EXPECT_EQ(refreshesAfter(10), 0u);
}

TEST_F(PermModelTest, TheTicksPauseWhileTheRunLoopIsInAnotherMode) {
  model.start();
  const std::size_t before = seen.size();
  sim::advanceInMode(rl::kModalPanelMode, 5);
  EXPECT_EQ(seen.size(), before);
  EXPECT_GE(refreshesAfter(1.2), 1u);  // back in the default mode it goes on
}

TEST_F(PermModelTest, AModelThatGoesEndsItsPoll) {
  // A poll left running by the model that went would refresh the one made in its place.
  std::optional<PermModel> slot;
  slot.emplace().start();
  slot.reset();
  slot.emplace();
  int published = 0;
  slot->subscribe([&] { ++published; });
  sim::advance(5);
  EXPECT_EQ(published, 0);
}

TEST_F(PermModelTest, ASettingsPaneOpensAtItsAnchorAsGiven) {
  openSettingsPane("Privacy_ListenEvent");
  openSettingsPane("Privacy_Accessibility");
  EXPECT_EQ(sim::openedURLs(),
            (std::vector<std::string>{"x-apple.systempreferences:com.apple.preference.security?Privacy_ListenEvent",
                                      "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"}));
}

}  // namespace
