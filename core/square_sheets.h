// Square sheets of the large-scale plans (正方形分幅): sheets of one fixed size
// in the Gauss-Krüger plane, each numbered by the kilometres of its south-west
// corner, northing first: "3598.0-617.5".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/errors.h"
#include "core/records.h"

namespace varnolix {

struct TSquareSheetSize {
  double SideM;  // side of the sheet on the ground (metres)
  int Decimals;  // decimals of the kilometres in its number
};

// The sheet of a scale index: 7 (1:5,000, 40 cm x 40 cm: 2 km, whole km),
// 8 (1:2,000, 50 cm x 50 cm: 1 km, one decimal), 9 (1:1,000: 500 m, one
// decimal), 10 (1:500: 250 m, two decimals). Throws TInputError for any other
// scale; the message names the scales that have square sheets.
TSquareSheetSize SquareSheetSizeOf(int ScaleIndex);

// True for the scale indexes SquareSheetSizeOf takes.
bool HasSquareSheets(int ScaleIndex);

// The number of the sheet whose south-west corner is (EastingM, NorthingM)
// (metres). Without KeepZonePrefix the millions of an easting of 1,000 km or
// more (the zone prefix) are left out: 39,617,500 m becomes 617.5 km; smaller
// and negative eastings keep their value. A negative easting is written in
// brackets: "3598.0-(-1.0)"; a negative northing leads with its minus sign.
std::string SquareSheetName(double EastingM, double NorthingM, int ScaleIndex, bool KeepZonePrefix);

// Every sheet that covers Range (X easting, Y northing, metres), the edges
// moved outward to whole sheets, rows from the south, each row from the west,
// handed to Sheet in that order. A range of no width or height still takes the
// sheets it lies on; a point on a sheet line belongs to the sheet east and
// north of it. Throws TInputError for an edge that is not finite or lies
// beyond ±1,000,000 km, or a maximum below its minimum, and TSheetLimitError
// before the first sheet when more than MaxSheets would be made.
void StreamSquareSheets(const TPlaneRange& Range, int ScaleIndex, bool KeepZonePrefix,
                        const std::function<void(const TCustomMapUnion&)>& Sheet,
                        std::uint64_t MaxSheets = kDefaultMaxSheets);

// The same gathered as the independent grid keeps its sheets: one inner array
// per row.
TCustomMapUnions CreateSquareSheets(const TPlaneRange& Range, int ScaleIndex, bool KeepZonePrefix,
                                    std::uint64_t MaxSheets = kDefaultMaxSheets);

}  // namespace varnolix
