#include "cli/sheet_output.h"

#include <cstdio>

#include "core/angles.h"
#include "core/datum.h"
#include "core/datum_transform.h"
#include "io/inputs/transform_param_file.h"
#include "io/output/ordered_pool.h"

namespace varnolix::cli {

namespace {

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

const TFormatInfo& FormatOf(const TSheetOptions& O) {
  const TFormatInfo* f = FormatNamed(O.Format);
  if (!f) throw std::logic_error("no format " + O.Format);
  return *f;
}

TSheetRun RunOf(const TSheetOptions& O, TProgress& Progress, bool SetTotal) {
  TSheetRun run;
  run.MaxSheets = O.MaxSheets;
  run.Threads = O.Threads == 0 ? HardwareThreads() : O.Threads;
  run.ThreadedFrom = kThreadedFromItems;
  run.Progress = [&Progress](std::uint64_t N) { Progress.Add(N); };
  if (SetTotal) run.Start = [&Progress](std::uint64_t N) { Progress.SetTotal(N); };
  return run;
}

}  // namespace

unsigned ThreadsFor(const TSheetOptions& O, std::uint64_t Items) {
  if (Items <= kThreadedFromItems) return 1;
  return O.Threads == 0 ? HardwareThreads() : O.Threads;
}

TSheetJob SheetJobOf(const TSheetOptions& O, TSheetColumns Columns) {
  TSheetJob job;
  job.Output = O.Output;
  job.Projection = O.Projection;
  job.ScaleIndex = O.ScaleIndex;
  job.NewStandard = O.NewStandard;
  job.OmitX = O.OmitX;
  job.OmitY = O.OmitY;
  job.Columns = Columns;
  job.SheetArea = O.SheetArea;
  job.Encoding = O.Encoding;
  job.Note = [](const std::string& Text) { std::fprintf(stderr, "varnolix-cli: %s\n", Text.c_str()); };
  return job;
}

void ApplyFormatOptions(const TSheetOptions& O, bool PlaneGrid, TSheetJob& Job) {
  const TFormatInfo& format = FormatOf(O);
  if (O.Params && !format.TakesParams)
    throw TUsageError("--params 只用于 " + FormatNames(&TFormatInfo::TakesParams) + " 格式");
  if (O.Params && O.Projection.Datum == TDatum::Cgcs2000)
    throw TUsageError("--params 只用于北京54、西安80 的 kml：2000国家大地坐标系直接写出");
  if (O.Geometry) {
    if (!format.TakesGeometry)
      throw TUsageError("--geometry 只用于 " + FormatNames(&TFormatInfo::TakesGeometry) +
                        " 格式（dxf 的平面坐标用 --format dxf-plane）");
    if (PlaneGrid && *O.Geometry != "plane") throw TBadInput("--geometry：独立坐标系的图幅只有平面坐标");
  }
  if (PlaneGrid) return;
  const TDatum datum = O.Projection.Datum;
  if (format.TakesParams && datum != TDatum::Cgcs2000) {
    if (!O.Params)
      throw TBadInput("kml 的坐标是 WGS 84 经纬度：只能从 2000国家大地坐标系（--datum cgcs2000，与 WGS 84 相差厘米级）"
                      "直接写出；" + std::string(DatumInfo(datum).Name) +
                      "的经纬度与 WGS 84 相差可达百米，须用 --params 给出到 2000国家大地坐标系的七参数文件");
    Job.MoveVertex = ToCgcs2000(*O.Params, datum);
  }
  Job.PlaneGeometry = O.Geometry && *O.Geometry == "plane";
  if (Job.PlaneGeometry && O.Projection.CentralMeridian == 0 && !O.Projection.Local)
    throw TUsageError("--geometry plane 需要 --central-meridian：否则各角点投影到各自所在的带，"
                      "同一图幅的四个角不在同一个平面坐标系中");
}

void WriteStandardSheets(const TSheetOptions& O, const IStandardSheets& Sheets, TSheetJob Job, TProgress& Progress) {
  ApplyFormatOptions(O, false, Job);
  const std::unique_ptr<ISheetSink> sink = NewSheetSink(FormatOf(O));
  WriteSheets(Sheets, *sink, Job, RunOf(O, Progress, false));
}

void WriteCustomSheets(const TSheetOptions& O, const TCustomSheetWalk& Walk, TSheetJob Job, TProgress& Progress) {
  ApplyFormatOptions(O, true, Job);
  const std::unique_ptr<ISheetSink> sink = NewSheetSink(FormatOf(O));
  WriteSheets(Walk, *sink, std::move(Job), RunOf(O, Progress, true));
}

void WriteCustomAreaSheets(const TSheetOptions& O, const TCustomExtrasWalk& Walk, TSheetJob Job, TProgress& Progress) {
  ApplyFormatOptions(O, true, Job);
  const std::unique_ptr<ISheetSink> sink = NewSheetSink(FormatOf(O));
  WriteSheetsWithExtras(Walk, *sink, std::move(Job), RunOf(O, Progress, true));
}

}  // namespace varnolix::cli
