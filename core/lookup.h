// The sheet of a point, and conversion of sheet numbers between the standards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/parse.h"
#include "core/records.h"
#include "core/sheets.h"

namespace varnolix {

// One column holding the one sheet of ScaleIndex that holds Point. A point on
// a grid line belongs to the sheet east of a meridian and north of a parallel.
TStandardMapUnions SheetsOfPoint(const TGeoPoint& Point, int ScaleIndex, bool NewStandard, double CentralMeridian,
                                 bool IsThreeDegree, TDatum Datum);
// The same with the corners by Settings (a local system among them).
TStandardMapUnions SheetsOfPoint(const TGeoPoint& Point, int ScaleIndex, bool NewStandard,
                                 const TProjectionSettings& Settings);

// Inner array I of Result receives every sheet of Sheets, outer-major.
void GatherSheets(TStandardMapUnions& Result, std::size_t I, const TStandardMapUnions& Sheets);

enum class TConversionDirection {
  OldToNew,  // "旧-->新"
  NewToOld,  // "新-->旧"
};

// The sheets of the other standard at TargetScaleIndex for one source number:
// the n x n sheets that tile it (larger scale), the one sheet of the same
// extent (same scale) or the one sheet that holds it (smaller scale). A number
// that the direction's parser does not recognise yields no sheet. Throws
// TConvertError for a number whose integer parts are not integers.
TStandardMapUnions ConvertSheetNumber(std::string_view Text, TConversionDirection Direction, int TargetScaleIndex,
                                      const TProjectionSettings& Settings,
                                      std::uint64_t MaxSheets = kDefaultMaxSheets);

// A source number as the conversion list keeps it: the number as typed, the
// extent from the parser of its standard, and the corners projected when
// Settings.CentralMeridian > 0 (all 0 otherwise). Standard is None, and the
// record empty, for a text that is not a standard number.
struct TSourceSheet {
  TNumberStandard Standard = TNumberStandard::None;
  TStandardMapUnion Sheet;
};
TSourceSheet SourceSheetOf(std::string_view Text, const TProjectionSettings& Settings);

}  // namespace varnolix
