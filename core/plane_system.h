// The plane systems a point can be given in: a zone of the national
// Gauss-Krüger projection of a datum, or a local (city, independent) system,
// and the change of a point from one to another of the same datum.
//
// A local system is a Gauss-Krüger projection of the datum's ellipsoid onto a
// meridian of its own, with a scale factor on that meridian and constants
// added to the northing and the easting. The scale factor is given, or comes
// from the height of the projection surface (抵偿面) H as (R + H) / R with R
// the mean radius (2a + b) / 3 of the ellipsoid. It projects through an exact
// transverse Mercator (Krüger's series to order 6, 5 nm within 4,000 km of
// the meridian), the same figures as PROJ's +proj=tmerc with +k_0, +x_0, +y_0.
#pragma once

#include <string>

#include "core/datum.h"
#include "core/datum_transform.h"
#include "core/records.h"

namespace varnolix {

struct TLocalSystem {
  std::string Name;             // as the user calls it ("某市独立坐标系"); may be empty
  TDatum Datum = TDatum::Cgcs2000;
  double CentralMeridian = 0;   // (degrees east)
  double ScaleFactor = 1;       // on the central meridian
  double FalseNorthing = 0;     // added to the northing (metres)
  double FalseEasting = 500'000;  // added to the easting (metres)
  friend bool operator==(const TLocalSystem&, const TLocalSystem&) = default;
};

// (2a + b) / 3 of the datum's ellipsoid (metres).
double MeanRadius(TDatum Datum);

// (R + H) / R for a projection surface HeightM metres above the ellipsoid.
// Throws TInputError for a height that is not finite or beyond ±10,000 m.
double ScaleFactorOfHeight(TDatum Datum, double HeightM);

// Throws TInputError naming what is wrong: a meridian outside -180..360°, a
// scale factor outside 0.9..1.1, a constant that is not finite.
void CheckLocalSystem(const TLocalSystem& S);

// Geodetic (degrees) to the local system's easting X and northing Y (metres).
// Throws TInputError for a point more than 60° of longitude from the meridian
// or beyond ±89° of latitude.
TPlanePoint LocalForward(const TLocalSystem& S, double LonDeg, double LatDeg);
// And back; the longitude within ±180° of the meridian, height 0.
TGeodeticPosition LocalInverse(const TLocalSystem& S, const TPlanePoint& P);

// A national zone or a local system.
struct TPlaneSystem {
  TDatum Datum = TDatum::Cgcs2000;
  bool IsLocal = false;
  // National: the zone width and central meridian (degrees; 0 = the zone of
  // each point, without zone prefix, as GaussForward does).
  bool IsThreeDegree = true;
  double CentralMeridian = 0;
  TLocalSystem Local;  // when IsLocal; its Datum is Datum

  static TPlaneSystem National(TDatum D, bool Three, double Meridian) { return {D, false, Three, Meridian, {}}; }
  static TPlaneSystem LocalOf(const TLocalSystem& L) { return {L.Datum, true, true, 0, L}; }
};

// Whether A and B are one plane system (datum, zone or local system).
bool SamePlane(const TPlaneSystem& A, const TPlaneSystem& B);

// Plane to geodetic in System. National: PlaneToGeodetic, which needs a
// central meridian above 0 and reads the zone prefix as it says.
TGeodeticPosition PlaneSystemToGeodetic(const TPlaneSystem& System, const TPlanePoint& P);
TPlanePoint GeodeticToPlaneSystem(const TPlaneSystem& System, double LonDeg, double LatDeg);

// P of From in To, through the exact inverse of From and the forward of To;
// both must be of one datum (throws TInputError otherwise: a change of datum
// needs parameters).
TPlanePoint Rezone(const TPlaneSystem& From, const TPlaneSystem& To, const TPlanePoint& P);

}  // namespace varnolix
