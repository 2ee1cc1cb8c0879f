#include "cli/area_sheets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "cli/encodings.h"
#include "cli/exports.h"
#include "cli/gis_exports.h"
#include "cli/output.h"
#include "core/angles.h"
#include "core/area.h"
#include "core/customgrid.h"
#include "core/datum_transform.h"
#include "core/square_sheets.h"
#include "io/formats/workbook_export.h"
#include "io/gis/area_file.h"
#include "io/inputs/transform_param_file.h"
#include "io/output/output_file.h"

namespace varnolix::cli {

namespace {

constexpr std::string_view kAreaColumns = ",位置,图幅理论面积,范围内面积";

std::string_view PlaceText(TSheetPlace P) { return P == TSheetPlace::Inner ? "内图幅" : "边界图幅"; }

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

// Walks the covered sheets in list order, run by run.
template <typename TVisit>
void ForEachCovered(const TAreaCoverage& C, TVisit&& Visit) {
  class TSink final : public TSheetSink {
   public:
    TSink(const TAreaCoverage& Cov, TVisit& V) : Cov_(Cov), Visit_(V) {}
    void BeginGrid(std::size_t, std::size_t) override {}
    void Sheet(const TStandardMapUnion& S) override { Visit_(S, Cov_.At(*Run, Index++)); }
    const TAreaCoverage::TRun* Run = nullptr;
    std::uint64_t Index = 0;

   private:
    const TAreaCoverage& Cov_;
    TVisit& Visit_;
  } sink(C, Visit);
  for (const TAreaCoverage::TRun& run : C.Runs()) {
    sink.Run = &run;
    sink.Index = run.First;
    C.Grid().Walk(run.First, run.First + run.Count, sink);
  }
}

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
  if (clip && O.Format != "shp" && O.Format != "gpkg" && O.Format != "fgb" && O.Format != "kml")
    throw TUsageError("--clip 只用于 shp、gpkg、fgb 和 kml 格式");

  const TAreaFile area = ReadAreaFile(r);
  PrintNotes(area);
  const TAreaCoverage coverage(area.Shape, O.ScaleIndex, O.NewStandard, O.Projection, O.MaxSheets);
  TProgress progress(O.Progress, "幅", coverage.Count());

  if (O.Format == "csv") {
    TOutputFile out(O.Output);
    out.SetEncoding(CsvEncoding(O.Encoding));
    out.Write(std::string(kStandardColumns) + std::string(kAreaColumns) + "\n");
    TCsvWriter csv(out);
    ForEachCovered(coverage, [&](const TStandardMapUnion& S, const TCoveredSheet& C) {
      WriteStandardColumns(csv, S, O.OmitX, O.OmitY);
      csv.Text(PlaceText(C.Place)).Number(C.SheetArea).Number(C.PartArea);
      csv.EndLine();
      progress.Add();
    });
    out.Commit();
    return 0;
  }
  if (O.Format == "xls" || O.Format == "xlsx") {
    TSheetTable table(O.Output, O.Format == "xls" ? TWorkbookKind::Xls : TWorkbookKind::Xlsx,
                      DatumInfo(O.Projection.Datum).WorkbookTitle, kXlsAreaHeader, coverage.Count());
    ForEachCovered(coverage, [&](const TStandardMapUnion& Sheet, const TCoveredSheet& C) {
      TStandardMapUnion s = Sheet;
      for (TPlanePoint* p : {&s.UpperLeft, &s.UpperRight, &s.LowerRight, &s.LowerLeft}) {
        p->X -= O.OmitX;
        p->Y -= O.OmitY;
      }
      table.Add(s, PlaceText(C.Place), C.SheetArea, C.PartArea);
      progress.Add();
    });
    table.Commit();
    return 0;
  }
  if (IsGisFormat(O.Format)) {
    TPictureRequest picture;
    picture.Count = coverage.Count();
    double w = 1e300, s = 1e300, e = -1e300, n = -1e300;
    ForEachCovered(coverage, [&](const TStandardMapUnion& S, const TCoveredSheet&) {
      w = std::min(w, DMSToDegrees(S.MinLon));
      s = std::min(s, DMSToDegrees(S.MinLat));
      e = std::max(e, DMSToDegrees(S.MaxLon));
      n = std::max(n, DMSToDegrees(S.MaxLat));
    });
    if (coverage.Count() > 0) picture.Bounds = TPlaneRange{w, s, e, n};
    auto outline = [&](const std::vector<TLonLat>& Line, bool Closed) {
      std::vector<TPlanePoint> o;
      for (const TLonLat& p : Line) o.push_back({p.Lon, p.Lat});
      if (Closed && !Line.empty()) o.push_back({Line.front().Lon, Line.front().Lat});
      picture.Outlines.push_back(std::move(o));
    };
    for (const auto& poly : area.Shape.Polygons)
      for (const auto& ring : poly) outline(ring, true);
    for (const auto& line : area.Shape.Lines) outline(line, false);
    for (const TLonLat& p : area.Shape.Points) picture.Points.push_back({p.Lon, p.Lat});
    TStandardGisExport gis(O, O.ScaleIndex, O.NewStandard, picture, true, clip);
    std::optional<TAreaClipper> clipper;
    if (clip) clipper.emplace(area.Shape);
    std::vector<TLonLatPolygon> part;
    ForEachCovered(coverage, [&](const TStandardMapUnion& S, const TCoveredSheet& C) {
      const std::vector<TLonLatPolygon>* geometry = nullptr;
      if (clipper && C.Place == TSheetPlace::Boundary && C.PartArea > 0) {
        part = clipper->Clip(DMSToDegrees(S.MinLon), DMSToDegrees(S.MinLat), DMSToDegrees(S.MaxLon),
                             DMSToDegrees(S.MaxLat));
        geometry = &part;
      }
      gis.Add(S, PlaceText(C.Place), C.SheetArea, C.PartArea, geometry);
      progress.Add();
    });
    gis.Commit();
    return 0;
  }
  // The formats without attribute columns (GeoJSON, MIF/MID): the sheets
  // alone, gathered.
  TStandardMapUnions result(1);
  ForEachCovered(coverage, [&](const TStandardMapUnion& S, const TCoveredSheet&) { result[0].push_back(S); });
  if (O.Format == "geojson") {
    TOutputFile out(O.Output);
    out.Write(GeoJsonOpening(O.Projection.Datum));
    TGeoJsonWriter json(out);
    for (const TStandardMapUnion& S : result[0])
      json.Polygon(S.Name, DMSToDegrees(S.MinLon), DMSToDegrees(S.MinLat), DMSToDegrees(S.MaxLon),
                   DMSToDegrees(S.MaxLat));
    out.Write(kGeoJsonClosing);
    out.Commit();
    return 0;
  }
  std::fprintf(stderr, "varnolix-cli: %s 没有属性列，只写出图幅，不写位置和面积\n", O.Format.c_str());
  ExportStandard(O, std::move(result));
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

  // Counted first: the workbooks and the progress know the rows to come, and
  // a range that misses the area is refused before anything is written.
  std::uint64_t count = 0;
  std::size_t longest = 0;
  ForEachAreaGridSheet(Layout, walk, cover, O.MaxSheets, [&](const TCustomMapUnion& S, const TCoveredSheet&) {
    ++count;
    longest = std::max(longest, S.Name.size());
  }, false);
  if (count == 0) throw TBadInput("--range 内没有与范围文件 " + r.Path + " 相交的图幅");
  TProgress progress(O.Progress, "幅", count);
  auto each = [&](const std::function<void(const TCustomMapUnion&, const TCoveredSheet&)>& Visit) {
    ForEachAreaGridSheet(Layout, walk, cover, O.MaxSheets, [&](const TCustomMapUnion& S, const TCoveredSheet& C) {
      Visit(S, C);
      progress.Add();
    });
  };

  if (O.Format == "csv") {
    TOutputFile out(O.Output);
    out.SetEncoding(CsvEncoding(O.Encoding));
    out.Write(std::string(kXlsCustomAreaHeader) + "\n");
    TCsvWriter csv(out);
    each([&](const TCustomMapUnion& S, const TCoveredSheet& C) {
      csv.Text(S.Name).Number(S.MinX).Number(S.MinY).Number(S.MaxX).Number(S.MaxY);
      csv.Text(PlaceText(C.Place)).Number(C.SheetArea).Number(C.PartArea);
      csv.EndLine();
    });
    out.Commit();
    return;
  }
  if (O.Format == "xls" || O.Format == "xlsx") {
    TSheetTable table(O.Output, O.Format == "xls" ? TWorkbookKind::Xls : TWorkbookKind::Xlsx, kXlsTitleCustom,
                      kXlsCustomAreaHeader, count);
    each([&](const TCustomMapUnion& S, const TCoveredSheet& C) {
      table.Add(S, PlaceText(C.Place), C.SheetArea, C.PartArea);
    });
    table.Commit();
    return;
  }
  if (IsGisFormat(O.Format)) {
    TPictureRequest picture;
    picture.Bounds = cover.Bounds();
    picture.Area = walk;
    picture.SheetWidth = width;
    picture.SheetHeight = height;
    picture.Count = count;
    for (const auto& poly : area.Plane.Polygons)
      for (const auto& ring : poly) {
        picture.Outlines.push_back(ring);
        if (!ring.empty()) picture.Outlines.back().push_back(ring.front());
      }
    for (const auto& line : area.Plane.Lines) picture.Outlines.push_back(line);
    picture.Points = area.Plane.Points;
    TCustomGisExport gis(O, picture, true);
    each([&](const TCustomMapUnion& S, const TCoveredSheet& C) {
      gis.Add(S, PlaceText(C.Place), C.SheetArea, C.PartArea);
    });
    gis.Commit();
    return;
  }
  // MIF/MID: the sheets alone.
  std::fprintf(stderr, "varnolix-cli: %s 没有属性列，只写出图幅，不写位置和面积\n", O.Format.c_str());
  TCustomMapUnions rows(1);
  each([&](const TCustomMapUnion& S, const TCoveredSheet&) { rows[0].push_back(S); });
  ExportCustom(O, rows);
}

}  // namespace varnolix::cli
