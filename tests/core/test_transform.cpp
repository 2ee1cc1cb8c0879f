// The seven- and four-parameter transformations: agreement with PROJ's
// +proj=helmert pipeline in both rotation conventions, the geocentric round
// trip, and the plane similarity on its defining figures.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/datum_transform.h"
#include "core/errors.h"
#include "core/transform.h"

using namespace varnolix;

namespace {

struct TProjDeleter {
  void operator()(PJ* P) const { proj_destroy(P); }
};

std::string EllipsoidText(const TEllipsoidAxes& E) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "+a=%.17g +rf=%.17g", E.A, 1 / E.F);
  return buf;
}

std::string HelmertText(const TSevenParameters& P) {
  char buf[320];
  std::snprintf(buf, sizeof buf, "+x=%.17g +y=%.17g +z=%.17g +rx=%.17g +ry=%.17g +rz=%.17g +s=%.17g +convention=%s",
                P.Dx, P.Dy, P.Dz, P.Rx, P.Ry, P.Rz, P.ScalePpm, RotationConventionName(P.Convention));
  return buf;
}

// Metres between two geodetic positions on ellipsoid E, through geocentric
// coordinates.
double Gap(const TEllipsoidAxes& E, const TGeodeticPosition& A, const TGeodeticPosition& B) {
  const TGeocentricPoint a = GeodeticToGeocentric(E, A), b = GeodeticToGeocentric(E, B);
  return std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y) + (a.Z - b.Z) * (a.Z - b.Z));
}

const std::vector<TGeodeticPosition> kPoints = {
    {116.391, 39.907, 44.5},  {87.617, 43.793, 800},   {126.642, 45.757, 150}, {113.264, 23.129, 0},
    {91.117, 29.65, 3650},    {121.473, 31.232, -12},  {108.94, 34.34, 400},   {73.5, 39.4, 3000},
    {134.77, 48.3, 60},       {109.5, 18.25, 5},       {117.0, 40.0, 0},       {102.71, 25.04, 1890},
};

}  // namespace

TEST(SevenParameters, AgreesWithProjHelmertPipelineInBothConventions) {
  const std::vector<TSevenParameters> sets = {
      // Typical Beijing 1954 -> CGCS2000 magnitudes, and a set with large
      // rotations and scale where a wrong sign or a missing scale-rotation
      // product shows at once.
      {15.8, -154.4, -82.3, 0.0, 0.0, 0.0, 0.0, TRotationConvention::PositionVector},
      {-24.5, 121.7, 73.2, 1.24, -0.87, 2.95, -3.6, TRotationConvention::PositionVector},
      {-24.5, 121.7, 73.2, 1.24, -0.87, 2.95, -3.6, TRotationConvention::CoordinateFrame},
      {310.0, -80.0, 45.0, -12.0, 20.0, -35.0, 25.0, TRotationConvention::PositionVector},
      {310.0, -80.0, 45.0, -12.0, 20.0, -35.0, 25.0, TRotationConvention::CoordinateFrame},
  };
  struct TPair {
    TEllipsoidAxes From, To;
  };
  const std::vector<TPair> pairs = {{kKrassovskyAxes, kCgcs2000Axes}, {kIag75Axes, kCgcs2000Axes},
                                    {kCgcs2000Axes, kKrassovskyAxes}};
  double worst = 0;
  for (const TPair& pair : pairs)
    for (const TSevenParameters& params : sets) {
      const std::string pipeline = "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad"
                                   " +step +proj=cart " + EllipsoidText(pair.From) +
                                   " +step +proj=helmert " + HelmertText(params) +
                                   " +step +inv +proj=cart " + EllipsoidText(pair.To) +
                                   " +step +proj=unitconvert +xy_in=rad +xy_out=deg";
      std::unique_ptr<PJ, TProjDeleter> pj(proj_create(PJ_DEFAULT_CTX, pipeline.c_str()));
      ASSERT_TRUE(pj) << pipeline;
      for (const TGeodeticPosition& p : kPoints) {
        SCOPED_TRACE(pipeline + " at " + std::to_string(p.LonDeg) + "," + std::to_string(p.LatDeg));
        const PJ_COORD out = proj_trans(pj.get(), PJ_FWD, proj_coord(p.LonDeg, p.LatDeg, p.Height, 0));
        const TGeodeticPosition reference{out.lpzt.lam, out.lpzt.phi, out.lpzt.z};
        const TGeodeticPosition ours = TransformGeodetic(p, pair.From, pair.To, params);
        const double gap = Gap(pair.To, ours, reference);
        EXPECT_LT(gap, 1e-4);
        EXPECT_NEAR(ours.Height, reference.Height, 1e-4);
        worst = std::max(worst, gap);
      }
    }
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.3g", worst);
  RecordProperty("WorstGapToProjMetres", figure);
}

TEST(SevenParameters, ConventionsDifferOnlyInTheSignOfTheRotations) {
  const TGeocentricPoint p{-2178000.0, 4388000.0, 4070000.0};
  TSevenParameters pv{10, -20, 30, 1.5, -2.5, 3.5, 4.0, TRotationConvention::PositionVector};
  TSevenParameters cf{10, -20, 30, -1.5, 2.5, -3.5, 4.0, TRotationConvention::CoordinateFrame};
  EXPECT_EQ(ApplySevenParameters(pv, p), ApplySevenParameters(cf, p));
  // A positive rz in the position-vector sense turns a point on the X axis
  // toward +Y: 1" at 6378 km is 30.922 m.
  const TGeocentricPoint onX = ApplySevenParameters({0, 0, 0, 0, 0, 1, 0}, {6378137, 0, 0});
  EXPECT_NEAR(onX.Y, 6378137 / kSecondsPerRadian, 1e-9);
  EXPECT_NEAR(onX.Y, 30.922, 0.001);
}

TEST(Geocentric, RoundTripsAndRefusesImpossibleLatitudes) {
  for (const TEllipsoidAxes& e : {kKrassovskyAxes, kIag75Axes, kCgcs2000Axes})
    for (const TGeodeticPosition& p : kPoints) {
      const TGeodeticPosition back = GeocentricToGeodetic(e, GeodeticToGeocentric(e, p));
      EXPECT_NEAR(back.LonDeg, p.LonDeg, 1e-11);
      EXPECT_NEAR(back.LatDeg, p.LatDeg, 1e-11);
      EXPECT_NEAR(back.Height, p.Height, 1e-6);
    }
  // On the equator at longitude 0 the point sits on the X axis at a + h.
  const TGeocentricPoint onAxis = GeodeticToGeocentric(kCgcs2000Axes, {0, 0, 10});
  EXPECT_DOUBLE_EQ(onAxis.X, 6378147.0);
  EXPECT_THROW(GeodeticToGeocentric(kCgcs2000Axes, {116, 91, 0}), TInputError);
  EXPECT_THROW(GeodeticToGeocentric(kCgcs2000Axes, {116, NAN, 0}), TInputError);
}

TEST(FourParameters, DefiningFigures) {
  struct Case {
    TFourParameters P;
    TPlanePoint In, Out;
  };
  const double q = 90 * 3600;  // a quarter turn (seconds of arc)
  const std::vector<Case> cases = {
      {{100, -50, 0, 0}, {1000, 2000}, {1100, 1950}},
      {{0, 0, q, 0}, {1000, 0}, {0, 1000}},             // counter-clockwise: east turns to north
      {{0, 0, 0, 1000}, {500000, 4000000}, {500500, 4004000}},  // 1000 ppm
      {{10, 20, -q, 0}, {0, 1000}, {1010, 20}},
  };
  for (const Case& c : cases) {
    const TPlanePoint out = ApplyFourParameters(c.P, c.In);
    EXPECT_NEAR(out.X, c.Out.X, 1e-9);
    EXPECT_NEAR(out.Y, c.Out.Y, 1e-9);
  }
}

TEST(DatumTransform, PlaneCoordinatesReadBackToTheForwardProjection) {
  struct Case {
    TDatum Datum;
    double Lon, Lat;
    bool Three;
    double CentralMeridian;
  };
  const std::vector<Case> cases = {
      {TDatum::Beijing1954, 116.25, 39.9167, true, 117},  // where the inverse series alone is 1.2 m off
      {TDatum::Beijing1954, 118.4, 45.1, true, 117},
      {TDatum::Xian1980, 110.2, 20.5, false, 111},
      {TDatum::Cgcs2000, 121.45, 31.2, true, 120},
      {TDatum::Cgcs2000, 87.6, 43.8, false, 87},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << DatumInfo(c.Datum).Key << " " << c.Lon << "," << c.Lat);
    const TPlanePoint p = GeodeticToPlane(c.Datum, c.Lon, c.Lat, c.Three, c.CentralMeridian);
    const TGeodeticPosition g = PlaneToGeodetic(c.Datum, p, c.Three, c.CentralMeridian);
    const TPlanePoint again = GeodeticToPlane(c.Datum, g.LonDeg, g.LatDeg, c.Three, c.CentralMeridian);
    EXPECT_NEAR(again.X, p.X, 1e-6);
    EXPECT_NEAR(again.Y, p.Y, 1e-6);
    EXPECT_NEAR(g.LatDeg, c.Lat, 1e-6 / 111000);
    EXPECT_NEAR(g.LonDeg, c.Lon, 1e-6 / 80000);
  }
  EXPECT_THROW(PlaneToGeodetic(TDatum::Beijing1954, {39'500'000, 4'400'000}, true, 0), TInputError);
}

TEST(DatumTransform, GeoPointsKeepTheirDegreesUnrounded) {
  const TSevenParameters p{-24.5, 121.7, 73.2, 1.24, -0.87, 2.95, -3.6};
  const TGeoPoint in{{116, 23, 27.6}, {39, 54, 25.2}};
  const TGeoPoint out = TransformGeoPoint(in, TDatum::Beijing1954, TDatum::Cgcs2000, p);
  const TGeodeticPosition ref = TransformGeodetic({116 + 23 / 60.0 + 27.6 / 3600, 39 + 54 / 60.0 + 25.2 / 3600, 0},
                                                  kKrassovskyAxes, kCgcs2000Axes, p);
  EXPECT_EQ(out.Lon.Deg, ref.LonDeg);
  EXPECT_EQ(out.Lat.Deg, ref.LatDeg);
  EXPECT_EQ(EllipsoidAxesOf(TDatum::Xian1980), kIag75Axes);
  EXPECT_EQ(EllipsoidAxesOf(TDatum::Cgcs2000), kCgcs2000Axes);
}
