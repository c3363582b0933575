// The per-report lines are built without printf; they must read exactly as printf's.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/fixed_line.h"

namespace {

using orvessa::FixedLine;

// The longest value, -DBL_MAX, takes a sign, 309 digits and the terminator, 311 characters in all,
// so the buffer cannot cut it.
std::string printed(double v) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

TEST(FixedLine, AWholeNumberReadsAsPrintfWritesIt) {
  const double inf = std::numeric_limits<double>::infinity();
  const double values[] = {
      0, -0.0, 1, 65535, 4095, -1,
      0.5, 1.5, 2.5, 3.5, -0.5, -1.5, -2.5,  // exact halves go to the even neighbour
      0.49999999999999994, 0.5000000000000001, 2.4999999999999996, 1e-300, -1e-300, DBL_TRUE_MIN,
      4503599627370495.5, 4503599627370497.0, 9007199254740993.0, 1e15 + 0.5, 123456789.5,
      1e22, 1e23, 1e300, -1e300, DBL_MAX, -DBL_MAX,
      inf, -inf, std::nan(""), -std::nan(""),
  };
  for (double v : values) {
    FixedLine line;
    line.whole(v);
    // The expected text comes from the running C library, so the signs of zero and of NaN follow
    // what it prints.
    EXPECT_EQ(line.view(), printed(v)) << std::hexfloat << v;
  }
}

TEST(FixedLine, PiecesFollowOneAnotherAndWhatDoesNotFitIsLeftOut) {
  FixedLine line;
  // The uint8_t must read as a number, not as a character, and 7.5 goes to its even neighbour, 8.
  line.text("tip=").integer(std::int64_t{-3}).text(" cc=").integer(std::uint8_t{255}).text(" (").whole(7.5).text(")");
  EXPECT_EQ(line.view(), "tip=-3 cc=255 (8)");

  FixedLine full;
  // Two places remain and 123 needs three, so none of its digits is written. The "b" would fit but
  // is dropped too, so a cut line never hides a gap.
  full.text(std::string(FixedLine::kCapacity - 2, 'a')).whole(123).text("b");
  EXPECT_EQ(full.view(), std::string(FixedLine::kCapacity - 2, 'a')) << "the number and all after it left out";
}

}  // namespace
