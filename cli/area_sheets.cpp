#include "cli/area_sheets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

#include "cli/formats.h"
#include "cli/progress.h"
#include "cli/sheet_output.h"
#include "core/angles.h"
#include "core/area.h"
#include "core/customgrid.h"
#include "core/datum_transform.h"
#include "core/square_sheets.h"
#include "io/gis/area_file.h"
#include "io/inputs/transform_param_file.h"

namespace varnolix::cli {

namespace {

// --area-crs: EPSG:CODE, a bare code, or plane (the job's datum on
// --central-meridian; for a grid, its own plane, which needs no meridian).
TAreaCrs ReadAreaCrs(const std::string& Text, const TSheetOptions& O, bool GridPlane = false) {
  if (Text == "plane") {
    if (O.Projection.CentralMeridian == 0 && !GridPlane)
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
    // As the window keeps an area's sheets, one source a column: the
    // south-west sheet is the last of the first column, the north-east one
    // the first of the last column.
    const std::uint64_t rows = std::max<std::uint64_t>(1, Coverage_.Grid().Rows());
    const std::uint64_t westEnd = (first->First / rows + 1) * rows;            // past the first column
    const std::uint64_t eastStart = (last->First + last->Count - 1) / rows * rows;  // the last column
    std::uint64_t southWest = first->First, northEast = last->First + last->Count - 1;
    for (const auto& run : runs) {
      if (run.Count == 0) continue;
      const std::uint64_t end = run.First + run.Count;  // past the run
      if (run.First < westEnd) southWest = std::max(southWest, std::min(end, westEnd) - 1);
      if (end > eastStart) northEast = std::min(northEast, std::max(run.First, eastStart));
    }
    Job.NorthEast = LessOmitted(Coverage_.Grid().SheetAt(northEast), Job.OmitX, Job.OmitY);
    Job.SouthWest = LessOmitted(Coverage_.Grid().SheetAt(southWest), Job.OmitX, Job.OmitY);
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

// The options of the area file shared by sheets and grid.
TAreaReadOptions ReadAreaOptions(const TArgs& Args, const TSheetOptions& O, bool GridPlane) {
  TAreaReadOptions r;
  r.Path = Args.Require("--area");
  r.Layer = Args.Get("--layer").value_or("");
  r.Where = Args.Get("--where").value_or("");
  r.Datum = O.Projection.Datum;
  if (auto b = Args.Get("--buffer")) r.BufferM = ParseNumber(*b, "--buffer");
  if (auto c = Args.Get("--area-crs")) r.AssumedCrs = ReadAreaCrs(*c, O, GridPlane);
  return r;
}

void PrintNotes(const TAreaFile& Area) {
  for (const std::string& note : Area.Notes) std::fprintf(stderr, "varnolix-cli: %s\n", note.c_str());
}

// Says so when the format keeps no area columns.
void NoteAreaColumns(const TSheetOptions& O) {
  if (!FormatNamed(O.Format)->AreaColumns)
    std::fprintf(stderr, "varnolix-cli: %s 没有属性列，只写出图幅，不写位置和面积\n", O.Format.c_str());
}

}  // namespace

bool HasAreaOptions(const TArgs& Args) { return Args.Has("--area"); }

int RunAreaSheets(const TArgs& Args, TSheetOptions O) {
  for (const char* only : {"--lower-left", "--upper-right"})
    if (Args.Has(only)) throw TUsageError(std::string(only) + " 不能与 --area 同用：范围由范围文件给出");
  TAreaReadOptions r = ReadAreaOptions(Args, O, false);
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
  PrintNotes(area);
  const TAreaCoverage coverage(area.Shape, O.ScaleIndex, O.NewStandard, O.Projection, O.MaxSheets);
  TProgress progress(O.Progress, "幅", coverage.Count());
  NoteAreaColumns(O);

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

namespace {

// Walks the sheets of Layout over Walk that the coverage lists, in the grid's
// own order, with their areas.
// Without Areas the sheets come with empty areas (for counting them).
void ForEachAreaGridSheet(const TAreaGridLayout& Layout, const TPlaneRange& Walk, const TPlaneCoverage& Cover,
                          std::uint64_t MaxSheets,
                          const std::function<void(const TCustomMapUnion&, const TCoveredSheet&)>& Visit,
                          bool Areas = true) {
  auto visit = [&](const TCustomMapUnion& S) {
    if (!Areas) {
      if (Cover.Lists(S.MinX, S.MinY)) Visit(S, TCoveredSheet{});
    } else if (const auto c = Cover.Find(S.MinX, S.MinY)) {
      Visit(S, *c);
    }
  };
  if (Layout.Scheme) {
    StreamUrbanSheets(Walk, *Layout.Scheme, visit, MaxSheets,
                      [&](const TCustomMapUnion& S) { return Cover.Lists(S.MinX, S.MinY); });
    return;
  }
  class TKeep final : public TCustomSheetSink {
   public:
    explicit TKeep(const decltype(visit)& V) : Visit_(V) {}
    void BeginGrid(std::uint64_t, std::uint64_t) override {}
    void Sheet(const TCustomMapUnion& S) override { Visit_(S); }

   private:
    const decltype(visit)& Visit_;
  } keep(visit);
  const TCustomGridRefusal refusal = StreamCustomMapUnions(Walk, Layout.StartRow, Layout.StartCol, Layout.ByRowCol,
                                                           Layout.Pattern, Layout.StepX, Layout.StepY, keep, MaxSheets);
  if (refusal != TCustomGridRefusal::None) throw TBadInput(std::string(CustomGridRefusalText(refusal)));
}

}  // namespace

void WriteAreaGrid(const TArgs& Args, const TSheetOptions& O, const std::optional<TPlaneRange>& Range,
                   const TAreaGridLayout& Layout) {
  TAreaReadOptions r = ReadAreaOptions(Args, O, true);
  // The grid's plane: its meridian given, or that of the zone prefix of the
  // range's eastings; the eastings with the prefix when the range has it.
  const bool three = O.Projection.IsThreeDegree;
  TAreaPlaneTarget target;
  target.CentralMeridian = O.Projection.CentralMeridian;
  if (Range) {
    const double prefix = std::floor(Range->MinX / 1'000'000);
    if (prefix >= 1 && prefix <= (three ? 120 : 60)) {
      target.FalseEasting = prefix * 1'000'000 + 500'000;
      if (target.CentralMeridian == 0) target.CentralMeridian = three ? 3 * prefix : 6 * prefix - 3;
    } else {
      target.FalseEasting = 500'000;
    }
  } else if (target.CentralMeridian > 0 && Layout.Scheme && Layout.Scheme->KeepZonePrefix) {
    target.FalseEasting = FalseEasting(target.CentralMeridian, three);
  }
  r.ToPlane = target;
  const TAreaFile area = ReadAreaFile(r);
  PrintNotes(area);
  NoteAreaColumns(O);

  // Ellipsoidal areas where the plane's meridian is known.
  TPlaneInverse inverse;
  std::optional<TEllipsoidArea> ellipsoid;
  if (area.PlaneCentralMeridian > 0) {
    const double cm = area.PlaneCentralMeridian, shift = FalseEasting(cm, true) - area.PlaneFalseEasting;
    const TDatum datum = O.Projection.Datum;
    inverse = [=](double X, double Y) {
      const TGeodeticPosition g = PlaneToGeodetic(datum, {X + shift, Y}, true, cm);
      return TLonLat{g.LonDeg, g.LatDeg};
    };
    ellipsoid.emplace(datum);
  } else {
    std::fprintf(stderr, "varnolix-cli: 网格没有中央经线（--central-meridian），面积为平面面积\n");
  }
  double width = Layout.StepX, height = Layout.StepY, originX = 0, originY = 0;
  if (Layout.Scheme) {
    const TUrbanSheetSize size = UrbanSheetSizeOf(*Layout.Scheme);
    width = size.WidthM;
    height = size.HeightM;
  } else if (Range) {
    const TPlaneRange snapped = SnapRectToGrid(*Range, width, height);
    originX = snapped.MinX;
    originY = snapped.MinY;
  }
  const TPlaneCoverage cover(area.Plane, originX, originY, width, height, inverse, ellipsoid, O.MaxSheets);
  if (!cover.Bounds()) throw TBadInput("范围文件 " + r.Path + " 没有覆盖任何图幅");
  const TPlaneRange walk = Range ? *Range : *cover.Bounds();

  // A range that misses the area is refused before anything is written.
  bool any = false;
  ForEachAreaGridSheet(
      Layout, walk, cover, O.MaxSheets, [&](const TCustomMapUnion&, const TCoveredSheet&) { any = true; }, false);
  if (!any) throw TBadInput("--range 内没有与范围文件 " + r.Path + " 相交的图幅");
  TSheetJob job = SheetJobOf(O, TSheetColumns::CustomArea);
  job.Bounds = cover.Bounds();
  job.Area = walk;
  job.SheetWidth = width;
  job.SheetHeight = height;
  for (const auto& poly : area.Plane.Polygons)
    for (const auto& ring : poly) {
      job.Outlines.push_back(ring);
      if (!ring.empty()) job.Outlines.back().push_back(ring.front());
    }
  for (const auto& line : area.Plane.Lines) job.Outlines.push_back(line);
  job.Points = area.Plane.Points;
  TProgress progress(O.Progress, "幅");
  WriteCustomAreaSheets(
      O,
      [&](const TCustomSheetVisit& Visit) {
        ForEachAreaGridSheet(Layout, walk, cover, O.MaxSheets, [&](const TCustomMapUnion& S, const TCoveredSheet& C) {
          TSheetExtras e;
          e.Place = C.Place;
          e.SheetArea = C.SheetArea;
          e.PartArea = C.PartArea;
          Visit(S, e);
        });
      },
      std::move(job), progress);
}

}  // namespace varnolix::cli
