// sheets --area from the command line: the rows, their places and areas, the
// workbook and GIS columns read back by independent readers, the errors.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cli/cli_runner.h"

using namespace varnolix::test;
namespace fs = std::filesystem;

namespace {

std::string Dir() {
  static const std::string dir = [] {
    const std::string d = testing::TempDir() + "area_cli_" + std::to_string(::getpid()) + "/";
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

bool Has(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

std::string Shell(const std::string& Command) {
  const std::string out = Dir() + "shell.out";
  const int status = std::system((Command + " > " + ShellQuote(out) + " 2>&1").c_str());
  EXPECT_EQ(status, 0) << Command << "\n" << ReadWhole(out);
  return ReadWhole(out);
}

// A rectangle off the 1:10,000 grid with a hole, in a GeoPackage of CGCS2000
// degrees: 116.03..116.22 E, 39.61..39.74 N.
std::string AreaFile() {
  static const std::string path = [] {
    const std::string csv = Dir() + "area.csv", gpkg = Dir() + "area.gpkg";
    std::ofstream(csv) << "id,name,WKT\n1,a,\"POLYGON ((116.03 39.61,116.22 39.61,116.22 39.74,116.03 39.74,116.03 "
                          "39.61),(116.1 39.65,116.15 39.65,116.15 39.7,116.1 39.7,116.1 39.65))\"\n";
    Shell("ogr2ogr -f GPKG -oo KEEP_GEOM_COLUMNS=NO -a_srs EPSG:4490 " + ShellQuote(gpkg) + " " + ShellQuote(csv));
    return gpkg;
  }();
  return path;
}

std::vector<std::vector<std::string>> CsvRows(const std::string& Text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(Text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::stringstream ss(line);
    for (std::string c; std::getline(ss, c, ',');) cells.push_back(c);
    rows.push_back(cells);
  }
  return rows;
}

TEST(AreaCli, CsvRowsCarryPlaceAndAreasThatAddUpToTheArea) {
  const TRun r = RunCli({"sheets", "--area", AreaFile(), "--scale", "1:10000", "--datum", "cgcs2000"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const auto rows = CsvRows(r.Out);
  ASSERT_GT(rows.size(), 10u);
  EXPECT_EQ(rows[0].back(), "范围内面积");
  EXPECT_EQ(rows[0][13], "位置");
  // Columns: 0.0625 degrees wide, 1/24 degree high: 116.03..116.22 spans
  // 116.0..116.25 (4 columns), 39.61..39.74 spans 39.5833..39.75 (4 rows).
  EXPECT_EQ(rows.size() - 1, 16u);
  double sum = 0;
  int inner = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 16u);
    const double sheet = std::stod(rows[i][14]), part = std::stod(rows[i][15]);
    if (rows[i][13] == "内图幅") {
      ++inner;
      EXPECT_EQ(part, sheet);
    } else {
      EXPECT_EQ(rows[i][13], "边界图幅");
      EXPECT_LT(part, sheet);
    }
    sum += part;
  }
  // Only the two middle sheets of the middle rows lie wholly inside, and the
  // hole cuts into them: none is inner.
  EXPECT_EQ(inner, 0);
  // The same area the other way: the trapezoid less its hole, by the
  // closed form the rows use (a^2/2 dL (q2 - q1)).
  const TRun whole = RunCli({"sheets", "--area", AreaFile(), "--scale", "1:1000000", "--datum", "cgcs2000"});
  const auto one = CsvRows(whole.Out);
  ASSERT_EQ(one.size(), 2u);
  EXPECT_NEAR(std::stod(one[1][15]) / sum, 1, 1e-9);
}

TEST(AreaCli, WorkbookAndGisAttributesReadBack) {
  const std::string xlsx = Dir() + "out.xlsx";
  ASSERT_EQ(RunCli({"sheets", "--area", AreaFile(), "--datum", "cgcs2000", "-o", xlsx}).Status, 0);
  const std::string py = Shell("/usr/bin/python3 -c \"import openpyxl; ws = openpyxl.load_workbook('" + xlsx +
                               "').active; print(ws.cell(2, 14).value, ws.cell(2, 16).value, ws.max_row, "
                               "type(ws.cell(3, 15).value).__name__)\"");
  EXPECT_TRUE(Has(py, "位置 范围内面积 18 float")) << py;

  const std::string shp = Dir() + "out.shp";
  ASSERT_EQ(RunCli({"sheets", "--area", AreaFile(), "--datum", "cgcs2000", "-o", shp}).Status, 0);
  const std::string info = Shell("ogrinfo -ro -al -so " + ShellQuote(shp));
  EXPECT_TRUE(Has(info, "POSITION: String")) << info;
  EXPECT_TRUE(Has(info, "PART_AREA: Real")) << info;
  EXPECT_TRUE(Has(info, "Feature Count: 16")) << info;

  // --clip: the boundary sheets' geometries are the parts; their areas in
  // degrees squared add up to the area's own.
  const std::string gpkg = Dir() + "clip.gpkg";
  const TRun c = RunCli({"sheets", "--area", AreaFile(), "--datum", "cgcs2000", "--clip", "-o", gpkg});
  ASSERT_EQ(c.Status, 0) << c.Err;
  const std::string sql = Shell("ogrinfo -ro -q " + ShellQuote(gpkg) + " -dialect SQLite -sql \"SELECT SUM(ST_Area(geom)) "
                                "AS a, COUNT(*) AS n FROM clip\"");
  const double expected = (116.22 - 116.03) * (39.74 - 39.61) - 0.05 * 0.05;
  const auto at = sql.find("a (Real) = ");
  ASSERT_NE(at, std::string::npos) << sql;
  EXPECT_NEAR(std::stod(sql.substr(at + 11)), expected, 1e-9) << sql;
}

TEST(AreaCli, RefusalsSayWhatIsWrongAndWriteNothing) {
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    const char* Says;
  };
  const std::string target = Dir() + "never.csv";
  const std::vector<TCase> cases = {
      {{"--area", Dir() + "none.shp"}, 1, "文件不存在"},
      {{"--area", AreaFile(), "--where", "name = = 'a'"}, 1, "筛选条件"},
      {{"--area", AreaFile(), "--layer", "nosuch"}, 1, "没有名为 nosuch 的图层"},
      {{"--area", AreaFile(), "--lower-left", "116,39"}, 2, "不能与 --area 同用"},
      {{"--area", AreaFile(), "--clip"}, 2, "--clip 只用于"},
      {{"--area", AreaFile(), "--datum", "bj54"}, 1, "--params"},
      {{"--lower-left", "116,39", "--upper-right", "116.1,39.1", "--where", "x = 1"}, 2, "只用于 --area"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"sheets", "--datum", "cgcs2000"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    args.insert(args.end(), {"-o", target});
    const TRun r = RunCli(args);
    EXPECT_EQ(r.Status, c.Status) << c.Says << ": " << r.Err;
    EXPECT_TRUE(Has(r.Err, c.Says)) << r.Err;
    EXPECT_FALSE(fs::exists(target)) << c.Says;
  }
}

}  // namespace

namespace {

TEST(SheetAreaCli, EveryCommandEndsItsRowsWithTheSameTheoreticalArea) {
  // J50G009044 on CGCS2000: 116.6875..116.75 E, 39.625..39.6667 N.
  const std::vector<std::vector<std::string>> runs = {
      {"sheets", "--lower-left", "116.7,39.63", "--upper-right", "116.72,39.64"},
      {"locate", "116.7,39.63"},
      {"parse", "J50G009044"},
      {"convert", "--to", "new", "--scale", "1:10000", "J-50-18-(4)"},
  };
  std::vector<std::string> areas;
  for (auto args : runs) {
    args.insert(args.end(), {"--datum", "cgcs2000", "--sheet-area"});
    const TRun r = RunCli(args);
    ASSERT_EQ(r.Status, 0) << args[0] << ": " << r.Err;
    const auto rows = CsvRows(r.Out);
    ASSERT_EQ(rows.size(), 2u) << args[0] << ": " << r.Out;
    EXPECT_EQ(rows[0].back(), "图幅理论面积") << args[0];
    EXPECT_EQ(rows[0].size(), rows[1].size()) << args[0];
    areas.push_back(rows[1].back());
  }
  for (const std::string& a : areas) EXPECT_EQ(a, areas[0]);
  EXPECT_NEAR(std::stod(areas[0]), 24817435.65, 0.01);
  // A format without the column refuses the option.
  EXPECT_EQ(RunCli({"sheets", "--lower-left", "116.7,39.63", "--upper-right", "116.72,39.64", "--sheet-area",
                    "-o", Dir() + "never.xlsx"})
                .Status,
            2);
  EXPECT_FALSE(fs::exists(Dir() + "never.xlsx"));
}

}  // namespace
