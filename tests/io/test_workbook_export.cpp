// The sheet table workbooks, read back by readers we did not write: libfreexl
// and python3-xlrd for .xls, python3-openpyxl for .xlsx.
#include <freexl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "core/angles.h"
#include "io/output/output_file.h"
#include "io/formats/workbook_export.h"
#include "io/formats/xls_writer.h"

using namespace varnolix;
namespace fs = std::filesystem;

namespace {

// The Debian interpreter, which has xlrd and openpyxl; VARNOLIX_PYTHON overrides it.
std::string Python() {
  const char* p = std::getenv("VARNOLIX_PYTHON");
  return p && *p ? p : "/usr/bin/python3";
}

// What both reader checks start with: the expected cells (a JSON file), the
// list of faults, and the width a value takes as Excel shows it.
constexpr const char* kCheckPrelude = R"PY(
import json, sys, unicodedata
exp = json.load(open(sys.argv[2], encoding='utf-8'))
errs = []
def shown(v):
    if isinstance(v, str):
        return sum(2 if unicodedata.east_asian_width(ch) in 'WF' else 1 for ch in v)
    return len('%.11G' % v)
)PY";

// Checks a .xls file against the expected cells (a JSON file) with xlrd:
// values and their types, merged ranges, alignment, borders, column widths.
constexpr const char* kXlrdCheck = R"PY(
import xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sh = book.sheet_by_index(0)
rows = exp['rows']
if book.nsheets != 1: errs.append('sheets: %d' % book.nsheets)
if sorted(sh.merged_cells) != [tuple(m) for m in exp['merged']]:
    errs.append('merged: %r' % sh.merged_cells)
if sh.nrows != len(rows): errs.append('rows: %d, want %d' % (sh.nrows, len(rows)))
if book.colour_map.get(8) != (0, 0, 0): errs.append('colour 8 is %r' % (book.colour_map.get(8),))
for r, row in enumerate(rows[:sh.nrows]):
    if r > 0 and sh.row_len(r) != len(row): errs.append('row %d has %d cells' % (r + 1, sh.row_len(r)))
    for c, want in enumerate(row):
        cell = sh.cell(r, c)
        if isinstance(want, str):
            ok = cell.ctype == xlrd.XL_CELL_TEXT and cell.value == want
        else:
            ok = cell.ctype == xlrd.XL_CELL_NUMBER and cell.value == want
        if not ok: errs.append('cell %d,%d: %r, want %r' % (r + 1, c + 1, cell, want))
        xf = book.xf_list[cell.xf_index]
        b = xf.border
        lines = (b.left_line_style, b.right_line_style, b.top_line_style, b.bottom_line_style)
        colours = (b.left_colour_index, b.right_colour_index, b.top_colour_index, b.bottom_colour_index)
        want_lines = (0, 0, 0, 0) if r == 0 else (1, 1, 1, 1)
        if lines != want_lines or (r > 0 and colours != (8, 8, 8, 8)):
            errs.append('border %d,%d: %r %r' % (r + 1, c + 1, lines, colours))
        if xf.alignment.hor_align != (2 if r == 0 else 0):
            errs.append('alignment %d,%d: %d' % (r + 1, c + 1, xf.alignment.hor_align))
for c in range(len(rows[1]) if len(rows) > 1 else 0):
    need = max(shown(row[c]) for row in rows[1:] if c < len(row))
    info = sh.colinfo_map.get(c)
    width = info.width / 256 if info else 0
    if not (need < width <= max(need + 4, 8)): errs.append('width of column %d: %r for %d' % (c + 1, width, need))
print('OK' if not errs else '\n'.join(errs[:20]))
)PY";

// The same checks of a .xlsx file with openpyxl.
constexpr const char* kOpenpyxlCheck = R"PY(
import openpyxl
from openpyxl.utils import get_column_letter
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
rows = exp['rows']
if len(wb.worksheets) != 1: errs.append('sheets: %d' % len(wb.worksheets))
merged = sorted(str(m) for m in ws.merged_cells.ranges)
if merged != exp['merged_ref']: errs.append('merged: %r' % merged)
if ws.max_row != len(rows): errs.append('rows: %d, want %d' % (ws.max_row, len(rows)))
for r, row in enumerate(rows):
    for c, want in enumerate(row):
        cell = ws.cell(r + 1, c + 1)
        v = cell.value
        if isinstance(want, str):
            ok = cell.data_type == 's' and v == want
        else:
            # libxlsxwriter writes 16 significant digits
            ok = cell.data_type == 'n' and isinstance(v, (int, float)) and not isinstance(v, bool) and v == float('%.16G' % want)
        if not ok: errs.append('cell %d,%d: %r (%s), want %r' % (r + 1, c + 1, v, cell.data_type, want))
        sides = (cell.border.left, cell.border.right, cell.border.top, cell.border.bottom)
        styles = tuple(s.style for s in sides)
        if r == 0:
            if styles != (None, None, None, None): errs.append('border %d,%d: %r' % (r + 1, c + 1, styles))
        elif styles != ('thin',) * 4 or any(s.color is None or s.color.rgb != 'FF000000' for s in sides):
            errs.append('border %d,%d: %r' % (r + 1, c + 1, styles))
        want_align = 'center' if r == 0 else None
        if cell.alignment.horizontal != want_align:
            errs.append('alignment %d,%d: %r' % (r + 1, c + 1, cell.alignment.horizontal))
for c in range(len(rows[1]) if len(rows) > 1 else 0):
    need = max(shown(row[c]) for row in rows[1:] if c < len(row))
    width = ws.column_dimensions[get_column_letter(c + 1)].width
    if not (need < width <= max(need + 4, 8)): errs.append('width of column %d: %r for %d' % (c + 1, width, need))
print('OK' if not errs else '\n'.join(errs[:20]))
)PY";

using TValue = std::variant<std::string, double>;
using TRows = std::vector<std::vector<TValue>>;

// The rows a workbook must hold: the title, the header items, the sheets.
TRows ExpectedRows(std::string_view Title, std::string_view Header, const TStandardMapUnions& Unions) {
  TRows rows{{std::string(Title)}, {}};
  std::string item;
  std::istringstream header{std::string(Header)};
  while (std::getline(header, item, ',')) rows[1].emplace_back(item);
  for (const auto& inner : Unions)
    for (const TStandardMapUnion& u : inner)
      rows.push_back({u.Name, DMSToDegrees(u.MinLon), DMSToDegrees(u.MinLat), DMSToDegrees(u.MaxLon),
                      DMSToDegrees(u.MaxLat), u.UpperLeft.X, u.UpperLeft.Y, u.UpperRight.X, u.UpperRight.Y,
                      u.LowerRight.X, u.LowerRight.Y, u.LowerLeft.X, u.LowerLeft.Y});
  return rows;
}

TRows ExpectedRows(std::string_view Title, std::string_view Header, const TCustomMapUnions& Unions) {
  TRows rows = ExpectedRows(Title, Header, TStandardMapUnions{});
  for (const auto& inner : Unions)
    for (const TCustomMapUnion& u : inner) rows.push_back({u.Name, u.MinX, u.MinY, u.MaxX, u.MaxY});
  return rows;
}

std::string Json(const TValue& V) {
  if (const double* d = std::get_if<double>(&V)) {
    char buf[40];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, *d).ptr);  // shortest round trip
  }
  std::string out = "\"";
  for (const char c : std::get<std::string>(V)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string ExpectedJson(const TRows& Rows, std::uint32_t MergedColumns) {
  std::string json = "{\"rows\": [";
  for (std::size_t r = 0; r < Rows.size(); ++r) {
    json += r ? ", [" : "[";
    for (std::size_t c = 0; c < Rows[r].size(); ++c) json += (c ? ", " : "") + Json(Rows[r][c]);
    json += "]";
  }
  const std::string last(1, static_cast<char>('A' + MergedColumns - 1));
  json += "], \"merged\": [[0, 1, 0, " + std::to_string(MergedColumns) + "]], \"merged_ref\": [\"A1:" + last + "1\"]}";
  return json;
}

class WorkbookExport : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "varnolix-wb-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    Dir_ = pattern;
  }
  void TearDown() override {
    fs::permissions(Dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(Dir_);
  }

  std::string PathOf(const std::string& Name) const { return (Dir_ / Name).string(); }

  std::string RunPython(const std::string& Script, const std::string& Workbook, const std::string& ExpectedJson) const {
    const std::string script = PathOf("check.py"), expected = PathOf("expected.json");
    std::ofstream(script) << Script;
    std::ofstream(expected) << ExpectedJson;
    const std::string command = Python() + " " + script + " '" + Workbook + "' " + expected + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "cannot run " + command;
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    ::pclose(pipe);
    fs::remove(script);
    fs::remove(expected);
    return out;
  }

  // Every expected cell as libfreexl reads it.
  static void CheckWithFreexl(const std::string& Path, const TRows& Rows) {
    const void* handle = nullptr;
    ASSERT_EQ(freexl_open(Path.c_str(), &handle), FREEXL_OK) << Path;
    unsigned info = 0;
    EXPECT_EQ(freexl_get_info(handle, FREEXL_BIFF_VERSION, &info), FREEXL_OK);
    EXPECT_EQ(info, unsigned{FREEXL_BIFF_VER_8});
    EXPECT_EQ(freexl_get_info(handle, FREEXL_BIFF_CODEPAGE, &info), FREEXL_OK);
    EXPECT_EQ(info, unsigned{FREEXL_BIFF_UTF16LE});
    EXPECT_EQ(freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &info), FREEXL_OK);
    EXPECT_EQ(info, 1u);
    ASSERT_EQ(freexl_select_active_worksheet(handle, 0), FREEXL_OK);
    unsigned rows = 0;
    unsigned short columns = 0;
    ASSERT_EQ(freexl_worksheet_dimensions(handle, &rows, &columns), FREEXL_OK);
    EXPECT_EQ(rows, Rows.size());
    int mismatches = 0;
    for (unsigned r = 0; r < Rows.size() && mismatches < 10; ++r) {
      for (unsigned short c = 0; c < Rows[r].size(); ++c) {
        FreeXL_CellValue cell{};
        ASSERT_EQ(freexl_get_cell_value(handle, r, c, &cell), FREEXL_OK);
        if (const double* d = std::get_if<double>(&Rows[r][c])) {
          const bool ok = cell.type == FREEXL_CELL_DOUBLE && cell.value.double_value == *d;
          mismatches += !ok;
          EXPECT_TRUE(ok) << "row " << r + 1 << " column " << c + 1 << ": type " << int{cell.type};
        } else {
          const bool ok = cell.type == FREEXL_CELL_SST_TEXT && cell.value.text_value == std::get<std::string>(Rows[r][c]);
          mismatches += !ok;
          EXPECT_TRUE(ok) << "row " << r + 1 << " column " << c + 1 << ": type " << int{cell.type};
        }
      }
    }
    freexl_close(handle);
  }

  void CheckWorkbook(const std::string& Path, const TRows& Rows, std::uint32_t MergedColumns) {
    const std::string json = ExpectedJson(Rows, MergedColumns);
    if (WorkbookKindOf(Path) == TWorkbookKind::Xls) {
      CheckWithFreexl(Path, Rows);
      EXPECT_EQ(RunPython(std::string(kCheckPrelude) + kXlrdCheck, Path, json), "OK\n");
    } else {
      EXPECT_EQ(RunPython(std::string(kCheckPrelude) + kOpenpyxlCheck, Path, json), "OK\n");
    }
  }

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path Dir_;
};

TStandardMapUnion Sheet(std::string Name, TDMS MinLon, TDMS MinLat, TDMS MaxLon, TDMS MaxLat, double X0, double Y0) {
  return {std::move(Name), MinLon, MinLat, MaxLon, MaxLat,
          {X0, Y0 + 4625.75}, {X0 + 3712.125, Y0 + 4630.5}, {X0 + 3720.0625, Y0}, {X0 + 0.1, Y0 + 0.2}};
}

// Two grid columns and a conversion-like empty inner array: rows follow the
// inner arrays without gaps. Holds 36°30′ (36.5), a corner made negative by
// the omitted amounts, full-precision values and a Chinese name.
TStandardMapUnions StandardResult() {
  return {
      {Sheet("J50G003040", {116, 30, 0}, {36, 30, 0}, {116, 33, 45}, {36, 32, 30}, 38476543.123456789, 4040123.987654321),
       Sheet("J50G004040", {116, 30, 0}, {36, 27, 30}, {116, 33, 45}, {36, 30, 0}, -1234.5678, 4035493.2)},
      {},
      {Sheet("J-50-5-(24)-B", {116, 33, 45}, {36, 30, 0}, {116, 37, 30}, {36, 32, 30}, 1.0 / 3.0, -0.0001),
       Sheet("北京图幅甲", {116, 37, 30}, {36, 30, 0}, {116, 41, 15}, {36, 32, 30}, 5e-12, 123456789012345.0)},
  };
}

TCustomMapUnions CustomResult() {
  return {{{"1-1", 0, 0, 500, 400}, {"1-2", 500, 0, 1000.25, 400}},
          {{"东区2-1", -500.5, 400, 0, 800.125}, {"2-2", 3512345.678901, 400, 3512845.678901, 800}}};
}

struct TExportCase {
  const char* Name;
  const char* File;
  bool Custom;
  bool Empty;
};

void PrintTo(const TExportCase& C, std::ostream* Out) { *Out << C.Name; }

class WorkbookExportCases : public WorkbookExport, public ::testing::WithParamInterface<TExportCase> {};

TEST_P(WorkbookExportCases, ReadsBackWithTitleHeaderBordersAndNumbers) {
  const TExportCase& c = GetParam();
  const std::string path = PathOf(c.File);
  if (c.Custom) {
    const TCustomMapUnions result = c.Empty ? TCustomMapUnions{} : CustomResult();
    WriteCustomXls(path, kXlsTitleCustom, kXlsCustomHeader, result);
    CheckWorkbook(path, ExpectedRows(kXlsTitleCustom, kXlsCustomHeader, result), 5);
  } else {
    const TStandardMapUnions result = c.Empty ? TStandardMapUnions{{}, {}} : StandardResult();
    WriteStandardXls(path, kXlsTitle54, kXlsStandardHeader, result);
    CheckWorkbook(path, ExpectedRows(kXlsTitle54, kXlsStandardHeader, result), 13);
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{c.File});  // no temporary file left behind
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WorkbookExportCases,
    ::testing::Values(TExportCase{"StandardXls", "sheets.xls", false, false},
                      TExportCase{"StandardXlsx", "sheets.xlsx", false, false},
                      TExportCase{"CustomXls", "grid.XLS", true, false},
                      TExportCase{"CustomXlsx", "grid.xlsx", true, false},
                      TExportCase{"EmptyStandardXls", "empty.xls", false, true},
                      TExportCase{"EmptyStandardXlsx", "empty.xlsx", false, true},
                      TExportCase{"EmptyCustomXls", "empty-grid.xls", true, true},
                      TExportCase{"EmptyCustomXlsx", "empty-grid.xlsx", true, true}),
    [](const ::testing::TestParamInfo<TExportCase>& I) { return std::string(I.param.Name); });

// Thousands of distinct names fill a string table of many CONTINUE records;
// strings of both the one-byte and the UTF-16 form, and a character outside
// the basic plane, run across the record boundaries.
TEST_F(WorkbookExport, LargeStringTableReadsBack) {
  TCustomMapUnions result(1);
  for (int i = 0; i < 4000; ++i) {
    std::string name = std::to_string(i);
    if (i % 3 == 0) name = "独立坐标系图幅第" + name + "号，位于测区东北角的山地";
    if (i % 3 == 1) name = "sheet-" + name + "-of-the-survey-area-north-east";
    if (i % 7 == 0) name += "\xF0\x9F\x97\xBA";  // U+1F5FA, a surrogate pair in UTF-16
    result[0].push_back({name, i * 10.0, 0, i * 10.0 + 10, 10});
  }
  const std::string path = PathOf("strings.xls");
  WriteCustomXls(path, kXlsTitleCustom, kXlsCustomHeader, result);
  CheckWorkbook(path, ExpectedRows(kXlsTitleCustom, kXlsCustomHeader, result), 5);
}

// 65,534 sheets fill the .xls worksheet to its last row; one more is refused
// before anything is written, pointing to .xlsx.
TEST_F(WorkbookExport, XlsRowLimit) {
  TStandardMapUnions result(2);
  for (int i = 0; i < 65534; ++i)
    result[static_cast<std::size_t>(i % 2)].push_back(
        Sheet("S" + std::to_string(i), {116, 0, i * 0.5}, {36, 0, 0}, {116, 0, i * 0.5 + 0.5}, {36, 0, 1}, i, -i));
  const std::string path = PathOf("full.xls");
  WriteStandardXls(path, kXlsTitle80, kXlsStandardHeader, result);
  CheckWithFreexl(path, ExpectedRows(kXlsTitle80, kXlsStandardHeader, result));
  const auto size = fs::file_size(path);

  result[0].push_back(result[0].front());
  try {
    WriteStandardXls(path, kXlsTitle80, kXlsStandardHeader, result);
    FAIL() << "65,535 sheets were written to .xls";
  } catch (const TIoError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("65,535"), std::string::npos) << what;
    EXPECT_NE(what.find("65,534"), std::string::npos) << what;
    EXPECT_NE(what.find("请改用 .xlsx"), std::string::npos) << what;
  }
  EXPECT_EQ(fs::file_size(path), size);
  EXPECT_EQ(Entries(), std::vector<std::string>{"full.xls"});
  // The same result fits into .xlsx (checked by count only: no need to write it here).
  EXPECT_LE(65535u, MaxSheetsOf(TWorkbookKind::Xlsx));
}

// A save that fails leaves the earlier file whole and no temporary file.
TEST_F(WorkbookExport, FailedSaveLeavesEarlierFileWhole) {
  for (const char* name : {"keep.xls", "keep.xlsx"}) {
    SCOPED_TRACE(name);
    const std::string path = PathOf(name);
    std::ofstream(path, std::ios::binary) << "the earlier workbook";

    // Writes fail once the file passes a small size. This works for root too,
    // which a read-only directory does not stop.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 2048;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string what;
    try {
      WriteStandardXls(path, kXlsTitle54, kXlsStandardHeader, StandardResult());
    } catch (const TIoError& e) {
      what = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_NE(what.find(path), std::string::npos) << "no error naming the file: '" << what << "'";

    if (::geteuid() != 0) {
      fs::permissions(Dir_, fs::perms::owner_write, fs::perm_options::remove);
      EXPECT_THROW(WriteStandardXls(path, kXlsTitle54, kXlsStandardHeader, StandardResult()), TIoError);
      fs::permissions(Dir_, fs::perms::owner_write, fs::perm_options::add);
    }
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the earlier workbook");
    EXPECT_EQ(Entries(), std::vector<std::string>{name});
    fs::remove(path);
  }
}

TEST_F(WorkbookExport, MissingDirectoryIsAnErrorNamingTheFile) {
  for (const char* name : {"no-such-dir/a.xls", "no-such-dir/a.xlsx"}) {
    const std::string path = PathOf(name);
    try {
      WriteCustomXls(path, kXlsTitleCustom, kXlsCustomHeader, CustomResult());
      ADD_FAILURE() << name << " was written";
    } catch (const TIoError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
}

// An existing file is replaced by the new workbook, keeping its permissions.
TEST_F(WorkbookExport, ReplacesAnEarlierFile) {
  for (const char* name : {"again.xls", "again.xlsx"}) {
    const std::string path = PathOf(name);
    std::ofstream(path) << "old";
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteCustomXls(path, kXlsTitleCustom, kXlsCustomHeader, CustomResult());
    CheckWorkbook(path, ExpectedRows(kXlsTitleCustom, kXlsCustomHeader, CustomResult()), 5);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  }
}

// Merged ranges over several rows, beside one of one row, through the
// interface (the export itself merges the title row only).
TEST_F(WorkbookExport, MergesOverSeveralRows) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"merged.xls", "import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1], formatting_info=True)\ns = b.sheet_by_index(0)\n"
                     "print(sorted(s.merged_cells), s.cell_value(1, 0), s.cell_value(3, 2))\n"},
      {"merged.xlsx", "import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                      "print(sorted(str(m) for m in ws.merged_cells.ranges), ws['A2'].value, ws['C4'].value)\n"},
  };
  for (const auto& [name, script] : cases) {
    const auto book = CreateWorkbook(name);
    book->SetText(1, 1, "t");
    book->Merge(1, 1, 1, 3);
    book->SetText(2, 1, "top");
    book->SetNumber(3, 2, 9);
    book->Merge(2, 1, 3, 2);
    book->SetNumber(4, 3, 2.5);
    book->SaveAs(PathOf(name));
    const std::string want = std::string(name).ends_with("x") ? "['A1:C1', 'A2:B3'] top 2.5\n"
                                                              : "[(0, 1, 0, 3), (1, 3, 0, 2)] top 2.5\n";
    EXPECT_EQ(RunPython(script, PathOf(name), "{}"), want) << name;
  }
}

// Numbers go into the files with a full stop whatever the locale: a Qt
// window runs under the user's locale, which may use a decimal comma.
TEST_F(WorkbookExport, DecimalCommaLocaleChangesNothing) {
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  for (const char* name : {"komma.xls", "komma.xlsx"}) WriteStandardXls(PathOf(name), kXlsTitle54, kXlsStandardHeader, StandardResult());
  std::setlocale(LC_ALL, previous.c_str());
  for (const char* name : {"komma.xls", "komma.xlsx"})
    CheckWorkbook(PathOf(name), ExpectedRows(kXlsTitle54, kXlsStandardHeader, StandardResult()), 13);
}

}  // namespace

// Several worksheets in one .xls: each sheet's texts reach it through the one
// shared string table (the second sheet's indexes start after the first's),
// read back by libfreexl; names that .xls cannot hold are refused.
TEST(XlsSheets, SeveralSheetsShareOneStringTable) {
  TXlsWriter first, second;
  first.SetText(1, 1, "点名");
  first.SetText(1, 2, "共用");
  first.SetNumber(2, 2, 116.5);
  second.SetText(1, 1, "共用");  // also in the first sheet's strings
  second.SetText(2, 1, "只在第二页");
  second.SetNumber(3, 2, -0.25);
  const std::string path = testing::TempDir() + "two-sheets.xls";
  SaveXlsSheets({{"点表", &first}, {"说明", &second}}, path);
  const void* handle = nullptr;
  ASSERT_EQ(freexl_open(path.c_str(), &handle), FREEXL_OK);
  unsigned count = 0;
  EXPECT_EQ(freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count), FREEXL_OK);
  EXPECT_EQ(count, 2u);
  struct Cell {
    unsigned short Sheet;
    unsigned Row;
    unsigned short Column;
    std::variant<std::string, double> Value;
  };
  const std::vector<Cell> cells = {{0, 0, 0, std::string("点名")}, {0, 0, 1, std::string("共用")}, {0, 1, 1, 116.5},
                                   {1, 0, 0, std::string("共用")}, {1, 1, 0, std::string("只在第二页")},
                                   {1, 2, 1, -0.25}};
  for (unsigned short sheet = 0; sheet < 2; ++sheet) {
    const char* name = nullptr;
    ASSERT_EQ(freexl_get_worksheet_name(handle, sheet, &name), FREEXL_OK);
    EXPECT_STREQ(name, sheet == 0 ? "点表" : "说明");
    ASSERT_EQ(freexl_select_active_worksheet(handle, sheet), FREEXL_OK);
    for (const Cell& c : cells) {
      if (c.Sheet != sheet) continue;
      FreeXL_CellValue v{};
      ASSERT_EQ(freexl_get_cell_value(handle, c.Row, c.Column, &v), FREEXL_OK);
      if (const double* d = std::get_if<double>(&c.Value)) {
        EXPECT_EQ(v.type, FREEXL_CELL_DOUBLE);
        EXPECT_EQ(v.value.double_value, *d);
      } else {
        ASSERT_EQ(v.type, FREEXL_CELL_SST_TEXT) << sheet << " " << c.Row << " " << c.Column;
        EXPECT_STREQ(v.value.text_value, std::get<std::string>(c.Value).c_str());
      }
    }
  }
  freexl_close(handle);

  for (const std::string& bad : {std::string(), std::string("a/b"), std::string("[1]"), std::string(32, 'x')}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(XlsWorkbookStream({{bad, &first}}), TIoError);
  }
  EXPECT_THROW(XlsWorkbookStream({}), TIoError);
}

