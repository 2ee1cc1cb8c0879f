// The coverage of an area by plane sheets (urban and independent grids):
// which sheets, inner or boundary, and the areas, against direct computation.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "core/varnolix.h"

namespace varnolix {
namespace {

using TRing = std::vector<TPlanePoint>;

constexpr double kW = 250, kH = 200;                 // a 1:500 40 x 50 cm sheet (metres)
constexpr double kX0 = 617'000, kY0 = 3'597'000;     // a sheet corner of the grid

// The plane of 117°E (eastings without the zone prefix) back to degrees.
TPlaneInverse Inverse117() {
  return [](double X, double Y) {
    const TGeodeticPosition g =
        PlaneToGeodetic(TDatum::Cgcs2000, {X - 500'000 + FalseEasting(117, true), Y}, true, 117);
    return TLonLat{g.LonDeg, g.LatDeg};
  };
}

struct TMode {
  const char* Name;
  bool Ellipsoidal;
};
constexpr TMode kModes[] = {{"plane areas", false}, {"ellipsoidal areas", true}};

TPlaneCoverage Cover(const TPlaneAreaShape& A, bool Ellipsoidal, std::uint64_t MaxSheets = kDefaultMaxSheets) {
  if (!Ellipsoidal) return TPlaneCoverage(A, 0, 0, kW, kH, {}, std::nullopt, MaxSheets);
  return TPlaneCoverage(A, 0, 0, kW, kH, Inverse117(), TEllipsoidArea(TDatum::Cgcs2000), MaxSheets);
}

TRing Rect(double X1, double Y1, double X2, double Y2) { return {{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}}; }

double Shoelace(const TRing& R) {
  double twice = 0;
  for (std::size_t i = 0; i < R.size(); ++i) {
    const TPlanePoint& a = R[i];
    const TPlanePoint& b = R[(i + 1) % R.size()];
    twice += (a.X - kX0) * (b.Y - kY0) - (b.X - kX0) * (a.Y - kY0);
  }
  return twice / 2;
}

// Listed sheets by their south-west corner (in units of whole sheets from kX0, kY0).
std::map<std::pair<int, int>, TCoveredSheet> Listed(const TPlaneCoverage& C) {
  std::map<std::pair<int, int>, TCoveredSheet> out;
  C.ForEach([&](double X, double Y, const TCoveredSheet& S) {
    out[{static_cast<int>(std::lround((X - kX0) / kW)), static_cast<int>(std::lround((Y - kY0) / kH))}] = S;
  });
  return out;
}

TEST(PlaneCoverage, TheUnionOfSheetsGivesThoseSheetsAllInner) {
  // An L of five sheets as one ring along the sheet lines.
  const TRing ring = {{kX0, kY0},          {kX0 + 3 * kW, kY0}, {kX0 + 3 * kW, kY0 + kH}, {kX0 + kW, kY0 + kH},
                      {kX0 + kW, kY0 + 3 * kH}, {kX0, kY0 + 3 * kH}};
  for (const TMode& m : kModes) {
    SCOPED_TRACE(m.Name);
    const TPlaneCoverage c = Cover({{{ring}}, {}, {}}, m.Ellipsoidal);
    const auto listed = Listed(c);
    const std::map<std::pair<int, int>, int> want = {{{0, 0}, 1}, {{1, 0}, 1}, {{2, 0}, 1}, {{0, 1}, 1}, {{0, 2}, 1}};
    ASSERT_EQ(listed.size(), want.size());
    double sum = 0;
    for (const auto& [at, s] : listed) {
      EXPECT_TRUE(want.count(at)) << at.first << "," << at.second;
      EXPECT_EQ(s.Place, TSheetPlace::Inner);
      EXPECT_EQ(s.PartArea, s.SheetArea);
      sum += s.SheetArea;
    }
    EXPECT_NEAR(c.TotalArea(), sum, 1e-9 * sum);
    if (!m.Ellipsoidal) {
      EXPECT_DOUBLE_EQ(listed.begin()->second.SheetArea, kW * kH);
    }
    ASSERT_TRUE(c.Bounds());
    EXPECT_EQ(*c.Bounds(), (TPlaneRange{kX0, kY0, kX0 + 3 * kW, kY0 + 3 * kH}));
    EXPECT_TRUE(c.Find(kX0 + kW, kY0 + 2 * kH) == std::nullopt);  // in the L's corner, not listed
    ASSERT_TRUE(c.Find(kX0, kY0 + 2 * kH));
    EXPECT_EQ(c.Find(kX0, kY0 + 2 * kH)->Place, TSheetPlace::Inner);
  }
}

TEST(PlaneCoverage, ARectangleOffTheGridSplitsIntoInnerSheetsAndItsIntersections) {
  // 30 m into the first column, 3.4 sheets wide; 50 m above a row line, 2.6 rows high.
  const double x1 = kX0 + 30, y1 = kY0 + 50, x2 = kX0 + 3.4 * kW, y2 = kY0 + 2.85 * kH;
  const TPlaneCoverage c = Cover({{{Rect(x1, y1, x2, y2)}}, {}, {}}, false);
  const auto listed = Listed(c);
  EXPECT_EQ(listed.size(), 4u * 3u);
  double sum = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) {
      SCOPED_TRACE(std::to_string(i) + "," + std::to_string(j));
      const auto it = listed.find({i, j});
      ASSERT_NE(it, listed.end());
      const double w = std::min(x2, kX0 + (i + 1) * kW) - std::max(x1, kX0 + i * kW);
      const double h = std::min(y2, kY0 + (j + 1) * kH) - std::max(y1, kY0 + j * kH);
      EXPECT_NEAR(it->second.PartArea, w * h, 1e-9);
      const bool inner = i >= 1 && i <= 2 && j == 1;
      EXPECT_EQ(it->second.Place, inner ? TSheetPlace::Inner : TSheetPlace::Boundary);
      sum += w * h;
    }
  EXPECT_NEAR(c.TotalArea(), (x2 - x1) * (y2 - y1), 1e-9);
  EXPECT_NEAR(sum, (x2 - x1) * (y2 - y1), 1e-9);
}

TEST(PlaneCoverage, AHoleOfAWholeSheetIsLeftOutAndThePartsAddUpToTheArea) {
  // A county-like outline with a hole that is exactly one sheet.
  const TRing outside = {{kX0 - 120, kY0 - 90},  {kX0 + 980, kY0 - 160}, {kX0 + 1310, kY0 + 410},
                         {kX0 + 905, kY0 + 1120}, {kX0 + 260, kY0 + 990}, {kX0 - 210, kY0 + 515}};
  const TRing hole = Rect(kX0 + kW, kY0 + 2 * kH, kX0 + 2 * kW, kY0 + 3 * kH);
  const TPlaneAreaShape area{{{outside, hole}}, {}, {}};
  const double planeArea = Shoelace(outside) - Shoelace(hole);
  for (const TMode& m : kModes) {
    SCOPED_TRACE(m.Name);
    const TPlaneCoverage c = Cover(area, m.Ellipsoidal);
    const auto listed = Listed(c);
    EXPECT_EQ(listed.count({1, 2}), 0u);
    // The hole's neighbours lie inside the outline: inner.
    for (std::pair<int, int> n : {std::pair{0, 2}, {2, 2}, {1, 1}, {1, 3}}) {
      ASSERT_TRUE(listed.count(n)) << n.first << "," << n.second;
      EXPECT_EQ(listed.at(n).Place, TSheetPlace::Inner);
    }
    double sum = 0;
    for (const auto& [at, s] : listed) {
      EXPECT_GT(s.PartArea, 0);
      EXPECT_LE(s.PartArea, s.SheetArea * (1 + 1e-12));
      sum += s.PartArea;
    }
    const double whole =
        // Its long edges densified much finer than the sheets' short ones.
        m.Ellipsoidal ? PlanePolygonArea({outside, hole}, Inverse117(), TEllipsoidArea(TDatum::Cgcs2000), 1e-7)
                      : planeArea;
    EXPECT_NEAR(sum, whole, 1e-9 * whole);
    EXPECT_NEAR(c.TotalArea(), whole, 1e-9 * whole);
    if (m.Ellipsoidal) {
      EXPECT_NEAR(whole, planeArea, 2e-3 * planeArea);  // the scale of the plane near 117°E
    }
  }
}

TEST(PlaneCoverage, LinesAndPointsTakeEverySheetTheyTouch) {
  struct TCase {
    const char* Name;
    TPlaneAreaShape Area;
    std::vector<std::pair<int, int>> Want;
  };
  const TCase cases[] = {
      {"line along a sheet line", {{}, {{{kX0 + kW, kY0 + 10}, {kX0 + kW, kY0 + 1.5 * kH}}}, {}},
       {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {"line across two sheets", {{}, {{{kX0 + 10, kY0 + 10}, {kX0 + 1.5 * kW, kY0 + 20}}}, {}}, {{0, 0}, {1, 0}}},
      {"point on a corner", {{}, {}, {{kX0 + kW, kY0 + kH}}}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {"point inside", {{}, {}, {{kX0 + 10, kY0 + 10}}}, {{0, 0}}},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    const auto listed = Listed(Cover(t.Area, false));
    ASSERT_EQ(listed.size(), t.Want.size());
    for (const auto& w : t.Want) {
      ASSERT_TRUE(listed.count(w)) << w.first << "," << w.second;
      EXPECT_EQ(listed.at(w).Place, TSheetPlace::Boundary);
      EXPECT_EQ(listed.at(w).PartArea, 0);
    }
  }
}

TEST(PlaneCoverage, RefusesEmptyAreasBadSizesAndTooManySheets) {
  const TPlaneAreaShape square{{{Rect(kX0, kY0, kX0 + 10 * kW, kY0 + 10 * kH)}}, {}, {}};
  EXPECT_THROW(Cover({}, false), TInputError);
  EXPECT_THROW(TPlaneCoverage(square, 0, 0, 0, kH, {}, std::nullopt), TInputError);
  EXPECT_THROW(TPlaneCoverage(square, 0, 0, kW, NAN, {}, std::nullopt), TInputError);
  EXPECT_THROW(Cover({{}, {}, {{NAN, kY0}}}, false), TInputError);
  EXPECT_THROW(TPlaneCoverage(square, 0, 0, 1e-3, 1e-3, {}, std::nullopt), TInputError);  // 2.5e6 x 2e6 sheets
  EXPECT_THROW(Cover(square, false, 99), TSheetLimitError);
  EXPECT_EQ(Cover(square, false, 100).Count(), 100u);
}

}  // namespace
}  // namespace varnolix
