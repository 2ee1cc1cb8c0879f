#include "cli/area_sheets.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "cli/formats.h"
#include "cli/progress.h"
#include "cli/sheet_output.h"
#include "core/angles.h"
#include "core/area.h"
#include "io/gis/area_file.h"
#include "io/inputs/transform_param_file.h"

namespace varnolix::cli {

namespace {

// --area-crs: EPSG:CODE, a bare code, or plane (the job's datum on
// --central-meridian).
TAreaCrs ReadAreaCrs(const std::string& Text, const TSheetOptions& O) {
  if (Text == "plane") {
    if (O.Projection.CentralMeridian == 0)
      throw TUsageError("--area-crs plane 需要 --central-meridian：平面坐标只在一个中央经线上有意义");
    return {0, O.Projection.CentralMeridian};
  }
  std::string_view code = Text;
  if (code.size() > 5 && (code.substr(0, 5) == "EPSG:" || code.substr(0, 5) == "epsg:")) code.remove_prefix(5);
  const long long n = ParseWhole(code, "--area-crs");
  if (n <= 0 || n > 1'000'000) throw TBadInput("--area-crs：'" + Text + "' 不是 EPSG 代码");
  return {static_cast<int>(n), 0};
}

// The covered sheets in list order, run by run, each with its place and
// areas; a boundary sheet's part of the area is cut out when Clipper is given
// (one sheet at a time: the walk stays on one thread).
class TCoveredSheets final : public IStandardSheets {
 public:
  TCoveredSheets(const TAreaCoverage& Coverage, const TAreaClipper* Clipper)
      : Coverage_(Coverage), Clipper_(Clipper) {
    std::uint64_t n = 0;
    for (const TAreaCoverage::TRun& run : Coverage.Runs()) {
      Starts_.push_back(n);
      n += run.Count;
    }
  }
  std::uint64_t Count() const override { return Coverage_.Count(); }
  bool Parallel() const override { return false; }
  void Walk(std::uint64_t First, std::uint64_t Last, IStandardSheetVisitor& Visit) const override {
    class TSink final : public TSheetSink {
     public:
      TSink(const TCoveredSheets& Owner, IStandardSheetVisitor& V) : Owner_(Owner), Visit_(V) {}
      void BeginGrid(std::size_t, std::size_t) override {}
      void Sheet(const TStandardMapUnion& S) override {
        const TCoveredSheet c = Owner_.Coverage_.At(*Run, Index++);
        TSheetExtras e;
        e.Place = c.Place;
        e.SheetArea = c.SheetArea;
        e.PartArea = c.PartArea;
        if (Owner_.Clipper_ && c.Place == TSheetPlace::Boundary && c.PartArea > 0) {
          Owner_.Part_ = Owner_.Clipper_->Clip(DMSToDegrees(S.MinLon), DMSToDegrees(S.MinLat),
                                               DMSToDegrees(S.MaxLon), DMSToDegrees(S.MaxLat));
          e.Part = &Owner_.Part_;
        }
        Visit_.Sheet(S, e);
      }
      const TAreaCoverage::TRun* Run = nullptr;
      std::uint64_t Index = 0;

     private:
      const TCoveredSheets& Owner_;
      IStandardSheetVisitor& Visit_;
    } sink(*this, Visit);
    const auto& runs = Coverage_.Runs();
    std::size_t r =
        static_cast<std::size_t>(std::upper_bound(Starts_.begin(), Starts_.end(), First) - Starts_.begin()) - 1;
    for (std::uint64_t at = First; at < Last && r < runs.size(); ++r) {
      const TAreaCoverage::TRun& run = runs[r];
      const std::uint64_t from = at - Starts_[r];
      const std::uint64_t to = std::min<std::uint64_t>(run.Count, from + (Last - at));
      sink.Run = &run;
      sink.Index = run.First + from;
      Coverage_.Grid().Walk(run.First + from, run.First + to, sink);
      at += to - from;
    }
  }

  // The list's first and last sheet, and the extent of all (degrees).
  void Describe(TSheetJob& Job) const {
    Job.Count = Count();
    Job.LongestName = Job.LongestGbkName = Coverage_.Grid().LongestName();
    const auto& runs = Coverage_.Runs();
    if (Count() == 0) return;
    const TAreaCoverage::TRun* first = nullptr;
    const TAreaCoverage::TRun* last = nullptr;
    for (const auto& run : runs)
      if (run.Count > 0) {
        if (!first) first = &run;
        last = &run;
      }
    // One source: the south-west sheet ends it, the north-east one begins it.
    Job.NorthEast = LessOmitted(Coverage_.Grid().SheetAt(first->First), Job.OmitX, Job.OmitY);
    Job.SouthWest = LessOmitted(Coverage_.Grid().SheetAt(last->First + last->Count - 1), Job.OmitX, Job.OmitY);
    class TExtent final : public TSheetSink {
     public:
      void BeginGrid(std::size_t, std::size_t) override {}
      void Sheet(const TStandardMapUnion& S) override {
        W = std::min(W, DMSToDegrees(S.MinLon));
        S_ = std::min(S_, DMSToDegrees(S.MinLat));
        E = std::max(E, DMSToDegrees(S.MaxLon));
        N = std::max(N, DMSToDegrees(S.MaxLat));
      }
      double W = 1e300, S_ = 1e300, E = -1e300, N = -1e300;
    } extent;
    for (const auto& run : runs) Coverage_.Grid().Walk(run.First, run.First + run.Count, extent);
    Job.Bounds = TPlaneRange{extent.W, extent.S_, extent.E, extent.N};
  }

 private:
  const TAreaCoverage& Coverage_;
  const TAreaClipper* Clipper_;
  std::vector<std::uint64_t> Starts_;
  mutable std::vector<TLonLatPolygon> Part_;
};

}  // namespace

bool HasAreaOptions(const TArgs& Args) { return Args.Has("--area"); }

int RunAreaSheets(const TArgs& Args, TSheetOptions O) {
  for (const char* only : {"--lower-left", "--upper-right"})
    if (Args.Has(only)) throw TUsageError(std::string(only) + " 不能与 --area 同用：范围由范围文件给出");
  TAreaReadOptions r;
  r.Path = Args.Require("--area");
  r.Layer = Args.Get("--layer").value_or("");
  r.Where = Args.Get("--where").value_or("");
  r.Datum = O.Projection.Datum;
  if (auto b = Args.Get("--buffer")) r.BufferM = ParseNumber(*b, "--buffer");
  if (auto c = Args.Get("--area-crs")) r.AssumedCrs = ReadAreaCrs(*c, O);
  // --params: seven parameters from the area's datum to the job's; those of
  // the job's datum to CGCS2000 stay for a kml.
  if (O.Params) {
    const TTransformParameters p = ReadTransformParameterFile(*O.Params);
    if (p.Model == TTransformModel::Seven && p.To == O.Projection.Datum && p.From != O.Projection.Datum) {
      r.ParamsFrom = p.From;
      r.Params = p.Seven;
      O.Params.reset();
    }
  }
  const bool clip = Args.Has("--clip");
  if (clip && !FormatNamed(O.Format)->Clips)
    throw TUsageError("--clip 只用于 " + FormatNames(&TFormatInfo::Clips) + " 格式");

  const TAreaFile area = ReadAreaFile(r);
  for (const std::string& note : area.Notes) std::fprintf(stderr, "varnolix-cli: %s\n", note.c_str());
  const TAreaCoverage coverage(area.Shape, O.ScaleIndex, O.NewStandard, O.Projection, O.MaxSheets);
  TProgress progress(O.Progress, "幅", coverage.Count());
  const TFormatInfo& format = *FormatNamed(O.Format);
  if (!format.AreaColumns)
    std::fprintf(stderr, "varnolix-cli: %s 没有属性列，只写出图幅，不写位置和面积\n", O.Format.c_str());

  TSheetJob job = SheetJobOf(O, TSheetColumns::Area);
  job.Clip = clip;
  auto outline = [&](const std::vector<TLonLat>& Line, bool Closed) {
    std::vector<TPlanePoint> o;
    for (const TLonLat& p : Line) o.push_back({p.Lon, p.Lat});
    if (Closed && !Line.empty()) o.push_back({Line.front().Lon, Line.front().Lat});
    job.Outlines.push_back(std::move(o));
  };
  for (const auto& poly : area.Shape.Polygons)
    for (const auto& ring : poly) outline(ring, true);
  for (const auto& line : area.Shape.Lines) outline(line, false);
  for (const TLonLat& p : area.Shape.Points) job.Points.push_back({p.Lon, p.Lat});
  std::optional<TAreaClipper> clipper;
  if (clip) clipper.emplace(area.Shape);
  const TCoveredSheets sheets(coverage, clipper ? &*clipper : nullptr);
  sheets.Describe(job);
  WriteStandardSheets(O, sheets, std::move(job), progress);
  return 0;
}

}  // namespace varnolix::cli
