#include "io/formats/workbook_export.h"

#include <memory>
#include <vector>

#include "core/angles.h"
#include "core/parse.h"
#include "io/output/output_file.h"
#include "io/formats/xlsx_writer.h"

namespace varnolix {

namespace {

constexpr int kLineContinuous = 1;
constexpr int kWeightThin = 2;

std::string Grouped(std::uint64_t Value) {
  std::string digits = std::to_string(Value);
  for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
  return digits;
}

template <typename TUnion>
std::uint64_t SheetCount(const std::vector<std::vector<TUnion>>& Unions) {
  std::uint64_t n = 0;
  for (const auto& inner : Unions) n += inner.size();
  return n;
}

void CheckFits(std::uint64_t Count, TWorkbookKind Kind) {
  const std::uint64_t max = MaxSheetsOf(Kind);
  if (Count <= max) return;
  const bool xls = Kind == TWorkbookKind::Xls;
  std::string message = "结果有 " + Grouped(Count) + " 个图幅，超出 " + (xls ? ".xls" : ".xlsx") +
                        " 工作表最多能容纳的 " + Grouped(max) + " 个（" + Grouped(MaxRowsOf(Kind)) +
                        " 行，含标题行和表头行）";
  if (xls) message += "，请改用 .xlsx";
  throw TIoError(message);
}

void WriteNumberCell(TWorkbook& Sheet, std::uint32_t Row, std::uint32_t& Column, double Value) {
  Sheet.SetNumber(Row, Column, Value);
  SetCellBorder(Sheet, Row, Column, kLineContinuous, kWeightThin, 0, 0);
  ++Column;
}

void WriteTextCell(TWorkbook& Sheet, std::uint32_t Row, std::uint32_t& Column, std::string_view Text) {
  Sheet.SetText(Row, Column, Text);
  SetCellBorder(Sheet, Row, Column, kLineContinuous, kWeightThin, 0, 0);
  ++Column;
}

void WriteRow(TWorkbook& Sheet, std::uint32_t Row, const TStandardMapUnion& U) {
  std::uint32_t c = 1;
  WriteTextCell(Sheet, Row, c, U.Name);
  for (const TDMS* edge : {&U.MinLon, &U.MinLat, &U.MaxLon, &U.MaxLat})
    WriteNumberCell(Sheet, Row, c, DMSToDegrees(*edge));
  for (const TPlanePoint* p : {&U.UpperLeft, &U.UpperRight, &U.LowerRight, &U.LowerLeft}) {
    WriteNumberCell(Sheet, Row, c, p->X);
    WriteNumberCell(Sheet, Row, c, p->Y);
  }
}

void WriteRow(TWorkbook& Sheet, std::uint32_t Row, const TCustomMapUnion& U) {
  std::uint32_t c = 1;
  WriteTextCell(Sheet, Row, c, U.Name);
  for (const double v : {U.MinX, U.MinY, U.MaxX, U.MaxY}) WriteNumberCell(Sheet, Row, c, v);
}

template <typename TUnion>
void WriteSheets(const std::string& FileName, TWorkbookKind Kind, std::string_view Title,
                 std::string_view Header, const std::vector<std::vector<TUnion>>& Unions) {
  TSheetTable table(FileName, Kind, Title, Header, SheetCount(Unions));
  for (const auto& inner : Unions)
    for (const TUnion& u : inner) table.Add(u);
  table.Commit();
}

}  // namespace

struct TSheetTable::TImpl {
  std::string FileName;
  std::unique_ptr<TWorkbook> Cells;       // .xls, and unusual headers
  std::unique_ptr<TXlsxRowStream> Rows;  // .xlsx
  std::uint32_t Row = 3;
};

TSheetTable::TSheetTable(const std::string& FileName, TWorkbookKind Kind, std::string_view Title,
                         std::string_view Header, std::uint64_t Count)
    : Impl_(std::make_unique<TImpl>()) {
  CheckFits(Count, Kind);
  Impl_->FileName = FileName;
  const std::vector<std::string> items = SplitString(Header, ',');
  const auto n = static_cast<std::uint32_t>(items.size());
  if (Kind == TWorkbookKind::Xlsx && n >= 1 && n < 26) {
    Impl_->Rows = std::make_unique<TXlsxRowStream>(FileName, Title, items);
    return;
  }
  Impl_->Cells = CreateWorkbook(Kind);
  TWorkbook& sheet = *Impl_->Cells;
  if (n < 26) {
    // Merged over the header's columns (over A1 alone when there are none).
    const std::uint32_t last = n == 0 ? 1 : n;
    sheet.Merge(1, 1, 1, last);
    sheet.SetText(1, 1, Title);
    sheet.CentreHorizontally(1, 1, 1, last);
  } else {
    sheet.SetText(1, n / 2, Title);
  }
  for (std::uint32_t i = 1; i <= n; ++i) {
    sheet.SetText(2, i, items[i - 1]);
    SetCellBorder(sheet, 2, i, kLineContinuous, kWeightThin, 0, 0);
  }
}

TSheetTable::~TSheetTable() = default;

namespace {

void StreamStandardCells(TXlsxRowStream& Rows, const TStandardMapUnion& U) {
  Rows.Text(U.Name);
  for (const TDMS* edge : {&U.MinLon, &U.MinLat, &U.MaxLon, &U.MaxLat}) Rows.Number(DMSToDegrees(*edge));
  for (const TPlanePoint* p : {&U.UpperLeft, &U.UpperRight, &U.LowerRight, &U.LowerLeft}) {
    Rows.Number(p->X);
    Rows.Number(p->Y);
  }
}

}  // namespace

void TSheetTable::Add(const TStandardMapUnion& U) {
  if (Impl_->Cells) return WriteRow(*Impl_->Cells, Impl_->Row++, U);
  TXlsxRowStream& rows = *Impl_->Rows;
  StreamStandardCells(rows, U);
  rows.EndRow();
}

void TSheetTable::Add(const TStandardMapUnion& U, std::string_view Place, double SheetArea, double PartArea) {
  if (Impl_->Cells) {
    const std::uint32_t row = Impl_->Row;
    WriteRow(*Impl_->Cells, Impl_->Row++, U);
    return AddAreaCells(row, 14, Place, SheetArea, PartArea);
  }
  StreamStandardCells(*Impl_->Rows, U);
  AddAreaCells(0, 0, Place, SheetArea, PartArea);
}

void TSheetTable::Add(const TStandardMapUnion& U, double SheetArea) {
  if (Impl_->Cells) {
    const std::uint32_t row = Impl_->Row;
    WriteRow(*Impl_->Cells, Impl_->Row++, U);
    std::uint32_t c = 14;
    return WriteNumberCell(*Impl_->Cells, row, c, SheetArea);
  }
  StreamStandardCells(*Impl_->Rows, U);
  Impl_->Rows->Number(SheetArea);
  Impl_->Rows->EndRow();
}

void TSheetTable::Add(const TCustomMapUnion& U, std::string_view Place, double SheetArea, double PartArea) {
  if (Impl_->Cells) {
    const std::uint32_t row = Impl_->Row;
    WriteRow(*Impl_->Cells, Impl_->Row++, U);
    return AddAreaCells(row, 6, Place, SheetArea, PartArea);
  }
  TXlsxRowStream& rows = *Impl_->Rows;
  rows.Text(U.Name);
  for (const double v : {U.MinX, U.MinY, U.MaxX, U.MaxY}) rows.Number(v);
  AddAreaCells(0, 0, Place, SheetArea, PartArea);
}

void TSheetTable::AddAreaCells(std::uint32_t Row, std::uint32_t Column, std::string_view Place, double SheetArea,
                               double PartArea) {
  if (Impl_->Cells) {
    WriteTextCell(*Impl_->Cells, Row, Column, Place);
    WriteNumberCell(*Impl_->Cells, Row, Column, SheetArea);
    WriteNumberCell(*Impl_->Cells, Row, Column, PartArea);
    return;
  }
  TXlsxRowStream& rows = *Impl_->Rows;
  rows.Text(Place);
  rows.Number(SheetArea);
  rows.Number(PartArea);
  rows.EndRow();
}

void TSheetTable::Add(const TCustomMapUnion& U) {
  if (Impl_->Cells) return WriteRow(*Impl_->Cells, Impl_->Row++, U);
  TXlsxRowStream& rows = *Impl_->Rows;
  rows.Text(U.Name);
  for (const double v : {U.MinX, U.MinY, U.MaxX, U.MaxY}) rows.Number(v);
  rows.EndRow();
}

void TSheetTable::Commit() {
  if (Impl_->Rows) return Impl_->Rows->Commit();
  Impl_->Cells->FitColumns();
  Impl_->Cells->SaveAs(Impl_->FileName);
}

std::uint64_t MaxSheetsOf(TWorkbookKind Kind) { return MaxRowsOf(Kind) - 2; }

void SetCellBorder(TWorkbook& Sheet, std::uint32_t Row, std::uint32_t Column, int LineStyle,
                   int Weight, int ColorIndex, int Color) {
  if (LineStyle != kLineContinuous || Weight != kWeightThin || ColorIndex != 0 || Color != 0)
    throw TIoError("不支持的单元格边框：线型 " + std::to_string(LineStyle) + "，粗细 " +
                   std::to_string(Weight) + "，颜色索引 " + std::to_string(ColorIndex) + "，颜色 " +
                   std::to_string(Color) + "（只支持细实线、黑色：1, 2, 0, 0）");
  Sheet.BorderCell(Row, Column);
}

void WriteStandardXls(const std::string& FileName, std::string_view Title, std::string_view Header,
                      const TStandardMapUnions& Unions, std::optional<TWorkbookKind> Kind) {
  WriteSheets(FileName, Kind ? *Kind : WorkbookKindOf(FileName), Title, Header, Unions);
}

void WriteCustomXls(const std::string& FileName, std::string_view Title, std::string_view Header,
                    const TCustomMapUnions& Unions, std::optional<TWorkbookKind> Kind) {
  WriteSheets(FileName, Kind ? *Kind : WorkbookKindOf(FileName), Title, Header, Unions);
}

}  // namespace varnolix
