#include "core/angles.h"

#include <cmath>

namespace varnolix {

double DMSToDegrees(const TDMS& Angle) { return Angle.Deg + Angle.Min / 60 + Angle.Sec / 3600; }

double DMSToSeconds(const TDMS& Angle) { return Angle.Deg * 3600 + Angle.Min * 60 + Angle.Sec; }

TDMS DegreesToDMS(double Degrees) {
  double d = Truncate(Degrees);
  const double r = (Degrees - d) * 60;
  double m = Truncate(r);
  double s = (r - m) * 60;
  // The seconds carry first, then the minutes, so a minute raised to 60 by the
  // seconds is carried into the degrees; the seconds are not looked at again.
  if (60 - s < 0.001) {
    s = 0;
    m = m + 1;
  }
  if (60 - m < 0.001) {
    d = d + 1;
    m = 0;
  }
  return {d, m, s};
}

TDMS SecondsToDMS(double Seconds) {
  const double d = Truncate(Seconds / 3600);
  const double r = Seconds - d * 3600;
  const double m = Truncate(r / 60);
  const double s = r - m * 60;
  return {d, m, s};
}

double CentralMeridianOf(double Longitude, bool IsThreeDegree) {
  // Zones are counted from 0° eastward; west of it the zone number is the
  // floor, not the truncation, so that a western longitude gets the zone that
  // holds it (-3° the 3° zone of -3°, not that of 0°). East of 0° the two agree.
  if (IsThreeDegree) return std::floor((Longitude + 1.5) / 3) * 3 + 0.0;
  return (std::floor(Longitude / 6) + 1) * 6 - 3;
}


double FalseEasting(double CentralMeridian, bool IsThreeDegree) {
  return ZonePrefixOf(CentralMeridian, IsThreeDegree) * 1'000'000 + 500'000;
}

double ZoneNumberOf(double CentralMeridian, bool IsThreeDegree) {
  return IsThreeDegree ? Truncate(CentralMeridian / 3) : Truncate((CentralMeridian + 3) / 6);
}

}  // namespace varnolix
