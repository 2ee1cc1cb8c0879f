// Least-squares parameters from common points: made-up parameters solved back,
// the RMS error under known noise, a gross error found, degenerate sets
// refused with their reason.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/transform.h"
#include "core/transform_solve.h"

using namespace varnolix;

namespace {

// Ten points over about 300 km around Beijing, with heights.
const std::vector<TGeodeticPosition> kNetwork = {
    {115.20, 39.10, 40},  {116.90, 39.05, 12},  {118.40, 39.30, 8},   {115.60, 40.20, 520},
    {116.40, 39.90, 45},  {117.80, 40.10, 180}, {115.10, 41.00, 1400}, {116.70, 41.20, 900},
    {118.20, 40.90, 300}, {117.20, 39.60, 3},
};

const TSevenParameters kMadeUp{-31.482, 147.205, 62.917, 2.3148, -1.7023, 3.4419, -4.2751,
                               TRotationConvention::PositionVector};

// Gaussian noise from the standard Mersenne twister, through Box-Muller, so the
// figures are the same with every standard library.
class TNoise {
 public:
  explicit TNoise(double Sigma) : Sigma_(Sigma) {}
  double operator()() {
    const double u1 = (static_cast<double>(Engine_()) + 1) / 4294967297.0;
    const double u2 = static_cast<double>(Engine_()) / 4294967296.0;
    return Sigma_ * std::sqrt(-2 * std::log(u1)) * std::cos(2 * 3.14159265358979 * u2);
  }

 private:
  std::mt19937 Engine_{20240513};
  double Sigma_;
};

std::vector<TCommonGeocentric> SevenFixture(const TSevenParameters& P, double Sigma = 0) {
  TNoise noise(Sigma);
  std::vector<TCommonGeocentric> points;
  for (std::size_t i = 0; i < kNetwork.size(); ++i) {
    const TGeocentricPoint s = GeodeticToGeocentric(kKrassovskyAxes, kNetwork[i]);
    TGeocentricPoint t = ApplySevenParameters(P, s);
    t.X += noise(), t.Y += noise(), t.Z += noise();
    points.push_back({"P" + std::to_string(i + 1), s, t});
  }
  return points;
}

// Eastings with a 3° zone prefix (39) and northings of the same network.
std::vector<TCommonPlane> FourFixture(const TFourParameters& P, double Sigma = 0) {
  TNoise noise(Sigma);
  std::vector<TCommonPlane> points;
  for (std::size_t i = 0; i < kNetwork.size(); ++i) {
    const TPlanePoint s{39'500'000 + (kNetwork[i].LonDeg - 117) * 85'000, (kNetwork[i].LatDeg) * 111'000};
    TPlanePoint t = ApplyFourParameters(P, s);
    t.X += noise(), t.Y += noise();
    points.push_back({"P" + std::to_string(i + 1), s, t});
  }
  return points;
}

const TFourParameters kMadeUpFour{-84.3127, 41.5522, 3.8261, 12.4417};

}  // namespace

TEST(SolveSeven, RecoversMadeUpParametersInBothConventions) {
  for (const TRotationConvention c : {TRotationConvention::PositionVector, TRotationConvention::CoordinateFrame}) {
    TSevenParameters p = kMadeUp;
    p.Convention = c;
    const TSevenSolution s = SolveSevenParameters(SevenFixture(p), c);
    EXPECT_EQ(s.Parameters.Convention, c);
    EXPECT_NEAR(s.Parameters.Dx, p.Dx, 1e-6);
    EXPECT_NEAR(s.Parameters.Dy, p.Dy, 1e-6);
    EXPECT_NEAR(s.Parameters.Dz, p.Dz, 1e-6);
    EXPECT_NEAR(s.Parameters.Rx, p.Rx, 1e-6);
    EXPECT_NEAR(s.Parameters.Ry, p.Ry, 1e-6);
    EXPECT_NEAR(s.Parameters.Rz, p.Rz, 1e-6);
    EXPECT_NEAR(s.Parameters.ScalePpm, p.ScalePpm, 1e-6);
    EXPECT_EQ(s.Quality.Redundancy, 23);
    EXPECT_LT(s.Quality.Rms, 1e-6);
    EXPECT_TRUE(s.Quality.Flagged.empty());
    ASSERT_EQ(s.Quality.Residuals.size(), kNetwork.size());
  }
}

TEST(SolveSeven, RmsFollowsTheNoiseAndAGrossErrorIsFlagged) {
  const double sigma = 0.02;
  std::vector<TCommonGeocentric> points = SevenFixture(kMadeUp, sigma);
  const TSevenSolution noisy = SolveSevenParameters(points, TRotationConvention::PositionVector);
  EXPECT_GT(noisy.Quality.Rms, 0.7 * sigma);
  EXPECT_LT(noisy.Quality.Rms, 1.3 * sigma);
  EXPECT_TRUE(noisy.Quality.Flagged.empty());
  // The transformation itself stays within a few centimetres across the area.
  for (const TCommonGeocentric& p : SevenFixture(kMadeUp)) {
    const TGeocentricPoint a = ApplySevenParameters(noisy.Parameters, p.Source);
    EXPECT_LT(std::hypot(a.X - p.Target.X, a.Y - p.Target.Y, a.Z - p.Target.Z), 0.05);
  }
  for (int i = 0; i < 7; ++i) EXPECT_GT(noisy.StdDev[i], 0);

  points[6].Target.Y += 0.5;  // a gross error on P7
  const TSevenSolution gross = SolveSevenParameters(points, TRotationConvention::PositionVector);
  EXPECT_EQ(gross.Quality.Flagged, std::vector<std::size_t>{6});
  EXPECT_TRUE(gross.Quality.Residuals[6].Flagged);
  EXPECT_GT(gross.Quality.Rms, 3 * sigma);
}

TEST(SolveSeven, TheLeastSetFitsExactlyWithNothingToJudge) {
  std::vector<TCommonGeocentric> points = SevenFixture(kMadeUp, 0.02);
  points.resize(3);
  const TSevenSolution s = SolveSevenParameters(points, TRotationConvention::PositionVector);
  EXPECT_EQ(s.Quality.Redundancy, 2);
  EXPECT_TRUE(s.Quality.Flagged.empty());
}

TEST(SolveSeven, DegenerateSetsAreRefusedWithTheirReason) {
  using R = TDegeneratePointsError::TReason;
  const std::vector<TCommonGeocentric> good = SevenFixture(kMadeUp);
  std::vector<TCommonGeocentric> twoPoints(good.begin(), good.begin() + 2);
  std::vector<TCommonGeocentric> repeated = good;
  repeated[4].Source = repeated[1].Source;
  std::vector<TCommonGeocentric> sameTarget = good;
  sameTarget[8].Target = sameTarget[3].Target;
  // Points on one straight line in space.
  std::vector<TCommonGeocentric> line;
  for (int i = 0; i < 6; ++i) {
    const TGeocentricPoint s{-2'170'000.0 + 800.0 * i, 4'380'000.0 - 300.0 * i, 4'080'000.0 + 500.0 * i};
    line.push_back({"L" + std::to_string(i), s, ApplySevenParameters(kMadeUp, s)});
  }
  // Points along ten kilometres of one meridian: straight on the map, and only
  // two metres off a straight line in space.
  std::vector<TCommonGeocentric> meridian;
  for (int i = 0; i < 5; ++i) {
    const TGeocentricPoint s = GeodeticToGeocentric(kKrassovskyAxes, {116.5, 39.9 + 0.0225 * i, 50});
    meridian.push_back({"M" + std::to_string(i), s, ApplySevenParameters(kMadeUp, s)});
  }
  struct Case {
    const char* What;
    std::vector<TCommonGeocentric> Points;
    R Reason;
    const char* Says;
  };
  const std::vector<Case> cases = {
      {"two points", twoPoints, R::TooFew, "至少需要 3 个公共点"},
      {"repeated source", repeated, R::Coincident, "P2 与 P5"},
      {"repeated target", sameTarget, R::Coincident, "P4 与 P9"},
      {"line in space", line, R::Collinear, "直线"},
      {"meridian", meridian, R::Collinear, "直线"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    try {
      SolveSevenParameters(c.Points, TRotationConvention::PositionVector);
      ADD_FAILURE() << "not refused";
    } catch (const TDegeneratePointsError& e) {
      EXPECT_EQ(e.Reason(), c.Reason);
      EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
    }
  }
}

TEST(SolveFour, RecoversMadeUpParametersOnPrefixedEastings) {
  const TFourSolution s = SolveFourParameters(FourFixture(kMadeUpFour));
  EXPECT_NEAR(s.Parameters.Dx, kMadeUpFour.Dx, 1e-6);
  EXPECT_NEAR(s.Parameters.Dy, kMadeUpFour.Dy, 1e-6);
  EXPECT_NEAR(s.Parameters.RotationSec, kMadeUpFour.RotationSec, 1e-6);
  EXPECT_NEAR(s.Parameters.ScalePpm, kMadeUpFour.ScalePpm, 1e-6);
  EXPECT_EQ(s.Quality.Redundancy, 16);
  EXPECT_LT(s.Quality.Rms, 1e-6);
}

TEST(SolveFour, RmsFollowsTheNoiseAndAGrossErrorIsFlagged) {
  const double sigma = 0.02;
  std::vector<TCommonPlane> points = FourFixture(kMadeUpFour, sigma);
  const TFourSolution noisy = SolveFourParameters(points);
  EXPECT_GT(noisy.Quality.Rms, 0.7 * sigma);
  EXPECT_LT(noisy.Quality.Rms, 1.3 * sigma);
  EXPECT_TRUE(noisy.Quality.Flagged.empty());
  EXPECT_GT(noisy.StdDev[2], 0);

  points[2].Target.X -= 0.4;
  const TFourSolution gross = SolveFourParameters(points);
  EXPECT_EQ(gross.Quality.Flagged, std::vector<std::size_t>{2});
}

TEST(SolveFour, CollinearPointsAreEnoughButCoincidentOrSinglePointsAreNot) {
  // Two points fix a similarity; points on one line too.
  std::vector<TCommonPlane> line;
  for (int i = 0; i < 4; ++i) {
    const TPlanePoint s{39'480'000.0 + 1000.0 * i, 4'420'000.0 + 500.0 * i};
    line.push_back({"L" + std::to_string(i), s, ApplyFourParameters(kMadeUpFour, s)});
  }
  EXPECT_NEAR(SolveFourParameters(line).Parameters.RotationSec, kMadeUpFour.RotationSec, 1e-5);
  line.resize(2);
  EXPECT_EQ(SolveFourParameters(line).Quality.Redundancy, 0);

  using R = TDegeneratePointsError::TReason;
  std::vector<TCommonPlane> one(line.begin(), line.begin() + 1);
  std::vector<TCommonPlane> same = {line[0], line[0]};
  same[1].Name = "L0b";
  same[1].Source.X += 0.0004;  // within a millimetre
  for (const auto& [points, reason] : {std::pair{one, R::TooFew}, std::pair{same, R::Coincident}}) {
    try {
      SolveFourParameters(points);
      ADD_FAILURE() << "not refused";
    } catch (const TDegeneratePointsError& e) {
      EXPECT_EQ(e.Reason(), reason) << e.what();
    }
  }
}
