// The GIS datasets read back by GDAL's own readers (ogrinfo, gdalsrsinfo).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "core/angles.h"
#include "core/sheets.h"
#include "io/gis/crs.h"
#include "io/gis/gdal_export.h"
#include "external_reader.h"
#include "io_test_support.h"

using namespace varnolix;
using varnolix::test::Quote;
using varnolix::test::RunReader;
using varnolix::test::Slurp;
using varnolix::test::Spit;
using varnolix::test::TTempDir;
namespace fs = std::filesystem;

namespace {

// J50G003040 and the sheet south of it, corners on 117°E in 3° zones.
TStandardMapUnions TwoSheets(TDatum Datum = TDatum::Beijing1954) {
  const TGeoRect rect{{116, 27, 0}, {39, 51, 0}, {116, 28, 0}, {39, 54, 0}};
  return GenerateStandardSheets(rect, 6, true, {true, Datum, 117});
}

TGdalExportOptions Options(TGdalFormat Format, TCrs Crs = GeographicCrs(TDatum::Beijing1954)) {
  TGdalExportOptions o;
  o.Format = Format;
  o.Crs = std::move(Crs);
  o.Scale = "1:10000";
  o.Standard = "新";
  return o;
}

void Write(const std::string& Path, const TStandardMapUnions& Sheets, const TGdalExportOptions& O) {
  TGdalSheetWriter w(Path, TGdalSheetWriter::TRecords::Standard, O);
  for (const auto& column : Sheets)
    for (const auto& s : column) w.Add(s);
  w.Commit();
}

std::string OgrInfo(const std::string& Path, const std::string& Flags = "-al") {
  const auto r = RunReader("ogrinfo -ro " + Flags + " " + Quote(Path));
  EXPECT_EQ(r.Status, 0) << r.Output;
  return r.Output;
}

bool Has(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

std::set<std::string> FilesIn(const fs::path& Dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(Dir)) names.insert(e.path().filename().string());
  return names;
}

// Every format: the count, the first feature's number, Chinese attribute and
// geometry, and the CRS, as ogrinfo reads them.
TEST(GdalExport, EveryFormatReadBackByOgrinfo) {
  struct TCase {
    TGdalFormat Format;
    const char* File;
    const char* NumberField;   // as ogrinfo prints the field
    const char* StandardField;
    const char* Crs;           // a line of the CRS that ogrinfo prints
  };
  const TCase cases[] = {
      {TGdalFormat::Shapefile, "s.shp", "NUMBER (String) = ", "STANDARD (String) = ", "ID[\"EPSG\",4214]]"},
      {TGdalFormat::GeoPackage, "s.gpkg", "图幅号 (String) = ", "标准 (String) = ", "ID[\"EPSG\",4214]]"},
      {TGdalFormat::FlatGeobuf, "s.fgb", "图幅号 (String) = ", "标准 (String) = ", "ID[\"EPSG\",4214]]"},
      {TGdalFormat::Kml, "s.kml", "Name (String) = ", "标准 (String) = ", "ID[\"EPSG\",4326]]"},
  };
  const TStandardMapUnions sheets = TwoSheets();
  const TStandardMapUnion& first = sheets.at(0).at(0);
  ASSERT_EQ(first.Name, "J50G003040");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    TTempDir dir;
    Write(dir / c.File, sheets, Options(c.Format));
    const std::string info = OgrInfo(dir / c.File);
    EXPECT_TRUE(Has(info, "Feature Count: 2")) << info;
    EXPECT_TRUE(Has(info, c.Crs)) << info;
    EXPECT_TRUE(Has(info, std::string(c.NumberField) + "J50G003040")) << info;
    EXPECT_TRUE(Has(info, std::string(c.StandardField) + "新")) << info;
    EXPECT_TRUE(Has(info, "1:10000")) << info;
    // The extent in degrees, from the north-west corner clockwise.
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(POLYGON \(\(116\.4375 39\.91666666666\d* ?,?\s*116\.5 39\.91666)")))
        << info;
    if (c.Format != TGdalFormat::Kml) {
      EXPECT_TRUE(Has(info, "GEOGCRS[\"Beijing 1954\"")) << info;
      // The upper-left corner as the sheet table holds it.
      EXPECT_TRUE(Has(info, "X1 (Real) = 39451906.67")) << info;
    }
  }
}

// The CRS of each datum, geographic and plane, named as the EPSG registry
// names it; a meridian that is not a zone's centre gets a transverse Mercator.
TEST(GdalExport, CrsOfEveryDatumNamedByGdal) {
  struct TCase {
    TDatum Datum;
    TCrs Crs;
    const char* Name;  // the first line ogrinfo prints of the CRS
    const char* Code;
  };
  const TCase cases[] = {
      {TDatum::Beijing1954, GeographicCrs(TDatum::Beijing1954), "GEOGCRS[\"Beijing 1954\"", "ID[\"EPSG\",4214]]"},
      {TDatum::Xian1980, GeographicCrs(TDatum::Xian1980), "GEOGCRS[\"Xian 1980\"", "ID[\"EPSG\",4610]]"},
      {TDatum::Cgcs2000, GeographicCrs(TDatum::Cgcs2000), "GEOGCRS[\"China Geodetic Coordinate System 2000\"",
       "ID[\"EPSG\",4490]]"},
      {TDatum::Beijing1954, PlaneCrs(TDatum::Beijing1954, true, 117, 0, 0),
       "PROJCRS[\"Beijing 1954 / 3-degree Gauss-Kruger zone 39\"", "ID[\"EPSG\",2415]]"},
      {TDatum::Xian1980, PlaneCrs(TDatum::Xian1980, false, 117, 0, 0), "PROJCRS[\"Xian 1980 / Gauss-Kruger zone 20\"",
       "ID[\"EPSG\",2334]]"},
      // The zone prefix omitted: the registry's system without it.
      {TDatum::Cgcs2000, PlaneCrs(TDatum::Cgcs2000, true, 117, 39'000'000, 0),
       "PROJCRS[\"CGCS2000 / 3-degree Gauss-Kruger CM 117E\"", "ID[\"EPSG\",4548]]"},
      {TDatum::Xian1980, PlaneCrs(TDatum::Xian1980, true, 117.5, 0, 0),
       "PROJCRS[\"Xian 1980 / Gauss-Kruger CM 117.5E (false easting 39500000 m, false northing 0 m)\"",
       "BASEGEOGCRS[\"Xian 1980\""},
      // Both large amounts omitted: the name in plain metres, as the CSV writes them.
      {TDatum::Beijing1954, PlaneCrs(TDatum::Beijing1954, true, 117, 39'000'000, 4'000'000),
       "PROJCRS[\"Beijing 1954 / Gauss-Kruger CM 117E (false easting 500000 m, false northing -4000000 m)\"",
       "BASEGEOGCRS[\"Beijing 1954\""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempDir dir;
    TGdalExportOptions o = Options(TGdalFormat::GeoPackage, c.Crs);
    o.PlaneGeometry = !(c.Crs.Kind == TCrs::TKind::Epsg && c.Crs.Epsg == GeographicEpsg(c.Datum));
    Write(dir / "c.gpkg", TwoSheets(c.Datum), o);
    const std::string info = OgrInfo(dir / "c.gpkg", "-al -so");
    EXPECT_TRUE(Has(info, c.Name)) << info;
    EXPECT_TRUE(Has(info, c.Code)) << info;
  }
  // The custom system is the projection of the corners: its parameters.
  TTempDir dir;
  TGdalExportOptions o = Options(TGdalFormat::GeoPackage, PlaneCrs(TDatum::Xian1980, true, 117.5, 500, -20));
  o.PlaneGeometry = true;
  Write(dir / "c.gpkg", TwoSheets(TDatum::Xian1980), o);
  const std::string info = OgrInfo(dir / "c.gpkg", "-al -so");
  EXPECT_TRUE(Has(info, "PARAMETER[\"Longitude of natural origin\",117.5,")) << info;
  EXPECT_TRUE(Has(info, "PARAMETER[\"False easting\",39499500,")) << info;
  EXPECT_TRUE(Has(info, "PARAMETER[\"False northing\",20,")) << info;
}

// Every series of Gauss-Krüger codes, first and last zone, against the
// definition GDAL's registry gives for the code.
TEST(GdalExport, GaussKrugerCodesAgreeWithTheRegistry) {
  struct TSeries {
    TDatum Datum;
    const char* Ellipsoid;
  };
  for (const TSeries& s : {TSeries{TDatum::Beijing1954, "krass"}, TSeries{TDatum::Xian1980, "IAU76"},
                           TSeries{TDatum::Cgcs2000, "GRS80"}})
    for (bool three : {true, false})
      for (bool prefix : {true, false})
        for (double cm : {75.0, 135.0}) {
          const int code = GaussKrugerEpsg(GeographicEpsg(s.Datum), three, cm, prefix);
          SCOPED_TRACE(code);
          ASSERT_NE(code, 0);
          const auto r = RunReader("gdalsrsinfo -o proj4 EPSG:" + std::to_string(code));
          const double fe = prefix ? FalseEasting(cm, three) : 500'000;
          EXPECT_TRUE(Has(r.Output, "+lon_0=" + std::to_string(static_cast<int>(cm)) + " ")) << r.Output;
          EXPECT_TRUE(Has(r.Output, "+x_0=" + std::to_string(static_cast<long>(fe)) + " ")) << r.Output;
          EXPECT_TRUE(Has(r.Output, std::string("+ellps=") + s.Ellipsoid + " ")) << r.Output;
        }
  // Not a zone's centre, or outside the registry's zones: no code.
  EXPECT_EQ(GaussKrugerEpsg(kEpsgBeijing1954, true, 117.5, true), 0);
  EXPECT_EQ(GaussKrugerEpsg(kEpsgBeijing1954, false, 114, true), 0);
  EXPECT_EQ(GaussKrugerEpsg(kEpsgCgcs2000, true, 72, true), 0);
  EXPECT_EQ(GaussKrugerEpsg(kEpsgCgcs2000, true, 138, false), 0);
  EXPECT_EQ(PlaneCrs(TDatum::Beijing1954, true, 117, 0, 5).Kind, TCrs::TKind::TransverseMercator);
}

TCustomMapUnions ChineseGrid() {
  TCustomMapUnions grid(1);
  grid[0].push_back({"东区1-1", 500, 1000, 1000, 1500});
  grid[0].push_back({"东区1-2", 1000, 1000, 1500, 1500});
  return grid;
}

void WriteCustom(const std::string& Path, const TCustomMapUnions& Grid, const TGdalExportOptions& O) {
  TGdalSheetWriter w(Path, TGdalSheetWriter::TRecords::Custom, O);
  for (const auto& row : Grid)
    for (const auto& s : row) w.Add(s);
  w.Commit();
}

// A Shapefile's table in GBK with a .cpg by default, in UTF-8 on request; the
// independent grid without a .prj.
TEST(GdalExport, ShapefileEncodings) {
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "utf-8" : "gbk");
    TTempDir dir;
    TGdalExportOptions o = Options(TGdalFormat::Shapefile, TCrs{});
    o.ShapefileUtf8 = utf8;
    WriteCustom(dir / "g.shp", ChineseGrid(), o);
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"g.cpg", "g.dbf", "g.shp", "g.shx"}));
    EXPECT_EQ(Slurp(dir / "g.cpg"), utf8 ? "UTF-8" : "CP936");
    const std::string dbf = Slurp(dir / "g.dbf");
    EXPECT_TRUE(Has(dbf, utf8 ? "东区1-1" : "\xB6\xAB\xC7\xF8" "1-1")) << "东区 in the table's code page";
    const std::string info = OgrInfo(dir / "g.shp");
    EXPECT_TRUE(Has(info, "NUMBER (String) = 东区1-1")) << info;
    EXPECT_TRUE(Has(info, "MAX_Y (Real) = 1500")) << info;
    EXPECT_TRUE(Has(info, "POLYGON ((500 1500,1000 1500,1000 1000,500 1000,500 1500))")) << info;
    EXPECT_TRUE(Has(info, "Layer SRS WKT:\n(unknown)")) << info;
  }
}

// Widths given in advance make the same table as the widths shrunk after the
// last sheet: ogrinfo sees the same fields, in GBK (东 is two bytes) and in
// UTF-8 (three), for the standard sheets (old numbers of unequal length) and
// an independent grid; and the table is written once, as long as the other.
TEST(GdalExport, ShapefileFieldWidthsGivenInAdvanceAreThoseShrunkAtTheEnd) {
  const TGeoRect rect{{116, 0, 0}, {39, 0, 0}, {117, 0, 0}, {40, 0, 0}};
  const TStandardMapUnions old = GenerateStandardSheets(rect, 3, false, {true, TDatum::Beijing1954, 117});
  ASSERT_EQ(old.at(0).at(0).Name, "J-50-5");  // to J-50-30: 6 and 7 bytes
  for (const bool utf8 : {false, true})
    for (const bool custom : {false, true}) {
      SCOPED_TRACE(std::string(utf8 ? "utf-8" : "gbk") + (custom ? ", independent grid" : ", standard"));
      TTempDir dir;
      TGdalExportOptions o = Options(TGdalFormat::Shapefile, custom ? TCrs{} : GeographicCrs(TDatum::Beijing1954));
      o.ShapefileUtf8 = utf8;
      o.Standard = "旧";
      std::string layers[2], tables[2];
      for (const bool advance : {false, true}) {
        o.NumberBytes = advance ? ShapefileTextBytes(custom ? "东区1-1" : "J-50-30", utf8) : 0;
        const fs::path file = dir / (advance ? "a.shp" : "b.shp");
        custom ? WriteCustom(file, ChineseGrid(), o) : Write(file, old, o);
        const std::string info = OgrInfo(file, "-so -al");
        layers[advance] = info.substr(info.find("Layer SRS WKT"));
        tables[advance] = Slurp(fs::path(file).replace_extension(".dbf"));
      }
      EXPECT_EQ(layers[1], layers[0]);
      EXPECT_TRUE(Has(layers[1], custom ? (utf8 ? "NUMBER: String (9.0)" : "NUMBER: String (7.0)")
                                        : "NUMBER: String (7.0)"))
          << layers[1];
      if (!custom) {
        EXPECT_TRUE(Has(layers[1], utf8 ? "STANDARD: String (3.0)" : "STANDARD: String (2.0)")) << layers[1];
      }
      EXPECT_EQ(tables[1].size(), tables[0].size());
    }
  // A number longer than the width given is refused, not cut.
  TTempDir dir;
  TGdalExportOptions o = Options(TGdalFormat::Shapefile, TCrs{});
  o.NumberBytes = 3;
  TGdalSheetWriter w(dir / "c.shp", TGdalSheetWriter::TRecords::Custom, o);
  w.Add(TCustomMapUnion{"abc", 0, 0, 1, 1});
  EXPECT_THROW(w.Add(TCustomMapUnion{"abcd", 0, 0, 1, 1}), TIoError);
}

// A new dataset replaces all the files of an earlier one, the .prj it no
// longer has included; a failed one leaves them all as they were.
TEST(GdalExport, ShapefileReplacedWholeOrNotAtAll) {
  TTempDir dir;
  Write(dir / "m.shp", TwoSheets(), Options(TGdalFormat::Shapefile));
  Spit(dir / "m.qix", "an index of the earlier dataset");
  ASSERT_TRUE(fs::exists(dir / "m.prj"));
  std::map<std::string, std::string> earlier;
  for (const std::string& f : FilesIn(dir.Path())) earlier[f] = Slurp(dir / f);

  {
    TGdalSheetWriter w(dir / "m.shp", TGdalSheetWriter::TRecords::Custom, Options(TGdalFormat::Shapefile, TCrs{}));
    w.Add(ChineseGrid()[0][0]);
    TCustomMapUnion bad{"\xF0\x9F\x98\x80", 0, 0, 1, 1};  // an emoji: no GBK for it
    EXPECT_THROW(w.Add(bad), TIoError);
  }
  EXPECT_EQ(FilesIn(dir.Path()).size(), earlier.size()) << "no temporary files left";
  for (const auto& [f, bytes] : earlier) EXPECT_EQ(Slurp(dir / f), bytes) << f;

  WriteCustom(dir / "m.shp", ChineseGrid(), Options(TGdalFormat::Shapefile, TCrs{}));
  EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"m.cpg", "m.dbf", "m.shp", "m.shx"}));
  const std::string info = OgrInfo(dir / "m.shp");
  EXPECT_TRUE(Has(info, "Feature Count: 2")) << info;
  EXPECT_FALSE(Has(info, "Beijing")) << info;
}

TEST(GdalExport, RefusesWhatItCannotStore) {
  TTempDir dir;
  const std::string longName(255, 'N');
  for (TGdalFormat f : {TGdalFormat::Shapefile}) {
    TGdalSheetWriter w(dir / "l.shp", TGdalSheetWriter::TRecords::Custom, Options(f, TCrs{}));
    try {
      w.Add(TCustomMapUnion{longName, 0, 0, 1, 1});
      ADD_FAILURE() << "a name of 255 bytes was written";
    } catch (const TIoError& e) {
      EXPECT_TRUE(Has(e.what(), "超过 Shapefile 字段的 254 字节")) << e.what();
    }
  }
  TGdalSheetWriter w(dir / "k.gpkg", TGdalSheetWriter::TRecords::Standard, Options(TGdalFormat::GeoPackage));
  EXPECT_THROW(w.Add(TCustomMapUnion{"a", 0, 0, 1, 1}), TIoError);
  // A directory of the target's name is not replaced.
  fs::create_directory(dir / "d.gpkg");
  EXPECT_THROW(TGdalSheetWriter(dir / "d.gpkg", TGdalSheetWriter::TRecords::Standard, Options(TGdalFormat::GeoPackage)),
               TIoError);
}

}  // namespace
