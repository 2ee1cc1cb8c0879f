#include "core/projection.h"

#include <cmath>
#include <string>

#include "core/angles.h"
#include "core/errors.h"
#include "core/gauss_kruger.h"
#include "core/numtext.h"

namespace varnolix {

const TEllipsoid kBeijing54 = {
    0.0067385254147, 6399698.90178271, 111134.8611, 32005.7799, 133.9238, 0.6976, 0.0039,
    {27.11115372595, 9.02468257083, -0.00579740442, -0.00043532572, 0.00004857285, 0, 0},
    5,
};

const TEllipsoid kXian80 = {
    0.0067395018195, 6399596.65198801, 111133.0047, 32009.8575, 133.9602, 0.6976, 0.0039,
    {27.11162289465, 9.02483657729, -0.00579850656, -0.000435400029, 0.00004858357, 0.00000215789,
     -0.00000019404},
    7,
};

const TEllipsoid& TabulatedSeriesOf(TDatum Datum) {
  switch (Datum) {
    case TDatum::Beijing1954: return kBeijing54;
    case TDatum::Xian1980: return kXian80;
    case TDatum::Cgcs2000: break;
  }
  throw TInputError(std::string(DatumInfo(Datum).Name) + "没有查表投影级数");
}

const TGaussKruger& Cgcs2000Projection() {
  static const TGaussKruger projection(DatumInfo(TDatum::Cgcs2000).A, DatumInfo(TDatum::Cgcs2000).Flattening());
  return projection;
}

TPlanePoint ProjectCgcs2000(double LatDeg, double LonDeg, double L0, double FalseEastingM) {
  return Cgcs2000Projection().Forward(LatDeg, LongitudeDifference(LonDeg, L0), FalseEastingM);
}

namespace {

// The latitude terms from the sine, cosine and tangent of the latitude.
// Inlined: the inverse's steps share its products with the series'.
[[gnu::always_inline]] inline TLatitudeTerms LatitudeTermsFrom(const TEllipsoid& E, double LatDeg, double sinB,
                                                                double cosB, double t) {
  const double eta2 = E.SecondEccentricitySquared * cosB * cosB;
  const double n = E.PolarRadius / std::sqrt(1 + eta2);
  // The first term multiplies the latitude in degrees: A0 is metres per degree.
  const double s = E.A0 * LatDeg -
                   (E.A1 * sinB + E.A3 * sinB * sinB * sinB + E.A5 * sinB * sinB * sinB * sinB * sinB +
                    E.A7 * sinB * sinB * sinB * sinB * sinB * sinB * sinB) *
                       cosB;
  return {LatDeg, cosB, t, eta2, n, s};
}

// The forward series itself, inlined where the inverse's steps evaluate it.
[[gnu::always_inline]] inline TPlanePoint SeriesProjection(const TLatitudeTerms& T, double LonDeg, double L0,
                                                           double FalseEastingM) {
  const double l = DegreesToRadians(LongitudeDifference(LonDeg, L0));
  const double m = l * T.CosB;
  const double t2 = T.T * T.T;
  const double t4 = t2 * t2;
  const double eta2 = T.Eta2;
  const double eta4 = eta2 * eta2;
  const double m2 = m * m;
  const double m3 = m2 * m;
  const double m4 = m3 * m;
  const double m5 = m4 * m;
  const double m6 = m5 * m;
  const double y = T.S + T.N * T.T *
                             (m2 / 2 + (5 - t2 + 9 * eta2 + 4 * eta4) * m4 / 24 + (61 - 58 * t2 + t4) * m6 / 720);
  const double x =
      T.N * (m + (1 - t2 + eta2) * m3 / 6 + (5 - 18 * t2 + t4 + 14 * eta2 - 58 * eta2 * t2) * m5 / 120) +
      FalseEastingM;
  return {x, y};
}

}  // namespace

TLatitudeTerms LatitudeTermsOf(const TEllipsoid& E, double LatDeg) {
  const double b = DegreesToRadians(LatDeg);
  return LatitudeTermsFrom(E, LatDeg, std::sin(b), std::cos(b), std::tan(b));
}

TPlanePoint ProjectWithTerms(const TLatitudeTerms& T, double LonDeg, double L0, double FalseEastingM) {
  return SeriesProjection(T, LonDeg, L0, FalseEastingM);
}

double ProjectionMeridian(double LonDeg, bool IsThreeDegree, double CentralMeridian) {
  return CentralMeridian != 0 ? CentralMeridian : CentralMeridianOf(LonDeg, IsThreeDegree);
}

TPlanePoint GaussForward(const TEllipsoid& E, const TGeoPoint& Point, bool IsThreeDegree, double CentralMeridian) {
  const double lonDeg = DMSToDegrees(Point.Lon);
  const TLatitudeTerms terms = LatitudeTermsOf(E, DMSToDegrees(Point.Lat));
  // The false easting comes from the given central meridian, not from the
  // derived one: without a central meridian no zone prefix is added.
  return ProjectWithTerms(terms, lonDeg, ProjectionMeridian(lonDeg, IsThreeDegree, CentralMeridian),
                          FalseEasting(CentralMeridian, IsThreeDegree));
}

TPlanePoint GaussForward(TDatum Datum, const TGeoPoint& Point, bool IsThreeDegree, double CentralMeridian) {
  if (HasTabulatedSeries(Datum)) return GaussForward(TabulatedSeriesOf(Datum), Point, IsThreeDegree, CentralMeridian);
  const double lonDeg = DMSToDegrees(Point.Lon);
  return ProjectCgcs2000(DMSToDegrees(Point.Lat), lonDeg, ProjectionMeridian(lonDeg, IsThreeDegree, CentralMeridian),
                         FalseEasting(CentralMeridian, IsThreeDegree));
}

TPlanePoint GaussForward54(const TGeoPoint& Point, bool IsThreeDegree, double CentralMeridian) {
  return GaussForward(kBeijing54, Point, IsThreeDegree, CentralMeridian);
}

TPlanePoint GaussForward80(const TGeoPoint& Point, bool IsThreeDegree, double CentralMeridian) {
  return GaussForward(kXian80, Point, IsThreeDegree, CentralMeridian);
}

namespace {

// Metres as they were typed: 45000000, 38868356.03; 1e+308 for what no
// survey writes.
std::string MetresText(double M) {
  if (!(std::fabs(M) < 1e12)) return FormatShortest(M);
  std::string t = FormatFixed(M, 3);
  while (t.back() == '0') t.pop_back();
  if (t.back() == '.') t.pop_back();
  return t;
}

// The message of an easting that DistanceFromMeridian cannot read; apart, so
// that the reading itself stays a few instructions.
[[noreturn, gnu::noinline, gnu::cold]] void RefuseEasting(double Easting, bool IsThreeDegree,
                                                          double CentralMeridian) {
  if (!std::isfinite(Easting)) throw TInputError("东坐标不是有限数");
  const double own = ZonePrefixOf(CentralMeridian, IsThreeDegree);
  const double held = std::floor(Easting / kPrefixUnitM);
  const std::string meridian = FormatShortest(CentralMeridian);
  // 120 zones of 3° (60 of 6°) go round the earth.
  if (held >= 1 && held <= (IsThreeDegree ? 120 : 60) && held != own)
    throw TInputError("东坐标 " + MetresText(Easting) + " 的带号是 " + FormatShortest(held) + "，不是中央经线 " +
                      meridian + "° 的带号 " + FormatShortest(own));
  throw TInputError("东坐标 " + MetresText(Easting) + " 离中央经线 " + meridian + "° 超过 1000 公里，不在投影带的范围内");
}

}  // namespace

double DistanceFromMeridian(double Easting, bool IsThreeDegree, double CentralMeridian) {
  // Below 1,000 km an easting has no prefix; from there on it holds this
  // meridian's prefix, and the remainder after the prefix may be negative (a
  // point more than 500 km west of the meridian). NaN and infinite values
  // fail the comparison.
  const double prefix = Easting < kPrefixUnitM ? 0 : ZonePrefixOf(CentralMeridian, IsThreeDegree);
  const double y = Easting - prefix * kPrefixUnitM - 500'000;
  if (std::fabs(y) < kMaxDistanceFromMeridianM) return y;
  RefuseEasting(Easting, IsThreeDegree, CentralMeridian);
}

double EastingWithZonePrefix(double Easting, bool IsThreeDegree, double CentralMeridian) {
  return DistanceFromMeridian(Easting, IsThreeDegree, CentralMeridian) + FalseEasting(CentralMeridian, IsThreeDegree);
}

namespace {

// The latitude and longitude difference (degrees) of the point DistanceEastM
// east of its footpoint BfDeg (degrees; SinBf and CosBf its sine and cosine):
// the series of the national tables, to the sixth power of the distance.
TLonLatDeg AwayFromFootpoint(const TEllipsoid& E, double BfDeg, double SinBf, double CosBf, double DistanceEastM) {
  // One division for the tangent and the longitude's 1 / cos; the distance
  // in polar radii does not wait for the latitude.
  const double secBf = 1 / CosBf;
  const double t = SinBf * secBf;
  const double eta2 = E.SecondEccentricitySquared * CosBf * CosBf;
  const double n = std::sqrt(1 + eta2) * (DistanceEastM / E.PolarRadius);
  const double t2 = t * t;
  const double t4 = t2 * t2;
  const double n2 = n * n;
  const double n3 = n2 * n;
  const double n4 = n3 * n;
  const double n5 = n4 * n;
  const double n6 = n5 * n;
  const double latDeg =
      BfDeg - t * (1 + eta2) * (1 / kPi) *
                  (90 * n2 - 7.5 * (5 + 3 * t2 + eta2 - 9 * eta2 * t2) * n4 + 0.25 * (61 + 90 * t2 + 45 * t4) * n6);
  const double lDeg =
      (180 * n - 30 * (1 + 2 * t2 + eta2) * n3 + 1.5 * (5 + 28 * t2 + 24 * t4) * n5) * (1 / kPi) * secBf;
  return {lDeg, latDeg};
}

// The footpoint latitude (degrees) of the tables' series in rising powers of
// u = Northing / 1000 km - 3.
double FootpointSeriesLatitude(const TEllipsoid& E, double Northing) {
  const double u = Northing / 1'000'000 - 3;
  double bfDeg = E.Footpoint[0];
  double power = 1;
  for (int i = 1; i < E.FootpointTerms; ++i) {
    power = power * u;
    bfDeg = bfDeg + E.Footpoint[i] * power;
  }
  return bfDeg;
}

}  // namespace

TLonLatDeg FootpointSeriesInverse(const TEllipsoid& E, double Northing, double DistanceEastM) {
  const double bfDeg = FootpointSeriesLatitude(E, Northing);
  const double bf = DegreesToRadians(bfDeg);
  return AwayFromFootpoint(E, bfDeg, std::sin(bf), std::cos(bf), DistanceEastM);
}

namespace {

[[noreturn]] void OutsideTheZone(double Northing, double DistanceEastM) {
  throw TInputError("平面坐标（离中央经线 " + MetresText(DistanceEastM) + " 米，北坐标 " + MetresText(Northing) +
                    "）不在投影带的范围内");
}

struct TSinCos {
  double Sin, Cos;
};

// Where the inverse starts: the footpoint series with its footpoint moved
// onto the meridian arc of E by one Newton step (the series' footpoint is
// fitted to China's latitudes: 0.04" off for Beijing 1954), which leaves the
// start within a millimetre of the point within some 300 km of the meridian.
TLonLatDeg InverseStart(const TEllipsoid& E, double Northing, double DistanceEastM) {
  const double bfDeg = FootpointSeriesLatitude(E, Northing);
  // Radians by a multiplication, here and in the steps: an ulp from
  // DegreesToRadians at most.
  const double bf = bfDeg * (kPi / 180);
  const TSinCos f{std::sin(bf), std::cos(bf)};
  const double sin2 = f.Sin * f.Sin;
  const double arc = E.A0 * bfDeg - (E.A1 + sin2 * (E.A3 + sin2 * (E.A5 + sin2 * E.A7))) * f.Sin * f.Cos;
  const double v2 = 1 + E.SecondEccentricitySquared * f.Cos * f.Cos;
  // Over the meridian's radius of curvature c / V^3.
  const double d = (Northing - arc) * (v2 * std::sqrt(v2)) * (1 / E.PolarRadius);  // radians
  // The sine and cosine of bf + d to the second power of d: d is below 1e-6
  // where the footpoint series holds, and a start a little further off only
  // takes one more step.
  const double half = 1 - d * d * 0.5;
  const TSinCos b{f.Sin * half + f.Cos * d, f.Cos * half - f.Sin * d};
  return AwayFromFootpoint(E, bfDeg + d * (180 / kPi), b.Sin, b.Cos, DistanceEastM);
}

// The forward series of E at a point (degrees; the longitude from the central
// meridian; B the sine and cosine of the latitude) with its slopes in
// longitude (metres per radian). The series is conformal to its sixth power,
// so the slopes in latitude follow: a radian north moves the point as
// M / (N cos B) radians east, turned by a right angle.
struct TSeriesSlopes {
  double X, Y;
  double DxDl, DyDl;
  double LatitudeScale;  // (N cos B) / M = (1 + eta^2) cos B
};

TSeriesSlopes SeriesWithSlopes(const TEllipsoid& E, double DeltaLonDeg, double LatDeg, const TSinCos& B) {
  // The tangent as sine over cosine: within an ulp or two of std::tan, a
  // nanometre in the northing, and one call of the library fewer.
  const TLatitudeTerms T = LatitudeTermsFrom(E, LatDeg, B.Sin, B.Cos, B.Sin / B.Cos);
  const TPlanePoint p = SeriesProjection(T, DeltaLonDeg, 0, 0);
  const double m = DegreesToRadians(DeltaLonDeg) * T.CosB;
  const double t2 = T.T * T.T;
  const double t4 = t2 * t2;
  const double eta2 = T.Eta2;
  const double m2 = m * m;
  const double m4 = m2 * m2;
  // The slopes steer the steps only, so the divisions by constants are
  // multiplications here.
  const double dxdl = T.N * T.CosB *
                      (1 + (1 - t2 + eta2) * m2 * 0.5 +
                       (5 - 18 * t2 + t4 + 14 * eta2 - 58 * eta2 * t2) * m4 * (1.0 / 24));
  const double dydl = T.N * T.T * T.CosB *
                      (m + (5 - t2 + 9 * eta2 + 4 * eta2 * eta2) * m2 * m * (1.0 / 6) +
                       (61 - 58 * t2 + t4) * m4 * m * (1.0 / 120));
  return {p.X, p.Y, dxdl, dydl, (1 + eta2) * T.CosB};
}

// The forward series of E read back by Newton steps from InverseStart. Each
// step solves the 2 x 2 system of the series' slopes; a step taken from
// within a millimetre leaves the point within a nanometre of where the
// series projects it, and ends the search.
TLonLatDeg RefinedInverse(const TEllipsoid& E, double Northing, double DistanceEastM) {
  TLonLatDeg g = InverseStart(E, Northing, DistanceEastM);
  constexpr double kLastStepFromM = 1e-3;
  for (int i = 0; i < 20; ++i) {
    if (!std::isfinite(g.LonDeg) || !std::isfinite(g.LatDeg) || std::fabs(g.LatDeg) >= 89)
      OutsideTheZone(Northing, DistanceEastM);
    const double b = g.LatDeg * (kPi / 180);
    const TSeriesSlopes f = SeriesWithSlopes(E, g.LonDeg, g.LatDeg, {std::sin(b), std::cos(b)});
    const double rx = DistanceEastM - f.X, ry = Northing - f.Y;
    const double q = f.DxDl * f.DxDl + f.DyDl * f.DyDl;
    if (!(q > 0)) OutsideTheZone(Northing, DistanceEastM);
    const double degreesPerM2 = (180 / kPi) / q;
    g.LonDeg += (f.DxDl * rx + f.DyDl * ry) * degreesPerM2;
    g.LatDeg += (f.DxDl * ry - f.DyDl * rx) * degreesPerM2 * f.LatitudeScale;
    if (std::fabs(rx) < kLastStepFromM && std::fabs(ry) < kLastStepFromM) return g;
  }
  // No convergence: the forward series folds back on itself this far out.
  const TPlanePoint p = ProjectWithTerms(LatitudeTermsOf(E, g.LatDeg), g.LonDeg, 0, 0);
  if (!(std::fabs(DistanceEastM - p.X) < 1e-4 && std::fabs(Northing - p.Y) < 1e-4))
    OutsideTheZone(Northing, DistanceEastM);
  return g;
}

}  // namespace

TLonLatDeg GaussInverseDegrees(TDatum Datum, double Northing, double Easting, bool IsThreeDegree,
                               double CentralMeridian) {
  if (!(CentralMeridian > 0)) throw TInputError("中央经度必须是大于0的值！");
  if (!std::isfinite(Northing)) throw TInputError("北坐标不是有限数");
  // The meridian arc from the equator to a pole is 10,002 km on all three
  // ellipsoids.
  if (std::fabs(Northing) > 10'002'200)
    throw TInputError("北坐标 " + MetresText(Northing) + " 超出赤道到两极的距离（10002 公里），不在地球上");
  const double y = DistanceFromMeridian(Easting, IsThreeDegree, CentralMeridian);
  TLonLatDeg g;
  if (HasTabulatedSeries(Datum)) {
    g = RefinedInverse(TabulatedSeriesOf(Datum), Northing, y);
  } else {
    const TGaussKruger::TLatLon r = Cgcs2000Projection().Reverse(y, Northing);
    g = {r.DeltaLonDeg, r.LatDeg};
    if (!std::isfinite(g.LonDeg) || !std::isfinite(g.LatDeg)) OutsideTheZone(Northing, y);
  }
  g.LonDeg += CentralMeridian;
  return g;
}

TGeoPoint GaussInverse(TDatum Datum, double Northing, double Easting, bool IsThreeDegree, double CentralMeridian) {
  const TLonLatDeg g = GaussInverseDegrees(Datum, Northing, Easting, IsThreeDegree, CentralMeridian);
  return {DegreesToDMS(g.LonDeg), DegreesToDMS(g.LatDeg)};
}

TGeoPoint GaussInverse54(double Northing, double Easting, bool IsThreeDegree, double CentralMeridian) {
  return GaussInverse(TDatum::Beijing1954, Northing, Easting, IsThreeDegree, CentralMeridian);
}

TGeoPoint GaussInverse80(double Northing, double Easting, bool IsThreeDegree, double CentralMeridian) {
  return GaussInverse(TDatum::Xian1980, Northing, Easting, IsThreeDegree, CentralMeridian);
}

}  // namespace varnolix
