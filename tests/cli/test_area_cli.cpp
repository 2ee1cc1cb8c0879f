// sheets --area and grid --area from the command line: the rows, their places
// and areas, the workbook and GIS columns read back by independent readers,
// the errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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

  // MapInfo's MID carries the three columns (GBK), as ogrinfo reads them.
  const std::string mif = Dir() + "out.mif";
  ASSERT_EQ(RunCli({"sheets", "--area", AreaFile(), "--datum", "cgcs2000", "-o", mif}).Status, 0);
  const std::string mifInfo = Shell("ogrinfo -ro -al -so " + ShellQuote(mif));
  for (const char* field : {"位置: String (8.0)", "图幅理论面积: Real", "范围内面积: Real", "Feature Count: 16"})
    EXPECT_TRUE(Has(mifInfo, field)) << field << "\n" << mifInfo;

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

  // --clip with --geometry plane: the parts in the zone's plane too, as PROJ
  // takes the parts in degrees there (EPSG:4527, zone 39 with its prefix).
  const std::string plane = Dir() + "clip_plane.gpkg", projected = Dir() + "clip_projected.gpkg";
  const TRun p = RunCli({"sheets", "--area", AreaFile(), "--datum", "cgcs2000", "--central-meridian", "117", "--clip",
                         "--geometry", "plane", "-o", plane});
  ASSERT_EQ(p.Status, 0) << p.Err;
  Shell("ogr2ogr -t_srs EPSG:4527 " + ShellQuote(projected) + " " + ShellQuote(gpkg));
  auto areaAndWest = [](const std::string& File, const std::string& Layer) {
    const std::string out = Shell("ogrinfo -ro -q " + ShellQuote(File) + " -dialect SQLite -sql \"SELECT "
                                  "SUM(ST_Area(geom)) AS a, MIN(ST_MinX(geom)) AS w FROM " + Layer + "\"");
    const auto a = out.find("a (Real) = "), w = out.find("w (Real) = ");
    EXPECT_TRUE(a != std::string::npos && w != std::string::npos) << out;
    return a == std::string::npos || w == std::string::npos
               ? std::pair<double, double>{0, 0}
               : std::pair<double, double>{std::stod(out.substr(a + 11)), std::stod(out.substr(w + 11))};
  };
  const auto [planeArea, planeWest] = areaAndWest(plane, "clip_plane");
  const auto [projArea, projWest] = areaAndWest(projected, "clip");
  EXPECT_NEAR(planeArea / projArea, 1, 1e-9);
  EXPECT_NEAR(planeWest, projWest, 1e-3);
}

// MapInfo keeps no coordinate outside a plane MIF's bounds. The window's rule
// (the corner sheets widened by five sheets) holds a rectangle's grid, but the
// sheets along a diagonal line or of scattered points reach beyond the first
// and last sheet: the bounds still hold every vertex, as ogrinfo reads them.
TEST(AreaCli, PlaneMifBoundsHoldEverySheetOfALineOrAList) {
  const std::string line = Dir() + "diagonal.csv", planeLine = Dir() + "plane_diagonal.csv";
  std::ofstream(line) << "id,WKT\n1,\"LINESTRING (116.01 39.01,117.2 39.9)\"\n";
  std::ofstream(planeLine) << "id,WKT\n1,\"LINESTRING (616100 3603900,623900 3596100)\"\n";
  const std::vector<std::string> plane = {"--datum", "cgcs2000", "--central-meridian", "117", "--format", "mif-plane"};
  const std::vector<std::vector<std::string>> cases = {
      {"sheets", "--area", line, "--area-crs", "EPSG:4490", "--scale", "1:10000"},
      {"locate", "--scale", "1:10000", "--omit", "39000000,4000000", "116.5,39.5", "117.9,41", "116.1,40.2"},
      {"grid", "--area", planeLine, "--area-crs", "plane", "--sheet-size", "1:2000", "--format", "mif-plane"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c;
    if (c[0] != "grid") args.insert(args.end(), plane.begin(), plane.end());
    const std::string mif = Dir() + "bounds_" + c[0] + ".mif";
    args.insert(args.end(), {"-o", mif});
    const TRun r = RunCli(args);
    ASSERT_EQ(r.Status, 0) << c[0] << ": " << r.Err;
    std::ifstream in(mif);
    std::string header;
    for (int i = 0; i < 4; ++i) std::getline(in, header);
    double b[4];
    ASSERT_EQ(std::sscanf(header.c_str(), "CoordSys NonEarth Units \"m\" Bounds (%lf, %lf) (%lf, %lf)", &b[0], &b[1],
                          &b[2], &b[3]),
              4)
        << header;
    const std::string info = Shell("ogrinfo -ro -al -so " + ShellQuote(mif));
    const auto at = info.find("Extent: ");
    ASSERT_NE(at, std::string::npos) << info;
    double e[4];
    ASSERT_EQ(std::sscanf(info.c_str() + at, "Extent: (%lf, %lf) - (%lf, %lf)", &e[0], &e[1], &e[2], &e[3]), 4) << info;
    EXPECT_LT(b[0], e[0]) << c[0] << ": " << header;
    EXPECT_LT(b[1], e[1]) << c[0] << ": " << header;
    EXPECT_GT(b[2], e[2]) << c[0] << ": " << header;
    EXPECT_GT(b[3], e[3]) << c[0] << ": " << header;
  }
}

// A refused command line: its exit status and a piece of its message.
struct TRefusal {
  std::vector<std::string> Args;
  int Status;
  const char* Says;
};

// Each case run with -o FILE: refused as it says, and no file written.
void ExpectRefusals(const std::vector<TRefusal>& Cases) {
  const std::string target = Dir() + "never.csv";
  for (const auto& c : Cases) {
    std::vector<std::string> args = c.Args;
    args.insert(args.end(), {"-o", target});
    const TRun r = RunCli(args);
    EXPECT_EQ(r.Status, c.Status) << c.Says << ": " << r.Err;
    EXPECT_TRUE(Has(r.Err, c.Says)) << r.Err;
    EXPECT_FALSE(fs::exists(target)) << c.Says;
  }
}

TEST(AreaCli, RefusalsSayWhatIsWrongAndWriteNothing) {
  std::vector<TRefusal> cases = {
      {{"--area", Dir() + "none.shp"}, 1, "文件不存在"},
      {{"--area", AreaFile(), "--where", "name = = 'a'"}, 1, "筛选条件"},
      {{"--area", AreaFile(), "--layer", "nosuch"}, 1, "没有名为 nosuch 的图层"},
      {{"--area", AreaFile(), "--lower-left", "116,39"}, 2, "不能与 --area 同用"},
      {{"--area", AreaFile(), "--clip"}, 2, "--clip 只用于"},
      {{"--area", AreaFile(), "--datum", "bj54"}, 1, "--params"},
      {{"--lower-left", "116,39", "--upper-right", "116.1,39.1", "--where", "x = 1"}, 2, "只用于 --area"},
  };
  for (auto& c : cases) c.Args.insert(c.Args.begin(), {"sheets", "--datum", "cgcs2000"});
  ExpectRefusals(cases);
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
                    "-o", Dir() + "never.geojson"})
                .Status,
            2);
  EXPECT_FALSE(fs::exists(Dir() + "never.geojson"));
}

TEST(SheetAreaCli, WorkbooksAndGisAttributesCarryTheTheoreticalArea) {
  // The same sheet J50G009044 as above, 24,817,435.65 m² on CGCS2000.
  const std::vector<std::string> sheet = {"sheets", "--lower-left", "116.7,39.63", "--upper-right", "116.72,39.64",
                                          "--datum", "cgcs2000", "--sheet-area", "-o"};
  auto run = [&](const std::string& File) {
    std::vector<std::string> args = sheet;
    args.push_back(File);
    const TRun r = RunCli(args);
    EXPECT_EQ(r.Status, 0) << File << ": " << r.Err;
  };
  for (const char* ext : {".xlsx", ".xls"}) {
    const std::string book = Dir() + "sheet-area" + ext;
    run(book);
    const std::string reader = std::string(ext) == ".xlsx"
                                   ? "import openpyxl; ws = openpyxl.load_workbook('" + book +
                                         "').active; print(ws.cell(2, 14).value, '%.2f' % ws.cell(3, 14).value)"
                                   : "import xlrd; s = xlrd.open_workbook('" + book +
                                         "').sheet_by_index(0); print(s.cell_value(1, 13), '%.2f' % s.cell_value(2, 13))";
    const std::string py = Shell("/usr/bin/python3 -c \"" + reader + "\"");
    EXPECT_TRUE(Has(py, "图幅理论面积 24817435.65")) << ext << ": " << py;
  }
  for (const auto& [ext, field] : std::vector<std::pair<std::string, std::string>>{
           {".shp", "SHEET_AREA"}, {".gpkg", "图幅理论面积"}, {".fgb", "图幅理论面积"}, {".kml", "图幅理论面积"},
           {".mif", "图幅理论面积"}, {".tab", "SHEET_AREA"}}) {
    const std::string file = Dir() + "sheet-area" + ext;
    run(file);
    const std::string info = Shell("ogrinfo -ro -al -q " + ShellQuote(file));
    const auto at = info.find(field + " (Real) = ");
    ASSERT_NE(at, std::string::npos) << ext << ": " << info;
    EXPECT_NEAR(std::stod(info.substr(at + field.size() + 10)), 24817435.65, 0.01) << ext << ": " << info;
  }
}

}  // namespace

// grid --area: the urban and independent sheets of an area file.
namespace {

// A file of one WKT polygon, converted by ogr2ogr with the options given.
std::string AreaFile(const std::string& Name, const std::string& Wkt, const std::string& Ogr2ogr) {
  const std::string csv = Dir() + Name + ".csv", out = Dir() + Name;
  std::ofstream(csv) << "id,WKT\n1,\"" << Wkt << "\"\n";
  if (Ogr2ogr.empty()) return csv;
  Shell("ogr2ogr " + Ogr2ogr + " -oo KEEP_GEOM_COLUMNS=NO " + ShellQuote(out) + " " + ShellQuote(csv));
  return out;
}

// A quadrilateral over 5 x 5 sheets of 1:1,000 (500 m) in CGCS2000 3° zone
// 117°E (no prefix), with a hole that is exactly the sheet 3597.5-617.5.
constexpr const char* kOutside = "616900 3596900,618600 3596950,618550 3598600,616950 3598550,616900 3596900";
std::string PlaneFile() {
  static const std::string f =
      AreaFile("plane.gpkg",
               std::string("POLYGON ((") + kOutside + "),(617500 3597500,618000 3597500,618000 3598000,617500 3598000,617500 3597500))",
               "-f GPKG -a_srs EPSG:4548");
  return f;
}

TEST(AreaGridCli, UrbanSheetsOfAPlaneFileWithAHoleAreNumberedOverTheKeptSheetsOnly) {
  const TRun r = RunCli({"grid", "--area", PlaneFile(), "--sheet-size", "1:1000", "--datum", "cgcs2000",
                         "--numbering", "serial", "--survey-code", "QX"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const auto rows = CsvRows(r.Out);
  ASSERT_EQ(rows.size(), 1u + 24u) << r.Out;  // 5 x 5 less the hole
  EXPECT_EQ(r.Out.substr(0, r.Out.find('\n')), "图幅号,最小X,最小Y,最大X,最大Y,位置,图幅理论面积,范围内面积");
  std::map<std::string, int> places;
  std::map<int, std::string> serial;  // serial number -> south-west corner
  double sum = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 8u);
    EXPECT_FALSE(rows[i][1] == "617500" && rows[i][2] == "3597500") << "the hole's sheet is listed";
    ++places[rows[i][5]];
    const double sheet = std::stod(rows[i][6]), part = std::stod(rows[i][7]);
    // 500 m x 500 m on the ground, a little less on the ellipsoid (the plane's
    // scale 117 km off the meridian is 1 + 1.7e-4).
    EXPECT_NEAR(sheet, 250'000 * (1 - 3.4e-4), 20);
    if (rows[i][5] == "内图幅") {
      EXPECT_EQ(part, sheet);
    } else {
      EXPECT_EQ(rows[i][5], "边界图幅");
      EXPECT_LT(part, sheet);
    }
    sum += part;
    ASSERT_EQ(rows[i][0].rfind("QX-", 0), 0u) << rows[i][0];
    serial[std::stoi(rows[i][0].substr(3))] = rows[i][1] + "," + rows[i][2];
  }
  EXPECT_EQ(places["内图幅"], 8);
  EXPECT_EQ(places["边界图幅"], 16);
  // 1 to 24 without a gap, from the north-west sheet.
  ASSERT_EQ(serial.size(), 24u);
  EXPECT_EQ(serial.begin()->first, 1);
  EXPECT_EQ(serial.rbegin()->first, 24);
  EXPECT_EQ(serial[1], "616500,3598500");
  EXPECT_EQ(serial[24], "618500,3596500");
  // The parts add up to the polygon's plane area less the plane's scale.
  const double x[] = {616900, 618600, 618550, 616950}, y[] = {3596900, 3596950, 3598600, 3598550};
  double twice = 0;
  for (int k = 0; k < 4; ++k) twice += (x[k] - x[0]) * (y[(k + 1) % 4] - y[0]) - (x[(k + 1) % 4] - x[0]) * (y[k] - y[0]);
  const double plane = twice / 2 - 250'000;
  EXPECT_NEAR(sum / plane, 1 - 3.4e-4, 2e-5);
}

TEST(AreaGridCli, APlaneFileAndTheSameAreaInDegreesGiveTheSameSheets) {
  const std::string plane = AreaFile("outside.gpkg", std::string("POLYGON ((") + kOutside + "))", "-f GPKG -a_srs EPSG:4548");
  const std::string degrees = Dir() + "outside-deg.geojson";
  Shell("ogr2ogr -f GeoJSON -t_srs EPSG:4490 " + ShellQuote(degrees) + " " + ShellQuote(plane));
  const TRun a = RunCli({"grid", "--area", plane, "--sheet-size", "1:1000", "--datum", "cgcs2000"});
  ASSERT_EQ(a.Status, 0) << a.Err;
  // Without the grid's meridian the degrees cannot be placed.
  const TRun refused = RunCli({"grid", "--area", degrees, "--sheet-size", "1:1000", "--datum", "cgcs2000"});
  EXPECT_EQ(refused.Status, 1);
  EXPECT_TRUE(Has(refused.Err, "--central-meridian")) << refused.Err;
  const TRun b = RunCli({"grid", "--area", degrees, "--sheet-size", "1:1000", "--datum", "cgcs2000",
                         "--central-meridian", "117"});
  ASSERT_EQ(b.Status, 0) << b.Err;
  const auto ra = CsvRows(a.Out), rb = CsvRows(b.Out);
  ASSERT_EQ(ra.size(), 26u);
  ASSERT_EQ(ra.size(), rb.size());
  for (std::size_t i = 0; i < ra.size(); ++i) {
    for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(ra[i][k], rb[i][k]) << i << "," << k;
    // An edge straight in degrees bows in the plane (a 1.7 km east-west edge
    // at 32°N by L^2 tan(B) / 8N = 3.6 cm): the parts differ by up to 2/3 of
    // that bow times the 500 m of edge in a sheet.
    if (i > 0) {
      EXPECT_NEAR(std::stod(ra[i][7]), std::stod(rb[i][7]), 25.0) << ra[i][0];
    }
  }
  // With a zone prefix in the range the eastings carry it, the meridian comes
  // from it, and the sheets are those of the range only.
  const TRun c = RunCli({"grid", "--area", degrees, "--sheet-size", "1:1000", "--datum", "cgcs2000", "--range",
                         "39617000,3597000,39618000,3598000", "--zone-prefix", "keep"});
  ASSERT_EQ(c.Status, 0) << c.Err;
  const auto rc = CsvRows(c.Out);
  ASSERT_EQ(rc.size(), 5u) << c.Out;
  EXPECT_EQ(rc[1][0], "3597.0-39617.0");
  EXPECT_EQ(rc[1][5], "内图幅");
}

TEST(AreaGridCli, AnIndependentGridOfAFileWithoutSystemReadsBackInWorkbooksAndShapefiles) {
  const std::string local = AreaFile(
      "local", "POLYGON ((100 100,900 100,900 700,100 700,100 100),(300 300,500 300,500 500,300 500,300 300))", "");
  // A file without a system needs to be told that its coordinates are the grid's.
  const TRun refused = RunCli({"grid", "--area", local, "--step", "200,200"});
  EXPECT_EQ(refused.Status, 1);
  EXPECT_TRUE(Has(refused.Err, "--area-crs")) << refused.Err;

  const TRun r = RunCli({"grid", "--area", local, "--area-crs", "plane", "--step", "200,200"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_TRUE(Has(r.Err, "平面面积")) << r.Err;
  // Plane areas, exact: rows of 200 m from 0 to 800, the hole 300..500.
  const std::map<std::string, std::string> want = {
      {"1+1", "边界图幅,40000,10000"}, {"2+2", "边界图幅,40000,30000"}, {"2+4", "内图幅,40000,40000"},
      {"4+5", "边界图幅,40000,10000"}, {"3+3", "边界图幅,40000,30000"}};
  const auto rows = CsvRows(r.Out);
  EXPECT_EQ(rows.size(), 1u + 20u);
  std::map<std::string, std::string> got;
  for (std::size_t i = 1; i < rows.size(); ++i) got[rows[i][0]] = rows[i][5] + "," + rows[i][6] + "," + rows[i][7];
  for (const auto& [name, values] : want) EXPECT_EQ(got[name], values) << name;

  const std::string xlsx = Dir() + "local.xlsx", shp = Dir() + "local.shp";
  ASSERT_EQ(RunCli({"grid", "--area", local, "--area-crs", "plane", "--step", "200,200", "-o", xlsx}).Status, 0);
  const std::string py = Shell("/usr/bin/python3 -c \"import openpyxl; ws = openpyxl.load_workbook('" + xlsx +
                               "').active; print(ws.cell(2, 6).value, ws.cell(2, 8).value, ws.max_row, "
                               "ws.cell(3, 6).value, ws.cell(3, 8).value)\"");
  EXPECT_TRUE(Has(py, "位置 范围内面积 22 边界图幅 10000")) << py;
  ASSERT_EQ(RunCli({"grid", "--area", local, "--area-crs", "plane", "--step", "200,200", "-o", shp}).Status, 0);
  const std::string info = Shell("ogrinfo -ro -al -q " + ShellQuote(shp) + " -where \"NUMBER = '2+4'\"");
  EXPECT_TRUE(Has(info, "POSITION (String) = 内图幅")) << info;
  EXPECT_TRUE(Has(info, "PART_AREA (Real) = 40000")) << info;
  const std::string mif = Dir() + "local.mif";
  ASSERT_EQ(RunCli({"grid", "--area", local, "--area-crs", "plane", "--step", "200,200", "-o", mif}).Status, 0);
  // The seventh sheet from the south-west (MIF features count from 1).
  const std::string mifInfo = Shell("ogrinfo -ro -al -q -fid 7 " + ShellQuote(mif));
  EXPECT_TRUE(Has(mifInfo, "图幅号 (String) = 2+2")) << mifInfo;
  EXPECT_TRUE(Has(mifInfo, "位置 (String) = 边界图幅")) << mifInfo;
  EXPECT_TRUE(Has(mifInfo, "范围内面积 (Real) = 30000")) << mifInfo;
}

TEST(AreaGridCli, RefusalsSayWhatIsWrongAndWriteNothing) {
  ExpectRefusals({
      {{"grid", "--area", Dir() + "none.gpkg", "--sheet-size", "1:500", "--datum", "cgcs2000"}, 1, "文件不存在"},
      {{"grid", "--area", PlaneFile(), "--sheet-size", "1:500", "--range", "0,0,1000,1000", "--datum", "cgcs2000"},
       1, "没有与范围文件"},
      {{"grid", "--area", PlaneFile(), "--sheet-size", "1:500", "--step", "10,10", "--datum", "cgcs2000"}, 2, "--step"},
      {{"grid", "--range", "0,0,10,10", "--step", "5,5", "--layer", "x"}, 2, "只用于 --area"},
      {{"grid", "--area", PlaneFile(), "--step", "200,200"}, 1, "--params"},  // the default datum is Beijing 1954
  });
}

}  // namespace
