// locate --input of point tables: a workbook made by openpyxl round trip (the
// other sheet untouched, the appended columns right, D°M′S″ text read), CSV
// in GBK, and bad rows named with nothing written.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include "cli_runner.h"

using namespace varnolix::test;

namespace {

// Runs a Python script with openpyxl on Args; its standard output.
std::string Python(const std::string& Script, const std::vector<std::string>& Args) {
  // One output file per test process: ctest runs the tests of this file at once.
  const std::string out = testing::TempDir() + "py-out-" + std::to_string(::getpid()) + ".txt";
  std::string cmd = "/usr/bin/python3 -c " + ShellQuote(Script);
  for (const std::string& a : Args) cmd += " " + ShellQuote(a);
  EXPECT_EQ(std::system((cmd + " > " + ShellQuote(out) + " 2>&1").c_str()), 0) << ReadWhole(out);
  return ReadWhole(out);
}

const char* const kMakeWorkbook = R"(
import sys, openpyxl
from openpyxl.styles import Font
wb = openpyxl.Workbook()
ws = wb.active
ws.title = '点表'
ws.append(['点名', '经度', '纬度', '备注'])
ws.append(['K1', 116.5, 39.9, '十进制度'])
ws.append([])
ws.append(['K2', '112°18′37.6″', "28°12'00\"", '度分秒文字'])
ws.append(['K3', '117:10:30', '31:52:12', '度:分:秒'])
other = wb.create_sheet('说明')
other['A1'] = '这一页不应改动'
other['A1'].font = Font(bold=True)
other['B2'] = 3.25
wb.save(sys.argv[1])
)";

const char* const kReadWorkbook = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb:
    print('#', ws.title)
    for row in ws.iter_rows(values_only=True):
        print('|'.join('' if v is None else str(v) for v in row))
print('bold', wb['说明']['A1'].font.b)
)";

}  // namespace

TEST(CliPointTables, AWorkbookGetsOneColumnPerScaleAndKeepsItsOtherSheet) {
  const std::string in = testing::TempDir() + "points-in.xlsx", out = testing::TempDir() + "points-out.xlsx";
  Python(kMakeWorkbook, {in});
  const TRun r = RunCli({"locate", "--datum", "cgcs2000", "--input", in, "--scale", "1:10000,1:2000", "-o", out});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::string text = Python(kReadWorkbook, {out});
  // The sheet numbers of the three points, from locate of each point itself.
  std::string want = "# 点表\n点名|经度|纬度|备注|图幅号(1:10000)|图幅号(1:2000)\n";
  const std::vector<std::pair<std::string, std::string>> points = {
      {"K1|116.5|39.9|十进制度", "116.5,39.9"},
      {"", ""},
      {"K2|112°18′37.6″|28°12'00\"|度分秒文字", "112:18:37.6,28:12:00"},
      {"K3|117:10:30|31:52:12|度:分:秒", "117:10:30,31:52:12"}};
  for (const auto& [row, point] : points) {
    if (point.empty()) {
      want += "|||||\n";  // the blank row stays blank
      continue;
    }
    std::string line = row;
    for (const std::string scale : {"1:10000", "1:2000"}) {
      const TRun l = RunCli({"locate", "--datum", "cgcs2000", "--scale", scale, point});
      ASSERT_EQ(l.Status, 0) << l.Err;
      line += "|" + Fields(Lines(l.Out).at(1)).at(2);
    }
    want += line + "\n";
  }
  want += "# 说明\n这一页不应改动|\n|3.25\nbold True\n";
  EXPECT_EQ(text, want);
  // The other sheet's part is the very bytes of the input.
  const auto part = [](const std::string& Xlsx) {
    const std::string f = testing::TempDir() + "part.xml";
    std::system(("unzip -p " + ShellQuote(Xlsx) + " xl/worksheets/sheet2.xml > " + ShellQuote(f)).c_str());
    return ReadWhole(f);
  };
  EXPECT_FALSE(part(in).empty());
  EXPECT_EQ(part(in), part(out));
  // --sheet and letters name the same columns.
  const TRun letters = RunCli({"locate", "--datum", "cgcs2000", "--input", in, "--sheet", "点表", "--columns",
                               "A,B,C", "-o", testing::TempDir() + "points-letters.csv"});
  ASSERT_EQ(letters.Status, 0) << letters.Err;
}

// A header merged across two columns: the new column starts right of the
// merge, where Excel shows its header, not under the merged cell.
TEST(CliPointTables, TheNewColumnStartsRightOfAMergedHeader) {
  const std::string stem = testing::TempDir() + "merged-" + std::to_string(::getpid());
  const std::string in = stem + "-in.xlsx", out = stem + "-out.xlsx";
  Python(R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.append(['点名', '经度', '纬度', '备注'])
ws.append(['K1', 116.5, 39.9, '井口'])
ws.merge_cells('D1:E1')
wb.save(sys.argv[1])
)", {in});
  const TRun r = RunCli({"locate", "--datum", "cgcs2000", "--input", in, "--scale", "1:10000", "-o", out});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(Python(R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
for row in ws.iter_rows(values_only=True):
    print('|'.join('' if v is None else str(v) for v in row))
print(ws.merged_cells.ranges)
)", {out}),
            "点名|经度|纬度|备注||图幅号(1:10000)\nK1|116.5|39.9|井口||J50G003041\n[<MergedCellRange D1:E1>]\n");
  std::remove(in.c_str());
  std::remove(out.c_str());
}

TEST(CliPointTables, CsvInGbkIsWrittenBackInGbk) {
  const std::string in = testing::TempDir() + "points-gbk.csv";
  {
    std::ofstream f(in, std::ios::binary);
    // "点名,经度,纬度" and "甲" in GBK.
    f << "\xb5\xe3\xc3\xfb,\xbe\xad\xb6\xc8,\xce\xb3\xb6\xc8\r\n\xbc\xd7,116.5,39.9\r\n";
  }
  const TRun r = RunCli({"locate", "--input", in});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out.substr(0, 4), "\xb5\xe3\xc3\xfb");  // 点名 in GBK
  EXPECT_NE(r.Out.find("\xbc\xd7,116.5,39.9,J50G003041"), std::string::npos) << r.Out;
}

// Excel writes a cell of several lines as one quoted field across lines.
TEST(CliPointTables, AQuotedCellOfSeveralLinesIsOneField) {
  const std::string stem = testing::TempDir() + "multiline-" + std::to_string(::getpid());
  const std::string in = stem + ".csv", out = stem + "-out.csv";
  std::ofstream(in, std::ios::binary) << "点名,经度,纬度,备注\r\nP1,116.5,39.9,\"井口\r\n北侧\"\r\nP2,116.5,39.9,\"a,b\"\r\n";
  TRun r = RunCli({"locate", "--input", in, "-o", out});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(ReadWhole(out), "点名,经度,纬度,备注,图幅号(1:10000)\nP1,116.5,39.9,\"井口\n北侧\",J50G003041\n"
                            "P2,116.5,39.9,\"a,b\",J50G003041\n");
  // Rows are named by the line they start on; a quote never closed is named where it opens.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"点名,经度,纬度,备注\nP1,116.5,39.9,\"一\n二\"\nP2,x,39.9,\n", "第 4 行 B 列（经度）"},
      {"点名,经度,纬度,备注\nP1,116.5,39.9,\"一\nP2,116.5,39.9,\n", "第 2 行：引号没有配对"},
  };
  for (const auto& [csv, says] : bad) {
    std::ofstream(in, std::ios::binary) << csv;
    r = RunCli({"locate", "--input", in});
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find(says), std::string::npos) << r.Err;
  }
  std::remove(in.c_str());
  std::remove(out.c_str());
}

TEST(CliPointTables, ABadRowOrColumnIsNamedAndNothingIsWritten) {
  const std::string out = testing::TempDir() + "points-kept.csv";
  struct Case {
    std::string Csv;
    std::vector<std::string> Extra;
    std::string Says;
  };
  const std::vector<Case> cases = {
      {"点名,经度,纬度\nP1,116.5,39.9\nP2,东经116,39\n", {}, "第 3 行 B 列（经度）：'东经116' 不是经度"},
      {"点名,经度,纬度\nP1,116.5,39.9\n", {"--columns", "名称,经度,纬度"}, "没有列 名称；有的列是：A 点名、B 经度、C 纬度"},
      {"name,x,y\nP1,3500000,500000\n", {}, "找不到经度、纬度列"},
      {"name,x,y\nP1,3500000,20500000\nP2,20500100,3500100\n", {"--plane", "--zone", "6", "--central-meridian", "117"},
       "坐标顺序不一致"},
      {"点名,经度,纬度\nP1,116.5,39.9\n", {"--sheet", "点表"}, "--sheet 只用于工作簿"},
      // A projection's refusal names the cell of the coordinate it is about.
      {"点名,X,Y\nA,4420000,451900\nB,4415000.5,39452000\n", {"--plane", "--central-meridian", "120"},
       "第 3 行 C 列（Y）：东坐标 39452000 的带号是 39"},
      {"点名,Y,X\nA,451900,4420000\nB,39452000,4415000.5\n", {"--plane", "--central-meridian", "120"},
       "第 3 行 B 列（Y）：东坐标 39452000 的带号是 39"},
      {"点名,X,Y\nA,4420000,451900\nB,-10100000,451900\n", {"--plane", "--central-meridian", "117", "--axis", "ne"},
       "第 3 行 B 列（X）：北坐标"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Says);
    std::ofstream(out, std::ios::binary) << "kept\n";
    const std::string in = testing::TempDir() + "points-bad.csv";
    std::ofstream(in, std::ios::binary) << c.Csv;
    std::vector<std::string> args = {"locate", "--input", in, "-o", out};
    args.insert(args.end(), c.Extra.begin(), c.Extra.end());
    const TRun r = RunCli(args);
    EXPECT_NE(r.Status, 0);
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    EXPECT_EQ(ReadWhole(out), "kept\n");
  }
}

TEST(CliPointTables, AnOdsListIsReadAndItsResultWrittenAsCsv) {
  // The workbook made by GDAL's own ODS writer from a CSV list.
  const std::string csv = testing::TempDir() + "ods-src.csv", ods = testing::TempDir() + "points.ods";
  std::ofstream(csv, std::ios::binary) << "点名,经度,纬度\nP1,116.5,39.9\nP2,112°18′37.6″,28:12:00\n";
  std::remove(ods.c_str());
  ASSERT_EQ(std::system(("ogr2ogr -f ODS " + ShellQuote(ods) + " " + ShellQuote(csv) + " -nln 点表 > /dev/null 2>&1").c_str()), 0);
  const std::string out = testing::TempDir() + "points-ods.csv";
  const TRun r = RunCli({"locate", "--input", ods, "--sheet", "点表", "-o", out});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(ReadWhole(out),
            "点名,经度,纬度,图幅号(1:10000)\nP1,116.5,39.9,J50G003041\nP2,112°18′37.6″,28:12:00,H49G092069\n");
  const TRun refused = RunCli({"locate", "--input", ods, "-o", testing::TempDir() + "points-ods.xlsx"});
  EXPECT_EQ(refused.Status, 2);
  EXPECT_NE(refused.Err.find("请用 -o 写成 .csv"), std::string::npos) << refused.Err;
}

namespace {

// Every sheet of an .xls file as xlrd reads it: "# name", then one line per
// row of cells "t:value" (t = 1 text, 2 number, 0 empty) joined by '|'.
const char* const kReadXls = R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
for sheet in book.sheets():
    print('#', sheet.name)
    for r in range(sheet.nrows):
        print('|'.join('%d:%s' % (c.ctype, c.value if c.ctype != 2 else repr(c.value)) for c in sheet.row(r)))
)";

// The same of an .ods file, from its content.xml (t = s text, n number).
const char* const kReadOds = R"(
import sys, zipfile, xml.etree.ElementTree as ET
T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
O = '{urn:oasis:names:tc:opendocument:xmlns:office:1.0}'
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('content.xml'))
for t in root.iter(T + 'table'):
    print('#', t.get(T + 'name'))
    for row in t.iter(T + 'table-row'):
        cells = []
        for c in row.iter(T + 'table-cell'):
            kind = c.get(O + 'value-type')
            cells.append('n:%r' % float(c.get(O + 'value')) if kind == 'float'
                         else 's:' + ''.join(c.itertext()).strip() if kind == 'string' else '')
        print('|'.join(cells).rstrip('|'))
)";

}  // namespace

TEST(CliPointTables, AnXlsListIsReadAndWrittenBackAsXls) {
  // The fixture: two sheets written by the project's .xls writer; xlrd, which
  // we did not write, says what it holds.
  const std::string in = std::string(VARNOLIX_SOURCE_DIR) + "/tests/cli/data/points.xls";
  const std::string sheet1 =
      "# 点表\n1:点名|1:经度|1:纬度|1:高程|1:备注\n1:K1|2:116.5|2:39.9|2:43.25|1:十进制度\n0:|0:|0:|0:|0:\n"
      "1:K2|1:112°18′37.6″|1:28°12′00″|2:120.0|1:度分秒文字\n1:K3|1:117:10:30|1:31:52:12|0:|1:度:分:秒\n";
  const std::string sheet2 = "# 说明\n1:这一页不应改动|0:\n1:0012|2:3.25\n";
  ASSERT_EQ(Python(kReadXls, {in}), sheet1 + sheet2);
  const std::string before = ReadWhole(in);

  const std::string csv = testing::TempDir() + "points-xls.csv";
  const TRun r = RunCli({"locate", "--datum", "cgcs2000", "--input", in, "--scale", "1:10000,1:2000", "-o", csv});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(ReadWhole(csv),
            "点名,经度,纬度,高程,备注,图幅号(1:10000),图幅号(1:2000)\n"
            "K1,116.5,39.9,43.25,十进制度,J50G003041,J50I015241\n"
            "K2,112°18′37.6″,28°12′00″,120,度分秒文字,H49G092069,H49I548414\n"
            "K3,117:10:30,31:52:12,,度:分:秒,H50G004051,H50I019305\n");

  // Back into .xls: the rows on their rows, the columns of numbers still
  // numbers, the sheet numbers right of the last column, the other sheet as
  // it was (its text "0012" still text). A column that mixes numbers and
  // text is read as text and written as text.
  const std::string xls = testing::TempDir() + "points-out.xls";
  std::remove(xls.c_str());
  const TRun x = RunCli({"locate", "--datum", "cgcs2000", "--input", in, "--scale", "1:10000,1:2000", "-o", xls});
  ASSERT_EQ(x.Status, 0) << x.Err;
  EXPECT_EQ(Python(kReadXls, {xls}),
            "# 点表\n1:点名|1:经度|1:纬度|1:高程|1:备注|1:图幅号(1:10000)|1:图幅号(1:2000)\n"
            "1:K1|1:116.5|1:39.9|2:43.25|1:十进制度|1:J50G003041|1:J50I015241\n0:|0:|0:|0:|0:|0:|0:\n"
            "1:K2|1:112°18′37.6″|1:28°12′00″|2:120.0|1:度分秒文字|1:H49G092069|1:H49I548414\n"
            "1:K3|1:117:10:30|1:31:52:12|0:|1:度:分:秒|1:H50G004051|1:H50I019305\n" +
                sheet2);
  EXPECT_EQ(ReadWhole(in), before);  // the input is only read

  const TRun refused = RunCli({"locate", "--input", in, "-o", testing::TempDir() + "points-out.ods"});
  EXPECT_EQ(refused.Status, 2);
  EXPECT_NE(refused.Err.find("请用 -o 写成 .csv 或 .xls"), std::string::npos) << refused.Err;
}

TEST(CliPointTables, AnOdsListIsWrittenBackAsOdsWithItsOtherSheet) {
  // Two sheets made by GDAL's own ODS writer from CSV lists.
  const std::string a = testing::TempDir() + "ods-a.csv", b = testing::TempDir() + "ods-b.csv";
  const std::string ods = testing::TempDir() + "two-sheets.ods", out = testing::TempDir() + "two-sheets-out.ods";
  std::ofstream(a, std::ios::binary) << "点名,经度,纬度,高程\nP1,116.5,39.9,43.25\nP2,112°18′37.6″,28:12:00,120\n";
  std::ofstream(b, std::ios::binary) << "说明,值\n这一页不应改动,3.25\n";
  std::remove(ods.c_str());
  std::remove(out.c_str());
  ASSERT_EQ(std::system(("ogr2ogr -f ODS " + ShellQuote(ods) + " " + ShellQuote(a) +
                         " -nln 点表 -oo AUTODETECT_TYPE=YES > /dev/null 2>&1 && ogr2ogr -update -f ODS " +
                         ShellQuote(ods) + " " + ShellQuote(b) + " -nln 说明 -oo AUTODETECT_TYPE=YES > /dev/null 2>&1")
                            .c_str()),
            0);
  const TRun r = RunCli({"locate", "--datum", "cgcs2000", "--input", ods, "--scale", "1:10000,1:2000", "-o", out});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(Python(kReadOds, {out}),
            "# 点表\ns:点名|s:经度|s:纬度|s:高程|s:图幅号(1:10000)|s:图幅号(1:2000)\n"
            "s:P1|s:116.5|s:39.9|n:43.25|s:J50G003041|s:J50I015241\n"
            "s:P2|s:112°18′37.6″|s:28:12:00|n:120.0|s:H49G092069|s:H49I548414\n"
            "# 说明\ns:说明|s:值\ns:这一页不应改动|n:3.25\n");
}
