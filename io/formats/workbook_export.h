// The sheet table export: a workbook with a title row, a header row and one
// row per sheet of a stored result.
//
//   row 1     the title in A1, merged over the header's columns and centred
//   row 2     the header items from column A on, each cell bordered
//   row 3...  one row per sheet, inner arrays in order, every cell bordered
//
// Standard sheets give the number, the extent in decimal degrees and the four
// corners (X easting, Y northing, upper-left, upper-right, lower-right,
// lower-left); independent-grid sheets the name and the X/Y extent. Numbers
// are written as numbers, unrounded. The columns are fitted to their contents.
//
// The kind of workbook follows the file name: ".xls" (at most 65,534 sheets)
// or ".xlsx" (at most 1,048,574 sheets). A result that does not fit is refused
// before anything is written. Every failure throws TIoError with its cause,
// and an earlier file of the name is then left whole.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/datum.h"
#include "core/records.h"
#include "io/formats/workbook.h"

namespace varnolix {

inline constexpr std::string_view kXlsTitle54 = DatumInfo(TDatum::Beijing1954).WorkbookTitle;
inline constexpr std::string_view kXlsTitle80 = DatumInfo(TDatum::Xian1980).WorkbookTitle;
inline constexpr std::string_view kXlsTitleCustom = "图幅表（独立坐标系）";

inline constexpr std::string_view kXlsStandardHeader =
    "图幅号,最小经度,最小纬度,最大经度,最大纬度,X1,Y1,X2,Y2,X3,Y3,X4,Y4";
inline constexpr std::string_view kXlsAreaHeader =
    "图幅号,最小经度,最小纬度,最大经度,最大纬度,X1,Y1,X2,Y2,X3,Y3,X4,Y4,位置,图幅理论面积,范围内面积";
inline constexpr std::string_view kXlsSheetAreaHeader =
    "图幅号,最小经度,最小纬度,最大经度,最大纬度,X1,Y1,X2,Y2,X3,Y3,X4,Y4,图幅理论面积";
inline constexpr std::string_view kXlsCustomHeader = "图幅号,最小X,最小Y,最大X,最大Y";
inline constexpr std::string_view kXlsCustomAreaHeader = "图幅号,最小X,最小Y,最大X,最大Y,位置,图幅理论面积,范围内面积";

// Header is the comma-separated header row. The kind is Kind when given, else
// it follows FileName's extension (WorkbookKindOf).
void WriteStandardXls(const std::string& FileName, std::string_view Title, std::string_view Header,
                      const TStandardMapUnions& Unions, std::optional<TWorkbookKind> Kind = std::nullopt);
void WriteCustomXls(const std::string& FileName, std::string_view Title, std::string_view Header,
                    const TCustomMapUnions& Unions, std::optional<TWorkbookKind> Kind = std::nullopt);

// The same table, one sheet at a time, for results that are streamed: a .xlsx
// goes row by row straight to the workbook library (memory does not grow with
// the rows); a .xls (at most 65,534 rows) is built in memory and saved at the
// end. Count is the number of sheets that will be added, checked against the
// kind before anything is written (TIoError). The file is put in place by
// Commit() only.
class TSheetTable {
 public:
  TSheetTable(const std::string& FileName, TWorkbookKind Kind, std::string_view Title, std::string_view Header,
              std::uint64_t Count);
  ~TSheetTable();
  TSheetTable(const TSheetTable&) = delete;
  TSheetTable& operator=(const TSheetTable&) = delete;

  void Add(const TStandardMapUnion& Sheet);
  // The row of a sheet of an area, with its place (内图幅 or 边界图幅), its
  // theoretical area and the area's part in it (square metres) after the
  // standard columns.
  void Add(const TStandardMapUnion& Sheet, std::string_view Place, double SheetArea, double PartArea);
  // The row of a sheet followed by its theoretical area (square metres).
  void Add(const TStandardMapUnion& Sheet, double SheetArea);
  void Add(const TCustomMapUnion& Sheet);
  // The same for a plane sheet of an area.
  void Add(const TCustomMapUnion& Sheet, std::string_view Place, double SheetArea, double PartArea);
  void Commit();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
  // The three cells of an area after a row's own (Column from 1; xlsx rows
  // are streamed and ended here).
  void AddAreaCells(std::uint32_t Row, std::uint32_t Column, std::string_view Place, double SheetArea,
                    double PartArea);
};

// How many sheets a workbook of the kind holds below its title and header rows.
std::uint64_t MaxSheetsOf(TWorkbookKind Kind);

// Puts a border around one cell (row and column from 1). The export uses line
// style 1 (continuous), weight 2 (thin), colour index 0 and colour 0 (black),
// the one border the workbooks know; any other asks for what they cannot
// show and throws TIoError.
void SetCellBorder(TWorkbook& Sheet, std::uint32_t Row, std::uint32_t Column, int LineStyle,
                   int Weight, int ColorIndex, int Color);

}  // namespace varnolix
