// The standard sheet grids of both numbering standards: eight scales in both,
// three more (1:2,000, 1:1,000, 1:500) in the new one.
//
// Every generator covers its rectangle by the same grid walk: the edges are
// snapped outward to whole sheets (SnapDown, SnapUp), and the sheets are listed
// column by column from the west, each column from the north. A sheet that only
// touches an edge of the rectangle is not listed. Parents are found from the
// row and column arithmetic; each distinct grid vertex is projected once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/datum.h"
#include "core/errors.h"
#include "core/plane_system.h"
#include "core/records.h"

namespace varnolix {

// The settings that steer the projected corners; they never change a sheet's
// extent or number. CentralMeridian (degrees) 0 means none given: each corner
// is projected onto the centre of its own zone, without a zone prefix.
// Local, when set, takes the place of the zone: every corner is projected into
// that local system (whose datum is Datum).
struct TProjectionSettings {
  TProjectionSettings() = default;
  TProjectionSettings(bool Three, TDatum D, double Meridian, std::optional<TLocalSystem> L = std::nullopt)
      : IsThreeDegree(Three), Datum(D), CentralMeridian(Meridian), Local(std::move(L)) {}

  bool IsThreeDegree = true;
  TDatum Datum = TDatum::Beijing1954;
  double CentralMeridian = 0;
  std::optional<TLocalSystem> Local;
};

// Receives the sheets of a grid in list order. BeginGrid comes first, once,
// with the grid's shape; a grid with Columns > 0 and Rows == 0 has columns
// that hold no sheet.
class TSheetSink {
 public:
  virtual ~TSheetSink() = default;
  virtual void BeginGrid(std::size_t Columns, std::size_t Rows) = 0;
  virtual void Sheet(const TStandardMapUnion& Sheet) = 0;
};

// Columns and rows of the grid that Rect snaps to at ScaleIndex, as the
// generator of that scale counts them (degrees at 1:1,000,000 and 1:500,000 of
// the old standard and 1:1,000,000 of the new, seconds elsewhere). Throws
// TRangeError for a negative count and TInputError for an unusable rectangle.
struct TGridShape {
  double Columns = 0;
  double Rows = 0;
  double Sheets() const { return Columns > 0 && Rows > 0 ? Columns * Rows : 0; }
};
TGridShape StandardGridShape(const TGeoRect& Rect, int ScaleIndex, bool NewStandard);

// A standard grid laid out for walking: snapped, checked against the limit
// and placed in the numbering (which fails here, before any sheet, for a grid
// off the numbering). Its sheets are numbered 0 to Count() - 1 in list order,
// and any range of them can be walked, on any thread and in any order, giving
// the same sheets bit for bit as one walk of the whole grid. Copies share the
// layout, which takes memory in proportion to Columns() + Rows().
class TStandardGrid {
 public:
  // Throws TSheetLimitError when the grid holds more than MaxSheets sheets,
  // TRangeError and TInputError as StreamStandardSheets.
  TStandardGrid(const TGeoRect& Rect, int ScaleIndex, bool NewStandard, const TProjectionSettings& Settings,
                std::uint64_t MaxSheets = kDefaultMaxSheets);

  std::size_t Columns() const { return Columns_; }
  std::size_t Rows() const { return Rows_; }
  std::uint64_t Count() const { return static_cast<std::uint64_t>(Columns_) * Rows_; }
  // Hands sheets First to Last - 1 to Sink.Sheet (not BeginGrid), in order.
  void Walk(std::uint64_t First, std::uint64_t Last, TSheetSink& Sink) const;
  TStandardMapUnion SheetAt(std::uint64_t Index) const;
  // The number of sheet Index alone, without projecting its corners: what a
  // list shows of a row, in constant time.
  std::string NameAt(std::uint64_t Index) const;
  // Bytes of the longest sheet number of the grid (numbers are ASCII), 0 for
  // an empty grid; known without walking it.
  std::size_t LongestName() const;
  // The grid's meridians from the west (Column 0 to Columns()) and parallels
  // from the north (Row 0 to Rows()), in degrees.
  double WestEdgeDeg(std::size_t Column) const;
  double NorthEdgeDeg(std::size_t Row) const;

 private:
  struct TPlan;
  int ScaleIndex_;
  bool NewStandard_;
  std::size_t Columns_ = 0;
  std::size_t Rows_ = 0;
  std::shared_ptr<const TPlan> Plan_;
};

// The streaming form: every sheet that covers Rect, at ScaleIndex (0 to 10;
// 8 to 10 in the new standard only, else TInputError), numbered by the new or
// the old standard, handed to Sink in list order in constant memory per sheet. Throws TSheetLimitError before the first sheet
// when the grid holds more than MaxSheets sheets.
void StreamStandardSheets(const TGeoRect& Rect, int ScaleIndex, bool NewStandard, const TProjectionSettings& Settings,
                          TSheetSink& Sink, std::uint64_t MaxSheets = kDefaultMaxSheets);

// The same, gathered into the two-level array.
TStandardMapUnions GenerateStandardSheets(const TGeoRect& Rect, int ScaleIndex, bool NewStandard,
                                          const TProjectionSettings& Settings,
                                          std::uint64_t MaxSheets = kDefaultMaxSheets);

// N with leading zeros to three digits: 5 gives "005", 192 gives "192".
std::string PadNumber3(int N);

// The four corners of a sheet by the corner rule: the projections of
// (MinLon, MaxLat), (MaxLon, MaxLat), (MaxLon, MinLat) and (MinLon, MinLat).
void ProjectCorners(TStandardMapUnion& Sheet, const TProjectionSettings& Settings);

}  // namespace varnolix
