// A one-worksheet workbook, built cell by cell and saved as .xls or .xlsx.
//
// The operations are the few that the sheet-table export needs: a cell's
// value, merging a range, centring a range, a thin border around one cell,
// fitting the column widths and saving. Rows and columns count from 1, as
// cells are named in a workbook (A1 is row 1, column 1).
//
// Nothing touches the disk before SaveAs(). SaveAs() writes the whole file or
// nothing: the file is built beside the target and renamed into place, so a
// failed save leaves any earlier file of that name whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varnolix {

enum class TWorkbookKind {
  Xls,   // Excel 97-2003 (BIFF8 in a compound file); 65,536 rows, 256 columns
  Xlsx,  // Office Open XML; 1,048,576 rows, 16,384 columns
};

// The kind named by the extension of FileName (".xls" or ".xlsx", any case).
// Throws TIoError for any other name.
TWorkbookKind WorkbookKindOf(std::string_view FileName);

// Rows and columns a worksheet of the kind holds.
std::uint32_t MaxRowsOf(TWorkbookKind Kind);
std::uint32_t MaxColumnsOf(TWorkbookKind Kind);

class TWorkbook {
 public:
  virtual ~TWorkbook() = default;

  virtual TWorkbookKind Kind() const = 0;

  // The cell's value: Text is UTF-8 and is written unchanged; Value must be
  // finite. A cell outside the worksheet, text that is not UTF-8 or longer
  // than 32,767 characters, or a value that is not finite throws TIoError.
  virtual void SetText(std::uint32_t Row, std::uint32_t Column, std::string_view Text) = 0;
  virtual void SetNumber(std::uint32_t Row, std::uint32_t Column, double Value) = 0;

  // Merges the range into one cell that shows the value of its top-left cell;
  // the values of its other cells are dropped. A range of one cell is left as
  // it is; a range that overlaps an earlier merged range throws TIoError.
  virtual void Merge(std::uint32_t FirstRow, std::uint32_t FirstColumn, std::uint32_t LastRow,
                     std::uint32_t LastColumn) = 0;
  // Centres every cell of the range horizontally.
  virtual void CentreHorizontally(std::uint32_t FirstRow, std::uint32_t FirstColumn,
                                  std::uint32_t LastRow, std::uint32_t LastColumn) = 0;
  // A thin continuous black border around one cell.
  virtual void BorderCell(std::uint32_t Row, std::uint32_t Column) = 0;

  // Fits every column to the widest text it shows now (merged cells left out,
  // as Excel does).
  virtual void FitColumns() = 0;

  // Writes the workbook to FileName. Throws TIoError naming the file and the
  // cause; an earlier file of that name is then left whole.
  virtual void SaveAs(const std::string& FileName) = 0;
};

// An empty workbook of the kind.
std::unique_ptr<TWorkbook> CreateWorkbook(TWorkbookKind Kind);
// An empty workbook of the kind FileName's extension names (WorkbookKindOf).
std::unique_ptr<TWorkbook> CreateWorkbook(std::string_view FileName);

// The width of Text in characters of the sheet's font: a wide (CJK,
// full-width) character counts two, every other character one.
double TextDisplayWidth(std::string_view Utf8);

// The text a number shows in the general format of a fitted column: at most
// 11 significant digits, scientific notation for very large or small values
// ("38476543.123", "0.5", "1.2345678901E+15").
std::string GeneralNumberText(double Value);

// Utf8 as UTF-16 code units. Throws TIoError for text that is not UTF-8.
std::u16string Utf16Of(std::string_view Utf8);

// Throws the TIoError that SetText throws for Text in the cell (row and column
// from 1): text that is not UTF-8 or longer than 32,767 characters.
void CheckCellText(std::string_view Text, std::uint32_t Row, std::uint32_t Column);

// Column width (characters) that shows a text of DisplayWidth characters.
double FittedColumnWidth(double DisplayWidth);

// ---------------------------------------------------------------------------
// The cells of the worksheet as both writers keep them until SaveAs().

struct TCellStyle {
  bool Centred = false;
  bool Bordered = false;
  friend bool operator==(const TCellStyle&, const TCellStyle&) = default;
};

struct TCell {
  enum TType : std::uint8_t { Blank, Text, Number };
  double Value = 0;               // Type Number
  std::uint32_t StringIndex = 0;  // Type Text: index into Strings()
  TType Type = Blank;
  TCellStyle Style;
};

struct TMergedRange {
  std::uint32_t FirstRow, FirstColumn, LastRow, LastColumn;  // from 1
};

// The part shared by both writers: it records the cells, their styles, the
// merged ranges and the fitted widths; each writer only saves them.
class TCellWorkbook : public TWorkbook {
 public:
  explicit TCellWorkbook(TWorkbookKind Kind) : Kind_(Kind) {}

  TWorkbookKind Kind() const override { return Kind_; }
  void SetText(std::uint32_t Row, std::uint32_t Column, std::string_view Text) override;
  void SetNumber(std::uint32_t Row, std::uint32_t Column, double Value) override;
  void Merge(std::uint32_t FirstRow, std::uint32_t FirstColumn, std::uint32_t LastRow,
             std::uint32_t LastColumn) override;
  void CentreHorizontally(std::uint32_t FirstRow, std::uint32_t FirstColumn,
                          std::uint32_t LastRow, std::uint32_t LastColumn) override;
  void BorderCell(std::uint32_t Row, std::uint32_t Column) override;
  void FitColumns() override;

  // Row r (from 1) is Rows()[r - 1]; column c of it is [c - 1]. Rows and cells
  // not yet touched may be missing from the end of their vector.
  const std::vector<std::vector<TCell>>& Rows() const { return Rows_; }
  // The distinct texts in order of first use, as UTF-16 code units.
  const std::vector<std::u16string>& Strings() const { return Strings_; }
  // How many text cells there are (each refers to one of Strings()).
  std::uint64_t TextCellCount() const { return TextCells_; }
  const std::vector<TMergedRange>& MergedRanges() const { return Merged_; }
  // Fitted widths (characters) of columns 1, 2, ...; empty until FitColumns().
  const std::vector<double>& ColumnWidths() const { return Widths_; }
  // The number of columns in use (the widest row).
  std::uint32_t ColumnCount() const;

 private:
  TCell& CellAt(std::uint32_t Row, std::uint32_t Column);
  void CheckRange(std::uint32_t FirstRow, std::uint32_t FirstColumn, std::uint32_t LastRow,
                  std::uint32_t LastColumn) const;

  TWorkbookKind Kind_;
  std::vector<std::vector<TCell>> Rows_;
  std::vector<std::u16string> Strings_;
  std::unordered_map<std::u16string, std::uint32_t> StringIndex_;
  std::vector<double> StringWidths_;  // display width of each string
  std::uint64_t TextCells_ = 0;
  std::vector<TMergedRange> Merged_;
  std::vector<double> Widths_;
};

}  // namespace varnolix
