// Local Gauss-Krüger systems and the zone change: agreement with PROJ's
// +proj=tmerc (+k_0, +x_0, +y_0), the scale of a projection height, and the
// zone change against the national forward projection of each zone.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/datum_transform.h"
#include "core/errors.h"
#include "core/plane_system.h"

using namespace varnolix;

namespace {

struct TProjDeleter {
  void operator()(PJ* P) const { proj_destroy(P); }
};

std::unique_ptr<PJ, TProjDeleter> Tmerc(TDatum D, double Lon0, double K0, double X0, double Y0) {
  const TDatumInfo& d = DatumInfo(D);
  char text[256];
  std::snprintf(text, sizeof text, "+proj=tmerc +lon_0=%.17g +k_0=%.17g +x_0=%.17g +y_0=%.17g +a=%.17g +rf=%.17g",
                Lon0, K0, X0, Y0, d.A, d.InverseFlattening);
  std::unique_ptr<PJ, TProjDeleter> pj(proj_create(PJ_DEFAULT_CTX, text));
  EXPECT_TRUE(pj) << text;
  return pj;
}

struct TLonLat {
  double Lon, Lat;
};

}  // namespace

TEST(LocalSystem, AgreesWithProjTmercWithScaleAndConstants) {
  const std::vector<TLocalSystem> systems = {
      {"", TDatum::Cgcs2000, 114.5, 1, 0, 500'000},
      {"", TDatum::Cgcs2000, 113.3, ScaleFactorOfHeight(TDatum::Cgcs2000, 450), -3'000'000, 50'000},
      {"", TDatum::Xian1980, 120.75, 0.9999, 0, 500'000},
      {"", TDatum::Beijing1954, 87.6, ScaleFactorOfHeight(TDatum::Beijing1954, 800), -4'800'000, 100'000},
  };
  const std::vector<TLonLat> offsets = {{0, 30}, {0.4, 31.2}, {-1.2, 22.5}, {2.9, 44.0}, {-0.01, 53.0}};
  for (const TLocalSystem& s : systems) {
    const auto pj = Tmerc(s.Datum, s.CentralMeridian, s.ScaleFactor, s.FalseEasting, s.FalseNorthing);
    ASSERT_TRUE(pj);
    for (const TLonLat& o : offsets) {
      const double lon = s.CentralMeridian + o.Lon, lat = o.Lat;
      SCOPED_TRACE(testing::Message() << "meridian " << s.CentralMeridian << " point " << lon << "," << lat);
      const PJ_COORD ref = proj_trans(pj.get(), PJ_FWD, proj_coord(proj_torad(lon), proj_torad(lat), 0, 0));
      const TPlanePoint p = LocalForward(s, lon, lat);
      EXPECT_NEAR(p.X, ref.xy.x, 1e-6);
      EXPECT_NEAR(p.Y, ref.xy.y, 1e-6);
      const TGeodeticPosition g = LocalInverse(s, p);
      EXPECT_NEAR(g.LonDeg, lon, 1e-10);
      EXPECT_NEAR(g.LatDeg, lat, 1e-10);
    }
  }
}

TEST(LocalSystem, ProjectionHeightGivesTheScaleOfTheMeanRadius) {
  // (2a + b) / 3 of the CGCS2000 (and GRS 80) ellipsoid: 6,371,008.7714 m.
  EXPECT_NEAR(MeanRadius(TDatum::Cgcs2000), 6'371'008.7714, 0.0001);
  struct Case {
    double H, K;
  };
  for (const Case& c : std::vector<Case>{{0, 1}, {637.1008771, 1.0001}, {-63.71008771, 0.99999}}) {
    SCOPED_TRACE(c.H);
    EXPECT_NEAR(ScaleFactorOfHeight(TDatum::Cgcs2000, c.H), c.K, 1e-12);
  }
  // A line on the meridian is longer by the scale: 10 km at 500 m height
  // gains 10,000 * 500 / R = 0.785 m.
  TLocalSystem s{"", TDatum::Cgcs2000, 117, ScaleFactorOfHeight(TDatum::Cgcs2000, 500), 0, 500'000};
  TLocalSystem flat = s;
  flat.ScaleFactor = 1;
  const double lat2 = LocalInverse(flat, {500'000, LocalForward(flat, 117, 30).Y + 10'000}).LatDeg;
  const double d = LocalForward(s, 117, lat2).Y - LocalForward(s, 117, 30).Y;
  EXPECT_NEAR(d - 10'000, 10'000 * 500 / MeanRadius(TDatum::Cgcs2000), 1e-5);
}

TEST(LocalSystem, RefusesWhatIsNoSystem) {
  const TLocalSystem good{"", TDatum::Cgcs2000, 114.5, 1, 0, 500'000};
  std::vector<TLocalSystem> bad(5, good);
  bad[0].ScaleFactor = 1.5;
  bad[1].ScaleFactor = 0;
  bad[2].CentralMeridian = 400;
  bad[3].FalseNorthing = std::nan("");
  bad[4].CentralMeridian = std::nan("");
  for (const TLocalSystem& s : bad) EXPECT_THROW(LocalForward(s, 114, 30), TInputError);
  EXPECT_THROW(LocalForward(good, 114.5 + 75, 30), TInputError);
  EXPECT_THROW(LocalInverse(good, {90'000'000, 3'000'000}), TInputError);
  EXPECT_THROW(ScaleFactorOfHeight(TDatum::Cgcs2000, 20'000), TInputError);
}

TEST(Rezone, AgreesWithTheForwardProjectionOfTheTargetZone) {
  // A point projected into zone A and into zone B: A's coordinates changed
  // to B are B's, for every datum (the old ones through their tabulated
  // forward, inverted exactly).
  struct Case {
    TDatum Datum;
    double Lon, Lat;
    bool ThreeA;
    double MeridianA;
    bool ThreeB;
    double MeridianB;
  };
  const std::vector<Case> cases = {
      {TDatum::Beijing1954, 118.4, 39.9, false, 117, true, 117},   // 6° → 3°, same meridian
      {TDatum::Beijing1954, 118.4, 39.9, false, 117, true, 120},   // 6° → the 3° zone of the point
      {TDatum::Xian1980, 119.45, 31.2, true, 117, true, 120},      // to the neighbouring zone, near its edge
      {TDatum::Xian1980, 101.7, 25.0, true, 102, false, 99},       // 3° → 6°
      {TDatum::Cgcs2000, 113.3, 23.1, true, 114, true, 111},       // neighbour in the west
      {TDatum::Cgcs2000, 126.6, 45.8, false, 129, true, 126},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << DatumInfo(c.Datum).Key << " " << c.Lon << "," << c.Lat << " "
                                    << c.MeridianA << " → " << c.MeridianB);
    const TPlanePoint a = GeodeticToPlane(c.Datum, c.Lon, c.Lat, c.ThreeA, c.MeridianA);
    const TPlanePoint b = GeodeticToPlane(c.Datum, c.Lon, c.Lat, c.ThreeB, c.MeridianB);
    const TPlaneSystem from = TPlaneSystem::National(c.Datum, c.ThreeA, c.MeridianA);
    const TPlaneSystem to = TPlaneSystem::National(c.Datum, c.ThreeB, c.MeridianB);
    const TPlanePoint r = Rezone(from, to, a);
    EXPECT_NEAR(r.X, b.X, 1e-5);
    EXPECT_NEAR(r.Y, b.Y, 1e-5);
    const TPlanePoint back = Rezone(to, from, r);
    EXPECT_NEAR(back.X, a.X, 1e-5);
    EXPECT_NEAR(back.Y, a.Y, 1e-5);
  }
}

TEST(Rezone, Cgcs2000AgreesWithAProjPipeline) {
  // 6° zone 20 (117°) to 3° zone 40 (120°), prefixes included.
  const char* pipeline =
      "+proj=pipeline +step +inv +proj=tmerc +lon_0=117 +x_0=20500000 +ellps=GRS80 "
      "+step +proj=tmerc +lon_0=120 +x_0=40500000 +ellps=GRS80";
  std::unique_ptr<PJ, TProjDeleter> pj(proj_create(PJ_DEFAULT_CTX, pipeline));
  ASSERT_TRUE(pj);
  const TPlaneSystem from = TPlaneSystem::National(TDatum::Cgcs2000, false, 117);
  const TPlaneSystem to = TPlaneSystem::National(TDatum::Cgcs2000, true, 120);
  for (const TPlanePoint p : {TPlanePoint{20'756'206.4, 4'433'921.0}, TPlanePoint{20'600'000, 3'300'000},
                              TPlanePoint{20'790'000, 5'000'000}}) {
    SCOPED_TRACE(testing::Message() << std::fixed << p.X << "," << p.Y);
    const PJ_COORD ref = proj_trans(pj.get(), PJ_FWD, proj_coord(p.X, p.Y, 0, 0));
    const TPlanePoint r = Rezone(from, to, p);
    EXPECT_NEAR(r.X, ref.xy.x, 1e-4);
    EXPECT_NEAR(r.Y, ref.xy.y, 1e-4);
  }
}

TEST(Rezone, IntoALocalSystemAndRefusals) {
  const TLocalSystem city{"", TDatum::Cgcs2000, 114.35, ScaleFactorOfHeight(TDatum::Cgcs2000, 30), -3'000'000,
                          60'000};
  const TPlaneSystem national = TPlaneSystem::National(TDatum::Cgcs2000, true, 114);
  const TPlanePoint p = GeodeticToPlane(TDatum::Cgcs2000, 114.3, 30.6, true, 114);
  const TPlanePoint l = Rezone(national, TPlaneSystem::LocalOf(city), p);
  const TPlanePoint direct = LocalForward(city, 114.3, 30.6);
  EXPECT_NEAR(l.X, direct.X, 1e-5);
  EXPECT_NEAR(l.Y, direct.Y, 1e-5);
  // Another datum needs parameters, a source without meridian cannot be read.
  EXPECT_THROW(Rezone(national, TPlaneSystem::National(TDatum::Xian1980, true, 114), p), TInputError);
  EXPECT_THROW(Rezone(TPlaneSystem::National(TDatum::Cgcs2000, true, 0), national, p), TInputError);
}
