// The GIS datasets (Shapefile, GeoPackage, FlatGeobuf, MapInfo TAB)
// through the GIS module, sheet by sheet.
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "core/plane_system.h"
#include "core/projection.h"
#include "core/scales.h"
#include "io/output/sheet_driver.h"
#include "io/sinks/sinks.h"

namespace varnolix {

namespace {

// FlatGeobuf files of more sheets than this are written without a spatial
// index, which GDAL would hold in memory.
constexpr std::uint64_t kFlatGeobufIndexLimit = 1'000'000;

void Say(const TSheetJob& Job, const std::string& Text) {
  if (Job.Note) Job.Note(Text);
}

class TGdalSink final : public ISheetSink {
 public:
  explicit TGdalSink(TGdalFormat Format) : Format_(Format) {}
  void Open(const TSheetJob& Job) override {
    Job_ = Job;
    TGdalExportOptions g;
    g.Format = Format_;
    g.ShapefileUtf8 = Job.Encoding == "utf-8";
    g.NumberBytes = Job.LongestName;
    if (IsPlaneSheets(Job.Columns)) {
      if (Format_ == TGdalFormat::Kml) throw std::logic_error("KML holds no independent-grid sheets");
      g.AreaColumns = Job.Columns == TSheetColumns::CustomArea;
      // The grid's rectangle, and a sheet's size around it: where its sheets lie.
      if (Job.Area)
        g.Bounds = TPlaneRange{Job.Area->MinX - Job.SheetWidth, Job.Area->MinY - Job.SheetHeight,
                               Job.Area->MaxX + Job.SheetWidth, Job.Area->MaxY + Job.SheetHeight};
      // A grid laid out in a local system carries it; any other independent
      // grid has no system a GIS could know.
      if (Job.Projection.Local) g.Crs = LocalCrs(*Job.Projection.Local, Job.OmitX, Job.OmitY);
      Writer_ = std::make_unique<TGdalSheetWriter>(Job.Output, TGdalSheetWriter::TRecords::Custom, g);
      if (!Job.Projection.Local) Say(Job, "独立坐标系不是大地坐标系，" + Job.Output + " 不带坐标系");
      return;
    }
    const TProjectionSettings& p = Job.Projection;
    g.PlaneGeometry = Job.PlaneGeometry;
    g.FlatGeobufIndex = Job.Count <= kFlatGeobufIndexLimit;
    if (Format_ == TGdalFormat::FlatGeobuf && !g.FlatGeobufIndex)
      Say(Job, "图幅超过 " + std::to_string(kFlatGeobufIndexLimit) + " 幅，" + Job.Output + " 不建空间索引");
    g.Scale = std::string(ScaleAt(Job.ScaleIndex).Ratio);
    g.Standard = Job.NewStandard ? "新" : "旧";
    g.AreaColumns = Job.Columns == TSheetColumns::Area;
    if (Job.SheetArea && !g.AreaColumns) g.SheetAreaDatum = p.Datum;
    g.ClipGeometry = Job.Clip;
    if (Format_ == TGdalFormat::Kml) g.MoveVertex = Job.MoveVertex;
    if (g.PlaneGeometry && g.ClipGeometry)
      // The boundary sheets' parts come in degrees: into the sheets' plane,
      // less the omitted amounts, as their corners.
      g.MoveVertex = [p, omitX = Job.OmitX, omitY = Job.OmitY](const TPlanePoint& LonLat) {
        const TPlanePoint q =
            p.Local ? LocalForward(*p.Local, LonLat.X, LonLat.Y)
                    : GaussForward(p.Datum, TGeoPoint{{LonLat.X, 0, 0}, {LonLat.Y, 0, 0}}, p.IsThreeDegree,
                                   p.CentralMeridian);
        return TPlanePoint{q.X - omitX, q.Y - omitY};
      };
    g.Crs = !g.PlaneGeometry ? GeographicCrs(p.Datum)
            : p.Local        ? LocalCrs(*p.Local, Job.OmitX, Job.OmitY)
                             : PlaneCrs(p.Datum, p.IsThreeDegree, p.CentralMeridian, Job.OmitX, Job.OmitY);
    Writer_ = std::make_unique<TGdalSheetWriter>(Job.Output, TGdalSheetWriter::TRecords::Standard, g);
  }
  void Add(const TStandardMapUnion& S, const TSheetExtras& E) override {
    const bool omit = Job_.OmitX != 0 || Job_.OmitY != 0;
    const TStandardMapUnion& s = omit ? (Sheet_ = LessOmitted(S, Job_.OmitX, Job_.OmitY)) : S;
    if (Job_.Columns == TSheetColumns::Area)
      return Writer_->Add(s, SheetPlaceText(E.Place), E.SheetArea, E.PartArea, E.Part);
    Writer_->Add(s);
  }
  void Add(const TCustomMapUnion& S) override { Writer_->Add(S); }
  void Add(const TCustomMapUnion& S, const TSheetExtras& E) override {
    if (Job_.Columns == TSheetColumns::CustomArea)
      return Writer_->Add(S, SheetPlaceText(E.Place), E.SheetArea, E.PartArea);
    Writer_->Add(S);
  }
  void Commit() override { Writer_->Commit(); }
  void Abort() noexcept override { Writer_.reset(); }
  std::vector<std::string> Replaces(const std::string& Output) const override { return DatasetFiles(Format_, Output); }

 private:
  TGdalFormat Format_;
  TSheetJob Job_;
  TStandardMapUnion Sheet_;
  std::unique_ptr<TGdalSheetWriter> Writer_;
};

}  // namespace

std::unique_ptr<ISheetSink> NewGdalSink(TGdalFormat Format) { return std::make_unique<TGdalSink>(Format); }

}  // namespace varnolix
