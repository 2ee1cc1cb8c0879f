// Point lists kept as tables: a CSV file or one sheet of a workbook, a header
// row and rows of text cells, in which the user names the columns that hold
// the point's name and coordinates.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/text/text_encoding.h"

namespace varnolix {

struct TPointTable {
  std::string Sheet;                            // the sheet of a workbook; empty for CSV
  std::vector<std::string> Header;              // the first row
  std::vector<std::vector<std::string>> Rows;   // the rows after it, as text (UTF-8)
  std::vector<std::size_t> RowNumbers;          // 1-based row of the sheet or line of the file, per row
  TTextEncoding Encoding = TTextEncoding::Utf8;  // of a CSV file: written back in the same
};

// Every sheet of a workbook as values, which is what a workbook written anew
// in its own format (.xls, .ods) keeps of it: each sheet's first row (the
// header; an empty cell is an empty text) and its rows of text below, and
// which cells hold numbers (the columns of numbers that the reader found).
struct TWorkbookValues {
  struct TSheet {
    TPointTable Table;  // Table.Sheet is the sheet's name
    // Per row of Table.Rows, per column: the cell's number when it holds one.
    std::vector<std::vector<std::optional<double>>> Numbers;
  };
  std::vector<TSheet> Sheets;
};

// A CSV file: GBK, UTF-8 or UTF-8 with a byte-order mark (UTF-8 when its
// bytes are valid UTF-8). Fields in double quotes may hold commas and quotes
// (""). Blank lines are skipped. Throws TIoError / TFileFormatError naming the
// file and line.
TPointTable ReadCsvTable(const std::string& Path);

// The column a user names: a header text, or a column letter (A, B, …, AA).
// A header text wins over a letter that is also a header. Throws
// TFileFormatError listing the headers there are.
std::size_t ColumnOf(const TPointTable& T, std::string_view Name, const std::string& FileName);

// "A", "B", … "Z", "AA" for column 0, 1, …
std::string ColumnLetter(std::size_t Column);

// An angle written as decimal degrees (112.31), D:M:S (112:18:37.6) or as
// text with degree, minute and second signs (112°18′37.6″, 112°18'37.6",
// 112度18分37.6秒); a leading minus or a trailing S/W makes it negative.
// Nothing when it is not one.
std::optional<double> AngleOfText(std::string_view Text);

}  // namespace varnolix
