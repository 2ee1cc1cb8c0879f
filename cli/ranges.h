// The ranges within which the command-line tool's results can be right.
//
// Longitudes lie in -180° to 180° and latitudes in -90° to 90°. The sheet
// numbers name 60 columns of 6° from 180°W and rows "A" to "Z" of 4° from the
// equator northward, so the sheet commands take latitudes from 0° only, and a
// sheet name is printed only where it reads back to the same sheet. Each check
// throws TBadInput naming the value that is out of range.
#pragma once

#include <string_view>

#include "core/records.h"

namespace varnolix::cli {

// Throws unless -180 <= longitude <= 180 and -90 <= latitude <= 90. What names
// the point ("点 '116,39'").
void CheckLonLat(const TGeoPoint& Point, std::string_view What);

// Throws unless Point is a finite projection result.
void CheckPlaneResult(const TPlanePoint& Point, std::string_view What);
// True for degrees on the earth (false for NaN and infinite values).
inline bool IsOnEarth(double LonDeg, double LatDeg) {
  return LonDeg >= -180 && LonDeg <= 180 && LatDeg >= -90 && LatDeg <= 90;
}
// Throws unless the degrees are a finite inverse result on the earth.
void CheckGeoResult(double LonDeg, double LatDeg, std::string_view What);

// The rectangle of a sheet command, checked, with its longitudes west of 0°
// moved outward to the sheet grid: the grid walk widens only east longitudes,
// so a west edge of -3° would give a sheet from 3°W to 3°E that no number
// names. West of 0° only the 1:1,000,000 sheets are made; there is no
// hemisphere south of the equator in the numbering.
TGeoRect SheetRectangle(const TGeoPoint& LowerLeft, const TGeoPoint& UpperRight, int ScaleIndex);

// The point a sheet look-up starts from: Point checked, and west of 0° moved to
// the west edge of the 1:1,000,000 sheet that holds it. A point on 180° has no
// sheet to its east.
TGeoPoint SheetLookupPoint(const TGeoPoint& Point, int ScaleIndex, std::string_view What);

// Throws unless the extent Extent of the sheet number Name lies on the earth
// and in the rows and columns of the numbering, and, west of 0°, unless
// TargetScaleIndex is 0 (the 1:1,000,000 sheet) or negative (no target).
void CheckNumberExtent(std::string_view Name, const TGeoRect& Extent, int TargetScaleIndex = -1);

// Throws unless Name, a number of standard Standard (TNumberStandard) whose
// parsed extent is Extent, is the number of the sheet at that place as the
// grid writes it (leading zeros of an old number aside): the parsers read any
// sub-sheet number or trailing text, and J-50-145 would stand for I-50-1. West
// of 0° below 1:1,000,000 there is no grid to compare with; such numbers pass.
void CheckNumberIsTheSheetsOwn(std::string_view Name, bool NewStandard, const TGeoRect& Extent);

}  // namespace varnolix::cli
