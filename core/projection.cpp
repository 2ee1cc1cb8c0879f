#include "core/projection.h"

#include <cmath>
#include <string>

#include "core/angles.h"
#include "core/errors.h"
#include "core/gauss_kruger.h"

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

TLatitudeTerms LatitudeTermsOf(const TEllipsoid& E, double LatDeg) {
  const double b = DegreesToRadians(LatDeg);
  const double sinB = std::sin(b);
  const double cosB = std::cos(b);
  const double t = std::tan(b);
  const double eta2 = E.SecondEccentricitySquared * cosB * cosB;
  const double n = E.PolarRadius / std::sqrt(1 + eta2);
  // The first term multiplies the latitude in degrees: A0 is metres per degree.
  const double s = E.A0 * LatDeg -
                   (E.A1 * sinB + E.A3 * sinB * sinB * sinB + E.A5 * sinB * sinB * sinB * sinB * sinB +
                    E.A7 * sinB * sinB * sinB * sinB * sinB * sinB * sinB) *
                       cosB;
  return {LatDeg, cosB, t, eta2, n, s};
}

TPlanePoint ProjectWithTerms(const TLatitudeTerms& T, double LonDeg, double L0, double FalseEastingM) {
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

double EastingWithZonePrefix(double Easting, bool IsThreeDegree, double CentralMeridian) {
  const double zone = ZoneNumberOf(CentralMeridian, IsThreeDegree) * 1'000'000;
  return zone >= Easting ? zone + Easting : Easting;
}

TGeoPoint GaussInverse(const TEllipsoid& E, double Northing, double Easting, bool IsThreeDegree,
                       double CentralMeridian) {
  const double z = ZoneNumberOf(CentralMeridian, IsThreeDegree);
  const double y = Easting - z * 1'000'000 - 500'000;
  const double u = Northing / 1'000'000 - 3;
  // Footpoint latitude (degrees): the series in rising powers of u.
  double bfDeg = E.Footpoint[0];
  double power = 1;
  for (int i = 1; i < E.FootpointTerms; ++i) {
    power = power * u;
    bfDeg = bfDeg + E.Footpoint[i] * power;
  }
  const double bf = DegreesToRadians(bfDeg);
  const double t = std::tan(bf);
  const double cosBf = std::cos(bf);
  const double eta2 = E.SecondEccentricitySquared * cosBf * cosBf;
  const double n = std::sqrt(1 + eta2) * y / E.PolarRadius;
  const double t2 = t * t;
  const double t4 = t2 * t2;
  const double n2 = n * n;
  const double n3 = n2 * n;
  const double n4 = n3 * n;
  const double n5 = n4 * n;
  const double n6 = n5 * n;
  const double latDeg =
      bfDeg - t * (1 + eta2) / kPi *
                  (90 * n2 - 7.5 * (5 + 3 * t2 + eta2 - 9 * eta2 * t2) * n4 + 0.25 * (61 + 90 * t2 + 45 * t4) * n6);
  const double lDeg =
      (180 * n - 30 * (1 + 2 * t2 + eta2) * n3 + 1.5 * (5 + 28 * t2 + 24 * t4) * n5) / (kPi * cosBf);
  return {DegreesToDMS(lDeg + CentralMeridian), DegreesToDMS(latDeg)};
}

TGeoPoint GaussInverse(TDatum Datum, double Northing, double Easting, bool IsThreeDegree, double CentralMeridian) {
  if (HasTabulatedSeries(Datum))
    return GaussInverse(TabulatedSeriesOf(Datum), Northing, Easting, IsThreeDegree, CentralMeridian);
  // The same zone number comes off the easting as in the tabulated inverse.
  const double z = ZoneNumberOf(CentralMeridian, IsThreeDegree);
  const TGaussKruger::TLatLon g = Cgcs2000Projection().Reverse(Easting - z * 1'000'000 - 500'000, Northing);
  return {DegreesToDMS(g.DeltaLonDeg + CentralMeridian), DegreesToDMS(g.LatDeg)};
}

TGeoPoint GaussInverse54(double Northing, double Easting, bool IsThreeDegree, double CentralMeridian) {
  return GaussInverse(kBeijing54, Northing, Easting, IsThreeDegree, CentralMeridian);
}

TGeoPoint GaussInverse80(double Northing, double Easting, bool IsThreeDegree, double CentralMeridian) {
  return GaussInverse(kXian80, Northing, Easting, IsThreeDegree, CentralMeridian);
}

}  // namespace varnolix
