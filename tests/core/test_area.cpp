// Ellipsoidal areas of sheets and polygons, and the coverage of an area by
// sheets, against GeographicLib and against independent brute-force checks.
#include <gtest/gtest.h>

#include <GeographicLib/Ellipsoid.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <GeographicLib/Rhumb.hpp>
#include <GeographicLib/TransverseMercator.hpp>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <set>

#include "core/varnolix.h"

namespace varnolix {
namespace {

constexpr double kRad = std::numbers::pi / 180;

// A worst figure for the test report, in three significant digits.
std::string Figure(double V) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3g", V);
  return b;
}

TProjectionSettings Settings(TDatum D) { return {true, D, 0}; }

// The sheet of a scale that holds a point.
TStandardMapUnion SheetAtPoint(double Lon, double Lat, int Scale, bool NewStandard, TDatum D) {
  const TGeoRect r{DegreesToDMS(Lon), DegreesToDMS(Lat), DegreesToDMS(Lon + 1e-6), DegreesToDMS(Lat + 1e-6)};
  return TStandardGrid(r, Scale, NewStandard, Settings(D)).SheetAt(0);
}

// The land-survey series of the area of a trapezoid: 2 b^2 dL times the sum of
// sin((2k+1) dB / 2) cos((2k+1) Bm) with the constants A to E in e^2.
double SurveySeriesArea(double A, double F, double L1, double B1, double L2, double B2) {
  const double e2 = F * (2 - F), e4 = e2 * e2, e6 = e4 * e2, e8 = e6 * e2;
  const double b = A * (1 - F);
  const double ca = 1 + e2 / 2 + 3 * e4 / 8 + 35 * e6 / 112 + 630 * e8 / 2304;
  const double cb = e2 / 6 + 15 * e4 / 80 + 21 * e6 / 112 + 420 * e8 / 2304;
  const double cc = 3 * e4 / 80 + 7 * e6 / 112 + 180 * e8 / 2304;
  const double cd = e6 / 112 + 45 * e8 / 2304;
  const double ce = 5 * e8 / 2304;
  const double db = (B2 - B1) * kRad, bm = (B1 + B2) / 2 * kRad, dl = (L2 - L1) * kRad;
  return 2 * b * b * dl *
         (ca * std::sin(db / 2) * std::cos(bm) - cb * std::sin(3 * db / 2) * std::cos(3 * bm) +
          cc * std::sin(5 * db / 2) * std::cos(5 * bm) - cd * std::sin(7 * db / 2) * std::cos(7 * bm) +
          ce * std::sin(9 * db / 2) * std::cos(9 * bm));
}

TEST(SheetTheoreticalArea, EveryScaleAgreesWithGeographicLibAndTheSurveySeries) {
  double worstRhumb = 0, worstAuthalic = 0, worstSeries = 0;
  for (const TDatumInfo& d : kDatums) {
    const GeographicLib::Rhumb rhumb(d.A, d.Flattening(), true);
    const GeographicLib::Ellipsoid ell(d.A, d.Flattening());
    for (const double lat : {18.3, 39.95, 53.2}) {
      for (const bool newStandard : {true, false}) {
        for (int scale = 0; scale <= (newStandard ? 10 : 7); ++scale) {
          const TStandardMapUnion s = SheetAtPoint(116.3, lat, scale, newStandard, d.Datum);
          const double w = DMSToDegrees(s.MinLon), e = DMSToDegrees(s.MaxLon);
          const double so = DMSToDegrees(s.MinLat), n = DMSToDegrees(s.MaxLat);
          const double ours = SheetTheoreticalArea(d.Datum, s);
          GeographicLib::PolygonAreaRhumb poly(rhumb);
          poly.AddPoint(so, w);
          poly.AddPoint(so, e);
          poly.AddPoint(n, e);
          poly.AddPoint(n, w);
          double perimeter = 0, area = 0;
          poly.Compute(false, true, perimeter, area);
          const double authalic = ell.Area() / (4 * std::numbers::pi) * (e - w) * kRad *
                                  (std::sin(ell.AuthalicLatitude(n) * kRad) - std::sin(ell.AuthalicLatitude(so) * kRad));
          const double series = SurveySeriesArea(d.A, d.Flattening(), w, so, e, n);
          SCOPED_TRACE(s.Name);
          EXPECT_NEAR(ours, area, 0.01);
          EXPECT_NEAR(ours, authalic, 0.01);
          // The series stops at e^8: it is short by its next term, a few parts
          // in 10^12 (1.7 m^2 on a 1:1,000,000 sheet, under 0.01 m^2 from 1:100,000).
          EXPECT_NEAR(ours, series, std::max(0.01, 2e-11 * ours));
          worstRhumb = std::max(worstRhumb, std::abs(ours - area));
          worstAuthalic = std::max(worstAuthalic, std::abs(ours - authalic));
          worstSeries = std::max(worstSeries, std::abs(ours - series));
        }
      }
    }
  }
  RecordProperty("worst_rhumb_m2", Figure(worstRhumb));
  RecordProperty("worst_authalic_m2", Figure(worstAuthalic));
  RecordProperty("worst_series_m2", Figure(worstSeries));
}

// A ring straight in degrees, cut into many short rhumb lines: their area
// tends to the area of the straight edges.
double DenseRhumbArea(const TLonLatPolygon& P, TDatum D) {
  const GeographicLib::Rhumb rhumb(DatumInfo(D).A, DatumInfo(D).Flattening(), true);
  double total = 0;
  for (std::size_t k = 0; k < P.size(); ++k) {
    GeographicLib::PolygonAreaRhumb poly(rhumb);
    const auto& ring = P[k];
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const TLonLat& a = ring[i];
      const TLonLat& b = ring[(i + 1) % ring.size()];
      constexpr int n = 2000;
      for (int j = 0; j < n; ++j) {
        const double t = static_cast<double>(j) / n;
        poly.AddPoint(a.Lat + t * (b.Lat - a.Lat), a.Lon + t * (b.Lon - a.Lon));
      }
    }
    double perimeter = 0, area = 0;
    poly.Compute(false, true, perimeter, area);
    total += k == 0 ? std::abs(area) : -std::abs(area);
  }
  return total;
}

TEST(PolygonArea, StraightEdgesInDegreesAgreeWithDenseRhumbLines) {
  const std::vector<TLonLatPolygon> cases = {
      {{{116.1, 39.2}, {117.4, 39.5}, {116.9, 40.8}, {115.8, 40.1}}},
      // a hole, clockwise, and an outside given clockwise
      {{{110, 30}, {110, 32}, {113, 32}, {113, 30}}, {{111, 30.5}, {112, 30.5}, {111.5, 31.5}}},
      {{{100, 20}, {104, 21.5}, {101, 25}}},
  };
  for (const TDatum d : {TDatum::Cgcs2000, TDatum::Beijing1954}) {
    const TEllipsoidArea ell(d);
    for (const auto& p : cases) {
      const double ours = ell.Polygon(p);
      EXPECT_NEAR(ours / DenseRhumbArea(p, d), 1, 1e-7);
    }
  }
}

TEST(PolygonArea, StraightEdgesInAGaussKrugerPlaneAgreeWithDenseGeodesics) {
  const TDatumInfo& d = DatumInfo(TDatum::Cgcs2000);
  const GeographicLib::TransverseMercator tm(d.A, d.Flattening(), 1);
  const GeographicLib::Geodesic geod(d.A, d.Flattening());
  const double l0 = 117;
  const TPlaneInverse inverse = [&](double x, double y) {
    double lat = 0, lon = 0;
    tm.Reverse(l0, x - 500000, y, lat, lon);
    return TLonLat{lon, lat};
  };
  // A parcel near the central meridian and a large quadrilateral near the zone
  // edge, where the plane's straight edges bend most in degrees.
  const std::vector<std::vector<TPlanePoint>> cases = {
      {{500100, 4400000}, {500900, 4400050}, {500850, 4400700}, {500120, 4400650}},
      {{620000, 3300000}, {660000, 3305000}, {655000, 3360000}, {618000, 3350000}},
  };
  const TEllipsoidArea ell(TDatum::Cgcs2000);
  for (const auto& ring : cases) {
    GeographicLib::PolygonArea poly(geod);
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const TPlanePoint& a = ring[i];
      const TPlanePoint& b = ring[(i + 1) % ring.size()];
      constexpr int n = 1000;
      for (int j = 0; j < n; ++j) {
        const double t = static_cast<double>(j) / n;
        const TLonLat g = inverse(a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y));
        poly.AddPoint(g.Lat, g.Lon);
      }
    }
    double perimeter = 0, reference = 0;
    poly.Compute(false, true, perimeter, reference);
    const double ours = PlanePolygonArea({ring}, inverse, ell);
    // No point of the densified edges is more than 1 mm off the plane's
    // edges: the areas differ by less than a strip of that width.
    EXPECT_NEAR(ours, reference, 0.001 * perimeter);
  }
}

// ---------------------------------------------------------------------------
// Coverage.

struct TCovered {
  std::string Name;
  TSheetPlace Place;
  double SheetArea, PartArea;
  TStandardMapUnion Sheet;
};

std::vector<TCovered> Cover(const TAreaShape& A, int Scale, bool NewStandard = true, TDatum D = TDatum::Cgcs2000) {
  const TAreaCoverage cov(A, Scale, NewStandard, Settings(D), 10'000'000);
  std::vector<TCovered> out;
  std::uint64_t last = 0;
  bool first = true;
  cov.ForEach([&](const TCoveredSheet& s) {
    EXPECT_TRUE(first || s.Index > last) << "list order";
    first = false;
    last = s.Index;
    const TStandardMapUnion sheet = cov.Grid().SheetAt(s.Index);
    out.push_back({sheet.Name, s.Place, s.SheetArea, s.PartArea, sheet});
  });
  EXPECT_EQ(out.size(), cov.Count());
  return out;
}

TLonLatRing RectRing(double W, double S, double E, double N) { return {{W, S}, {E, S}, {E, N}, {W, N}}; }

TEST(AreaCoverage, TheUnionOfSheetsGivesThoseSheetsAllInner) {
  // An L of sheets with a notch: three sheets of a 2 x 2 block at each scale.
  for (const int scale : {1, 3, 5, 7, 8, 10}) {
    const TStandardMapUnion a = SheetAtPoint(116.37, 39.91, scale, true, TDatum::Cgcs2000);
    const double w = DMSToDegrees(a.MinLon), s = DMSToDegrees(a.MinLat);
    const double dw = DMSToDegrees(a.MaxLon) - w, dh = DMSToDegrees(a.MaxLat) - s;
    TAreaShape shape;
    shape.Polygons.push_back({{{w, s}, {w + 2 * dw, s}, {w + 2 * dw, s + dh}, {w + dw, s + dh},
                               {w + dw, s + 2 * dh}, {w, s + 2 * dh}}});
    const auto got = Cover(shape, scale);
    SCOPED_TRACE(scale);
    ASSERT_EQ(got.size(), 3u);
    std::set<std::string> expected{a.Name, SheetAtPoint(116.37 + dw, 39.91, scale, true, TDatum::Cgcs2000).Name,
                                   SheetAtPoint(116.37, 39.91 + dh, scale, true, TDatum::Cgcs2000).Name};
    for (const auto& c : got) {
      EXPECT_TRUE(expected.count(c.Name)) << c.Name;
      EXPECT_EQ(c.Place, TSheetPlace::Inner) << c.Name;
      EXPECT_EQ(c.PartArea, c.SheetArea);
      EXPECT_DOUBLE_EQ(c.SheetArea, SheetTheoreticalArea(TDatum::Cgcs2000, c.Sheet));
    }
  }
}

TEST(AreaCoverage, ARectangleOffTheGridSplitsIntoInnerSheetsAndClosedFormParts) {
  const TEllipsoidArea ell(TDatum::Cgcs2000);
  const double W = 116.123, S = 39.456, E = 116.987, N = 40.31;
  TAreaShape shape;
  shape.Polygons.push_back({RectRing(W, S, E, N)});
  for (const int scale : {3, 4, 5, 6}) {
    const auto got = Cover(shape, scale);
    // The rectangle job lists the same sheets in the same order.
    const TStandardGrid rect({DegreesToDMS(W), DegreesToDMS(S), DegreesToDMS(E), DegreesToDMS(N)}, scale, true,
                             Settings(TDatum::Cgcs2000));
    ASSERT_EQ(got.size(), rect.Count());
    double worst = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
      const TStandardMapUnion s = rect.SheetAt(i);
      ASSERT_EQ(got[i].Name, s.Name);
      const double w = DMSToDegrees(s.MinLon), so = DMSToDegrees(s.MinLat);
      const double e = DMSToDegrees(s.MaxLon), n = DMSToDegrees(s.MaxLat);
      const bool inside = w >= W && e <= E && so >= S && n <= N;
      EXPECT_EQ(got[i].Place, inside ? TSheetPlace::Inner : TSheetPlace::Boundary) << s.Name;
      const double part = ell.Trapezoid(std::max(w, W), std::max(so, S), std::min(e, E), std::min(n, N));
      worst = std::max(worst, std::abs(got[i].PartArea - part) / got[i].SheetArea);
    }
    EXPECT_LT(worst, 1e-12) << scale;
  }
}

// Clips a ring to a rectangle in degrees by four half-planes: the brute-force
// reference for the part of an area in one sheet.
TLonLatRing ClipToRect(TLonLatRing R, double W, double S, double E, double N) {
  auto clip = [&](auto inside, auto cut) {
    TLonLatRing out;
    for (std::size_t i = 0; i < R.size(); ++i) {
      const TLonLat p = R[i], q = R[(i + 1) % R.size()];
      if (inside(p) && inside(q)) out.push_back(q);
      else if (inside(p)) out.push_back(cut(p, q));
      else if (inside(q)) { out.push_back(cut(p, q)); out.push_back(q); }
    }
    R = out;
  };
  auto atLon = [](double L) { return [L](TLonLat p, TLonLat q) { return TLonLat{L, p.Lat + (L - p.Lon) / (q.Lon - p.Lon) * (q.Lat - p.Lat)}; }; };
  auto atLat = [](double B) { return [B](TLonLat p, TLonLat q) { return TLonLat{p.Lon + (B - p.Lat) / (q.Lat - p.Lat) * (q.Lon - p.Lon), B}; }; };
  clip([&](TLonLat p) { return p.Lon >= W; }, atLon(W));
  clip([&](TLonLat p) { return p.Lon <= E; }, atLon(E));
  clip([&](TLonLat p) { return p.Lat >= S; }, atLat(S));
  clip([&](TLonLat p) { return p.Lat <= N; }, atLat(N));
  return R;
}

// A star-shaped ring of N vertices about a centre, radii in degrees.
TLonLatRing Star(std::mt19937& Rng, double Lon, double Lat, double RMin, double RMax, int N, bool Clockwise) {
  std::uniform_real_distribution<double> radius(RMin, RMax);
  TLonLatRing r;
  for (int i = 0; i < N; ++i) {
    const double a = 2 * std::numbers::pi * i / N * (Clockwise ? -1 : 1);
    const double rr = radius(Rng);
    r.push_back({Lon + rr * std::cos(a), Lat + 0.8 * rr * std::sin(a)});
  }
  return r;
}

TEST(AreaCoverage, PartsAddUpToTheAreaAndMatchABruteForceClipOfEverySheet) {
  std::mt19937 rng(19);
  const TEllipsoidArea ell(TDatum::Cgcs2000);
  double worstSum = 0, worstPart = 0;
  for (int trial = 0; trial < 6; ++trial) {
    TAreaShape shape;
    TLonLatPolygon poly{Star(rng, 113.4, 31.2, 0.15, 0.5, 200, trial % 2 == 1),
                        Star(rng, 113.42, 31.2, 0.03, 0.1, 40, trial % 2 == 0)};
    shape.Polygons.push_back(poly);
    shape.Polygons.push_back({Star(rng, 114.5, 31.2, 0.05, 0.2, 30, false)});  // a second, separate polygon
    const double whole = ell.Polygon(shape.Polygons[0]) + ell.Polygon(shape.Polygons[1]);
    const int scale = 4 + trial % 3;
    const TAreaCoverage cov(shape, scale, true, Settings(TDatum::Cgcs2000));
    double sum = 0;
    std::set<std::uint64_t> listed;
    cov.ForEach([&](const TCoveredSheet& s) {
      sum += s.PartArea;
      listed.insert(s.Index);
    });
    worstSum = std::max(worstSum, std::abs(sum / whole - 1));
    EXPECT_NEAR(cov.TotalArea() / whole, 1, 1e-9);
    // Every sheet of the bounding grid: listed exactly when the brute-force
    // clip leaves area in it, with that area as its part.
    const auto all = cov.Sheets();
    std::size_t k = 0;
    for (std::uint64_t i = 0; i < cov.Grid().Count(); ++i) {
      const TStandardMapUnion s = cov.Grid().SheetAt(i);
      const double w = DMSToDegrees(s.MinLon), so = DMSToDegrees(s.MinLat);
      const double e = DMSToDegrees(s.MaxLon), n = DMSToDegrees(s.MaxLat);
      double part = 0;
      for (const auto& p : shape.Polygons)
        for (std::size_t r = 0; r < p.size(); ++r)
          part += (r == 0 ? 1 : -1) * std::abs(ell.SignedRing(ClipToRect(p[r], w, so, e, n)));
      const double sheet = SheetTheoreticalArea(TDatum::Cgcs2000, s);
      const bool expected = part > 1e-9 * sheet;
      ASSERT_EQ(listed.count(i) == 1, expected) << s.Name << " part " << part;
      if (!expected) continue;
      const TCoveredSheet& c = all[k++];
      ASSERT_EQ(c.Index, i);
      worstPart = std::max(worstPart, std::abs(c.PartArea - part) / sheet);
      EXPECT_NEAR(c.PartArea, part, 1e-9 * sheet) << s.Name;
      EXPECT_EQ(c.Place == TSheetPlace::Inner, std::abs(part - sheet) < 1e-9 * sheet) << s.Name;
    }
  }
  RecordProperty("worst_sum_relative", Figure(worstSum));
  RecordProperty("worst_part_relative", Figure(worstPart));
  EXPECT_LT(worstSum, 1e-9);
}

TEST(AreaCoverage, AHoleOfWholeSheetsLeavesThemOutAndTheirNeighboursInner) {
  const int scale = 5;
  const TStandardMapUnion a = SheetAtPoint(108.51, 34.27, scale, true, TDatum::Xian1980);
  const double w = DMSToDegrees(a.MinLon), s = DMSToDegrees(a.MinLat);
  const double dw = DMSToDegrees(a.MaxLon) - w, dh = DMSToDegrees(a.MaxLat) - s;
  TAreaShape shape;
  shape.Polygons.push_back({RectRing(w - dw, s - dh, w + 2 * dw, s + 2 * dh), RectRing(w, s, w + dw, s + dh)});
  const auto got = Cover(shape, scale, true, TDatum::Xian1980);
  ASSERT_EQ(got.size(), 8u);
  for (const auto& c : got) {
    EXPECT_NE(c.Name, a.Name);
    EXPECT_EQ(c.Place, TSheetPlace::Inner);
  }
}

TEST(AreaCoverage, LinesAndPointsTakeEverySheetTheyTouch) {
  const int scale = 6;
  const TStandardMapUnion a = SheetAtPoint(116.37, 39.91, scale, true, TDatum::Cgcs2000);
  const double w = DMSToDegrees(a.MinLon), s = DMSToDegrees(a.MinLat);
  const double dw = DMSToDegrees(a.MaxLon) - w, dh = DMSToDegrees(a.MaxLat) - s;
  struct TCase {
    const char* What;
    TAreaShape Shape;
    std::size_t Sheets;
  };
  const std::vector<TCase> cases = {
      {"a line inside one sheet", {{}, {{{w + 0.2 * dw, s + 0.2 * dh}, {w + 0.7 * dw, s + 0.6 * dh}}}, {}}, 1},
      {"a line along a meridian of the grid, over two rows", {{}, {{{w, s + 0.1 * dh}, {w, s + 1.5 * dh}}}, {}}, 4},
      {"a line along a parallel of the grid", {{}, {{{w + 0.3 * dw, s}, {w + 0.6 * dw, s}}}, {}}, 2},
      {"a line across three columns", {{}, {{{w - 0.5 * dw, s + 0.5 * dh}, {w + 1.5 * dw, s + 0.5 * dh}}}, {}}, 3},
      {"a point inside", {{}, {}, {{w + 0.5 * dw, s + 0.5 * dh}}}, 1},
      {"a point on a corner", {{}, {}, {{w, s}}}, 4},
      {"a point on an edge", {{}, {}, {{w, s + 0.5 * dh}}}, 2},
  };
  for (const auto& c : cases) {
    const auto got = Cover(c.Shape, scale);
    EXPECT_EQ(got.size(), c.Sheets) << c.What;
    for (const auto& g : got) {
      EXPECT_EQ(g.Place, TSheetPlace::Boundary) << c.What;
      EXPECT_EQ(g.PartArea, 0) << c.What;
    }
  }
  // A line inside a polygon changes nothing; outside it adds boundary sheets.
  TAreaShape both;
  both.Polygons.push_back({RectRing(w, s, w + 2 * dw, s + dh)});
  both.Lines.push_back({{w + 0.5 * dw, s + 0.5 * dh}, {w + 1.5 * dw, s + 0.5 * dh}});
  both.Points.push_back({w + 2.5 * dw, s + 0.5 * dh});
  const auto got = Cover(both, scale);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].Place, TSheetPlace::Inner);
  EXPECT_EQ(got[1].Place, TSheetPlace::Inner);
  EXPECT_EQ(got[2].Place, TSheetPlace::Boundary);
}

TEST(AreaCoverage, RefusesEmptyAreasBadCoordinatesAndTooManySheets) {
  EXPECT_THROW(TAreaCoverage(TAreaShape{}, 5, true, Settings(TDatum::Cgcs2000)), TInputError);
  TAreaShape bad;
  bad.Points.push_back({116, std::nan("")});
  EXPECT_THROW(TAreaCoverage(bad, 5, true, Settings(TDatum::Cgcs2000)), TInputError);
  bad.Points = {{116, 95}};
  EXPECT_THROW(TAreaCoverage(bad, 5, true, Settings(TDatum::Cgcs2000)), TInputError);
  TAreaShape big;
  big.Polygons.push_back({RectRing(110, 30, 111, 31)});
  EXPECT_THROW(TAreaCoverage(big, 7, true, Settings(TDatum::Cgcs2000), 1000), TSheetLimitError);
}

}  // namespace
}  // namespace varnolix
