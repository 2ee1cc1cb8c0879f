// GIS datasets of sheets through GDAL: ESRI Shapefile, GeoPackage, FlatGeobuf,
// KML and MapInfo TAB (its CoordSys from the system). Every sheet is one polygon feature with the attributes of the sheet
// table (number, scale, standard, extent, the four corners), and the dataset
// carries its coordinate reference system (crs.h).
//
// Field names are the sheet table's Chinese headers, except in a Shapefile,
// whose dBASE table holds names of at most ten ASCII bytes (NUMBER, SCALE,
// STANDARD, MIN_LON ... Y4). A Shapefile's attributes are GBK with a .cpg file
// that names the code page, or UTF-8 on request.
//
// The whole dataset is written into a temporary directory beside the target
// and moved into place only when it is complete; the files of an earlier
// Shapefile of the name (the .prj and .cpg included) are replaced together,
// and put back when a rename fails. Failures throw TIoError naming the file
// and the cause; an earlier dataset of the name is then left whole.
//
// The sheets of an independent grid have no system: no .prj, and in a
// GeoPackage the "undefined Cartesian" system (srs_id -1), never its default
// "undefined geographic" one, which readers would take for degrees.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/area.h"
#include "core/records.h"
#include "io/gis/crs.h"
#include "io/output/output_file.h"
#include "io/text/text_file.h"

namespace varnolix {

enum class TGdalFormat { Shapefile, GeoPackage, FlatGeobuf, Kml, MapInfoTab };

// The files that make up a Shapefile beside its .shp, the indexes that other
// programs put beside it included: all go and come together.
inline constexpr const char* kShapefileParts[] = {".shp", ".shx", ".dbf", ".prj", ".cpg", ".qpj", ".qix", ".sbn", ".sbx"};
// The files of a MapInfo table beside its .tab.
inline constexpr const char* kMapInfoParts[] = {".tab", ".dat", ".map", ".id", ".ind"};

// The files that writing a dataset of Format at Path replaces: for a
// Shapefile or a MapInfo table every file of the set beside the .shp or .tab
// (the indexes other programs keep there included, which go with the set),
// otherwise Path itself.
std::vector<std::string> DatasetFiles(TGdalFormat Format, const std::string& Path);

struct TGdalExportOptions {
  TGdalFormat Format = TGdalFormat::GeoPackage;
  TCrs Crs;                  // KML: ignored, always WGS 84
  bool ShapefileUtf8 = false;  // UTF-8 instead of GBK attributes
  // Standard sheets only: the geometry from the four projected corners
  // instead of the extent in degrees.
  bool PlaneGeometry = false;
  // Applied to every vertex of the degrees geometry (not to the attributes):
  // KML of an old datum carries its sheets to CGCS2000 this way. With
  // PlaneGeometry, to the clipped parts only: it takes them into the plane.
  std::function<TPlanePoint(const TPlanePoint& LonLat)> MoveVertex;
  // FlatGeobuf: GDAL keeps the spatial index in memory while it writes,
  // some hundred bytes a feature; without it the file streams.
  bool FlatGeobufIndex = true;
  // MapInfo TAB: the rectangle the coordinates lie in, which its integer grid
  // (about 4.3e9 steps a side) spans. Without it: the whole earth in degrees;
  // a zone's plane from 1,000 km west to 1,000 km east of its false easting
  // and from 2,000 km south to 10,000 km north; the undefined plane within
  // 10,000 km of its origin. A vertex outside it is refused, never moved.
  std::optional<TPlaneRange> Bounds;
  std::string Scale;     // the 比例尺 attribute, "1:10000"
  // Sheets of an area: three more attributes, 位置 (内图幅 or 边界图幅),
  // 图幅理论面积 and 范围内面积 (square metres); in a Shapefile POSITION,
  // SHEET_AREA and PART_AREA.
  bool AreaColumns = false;
  // With AreaColumns: a boundary sheet's geometry is the area's part in it
  // (degrees), for cutting data by sheet; the layer holds multipolygons.
  bool ClipGeometry = false;
  // Standard sheets outside an area: one more attribute, 图幅理论面积
  // (SHEET_AREA in a Shapefile), the sheet's area on this datum's ellipsoid
  // (square metres).
  std::optional<TDatum> SheetAreaDatum;
  std::string Standard;  // the 标准 attribute, "新" or "旧"
  // Shapefile: bytes of the longest 图幅号 in the file's encoding (see
  // ShapefileTextBytes), when known before the first sheet. The dBASE table
  // then gets its text fields exactly that wide and is written once; when not
  // known (0) its text fields are shrunk to their longest value at the end,
  // which rewrites the whole table.
  std::size_t NumberBytes = 0;
};

// Bytes that Text (UTF-8) takes in a Shapefile's table: its GBK form unless
// Utf8; 0 for text that GBK cannot hold.
inline std::size_t ShapefileTextBytes(std::string_view Text, bool Utf8) {
  bool ascii = true;
  for (const char c : Text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (Utf8 || ascii) return Text.size();
  TGbkConverter converter;
  std::string gbk;
  return converter.ToGbk(Text, gbk) ? gbk.size() : 0;
}

// The shapefile field names of the standard and the independent-grid
// attributes, in order, and the Chinese names of the other formats.
inline constexpr std::string_view kShapefileStandardFields =
    "NUMBER,SCALE,STANDARD,MIN_LON,MIN_LAT,MAX_LON,MAX_LAT,X1,Y1,X2,Y2,X3,Y3,X4,Y4";
inline constexpr std::string_view kStandardFields =
    "图幅号,比例尺,标准,最小经度,最小纬度,最大经度,最大纬度,X1,Y1,X2,Y2,X3,Y3,X4,Y4";
inline constexpr std::string_view kShapefileCustomFields = "NUMBER,MIN_X,MIN_Y,MAX_X,MAX_Y";
inline constexpr std::string_view kCustomFields = "图幅号,最小X,最小Y,最大X,最大Y";

// Streams sheets one at a time: construct, Add every sheet, Commit.
class TGdalSheetWriter {
 public:
  enum class TRecords { Standard, Custom };

  TGdalSheetWriter(const std::string& FileName, TRecords Records, const TGdalExportOptions& Options);
  ~TGdalSheetWriter();
  TGdalSheetWriter(const TGdalSheetWriter&) = delete;
  TGdalSheetWriter& operator=(const TGdalSheetWriter&) = delete;

  void Add(const TStandardMapUnion& Sheet);
  // A sheet of an area (AreaColumns); Part, when not null and ClipGeometry is
  // set, is its geometry instead of the sheet's extent.
  void Add(const TStandardMapUnion& Sheet, std::string_view Place, double SheetArea, double PartArea,
           const std::vector<TLonLatPolygon>* Part);
  void Add(const TCustomMapUnion& Sheet);
  // A plane sheet of an area (AreaColumns).
  void Add(const TCustomMapUnion& Sheet, std::string_view Place, double SheetArea, double PartArea);
  void Commit();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
};

}  // namespace varnolix
