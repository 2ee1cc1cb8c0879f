// Angle forms and zones.
#include <gtest/gtest.h>

#include <cmath>

#include "core/angles.h"

using namespace varnolix;

namespace {

void ExpectDMS(const TDMS& Got, const TDMS& Want, double SecTolerance = 1e-9) {
  EXPECT_EQ(Got.Deg, Want.Deg);
  EXPECT_EQ(Got.Min, Want.Min);
  EXPECT_NEAR(Got.Sec, Want.Sec, SecTolerance);
}

}  // namespace

TEST(Angles, DegreesToDMSCarriesSecondsThenMinutes) {
  struct Case {
    double Degrees;
    TDMS Want;
  };
  const std::vector<Case> cases = {
      {30.5, {30, 30, 0}},
      {-1.5, {-1, -30, 0}},
      {10 + 59.0 / 60 + 59.9995 / 3600, {11, 0, 0}},  // seconds carry into minutes, minutes into degrees
      {10 + 59.0 / 60 + 59.998 / 3600, {10, 59, 59.998}},
      {116.99999999, {117, 0, 0}},
      {116.5, {116, 30, 0}},
      {0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Degrees);
    ExpectDMS(DegreesToDMS(c.Degrees), c.Want, 1e-6);
  }
}

TEST(Angles, DegreesToDMSNeverGivesNegativeZero) {
  const TDMS a = DegreesToDMS(-0.5);
  EXPECT_FALSE(std::signbit(a.Deg));
  EXPECT_EQ(a.Min, -30);
}

TEST(Angles, SecondsToDMSHasNoCarry) {
  ExpectDMS(SecondsToDMS(12345.6), {3, 25, 45.6}, 1e-9);
  ExpectDMS(SecondsToDMS(7200), {2, 0, 0});
  ExpectDMS(SecondsToDMS(-3700), {-1, -1, -40});
  ExpectDMS(SecondsToDMS(3599.9999), {0, 59, 59.9999}, 1e-9);
}

TEST(Angles, DMSConversionsDoNotNormalise) {
  EXPECT_DOUBLE_EQ(DMSToDegrees({116, 28, 25}), 116 + 28.0 / 60 + 25.0 / 3600);
  EXPECT_EQ(DMSToSeconds({116, 28, 25}), 116 * 3600 + 28 * 60 + 25);
  EXPECT_EQ(DMSToSeconds({0, 59, 60}), 3600);  // a typed 60 counts as one more minute
  EXPECT_DOUBLE_EQ(DegreesToRadians(180), kPi);
}

TEST(Zones, CentralMeridianOf) {
  struct Case {
    double Lon;
    bool Three;
    double Want;
  };
  const std::vector<Case> cases = {
      {1.5, true, 3},    {4.4999, true, 3}, {4.5, true, 6},    {0, true, 0},      {178.6, true, 180},
      {5.9999, false, 3}, {6, false, 9},    {117, false, 117}, {120, false, 123}, {180, false, 183},
      // West of 0°: the zone that holds the longitude, the eastern one on a boundary.
      {-1.5, true, 0},   {-1.6, true, -3},  {-3, true, -3},    {-4.5, true, -3},  {-6, true, -6},
      {-0.1, false, -3}, {-6, false, -3},   {-9, false, -9},   {-179.9, false, -177},
  };
  for (const Case& c : cases) EXPECT_EQ(CentralMeridianOf(c.Lon, c.Three), c.Want) << c.Lon << " " << c.Three;
}

TEST(Zones, FalseEastingAndZoneNumber) {
  struct Case {
    double L0;
    bool Three;
    double Easting;
    double Zone;
  };
  const std::vector<Case> cases = {
      {117, true, 39'500'000, 39}, {117, false, 20'500'000, 20}, {123, false, 21'500'000, 21},
      {120, false, 20'500'000, 20}, {119, true, 40'500'000, 39},  // ZoneNumberOf truncates 119 / 3
      {0, true, 500'000, 0},       {0, false, 500'000, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FalseEasting(c.L0, c.Three), c.Easting) << c.L0 << " " << c.Three;
    EXPECT_EQ(ZoneNumberOf(c.L0, c.Three), c.Zone) << c.L0 << " " << c.Three;
  }
}
