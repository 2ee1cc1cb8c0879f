#include "io/sinks/format_table.h"

#include <algorithm>

#include "io/sinks/sinks.h"

namespace varnolix {

namespace {

using enum TFormatUse;

TFormatInfo Row(std::string_view Name, std::string_view Title, std::vector<std::string_view> Extensions,
                std::vector<TFormatUse> Uses, std::unique_ptr<ISheetSink> (*NewSink)()) {
  TFormatInfo f;
  f.Name = Name;
  f.Title = Title;
  f.Extensions = std::move(Extensions);
  f.Uses = std::move(Uses);
  f.NewSink = NewSink;
  return f;
}

// The properties of a row beyond its name, uses and sink.
TFormatInfo&& File(TFormatInfo&& F) { return F.NeedsFile = true, std::move(F); }
TFormatInfo&& Meridian(TFormatInfo&& F) { return F.NeedsMeridianForStandardSheets = true, std::move(F); }
TFormatInfo&& Gis(TFormatInfo&& F) { return F.NeedsGisModule = true, std::move(F); }
TFormatInfo&& Geometry(TFormatInfo&& F) { return F.TakesGeometry = true, std::move(F); }
TFormatInfo&& Params(TFormatInfo&& F) { return F.TakesParams = true, std::move(F); }
TFormatInfo&& Clips(TFormatInfo&& F) { return F.Clips = true, std::move(F); }
TFormatInfo&& NoAreaColumns(TFormatInfo&& F) { return F.AreaColumns = false, std::move(F); }
TFormatInfo&& SheetArea(TFormatInfo&& F) { return F.SheetAreaColumn = true, std::move(F); }
TFormatInfo&& Encodings(TFormatInfo&& F, std::vector<std::string_view> E) {
  F.Encodings = std::move(E);
  return std::move(F);
}

std::vector<TFormatInfo> MakeTable() {
  // One row per format: a new format is one more row and the file of its
  // sink. utf-8-bom and gbk are the two forms of CSV that Chinese Excel
  // opens correctly; a Shapefile's table is GBK by default, which ArcGIS and
  // SuperMap in China read, and its .cpg names the code page either way.
  std::vector<TFormatInfo> t;
  t.push_back(SheetArea(Encodings(Row("csv", "CSV 文本", {".csv"}, {StandardSheets, PlaneGrid, Table},
                                      [] { return NewCsvSink(); }),
                                  {"utf-8", "utf-8-bom", "gbk"})));
  t.push_back(NoAreaColumns(Row("geojson", "GeoJSON", {".geojson", ".json"}, {StandardSheets},
                                [] { return NewGeoJsonSink(); })));
  t.push_back(SheetArea(File(Row("mif", "MapInfo MIF/MID（经纬度）", {".mif"}, {StandardSheets},
                                 [] { return NewMifSink(false); }))));
  t.push_back(SheetArea(Meridian(File(Row("mif-plane", "MapInfo MIF/MID（平面坐标）", {".mif"},
                                          {StandardSheets, PlaneGrid}, [] { return NewMifSink(true); })))));
  t.push_back(SheetArea(File(Row("xls", "Excel 97-2003 工作簿", {".xls"}, {StandardSheets, PlaneGrid},
                       [] { return NewWorkbookSink(TWorkbookKind::Xls); }))));
  t.push_back(SheetArea(File(Row("xlsx", "Excel 工作簿", {".xlsx"}, {StandardSheets, PlaneGrid},
                       [] { return NewWorkbookSink(TWorkbookKind::Xlsx); }))));
  t.push_back(SheetArea(Encodings(Clips(Geometry(Gis(File(Row("shp", "ESRI Shapefile", {".shp"}, {StandardSheets, PlaneGrid},
                                                    [] { return NewShapefileSink(); }))))),
                        {"gbk", "utf-8"})));
  t.push_back(SheetArea(Clips(Geometry(Gis(File(Row("gpkg", "GeoPackage", {".gpkg"}, {StandardSheets, PlaneGrid},
                                          [] { return NewGdalSink(TGdalFormat::GeoPackage); })))))));
  t.push_back(SheetArea(Clips(Geometry(Gis(File(Row("fgb", "FlatGeobuf", {".fgb"}, {StandardSheets, PlaneGrid},
                                          [] { return NewGdalSink(TGdalFormat::FlatGeobuf); })))))));
  t.push_back(SheetArea(Clips(Params(File(Row("kml", "KML", {".kml"}, {StandardSheets}, [] { return NewKmlSink(); }))))));
  t.push_back(SheetArea(Geometry(Gis(File(Row("tab", "MapInfo TAB", {".tab"}, {StandardSheets, PlaneGrid},
                                    [] { return NewGdalSink(TGdalFormat::MapInfoTab); }))))));
  t.push_back(File(Row("dxf", "AutoCAD DXF（经纬度）", {".dxf"}, {StandardSheets}, [] { return NewDxfSink(false); })));
  t.push_back(Meridian(File(Row("dxf-plane", "AutoCAD DXF（平面坐标）", {".dxf"}, {StandardSheets, PlaneGrid},
                                [] { return NewDxfSink(true); }))));
  t.push_back(File(Row("svg", "SVG 索引图", {".svg"}, {StandardSheets, PlaneGrid}, [] { return NewSvgSink(); })));
  return t;
}

}  // namespace

bool TFormatInfo::Holds(TFormatUse Use) const { return std::find(Uses.begin(), Uses.end(), Use) != Uses.end(); }

bool TFormatInfo::HasExtension(std::string_view Extension) const {
  return std::find(Extensions.begin(), Extensions.end(), Extension) != Extensions.end();
}

const std::vector<TFormatInfo>& OutputFormats() {
  static const std::vector<TFormatInfo> kFormats = MakeTable();
  return kFormats;
}

const TFormatInfo* FormatNamed(std::string_view Name) {
  for (const TFormatInfo& f : OutputFormats())
    if (f.Name == Name) return &f;
  return nullptr;
}

const TFormatInfo& DefaultFormat() { return OutputFormats().front(); }

std::string FormatList(TFormatUse Use) {
  std::string list;
  for (const TFormatInfo& f : OutputFormats())
    if (f.Holds(Use)) list += (list.empty() ? "" : "、") + std::string(f.Name);
  return list;
}

std::string FormatNames(bool TFormatInfo::*Property) {
  std::vector<std::string_view> names;
  for (const TFormatInfo& f : OutputFormats())
    if (f.*Property) names.push_back(f.Name);
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i)
    list += (i == 0 ? "" : i + 1 == names.size() ? " 和 " : "、") + std::string(names[i]);
  return list;
}

std::string ExtensionOf(const std::string& Path) {
  const std::size_t slash = Path.find_last_of('/');
  const std::string_view name = std::string_view(Path).substr(slash == std::string::npos ? 0 : slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return "";
  std::string ext(name.substr(dot));
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

bool IsKnownExtension(std::string_view Extension) {
  for (const TFormatInfo& f : OutputFormats())
    if (f.HasExtension(Extension)) return true;
  return false;
}

std::unique_ptr<ISheetSink> NewSheetSink(const TFormatInfo& Format) { return Format.NewSink(); }

}  // namespace varnolix
