// The GIS, CAD and picture formats from the command line, read back by GDAL.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>

#include "cli/cli_runner.h"

using namespace varnolix::test;
namespace fs = std::filesystem;

namespace {

std::string Dir() {
  static const std::string dir = [] {
    const std::string d = testing::TempDir() + "gis_cli_" + std::to_string(::getpid()) + "/";
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

std::string OgrInfo(const std::string& Path, const std::string& Flags = "-al") {
  const TRun r = [&] {
    TRun run;
    const std::string out = Path + ".ogrinfo";
    run.Status = std::system(("ogrinfo -ro " + Flags + " " + ShellQuote(Path) + " > " + ShellQuote(out) + " 2>&1").c_str());
    run.Out = ReadWhole(out);
    return run;
  }();
  EXPECT_EQ(r.Status, 0) << r.Out;
  return r.Out;
}

bool Has(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

const std::vector<std::string> kBeijing = {"--lower-left", "116:27:00,39:51:00", "--upper-right", "116:28:00,39:54:00"};

std::vector<std::string> Sheets(std::vector<std::string> More) {
  std::vector<std::string> a = {"sheets"};
  a.insert(a.end(), kBeijing.begin(), kBeijing.end());
  a.insert(a.end(), More.begin(), More.end());
  return a;
}

// GeoJSON names the datum of its degrees in the crs member, which GDAL reads;
// for the old datums standard error says that readers keeping to RFC 7946
// take the degrees as WGS 84.
TEST(GisCli, GeoJsonNamesItsDatum) {
  struct TCase {
    const char* Datum;
    const char* Crs;
    bool Warns;
  };
  const TCase cases[] = {
      {"bj54", "GEOGCRS[\"Beijing 1954\"", true},
      {"xa80", "GEOGCRS[\"Xian 1980\"", true},
      {"cgcs2000", "GEOGCRS[\"China Geodetic Coordinate System 2000\"", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Datum);
    const std::string file = Dir() + c.Datum + ".geojson";
    const TRun r = RunCli(Sheets({"--datum", c.Datum, "-o", file}));
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(Has(r.Err, "只按 RFC 7946 读的程序会当作 WGS 84"), c.Warns) << r.Err;
    const std::string info = OgrInfo(file);
    EXPECT_TRUE(Has(info, c.Crs)) << info;
    EXPECT_TRUE(Has(info, "name (String) = J50G003040")) << info;
  }
}

// A 1:10,000 result as a Shapefile and a GeoPackage with the CRS named, in
// every datum, in degrees and in the plane of the zone.
TEST(GisCli, ShapefileAndGeoPackageWithTheirCrs) {
  struct TCase {
    std::vector<std::string> Options;
    const char* File;
    const char* Crs;
    const char* Attribute;
  };
  const TCase cases[] = {
      {{}, "bj54.shp", "GEOGCRS[\"Beijing 1954\"", "NUMBER (String) = J50G003040"},
      {{"--datum", "xa80"}, "xa80.gpkg", "GEOGCRS[\"Xian 1980\"", "图幅号 (String) = J50G003040"},
      {{"--datum", "cgcs2000"}, "cgcs.gpkg", "GEOGCRS[\"China Geodetic Coordinate System 2000\"", "标准 (String) = 新"},
      {{"--datum", "xa80", "--geometry", "plane", "--central-meridian", "117"},
       "xa80-plane.shp",
       "PROJCRS[\"Xian 1980 / 3-degree Gauss-Kruger zone 39\"",
       "POLYGON ((39451"},
      {{"--geometry", "plane", "--central-meridian", "117", "--omit", "39000000,0"},
       "bj54-plane.gpkg",
       "PROJCRS[\"Beijing 1954 / 3-degree Gauss-Kruger CM 117E\"",
       "X1 (Real) = 451"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    std::vector<std::string> o = c.Options;
    o.insert(o.end(), {"-o", Dir() + c.File});
    const TRun r = RunCli(Sheets(o));
    ASSERT_EQ(r.Status, 0) << r.Err;
    const std::string info = OgrInfo(Dir() + c.File);
    EXPECT_TRUE(Has(info, "Feature Count: 2")) << info;
    EXPECT_TRUE(Has(info, c.Crs)) << info;
    EXPECT_TRUE(Has(info, c.Attribute)) << info;
  }
}

// The format follows the extension; grid takes .dxf as its plane form.
TEST(GisCli, FormatFromTheExtension) {
  ASSERT_EQ(RunCli(Sheets({"-o", Dir() + "e.fgb"})).Status, 0);
  EXPECT_TRUE(Has(OgrInfo(Dir() + "e.fgb", "-al -so"), "using driver `FlatGeobuf'"));
  ASSERT_EQ(RunCli(Sheets({"-o", Dir() + "e.dxf"})).Status, 0);
  const std::string degrees = OgrInfo(Dir() + "e.dxf");
  EXPECT_TRUE(Has(degrees, "Text (String) = J50G003040")) << degrees;
  EXPECT_TRUE(Has(degrees, "LINESTRING Z (116.4375 39.9166666666667 0,116.5 39.9166666666667 0")) << degrees;
  ASSERT_EQ(RunCli({"grid", "--range", "0,0,1000,500", "--step", "500,500", "-o", Dir() + "g.dxf"}).Status, 0);
  EXPECT_TRUE(Has(OgrInfo(Dir() + "g.dxf"), "LINESTRING Z (0 500 0,500 500 0,500 0 0,0 0 0,0 500 0)"));
  const TRun gpkg = RunCli({"grid", "--range", "0,0,1000,500", "--step", "500,500", "-o", Dir() + "g.gpkg"});
  ASSERT_EQ(gpkg.Status, 0);
  EXPECT_TRUE(Has(gpkg.Err, "独立坐标系不是大地坐标系，" + Dir() + "g.gpkg 不带坐标系")) << gpkg.Err;
  const std::string grid = OgrInfo(Dir() + "g.gpkg");
  EXPECT_TRUE(Has(grid, "图幅号 (String) = 1+1")) << grid;
  // No geodetic system: GeoPackage's undefined Cartesian one, not degrees.
  EXPECT_TRUE(Has(grid, "Layer SRS WKT:\nENGCRS[\"Undefined Cartesian SRS\"")) << grid;
  ASSERT_EQ(RunCli(Sheets({"--datum", "cgcs2000", "-o", Dir() + "e.kml"})).Status, 0);
  const std::string kml = OgrInfo(Dir() + "e.kml");
  EXPECT_TRUE(Has(kml, "Name (String) = J50G003040")) << kml;
  EXPECT_TRUE(Has(kml, "ID[\"EPSG\",4326]]")) << kml;
}

// Convert and locate write their results too; the picture draws the points.
TEST(GisCli, ConvertAndLocate) {
  ASSERT_EQ(RunCli({"convert", "--to", "old", "--scale", "1:5万", "J50D001005", "-o", Dir() + "c.gpkg"}).Status, 0);
  const std::string info = OgrInfo(Dir() + "c.gpkg");
  EXPECT_TRUE(Has(info, "Feature Count: 4")) << info;
  EXPECT_TRUE(Has(info, "图幅号 (String) = J-50-5-A")) << info;
  EXPECT_TRUE(Has(info, "标准 (String) = 旧")) << info;
  EXPECT_TRUE(Has(info, "比例尺 (String) = 1:50000")) << info;
  const TRun r = RunCli({"locate", "116:28:25,39:54:30", "116:10:00,40:10:00", "-o", Dir() + "l.svg"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::string svg = ReadWhole(Dir() + "l.svg");
  EXPECT_TRUE(Has(svg, ">J50G003040</text>")) << svg;
  EXPECT_TRUE(Has(svg, "共 2 幅；红点为所求各点")) << svg;
  EXPECT_EQ(std::count(svg.begin(), svg.end(), '\n') > 10, true);
}

// KML of Beijing 1954 sheets through seven parameters to CGCS2000: the corners
// where PROJ (gdaltransform) puts them by the same parameters.
TEST(GisCli, KmlOfAnOldDatumThroughSevenParameters) {
  const std::string params = Dir() + "bj54-cgcs.txt";
  std::ofstream(params) << "model = seven\r\nfrom = bj54\r\nto = cgcs2000\r\nconvention = position_vector\r\n"
                           "dx = -15.8\r\ndy = 150.3\r\ndz = 80.1\r\nrx = 0.5\r\nry = -0.3\r\nrz = 1.2\r\n"
                           "scale = 2.5\r\n";
  const TRun r = RunCli(Sheets({"--params", params, "-o", Dir() + "bj54.kml"}));
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::string info = OgrInfo(Dir() + "bj54.kml");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(POLYGON \(\(([0-9.]+) ([0-9.]+),)"))) << info;
  // The north-west corner of J50G003040, 116°26'15" 39°55'.
  const std::string out = Dir() + "proj.out";
  ASSERT_EQ(std::system(("echo 116.4375 39.916666666666667 | gdaltransform -output_xy "
                         "-s_srs '+proj=longlat +ellps=krass +towgs84=-15.8,150.3,80.1,0.5,-0.3,1.2,2.5' "
                         "-t_srs '+proj=longlat +ellps=GRS80 +towgs84=0,0,0' > " + ShellQuote(out)).c_str()),
            0);
  const std::vector<std::string> proj = Fields(std::regex_replace(ReadWhole(out), std::regex("[ \n]+"), ","));
  ASSERT_GE(proj.size(), 2u) << ReadWhole(out);
  EXPECT_NEAR(std::stod(m[1]), std::stod(proj[0]), 1e-9);  // about 0.1 mm
  EXPECT_NEAR(std::stod(m[2]), std::stod(proj[1]), 1e-9);
  EXPECT_GT(std::abs(std::stod(m[1]) - 116.4375), 1e-5) << "the corner moved";
  // The parameters must go from the sheets' datum to CGCS2000.
  const TRun wrong = RunCli(Sheets({"--datum", "xa80", "--params", params, "-o", Dir() + "xa80.kml"}));
  EXPECT_EQ(wrong.Status, 1);
  EXPECT_TRUE(Has(wrong.Err, "这里需要 西安80坐标系 → 2000国家大地坐标系 的")) << wrong.Err;
  EXPECT_EQ(RunCli(Sheets({"--params", params, "-o", Dir() + "p.gpkg"})).Status, 2);
}

TEST(GisCli, Refusals) {
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    const char* Says;
  };
  const std::string out = Dir() + "refused";
  const TCase cases[] = {
      {Sheets({"-o", out + ".kml"}), 1, "kml 的坐标是 WGS 84 经纬度"},
      {Sheets({"--datum", "xa80", "--format", "kml", "-o", out + ".kml"}), 1, "西安80坐标系的经纬度与 WGS 84 相差"},
      {Sheets({"--geometry", "plane", "-o", out + ".shp"}), 2, "--geometry plane 需要 --central-meridian"},
      {Sheets({"--geometry", "plane", "--central-meridian", "117", "-o", out + ".dxf"}), 2,
       "--geometry 只用于 shp、gpkg、fgb 和 tab"},
      {Sheets({"--geometry", "flat", "-o", out + ".shp"}), 1, "--geometry：'flat' 应为 degrees 或 plane"},
      {Sheets({"--encoding", "utf-8", "-o", out + ".gpkg"}), 2, "--encoding 只用于"},
      {Sheets({"--encoding", "big5", "-o", out + ".shp"}), 1, "--encoding：'big5' 应为 gbk 或 utf-8"},
      {Sheets({"--format", "dxf-plane", "-o", out + ".dxf"}), 2, "--central-meridian"},
      {Sheets({"--format", "gpkg", "-o", out + ".shp"}), 2, "与输出文件"},
      {Sheets({"--format", "shp"}), 2, "需要用 -o 指定输出文件"},
      {{"grid", "--range", "0,0,1000,500", "--step", "500,500", "-o", out + ".kml"}, 1, "kml"},
      {{"grid", "--range", "0,0,1000,500", "--step", "500,500", "--geometry", "degrees", "-o", out + ".shp"}, 1,
       "独立坐标系的图幅只有平面坐标"},
      {{"convert", "--to", "new", "J-50-5", "-o", out + ".svg", "--scale", "1:1万", "--datum", "bj54"}, 0, ""},
  };
  for (const TCase& c : cases) {
    const TRun r = RunCli(c.Args);
    EXPECT_EQ(r.Status, c.Status) << c.Args.back() << ": " << r.Err;
    EXPECT_TRUE(Has(r.Err, c.Says)) << r.Err;
  }
  for (const char* ext : {".kml", ".shp", ".shx", ".dbf", ".gpkg"}) EXPECT_FALSE(fs::exists(out + ext)) << ext;
}

}  // namespace
