// Transformations between geodetic datums: geodetic and geocentric
// coordinates, the seven-parameter (Bursa-Wolf) transformation between
// geocentric frames and the four-parameter similarity between Gauss-Krüger
// planes.
//
// The seven-parameter transformation is the linearised one of the published
// parameter sets (the rotation matrix is I + R with R the small-angle skew
// matrix, not an exact rotation): X' = T + (1 + s) (I + R) X. It agrees with
// PROJ's `+proj=helmert` (without +exact) to well below 0.1 mm. The geocentric
// conversions are GeographicLib's, exact to a few nanometres.
#pragma once

#include "core/records.h"

namespace varnolix {

// An ellipsoid by its semi-major axis and flattening.
struct TEllipsoidAxes {
  double A = 0;  // semi-major axis (metres)
  double F = 0;  // flattening (1 / inverse flattening)
  friend bool operator==(const TEllipsoidAxes&, const TEllipsoidAxes&) = default;
};

inline constexpr TEllipsoidAxes kKrassovskyAxes{6378245.0, 1 / 298.3};     // Beijing 1954
inline constexpr TEllipsoidAxes kIag75Axes{6378140.0, 1 / 298.257};         // Xi'an 1980
inline constexpr TEllipsoidAxes kCgcs2000Axes{6378137.0, 1 / 298.257222101};  // CGCS2000

// Earth-centred, earth-fixed Cartesian coordinates (metres).
struct TGeocentricPoint {
  double X = 0;
  double Y = 0;
  double Z = 0;
  friend bool operator==(const TGeocentricPoint&, const TGeocentricPoint&) = default;
};

// A geodetic position in decimal degrees with its ellipsoidal height.
struct TGeodeticPosition {
  double LonDeg = 0;  // east longitude (degrees)
  double LatDeg = 0;  // north latitude (degrees)
  double Height = 0;  // height above the ellipsoid (metres)
  friend bool operator==(const TGeodeticPosition&, const TGeodeticPosition&) = default;
};

// Geodetic to geocentric on ellipsoid E. Throws TInputError for a latitude
// outside [-90, 90] or a value that is not finite.
TGeocentricPoint GeodeticToGeocentric(const TEllipsoidAxes& E, const TGeodeticPosition& P);
// Geocentric to geodetic on ellipsoid E; the longitude in (-180, 180].
TGeodeticPosition GeocentricToGeodetic(const TEllipsoidAxes& E, const TGeocentricPoint& P);

// The two sign conventions of the rotations, as PROJ names them. In the
// position-vector convention (EPSG method 9606, the Bursa-Wolf form of the
// EPSG dataset) a positive rz turns the point counter-clockwise about the Z
// axis seen from its positive end; in the coordinate-frame convention (EPSG
// 9607) the same numbers turn the axes instead, so each rotation has the
// opposite sign.
enum class TRotationConvention { PositionVector, CoordinateFrame };

// "position_vector" or "coordinate_frame".
const char* RotationConventionName(TRotationConvention C);

// Seven parameters from a source geocentric frame to a target one.
struct TSevenParameters {
  double Dx = 0, Dy = 0, Dz = 0;  // translations (metres)
  double Rx = 0, Ry = 0, Rz = 0;  // rotations (seconds of arc)
  double ScalePpm = 0;            // scale difference (parts per million)
  TRotationConvention Convention = TRotationConvention::PositionVector;
  friend bool operator==(const TSevenParameters&, const TSevenParameters&) = default;
};

TGeocentricPoint ApplySevenParameters(const TSevenParameters& P, const TGeocentricPoint& Source);

// The seven-parameter transformation of a geodetic position: geocentric on
// From, the seven parameters, geodetic on To. Heights are ellipsoidal; a
// point given without one is at height 0 (its target height then shows how
// far the two ellipsoids lie apart there).
TGeodeticPosition TransformGeodetic(const TGeodeticPosition& P, const TEllipsoidAxes& From,
                                    const TEllipsoidAxes& To, const TSevenParameters& Params);

// Four parameters of a plane similarity between two Gauss-Krüger planes
// (easting X, northing Y, as TPlanePoint):
//   X' = Dx + (1 + s) (X cos a - Y sin a)
//   Y' = Dy + (1 + s) (X sin a + Y cos a)
// with a the rotation, positive counter-clockwise (from east toward north).
// The parameters refer to the coordinates as written, zone prefix included;
// they hold for the zone and central meridian they were solved in.
struct TFourParameters {
  double Dx = 0, Dy = 0;   // translations of easting and northing (metres)
  double RotationSec = 0;  // rotation (seconds of arc), counter-clockwise positive
  double ScalePpm = 0;     // scale difference (parts per million)
  friend bool operator==(const TFourParameters&, const TFourParameters&) = default;
};

TPlanePoint ApplyFourParameters(const TFourParameters& P, const TPlanePoint& Source);

// Seconds of arc in one radian.
inline constexpr double kSecondsPerRadian = 648000.0 / 3.14159265358979323846;

}  // namespace varnolix
