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
TFormatInfo&& Menu(TFormatInfo&& F, TMenuEntry E) {
  F.Menu = E;
  return std::move(F);
}
TFormatInfo&& Encodings(TFormatInfo&& F, std::vector<std::string_view> E) {
  F.Encodings = std::move(E);
  return std::move(F);
}

// KML holds WGS 84 degrees, which only a CGCS2000 result gives directly:
// the window offers no parameters to carry the other datums there.
constexpr std::string_view kKmlOnlyCgcs2000 =
    "KML 的坐标是 WGS 84 经纬度，只能导出2000国家大地坐标系的结果；请在2000国家大地坐标系页或选“2000坐标系”的页上生成";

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
  t.push_back(Menu(SheetArea(File(Row("mif", "MapInfo MIF/MID（经纬度）", {".mif"}, {StandardSheets},
                                 [] { return NewMifSink(false); }))),
                   TMenuEntry{"大地坐标", 'D', "N1", "导出MIF文件", 'M', "MIF1", false, "MapInfo 交换格式（*.mif）|*.mif", "", "", "", "正在导出 MIF 文件……"}));
  t.push_back(Menu(SheetArea(Meridian(File(Row("mif-plane", "MapInfo MIF/MID（平面坐标）", {".mif"},
                                          {StandardSheets, PlaneGrid}, [] { return NewMifSink(true); })))),
                   TMenuEntry{"平面坐标", 'P', "N2", "导出MIF文件", 'M', "MIF1", false, "MapInfo 交换格式（*.mif）|*.mif", "", "", "", "正在导出 MIF 文件……"}));
  t.push_back(Menu(SheetArea(File(Row("xls", "Excel 97-2003 工作簿", {".xls"}, {StandardSheets, PlaneGrid},
                       [] { return NewWorkbookSink(TWorkbookKind::Xls); }))),
                   TMenuEntry{"导出XLS文件", 'X', "Excel1", "", 0, "", false, "Microsoft Excel 工作簿（*.xls）|*.xls|Excel 工作簿（*.xlsx）|*.xlsx", "xlsx", "", "", "正在导出工作簿……"}));
  t.push_back(SheetArea(File(Row("xlsx", "Excel 工作簿", {".xlsx"}, {StandardSheets, PlaneGrid},
                       [] { return NewWorkbookSink(TWorkbookKind::Xlsx); }))));
  t.push_back(Menu(SheetArea(Encodings(Clips(Geometry(Gis(File(Row("shp", "ESRI Shapefile", {".shp"}, {StandardSheets, PlaneGrid},
                                                    [] { return NewShapefileSink(); }))))),
                        {"gbk", "utf-8"})),
                   TMenuEntry{"导出Shapefile文件", 'H', "Shapefile1", "", 0, "", true, "ESRI Shapefile（*.shp）|*.shp", "", "", "", "正在导出Shapefile……"}));
  t.push_back(Menu(SheetArea(Clips(Geometry(Gis(File(Row("gpkg", "GeoPackage", {".gpkg"}, {StandardSheets, PlaneGrid},
                                          [] { return NewGdalSink(TGdalFormat::GeoPackage); })))))),
                   TMenuEntry{"导出GeoPackage文件", 'G', "GeoPackage1", "", 0, "", false, "GeoPackage（*.gpkg）|*.gpkg", "", "", "", "正在导出GeoPackage……"}));
  t.push_back(Menu(SheetArea(Clips(Geometry(Gis(File(Row("fgb", "FlatGeobuf", {".fgb"}, {StandardSheets, PlaneGrid},
                                          [] { return NewGdalSink(TGdalFormat::FlatGeobuf); })))))),
                   TMenuEntry{"导出FlatGeobuf文件", 'F', "FlatGeobuf1", "", 0, "", false, "FlatGeobuf（*.fgb）|*.fgb", "", "", "", "正在导出FlatGeobuf……"}));
  t.push_back(Menu(SheetArea(Clips(Params(File(Row("kml", "KML", {".kml"}, {StandardSheets}, [] { return NewKmlSink(); }))))),
                   TMenuEntry{"导出KML文件", 'K', "Kml1", "", 0, "", false, "KML（*.kml）|*.kml", "", kKmlOnlyCgcs2000, "", "正在导出KML……"}));
  t.push_back(Menu(SheetArea(Geometry(Gis(File(Row("tab", "MapInfo TAB", {".tab"}, {StandardSheets, PlaneGrid},
                                    [] { return NewGdalSink(TGdalFormat::MapInfoTab); }))))),
                   TMenuEntry{"导出MapInfo TAB文件", 'A', "Tab1", "", 0, "", false, "MapInfo TAB（*.tab）|*.tab", "", "", "", "正在导出MapInfo TAB……"}));
  t.push_back(Menu(File(Row("dxf", "AutoCAD DXF（经纬度）", {".dxf"}, {StandardSheets}, [] { return NewDxfSink(false); })),
                   TMenuEntry{"导出DXF文件（经纬度）", 'L', "DxfDegrees1", "", 0, "", false, "AutoCAD DXF（*.dxf）|*.dxf", "", "", "", "正在导出DXF……"}));
  t.push_back(Menu(Meridian(File(Row("dxf-plane", "AutoCAD DXF（平面坐标）", {".dxf"}, {StandardSheets, PlaneGrid},
                                [] { return NewDxfSink(true); }))),
                   TMenuEntry{"导出DXF文件（平面坐标）", 'C', "DxfPlane1", "", 0, "", false, "AutoCAD DXF（*.dxf）|*.dxf", "", "", "", "正在导出DXF……"}));
  t.push_back(Menu(File(Row("svg", "SVG 索引图", {".svg"}, {StandardSheets, PlaneGrid}, [] { return NewSvgSink(); })),
                   TMenuEntry{"导出索引图（SVG）", 'I', "Svg1", "", 0, "", false, "SVG 图片（*.svg）|*.svg", "", "", "结果中没有图幅，无法绘制索引图", "正在导出索引图……"}));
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
