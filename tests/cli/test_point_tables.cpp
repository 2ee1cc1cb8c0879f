// locate --input of point tables: a workbook made by openpyxl round trip (the
// other sheet untouched, the appended columns right, D°M′S″ text read), CSV
// in GBK, and bad rows named with nothing written.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "cli_runner.h"

using namespace varnolix::test;

namespace {

// Runs a Python script with openpyxl on Args; its standard output.
std::string Python(const std::string& Script, const std::vector<std::string>& Args) {
  const std::string out = testing::TempDir() + "py-out.txt";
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
