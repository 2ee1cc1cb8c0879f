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
  const TLonLatDeg g = GaussInverseDegrees(Datum, P.Y, P.X, IsThreeDegree, CentralMeridian);
  return {g.LonDeg, g.LatDeg, 0};
}

}  // namespace varnolix
