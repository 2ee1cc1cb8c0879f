// The independent grid: equal sheets over a rectangle of a local plane system,
// named from a user pattern of row and column numbers or corner kilometres.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/records.h"

namespace varnolix {

// Why the grid refused its input. The caller shows the message text.
enum class TCustomGridRefusal {
  None,
  BadPattern,    // "图副格式不符合规定！"
  StepTooSmall,  // "偏移值太小了！"
};

// The message the user sees for a refusal ("" for None).
std::string_view CustomGridRefusalText(TCustomGridRefusal Refusal);

struct TCustomGridResult {
  TCustomMapUnions Sheets;  // empty when refused
  TCustomGridRefusal Refusal = TCustomGridRefusal::None;
};

// Range grown outward to whole steps with SnapDown and SnapUp.
TPlaneRange SnapRectToGrid(const TPlaneRange& Range, double StepX, double StepY);

// The whole-metre part of V below its last full 100 km, in kilometres:
// 3,456,789 gives 56.789.
double KilometresIn100Km(double V);

// The number of the first row and of the first column when the caller gives
// none: the window's fields open with them and the command-line tool's
// --start defaults to them, so that both number the same grid alike.
inline constexpr int kFirstGridRow = 1;
inline constexpr int kFirstGridColumn = 1;

// Lays the grid. ByRowCol names sheets by "[row]" and "[col]" (StartRow + i,
// StartCol + j), otherwise by "[x]" and "[y]" (KilometresIn100Km of the sheet's
// MinX and MinY, written with two decimals). Only the first occurrence of each
// placeholder is replaced, in any letter case; every other character of the
// pattern stands in each name unchanged. Throws TSheetLimitError when the
// snapped range holds more than MaxSheets sheets, TInputError when a number is
// not finite.
// Receives the sheets of an independent grid in order: rows by increasing Y,
// each row by increasing X. BeginGrid comes once, after every check and
// before any sheet, with the rows and the sheets of each row the walk makes.
class TCustomSheetSink {
 public:
  virtual ~TCustomSheetSink() = default;
  virtual void BeginGrid(std::uint64_t Rows, std::uint64_t Columns) = 0;
  virtual void BeginRow() {}
  virtual void Sheet(const TCustomMapUnion& Sheet) = 0;
};

// The streaming form of CreateCustomMapUnions: the same checks, refusals and
// exceptions, and the same sheets handed to Sink one at a time in constant
// memory. Returns the refusal (before BeginGrid) or None.
TCustomGridRefusal StreamCustomMapUnions(const TPlaneRange& Range, int StartRow, int StartCol, bool ByRowCol,
                                         std::string_view Pattern, double StepX, double StepY,
                                         TCustomSheetSink& Sink, std::uint64_t MaxSheets = kDefaultMaxSheets);

// The pattern of an independent grid's names, cut at its placeholders.
struct TCustomGridPattern {
  std::string Head, Middle, Tail;
  int Slots = 0;
  bool FirstNumberA = true;
};

struct TCustomGridLayout;
TCustomGridLayout LayCustomGrid(const TPlaneRange& Range, int StartRow, int StartCol, bool ByRowCol,
                                std::string_view Pattern, double StepX, double StepY,
                                std::uint64_t MaxSheets = kDefaultMaxSheets);

// An independent grid laid out for reading: checked as StreamCustomMapUnions
// checks it, with the edges of its rows and columns made by the walk's own
// additions, so that any sheet, made on demand, is bit for bit the one the
// walk makes. Sheets are numbered row by row (rows by increasing Y, each by
// increasing X) from 0 to Count() - 1. Memory in proportion to Rows() +
// Columns(); copies share it. May be read from any thread.
class TCustomGrid {
 public:
  // Rows of the walk, also those without a sheet when Columns() is 0.
  std::uint64_t Rows() const;
  std::uint64_t Columns() const;
  std::uint64_t Count() const { return Rows() * Columns(); }
  TCustomMapUnion SheetAt(std::uint64_t Index) const;
  // The name of sheet Index alone. Throws std::out_of_range past the end.
  std::string NameAt(std::uint64_t Index) const;

 private:
  friend TCustomGridLayout LayCustomGrid(const TPlaneRange&, int, int, bool, std::string_view, double, double,
                                         std::uint64_t);
  int StartRow_ = 0, StartCol_ = 0;
  bool ByRowCol_ = true;
  double StepX_ = 0, StepY_ = 0;
  std::shared_ptr<const TCustomGridPattern> Pattern_;
  // Row edges (Y, from the south) and column edges (X, from the west).
  std::shared_ptr<const std::pair<std::vector<double>, std::vector<double>>> Edges_;
};

struct TCustomGridLayout {
  TCustomGridRefusal Refusal = TCustomGridRefusal::None;
  std::optional<TCustomGrid> Grid;  // empty when refused
};

// The grid of StreamCustomMapUnions laid out without making its sheets: the
// same refusals and exceptions (TSheetLimitError, TInputError), all before
// anything is returned.
TCustomGridLayout LayCustomGrid(const TPlaneRange& Range, int StartRow, int StartCol, bool ByRowCol,
                                std::string_view Pattern, double StepX, double StepY, std::uint64_t MaxSheets);

TCustomGridResult CreateCustomMapUnions(const TPlaneRange& Range, int StartRow, int StartCol, bool ByRowCol,
                                        std::string_view Pattern, double StepX, double StepY,
                                        std::uint64_t MaxSheets = kDefaultMaxSheets);

}  // namespace varnolix
