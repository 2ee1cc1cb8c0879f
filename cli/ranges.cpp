#include "cli/ranges.h"

#include <cmath>
#include <string>

#include "cli/args.h"
#include "core/angles.h"
#include "core/errors.h"
#include "core/lookup.h"
#include "core/numtext.h"
#include "core/scales.h"

namespace varnolix::cli {

namespace {

// Width of a 1:1,000,000 column (degrees).
constexpr double kColumnDegrees = 6;
// North edge of row W, the last row that holds latitudes of the earth (degrees).
constexpr double kTopOfLastRow = 92;

std::string Deg(double V) { return FormatShortest(V) + "°"; }

void CheckLongitude(double Lon, std::string_view What) {
  if (!(Lon >= -180 && Lon <= 180))
    throw TBadInput(std::string(What) + "：经度 " + Deg(Lon) + " 超出 -180° 到 180°");
}

void CheckLatitude(double Lat, std::string_view What) {
  if (!(Lat >= -90 && Lat <= 90))
    throw TBadInput(std::string(What) + "：纬度 " + Deg(Lat) + " 超出 -90° 到 90°");
}

// The rows of the numbering start at the equator.
void CheckNorthern(double Lat, std::string_view What) {
  if (Lat < 0)
    throw TBadInput(std::string(What) + "：纬度 " + Deg(Lat) +
                    " 在赤道以南；图幅号的行号 A 到 Z 从赤道向北编排，赤道以南没有图幅号");
}

// Sheets below 1:1,000,000 are found through the 1:1,000,000 sheet that holds
// them, which the grid places only at east longitudes.
void CheckWesternScale(double Lon, int ScaleIndex, std::string_view What) {
  if (Lon < 0 && ScaleIndex > 0)
    throw TBadInput(std::string(What) + "：经度 " + Deg(Lon) +
                    " 在 0° 以西；0° 以西只能按 1:100万 分幅（--scale 1:1000000）");
}

}  // namespace

void CheckLonLat(const TGeoPoint& Point, std::string_view What) {
  CheckLongitude(DMSToDegrees(Point.Lon), What);
  CheckLatitude(DMSToDegrees(Point.Lat), What);
}

void CheckPlaneResult(const TPlanePoint& Point, std::string_view What) {
  if (!std::isfinite(Point.X) || !std::isfinite(Point.Y))
    throw TBadInput(std::string(What) + "：投影结果不是有限数");
}

void CheckGeoResult(double lon, double lat, std::string_view What) {
  if (IsOnEarth(lon, lat)) return;
  if (!std::isfinite(lon) || !std::isfinite(lat))
    throw TBadInput(std::string(What) + "：反算结果不是有限数，平面坐标超出投影的范围");
  throw TBadInput(std::string(What) + "：反算结果（经度 " + Deg(lon) + "，纬度 " + Deg(lat) +
                  "）不在地球上，平面坐标超出投影的范围");
}

TGeoRect SheetRectangle(const TGeoPoint& LowerLeft, const TGeoPoint& UpperRight, int ScaleIndex) {
  CheckLonLat(LowerLeft, "--lower-left");
  CheckLonLat(UpperRight, "--upper-right");
  CheckNorthern(DMSToDegrees(LowerLeft.Lat), "--lower-left");
  CheckNorthern(DMSToDegrees(UpperRight.Lat), "--upper-right");
  CheckWesternScale(DMSToDegrees(LowerLeft.Lon), ScaleIndex, "--lower-left");
  CheckWesternScale(DMSToDegrees(UpperRight.Lon), ScaleIndex, "--upper-right");
  TGeoRect rect{LowerLeft.Lon, LowerLeft.Lat, UpperRight.Lon, UpperRight.Lat};
  const double west = DMSToDegrees(rect.MinLon), east = DMSToDegrees(rect.MaxLon);
  if (west < 0) rect.MinLon = {std::floor(west / kColumnDegrees) * kColumnDegrees, 0, 0};
  if (east < 0) rect.MaxLon = {std::ceil(east / kColumnDegrees) * kColumnDegrees, 0, 0};
  return rect;
}

TGeoPoint SheetLookupPoint(const TGeoPoint& Point, int ScaleIndex, std::string_view What) {
  CheckLonLat(Point, What);
  const double lon = DMSToDegrees(Point.Lon);
  CheckNorthern(DMSToDegrees(Point.Lat), What);
  CheckWesternScale(lon, ScaleIndex, What);
  // A point on a meridian belongs to the sheet east of it; east of 180° there
  // is no column.
  if (lon == 180)
    throw TBadInput(std::string(What) + "：经度 180° 以东没有图幅（列号只有 1 到 60）；请写作 -180");
  TGeoPoint p = Point;
  if (lon < 0) p.Lon = {std::floor(lon / kColumnDegrees) * kColumnDegrees, 0, 0};
  // A point on a parallel belongs to the sheet north of it, but north of the
  // pole is no earth: the pole belongs to the sheet south of it.
  if (DMSToDegrees(Point.Lat) >= 90) p.Lat = SecondsToDMS(90 * 3600 - ScaleAt(ScaleIndex).CellLatSec / 2);
  return p;
}

void CheckNumberExtent(std::string_view Name, const TGeoRect& Extent, int TargetScaleIndex) {
  const std::string name(Name);
  const double west = DMSToDegrees(Extent.MinLon), east = DMSToDegrees(Extent.MaxLon);
  const double south = DMSToDegrees(Extent.MinLat), north = DMSToDegrees(Extent.MaxLat);
  if (!(west >= -180 && east <= 180))
    throw TBadInput(name + "：经度 " + Deg(west) + " 到 " + Deg(east) + " 超出 -180° 到 180°（列号应为 1 到 60）");
  if (south < 0)
    throw TBadInput(name + "：纬度 " + Deg(south) + " 到 " + Deg(north) + " 在赤道以南，赤道以南没有图幅号");
  // The last row, W, reaches past the pole to 92°, and its sub-sheets are
  // named up to there; nothing lies north of it.
  if (!(south < kTopOfLastRow))
    throw TBadInput(name + "：纬度 " + Deg(south) + " 到 " + Deg(north) +
                    " 在最北一行 W（北纬 88° 到 92°）以北，不在地球上");
  if (west < 0 && TargetScaleIndex > 0)
    throw TBadInput(name + "：在 0° 以西；0° 以西的图幅只能转换为 1:100万 图幅（--scale 1:1000000）");
}

namespace {

// Old numbers may write their integers with leading zeros (J-05, J-50-(05)).
std::string WithoutLeadingZeros(std::string_view Name) {
  std::string out;
  for (std::size_t i = 0; i < Name.size(); ++i) {
    const bool digit = Name[i] >= '0' && Name[i] <= '9';
    const bool runStart = i == 0 || !(Name[i - 1] >= '0' && Name[i - 1] <= '9');
    const bool moreDigits = i + 1 < Name.size() && Name[i + 1] >= '0' && Name[i + 1] <= '9';
    if (digit && runStart && Name[i] == '0' && moreDigits) {
      while (i + 1 < Name.size() && Name[i] == '0' && Name[i + 1] >= '0' && Name[i + 1] <= '9') ++i;
    }
    out += Name[i];
  }
  return out;
}

}  // namespace

void CheckNumberIsTheSheetsOwn(std::string_view Name, bool NewStandard, const TGeoRect& Extent) {
  const double west = DMSToSeconds(Extent.MinLon), east = DMSToSeconds(Extent.MaxLon);
  const double south = DMSToSeconds(Extent.MinLat), north = DMSToSeconds(Extent.MaxLat);
  int scale = -1;
  for (int i = 0; i < kScaleCount; ++i)
    if (std::fabs((east - west) - kScales[static_cast<std::size_t>(i)].CellLonSec) < 1e-6) scale = i;
  if (scale < 0 || (west < 0 && scale > 0)) return;
  // The sheet that holds the centre of the extent.
  const TGeoPoint centre{SecondsToDMS((west + east) / 2), SecondsToDMS((south + north) / 2)};
  const TStandardMapUnions own = SheetsOfPoint(centre, scale, NewStandard, 0, true, TDatum::Beijing1954);
  const std::string ownName = own.at(0).at(0).Name;
  const std::string given = NewStandard ? std::string(Name) : WithoutLeadingZeros(Name);
  if (given != ownName)
    throw TBadInput(std::string(Name) + " 不是标准图幅号：编号超出范围或带有多余的字符，这个位置的图幅是 " + ownName);
}

}  // namespace varnolix::cli
