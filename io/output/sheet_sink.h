// The one way from sheets to a file: every output format is a sheet sink.
//
// A sink is opened with the job's description (TSheetJob), takes the job's
// sheets in their order, standard or independent-grid ones, and is then
// committed, which puts the file or the set of files in place at once, or
// aborted, which drops what was written: an earlier file or file set of the
// name stays whole on any failure or cancel. The driver (sheet_driver.h) runs
// a grid, a list or an area's sheets into any sink.
//
// A sink that can format sheets apart from the file (on worker threads) offers
// block formatters: the driver then has blocks of sheets formatted on the
// workers and hands the bytes to AddBlock strictly in order, byte for byte as
// one thread adding sheet by sheet would write them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/area.h"
#include "core/records.h"
#include "core/sheets.h"
#include "io/output/byte_buffer.h"

namespace varnolix {

// What the rows of a job carry beside the sheet.
enum class TSheetColumns {
  Sheet,         // the standard sheet's own columns
  SourceNumber,  // led by the sheet number it was converted from (原图幅号)
  SourcePoint,   // led by the point it was found for (经度, 纬度)
  Area,          // followed by 位置, 图幅理论面积, 范围内面积 of an area
  Custom,        // an independent or square grid's sheet (plane coordinates only)
  CustomArea,    // a Custom sheet followed by 位置, 图幅理论面积, 范围内面积 of an area
};

// The rows of an independent or square grid's sheets.
inline bool IsPlaneSheets(TSheetColumns C) { return C == TSheetColumns::Custom || C == TSheetColumns::CustomArea; }

// What a sheet brings along besides itself, as its columns say.
struct TSheetExtras {
  std::string_view Source;               // SourceNumber
  TGeoPoint Point;                       // SourcePoint
  TSheetPlace Place = TSheetPlace::Inner;  // Area
  double SheetArea = 0, PartArea = 0;    // Area (square metres)
  const std::vector<TLonLatPolygon>* Part = nullptr;  // Area with Clip: the geometry
};

// The 位置 of an area's sheet.
inline std::string_view SheetPlaceText(TSheetPlace P) { return P == TSheetPlace::Inner ? "内图幅" : "边界图幅"; }

// The description of a job, given to its sink before the first sheet.
struct TSheetJob {
  std::string Output = "-";          // the file, "-" for standard output
  TProjectionSettings Projection;    // datum, zone width, meridian (0: each corner its own zone)
  int ScaleIndex = 6;
  bool NewStandard = true;
  double OmitX = 0, OmitY = 0;       // taken off every projected corner
  TSheetColumns Columns = TSheetColumns::Sheet;
  bool SheetArea = false;            // rows end with 图幅理论面积 (text tables)
  std::string Encoding;              // as checked for the format; empty: its default
  bool PlaneGeometry = false;        // GIS: standard sheets drawn from their projected corners
  bool Clip = false;                 // Area: a boundary sheet's geometry is the area's part in it
  // Applied to every vertex of a degrees geometry (not to the attributes):
  // KML of an old datum carries its sheets to CGCS2000 this way.
  std::function<TPlanePoint(const TPlanePoint& LonLat)> MoveVertex;

  // Known before the first sheet.
  std::uint64_t Count = 0;              // the sheets to come
  std::size_t LongestName = 0;          // bytes of the longest sheet number in the output's encoding
  std::size_t LongestGbkName = 0;       // GBK bytes of the longest sheet number
  std::string FirstNonGbkName;          // the first number GBK cannot hold, if any
  // The outer sheets, corners less the omitted amounts: the south-west one
  // (the last sheet of the first source that has one) and the north-east
  // one (the first of the last); for an independent grid its first and last.
  std::optional<TStandardMapUnion> SouthWest, NorthEast;
  std::optional<TCustomMapUnion> FirstCustom, LastCustom;

  // What the index map shows besides the sheets.
  std::optional<TPlaneRange> Bounds;    // what the sheets cover (degrees or metres)
  std::optional<TPlaneRange> Area;      // the requested rectangle
  std::vector<TPlanePoint> Points;      // the requested points
  std::vector<std::vector<TPlanePoint>> Outlines;  // the rings and lines of an area
  double SheetWidth = 0, SheetHeight = 0;  // (metres) an independent grid's sheet

  // Remarks for the user about the file (a dataset without an index, a
  // grid without a system); nothing is said when empty.
  std::function<void(const std::string&)> Note;
};

// The bytes of a block of sheets, formatted apart. Main and Side are the
// sink's (a .mif and its .mid); First is the index of its first sheet in the
// job, Sheets their number.
struct TSheetBlock {
  std::uint64_t First = 0;
  std::uint64_t Sheets = 0;
  TByteBuffer Main;
  TByteBuffer Side;
  std::uint64_t Tally = 0;  // what the formatter counts besides (an index map's sheets without a number)
};

// Formats sheets into a block; one per worker thread.
class ISheetBlockFormatter {
 public:
  virtual ~ISheetBlockFormatter() = default;
  virtual void Add(const TStandardMapUnion& Sheet, const TSheetExtras& Extras, TSheetBlock& Block) = 0;
  virtual void Add(const TCustomMapUnion& Sheet, TSheetBlock& Block) = 0;
};

class ISheetSink {
 public:
  virtual ~ISheetSink() = default;
  // Checks the job and starts the output; nothing is put in place yet.
  virtual void Open(const TSheetJob& Job) = 0;
  virtual void Add(const TStandardMapUnion& Sheet, const TSheetExtras& Extras) = 0;
  virtual void Add(const TCustomMapUnion& Sheet) = 0;
  // A plane sheet of an area (CustomArea); a sink without the columns
  // writes the sheet alone.
  virtual void Add(const TCustomMapUnion& Sheet, const TSheetExtras&) { Add(Sheet); }
  // Null when the sink formats sheet by sheet only.
  virtual std::unique_ptr<ISheetBlockFormatter> NewBlockFormatter() { return nullptr; }
  // The blocks of the formatters, in order.
  virtual void AddBlock(const TSheetBlock& Block);
  // Completes the output and puts it in place, all files of a set together.
  virtual void Commit() = 0;
  // Drops what was written; an earlier output stays as it was. Never throws.
  virtual void Abort() noexcept = 0;
  // The files that writing Output replaces or removes where they exist: the
  // file itself, a .mif's .mid, each file of a Shapefile's set.
  virtual std::vector<std::string> Replaces(const std::string& Output) const { return {Output}; }
};

}  // namespace varnolix
