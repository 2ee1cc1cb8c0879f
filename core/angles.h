// Angles in degrees, minutes and seconds, and the projection zones.
#pragma once

#include <cmath>

#include "core/records.h"

namespace varnolix {

// pi to 20 significant digits, as the projection formulas of the national
// series use it.
inline constexpr double kPi = 3.1415926535897932385;

// Cuts toward zero to a whole number, never rounding. Works in doubles, so a
// value outside the range of any integer type stays defined; the result is
// never negative zero.
inline double Truncate(double Value) { return std::trunc(Value) + 0.0; }

inline double DegreesToRadians(double Degrees) { return Degrees * kPi / 180; }
double DMSToDegrees(const TDMS& Angle);    // Deg + Min / 60 + Sec / 3600 (degrees)
double DMSToSeconds(const TDMS& Angle);    // Deg * 3600 + Min * 60 + Sec (seconds of arc)

// Splits an angle (degrees) into whole degrees and minutes and the seconds.
// Seconds within 0.001 of 60 become 0 and carry into the minutes; minutes within
// 0.001 of 60 then carry into the degrees. Nothing else is rounded. For a
// negative angle all three fields are zero or negative.
TDMS DegreesToDMS(double Degrees);

// Splits seconds of arc into degrees, minutes and seconds, without any carry.
TDMS SecondsToDMS(double Seconds);

// Central meridian (degrees) of the 3° or 6° zone that holds Longitude
// (degrees). A longitude on a zone boundary belongs to the eastern zone.
double CentralMeridianOf(double Longitude, bool IsThreeDegree);

// Longitude - CentralMeridian (degrees), brought within ±180° when it lies
// beyond (a meridian of 357° for a longitude of -3° is 0° away).
inline double LongitudeDifference(double Longitude, double CentralMeridian) {
  const double d = Longitude - CentralMeridian;
  // A meridian given as 357° for a point at -3°: the same meridian, 0° away,
  // not 360°. Differences within ±180° are left exactly as they are.
  if (d > 180 || d < -180) return d - 360 * std::round(d / 360);
  return d;
}

// The zone prefix of the eastings projected onto a central meridian (degrees):
// 3° zones (L0 + 1.5) / 3 truncated, 6° zones (L0 + 3) / 6 truncated; 0 when
// no central meridian was given (0). Every easting written and read back uses it.
inline double ZonePrefixOf(double CentralMeridian, bool IsThreeDegree) {
  return IsThreeDegree ? Truncate((CentralMeridian + 1.5) / 3) : Truncate((CentralMeridian + 3) / 6);
}

// Zone prefix * 1,000,000 + 500,000 (metres) for a central meridian (degrees);
// 500,000 when no central meridian was given (0).
double FalseEasting(double CentralMeridian, bool IsThreeDegree);

// The zone number of a central meridian as the national tables count it: for
// 3° zones CentralMeridian / 3 truncated, which can be one less than
// ZonePrefixOf for a meridian that is not a multiple of 3. Eastings are never
// read with it: they carry ZonePrefixOf.
double ZoneNumberOf(double CentralMeridian, bool IsThreeDegree);

}  // namespace varnolix
