#include "core/datum_transform.h"

#include <cmath>

#include "core/angles.h"
#include "core/errors.h"
#include "core/projection.h"

namespace varnolix {

std::optional<TDatum> TransformDatumOfKey(std::string_view Key) {
  if (Key == "wgs84") return TDatum::Cgcs2000;
  return DatumOfKey(Key);
}

std::string_view TransformDatumKeyList() { return "bj54、xa80、cgcs2000（也可写 2000）或 wgs84（按 CGCS2000）"; }

TEllipsoidAxes EllipsoidAxesOf(TDatum Datum) {
  const TDatumInfo& d = DatumInfo(Datum);
  return {d.A, d.Flattening()};
}

TGeodeticPosition TransformBetweenDatums(const TGeodeticPosition& P, TDatum From, TDatum To,
                                         const TSevenParameters& Params) {
  return TransformGeodetic(P, EllipsoidAxesOf(From), EllipsoidAxesOf(To), Params);
}

TGeoPoint TransformGeoPoint(const TGeoPoint& P, TDatum From, TDatum To, const TSevenParameters& Params) {
  const TGeodeticPosition t =
      TransformBetweenDatums({DMSToDegrees(P.Lon), DMSToDegrees(P.Lat), 0}, From, To, Params);
  return {{t.LonDeg, 0, 0}, {t.LatDeg, 0, 0}};
}

TPlanePoint GeodeticToPlane(TDatum Datum, double LonDeg, double LatDeg, bool IsThreeDegree, double CentralMeridian) {
  return GaussForward(Datum, {{LonDeg, 0, 0}, {LatDeg, 0, 0}}, IsThreeDegree, CentralMeridian);
}

TGeodeticPosition PlaneToGeodetic(TDatum Datum, const TPlanePoint& P, bool IsThreeDegree, double CentralMeridian) {
  if (!(CentralMeridian > 0)) throw TInputError("中央经度必须是大于0的值！");
  if (!std::isfinite(P.X) || !std::isfinite(P.Y)) throw TInputError("平面坐标不是有限数");
  const double easting = EastingWithZonePrefix(P.X, IsThreeDegree, CentralMeridian);
  // The inverse takes ZoneNumberOf off the easting, the forward adds the
  // prefix of FalseEasting; both are compared without them.
  const double wantX = easting - ZoneNumberOf(CentralMeridian, IsThreeDegree) * 1'000'000 - 500'000;
  const double falseEasting = FalseEasting(CentralMeridian, IsThreeDegree);
  const TGeoPoint start = GaussInverse(Datum, P.Y, easting, IsThreeDegree, CentralMeridian);
  double lon = DMSToDegrees(start.Lon), lat = DMSToDegrees(start.Lat);
  if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lat) >= 89)
    throw TInputError("平面坐标 " + std::to_string(P.X) + "," + std::to_string(P.Y) + " 不在投影带的范围内");
  // Newton steps with the radii of curvature of the ellipsoid; the meridian
  // convergence is left out of the step, which only slows it a little.
  const TEllipsoidAxes e = EllipsoidAxesOf(Datum);
  const double e2 = e.F * (2 - e.F);
  for (int i = 0; i < 12; ++i) {
    const TPlanePoint p = GeodeticToPlane(Datum, lon, lat, IsThreeDegree, CentralMeridian);
    const double dx = wantX - (p.X - falseEasting), dy = P.Y - p.Y;
    if (std::fabs(dx) < 1e-7 && std::fabs(dy) < 1e-7) break;
    const double b = DegreesToRadians(lat);
    const double w = std::sqrt(1 - e2 * std::sin(b) * std::sin(b));
    const double m = e.A * (1 - e2) / (w * w * w);
    const double n = e.A / w;
    lat += dy / m * 180 / kPi;
    lon += dx / (n * std::cos(b)) * 180 / kPi;
  }
  return {lon, lat, 0};
}

}  // namespace varnolix
