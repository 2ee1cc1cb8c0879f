#include "core/lookup.h"

#include "core/angles.h"
#include "core/scales.h"
#include "core/snap.h"

namespace varnolix {

TStandardMapUnions SheetsOfPoint(const TGeoPoint& Point, int ScaleIndex, bool NewStandard, double CentralMeridian,
                                 bool IsThreeDegree, TDatum Datum) {
  return SheetsOfPoint(Point, ScaleIndex, NewStandard, {IsThreeDegree, Datum, CentralMeridian});
}

TStandardMapUnions SheetsOfPoint(const TGeoPoint& Point, int ScaleIndex, bool NewStandard,
                                 const TProjectionSettings& Settings) {
  const TScale& scale = ScaleAt(ScaleIndex);
  const double lon = DMSToSeconds(Point.Lon);
  const double lat = DMSToSeconds(Point.Lat);
  // SnapDown leaves a value on a grid line as it is, so a point on a line
  // belongs to the sheet east of a meridian and north of a parallel.
  const double west = SnapDown(lon, scale.CellLonSec);
  const double south = SnapDown(lat, scale.CellLatSec);
  const TGeoRect cell{SecondsToDMS(west), SecondsToDMS(south), SecondsToDMS(west + scale.CellLonSec),
                      SecondsToDMS(south + scale.CellLatSec)};
  return GenerateStandardSheets(cell, ScaleIndex, NewStandard, Settings);
}

void GatherSheets(TStandardMapUnions& Result, std::size_t I, const TStandardMapUnions& Sheets) {
  std::size_t count = 0;
  for (const auto& inner : Sheets) count += inner.size();
  auto& target = Result.at(I);
  target.clear();
  target.reserve(count);
  for (const auto& inner : Sheets) target.insert(target.end(), inner.begin(), inner.end());
}

TStandardMapUnions ConvertSheetNumber(std::string_view Text, TConversionDirection Direction, int TargetScaleIndex,
                                      const TProjectionSettings& Settings, std::uint64_t MaxSheets) {
  ScaleAt(TargetScaleIndex);
  // A text the direction's parser does not recognise gives the all-zero
  // rectangle, which holds no sheet.
  if (Direction == TConversionDirection::OldToNew)
    return GenerateStandardSheets(ParseOldNumber(Text), TargetScaleIndex, true, Settings, MaxSheets);
  return GenerateStandardSheets(ParseNewNumber(Text), TargetScaleIndex, false, Settings, MaxSheets);
}

TSourceSheet SourceSheetOf(std::string_view Text, const TProjectionSettings& Settings) {
  TSourceSheet source;
  source.Standard = NumberStandardOf(Text);
  if (source.Standard == TNumberStandard::None) return source;
  source.Sheet.SetRect(source.Standard == TNumberStandard::Old ? ParseOldNumber(Text) : ParseNewNumber(Text));
  source.Sheet.Name = std::string(Text);
  if (Settings.CentralMeridian > 0 || Settings.Local) ProjectCorners(source.Sheet, Settings);
  return source;
}

}  // namespace varnolix
