// Gauss-Krüger projection of the three datums, in 3° or 6° zones.
//
// CGCS2000 projects through TGaussKruger (Krüger's series, exact to 5 nm). Beijing 1954 and
// Xi'an 1980 keep the tabulated series of their national tables:
// The forward projection is the classical series to the sixth power of the
// longitude difference, with the meridian arc of the national tables; within 3°
// of the central meridian and up to 56° N it agrees with an exact transverse
// Mercator to better than 2 mm. The inverse projection is the exact inverse of
// that forward series: the footpoint-latitude series of the tables (fitted to
// the latitudes of China, where it alone is 0.002" off for Xi'an 1980 and
// about 0.04" for Beijing 1954) starts Newton steps on the forward series.
#pragma once

#include "core/datum.h"
#include "core/gauss_kruger.h"
#include "core/records.h"

namespace varnolix {

// The constants of the tabulated series of Beijing 1954 or Xi'an 1980.
struct TEllipsoid {
  double SecondEccentricitySquared;  // e'^2
  double PolarRadius;                // c, polar radius of curvature (metres)
  double A0;                         // meridian arc (metres per degree of latitude)
  double A1, A3, A5, A7;             // meridian arc coefficients of sin B, sin^3 B, ... (metres)
  double Footpoint[7];               // F0..F6 of the footpoint latitude series (degrees)
  int FootpointTerms;                // how many of F0..F6 the series uses
};

extern const TEllipsoid kBeijing54;  // Krassovsky ellipsoid
extern const TEllipsoid kXian80;     // IAG-75 ellipsoid

// True for the datums that project through their tabulated series.
constexpr bool HasTabulatedSeries(TDatum Datum) { return Datum != TDatum::Cgcs2000; }

// The tabulated series of Beijing 1954 or Xi'an 1980. Throws TInputError for
// CGCS2000, which has none.
const TEllipsoid& TabulatedSeriesOf(TDatum Datum);

// The projection of the CGCS2000 ellipsoid, its coefficients computed once.
const TGaussKruger& Cgcs2000Projection();

// CGCS2000 onto the meridian L0 (degrees), adding FalseEastingM (metres) to
// the easting. A grid takes the same steps with its rows' and columns' terms
// computed once (TGaussKruger::RowOf, ColumnOf) and gets the same bits.
TPlanePoint ProjectCgcs2000(double LatDeg, double LonDeg, double L0, double FalseEastingM);

// The terms of the forward projection that depend only on the latitude. A grid
// computes them once per row of vertices; the results are bit-identical to the
// one-point routines below, which use the same two steps.
struct TLatitudeTerms {
  double LatDeg;  // B (degrees)
  double CosB;
  double T;       // tan B
  double Eta2;    // e'^2 cos^2 B
  double N;       // radius of curvature in the prime vertical (metres)
  double S;       // meridian arc from the equator (metres)
};

TLatitudeTerms LatitudeTermsOf(const TEllipsoid& E, double LatDeg);

// Projects a point of latitude terms T and longitude LonDeg (degrees) onto the
// meridian L0 (degrees), adding FalseEastingM (metres) to the easting.
TPlanePoint ProjectWithTerms(const TLatitudeTerms& T, double LonDeg, double L0, double FalseEastingM);

// The central meridian a point is projected onto: CentralMeridian when one was
// given (not 0), else the centre of the point's own zone.
double ProjectionMeridian(double LonDeg, bool IsThreeDegree, double CentralMeridian);

TPlanePoint GaussForward(const TEllipsoid& E, const TGeoPoint& Point, bool IsThreeDegree, double CentralMeridian);
// Dispatches by datum: the tabulated series or Krüger's series, with the
// same zone rules, false easting and zone prefix for all three.
TPlanePoint GaussForward(TDatum Datum, const TGeoPoint& Point, bool IsThreeDegree, double CentralMeridian);
TPlanePoint GaussForward54(const TGeoPoint& Point, bool IsThreeDegree, double CentralMeridian);
TPlanePoint GaussForward80(const TGeoPoint& Point, bool IsThreeDegree, double CentralMeridian);

// Metres per unit of the zone prefix in an easting.
inline constexpr double kPrefixUnitM = 1'000'000;
// How far from its central meridian an easting may lie; further out its
// millions would be read as another zone's prefix.
inline constexpr double kMaxDistanceFromMeridianM = 1'000'000;

// The distance east of the central meridian (metres, negative to the west) of
// an easting as the forward projection writes it: an easting below 1,000,000 m
// has no prefix (only the false easting of 500,000 m); from 1,000,000 m on it
// holds ZonePrefixOf(CentralMeridian) and the rest may be negative (a point
// more than 500 km west of the meridian: 38,868,356 m on the meridian 117 in
// 3° zones is 631,644 m west). Throws TInputError, naming both prefixes, for an
// easting that holds another zone's prefix, and for one 1,000 km or more from
// the meridian.
double DistanceFromMeridian(double Easting, bool IsThreeDegree, double CentralMeridian);

// The easting (metres) with this meridian's zone prefix, whether it was typed
// with it or without: 6° zone 20 turns 756206.416 into 20,756,206.416.
double EastingWithZonePrefix(double Easting, bool IsThreeDegree, double CentralMeridian);

struct TLonLatDeg {
  double LonDeg = 0;  // east longitude (degrees)
  double LatDeg = 0;  // north latitude (degrees)
};

// The footpoint-latitude series of the national tables (five terms for
// Beijing 1954, seven for Xi'an 1980): northing and distance east of the
// meridian (metres) to latitude and longitude difference (degrees). It is
// fitted to the latitudes of China and drifts elsewhere; the inverse below
// starts from it.
TLonLatDeg FootpointSeriesInverse(const TEllipsoid& E, double Northing, double DistanceEastM);

// Northing and easting (metres; the easting with or without the zone prefix,
// as DistanceFromMeridian reads it) back to longitude and latitude (degrees,
// the longitude measured from CentralMeridian, which must be above 0). The
// exact inverse of GaussForward for every datum: the point it gives projects
// back to within a micrometre, to 1e-9° within ±4° of the meridian. Beijing
// 1954 and Xi'an 1980 refine the footpoint series by Newton steps on their
// forward series; CGCS2000 inverts its exact projection. Throws TInputError for
// a meridian of 0 or below, a value that is not finite, a foreign prefix, and a
// point that the projection cannot reach.
TLonLatDeg GaussInverseDegrees(TDatum Datum, double Northing, double Easting, bool IsThreeDegree,
                               double CentralMeridian);

// The same as degrees, minutes and seconds (by DegreesToDMS, with its carry).
TGeoPoint GaussInverse(TDatum Datum, double Northing, double Easting, bool IsThreeDegree, double CentralMeridian);
TGeoPoint GaussInverse54(double Northing, double Easting, bool IsThreeDegree, double CentralMeridian);
TGeoPoint GaussInverse80(double Northing, double Easting, bool IsThreeDegree, double CentralMeridian);

}  // namespace varnolix
