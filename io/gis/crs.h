// The coordinate reference system a dataset of sheets is written in, as plain
// data: an EPSG code where the EPSG registry has the system, a transverse
// Mercator on the datum's geographic system where it has not (a central
// meridian that is not the centre of a zone, or corners less omitted amounts
// other than the zone prefix), or none (an independent grid).
#pragma once

#include <string>

#include "core/datum.h"
#include "core/plane_system.h"

namespace varnolix {

struct TCrs {
  enum class TKind { None, Epsg, TransverseMercator };
  TKind Kind = TKind::None;
  int Epsg = 0;                // the system (Epsg), or its geographic base (TransverseMercator)
  double CentralMeridian = 0;  // (degrees) TransverseMercator only
  double FalseEasting = 0;     // (metres)
  double FalseNorthing = 0;    // (metres)
  double ScaleFactor = 1;      // on the central meridian; TransverseMercator only
  std::string Name;            // TransverseMercator only: the name the system is given
};

// Geographic codes of the three datums.
inline constexpr int kEpsgBeijing1954 = 4214;
inline constexpr int kEpsgXian1980 = 4610;
inline constexpr int kEpsgCgcs2000 = 4490;
inline constexpr int kEpsgWgs84 = 4326;

// The EPSG code of the Gauss-Krüger system of GeographicEpsg (one of the three
// above) on the zone of CentralMeridian (degrees), with the zone prefix in the
// false easting (WithPrefix) or without; 0 when the registry has none (the
// meridian is not the centre of a 3° or 6° zone from 75°E to 135°E).
int GaussKrugerEpsg(int GeographicEpsg, bool IsThreeDegree, double CentralMeridian, bool WithPrefix);

// The geographic system of a datum: EPSG:4214, 4610 or 4490.
int GeographicEpsg(TDatum Datum);
TCrs GeographicCrs(TDatum Datum);

// The system of plane corners projected onto CentralMeridian (degrees, above
// 0) with the false easting FalseEasting(CentralMeridian) of the zones, less
// the omitted amounts OmitX and OmitY (metres).
TCrs PlaneCrs(TDatum Datum, bool IsThreeDegree, double CentralMeridian, double OmitX, double OmitY);

// The system of plane corners in the local system Local, less the omitted
// amounts: a transverse Mercator with its meridian, scale factor and constants
// on the geographic system of its datum.
TCrs LocalCrs(const TLocalSystem& Local, double OmitX, double OmitY);

}  // namespace varnolix
