// CGCS2000 Gauss-Krüger: check values, agreement with GeographicLib's and
// PROJ's transverse Mercator, round trips, the grid's vertices, and the datum
// records.
#include <GeographicLib/TransverseMercator.hpp>
#include <gtest/gtest.h>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "core/angles.h"
#include "core/datum.h"
#include "core/errors.h"
#include "core/gauss_kruger.h"
#include "core/projection.h"
#include "core/sheets.h"

using namespace varnolix;

namespace {

TGeoPoint Point(double LonDeg, double LatDeg) { return {{LonDeg, 0, 0}, {LatDeg, 0, 0}}; }

}  // namespace

TEST(Cgcs2000Forward, CheckValuesToATenthOfAMillimetre) {
  struct Case {
    double Lon, Lat;  // degrees
    bool Three;
    double CentralMeridian;  // degrees
    double X, Y;             // metres
  };
  const Case cases[] = {
      {117, 30, true, 117, 39500000.0000, 3320113.3978},
      {118.25, 32.5, true, 117, 39617474.9201, 3597986.6234},
      {118.25, 32.5, false, 117, 20617474.9201, 3597986.6234},  // 6° zone 20
      {118.25, 32.5, true, 0, 617474.9201, 3597986.6234},       // derived meridian 117, no prefix
      {115.75, 32.5, true, 0, 382525.0799, 3597986.6234},       // mirror image west of the meridian
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Lon << "," << c.Lat << " L0=" << c.CentralMeridian);
    const TPlanePoint p = GaussForward(TDatum::Cgcs2000, Point(c.Lon, c.Lat), c.Three, c.CentralMeridian);
    EXPECT_NEAR(p.X, c.X, 0.0001);
    EXPECT_NEAR(p.Y, c.Y, 0.0001);
  }
}

// The two old datums still go through their own series: CGCS2000 is not a
// third name for one of them.
TEST(Cgcs2000Forward, DatumSelectsTheProjection) {
  const TGeoPoint p = Point(118.25, 32.5);
  EXPECT_EQ(GaussForward(TDatum::Beijing1954, p, true, 117), GaussForward54(p, true, 117));
  EXPECT_EQ(GaussForward(TDatum::Xian1980, p, true, 117), GaussForward80(p, true, 117));
  const TPlanePoint b = GaussForward54(p, true, 117), c = GaussForward(TDatum::Cgcs2000, p, true, 117);
  EXPECT_GT(std::fabs(b.Y - c.Y), 50);  // the ellipsoids differ by about 60 m here
}

// PROJ's tmerc is the exact (Poder/Engsager) transverse Mercator. GRS 80 and
// the CGCS2000 ellipsoid differ in 1/f by 1e-10, far below a micrometre here.
TEST(Cgcs2000Forward, AgreesWithProjWithinATenthOfAMillimetre) {
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* pj = proj_create(ctx, "+proj=tmerc +ellps=GRS80 +lon_0=117 +x_0=39500000 +k=1 +units=m");
  ASSERT_NE(pj, nullptr);
  double worst = 0;
  for (double lat = 0; lat <= 56; lat += 1)
    for (double dl = -3.5; dl <= 3.5; dl += 0.25) {
      const double lon = 117 + dl;
      const TPlanePoint ours = GaussForward(TDatum::Cgcs2000, Point(lon, lat), true, 117);
      const PJ_COORD ref = proj_trans(pj, PJ_FWD, proj_coord(proj_torad(lon), proj_torad(lat), 0, 0));
      worst = std::max({worst, std::fabs(ours.X - ref.enu.e), std::fabs(ours.Y - ref.enu.n)});
      EXPECT_NEAR(ours.X, ref.enu.e, 1e-5) << lon << "," << lat;
      EXPECT_NEAR(ours.Y, ref.enu.n, 1e-5) << lon << "," << lat;
    }
  RecordProperty("worst_mm", std::to_string(worst * 1000));
  proj_destroy(pj);
  proj_context_destroy(ctx);
}

TEST(Cgcs2000Inverse, RoundTripWithin1e9Degrees) {
  for (const bool three : {true, false})
    for (double lat = 0; lat <= 56; lat += 4)
      for (double dl = -3.5; dl <= 3.5; dl += 0.875) {
        const double lon = 117 + dl;
        const TPlanePoint p = GaussForward(TDatum::Cgcs2000, Point(lon, lat), three, 117);
        const TGeoPoint g = GaussInverse(TDatum::Cgcs2000, p.Y, p.X, three, 117);
        EXPECT_NEAR(DMSToDegrees(g.Lat), lat, 1e-9) << lon << "," << lat << " three=" << three;
        EXPECT_NEAR(DMSToDegrees(g.Lon), lon, 1e-9) << lon << "," << lat << " three=" << three;
      }
}

TEST(Cgcs2000Inverse, CheckValueAndZonePrefix) {
  // The easting with or without its prefix gives the same point.
  for (const double x : {617474.9201, 39617474.9201}) {
    const double e = EastingWithZonePrefix(x, true, 117);
    const TGeoPoint g = GaussInverse(TDatum::Cgcs2000, 3597986.6234, e, true, 117);
    EXPECT_NEAR(DMSToDegrees(g.Lon), 118.25, 0.0001 / 3600) << x;
    EXPECT_NEAR(DMSToDegrees(g.Lat), 32.5, 0.0001 / 3600) << x;
  }
}

namespace {

constexpr double kA = 6378137, kF = 1 / 298.257222101;

const GeographicLib::TransverseMercator& Reference() {
  static const GeographicLib::TransverseMercator tm(kA, kF, 1);
  return tm;
}

// Both evaluate the same series and round to doubles. Where one unit in the
// last place of the northing passes a nanometre (beyond 4,194 km, that is
// about 37.8° N) the two may end one or two units apart; a unit of the
// conformal latitude past one radian (57.3° N) is itself 1.4 nm.
double Tolerance(double Northing) {
  const double y = std::fabs(Northing);
  return std::max(1e-9, 2 * (std::nextafter(y, INFINITY) - y));
}

void ExpectAsReference(const TGaussKruger& Ours, double Lat, double DeltaLon) {
  double x = 0, y = 0;
  Reference().Forward(0, Lat, DeltaLon, x, y);
  const TPlanePoint p = Ours.Forward(Lat, DeltaLon, 0);
  EXPECT_NEAR(p.X, x, 1e-9) << Lat << "," << DeltaLon;
  EXPECT_NEAR(p.Y, y, Tolerance(y)) << Lat << "," << DeltaLon;
  const TGaussKruger::TLatLon g = Ours.Reverse(p.X, p.Y);
  EXPECT_NEAR(g.LatDeg, Lat, 1e-9) << Lat << "," << DeltaLon;
  EXPECT_NEAR(g.DeltaLonDeg, DeltaLon, 1e-9) << Lat << "," << DeltaLon;
}

}  // namespace

// Points of the zones and their edges, both hemispheres and both sides, and
// points far off the meridian that leave the short series of the zones.
TEST(GaussKruger, AgreesWithGeographicLib) {
  const TGaussKruger ours(kA, kF);
  const double cases[][2] = {
      {0, 0},     {0, 4},      {0, -4},    {1e-9, 1e-9}, {18, 1.5},  {30, 3},    {36.5, -2.75},
      {45, 0},    {45, 4},     {56, -3.5}, {57.3, 1},    {60, 4},    {60, -4},   {-33.9, 2.2},
      {-60, 3.9}, {40, 5.999}, {40, 6.001}, {20, 12},    {70, 30},   {10, 60},   {80, -89},
      {5, 120},   {-5, -150},  {0, 135},   {89.999, 2},  {-89.5, -4},
  };
  for (const auto& c : cases) ExpectAsReference(ours, c[0], c[1]);
  // The pole and the equator's far side, exactly.
  for (const double dl : {0.0, 3.0, 100.0}) {
    double x = 0, y = 0;
    Reference().Forward(0, 90, dl, x, y);
    EXPECT_EQ(ours.Forward(90, dl, 0).Y, y) << dl;
  }
  double x = 0, y = 0;
  Reference().Forward(0, 0, 150, x, y);
  EXPECT_NEAR(ours.Forward(0, 150, 0).Y, y, 1e-6);
}

TEST(GaussKruger, AgreesWithGeographicLibOverTheZones) {
  const TGaussKruger ours(kA, kF);
  std::mt19937_64 random(20260101);
  std::uniform_real_distribution<double> lat(0, 60), dl(-4, 4);
  for (int i = 0; i < 20000; ++i) ExpectAsReference(ours, lat(random), dl(random));
}

// Each row's tan of the conformal latitude holds to one evaluated in long
// double from the latitude itself (tan, atanh, sinh: 64 bits or more) within
// the roundings of a double's computation, and its conformal latitude, carried
// beyond a double, is the long double atan of that tan but for its own last
// bits; the projection holds to the reference within the zones and beyond.
TEST(GaussKruger, ConformalLatitudeAgreesWithAWideEvaluation) {
  if (std::numeric_limits<long double>::digits < 64) GTEST_SKIP() << "long double is a double here";
  const TGaussKruger ours(kA, kF);
  const long double e2 = static_cast<long double>(kF) * (2 - static_cast<long double>(kF)), e = std::sqrt(e2);
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> lat(0, 89.9), dl(-4, 4);
  double worstTan = 0, worstChi = 0;
  constexpr int kPoints = 20000;
  for (int i = 0; i < kPoints; ++i) {
    const double b = lat(random), l = i % 4 == 0 ? dl(random) * 10 : dl(random);
    const TGaussKruger::TRow row = ours.RowOf(b);
    const long double phi = b * (3.141592653589793238462643383279502884L / 180);
    const long double tau = std::tan(phi), sig = std::sinh(e * std::atanh(e * std::sin(phi)));
    const long double taup = tau * std::sqrt(1 + sig * sig) - sig * std::sqrt(1 + tau * tau);
    const double tanUnits = static_cast<double>(std::fabs(row.Taup - taup)) /
                            (std::nextafter(row.Taup, INFINITY) - row.Taup);
    const double chiApart = static_cast<double>(
        std::fabs(static_cast<long double>(row.ChiHi) + row.ChiLo - std::atan(static_cast<long double>(row.Taup))));
    worstTan = std::max(worstTan, tanUnits);
    worstChi = std::max(worstChi, chiApart);
    EXPECT_LE(tanUnits, 6) << b;
    EXPECT_LE(chiApart, 3e-19) << b;
    const TPlanePoint p = ours.Forward(row, TGaussKruger::ColumnOf(l), 0);
    double x = 0, y = 0;
    Reference().Forward(0, b, l, x, y);
    EXPECT_NEAR(p.X, x, std::fabs(l) <= 4 ? 1e-9 : 1e-6) << b << "," << l;
    EXPECT_NEAR(p.Y, y, std::fabs(l) <= 4 ? Tolerance(y) : 1e-6) << b << "," << l;
  }
  RecordProperty("worst_tan_units", std::to_string(worstTan));
  RecordProperty("worst_chi_rad", std::to_string(worstChi * 1e20) + "e-20");
}

// Another ellipsoid gets its own coefficients: Krassovsky's, which differs
// from CGCS2000's by about 100 m in northing here.
TEST(GaussKruger, TakesAnyEllipsoid) {
  const TGaussKruger krass(6378245, 1 / 298.3);
  const GeographicLib::TransverseMercator ref(6378245, 1 / 298.3, 1);
  for (const double lat : {0.0, 25.0, 50.0})
    for (const double dl : {-3.0, 0.5, 4.0}) {
      double x = 0, y = 0;
      ref.Forward(0, lat, dl, x, y);
      const TPlanePoint p = krass.Forward(lat, dl, 0);
      EXPECT_NEAR(p.X, x, 1e-9) << lat << "," << dl;
      EXPECT_NEAR(p.Y, y, Tolerance(y)) << lat << "," << dl;
    }
}

// Far from the earth's flattening: one flattened enough (e^2 = 0.04) that
// sinh(e atanh(e sin phi)) is no longer a short series, and a prolate one
// (e^2 < 0, the series of e atan): forward as close to the reference as
// the earth's, and back within 1e-9°.
TEST(GaussKruger, TakesAFlatterAndAProlateEllipsoid) {
  for (const double f : {1 / 50.0, -1 / 300.0}) {
    const TGaussKruger ours(6378137, f);
    const GeographicLib::TransverseMercator ref(6378137, f, 1);
    for (const double lat : {0.0, 12.5, 37.0, 61.0, 80.0})
      for (const double dl : {-3.0, 0.5, 4.0}) {
        double x = 0, y = 0;
        ref.Forward(0, lat, dl, x, y);
        const TPlanePoint p = ours.Forward(lat, dl, 0);
        EXPECT_NEAR(p.X, x, 1e-9) << f << ": " << lat << "," << dl;
        EXPECT_NEAR(p.Y, y, Tolerance(y)) << f << ": " << lat << "," << dl;
        const TGaussKruger::TLatLon g = ours.Reverse(p.X, p.Y);
        EXPECT_NEAR(g.LatDeg, lat, 1e-9) << f << ": " << lat << "," << dl;
        EXPECT_NEAR(g.DeltaLonDeg, dl, 1e-9) << f << ": " << lat << "," << dl;
      }
  }
}

// The grid computes each parallel's and each meridian's terms once; its
// corners are the one-point projection's to the last bit, across a zone
// boundary too (derived meridians 117° and 120° for 3° zones).
TEST(GaussKruger, GridCornersAreTheOnePointProjection) {
  const TGeoRect rect{{118, 0, 0}, {31, 0, 0}, {119, 0, 0}, {32, 0, 0}};
  for (const double cm : {0.0, 117.0}) {
    const TProjectionSettings settings{true, TDatum::Cgcs2000, cm};
    const TStandardMapUnions grid = GenerateStandardSheets(rect, 4, true, settings);  // 1:50,000
    std::size_t n = 0;
    for (const auto& column : grid)
      for (const TStandardMapUnion& s : column) {
        EXPECT_EQ(s.UpperLeft, GaussForward(TDatum::Cgcs2000, {s.MinLon, s.MaxLat}, true, cm)) << s.Name;
        EXPECT_EQ(s.LowerRight, GaussForward(TDatum::Cgcs2000, {s.MaxLon, s.MinLat}, true, cm)) << s.Name;
        ++n;
      }
    EXPECT_EQ(n, 24u);
  }
}

TEST(GaussKruger, RefusesAnEllipsoidThatDoesNotExist) {
  const double bad[][2] = {{0, 0}, {-1, 0.003}, {6378137, 1}, {NAN, 0.003}, {6378137, INFINITY}};
  for (const auto& e : bad) EXPECT_THROW(TGaussKruger(e[0], e[1]), TInputError) << e[0] << " " << e[1];
  // A sphere (f = 0) exists; on the equator the northing is 0.
  EXPECT_EQ(TGaussKruger(6371000, 0).Forward(0, 1, 500000).Y, 0);
}

TEST(Datum, RecordsAndKeys) {
  struct Case {
    const char* Key;
    std::optional<TDatum> Datum;
  };
  const Case cases[] = {
      {"bj54", TDatum::Beijing1954}, {"xa80", TDatum::Xian1980}, {"cgcs2000", TDatum::Cgcs2000},
      {"2000", TDatum::Cgcs2000},    {"BJ54", std::nullopt},     {"wgs84", std::nullopt},
      {"", std::nullopt},            {"cgcs2000 ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DatumOfKey(c.Key), c.Datum) << c.Key;
  EXPECT_EQ(DatumInfo(TDatum::Beijing1954).WorkbookTitle, "图幅表（北京54坐标系）");
  EXPECT_EQ(DatumInfo(TDatum::Xian1980).WorkbookTitle, "图幅表（西安80坐标系）");
  EXPECT_EQ(DatumInfo(TDatum::Cgcs2000).WorkbookTitle, "图幅表（2000国家大地坐标系）");
  EXPECT_EQ(DatumInfo(TDatum::Cgcs2000).Caption, "2000坐标系");
  EXPECT_EQ(DatumInfo(TDatum::Cgcs2000).A, 6378137);
  EXPECT_EQ(DatumInfo(TDatum::Cgcs2000).InverseFlattening, 298.257222101);
  for (const TDatumInfo& d : kDatums) EXPECT_EQ(DatumInfo(d.Datum).Key, d.Key);
  EXPECT_THROW(TabulatedSeriesOf(TDatum::Cgcs2000), TInputError);
}
