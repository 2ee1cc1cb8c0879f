// The workbook interface: kinds, cell checks, merged ranges and column fitting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "io/output/output_file.h"
#include "io/formats/workbook.h"
#include "io/formats/workbook_export.h"
#include "io/formats/xls_writer.h"

using namespace varnolix;

namespace {

TEST(Workbook, KindFollowsTheExtension) {
  struct Case {
    const char* Name;
    bool Known;
    TWorkbookKind Kind;
  };
  const std::vector<Case> cases = {
      {"sheets.xls", true, TWorkbookKind::Xls},       {"/a/b/SHEETS.XLS", true, TWorkbookKind::Xls},
      {"sheets.xlsx", true, TWorkbookKind::Xlsx},     {"sheets.XlsX", true, TWorkbookKind::Xlsx},
      {"sheets.xls.bak", false, TWorkbookKind::Xls},  {"sheets.xlsm", false, TWorkbookKind::Xls},
      {"sheets", false, TWorkbookKind::Xls},          {"", false, TWorkbookKind::Xls},
  };
  for (const Case& c : cases) {
    if (c.Known) {
      EXPECT_EQ(WorkbookKindOf(c.Name), c.Kind) << c.Name;
      EXPECT_EQ(CreateWorkbook(c.Name)->Kind(), c.Kind) << c.Name;
    } else {
      EXPECT_THROW(WorkbookKindOf(c.Name), TIoError) << c.Name;
    }
  }
  EXPECT_EQ(MaxSheetsOf(TWorkbookKind::Xls), 65'534u);
  EXPECT_EQ(MaxSheetsOf(TWorkbookKind::Xlsx), 1'048'574u);
}

TEST(Workbook, DisplayWidthCountsWideCharactersTwice) {
  const std::vector<std::pair<std::string, double>> cases = {
      {"", 0},
      {"J50G003040", 10},
      {"图幅号", 6},
      {"图幅表（北京54坐标系）", 22},  // full-width brackets are wide too
      {"东区2-1", 7},
      {"\xF0\x9F\x97\xBA", 1},          // outside the basic plane, not East Asian wide
      {"\xF0\xA0\x80\x80", 2},          // U+20000, a CJK ideograph of plane 2
  };
  for (const auto& [text, width] : cases) EXPECT_EQ(TextDisplayWidth(text), width) << text;
}

TEST(Workbook, NumbersAreMeasuredAsTheGeneralFormatShowsThem) {
  const std::vector<std::pair<double, std::string>> cases = {
      {36.5, "36.5"},
      {38476543.123456789, "38476543.123"},
      {-1234.5678, "-1234.5678"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.33333333333"},
      {123456789012345.0, "1.2345678901E+14"},
      {5e-12, "5E-12"},
      {-0.0, "0"},
      {4040123, "4040123"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(GeneralNumberText(value), text) << value;
}

TEST(Workbook, FittedWidthHasPaddingAndLimits) {
  EXPECT_EQ(FittedColumnWidth(0), 6);
  EXPECT_EQ(FittedColumnWidth(10), 12);
  EXPECT_EQ(FittedColumnWidth(1000), 255);
}

// Every cell input a workbook cannot hold is refused with a message that names
// the cell or the limit.
TEST(Workbook, RefusesCellsItCannotHold) {
  struct Case {
    const char* What;
    TWorkbookKind Kind;
    void (*Do)(TWorkbook&);
    const char* Message;  // a part of the error text
  };
  const std::vector<Case> cases = {
      {"overlong UTF-8", TWorkbookKind::Xls, [](TWorkbook& W) { W.SetText(1, 1, "\xC0\xAF"); }, "A1"},
      {"UTF-8 surrogate", TWorkbookKind::Xlsx, [](TWorkbook& W) { W.SetText(2, 3, "a\xED\xA0\x80"); }, "C2"},
      {"cut UTF-8", TWorkbookKind::Xls, [](TWorkbook& W) { W.SetText(1, 28, "\xE5\x9B"); }, "AB1"},
      {"GBK bytes", TWorkbookKind::Xls, [](TWorkbook& W) { W.SetText(1, 1, "\xCD\xBC\xB7\xF9"); }, "UTF-8"},
      {"text too long", TWorkbookKind::Xls, [](TWorkbook& W) { W.SetText(1, 1, std::string(32768, 'x')); }, "32767"},
      {"NaN", TWorkbookKind::Xls,
       [](TWorkbook& W) { W.SetNumber(3, 2, std::numeric_limits<double>::quiet_NaN()); }, "B3"},
      {"infinity", TWorkbookKind::Xlsx,
       [](TWorkbook& W) { W.SetNumber(3, 2, -std::numeric_limits<double>::infinity()); }, "B3"},
      {"row 0", TWorkbookKind::Xls, [](TWorkbook& W) { W.SetNumber(0, 1, 1); }, "无效"},
      {"column 0", TWorkbookKind::Xlsx, [](TWorkbook& W) { W.BorderCell(1, 0); }, "无效"},
      {"xls row 65537", TWorkbookKind::Xls, [](TWorkbook& W) { W.SetNumber(65537, 1, 1); }, "请改用 .xlsx"},
      {"xls column 257", TWorkbookKind::Xls, [](TWorkbook& W) { W.SetText(1, 257, "x"); }, "256"},
      {"xlsx row 1048577", TWorkbookKind::Xlsx, [](TWorkbook& W) { W.SetText(1048577, 1, "x"); }, "1048576"},
      {"reversed range", TWorkbookKind::Xls, [](TWorkbook& W) { W.Merge(1, 5, 1, 1); }, "无效"},
      {"overlapping merge", TWorkbookKind::Xls,
       [](TWorkbook& W) {
         W.Merge(1, 1, 1, 13);
         W.Merge(1, 13, 2, 14);
       },
       "重叠"},
  };
  for (const Case& c : cases) {
    const auto book = CreateWorkbook(c.Kind);
    try {
      c.Do(*book);
      ADD_FAILURE() << c.What << ": no error";
    } catch (const TIoError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << c.What << ": " << e.what();
    }
  }
  // The last rows and columns are fine.
  const auto xls = CreateWorkbook(TWorkbookKind::Xls);
  EXPECT_NO_THROW(xls->SetNumber(65536, 256, 1));
  EXPECT_NO_THROW(xls->SetText(1, 1, std::string(32767, 'x')));
}

TEST(Workbook, OnlyTheThinBlackBorderIsKnown) {
  const auto book = CreateWorkbook(TWorkbookKind::Xls);
  EXPECT_NO_THROW(SetCellBorder(*book, 2, 1, 1, 2, 0, 0));
  for (const auto& args : std::vector<std::vector<int>>{{2, 2, 0, 0}, {1, 4, 0, 0}, {1, 2, 3, 0}, {1, 2, 0, 255}})
    EXPECT_THROW(SetCellBorder(*book, 2, 1, args[0], args[1], args[2], args[3]), TIoError);
}

// Fitting leaves the merged title out, as Excel does: the first column fits
// the header and the names, not the title above them.
TEST(Workbook, FittingLeavesMergedCellsOut) {
  TXlsWriter book;
  book.Merge(1, 1, 1, 3);
  book.SetText(1, 1, "图幅表（北京54坐标系）这是一个很长的标题");
  book.SetText(2, 1, "图幅号");
  book.SetText(3, 1, "J50G003040");
  book.SetNumber(3, 2, 38476543.123456789);
  book.SetText(4, 3, "东区");
  book.FitColumns();
  EXPECT_EQ(book.ColumnWidths(), (std::vector<double>{12, 14, 6}));
}

// The merged cell keeps the top-left value only, as Excel's Merge does.
TEST(Workbook, MergeDropsTheOtherValues) {
  TXlsWriter book;
  book.SetText(1, 1, "title");
  book.SetText(1, 2, "hidden");
  book.SetNumber(2, 2, 5);
  book.SetText(3, 1, "below");
  book.Merge(1, 1, 2, 2);
  EXPECT_EQ(book.Rows()[0][0].Type, TCell::Text);
  EXPECT_EQ(book.Rows()[0][1].Type, TCell::Blank);
  EXPECT_EQ(book.Rows()[1][1].Type, TCell::Blank);
  EXPECT_EQ(book.TextCellCount(), 2u);
}

// A header of 26 items or more puts the title into column n div 2 of row 1,
// unmerged and not centred.
TEST(Workbook, LongHeaderPutsTitleIntoTheMiddle) {
  std::string header;
  for (int i = 0; i < 26; ++i) header += (i ? "," : "") + std::string(1, static_cast<char>('a' + i));
  char dir[] = "/tmp/varnolix-wb-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/long.xls";
  WriteCustomXls(path, kXlsTitleCustom, header, {});
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string bytes;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
  std::fclose(f);
  std::remove(path.c_str());
  ::rmdir(dir);
  // A LABELSST record at row 0, column 12, and no MERGEDCELLS record.
  const std::string labelAtM1("\xFD\x00\x0A\x00\x00\x00\x0C\x00", 8);
  EXPECT_NE(bytes.find(labelAtM1), std::string::npos);
  EXPECT_EQ(bytes.find(std::string("\xE5\x00\x0A\x00\x01\x00", 6)), std::string::npos);
}

// The compound file: header fields and the FAT of a stream that needs more
// FAT sectors than the header lists, so that DIFAT sectors chain them.
TEST(Workbook, CompoundFileLayout) {
  auto u32 = [](const std::string& B, std::size_t At) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(B[At + static_cast<std::size_t>(i)]);
    return v;
  };
  struct Case {
    std::size_t StreamSize;
    std::uint32_t FatSectors, DifatSectors;
  };
  // 4096 bytes: 8 stream sectors + directory + FAT fit one FAT sector. 109 FAT
  // sectors map 13,952 sectors; one more FAT sector needs a DIFAT sector.
  for (const Case& c : {Case{10, 1, 0}, Case{4096, 1, 0}, Case{8'000'000, 124, 1}}) {
    const std::string file = CompoundFile(std::string(c.StreamSize, 'x'));
    const std::size_t streamSectors = (std::max<std::size_t>(c.StreamSize, 4096) + 511) / 512;
    EXPECT_EQ(file.substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    EXPECT_EQ(u32(file, 44), c.FatSectors) << c.StreamSize;
    EXPECT_EQ(u32(file, 72), c.DifatSectors) << c.StreamSize;
    EXPECT_EQ(file.size(), 512 * (1 + streamSectors + 1 + c.FatSectors + c.DifatSectors));
    // The directory sector follows the stream; its second entry is "Workbook".
    const std::size_t dir = 512 * (1 + u32(file, 48));
    EXPECT_EQ(u32(file, 48), streamSectors);
    EXPECT_EQ(file.substr(dir + 128, 16), std::string("W\0o\0r\0k\0b\0o\0o\0k\0", 16));
    EXPECT_EQ(u32(file, dir + 128 + 120), std::max<std::size_t>(c.StreamSize, 4096));
    // Follow the stream's chain through the FAT (FAT sector numbers from the
    // header and the DIFAT sectors).
    std::vector<std::uint32_t> fatSectors;
    for (std::size_t i = 0; i < 109 && i < c.FatSectors; ++i) fatSectors.push_back(u32(file, 76 + 4 * i));
    for (std::uint32_t d = u32(file, 68), k = 0; k < c.DifatSectors; ++k) {
      for (std::size_t i = 0; i < 127 && fatSectors.size() < c.FatSectors; ++i)
        fatSectors.push_back(u32(file, 512 * (1 + d) + 4 * i));
      d = u32(file, 512 * (1 + d) + 508);
    }
    ASSERT_EQ(fatSectors.size(), c.FatSectors);
    auto next = [&](std::uint32_t S) { return u32(file, 512 * (1 + fatSectors[S / 128]) + 4 * (S % 128)); };
    std::size_t length = 1;
    for (std::uint32_t s = 0; next(s) != 0xFFFFFFFE; s = next(s)) {
      ASSERT_EQ(next(s), s + 1);
      ++length;
    }
    EXPECT_EQ(length, streamSectors);
    EXPECT_EQ(file.substr(512, 10), std::string(10, 'x'));
  }
}

}  // namespace
