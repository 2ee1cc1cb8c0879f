#include "core/transform.h"

#include <GeographicLib/Geocentric.hpp>

#include <cmath>
#include <string>

#include "core/errors.h"

namespace varnolix {

namespace {

// GeographicLib builds its series from the ellipsoid once; the datums of this
// tool are few, so the last one is kept per thread.
const GeographicLib::Geocentric& EarthOf(const TEllipsoidAxes& E) {
  thread_local TEllipsoidAxes axes{};
  thread_local GeographicLib::Geocentric earth;
  if (!(axes == E)) {
    earth = GeographicLib::Geocentric(E.A, E.F);
    axes = E;
  }
  return earth;
}

}  // namespace

TGeocentricPoint GeodeticToGeocentric(const TEllipsoidAxes& E, const TGeodeticPosition& P) {
  if (!std::isfinite(P.LonDeg) || !std::isfinite(P.LatDeg) || !std::isfinite(P.Height))
    throw TInputError("坐标不是有限数");
  if (std::fabs(P.LatDeg) > 90) throw TInputError("纬度 " + std::to_string(P.LatDeg) + " 超出 -90 到 90");
  TGeocentricPoint g;
  EarthOf(E).Forward(P.LatDeg, P.LonDeg, P.Height, g.X, g.Y, g.Z);
  return g;
}

TGeodeticPosition GeocentricToGeodetic(const TEllipsoidAxes& E, const TGeocentricPoint& P) {
  TGeodeticPosition g;
  EarthOf(E).Reverse(P.X, P.Y, P.Z, g.LatDeg, g.LonDeg, g.Height);
  return g;
}

const char* RotationConventionName(TRotationConvention C) {
  return C == TRotationConvention::PositionVector ? "position_vector" : "coordinate_frame";
}

TGeocentricPoint ApplySevenParameters(const TSevenParameters& P, const TGeocentricPoint& S) {
  // The rotation vector in radians, in the position-vector sense.
  const double sign = P.Convention == TRotationConvention::PositionVector ? 1.0 : -1.0;
  const double rx = sign * P.Rx / kSecondsPerRadian;
  const double ry = sign * P.Ry / kSecondsPerRadian;
  const double rz = sign * P.Rz / kSecondsPerRadian;
  const double k = 1 + P.ScalePpm * 1e-6;
  // (I + R) S with R the skew matrix of r: S + r x S.
  return {P.Dx + k * (S.X - rz * S.Y + ry * S.Z),
          P.Dy + k * (rz * S.X + S.Y - rx * S.Z),
          P.Dz + k * (-ry * S.X + rx * S.Y + S.Z)};
}

TGeodeticPosition TransformGeodetic(const TGeodeticPosition& P, const TEllipsoidAxes& From, const TEllipsoidAxes& To,
                                    const TSevenParameters& Params) {
  return GeocentricToGeodetic(To, ApplySevenParameters(Params, GeodeticToGeocentric(From, P)));
}

TPlanePoint ApplyFourParameters(const TFourParameters& P, const TPlanePoint& S) {
  const double a = P.RotationSec / kSecondsPerRadian;
  const double k = 1 + P.ScalePpm * 1e-6;
  const double c = k * std::cos(a);
  const double s = k * std::sin(a);
  return {P.Dx + c * S.X - s * S.Y, P.Dy + s * S.X + c * S.Y};
}

}  // namespace varnolix
