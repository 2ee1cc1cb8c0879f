// Gauss-Krüger forward and inverse projection: the national reference figures,
// round trips, and agreement with PROJ's transverse Mercator.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>

#include "core/angles.h"
#include "core/errors.h"
#include "core/projection.h"

using namespace varnolix;

namespace {

TGeoPoint Point(double LonDeg, double LatDeg) { return {DegreesToDMS(LonDeg), DegreesToDMS(LatDeg)}; }

}  // namespace

TEST(GaussForward, ReferenceFiguresToTheMillimetre) {
  struct Case {
    bool Beijing54;
    double Lon, Lat;
    bool Three;
    double CentralMeridian;
    double X, Y;  // metres
  };
  const std::vector<Case> cases = {
      {true, 117, 40, false, 117, 20500000.000, 4429607.368},
      {true, 120, 40, false, 117, 20756206.416, 4433921.004},
      {true, 116.5, 39.5, true, 117, 39456992.465, 4374210.856},
      {true, 118, 30, true, 0, 596490.370, 3320593.453},  // derived meridian 117, no zone prefix
      {true, 118, 30, true, 120, 40307004.453, 3321857.043},
      {false, 117, 40, false, 117, 20500000.000, 4429531.097},
      {false, 120, 40, false, 117, 20756202.250, 4433844.663},
      {false, 116.5, 39.5, true, 117, 39456993.165, 4374135.518},
      {false, 118, 30, true, 0, 596488.794, 3320535.984},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.Beijing54 ? "54 " : "80 ") << c.Lon << "," << c.Lat);
    const TPlanePoint p = c.Beijing54 ? GaussForward54(Point(c.Lon, c.Lat), c.Three, c.CentralMeridian)
                                      : GaussForward80(Point(c.Lon, c.Lat), c.Three, c.CentralMeridian);
    EXPECT_NEAR(p.X, c.X, 0.0005);
    EXPECT_NEAR(p.Y, c.Y, 0.0005);
  }
}

TEST(GaussForward, OnTheCentralMeridianEastingIsTheFalseEastingAndNorthingTheArc) {
  const TPlanePoint p = GaussForward80(Point(117, 40), false, 117);
  EXPECT_EQ(p.X, 20'500'000);
  EXPECT_EQ(p.Y, LatitudeTermsOf(kXian80, 40).S);
}

// West of 0°: each point on the meridian of its own zone, and a meridian given
// east of 180° (357° for -3°) is the same meridian; every datum.
TEST(GaussForward, WesternLongitudesInTheirOwnZone) {
  struct TCase {
    double Lon;
    bool Three;
    double CentralMeridian;
    double Easting;  // of the point at 30°N
  };
  const TCase cases[] = {
      {-3, true, 0, 500'000},          {-6, true, 0, 500'000},  {-3, false, 0, 500'000},
      {-9, false, 0, 500'000},         {-177, false, 0, 500'000}, {-3, true, 357, 119'500'000},
      {-3, false, 357, 60'500'000},
  };
  for (const TDatum d : {TDatum::Beijing1954, TDatum::Xian1980, TDatum::Cgcs2000}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::to_string(c.Lon) + (c.Three ? " 3°" : " 6°") + " cm " + std::to_string(c.CentralMeridian));
      const TPlanePoint p = GaussForward(d, Point(c.Lon, 30), c.Three, c.CentralMeridian);
      EXPECT_NEAR(p.X, c.Easting, 1e-6);
      // The same northing as a point on a meridian east of 0°.
      EXPECT_NEAR(p.Y, GaussForward(d, Point(3, 30), false, 0).Y, 1e-6);
    }
    // 1° west of the meridian -3° as 1° west of the meridian 3°.
    const TPlanePoint a = GaussForward(d, Point(-4, 30), true, 0), b = GaussForward(d, Point(2, 30), true, 0);
    EXPECT_NEAR(a.X, b.X, 1e-6);
  }
}

TEST(GaussInverse, ReferenceFiguresTo0_0001Seconds) {
  struct Case {
    bool Beijing54;
    double Northing, Easting;
    bool Three;
    double CentralMeridian;
    TDMS Lon, Lat;
  };
  const std::vector<Case> cases = {
      {false, 4433844.663, 20756202.250, false, 117, {120, 0, 0}, {40, 0, 0}},
      {false, 4374135.518, 39456993.165, true, 117, {116, 30, 0}, {39, 30, 0}},
      // Beijing 1954 too returns the starting point: its shorter footpoint
      // series alone is about 0.04" low, the Newton steps take that out.
      {true, 4433921.004, 20756206.416, false, 117, {120, 0, 0}, {40, 0, 0}},
      {true, 4429607.368, 20500000.000, false, 117, {117, 0, 0}, {40, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Northing << " " << c.Easting);
    const TGeoPoint g = c.Beijing54 ? GaussInverse54(c.Northing, c.Easting, c.Three, c.CentralMeridian)
                                    : GaussInverse80(c.Northing, c.Easting, c.Three, c.CentralMeridian);
    EXPECT_NEAR(DMSToSeconds(g.Lon), DMSToSeconds(c.Lon), 0.0001);
    EXPECT_NEAR(DMSToSeconds(g.Lat), DMSToSeconds(c.Lat), 0.0001);
    EXPECT_EQ(g.Lon.Deg, c.Lon.Deg);
    EXPECT_EQ(g.Lat.Deg, c.Lat.Deg);
  }
}

TEST(GaussInverse, FootpointSeriesLengthsDiffer) {
  // At 3,000 km the footpoint latitude is F0 itself; on the central meridian the
  // longitude difference is 0.
  const TLonLatDeg b = FootpointSeriesInverse(kBeijing54, 3'000'000, 0);
  const TLonLatDeg x = FootpointSeriesInverse(kXian80, 3'000'000, 0);
  EXPECT_NEAR(b.LatDeg, 27.11115372595, 1e-9);
  EXPECT_NEAR(x.LatDeg, 27.11162289465, 1e-9);
  EXPECT_EQ(b.LonDeg, 0);
  // The Beijing 1954 series stops at u^4, the Xi'an 1980 one at u^6: far from
  // 3,000 km the two part by more than the ellipsoids do.
  const double south = FootpointSeriesInverse(kBeijing54, 500'000, 0).LatDeg -
                       FootpointSeriesInverse(kXian80, 500'000, 0).LatDeg;
  const double middle = b.LatDeg - x.LatDeg;
  EXPECT_GT(std::fabs(south - middle), 1e-5);
  // 6° zones: 21,500,000 holds the prefix of zone 21, not that of the meridian
  // 117 (zone 20), and is refused rather than read as 1,000 km east.
  EXPECT_THROW(GaussInverse80(4'400'000, 21'500'000, false, 117), TInputError);
}

// The footpoint series, where the inverse starts, is fitted to the latitudes
// of China; south of about 18° N it drifts (0.006" at 13° N). The inverse
// itself returns every point of the zone exactly.
TEST(GaussInverse, Xian80RoundTripOverChina) {
  for (double lat = 18; lat <= 56; lat += 2)
    for (double dl = -1.5; dl <= 1.5; dl += 0.75) {
      const TPlanePoint p = GaussForward80(Point(117 + dl, lat), true, 117);
      const TLonLatDeg s = FootpointSeriesInverse(kXian80, p.Y, p.X - 39'500'000);
      EXPECT_NEAR(s.LatDeg, lat, 0.002 / 3600) << lat << " " << dl;
      EXPECT_NEAR(s.LonDeg + 117, 117 + dl, 0.002 / 3600) << lat << " " << dl;
      const TGeoPoint g = GaussInverse80(p.Y, p.X, true, 117);
      EXPECT_NEAR(DMSToDegrees(g.Lat), lat, 1e-9) << lat << " " << dl;
      EXPECT_NEAR(DMSToDegrees(g.Lon), 117 + dl, 1e-9) << lat << " " << dl;
    }
}

// The forward series agrees with an exact transverse Mercator (PROJ) within
// 2 mm over the zone and the latitudes of China: the constants are right.
TEST(GaussForward, AgreesWithProjTransverseMercator) {
  struct Datum {
    bool Beijing54;
    const char* Ellipsoid;
  };
  PJ_CONTEXT* ctx = proj_context_create();
  for (const Datum d : {Datum{true, "krass"}, Datum{false, "IAU76"}}) {
    const std::string def = std::string("+proj=tmerc +ellps=") + d.Ellipsoid + " +lon_0=117 +x_0=39500000 +k=1 +units=m";
    PJ* pj = proj_create(ctx, def.c_str());
    ASSERT_NE(pj, nullptr) << def;
    double worst = 0;
    for (double lat = 0; lat <= 56; lat += 2)
      for (double dl = -3; dl <= 3; dl += 0.5) {
        const double lon = 117 + dl;
        const TGeoPoint g{{lon, 0, 0}, {lat, 0, 0}};
        const TPlanePoint ours = d.Beijing54 ? GaussForward54(g, true, 117) : GaussForward80(g, true, 117);
        const PJ_COORD ref = proj_trans(pj, PJ_FWD, proj_coord(proj_torad(lon), proj_torad(lat), 0, 0));
        worst = std::max({worst, std::fabs(ours.X - ref.enu.e), std::fabs(ours.Y - ref.enu.n)});
        EXPECT_NEAR(ours.X, ref.enu.e, 0.002) << d.Ellipsoid << " " << lon << "," << lat;
        EXPECT_NEAR(ours.Y, ref.enu.n, 0.002) << d.Ellipsoid << " " << lon << "," << lat;
      }
    RecordProperty(std::string("worst_mm_") + d.Ellipsoid, std::to_string(worst * 1000));
    proj_destroy(pj);
  }
  proj_context_destroy(ctx);
}
