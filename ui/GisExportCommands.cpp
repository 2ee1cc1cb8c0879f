// The GIS, CAD and index-map exports of ExportCommands.
#include <QFile>
#include <new>

#include "core/scales.h"
#include "io/gis/crs.h"
#include "io/formats/dxf.h"
#include "io/gis/gdal_export.h"
#include "io/maps/svg_index_map.h"
#include "ui/Dialogs.h"
#include "ui/ExportCommands.h"
#include "ui/FileChooser.h"
#include "ui/IndexMapSource.h"
#include "ui/LongWork.h"
#include "ui/WindowPage.h"

namespace varnolix {

namespace {

struct TGisFile {
  QString Filter, Ext, Label;
};

TGisFile FileOf(ExportCommands::TGisFormat F) {
  using G = ExportCommands::TGisFormat;
  switch (F) {
    case G::Shapefile:
      return {QStringLiteral("ESRI Shapefile（*.shp）|*.shp"), QStringLiteral("shp"), QStringLiteral("Shapefile")};
    case G::GeoPackage:
      return {QStringLiteral("GeoPackage（*.gpkg）|*.gpkg"), QStringLiteral("gpkg"), QStringLiteral("GeoPackage")};
    case G::FlatGeobuf:
      return {QStringLiteral("FlatGeobuf（*.fgb）|*.fgb"), QStringLiteral("fgb"), QStringLiteral("FlatGeobuf")};
    case G::Kml:
      return {QStringLiteral("KML（*.kml）|*.kml"), QStringLiteral("kml"), QStringLiteral("KML")};
    case G::DxfDegrees:
    case G::DxfPlane:
      return {QStringLiteral("AutoCAD DXF（*.dxf）|*.dxf"), QStringLiteral("dxf"), QStringLiteral("DXF")};
    case G::Svg:
      break;
  }
  return {QStringLiteral("SVG 图片（*.svg）|*.svg"), QStringLiteral("svg"), QStringLiteral("索引图")};
}

std::optional<TGdalFormat> GdalFormatOf(ExportCommands::TGisFormat F) {
  using G = ExportCommands::TGisFormat;
  switch (F) {
    case G::Shapefile: return TGdalFormat::Shapefile;
    case G::GeoPackage: return TGdalFormat::GeoPackage;
    case G::FlatGeobuf: return TGdalFormat::FlatGeobuf;
    case G::Kml: return TGdalFormat::Kml;
    default: return std::nullopt;
  }
}

// The writer of one format, fed sheet by sheet.
template <class Writer, class Rows>
void Stream(Writer& W, const Rows& Sheets, TProgress& P) {
  std::size_t N = 0;
  for (const auto& Row : Sheets)
    for (const auto& Sheet : Row) {
      W.Add(Sheet);
      if (++N % 4096 == 0) P.Advance(4096);
    }
  P.Finish();
  W.Commit();
}

// Sheets above which a FlatGeobuf is written without its spatial index,
// which GDAL holds in memory while it writes.
constexpr std::size_t kFlatGeobufIndexLimit = 1'000'000;

}  // namespace

void ExportCommands::exportGis(TResultSource Source, TGisFormat Format) {
  using K = TResultSource::TKind;
  using G = TGisFormat;
  if (Source.Kind == K::None) return;
  const bool Custom = Source.Kind == K::Custom;
  if (Custom && (Format == G::Kml || Format == G::DxfDegrees)) return;  // no degrees form
  if (Format != G::Svg && refuseEmpty(Source)) return;  // the index map says it in its own words
  if (Format == G::Kml && Source.Datum != TDatum::Cgcs2000) {
    Dialogs_.Error(QStringLiteral("KML 的坐标是 WGS 84 经纬度，只能从2000国家大地坐标系的结果直接导出（两者相差厘米级）；") +
                   QString::fromUtf8(DatumInfo(Source.Datum).Name.data()) +
                   QStringLiteral("的经纬度与 WGS 84 相差可达百米，请先把图幅转换到2000国家大地坐标系"));
    return;
  }
  std::optional<TIndexMapFrame> Frame;
  try {
    if (Format == G::Svg) Frame.emplace(IndexMapFrameOf(Results_, Source));
  } catch (const std::exception& E) {
    Dialogs_.Error(ErrorText(E));
    return;
  }
  const TGisFile File = FileOf(Format);
  const std::optional<TGdalFormat> Dataset = GdalFormatOf(Format);
  const std::optional<FileChooser::TSaveChoice> Choice =
      Files_.chooseSave(File.Filter, File.Ext, [&Dataset](const QString& Name) {
        if (!Dataset) return QStringList{Name};
        QStringList Files;
        for (const std::string& F : DatasetFiles(*Dataset, LocalPath(Name)))
          Files << QFile::decodeName(QByteArray::fromStdString(F));
        return Files;
      });
  if (!Choice) return;
  try {
    const std::string Path = LocalPath(Choice->FileName);
    const std::size_t Count = Results_.count(Source);
    const TResultContext& Context = Results_.context(Source);
    const auto Write = [&](TProgress& P) {
      const auto Feed = [&](auto& Writer) {
        if (Custom)
          Stream(Writer, Results_.customSheets(), P);
        else
          Stream(Writer, Results_.standardSheets(Source.Datum), P);
      };
      if (const std::optional<TGdalFormat> Gdal = GdalFormatOf(Format)) {
        TGdalExportOptions O;
        O.Format = *Gdal;
        O.FlatGeobufIndex = Count <= kFlatGeobufIndexLimit;
        if (!Custom) {
          O.Crs = GeographicCrs(Source.Datum);
          O.Scale = std::string(ScaleAt(Context.ScaleIndex).Ratio);
          O.Standard = Context.NewStandard ? "新" : "旧";
        }
        TGdalSheetWriter Writer(Path, Custom ? TGdalSheetWriter::TRecords::Custom : TGdalSheetWriter::TRecords::Standard,
                                O);
        Feed(Writer);
      } else if (Format == G::Svg) {
        TSvgIndexMapWriter Writer(Path, *Frame);
        Feed(Writer);
      } else {
        TDxfWriter Writer(Path, Format == G::DxfPlane ? TDxfWriter::TForm::Plane : TDxfWriter::TForm::Degrees);
        Feed(Writer);
      }
    };
    if (RunLongWork(Dialogs_, QStringLiteral("正在导出%1……").arg(File.Label), Count, Write))
      Files_.saved(Choice->FileName);
  } catch (const std::bad_alloc&) {
    Dialogs_.Error(QStringLiteral("内存不足，无法完成操作"));
  } catch (const std::exception& E) {
    Dialogs_.Error(ErrorText(E));
  }
}

}  // namespace varnolix
