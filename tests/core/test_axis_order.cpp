// Which of two plane coordinates is the northing: the magnitude rule on each
// side of every limit, the decision over a set of points, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "core/axis_order.h"

using namespace varnolix;

namespace {

constexpr auto NE = TAxisOrder::NorthEast;
constexpr auto EN = TAxisOrder::EastNorth;

}  // namespace

TEST(AxisOrder, MagnitudesOnEachSideOfEveryLimit) {
  struct Case {
    double First, Second;
    double Meridian;  // 0: none given
    bool Three;
    std::optional<TAxisOrder> Expected;
  };
  const std::vector<Case> cases = {
      // The northing limits.
      {1'800'000, 500'000, 0, true, NE},
      {1'799'999.999, 500'000, 0, true, std::nullopt},
      {6'000'000, 500'000, 0, true, NE},
      {6'000'000.001, 500'000, 0, true, std::nullopt},
      {500'000, 1'800'000, 0, true, EN},
      {500'000, 1'799'999.999, 0, true, std::nullopt},
      {500'000, 6'000'000, 0, true, EN},
      {500'000, 6'000'000.001, 0, true, std::nullopt},
      // The plain easting: above 0, below 1,000,000.
      {3'500'000, 999'999.999, 0, true, NE},
      {3'500'000, 1'000'000, 0, true, std::nullopt},
      {3'500'000, 0.001, 0, true, NE},
      {3'500'000, 0, 0, true, std::nullopt},
      {3'500'000, -20, 0, true, std::nullopt},
      {999'999.999, 3'500'000, 0, true, EN},
      {1'000'000, 3'500'000, 0, true, std::nullopt},
      // Eastings of 7 digits: no zone of China has a one-digit prefix.
      {3'500'000, 5'500'000, 0, true, std::nullopt},
      {3'500'000, 9'999'999.999, 0, true, std::nullopt},
      // 8 digits without a meridian: the zones of China, 6° zone 13 to 3°
      // zone 45; a point west of its meridian may have the millions below.
      {3'500'000, 12'000'000, 0, false, NE},
      {3'500'000, 11'999'999.999, 0, false, std::nullopt},
      {3'500'000, 45'999'999.999, 0, true, NE},
      {3'500'000, 46'000'000, 0, true, std::nullopt},
      {39'500'000, 4'400'000, 0, true, EN},
      // 8 digits with a meridian: its own prefix, the point within 1,000 km
      // of the meridian, as unproject reads it (117°, 3°: prefix 39).
      {4'400'000, 39'456'992, 117, true, NE},
      {4'400'000, 40'499'999.999, 117, true, NE},
      {4'400'000, 40'500'000, 117, true, std::nullopt},
      {4'400'000, 38'500'000.001, 117, true, NE},
      {4'400'000, 38'500'000, 117, true, std::nullopt},
      {4'400'000, 20'756'206, 117, false, NE},
      {4'400'000, 39'756'206, 117, false, std::nullopt},
      {20'756'206, 4'400'000, 117, false, EN},
      // A 3° meridian that is no multiple of 3 (118.5): the prefix of the
      // false easting (40).
      {4'400'000, 40'456'992, 118.5, true, NE},
      {4'400'000, 42'456'992, 118.5, true, std::nullopt},
      // Neither value a northing, both northings, values that are not finite.
      {500'000, 600'000, 0, true, std::nullopt},
      {3'000'000, 4'000'000, 0, true, std::nullopt},
      {std::nan(""), 500'000, 0, true, std::nullopt},
      {3'500'000, std::numeric_limits<double>::infinity(), 0, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::fixed << c.First << "," << c.Second << " meridian " << c.Meridian);
    EXPECT_EQ(AxisOrderOfPair(c.First, c.Second, {c.Meridian, c.Three}), c.Expected);
  }
}

TEST(AxisOrder, ASetTakesTheOrderOfThePairsThatDecideIt) {
  using S = TAxisDecision::TStatus;
  struct Case {
    std::vector<std::pair<double, double>> Pairs;
    S Status;
    TAxisOrder Order;
    std::size_t NeIndex, EnIndex;
  };
  const std::vector<Case> cases = {
      {{{3'500'000, 500'000}, {3'600'000, 520'000}}, S::Decided, NE, 0, 0},
      {{{500'000, 3'500'000}}, S::Decided, EN, 0, 0},
      // A southern point (northing 1.2e6) decides nothing; the others do.
      {{{1'200'000, 400'000}, {3'600'000, 520'000}}, S::Decided, NE, 1, 0},
      {{{1'200'000, 400'000}, {900'000, 800'000}}, S::Undecided, NE, 0, 0},
      {{}, S::Undecided, NE, 0, 0},
      // Mixed: the first pair of each order is named.
      {{{1'200'000, 400'000}, {3'600'000, 520'000}, {3'600'100, 520'100}, {520'000, 3'600'000}},
       S::Mixed, NE, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Pairs.size() << " pairs");
    const TAxisDecision d = DecideAxisOrder(c.Pairs, {});
    EXPECT_EQ(d.Status, c.Status);
    if (c.Status == S::Decided) {
      EXPECT_EQ(d.Order, c.Order);
    }
    if (c.Status == S::Mixed) {
      EXPECT_EQ(d.NorthEastIndex, c.NeIndex);
      EXPECT_EQ(d.EastNorthIndex, c.EnIndex);
    }
  }
}

TEST(AxisOrder, KeysAndTheSwap) {
  EXPECT_EQ(AxisOrderOfKey("ne"), NE);
  EXPECT_EQ(AxisOrderOfKey("en"), EN);
  EXPECT_EQ(AxisOrderOfKey("NE"), std::nullopt);
  EXPECT_EQ(AxisOrderOfKey("xy"), std::nullopt);
  const TPlanePoint p = EastNorthOf(NE, 4'400'000, 39'456'992);
  EXPECT_EQ(p.X, 39'456'992);
  EXPECT_EQ(p.Y, 4'400'000);
  EXPECT_EQ(InAxisOrder(NE, p), std::pair(4'400'000.0, 39'456'992.0));
  EXPECT_EQ(InAxisOrder(EN, p), std::pair(39'456'992.0, 4'400'000.0));
}
