// Points carried from one datum to another by seven parameters, and the plane
// coordinates of a datum read back to geodetic ones for that purpose.
//
// This is the entry for every user of the transformations (the command-line
// tool, the exports of old-datum results as WGS 84): a point in one TDatum,
// the parameters, the point in the other.
#pragma once

#include <optional>
#include <string_view>

#include "core/datum.h"
#include "core/records.h"
#include "core/transform.h"

namespace varnolix {

// The datum of a name in the transformations: the names DatumOfKey takes, and
// "wgs84", taken as CGCS2000 (the two frames lie within a few decimetres of
// each other, below what parameters from old-datum points resolve). Nothing
// for any other text.
std::optional<TDatum> TransformDatumOfKey(std::string_view Key);

// "bj54、xa80、cgcs2000 或 wgs84": the names TransformDatumOfKey takes.
std::string_view TransformDatumKeyList();

// The ellipsoid of a datum.
TEllipsoidAxes EllipsoidAxesOf(TDatum Datum);

// P (of datum From) in datum To by Params. Heights are ellipsoidal (metres).
TGeodeticPosition TransformBetweenDatums(const TGeodeticPosition& P, TDatum From, TDatum To,
                                         const TSevenParameters& Params);

// The same for a point without height (taken as 0). The result holds its
// decimal degrees in Deg with Min and Sec zero, so that DMSToDegrees gives
// them back unrounded.
TGeoPoint TransformGeoPoint(const TGeoPoint& P, TDatum From, TDatum To, const TSevenParameters& Params);

// Gauss-Krüger coordinates of Datum back to longitude and latitude (decimal
// degrees, height 0): GaussInverseDegrees, the exact inverse of GaussForward.
// CentralMeridian (degrees) must be above 0; throws TInputError otherwise.
TGeodeticPosition PlaneToGeodetic(TDatum Datum, const TPlanePoint& P, bool IsThreeDegree, double CentralMeridian);

// GaussForward of decimal degrees.
TPlanePoint GeodeticToPlane(TDatum Datum, double LonDeg, double LatDeg, bool IsThreeDegree, double CentralMeridian);

}  // namespace varnolix
