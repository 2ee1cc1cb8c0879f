// The sheet table streamed row by row to libxlsxwriter is the workbook that
// the cell workbook saves for the same cells: every part of the package the
// same, but for the time of creation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "io/output/output_file.h"
#include "io/formats/workbook.h"
#include "io/formats/workbook_export.h"
#include "io_test_support.h"

using namespace varnolix;
using varnolix::test::Slurp;
using varnolix::test::TTempDir;

namespace {

// Every part of the zip package at Path but docProps/core.xml (which holds the
// time it was made), name and content, as python's zipfile reads them.
std::string PartsOf(const TTempDir& Dir, const std::string& Path) {
  const std::string out = Dir / "parts.txt";
  const std::string cmd = "python3 -c \"import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
                          "for n in sorted(z.namelist()):\n  if n != 'docProps/core.xml': "
                          "sys.stdout.buffer.write(n.encode() + b'\\n' + z.read(n) + b'\\n')\" '" +
                          Path + "' > '" + out + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return Slurp(out);
}

// The table as the cell workbook builds it: title merged and centred, header
// and rows bordered, columns fitted.
void WriteThroughCells(const std::string& Path, std::string_view Title, const std::vector<std::string>& Header,
                       const std::vector<std::vector<double>>& Numbers, const std::vector<std::string>& Names) {
  const auto book = CreateWorkbook(TWorkbookKind::Xlsx);
  const auto n = static_cast<std::uint32_t>(Header.size());
  book->Merge(1, 1, 1, n);
  book->SetText(1, 1, Title);
  book->CentreHorizontally(1, 1, 1, n);
  for (std::uint32_t c = 1; c <= n; ++c) {
    book->SetText(2, c, Header[c - 1]);
    book->BorderCell(2, c);
  }
  for (std::uint32_t r = 0; r < Names.size(); ++r) {
    book->SetText(r + 3, 1, Names[r]);
    book->BorderCell(r + 3, 1);
    for (std::uint32_t c = 0; c < Numbers[r].size(); ++c) {
      book->SetNumber(r + 3, c + 2, Numbers[r][c]);
      book->BorderCell(r + 3, c + 2);
    }
  }
  book->FitColumns();
  book->SaveAs(Path);
}

}  // namespace

TEST(XlsxStream, TheSameWorkbookAsTheCellWorkbook) {
  const TTempDir dir;
  // Names of every width (a wide one fits its column), numbers short and long.
  TCustomMapUnions grid(2);
  grid[0] = {{"图幅一号-很长的名字", 0.5, -1e-7, 1234567.891, 2e15}, {"A2", 0, 1, 2, 3}};
  grid[1] = {{"B1", 39500000.123456789, 4400000.25, 1.0 / 3, -0.0}};
  std::vector<std::string> names;
  std::vector<std::vector<double>> numbers;
  for (const auto& row : grid)
    for (const TCustomMapUnion& s : row) {
      names.push_back(s.Name);
      numbers.push_back({s.MinX, s.MinY, s.MaxX, s.MaxY});
    }
  WriteThroughCells(dir / "cells.xlsx", kXlsTitleCustom, {"图幅号", "最小X", "最小Y", "最大X", "最大Y"}, numbers,
                    names);
  WriteCustomXls(dir / "stream.xlsx", kXlsTitleCustom, kXlsCustomHeader, grid);
  const std::string cells = PartsOf(dir, dir / "cells.xlsx");
  ASSERT_NE(cells.find("xl/worksheets/sheet1.xml"), std::string::npos);
  EXPECT_EQ(PartsOf(dir, dir / "stream.xlsx"), cells);
}

TEST(XlsxStream, RefusesTooManyRowsBeforeWritingAnything) {
  const TTempDir dir;
  EXPECT_THROW(TSheetTable table(dir / "big.xlsx", TWorkbookKind::Xlsx, "t", kXlsCustomHeader, 1'048'575), TIoError);
  EXPECT_FALSE(std::filesystem::exists(dir / "big.xlsx"));
  // A row left unfinished (no Commit) leaves nothing behind.
  {
    TSheetTable table(dir / "left.xlsx", TWorkbookKind::Xlsx, "t", kXlsCustomHeader, 1);
    table.Add(TCustomMapUnion{"x", 1, 2, 3, 4});
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}
