// The SiS report decoder.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/decoders.h"
#include "engine/settings.h"
#include "platform/sim/hid_control.h"
#include "support/sim_fixture.h"

namespace {

using namespace orvessa;
using sim::Finger;
using Bytes = std::vector<std::uint8_t>;

// Only the first count entries of pts belong to the frame, so the loop stops there.
std::vector<std::pair<double, double>> points(const SiSFrame& f) {
  std::vector<std::pair<double, double>> out;
  for (std::size_t i = 0; i < f.count; ++i) out.emplace_back(f.pts[i].x, f.pts[i].y);
  return out;
}

// The tests change settings kept in globals, such as ghostRejectOn and palmMaxContacts, so each
// one starts from the defaults. DEBUG is switched off separately.
class SiSDecoder : public testing_support::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    setSettingDefaults();
    DEBUG = false;
  }
  std::optional<SiSFrame> decode(const Bytes& r) { return decodeSiS(r.data(), static_cast<std::int64_t>(r.size())); }
};

TEST_F(SiSDecoder, AcceptsOnlyReportsOfId0x91AndAtLeast52Bytes) {
  Bytes r = sim::sisReport({{10, 20}}, 1);
  // The same report is cut on either side of the limit, so only its length can explain the
  // different results.
  EXPECT_TRUE(decode(Bytes(r.begin(), r.begin() + 52)));
  EXPECT_FALSE(decode(Bytes(r.begin(), r.begin() + 51)));
  r[0] = 0x90;
  EXPECT_FALSE(decode(r));
  // A null pointer is refused even when the stated length would be enough.
  EXPECT_FALSE(decodeSiS(nullptr, 64));
}

TEST_F(SiSDecoder, KeepsTipSlotsInSlotOrderWithTheLargerSide) {
  Bytes r = sim::sisReport({{1, 2, 5, 9}, {3, 4}, {5, 6}, {0xFFFF, 0xFFFE, 12, 3}, {9, 9}}, 0);
  // Slot n starts at byte 1 + 10 * n with its status, whose bit 0 is the tip. Clearing that bit in
  // slots 1, 2 and 4 leaves slots 0 and 3, with sizes max(5, 9) = 9 and max(12, 3) = 12.
  for (int slot : {1, 2, 4}) r[1 + 10 * slot] = 0xFE;  // every status bit but the tip
  auto f = decode(r);
  ASSERT_TRUE(f);
  EXPECT_EQ(points(*f), (std::vector<std::pair<double, double>>{{1, 2}, {65535, 65534}})) << "nothing is clamped";
  EXPECT_EQ(f->pts[0].size, 9);
  EXPECT_EQ(f->pts[1].size, 12);
}

TEST_F(SiSDecoder, DropsGhostsAndPalmsAtTheirStrictBounds) {
  struct Case {
    std::uint16_t w, h;
    bool ghostOn, palmOn;
    bool kept;
  };
  // A ghost has both sides at 0, so 1x0 stays. One long side is enough for a palm: 30x10 goes
  // while 24x24 stays. Each filter acts only when its own switch is on.
  const Case cases[] = {
      {0, 0, true, true, false},  {1, 0, true, true, true},   {0, 0, false, true, true},
      {30, 10, true, true, false}, {24, 24, true, true, true}, {30, 10, true, false, true},
  };
  for (const auto& c : cases) {
    ghostRejectOn = c.ghostOn;
    palmRejectOn = c.palmOn;
    auto f = decode(sim::sisReport({{100, 100, c.w, c.h}}, 1));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->count, c.kept ? 1u : 0u) << c.w << "x" << c.h << " ghost " << c.ghostOn << " palm " << c.palmOn;
    EXPECT_EQ(f->tipCount, 1u) << "a dropped contact is still a tip slot";
  }
}

TEST_F(SiSDecoder, TrimsToTheCountByteBelowThePalmLimitOnly) {
  struct Case {
    std::size_t fingers;
    std::uint8_t cc;
    double palmMaxContacts;
    std::size_t count;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The count byte trims when it is at least 1, lower than the number of contacts, and that number
  // is below the limit. The limit loses its fraction first: 2.9 becomes 2, so two contacts are not
  // below it and both stay, while 4.9 becomes 4 and they are trimmed to one.
  const Case cases[] = {
      {3, 2, 4, 2}, {4, 2, 4, 4}, {3, 0, 4, 3}, {3, 3, 4, 3}, {3, 7, 4, 3}, {2, 1, 4.9, 1}, {2, 1, 2.9, 2},
      {3, 1, 0, 3}, {3, 1, -3, 3},
      // Stored values outside the integer range: NaN and huge ones are no limit, so the
      // count trims; a huge negative one is below every count, so nothing trims.
      {3, 1, std::nan(""), 1}, {3, 1, inf, 1}, {3, 1, 1e300, 1}, {3, 1, -inf, 3}, {3, 1, -1e300, 3},
  };
  for (const auto& c : cases) {
    palmMaxContacts = c.palmMaxContacts;
    std::vector<Finger> fingers;
    for (std::size_t i = 0; i < c.fingers; ++i) fingers.push_back({static_cast<std::uint16_t>(100 * (i + 1)), 50});
    auto f = decode(sim::sisReport(fingers, c.cc));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->count, c.count) << c.fingers << " fingers, cc " << int(c.cc) << ", limit " << c.palmMaxContacts;
    // This field keeps the number of contacts from before the trimming.
    EXPECT_EQ(f->kept, static_cast<std::int64_t>(c.fingers));
    EXPECT_EQ(f->pts[0].x, 100) << "the first slots stay";
  }
}

TEST_F(SiSDecoder, WritesItsLinesAndHandsEveryAcceptedReportOn) {
  std::vector<std::vector<Pt>> frames;
  frameTap = [&](const std::vector<Pt>& f) { frames.push_back(f); };
  DEBUG = true;
  logSizes = true;
  auto send = [](Bytes r) { reportCB(nullptr, 0, nullptr, hid::kIOHIDReportTypeInput, 0, r.data(), std::int64_t(r.size())); };
  // All four contacts get a size line. The second is then dropped as a ghost and the third as a
  // palm, which leaves the two points of the summary line.
  send(sim::sisReport({{100, 200, 5, 7}, {0, 0, 0, 0}, {1000, 2000, 40, 2}, {3, 4, 2, 2}}, 2));
  send(sim::sisReport({}, 0));
  // One byte too short, this report leaves neither a line nor a frame, while the empty but valid
  // one before it makes an empty frame.
  send(Bytes(51, 0x91));
  // The tap refers to the local vector, so it is removed before any assertion can leave the test.
  frameTap = nullptr;
  EXPECT_EQ(sim::stderrLines(), (std::vector<std::string>{
                                    "contact#0 w=5 h=7 sz=7",
                                    "contact#1 w=0 h=0 sz=0",
                                    "contact#2 w=40 h=2 sz=40",
                                    "contact#3 w=2 h=2 sz=2",
                                    "tip=2 cc=2 -> 2 (100,200) (3,4)",
                                    "tip=0 cc=0 -> 0 ",
                                }));
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].size(), 2u);
  EXPECT_TRUE(frames[1].empty());
}

}  // namespace
