// The inverse projection: the zone prefix read off an easting, and the exact
// inverse of the forward projection for every datum and meridian.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/angles.h"
#include "core/datum_transform.h"
#include "core/errors.h"
#include "core/projection.h"

using namespace varnolix;

namespace {

// Decimal degrees as they are, without the carry of DegreesToDMS.
TGeoPoint Exact(double LonDeg, double LatDeg) { return {{LonDeg, 0, 0}, {LatDeg, 0, 0}}; }

std::string ErrorOf(double Easting, bool Three, double CentralMeridian) {
  try {
    DistanceFromMeridian(Easting, Three, CentralMeridian);
  } catch (const TInputError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(DistanceFromMeridian, ReadsThePrefixTheForwardProjectionWrites) {
  struct Case {
    double Easting;
    bool Three;
    double CentralMeridian;
    double Distance;  // metres east of the meridian
  };
  const std::vector<Case> cases = {
      {39'617'474.92, true, 117, 117'474.92},
      {617'474.92, true, 117, 117'474.92},           // no prefix
      {38'868'356.03, true, 117, -631'643.97},       // more than 500 km west: the rest is negative
      {-100'000, true, 117, -600'000},               // no prefix, more than 500 km west
      {40'456'000, true, 119, -44'000},              // 119: prefix 40, as the false easting has it
      {39'456'000, true, 116.5, -44'000},            // 116.5: prefix 39, zone number 38
      {39'456'000, true, 116 + 21.0 / 60, -44'000},  // a local meridian, 116°21′
      {20'756'206.416, false, 117, 256'206.416},
      {756'206.416, false, 117, 256'206.416},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Easting << " L0=" << c.CentralMeridian << " three=" << c.Three);
    const double prefix = ZonePrefixOf(c.CentralMeridian, c.Three);
    EXPECT_NEAR(DistanceFromMeridian(c.Easting, c.Three, c.CentralMeridian), c.Distance, 1e-6);
    EXPECT_NEAR(EastingWithZonePrefix(c.Easting, c.Three, c.CentralMeridian),
                prefix * 1'000'000 + 500'000 + c.Distance, 1e-6);
  }
}

TEST(DistanceFromMeridian, RefusesAnotherZonesPrefixNamingBoth) {
  struct Case {
    double Easting;
    bool Three;
    double CentralMeridian;
    std::string Message;
  };
  const std::vector<Case> cases = {
      {20'500'000, true, 117, "带号是 20，不是中央经线 117° 的带号 39"},  // a 6° easting in 3° zones
      {45'000'000, true, 117, "带号是 45，不是中央经线 117° 的带号 39"},
      {39'500'000, true, 119, "带号是 39，不是中央经线 119° 的带号 40"},  // the zone number of 119 / 3
      {21'500'000, false, 117, "带号是 21，不是中央经线 117° 的带号 20"},
      {-600'000, true, 117, "离中央经线 117° 超过 1000 公里"},
      {1e308, true, 117, "东坐标 1e+308 离中央经线 117° 超过 1000 公里"},
  };
  for (const Case& c : cases) {
    const std::string e = ErrorOf(c.Easting, c.Three, c.CentralMeridian);
    EXPECT_NE(e.find(c.Message), std::string::npos) << c.Easting << ": " << e;
  }
  EXPECT_NE(ErrorOf(NAN, true, 117).find("不是有限数"), std::string::npos);
}

// Every easting the forward projection writes reads back, with and without its
// prefix, to the point it came from within 1e-9°: all datums, 3° and 6° zones,
// meridians that are multiples of 3, of none, and local meridians.
TEST(GaussInverse, ExactInverseOfTheForwardProjection) {
  std::mt19937_64 random(20261221);
  std::uniform_real_distribution<double> lat(-30, 70), near(-4, 4), meridian(73, 135);
  const std::vector<double> meridians = {117, 120, 111, 116.5, 119, 116 + 21.0 / 60, 3, 357, 179.5};
  int cases = 0;
  double worst = 0;
  for (const TDatum d : {TDatum::Beijing1954, TDatum::Xian1980, TDatum::Cgcs2000})
    for (int i = 0; i < 600; ++i) {
      const bool three = i % 2 == 0;
      const double l0 = i < 2 * static_cast<int>(meridians.size()) ? meridians[static_cast<std::size_t>(i / 2)]
                                                                   : meridian(random);
      const double b = lat(random), lon = l0 + near(random);
      const TPlanePoint p = GaussForward(d, Exact(lon, b), three, l0);
      SCOPED_TRACE(testing::Message() << DatumInfo(d).Key << " " << lon << "," << b << " L0=" << l0
                                      << " three=" << three << " X=" << p.X);
      const double prefix = ZonePrefixOf(l0, three) * 1'000'000;
      for (const double x : {p.X, p.X - prefix}) {
        if (x < 0) continue;  // without prefix only from 0 m (500 km west)
        const TLonLatDeg g = GaussInverseDegrees(d, p.Y, x, three, l0);
        EXPECT_NEAR(g.LatDeg, b, 1e-9);
        EXPECT_NEAR(g.LonDeg, lon, 1e-9);
        worst = std::max({worst, std::fabs(g.LatDeg - b), std::fabs(g.LonDeg - lon)});
        ++cases;
      }
    }
  RecordProperty("cases", cases);
  RecordProperty("worst_degrees", std::to_string(worst));
}

// Beyond 500 km west of the meridian (110° on the meridian 117) the easting
// keeps its prefix and reads back; transform --plane reads the same point.
TEST(GaussInverse, FarWestOfTheMeridianAndTheSameAsThePlaneReader) {
  for (const TDatum d : {TDatum::Beijing1954, TDatum::Xian1980, TDatum::Cgcs2000}) {
    SCOPED_TRACE(DatumInfo(d).Key);
    const TPlanePoint p = GaussForward(d, Exact(110, 36), true, 117);
    EXPECT_LT(p.X, 39'000'000);
    const TLonLatDeg g = GaussInverseDegrees(d, p.Y, p.X, true, 117);
    EXPECT_NEAR(g.LonDeg, 110, 1e-9);
    EXPECT_NEAR(g.LatDeg, 36, 1e-9);
    const TGeodeticPosition t = PlaneToGeodetic(d, p, true, 117);
    EXPECT_EQ(t.LonDeg, g.LonDeg);
    EXPECT_EQ(t.LatDeg, g.LatDeg);
  }
}

TEST(GaussInverse, RefusesWhatNoPointProjectsTo) {
  EXPECT_THROW(GaussInverseDegrees(TDatum::Beijing1954, 4'400'000, 39'500'000, true, 0), TInputError);
  EXPECT_THROW(GaussInverseDegrees(TDatum::Xian1980, NAN, 39'500'000, true, 117), TInputError);
  EXPECT_THROW(GaussInverseDegrees(TDatum::Xian1980, 44'000'000, 39'500'000, true, 117), TInputError);
  EXPECT_THROW(GaussInverseDegrees(TDatum::Cgcs2000, 4'400'000, 20'500'000, true, 117), TInputError);
}

// The old datums' inverse is the inverse of their forward series itself, not
// of an exact projection: every plane point of the zone (0° to 60° N, up to
// 1,000 km either side of the meridian) projects back onto itself within a
// micrometre; in fact within the rounding of the series' own sums (some
// nanometres), as the search ends with a step from within a millimetre.
TEST(GaussInverse, ForwardOfInverseIsThePlanePointOverTheZone) {
  std::mt19937_64 random(22);
  std::uniform_real_distribution<double> lat(0, 60), east(-999'999, 999'999);
  for (const TDatum d : {TDatum::Beijing1954, TDatum::Xian1980}) {
    SCOPED_TRACE(DatumInfo(d).Key);
    const TEllipsoid& e = TabulatedSeriesOf(d);
    double worst = 0;
    for (int i = 0; i < 20000; ++i) {
      const double northing = LatitudeTermsOf(e, lat(random)).S, y = east(random);
      const TLonLatDeg g = GaussInverseDegrees(d, northing, 39'500'000 + y, true, 117);
      const TPlanePoint p = ProjectWithTerms(LatitudeTermsOf(e, g.LatDeg), g.LonDeg, 117, 0);
      const double miss = std::hypot(p.X - y, p.Y - northing);
      ASSERT_LT(miss, 1e-6) << "northing " << northing << ", " << y << " m east";
      worst = std::max(worst, miss);
    }
    EXPECT_LT(worst, 5e-8);
    RecordProperty(std::string(DatumInfo(d).Key) + "_worst_m", std::to_string(worst));
  }
}
