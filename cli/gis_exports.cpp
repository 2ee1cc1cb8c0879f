#include "cli/gis_exports.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "core/angles.h"
#include "core/datum.h"
#include "core/datum_transform.h"
#include "core/scales.h"
#include "io/formats/dxf.h"
#include "io/gis/gdal_export.h"
#include "io/maps/index_map.h"
#include "io/maps/svg_index_map.h"
#include "io/inputs/transform_param_file.h"

namespace varnolix::cli {

namespace {

std::optional<TGdalFormat> GdalFormatOf(std::string_view F) {
  if (F == "shp") return TGdalFormat::Shapefile;
  if (F == "gpkg") return TGdalFormat::GeoPackage;
  if (F == "fgb") return TGdalFormat::FlatGeobuf;
  if (F == "kml") return TGdalFormat::Kml;
  if (F == "tab") return TGdalFormat::MapInfoTab;
  return std::nullopt;
}

// The options that only some formats take, checked against the format.
// The vertices of Datum carried to CGCS2000 by the seven parameters of File.
std::function<TPlanePoint(const TPlanePoint&)> ToCgcs2000(const std::string& File, TDatum Datum) {
  const TTransformParameters p = ReadTransformParameterFile(File);
  if (!IsGeocentricModel(p.Model))
    throw TBadInput("--params：" + File + " 是四参数，kml 的经纬度需要七参数");
  if (p.From != Datum || p.To != TDatum::Cgcs2000)
    throw TBadInput("--params：" + File + " 是 " + std::string(DatumInfo(p.From).Name) + " → " +
                    std::string(DatumInfo(p.To).Name) + " 的参数，这里需要 " + std::string(DatumInfo(Datum).Name) +
                    " → " + std::string(DatumInfo(TDatum::Cgcs2000).Name) + " 的");
  return [p, Datum](const TPlanePoint& LonLat) {
    const TGeoPoint moved =
        TransformGeoPoint({{LonLat.X, 0, 0}, {LonLat.Y, 0, 0}}, Datum, TDatum::Cgcs2000, p.Seven);
    return TPlanePoint{DMSToDegrees(moved.Lon), DMSToDegrees(moved.Lat)};
  };
}

void CheckFormatOptions(const TSheetOptions& O, bool PlaneGrid) {
  if (O.Params && O.Format != "kml") throw TUsageError("--params 只用于 kml 格式");
  if (O.Params && O.Projection.Datum == TDatum::Cgcs2000)
    throw TUsageError("--params 只用于北京54、西安80 的 kml：2000国家大地坐标系直接写出");
  if (O.Geometry) {
    if (O.Format != "shp" && O.Format != "gpkg" && O.Format != "fgb" && O.Format != "tab")
      throw TUsageError("--geometry 只用于 shp、gpkg、fgb 和 tab 格式（dxf 的平面坐标用 --format dxf-plane）");
    if (PlaneGrid && *O.Geometry != "plane") throw TBadInput("--geometry：独立坐标系的图幅只有平面坐标");
  }
}

TIndexMapFrame MakeFrame(const TPictureRequest& P, TIndexMapRequest::TUnits Units, std::string Subtitle,
                         double SheetWidth, double SheetHeight) {
  if (!P.Bounds) throw TBadInput("结果中没有图幅，无法绘制索引图");
  TIndexMapRequest r;
  r.Units = Units;
  r.Bounds = *P.Bounds;
  r.Area = P.Area;
  r.Points = P.Points;
  r.Outlines = P.Outlines;
  r.Subtitle = std::move(Subtitle);
  r.SheetWidth = SheetWidth;
  r.SheetHeight = SheetHeight;
  return TIndexMapFrame(r);
}

// The writers and, for the picture, the frame it needs for its whole life.
struct TWriters {
  std::unique_ptr<TDxfWriter> Dxf;
  std::unique_ptr<TGdalSheetWriter> Gdal;
  std::unique_ptr<TIndexMapFrame> Frame;
  std::unique_ptr<TSvgIndexMapWriter> Svg;

  template <typename TSheet>
  void Add(const TSheet& S) {
    if (Dxf) Dxf->Add(S);
    if (Gdal) Gdal->Add(S);
    if (Svg) Svg->Add(S);
  }
  void AddArea(const TStandardMapUnion& S, std::string_view Place, double SheetArea, double PartArea,
               const std::vector<TLonLatPolygon>* Part) {
    if (Dxf) Dxf->Add(S);
    if (Gdal) Gdal->Add(S, Place, SheetArea, PartArea, Part);
    if (Svg) Svg->Add(S);
  }
  void AddArea(const TCustomMapUnion& S, std::string_view Place, double SheetArea, double PartArea) {
    if (Dxf) Dxf->Add(S);
    if (Gdal) Gdal->Add(S, Place, SheetArea, PartArea);
    if (Svg) Svg->Add(S);
  }
  void Commit() {
    if (Dxf) Dxf->Commit();
    if (Gdal) Gdal->Commit();
    if (Svg) Svg->Commit();
  }
};

}  // namespace

bool IsGisFormat(std::string_view F) {
  return GdalFormatOf(F) || F == "dxf" || F == "dxf-plane" || F == "svg";
}

void WriteGisGrid(const TSheetOptions& O, const TStandardGrid& Grid, const TPlaneRange& Area, TProgress& Progress) {
  TPictureRequest picture;
  picture.Area = Area;
  picture.Count = Grid.Count();
  picture.LongestName = Grid.LongestName();  // sheet numbers are ASCII in either encoding
  if (Grid.Count() > 0) {
    // The north-west sheet comes first and the south-east one last.
    const TStandardMapUnion nw = Grid.SheetAt(0), se = Grid.SheetAt(Grid.Count() - 1);
    picture.Bounds = TPlaneRange{DMSToDegrees(nw.MinLon), DMSToDegrees(se.MinLat), DMSToDegrees(se.MaxLon),
                                 DMSToDegrees(nw.MaxLat)};
  }
  TStandardGisExport gis(O, O.ScaleIndex, O.NewStandard, picture);
  class TGisSink final : public TSheetSink {
   public:
    explicit TGisSink(TStandardGisExport& E) : Export_(E) {}
    void BeginGrid(std::size_t, std::size_t) override {}
    void Sheet(const TStandardMapUnion& S) override { Export_.Add(S); }

   private:
    TStandardGisExport& Export_;
  } sink(gis);
  const std::uint64_t rows = Grid.Rows();
  for (std::uint64_t c = 0; c < Grid.Columns(); ++c) {
    Grid.Walk(c * rows, (c + 1) * rows, sink);
    Progress.Add(rows);
  }
  gis.Commit();
}

struct TStandardGisExport::TImpl {
  TSheetOptions O;
  TWriters W;
};

TStandardGisExport::TStandardGisExport(const TSheetOptions& O, int ScaleIndex, bool NewStandard,
                                       const TPictureRequest& Picture, bool AreaColumns, bool Clip)
    : Impl_(std::make_unique<TImpl>()) {
  Impl_->O = O;
  CheckFormatOptions(O, false);
  const TDatum datum = O.Projection.Datum;
  TWriters& w = Impl_->W;
  if (const auto gdal = GdalFormatOf(O.Format)) {
    TGdalExportOptions g;
    g.Format = *gdal;
    g.ShapefileUtf8 = O.Encoding == "utf-8";
    g.PlaneGeometry = O.Geometry && *O.Geometry == "plane";
    g.FlatGeobufIndex = Picture.Count <= kFlatGeobufIndexLimit;
    if (*gdal == TGdalFormat::FlatGeobuf && !g.FlatGeobufIndex)
      std::fprintf(stderr, "varnolix-cli: 图幅超过 %llu 幅，%s 不建空间索引\n",
                   static_cast<unsigned long long>(kFlatGeobufIndexLimit), O.Output.c_str());
    g.Scale = std::string(ScaleAt(ScaleIndex).Ratio);
    g.Standard = NewStandard ? "新" : "旧";
    g.NumberBytes = Picture.LongestName;
    g.AreaColumns = AreaColumns;
    g.ClipGeometry = Clip;
    if (*gdal == TGdalFormat::Kml && datum != TDatum::Cgcs2000) {
      if (!O.Params)
        throw TBadInput("kml 的坐标是 WGS 84 经纬度：只能从 2000国家大地坐标系（--datum cgcs2000，与 WGS 84 相差厘米级）"
                        "直接写出；" + std::string(DatumInfo(datum).Name) +
                        "的经纬度与 WGS 84 相差可达百米，须用 --params 给出到 2000国家大地坐标系的七参数文件");
      g.MoveVertex = ToCgcs2000(*O.Params, datum);
    }
    if (g.PlaneGeometry) {
      if (O.Projection.CentralMeridian == 0)
        throw TUsageError("--geometry plane 需要 --central-meridian：否则各角点投影到各自所在的带，"
                          "同一图幅的四个角不在同一个平面坐标系中");
      g.Crs = PlaneCrs(datum, O.Projection.IsThreeDegree, O.Projection.CentralMeridian, O.OmitX, O.OmitY);
    } else {
      g.Crs = GeographicCrs(datum);
    }
    w.Gdal = std::make_unique<TGdalSheetWriter>(O.Output, TGdalSheetWriter::TRecords::Standard, g);
  } else if (O.Format == "dxf" || O.Format == "dxf-plane") {
    w.Dxf = std::make_unique<TDxfWriter>(O.Output, O.Format == "dxf" ? TDxfWriter::TForm::Degrees
                                                                     : TDxfWriter::TForm::Plane);
  } else if (O.Format == "svg") {
    w.Frame = std::make_unique<TIndexMapFrame>(MakeFrame(Picture, TIndexMapRequest::TUnits::Degrees,
                                                         IndexMapSubtitle(DatumInfo(datum).Name, ScaleIndex,
                                                                          NewStandard),
                                                         ScaleAt(ScaleIndex).CellLonSec / 3600,
                                                         ScaleAt(ScaleIndex).CellLatSec / 3600));
    w.Svg = std::make_unique<TSvgIndexMapWriter>(O.Output, *w.Frame);
  } else {
    throw TUsageError("--format " + O.Format + " 不是 GIS 格式");
  }
}

TStandardGisExport::~TStandardGisExport() = default;

void TStandardGisExport::Add(const TStandardMapUnion& Sheet) {
  const TSheetOptions& o = Impl_->O;
  if (o.OmitX == 0 && o.OmitY == 0) return Impl_->W.Add(Sheet);
  TStandardMapUnion s = Sheet;
  for (TPlanePoint* p : {&s.UpperLeft, &s.UpperRight, &s.LowerRight, &s.LowerLeft}) {
    p->X -= o.OmitX;
    p->Y -= o.OmitY;
  }
  Impl_->W.Add(s);
}

void TStandardGisExport::Add(const TStandardMapUnion& Sheet, std::string_view Place, double SheetArea,
                             double PartArea, const std::vector<TLonLatPolygon>* Part) {
  const TSheetOptions& o = Impl_->O;
  if (o.OmitX == 0 && o.OmitY == 0) return Impl_->W.AddArea(Sheet, Place, SheetArea, PartArea, Part);
  TStandardMapUnion s = Sheet;
  for (TPlanePoint* p : {&s.UpperLeft, &s.UpperRight, &s.LowerRight, &s.LowerLeft}) {
    p->X -= o.OmitX;
    p->Y -= o.OmitY;
  }
  Impl_->W.AddArea(s, Place, SheetArea, PartArea, Part);
}

void TStandardGisExport::Commit() { Impl_->W.Commit(); }

struct TCustomGisExport::TImpl {
  TWriters W;
};

TCustomGisExport::TCustomGisExport(const TSheetOptions& O, const TPictureRequest& Picture, bool AreaColumns)
    : Impl_(std::make_unique<TImpl>()) {
  CheckFormatOptions(O, true);
  TWriters& w = Impl_->W;
  if (const auto gdal = GdalFormatOf(O.Format)) {
    if (*gdal == TGdalFormat::Kml) throw TBadInput("kml 只存经纬度，独立坐标系的图幅是平面坐标");
    TGdalExportOptions g;
    g.Format = *gdal;
    g.ShapefileUtf8 = O.Encoding == "utf-8";
    // The grid's rectangle, and a sheet's size around it: where its sheets lie.
    if (Picture.Area)
      g.Bounds = TPlaneRange{Picture.Area->MinX - Picture.SheetWidth, Picture.Area->MinY - Picture.SheetHeight,
                             Picture.Area->MaxX + Picture.SheetWidth, Picture.Area->MaxY + Picture.SheetHeight};
    g.NumberBytes = Picture.LongestName;
    g.AreaColumns = AreaColumns;
    w.Gdal = std::make_unique<TGdalSheetWriter>(O.Output, TGdalSheetWriter::TRecords::Custom, g);
    std::fprintf(stderr, "varnolix-cli: 独立坐标系不是大地坐标系，%s 不带坐标系\n", O.Output.c_str());
  } else if (O.Format == "dxf-plane") {
    w.Dxf = std::make_unique<TDxfWriter>(O.Output, TDxfWriter::TForm::Plane);
  } else if (O.Format == "svg") {
    w.Frame = std::make_unique<TIndexMapFrame>(MakeFrame(Picture, TIndexMapRequest::TUnits::Metres, "独立坐标系", Picture.SheetWidth,
                                                         Picture.SheetHeight));
    w.Svg = std::make_unique<TSvgIndexMapWriter>(O.Output, *w.Frame);
  } else {
    throw TBadInput("独立坐标系的图幅不能写成 " + O.Format);
  }
}

TCustomGisExport::~TCustomGisExport() = default;
void TCustomGisExport::Add(const TCustomMapUnion& Sheet) { Impl_->W.Add(Sheet); }
void TCustomGisExport::Add(const TCustomMapUnion& Sheet, std::string_view Place, double SheetArea,
                           double PartArea) {
  Impl_->W.AddArea(Sheet, Place, SheetArea, PartArea);
}
void TCustomGisExport::Commit() { Impl_->W.Commit(); }

namespace {

// The longest sheet number of a gathered result, as a Shapefile stores it.
template <typename TSheets>
std::size_t LongestShapefileName(const TSheetOptions& O, const TSheets& Sheets) {
  std::size_t longest = 0;
  if (GdalFormatOf(O.Format) != TGdalFormat::Shapefile) return 0;
  for (const auto& inner : Sheets)
    for (const auto& s : inner) longest = std::max(longest, ShapefileTextBytes(s.Name, O.Encoding == "utf-8"));
  return longest;
}

}  // namespace

void ExportGisStandard(const TSheetOptions& O, int ScaleIndex, bool NewStandard, const TStandardMapUnions& Sheets,
                       TPictureRequest Picture) {
  if (!Picture.Bounds) Picture.Bounds = IndexMapBounds(Sheets);
  for (const auto& inner : Sheets) Picture.Count += inner.size();
  Picture.LongestName = LongestShapefileName(O, Sheets);
  TStandardGisExport e(O, ScaleIndex, NewStandard, Picture);
  for (const auto& inner : Sheets)
    for (const TStandardMapUnion& s : inner) e.Add(s);
  e.Commit();
}

void ExportGisCustom(const TSheetOptions& O, const TCustomMapUnions& Sheets, TPictureRequest Picture) {
  if (!Picture.Bounds) Picture.Bounds = IndexMapBounds(Sheets);
  Picture.LongestName = LongestShapefileName(O, Sheets);
  TCustomGisExport e(O, Picture);
  for (const auto& row : Sheets)
    for (const TCustomMapUnion& s : row) e.Add(s);
  e.Commit();
}

}  // namespace varnolix::cli
