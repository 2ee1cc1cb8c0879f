#include "core/plane_system.h"

#include <GeographicLib/TransverseMercator.hpp>

#include <cmath>
#include <string>

#include "core/angles.h"
#include "core/errors.h"
#include "core/numtext.h"

namespace varnolix {

namespace {

// GeographicLib builds its series from the ellipsoid and scale once; a run
// uses one or two systems, so the last one is kept per thread.
const GeographicLib::TransverseMercator& ProjectionOf(TDatum Datum, double K0) {
  thread_local TDatum datum = TDatum::Cgcs2000;
  thread_local double k0 = 0;
  thread_local GeographicLib::TransverseMercator tm(1, 0, 1);
  if (datum != Datum || k0 != K0) {
    const TDatumInfo& d = DatumInfo(Datum);
    tm = GeographicLib::TransverseMercator(d.A, d.Flattening(), K0);
    datum = Datum;
    k0 = K0;
  }
  return tm;
}

std::string Shown(double V) { return FormatShortest(V); }

}  // namespace

double MeanRadius(TDatum Datum) {
  const TDatumInfo& d = DatumInfo(Datum);
  return (2 * d.A + d.A * (1 - d.Flattening())) / 3;
}

double ScaleFactorOfHeight(TDatum Datum, double HeightM) {
  if (!std::isfinite(HeightM) || std::fabs(HeightM) > 10'000)
    throw TInputError("投影面高程 " + Shown(HeightM) + " 米超出 -10000 到 10000");
  const double r = MeanRadius(Datum);
  return (r + HeightM) / r;
}

void CheckLocalSystem(const TLocalSystem& S) {
  if (!std::isfinite(S.CentralMeridian) || S.CentralMeridian < -180 || S.CentralMeridian > 360)
    throw TInputError("地方坐标系的中央经度 " + Shown(S.CentralMeridian) + " 超出 -180 到 360");
  if (!std::isfinite(S.ScaleFactor) || S.ScaleFactor < 0.9 || S.ScaleFactor > 1.1)
    throw TInputError("地方坐标系的比例因子 " + Shown(S.ScaleFactor) + " 超出 0.9 到 1.1");
  if (!std::isfinite(S.FalseNorthing) || !std::isfinite(S.FalseEasting))
    throw TInputError("地方坐标系的加常数不是有限数");
}

TPlanePoint LocalForward(const TLocalSystem& S, double LonDeg, double LatDeg) {
  CheckLocalSystem(S);
  const double dl = LongitudeDifference(LonDeg, S.CentralMeridian);
  if (!std::isfinite(dl) || !std::isfinite(LatDeg) || std::fabs(dl) > 60 || std::fabs(LatDeg) > 89)
    throw TInputError("点 " + Shown(LonDeg) + "," + Shown(LatDeg) + " 离地方坐标系的中央经线 " +
                      Shown(S.CentralMeridian) + "° 太远");
  double x = 0, y = 0;
  ProjectionOf(S.Datum, S.ScaleFactor).Forward(0, LatDeg, dl, x, y);
  return {x + S.FalseEasting, y + S.FalseNorthing};
}

TGeodeticPosition LocalInverse(const TLocalSystem& S, const TPlanePoint& P) {
  CheckLocalSystem(S);
  if (!std::isfinite(P.X) || !std::isfinite(P.Y)) throw TInputError("平面坐标不是有限数");
  const double x = P.X - S.FalseEasting, y = P.Y - S.FalseNorthing;
  // 4,000 km from the meridian the series still holds to 5 nm; a point
  // farther off is a wrong constant or a point of another system.
  if (std::fabs(x) > 4'000'000 || std::fabs(y) > 10'100'000)
    throw TInputError("平面坐标 " + Shown(P.X) + "," + Shown(P.Y) + " 不在地方坐标系的范围内（检查加常数）");
  double lat = 0, dl = 0;
  ProjectionOf(S.Datum, S.ScaleFactor).Reverse(0, x, y, lat, dl);
  return {dl + S.CentralMeridian, lat, 0};
}

bool SamePlane(const TPlaneSystem& A, const TPlaneSystem& B) {
  if (A.Datum != B.Datum || A.IsLocal != B.IsLocal) return false;
  if (A.IsLocal) return A.Local == B.Local;
  return A.IsThreeDegree == B.IsThreeDegree && A.CentralMeridian == B.CentralMeridian;
}

TGeodeticPosition PlaneSystemToGeodetic(const TPlaneSystem& System, const TPlanePoint& P) {
  if (System.IsLocal) return LocalInverse(System.Local, P);
  return PlaneToGeodetic(System.Datum, P, System.IsThreeDegree, System.CentralMeridian);
}

TPlanePoint GeodeticToPlaneSystem(const TPlaneSystem& System, double LonDeg, double LatDeg) {
  if (System.IsLocal) return LocalForward(System.Local, LonDeg, LatDeg);
  return GeodeticToPlane(System.Datum, LonDeg, LatDeg, System.IsThreeDegree, System.CentralMeridian);
}

TPlanePoint Rezone(const TPlaneSystem& From, const TPlaneSystem& To, const TPlanePoint& P) {
  if (From.Datum != To.Datum)
    throw TInputError("换带只在同一坐标系内进行：" + std::string(DatumInfo(From.Datum).Name) + " 与 " +
                      std::string(DatumInfo(To.Datum).Name) + " 之间的转换需要参数（transform）");
  const TGeodeticPosition g = PlaneSystemToGeodetic(From, P);
  return GeodeticToPlaneSystem(To, g.LonDeg, g.LatDeg);
}

}  // namespace varnolix
