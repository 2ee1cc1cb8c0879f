// Sheets of the large-scale plans (正方形分幅 and 矩形分幅): sheets of one
// fixed size in the Gauss-Krüger plane, laid from the origin of the plane so
// that the sheets of every job match, numbered by the kilometres of their
// south-west corner, northing first ("3598.0-617.5"), or by the other schemes
// of the urban surveys (serial, rows and columns, from the 1:5,000 sheet).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// The paper size of a sheet. 50 x 50 cm and 40 x 50 cm exist at 1:2,000,
// 1:1,000 and 1:500; 1:5,000 has only its 40 x 40 cm square. The rectangle
// is 40 cm north-south by 50 cm east-west, as the urban survey rules write
// it (north-south first, as the numbers put the northing first): the
// landscape sheet of the CAD frames.
enum class TSheetShape { Square, Rectangle };

enum class TSheetNumbering {
  SouthWestKm,  // "3598.0-617.5": the kilometres of the south-west corner
  Serial,       // "测区-8": left to right, top to bottom, within the survey
  RowColumn,    // "B-3": row letters from the top, column numbers from the left
  Base5000,     // "3596-616-Ⅰ-Ⅱ": the 1:5,000 sheet and its quarters Ⅰ-Ⅳ
};

struct TUrbanScheme {
  int ScaleIndex = 8;
  TSheetShape Shape = TSheetShape::Square;
  TSheetNumbering Numbering = TSheetNumbering::SouthWestKm;
  std::string SurveyCode;       // the 测区代号 before a serial number; "" for none
  bool KeepZonePrefix = false;  // see SquareSheetName
};

struct TUrbanSheetSize {
  double WidthM;   // east-west on the ground (metres)
  double HeightM;  // north-south on the ground (metres)
  double WidthCm;  // on paper (centimetres)
  double HeightCm;
  int Decimals;  // decimals of the kilometres in a south-west number
};

// Throws TInputError for a scale without such sheets, a rectangle at 1:5,000,
// numbering from the 1:5,000 sheet on rectangles (their quarters do not nest
// in it), a survey code with control characters or commas or longer than 64
// bytes, or a survey code given to another numbering.
TUrbanSheetSize UrbanSheetSizeOf(const TUrbanScheme& Scheme);

// Row letters of the row-column numbering: 0 → "A", 25 → "Z", 26 → "AA".
std::string RowLetters(std::uint64_t Row);

// The Roman quarter of a sheet in the sheet one scale smaller: Ⅰ north-west,
// Ⅱ north-east, Ⅲ south-west, Ⅳ south-east.
std::string_view QuarterNumeral(bool North, bool West);

// Keeps a sheet in the walk; a serial number counts only the kept sheets.
using TSheetFilter = std::function<bool(const TCustomMapUnion&)>;

// Every sheet of Scheme that covers Range, as StreamSquareSheets walks them
// (rows from the south, each from the west), handed to Sheet when Keep (if
// given) keeps it. Rows and columns of the row-column and serial numbers
// count from the north-west sheet of the snapped range. Throws as
// StreamSquareSheets and UrbanSheetSizeOf, before the first sheet.
void StreamUrbanSheets(const TPlaneRange& Range, const TUrbanScheme& Scheme,
                       const std::function<void(const TCustomMapUnion&)>& Sheet,
                       std::uint64_t MaxSheets = kDefaultMaxSheets, const TSheetFilter& Keep = {});

TCustomMapUnions CreateUrbanSheets(const TPlaneRange& Range, const TUrbanScheme& Scheme,
                                   std::uint64_t MaxSheets = kDefaultMaxSheets, const TSheetFilter& Keep = {});

// The extent of a south-west-kilometre number of Scheme ("3598.0-617.5",
// "3598.0-39617.5", "-1.0-(-1.0)"; a negative easting also without its
// brackets, "-1.0--1.0"), or nullopt when Number does not read as one. The easting
// is as the number holds it (without the zone prefix when it has none).
std::optional<TCustomMapUnion> ParseSouthWestNumber(std::string_view Number, const TUrbanScheme& Scheme);

}  // namespace varnolix
