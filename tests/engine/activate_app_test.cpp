// Bringing the application under a point to the front, from the window list.
#include "engine/synth.h"
#include "platform/sim/workspace_control.h"
#include "platform/workspace.h"
#include "support/sim_fixture.h"

namespace {

using namespace orvessa;
using testing_support::SimTest;

constexpr std::int32_t kBehind = 101, kFront = 102;

// Two applications run, but at first only Behind has a window, 800 by 600 from the origin. Windows
// that a test adds later lie in front of it.
class ActivateAppTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    sim::addApp({"com.example.behind", "Behind", ws::ActivationPolicy::regular, kBehind});
    sim::addApp({"com.example.front", "Front", ws::ActivationPolicy::regular, kFront});
    sim::addWindow(kBehind, {{0, 0}, {800, 600}});
  }
  // The fixture puts no application in front, so an empty result means that nothing was activated.
  static std::optional<std::int32_t> frontmost() {
    auto app = ws::frontmostApplication();
    return app ? std::optional(app->processIdentifier) : std::nullopt;
  }
};

TEST_F(ActivateAppTest, TheFrontMostNormalWindowUnderThePointDecides) {
  sim::addWindow(kFront, {{100, 100}, {200, 200}});
  sim::addWindow(kFront, {{0, 0}, {1512, 24}}, 24);  // the menu bar's layer
  // This point lies in both normal windows and the front one wins. The next, (50, 50), is outside
  // the window that starts at (100, 100), so the search goes on to the one behind.
  activateAppAt({150, 150});
  EXPECT_EQ(frontmost(), kFront);
  activateAppAt({50, 50});
  EXPECT_EQ(frontmost(), kBehind);
}

TEST_F(ActivateAppTest, PointsOnlyUnderOtherLayersOrNoWindowActivateNothing) {
  sim::addWindow(kFront, {{0, 900}, {1512, 82}}, 20);  // the Dock
  // The first point is in the Dock's window alone and the second is right of every window. The
  // last two lie exactly on the right and bottom edges of Behind's window, at x 800 and y 600,
  // which count as outside.
  for (cg::Point q : {cg::Point{10, 950}, cg::Point{900, 50}, cg::Point{800, 10}, cg::Point{10, 600}})
    activateAppAt(q);
  EXPECT_EQ(frontmost(), std::nullopt);
}

TEST_F(ActivateAppTest, AnOwnerThatHasQuitEndsTheSearch) {
  sim::addWindow(kFront, {{0, 0}, {400, 400}});
  sim::removeApp(kFront);  // its window is still listed
  // Behind's window also covers this point and its owner still runs, yet it is not tried.
  activateAppAt({10, 10});
  EXPECT_EQ(frontmost(), std::nullopt);
}

TEST_F(ActivateAppTest, DescriptionsWithoutAUsableLayerOwnerOrBoundsAreSkipped) {
  auto bounds = cg::rectCreateDictionaryRepresentation({{0, 0}, {400, 400}});
  // Each entry breaks one thing: a layer stored as a floating number, an owner too large for 32
  // bits, an owner stored as text, no bounds, bounds without a height, and no layer.
  const cg::WindowInfo odd[] = {
      {{cg::kWindowLayer, 0.0}, {cg::kWindowOwnerPID, std::int64_t{kFront}}, {cg::kWindowBounds, bounds}},
      {{cg::kWindowLayer, std::int64_t{0}}, {cg::kWindowOwnerPID, std::int64_t{1} << 40}, {cg::kWindowBounds, bounds}},
      {{cg::kWindowLayer, std::int64_t{0}}, {cg::kWindowOwnerPID, std::string("102")}, {cg::kWindowBounds, bounds}},
      {{cg::kWindowLayer, std::int64_t{0}}, {cg::kWindowOwnerPID, std::int64_t{kFront}}},
      {{cg::kWindowLayer, std::int64_t{0}},
       {cg::kWindowOwnerPID, std::int64_t{kFront}},
       {cg::kWindowBounds, std::map<std::string, double>{{"X", 0}, {"Y", 0}, {"Width", 400}}}},
      {{cg::kWindowOwnerPID, std::int64_t{kFront}}, {cg::kWindowBounds, bounds}},
  };
  for (const auto& info : odd) sim::addWindowInfo(info);
  activateAppAt({10, 10});
  // Reaching Behind proves that the search passes over such entries, whereas an owner that has
  // quit ends it.
  EXPECT_EQ(frontmost(), kBehind);
}

TEST_F(ActivateAppTest, AMissingWindowListCountsAsNoWindow) {
  sim::setWindowListAvailable(false);
  activateAppAt({10, 10});
  EXPECT_EQ(frontmost(), std::nullopt);
}

}  // namespace
