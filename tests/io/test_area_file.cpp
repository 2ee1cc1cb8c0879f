// Area files through every vector driver the users keep boundaries in, with
// fixtures made by ogr2ogr from one small CSV of WKT.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "core/varnolix.h"
#include "external_reader.h"
#include "io/gis/area_file.h"
#include "io/output/output_file.h"
#include "io/text/text_file.h"
#include "io_test_support.h"

namespace varnolix {
namespace {

using test::Quote;
using test::RunReader;
using test::Spit;
using test::TTempDir;

// Two overlapping squares, the first with a hole, and a line: 甲 and 乙 are
// one area, their union.
const char* kCsv =
    "id,name,WKT\n"
    "1,甲,\"POLYGON ((116.1 39.6,116.5 39.6,116.5 39.9,116.1 39.9,116.1 39.6),"
    "(116.2 39.7,116.3 39.7,116.3 39.8,116.2 39.8,116.2 39.7))\"\n"
    "2,乙,\"POLYGON ((116.45 39.65,116.7 39.65,116.7 39.85,116.45 39.85,116.45 39.65))\"\n";

double AreaOf(const TAreaShape& S) {
  const TEllipsoidArea e(TDatum::Cgcs2000);
  double a = 0;
  for (const auto& p : S.Polygons) a += e.Polygon(p);
  return a;
}

double ExpectedArea() {
  const TEllipsoidArea e(TDatum::Cgcs2000);
  return e.Trapezoid(116.1, 39.6, 116.5, 39.9) - e.Trapezoid(116.2, 39.7, 116.3, 39.8) +
         e.Trapezoid(116.45, 39.65, 116.7, 39.85) - e.Trapezoid(116.45, 39.65, 116.5, 39.85);
}

class AreaFile : public ::testing::Test {
 protected:
  void SetUp() override { Spit(Dir / "area.csv", kCsv); }
  // ogr2ogr Args from the CSV into Name; fails the test when it fails.
  std::string Make(const std::string& Name, const std::string& Args, const std::string& From = "") {
    const std::string target = Dir / Name;
    const auto r = RunReader("ogr2ogr " + Args + " " + Quote(target) + " " + Quote(From.empty() ? Dir / "area.csv" : From));
    EXPECT_EQ(r.Status, 0) << r.Output;
    return target;
  }
  TAreaReadOptions Options(const std::string& Path) {
    TAreaReadOptions o;
    o.Path = Path;
    o.Datum = TDatum::Cgcs2000;
    return o;
  }
  // The message with which reading O is refused; empty, and the test failed,
  // when the file is read.
  static std::string RefusalOf(const TAreaReadOptions& O) {
    try {
      ReadAreaFile(O);
    } catch (const TIoError& e) {
      return e.what();
    }
    ADD_FAILURE() << O.Path << ": read without an error";
    return "";
  }
  TTempDir Dir;
};

TEST_F(AreaFile, EveryDriverGivesTheSameUnionWithItsHole) {
  struct TCase {
    const char* Name;
    const char* Args;
    bool NeedsCrs;
  };
  const std::vector<TCase> cases = {
      {"a.shp", "-f 'ESRI Shapefile' -a_srs EPSG:4490", false},
      {"a.gpkg", "-f GPKG -a_srs EPSG:4490", false},
      {"a.fgb", "-f FlatGeobuf -a_srs EPSG:4490", false},
      {"a.geojson", "-f GeoJSON -a_srs EPSG:4490", false},
      {"a.kml", "-f KML -a_srs EPSG:4326", false},
      {"a.tab", "-f 'MapInfo File' -a_srs EPSG:4490", false},
      {"a.mif", "-f 'MapInfo File' -dsco FORMAT=MIF -a_srs EPSG:4490", false},
      {"a.dxf", "-f DXF", true},
      {"b.csv", "-f CSV -lco GEOMETRY=AS_WKT", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TAreaReadOptions o = Options(Make(c.Name, c.Args));
    if (c.NeedsCrs) {
      EXPECT_THROW(ReadAreaFile(o), TIoError);
      o.AssumedCrs = TAreaCrs{4490, 0};
    }
    try {
      const TAreaFile f = ReadAreaFile(o);
      EXPECT_NEAR(AreaOf(f.Shape) / ExpectedArea(), 1, 1e-9);
      ASSERT_EQ(f.Shape.Polygons.size(), 1u);
      EXPECT_EQ(f.Shape.Polygons[0].size(), 2u) << "the hole is kept";
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// A boundary as CAD draws it: closed LWPOLYLINEs and R12 POLYLINEs (flag 70 =
// 1, the first vertex not repeated), which GDAL reads as lines. They are areas;
// an open polyline stays a line.
TEST_F(AreaFile, ClosedPolylinesOfADrawingAreAreas) {
  auto lwpolyline = [](const char* Flag, std::vector<std::pair<const char*, const char*>> Points) {
    std::string s = "0\nLWPOLYLINE\n8\n0\n90\n" + std::to_string(Points.size()) + "\n70\n" + Flag + "\n";
    for (const auto& [x, y] : Points) s += std::string("10\n") + x + "\n20\n" + y + "\n";
    return s;
  };
  std::string polyline = "0\nPOLYLINE\n8\n0\n66\n1\n70\n1\n";
  for (const auto& [x, y] : std::vector<std::pair<const char*, const char*>>{
           {"116.45", "39.65"}, {"116.7", "39.65"}, {"116.7", "39.85"}, {"116.45", "39.85"}})
    polyline += std::string("0\nVERTEX\n8\n0\n10\n") + x + "\n20\n" + y + "\n";
  polyline += "0\nSEQEND\n8\n0\n";
  Spit(Dir / "cad.dxf", "0\nSECTION\n2\nENTITIES\n" +
                            lwpolyline("1", {{"116.1", "39.6"}, {"116.5", "39.6"}, {"116.5", "39.9"}, {"116.1", "39.9"}}) +
                            polyline + lwpolyline("0", {{"116.0", "39.0"}, {"116.9", "39.0"}}) + "0\nENDSEC\n0\nEOF\n");
  TAreaReadOptions o = Options(Dir / "cad.dxf");
  o.AssumedCrs = TAreaCrs{4490, 0};
  const TAreaFile f = ReadAreaFile(o);
  EXPECT_EQ(f.Features, 3u);
  ASSERT_EQ(f.Shape.Polygons.size(), 1u) << "the two closed polylines are one area";
  EXPECT_EQ(f.Shape.Lines.size(), 1u) << "the open polyline";
  const TEllipsoidArea e(TDatum::Cgcs2000);
  EXPECT_NEAR(AreaOf(f.Shape) / (ExpectedArea() + e.Trapezoid(116.2, 39.7, 116.3, 39.8)), 1, 1e-9);
}

TEST_F(AreaFile, WhereSelectsFeaturesAndGbkShapefilesReadWithoutCpg) {
  const std::string shp = Make("g.shp", "-f 'ESRI Shapefile' -a_srs EPSG:4490 -lco ENCODING=CP936");
  std::filesystem::remove(Dir / "g.cpg");
  TAreaReadOptions o = Options(shp);
  o.Where = "name = '乙'";
  const TAreaFile f = ReadAreaFile(o);
  EXPECT_EQ(f.Features, 1u);
  const TEllipsoidArea e(TDatum::Cgcs2000);
  EXPECT_NEAR(AreaOf(f.Shape) / e.Trapezoid(116.45, 39.65, 116.7, 39.85), 1, 1e-9);

  // A CSV of WKT saved in GBK, as Chinese Excel saves it: the filter finds 乙.
  TGbkConverter converter;
  std::string gbk;
  ASSERT_TRUE(converter.ToGbk(kCsv, gbk));
  Spit(Dir / "gbk.csv", gbk);
  TAreaReadOptions c = Options(Dir / "gbk.csv");
  c.AssumedCrs = TAreaCrs{4490, 0};
  c.Where = "name = '乙'";
  const TAreaFile g = ReadAreaFile(c);
  EXPECT_EQ(g.Features, 1u);
  EXPECT_NEAR(AreaOf(g.Shape) / e.Trapezoid(116.45, 39.65, 116.7, 39.85), 1, 1e-9);
}

TEST_F(AreaFile, ClearErrorsNameTheFileLayerAndFeature) {
  const std::string gpkg = Make("e.gpkg", "-f GPKG -a_srs EPSG:4490 -nln county");
  struct TCase {
    const char* What;
    std::function<void(TAreaReadOptions&)> Change;
    const char* Expected;
  };
  const std::vector<TCase> cases = {
      {"missing file", [&](TAreaReadOptions& o) { o.Path = Dir / "none.shp"; }, "文件不存在"},
      {"not a vector file", [&](TAreaReadOptions& o) { o.Path = Dir / "junk.shp"; Spit(o.Path, "junk"); }, "无法"},
      {"missing layer", [](TAreaReadOptions& o) { o.Layer = "towns"; }, "没有名为 towns 的图层（有：county）"},
      {"bad filter", [](TAreaReadOptions& o) { o.Where = "name = = 1"; }, "筛选条件 name = = 1 无效"},
      {"unknown field", [](TAreaReadOptions& o) { o.Where = "nosuch = 1"; }, "筛选条件 nosuch = 1 无效"},
      {"empty selection", [](TAreaReadOptions& o) { o.Where = "id = 99"; }, "没有选中任何要素"},
      {"another datum without parameters", [](TAreaReadOptions& o) { o.Datum = TDatum::Xian1980; }, "--params"},
      {"negative buffer", [](TAreaReadOptions& o) { o.BufferM = -1; }, "--buffer"},
      {"a buffer beyond the zone", [](TAreaReadOptions& o) { o.BufferM = 1e6; },
       "加宽 1000000 米后的范围超出中央经线 117° 的高斯-克吕格投影带"},
      {"a CSV without a WKT column",
       [&](TAreaReadOptions& o) {
         o.Path = Dir / "lonlat.csv";
         Spit(o.Path, "id,lon,lat\n1,116.6,39.05\n");
         o.AssumedCrs = TAreaCrs{4490, 0};
       },
       "CSV 的几何要写成 WKT 文字，放在名为 WKT、geometry 或 geom 的列中"},
  };
  for (const auto& c : cases) {
    TAreaReadOptions o = Options(gpkg);
    c.Change(o);
    const std::string refusal = RefusalOf(o);
    EXPECT_NE(refusal.find(c.Expected), std::string::npos) << c.What << ": " << refusal;
    EXPECT_NE(refusal.find("范围文件"), std::string::npos) << c.What << ": " << refusal;
  }
  // Coordinates outside the system, named with their feature.
  Spit(Dir / "far.csv", "id,WKT\n7,\"POINT (116 95)\"\n");
  TAreaReadOptions o = Options(Dir / "far.csv");
  o.AssumedCrs = TAreaCrs{4490, 0};
  const std::string far = RefusalOf(o);
  EXPECT_NE(far.find("要素 1"), std::string::npos) << far;
  EXPECT_NE(far.find("116,95"), std::string::npos) << far;
  // A datum the tool does not have.
  o = Options(Make("nad.gpkg", "-f GPKG -a_srs EPSG:4269"));
  EXPECT_THROW(ReadAreaFile(o), TIoError);
}

TEST_F(AreaFile, AMissingCompanionFileIsNamed) {
  struct TCase {
    const char* Name;
    const char* Args;
    std::vector<const char*> Removed;
    const char* Expected;
  };
  const std::vector<TCase> cases = {
      {"s.shp", "-f 'ESRI Shapefile' -a_srs EPSG:4490", {".shx"}, "缺少同名的 s.shx"},
      {"t.tab", "-f 'MapInfo File' -a_srs EPSG:4490", {".map"}, "缺少同名的 t.map"},
      {"u.tab", "-f 'MapInfo File' -a_srs EPSG:4490", {".dat", ".id"}, "缺少同名的 u.dat、u.id"},
  };
  for (const auto& c : cases) {
    const std::string path = Make(c.Name, c.Args);
    for (const char* e : c.Removed) ASSERT_TRUE(std::filesystem::remove(std::filesystem::path(path).replace_extension(e))) << e;
    const std::string refusal = RefusalOf(Options(path));
    EXPECT_NE(refusal.find(c.Expected), std::string::npos) << c.Name << ": " << refusal;
  }
}

// The geodetic MIF the tool writes names no datum (CoordSys Earth Projection
// 1, 0): --area-crs says which it is.
TEST_F(AreaFile, AMifWithoutADatumIsReadInTheSystemGiven) {
  const std::string mif = Make("d.mif", "-f 'MapInfo File' -dsco FORMAT=MIF -a_srs EPSG:4490");
  std::string text = test::Slurp(mif);
  const auto at = text.find("CoordSys");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, text.find('\n', at) - at, "CoordSys Earth Projection 1, 0");
  Spit(mif, text);
  TAreaReadOptions o = Options(mif);
  const std::string refusal = RefusalOf(o);
  EXPECT_NE(refusal.find("没有大地基准"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("--area-crs"), std::string::npos) << refusal;
  o.AssumedCrs = TAreaCrs{4490, 0};
  const TAreaFile f = ReadAreaFile(o);
  EXPECT_NEAR(AreaOf(f.Shape) / ExpectedArea(), 1, 1e-9);
}

TEST_F(AreaFile, SelfIntersectingRingsAreRepairedAndSaid) {
  Spit(Dir / "bow.csv", "id,WKT\n1,\"POLYGON ((116 39,116.2 39.2,116.2 39,116 39.2,116 39))\"\n");
  TAreaReadOptions o = Options(Dir / "bow.csv");
  o.AssumedCrs = TAreaCrs{4490, 0};
  const TAreaFile f = ReadAreaFile(o);
  ASSERT_FALSE(f.Notes.empty());
  EXPECT_NE(f.Notes.back().find("make-valid"), std::string::npos);
  const TEllipsoidArea e(TDatum::Cgcs2000);
  // Two triangles meeting at the crossing: half the square.
  EXPECT_NEAR(AreaOf(f.Shape) / (e.Trapezoid(116, 39, 116.2, 39.2) / 2), 1, 1e-3);
}

TEST_F(AreaFile, APlaneFileAndTheSameAreaInDegreesGiveTheSameSheets) {
  // A county-sized polygon straight in the CGCS2000 3° plane on 117°E, with and
  // without the zone prefix, and the same polygon taken to degrees by PROJ.
  Spit(Dir / "plane.csv",
       "id,WKT\n1,\"POLYGON ((470000 4390000,520000 4385000,535000 4430000,495000 4452000,468000 4420000,"
       "470000 4390000))\"\n");
  Spit(Dir / "prefixed.csv",
       "id,WKT\n1,\"POLYGON ((39470000 4390000,39520000 4385000,39535000 4430000,39495000 4452000,"
       "39468000 4420000,39470000 4390000))\"\n");
  const std::string plane = Make("plane.gpkg", "-f GPKG -a_srs EPSG:4548", Dir / "plane.csv");
  const std::string prefixed = Make("prefixed.gpkg", "-f GPKG -a_srs EPSG:4527", Dir / "prefixed.csv");
  const std::string degrees =
      Make("degrees.gpkg", "-f GPKG -s_srs EPSG:4548 -t_srs EPSG:4490 -segmentize 50", Dir / "plane.csv");
  TAreaReadOptions noCrs = Options(Dir / "plane.csv");
  noCrs.AssumedCrs = TAreaCrs{0, 117};
  // A custom transverse Mercator (a local meridian, no datum name) in the
  // same place: the plane shifted to 116.5°E.
  const std::string custom = Make("custom.gpkg",
                                  "-f GPKG -s_srs EPSG:4548 -t_srs '+proj=tmerc +lat_0=0 +lon_0=116.5 +k=1 "
                                  "+x_0=500000 +y_0=0 +ellps=GRS80 +units=m +no_defs' -segmentize 50",
                                  Dir / "plane.csv");
  std::vector<std::vector<std::string>> lists;
  for (const TAreaReadOptions& o : {Options(plane), Options(prefixed), Options(degrees), noCrs, Options(custom)}) {
    const TAreaFile f = ReadAreaFile(o);
    const TAreaCoverage cov(f.Shape, 6, true, {true, TDatum::Cgcs2000, 0});
    std::vector<std::string> names;
    cov.ForEach([&](const TCoveredSheet& s) {
      names.push_back(cov.Grid().SheetAt(s.Index).Name + (s.Place == TSheetPlace::Inner ? "内" : "边"));
    });
    lists.push_back(names);
  }
  ASSERT_GT(lists[0].size(), 20u);
  for (std::size_t i = 1; i < lists.size(); ++i) EXPECT_EQ(lists[i], lists[0]) << i;
}

TEST_F(AreaFile, LinesAndPointsWidenedOnTheGround) {
  Spit(Dir / "road.csv", "id,WKT\n1,\"LINESTRING (116.1 39.6,116.4 39.7)\"\n2,\"POINT (116.6 39.8)\"\n");
  TAreaReadOptions o = Options(Dir / "road.csv");
  o.AssumedCrs = TAreaCrs{4490, 0};
  const TAreaFile thin = ReadAreaFile(o);
  EXPECT_EQ(thin.Shape.Lines.size(), 1u);
  EXPECT_EQ(thin.Shape.Points.size(), 1u);
  o.BufferM = 100;
  const TAreaFile wide = ReadAreaFile(o);
  EXPECT_TRUE(wide.Shape.Lines.empty());
  ASSERT_EQ(wide.Shape.Polygons.size(), 2u);
  // The point's disc: pi r^2 within the polygonal circle's shortfall.
  double disc = 0;
  const TEllipsoidArea e(TDatum::Cgcs2000);
  for (const auto& p : wide.Shape.Polygons) disc = std::min(disc == 0 ? 1e300 : disc, e.Polygon(p));
  EXPECT_NEAR(disc / (std::numbers::pi * 100 * 100), 1, 0.01);

}

TEST_F(AreaFile, AnotherDatumNeedsSevenParametersFromIt) {
  const std::string bj = Make("bj.gpkg", "-f GPKG -oo KEEP_GEOM_COLUMNS=NO -a_srs EPSG:4214");
  TAreaReadOptions o = Options(bj);
  EXPECT_THROW(ReadAreaFile(o), TIoError);
  // Parameters of the wrong start are refused as well.
  o.Params = TSevenParameters{};
  o.ParamsFrom = TDatum::Xian1980;
  EXPECT_THROW(ReadAreaFile(o), TIoError);
  // From Beijing 1954: every vertex goes through the transformation, here
  // the ellipsoid change alone (zero parameters), which moves a point at
  // 39.6 N by some tens of metres and keeps the area within 1e-4.
  o.ParamsFrom = TDatum::Beijing1954;
  const TAreaFile f = ReadAreaFile(o);
  ASSERT_FALSE(f.Notes.empty());
  EXPECT_NE(f.Notes.back().find("七参数"), std::string::npos);
  const TLonLat p = f.Shape.Polygons.at(0).at(0).at(0);
  const TGeodeticPosition direct =
      TransformBetweenDatums({116.1, 39.6, 0}, TDatum::Beijing1954, TDatum::Cgcs2000, TSevenParameters{});
  bool found = false;
  for (const auto& q : f.Shape.Polygons[0][0]) found = found || (std::abs(q.Lon - direct.LonDeg) < 1e-12 &&
                                                                 std::abs(q.Lat - direct.LatDeg) < 1e-12);
  EXPECT_TRUE(found) << p.Lon << "," << p.Lat;
  EXPECT_NEAR(AreaOf(f.Shape) / ExpectedArea(), 1, 1e-4);
}

TEST_F(AreaFile, APolygonWidenedOnTheGroundGrowsByItsPerimeterTimesTheDistance) {
  Spit(Dir / "sq.csv", "id,WKT\n1,\"POLYGON ((500000 4400000,501000 4400000,501000 4401000,500000 4401000,500000 4400000))\"\n");
  TAreaReadOptions o = Options(Make("sq.gpkg", "-f GPKG -oo KEEP_GEOM_COLUMNS=NO -a_srs EPSG:4548", Dir / "sq.csv"));
  const double plain = AreaOf(ReadAreaFile(o).Shape);
  o.BufferM = 10;
  const double wide = AreaOf(ReadAreaFile(o).Shape);
  // 4 km of perimeter times 10 m, and the rounded corners (pi 10^2); the
  // plane's scale on its central meridian is 1.
  EXPECT_NEAR(wide - plain, 40000 + std::numbers::pi * 100, 5);
}

TEST(AreaClipper, CutsTheAreaBySheet) {
  TAreaShape s;
  s.Polygons.push_back({{{116.1, 39.6}, {116.5, 39.6}, {116.5, 39.9}, {116.1, 39.9}},
                        {{116.2, 39.7}, {116.3, 39.7}, {116.3, 39.8}, {116.2, 39.8}}});
  const TAreaClipper clip(s);
  const TEllipsoidArea e(TDatum::Cgcs2000);
  const auto parts = clip.Clip(116.0, 39.75, 116.25, 40.0);
  double a = 0;
  for (const auto& p : parts) a += e.Polygon(p);
  EXPECT_NEAR(a, e.Trapezoid(116.1, 39.75, 116.25, 39.9) - e.Trapezoid(116.2, 39.75, 116.25, 39.8), 1e-3);
  EXPECT_TRUE(clip.Clip(117, 39, 117.1, 39.1).empty());
}

}  // namespace
}  // namespace varnolix
