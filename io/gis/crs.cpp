#include "io/gis/crs.h"

#include <cmath>

#include "core/angles.h"
#include "core/numtext.h"
#include "io/text/number_format.h"

namespace varnolix {

namespace {

// The first codes of each datum's four series of zones from 75°E, in the
// registry's order: 3° with prefix, 3° without, 6° with, 6° without.
struct TSeries {
  int Geographic;
  int ThreeWith, ThreeWithout, SixWith, SixWithout;
};
constexpr TSeries kSeries[] = {
    {kEpsgBeijing1954, 2401, 2422, 21413, 21453},
    {kEpsgXian1980, 2349, 2370, 2327, 2338},
    {kEpsgCgcs2000, 4513, 4534, 4491, 4502},
};

}  // namespace

int GaussKrugerEpsg(int GeographicEpsg, bool IsThreeDegree, double CentralMeridian, bool WithPrefix) {
  const double width = IsThreeDegree ? 3 : 6;
  const double first = 75, last = 135;  // the centres of the registry's zones (degrees)
  const double k = (CentralMeridian - first) / width;
  if (!(CentralMeridian >= first && CentralMeridian <= last) || k != std::floor(k)) return 0;
  for (const TSeries& s : kSeries)
    if (s.Geographic == GeographicEpsg)
      return (IsThreeDegree ? (WithPrefix ? s.ThreeWith : s.ThreeWithout) : (WithPrefix ? s.SixWith : s.SixWithout)) +
             static_cast<int>(k);
  return 0;
}

int GeographicEpsg(TDatum Datum) {
  switch (Datum) {
    case TDatum::Beijing1954: return kEpsgBeijing1954;
    case TDatum::Xian1980: return kEpsgXian1980;
    case TDatum::Cgcs2000: return kEpsgCgcs2000;
  }
  return 0;
}

TCrs GeographicCrs(TDatum Datum) {
  TCrs crs;
  crs.Kind = TCrs::TKind::Epsg;
  crs.Epsg = GeographicEpsg(Datum);
  return crs;
}

namespace {

// The names of the registry's geographic systems.
std::string DatumCrsName(TDatum Datum) {
  return Datum == TDatum::Beijing1954 ? "Beijing 1954"
         : Datum == TDatum::Xian1980  ? "Xian 1980"
                                      : "China Geodetic Coordinate System 2000";
}

}  // namespace

TCrs LocalCrs(const TLocalSystem& Local, double OmitX, double OmitY) {
  TCrs crs;
  crs.Kind = TCrs::TKind::TransverseMercator;
  crs.Epsg = GeographicEpsg(Local.Datum);
  crs.CentralMeridian = Local.CentralMeridian;
  crs.ScaleFactor = Local.ScaleFactor;
  crs.FalseEasting = Local.FalseEasting - OmitX;
  crs.FalseNorthing = Local.FalseNorthing - OmitY;
  crs.Name = Local.Name.empty() ? DatumCrsName(Local.Datum) + " / local TM CM " + FormatShortest(Local.CentralMeridian) +
                                      "E k " + FormatPlainShortest(Local.ScaleFactor)
                                : Local.Name;
  return crs;
}

TCrs PlaneCrs(TDatum Datum, bool IsThreeDegree, double CentralMeridian, double OmitX, double OmitY) {
  const std::string datumName = DatumCrsName(Datum);
  const int geographic = GeographicEpsg(Datum);
  const double withPrefix = FalseEasting(CentralMeridian, IsThreeDegree);
  const double prefix = withPrefix - 500'000;
  TCrs crs;
  crs.CentralMeridian = CentralMeridian;
  crs.FalseEasting = withPrefix - OmitX;
  crs.FalseNorthing = 0.0 - OmitY;  // +0 when nothing is omitted
  if (OmitY == 0 && (OmitX == 0 || OmitX == prefix)) {
    if (const int code = GaussKrugerEpsg(geographic, IsThreeDegree, CentralMeridian, OmitX == 0)) {
      crs.Kind = TCrs::TKind::Epsg;
      crs.Epsg = code;
      return crs;
    }
  }
  crs.Kind = TCrs::TKind::TransverseMercator;
  crs.Epsg = geographic;
  crs.Name = datumName + " / Gauss-Kruger CM " + FormatShortest(CentralMeridian) + "E";
  if (crs.FalseEasting != 500'000 || crs.FalseNorthing != 0)
    crs.Name += " (false easting " + FormatPlainShortest(crs.FalseEasting) + " m, false northing " +
                FormatPlainShortest(crs.FalseNorthing) + " m)";
  return crs;
}

}  // namespace varnolix
