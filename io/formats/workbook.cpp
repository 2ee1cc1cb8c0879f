#include "io/formats/workbook.h"
#include "core/float_charconv.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "io/output/output_file.h"
#include "io/formats/xls_writer.h"
#include "io/formats/xlsx_writer.h"

namespace varnolix {

namespace {

constexpr std::size_t kMaxCellTextLength = 32767;  // UTF-16 code units in one cell
constexpr double kColumnPadding = 2;                 // (characters)
constexpr double kMinColumnWidth = 6;                // (characters)
constexpr double kMaxColumnWidth = 255;              // Excel's widest column (characters)

bool EndsWithNoCase(std::string_view Text, std::string_view Tail) {
  if (Text.size() < Tail.size()) return false;
  const std::string_view end = Text.substr(Text.size() - Tail.size());
  for (std::size_t i = 0; i < Tail.size(); ++i) {
    char c = end[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != Tail[i]) return false;
  }
  return true;
}

// East Asian wide and full-width characters: they take two columns.
bool IsWide(char32_t C) {
  return (C >= 0x1100 && C <= 0x115F) || (C >= 0x2E80 && C <= 0x303E) ||
         (C >= 0x3041 && C <= 0x33FF) || (C >= 0x3400 && C <= 0x4DBF) ||
         (C >= 0x4E00 && C <= 0x9FFF) || (C >= 0xA000 && C <= 0xA4CF) ||
         (C >= 0xAC00 && C <= 0xD7A3) || (C >= 0xF900 && C <= 0xFAFF) ||
         (C >= 0xFE30 && C <= 0xFE4F) || (C >= 0xFF00 && C <= 0xFF60) ||
         (C >= 0xFFE0 && C <= 0xFFE6) || (C >= 0x20000 && C <= 0x3FFFD);
}

// Decodes UTF-8 into code points; false for a malformed sequence (overlong
// forms, surrogates and values above U+10FFFF included).
template <typename Sink>
bool DecodeUtf8(std::string_view Text, Sink&& Put) {
  std::size_t i = 0;
  while (i < Text.size()) {
    const auto b0 = static_cast<unsigned char>(Text[i]);
    int extra = 0;
    char32_t c = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
      c = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      extra = 1, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3, c = b0 & 0x07, min = 0x10000;
    } else {
      return false;
    }
    if (Text.size() - i <= static_cast<std::size_t>(extra) && extra > 0) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(Text[i + static_cast<std::size_t>(k)]);
      if ((b & 0xC0) != 0x80) return false;
      c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    Put(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

std::string ColumnName(std::uint32_t Column) {
  std::string name;
  for (std::uint32_t c = Column; c > 0; c = (c - 1) / 26)
    name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
  return name;
}

std::string CellName(std::uint32_t Row, std::uint32_t Column) {
  return ColumnName(Column) + std::to_string(Row);
}

}  // namespace

TWorkbookKind WorkbookKindOf(std::string_view FileName) {
  if (EndsWithNoCase(FileName, ".xlsx")) return TWorkbookKind::Xlsx;
  if (EndsWithNoCase(FileName, ".xls")) return TWorkbookKind::Xls;
  throw TIoError("无法识别工作簿文件 " + std::string(FileName) +
                 " 的类型：文件名须以 .xls 或 .xlsx 结尾");
}

std::uint32_t MaxRowsOf(TWorkbookKind Kind) {
  return Kind == TWorkbookKind::Xls ? 65'536u : 1'048'576u;
}

std::uint32_t MaxColumnsOf(TWorkbookKind Kind) {
  return Kind == TWorkbookKind::Xls ? 256u : 16'384u;
}

std::unique_ptr<TWorkbook> CreateWorkbook(TWorkbookKind Kind) {
  if (Kind == TWorkbookKind::Xls) return std::make_unique<TXlsWriter>();
  return std::make_unique<TXlsxWriter>();
}

std::unique_ptr<TWorkbook> CreateWorkbook(std::string_view FileName) {
  return CreateWorkbook(WorkbookKindOf(FileName));
}

double TextDisplayWidth(std::string_view Utf8) {
  double width = 0;
  // Text that is not UTF-8 never reaches a cell; measure it by its bytes.
  if (!DecodeUtf8(Utf8, [&](char32_t C) { width += IsWide(C) ? 2 : 1; }))
    return static_cast<double>(Utf8.size());
  return width;
}

std::string GeneralNumberText(double Value) {
  if (Value == 0) return "0";  // negative zero too
  char buf[40];
  const auto r = ToChars(buf, buf + sizeof buf, Value, std::chars_format::general, 11);
  std::string text(buf, r.ptr);
  // The general format writes the exponent with a capital E.
  for (char& c : text)
    if (c == 'e') c = 'E';
  return text;
}

double FittedColumnWidth(double DisplayWidth) {
  return std::clamp(DisplayWidth + kColumnPadding, kMinColumnWidth, kMaxColumnWidth);
}

// ---------------------------------------------------------------------------

TCell& TCellWorkbook::CellAt(std::uint32_t Row, std::uint32_t Column) {
  CheckRange(Row, Column, Row, Column);
  if (Rows_.size() < Row) Rows_.resize(Row);
  std::vector<TCell>& row = Rows_[Row - 1];
  if (row.size() < Column) row.resize(Column);
  return row[Column - 1];
}

void TCellWorkbook::CheckRange(std::uint32_t FirstRow, std::uint32_t FirstColumn,
                               std::uint32_t LastRow, std::uint32_t LastColumn) const {
  const std::uint32_t maxRows = MaxRowsOf(Kind_);
  const std::uint32_t maxColumns = MaxColumnsOf(Kind_);
  const char* kind = Kind_ == TWorkbookKind::Xls ? ".xls" : ".xlsx";
  if (FirstRow < 1 || FirstColumn < 1 || LastRow < FirstRow || LastColumn < FirstColumn)
    throw TIoError("无效的单元格区域：行 " + std::to_string(FirstRow) + "–" +
                   std::to_string(LastRow) + "，列 " + std::to_string(FirstColumn) + "–" +
                   std::to_string(LastColumn));
  if (LastRow > maxRows) {
    std::string message = "第 " + std::to_string(LastRow) + " 行超出 " + kind + " 工作表的 " +
                          std::to_string(maxRows) + " 行";
    if (Kind_ == TWorkbookKind::Xls) message += "，请改用 .xlsx";
    throw TIoError(message);
  }
  if (LastColumn > maxColumns)
    throw TIoError("第 " + std::to_string(LastColumn) + " 列超出 " + kind + " 工作表的 " +
                   std::to_string(maxColumns) + " 列");
}

std::u16string Utf16Of(std::string_view Utf8) {
  std::u16string units;
  const bool valid = DecodeUtf8(Utf8, [&](char32_t C) {
    if (C < 0x10000) {
      units.push_back(static_cast<char16_t>(C));
    } else {
      units.push_back(static_cast<char16_t>(0xD800 + ((C - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((C - 0x10000) & 0x3FF)));
    }
  });
  if (!valid) throw TIoError("文字不是有效的 UTF-8 文本");
  return units;
}

void CheckCellText(std::string_view Text, std::uint32_t Row, std::uint32_t Column) {
  std::size_t units = 0;
  const bool valid = DecodeUtf8(Text, [&](char32_t C) { units += C < 0x10000 ? 1 : 2; });
  if (!valid) throw TIoError("单元格 " + CellName(Row, Column) + " 的文字不是有效的 UTF-8 文本");
  if (units > kMaxCellTextLength)
    throw TIoError("单元格 " + CellName(Row, Column) + " 的文字有 " + std::to_string(units) +
                   " 个字符，超过一个单元格的 32767 个字符");
}

void TCellWorkbook::SetText(std::uint32_t Row, std::uint32_t Column, std::string_view Text) {
  std::u16string units;
  double width = 0;
  const bool valid = DecodeUtf8(Text, [&](char32_t C) {
    width += IsWide(C) ? 2 : 1;
    if (C < 0x10000) {
      units.push_back(static_cast<char16_t>(C));
    } else {
      units.push_back(static_cast<char16_t>(0xD800 + ((C - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((C - 0x10000) & 0x3FF)));
    }
  });
  const std::string cell = CellName(Row, Column);
  if (!valid) throw TIoError("单元格 " + cell + " 的文字不是有效的 UTF-8 文本");
  if (units.size() > kMaxCellTextLength)
    throw TIoError("单元格 " + cell + " 的文字有 " + std::to_string(units.size()) +
                   " 个字符，超过一个单元格的 32767 个字符");
  TCell& c = CellAt(Row, Column);
  auto [it, inserted] = StringIndex_.try_emplace(std::move(units), static_cast<std::uint32_t>(Strings_.size()));
  if (inserted) {
    Strings_.push_back(it->first);
    StringWidths_.push_back(width);
  }
  if (c.Type != TCell::Text) ++TextCells_;
  c.Type = TCell::Text;
  c.StringIndex = it->second;
}

void TCellWorkbook::SetNumber(std::uint32_t Row, std::uint32_t Column, double Value) {
  if (!std::isfinite(Value))
    throw TIoError("单元格 " + CellName(Row, Column) + " 的数值不是有限数，工作簿无法保存它");
  TCell& c = CellAt(Row, Column);
  if (c.Type == TCell::Text) --TextCells_;
  c.Type = TCell::Number;
  c.Value = Value;
}

void TCellWorkbook::Merge(std::uint32_t FirstRow, std::uint32_t FirstColumn, std::uint32_t LastRow,
                          std::uint32_t LastColumn) {
  CheckRange(FirstRow, FirstColumn, LastRow, LastColumn);
  if (FirstRow == LastRow && FirstColumn == LastColumn) return;
  for (const TMergedRange& m : Merged_) {
    const bool apart = LastRow < m.FirstRow || FirstRow > m.LastRow || LastColumn < m.FirstColumn ||
                       FirstColumn > m.LastColumn;
    if (!apart)
      throw TIoError("合并区域 " + CellName(FirstRow, FirstColumn) + ":" + CellName(LastRow, LastColumn) +
                     " 与已合并的 " + CellName(m.FirstRow, m.FirstColumn) + ":" +
                     CellName(m.LastRow, m.LastColumn) + " 重叠");
  }
  Merged_.push_back({FirstRow, FirstColumn, LastRow, LastColumn});
  // As in Excel, the merged cell keeps only the value of its top-left cell.
  for (std::uint32_t r = FirstRow; r <= LastRow && r <= Rows_.size(); ++r) {
    std::vector<TCell>& row = Rows_[r - 1];
    for (std::uint32_t c = FirstColumn; c <= LastColumn && c <= row.size(); ++c) {
      if (r == FirstRow && c == FirstColumn) continue;
      if (row[c - 1].Type == TCell::Text) --TextCells_;
      row[c - 1].Type = TCell::Blank;
    }
  }
}

void TCellWorkbook::CentreHorizontally(std::uint32_t FirstRow, std::uint32_t FirstColumn,
                                       std::uint32_t LastRow, std::uint32_t LastColumn) {
  CheckRange(FirstRow, FirstColumn, LastRow, LastColumn);
  for (std::uint32_t r = FirstRow; r <= LastRow; ++r)
    for (std::uint32_t c = FirstColumn; c <= LastColumn; ++c) CellAt(r, c).Style.Centred = true;
}

void TCellWorkbook::BorderCell(std::uint32_t Row, std::uint32_t Column) {
  CellAt(Row, Column).Style.Bordered = true;
}

std::uint32_t TCellWorkbook::ColumnCount() const {
  std::size_t n = 0;
  for (const auto& row : Rows_) n = std::max(n, row.size());
  return static_cast<std::uint32_t>(n);
}

void TCellWorkbook::FitColumns() {
  std::vector<double> widest(ColumnCount(), 0.0);
  // Excel's fitting leaves out cells of merged ranges over several columns.
  auto merged = [&](std::uint32_t Row, std::uint32_t Column) {
    for (const TMergedRange& m : Merged_)
      if (m.FirstColumn != m.LastColumn && Row >= m.FirstRow && Row <= m.LastRow &&
          Column >= m.FirstColumn && Column <= m.LastColumn)
        return true;
    return false;
  };
  for (std::uint32_t r = 0; r < Rows_.size(); ++r) {
    const bool rowHasMerge = std::any_of(Merged_.begin(), Merged_.end(), [&](const TMergedRange& m) {
      return r + 1 >= m.FirstRow && r + 1 <= m.LastRow;
    });
    for (std::uint32_t c = 0; c < Rows_[r].size(); ++c) {
      const TCell& cell = Rows_[r][c];
      if (cell.Type == TCell::Blank) continue;
      if (rowHasMerge && merged(r + 1, c + 1)) continue;
      const double w = cell.Type == TCell::Text
                           ? StringWidths_[cell.StringIndex]
                           : static_cast<double>(GeneralNumberText(cell.Value).size());
      widest[c] = std::max(widest[c], w);
    }
  }
  Widths_.clear();
  for (const double w : widest) Widths_.push_back(FittedColumnWidth(w));
}

}  // namespace varnolix
