// Parameters as other programs give them: units of rotation and scale, three
// parameters, and the check of the rotation convention on known points.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/datum_transform.h"
#include "core/errors.h"
#include "core/parameter_units.h"

using namespace varnolix;

TEST(ParameterUnits, ConvertsAndRefusesValuesOfTheOtherUnit) {
  struct Case {
    double Value;
    bool Rotation;  // else scale
    int Unit;       // TRotationUnit or TScaleUnit
    double Expected;
    bool Throws;
  };
  const std::vector<Case> cases = {
      {1.5, true, int(TRotationUnit::ArcSecond), 1.5, false},
      {4.8481368110953599e-6, true, int(TRotationUnit::Radian), 1.0, false},
      {-1e-5, true, int(TRotationUnit::Radian), -2.0626480624709638, false},
      {0.01, true, int(TRotationUnit::Radian), 2062.6480624709638, false},
      {0.0101, true, int(TRotationUnit::Radian), 0, true},  // seconds written as radians
      {-2.5, true, int(TRotationUnit::Radian), 0, true},
      {3.2, false, int(TScaleUnit::Ppm), 3.2, false},
      {1.0000032, false, int(TScaleUnit::Factor), 3.2, false},
      {0.9999968, false, int(TScaleUnit::Factor), -3.2, false},
      {3.2e-6, false, int(TScaleUnit::Factor), 0, true},  // a difference written as factor
      {1.2, false, int(TScaleUnit::Factor), 0, true},
      {1'000'003.2, false, int(TScaleUnit::Ppm), 0, true},  // a factor written as ppm
      {std::nan(""), false, int(TScaleUnit::Ppm), 0, true},
      {std::nan(""), true, int(TRotationUnit::ArcSecond), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Value << (c.Rotation ? " rotation" : " scale") << " unit " << c.Unit);
    const auto run = [&] {
      return c.Rotation ? RotationToSeconds(c.Value, TRotationUnit(c.Unit)) : ScaleToPpm(c.Value, TScaleUnit(c.Unit));
    };
    if (c.Throws) {
      EXPECT_THROW(run(), TInputError);
    } else {
      EXPECT_NEAR(run(), c.Expected, 1e-9);
    }
  }
  // Written back in the unit they came in.
  EXPECT_NEAR(SecondsToRotation(RotationToSeconds(3e-6, TRotationUnit::Radian), TRotationUnit::Radian), 3e-6, 1e-18);
  EXPECT_NEAR(PpmToScale(ScaleToPpm(1.0000032, TScaleUnit::Factor), TScaleUnit::Factor), 1.0000032, 1e-15);
  EXPECT_EQ(RotationUnitOfKey("rad"), TRotationUnit::Radian);
  EXPECT_EQ(RotationUnitOfKey("sec"), TRotationUnit::ArcSecond);
  EXPECT_EQ(RotationUnitOfKey("deg"), std::nullopt);
  EXPECT_EQ(ScaleUnitOfKey("factor"), TScaleUnit::Factor);
  EXPECT_EQ(ScaleUnitOfKey("ppb"), std::nullopt);
}

TEST(ParameterUnits, ThreeParametersOnlyTranslate) {
  const TSevenParameters p = ThreeParameters(-15.2, 120.5, 80.1);
  const TGeocentricPoint s{-2'148'000.0, 4'426'000.0, 4'044'000.0};
  const TGeocentricPoint t = ApplySevenParameters(p, s);
  EXPECT_DOUBLE_EQ(t.X, s.X - 15.2);
  EXPECT_DOUBLE_EQ(t.Y, s.Y + 120.5);
  EXPECT_DOUBLE_EQ(t.Z, s.Z + 80.1);
}

TEST(ConventionCheck, NamesTheConventionThePointsWereMadeWith) {
  const std::vector<TGeodeticPosition> places = {
      {116.4, 39.9, 50}, {113.3, 23.1, 10}, {104.1, 30.7, 500}, {126.6, 45.8, 150}, {87.6, 43.8, 900}};
  const TSevenParameters base{-24.5, 121.7, 73.2, 1.24, -0.87, 2.95, -3.6, TRotationConvention::PositionVector};
  for (const TRotationConvention made : {TRotationConvention::PositionVector, TRotationConvention::CoordinateFrame}) {
    SCOPED_TRACE(RotationConventionName(made));
    TSevenParameters p = base;
    p.Convention = made;
    std::vector<TCommonGeocentric> points;
    for (const TGeodeticPosition& g : places) {
      const TGeocentricPoint s = GeodeticToGeocentric(kKrassovskyAxes, g);
      points.push_back({"", s, ApplySevenParameters(p, s)});
    }
    // The check ignores the convention the parameters carry.
    p.Convention = made == TRotationConvention::PositionVector ? TRotationConvention::CoordinateFrame
                                                              : TRotationConvention::PositionVector;
    const TConventionCheck c = CheckConventions(p, points);
    ASSERT_TRUE(c.Fitting.has_value());
    EXPECT_EQ(*c.Fitting, made);
    const TConventionFit& right = c.Fits[made == TRotationConvention::PositionVector ? 0 : 1];
    const TConventionFit& wrong = c.Fits[made == TRotationConvention::PositionVector ? 1 : 0];
    EXPECT_LT(right.Rms, 1e-6);
    EXPECT_LT(right.Max, 1e-6);
    // Rotations of a few seconds move points by tens of metres.
    EXPECT_GT(wrong.Rms, 10);
    EXPECT_EQ(right.Residuals.size(), places.size());
  }
}

TEST(ConventionCheck, NoRotationsTellsNoConventionApart) {
  const TSevenParameters p = ThreeParameters(10, 20, 30);
  std::vector<TCommonGeocentric> points = {{"", {-2e6, 4.4e6, 4e6}, {-2e6 + 10, 4.4e6 + 20, 4e6 + 30}}};
  const TConventionCheck c = CheckConventions(p, points);
  EXPECT_FALSE(c.Fitting.has_value());
  EXPECT_LT(c.Fits[0].Rms, 1e-6);
  EXPECT_LT(c.Fits[1].Rms, 1e-6);
  EXPECT_THROW(CheckConventions(p, {}), TInputError);
}
