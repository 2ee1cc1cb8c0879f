#include "cli/commands.h"

#include "cli/area_sheets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string_view>

#include "cli/args.h"
#include "cli/encodings.h"
#include "cli/formats.h"
#include "cli/sheet_output.h"
#include "cli/exports.h"
#include "io/sinks/text_tables.h"
#include "cli/locate_table.h"
#include "cli/plane_options.h"
#include "cli/point_stream.h"
#include "cli/progress.h"
#include "cli/square_grid.h"
#include "cli/ranges.h"
#include "core/varnolix.h"
#include "io/inputs/sheet_number_file.h"
#include "io/text/text_file.h"
#include "io/text/text_reader.h"

namespace varnolix::cli {

namespace {

void NoPositionals(const TArgs& Args) {
  if (!Args.Positionals().empty()) throw TUsageError("多余的参数 " + Args.Positionals().front());
}

// Lines of standard input, without their line ends; blank lines are skipped.
std::vector<std::string> StdinLines() {
  std::vector<std::string> lines;
  for (TSourceLine& line : ReadNonBlankLines(kStandardInputName)) lines.push_back(std::move(line.Text));
  return lines;
}

std::vector<std::string> ArgumentsOrStdin(const TArgs& Args) {
  return Args.Positionals().empty() ? StdinLines() : Args.Positionals();
}

// Writes a result of one inner array per source (a number, a point) whose
// sheets carry Columns; Extras gives what the sheets of source i bring along.
void WritePerSource(const TSheetOptions& O, const TStandardMapUnions& Result, TSheetJob Job,
                    const std::function<TSheetExtras(std::size_t)>& Extras) {
  const TStandardSheetList list(Result, Extras);
  list.Describe(Job, O.Encoding == "utf-8");
  TProgress progress(O.Progress, "幅", list.Count());
  WriteStandardSheets(O, list, std::move(Job), progress);
}

}  // namespace

int RunSheets(const TArgs& Args) {
  NoPositionals(Args);
  const TSheetOptions o = ReadSheetOptions(Args, TFormatUse::StandardSheets);
  if (HasAreaOptions(Args)) return RunAreaSheets(Args, o);
  for (const char* only : {"--layer", "--where", "--buffer", "--area-crs", "--clip"})
    if (Args.Has(only)) throw TUsageError(std::string(only) + " 只用于 --area");
  const TGeoPoint ll = ParseGeoPoint(Args.Require("--lower-left"), "--lower-left");
  const TGeoPoint ur = ParseGeoPoint(Args.Require("--upper-right"), "--upper-right");
  const TGeoRect rect = SheetRectangle(ll, ur, o.ScaleIndex);
  // Laying the grid out checks it whole (limit, range, numbering) before
  // anything is written.
  const TStandardGrid grid(rect, o.ScaleIndex, o.NewStandard, o.Projection, o.MaxSheets);
  TProgress progress(o.Progress, "幅", grid.Count());
  TSheetJob job = SheetJobOf(o, TSheetColumns::Sheet);
  job.Area = TPlaneRange{DMSToDegrees(ll.Lon), DMSToDegrees(ll.Lat), DMSToDegrees(ur.Lon), DMSToDegrees(ur.Lat)};
  const TStandardGridSheets sheets(grid);
  sheets.Describe(job);
  WriteStandardSheets(o, sheets, std::move(job), progress);
  return 0;
}

int RunConvert(const TArgs& Args) {
  const TSheetOptions o = ReadSheetOptions(Args, TFormatUse::StandardSheets);
  const std::string to = Args.Require("--to");
  if (to != "new" && to != "old") throw TBadInput("--to：'" + to + "' 应为 new 或 old");
  const auto direction = to == "new" ? TConversionDirection::OldToNew : TConversionDirection::NewToOld;
  if (direction == TConversionDirection::NewToOld) RequireNewStandardScale(o.ScaleIndex, "旧图幅号（--to old）");
  // The lines of a file are named in messages by the file and the line.
  std::vector<std::string> sources;
  std::vector<std::string> where;  // the message prefix of each source
  if (auto file = Args.Get("--input")) {
    NoPositionals(Args);
    for (TSourceLine& line : ReadSheetNumberLines(*file)) {
      where.push_back(FileLinePrefix(*file, line.Number));
      sources.push_back(std::move(line.Text));
    }
  } else {
    sources = ArgumentsOrStdin(Args);
    where.assign(sources.size(), std::string());
  }
  // Every source is checked before anything is written.
  // Every rejected source is reported, not only the first.
  std::string rejected;
  std::string unreadable;  // numbers with a piece that is not an integer
  for (std::size_t i = 0; i < sources.size(); ++i) {
    try {
      if (NumberStandardOf(sources[i]) == TNumberStandard::None) rejected += where[i] + VisibleText(sources[i]) + "\n";
    } catch (const TConvertError& e) {
      // The line's text and the piece that does not read as an integer.
      unreadable += where[i] + VisibleText(sources[i]) + "：" + e.what() + "\n";
    }
  }
  if (!rejected.empty()) rejected += "以上不是标准图幅号！\n";
  if (!rejected.empty() || !unreadable.empty()) {
    std::string message = rejected + unreadable;
    message.pop_back();
    throw TBadInput(message);
  }
  const TNumberStandard wanted = direction == TConversionDirection::OldToNew ? TNumberStandard::Old : TNumberStandard::New;
  // The sheet limit holds for the whole result, as in the window: counted from
  // the extents of all numbers before any sheet is made.
  double count = 0;
  for (const std::string& s : sources) {
    if (NumberStandardOf(s) != wanted) continue;
    const TGeoRect extent = wanted == TNumberStandard::Old ? ParseOldNumber(s) : ParseNewNumber(s);
    CheckNumberExtent(s, extent, o.ScaleIndex);
    CheckNumberIsTheSheetsOwn(s, wanted == TNumberStandard::New, extent);
    count += StandardGridShape(extent, o.ScaleIndex, wanted == TNumberStandard::Old).Sheets();
  }
  if (count > static_cast<double>(o.MaxSheets)) throw TSheetLimitError(count, o.MaxSheets);
  // The sheets of each number are a grid, walked as it is written.
  const bool toNew = direction == TConversionDirection::OldToNew;
  std::vector<std::optional<TStandardGrid>> grids(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (NumberStandardOf(sources[i]) != wanted) {
      std::fprintf(stderr, "varnolix-cli: %s%s 不是%s图幅号，没有转换结果\n", where[i].c_str(),
                   VisibleText(sources[i]).c_str(), wanted == TNumberStandard::Old ? "旧" : "新");
      continue;
    }
    grids[i].emplace(toNew ? ParseOldNumber(sources[i]) : ParseNewNumber(sources[i]), o.ScaleIndex, toNew,
                     o.Projection, o.MaxSheets);
  }
  TSheetJob job = SheetJobOf(o, TSheetColumns::SourceNumber);
  // The sheets are of the standard converted to.
  job.NewStandard = toNew;
  const TStandardGridList list(grids, [&](std::size_t i) {
    TSheetExtras e;
    e.Source = sources[i];
    return e;
  });
  list.Describe(job);
  TProgress progress(o.Progress, "幅", list.Count());
  WriteStandardSheets(o, list, std::move(job), progress);
  return 0;
}

int RunLocate(const TArgs& Args) {
  if (auto file = Args.Get("--input"); file && IsPointTableFile(*file)) {
    // The table's own format decides the output; -o only names the file.
    const TSheetOptions o = ReadSheetOptions(Args, TFormatUse::StandardSheets, true);
    return LocateTable(Args, o, o.Scales, *file);
  }
  for (const char* tableOnly : {"--sheet", "--columns", "--plane", "--axis"})
    if (Args.Has(tableOnly))
      throw TUsageError(std::string(tableOnly) + " 只用于点表（--input 的 .csv、.xlsx、.xls、.ods 文件）");
  const TSheetOptions o = ReadSheetOptions(Args, TFormatUse::StandardSheets);
  std::vector<TGeoPoint> points;
  std::vector<std::string> names;  // of each point in messages
  if (auto file = Args.Get("--input")) {
    NoPositionals(Args);
    // Each point is named by its line, which the file's reader counts
    // (points at 0,0 are skipped, so the count of points is not the line).
    TFilePoints read = ReadPointFile(*file);
    points = std::move(read.Points);
    for (const std::size_t line : read.Lines) names.push_back("文件 " + *file + " 第 " + std::to_string(line) + " 行的点");
  } else {
    for (const std::string& p : ArgumentsOrStdin(Args)) {
      points.push_back(ParseGeoPoint(p, "点"));
      names.push_back("点 '" + p + "'");
    }
  }
  std::vector<TGeoPoint> lookups;
  for (std::size_t i = 0; i < points.size(); ++i) lookups.push_back(SheetLookupPoint(points[i], o.ScaleIndex, names[i]));
  TStandardMapUnions result(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    GatherSheets(result, i,
                 SheetsOfPoint(lookups[i], o.ScaleIndex, o.NewStandard, o.Projection));
  TSheetJob job = SheetJobOf(o, TSheetColumns::SourcePoint);
  for (const TGeoPoint& p : points) job.Points.push_back({DMSToDegrees(p.Lon), DMSToDegrees(p.Lat)});
  WritePerSource(o, result, std::move(job), [&](std::size_t i) {
    TSheetExtras e;
    e.Point = points[i];
    return e;
  });
  return 0;
}

int RunParse(const TArgs& Args) {
  const std::string encoding = Args.Get("--encoding").value_or("");
  if (Args.Has("--encoding")) CheckEncoding("csv", encoding);
  ReadProgressMode(Args);
  const bool sheetArea = Args.Has("--sheet-area");
  TDatum datum = TDatum::Beijing1954;
  if (auto d = Args.Get("--datum")) {
    const auto known = DatumOfKey(*d);
    if (!known) throw TBadInput("--datum：'" + *d + "' 应为 " + std::string(DatumKeyList()));
    datum = *known;
  }
  if (Args.Positionals().empty()) throw TUsageError("缺少图幅号");
  struct TParsed {
    std::string Name;
    TNumberStandard Standard;
    TGeoRect Rect;
  };
  std::vector<TParsed> parsed;
  for (const std::string& n : Args.Positionals()) {
    const TNumberStandard k = NumberStandardOf(n);
    if (k == TNumberStandard::None) throw TBadInput(n + "不是标准图幅号！");
    parsed.push_back({n, k, k == TNumberStandard::Old ? ParseOldNumber(n) : ParseNewNumber(n)});
    CheckNumberExtent(n, parsed.back().Rect);
    CheckNumberIsTheSheetsOwn(n, k == TNumberStandard::New, parsed.back().Rect);
  }
  const std::string output = Args.Get("-o").value_or("-");
  ResolveFormat(std::nullopt, output, TFormatUse::Table);
  TOutputFile out(output);
  out.SetEncoding(CsvEncoding(encoding));
  TCsvWriter csv(out);
  out.Write(std::string("图幅号,标准,最小经度,最小纬度,最大经度,最大纬度") + (sheetArea ? ",图幅理论面积" : "") + "\n");
  for (const TParsed& p : parsed) {
    csv.Text(p.Name)
        .Text(p.Standard == TNumberStandard::Old ? "old" : "new")
        .Number(DMSToDegrees(p.Rect.MinLon))
        .Number(DMSToDegrees(p.Rect.MinLat))
        .Number(DMSToDegrees(p.Rect.MaxLon))
        .Number(DMSToDegrees(p.Rect.MaxLat));
    if (sheetArea)
      csv.Number(TEllipsoidArea(datum).Trapezoid(DMSToDegrees(p.Rect.MinLon), DMSToDegrees(p.Rect.MinLat),
                                                 DMSToDegrees(p.Rect.MaxLon), DMSToDegrees(p.Rect.MaxLat)));
    csv.EndLine();
  }
  out.Commit();
  return 0;
}

namespace {

// "点 '116.5,39.9'", the name of a point in messages, in a buffer of the
// calling thread, which keeps the per-point cost free of allocations.
const std::string& PointLabel(std::string_view Line) {
  thread_local std::string label;
  label.assign("点 '");
  label.append(Line);
  label.append("'");
  return label;
}

}  // namespace

namespace {

// Refuses an easting that would not read back as the distance it is: one
// 1,000 km or more from the meridian, and one west of the meridian of zone 1
// that falls below 1,000,000 m, where it would be read as having no prefix.
// Line is the point's line of input, named in the message.
void CheckReadableEasting(double Easting, const TProjectionSettings& P, std::string_view Line) {
  if (P.CentralMeridian == 0) return;
  const double distance = Easting - FalseEasting(P.CentralMeridian, P.IsThreeDegree);
  bool readable = false;
  try {
    readable = std::fabs(DistanceFromMeridian(Easting, P.IsThreeDegree, P.CentralMeridian) - distance) < 1e-3;
  } catch (const TInputError&) {
  }
  if (!readable)
    throw TBadInput(PointLabel(Line) + "：离中央经线 " + FormatShortest(P.CentralMeridian) + "° " + FormatShortest(std::round(distance)) +
                    " 米，东坐标读不回带号（须在中央经线两侧 1000 公里以内）");
}

}  // namespace

int RunProject(const TArgs& Args) {
  const TSheetOptions o = ReadSheetOptions(Args, TFormatUse::Table);
  const std::optional<TLocalSystem> local = LocalSystemOptions(Args, o.Projection.Datum, Args.Has("--datum"));
  const TAxisOrder order = AxisOption(Args).value_or(TAxisOrder::EastNorth);
  TProgress progress(o.Progress, "点", Args.Positionals().size());
  StreamLines(o, Args.Positionals(), "经度,纬度," + PlaneColumns(order), progress,
              [&](std::string_view Line, TCsvWriter& Csv) {
    // The plain degrees of the usual line are written back as they were
    // typed where that is their shortest text; D:M:S text is written as
    // decimal degrees.
    TPlainDecimal lon, lat;
    if (!ParsePlainPair(Line, lon, lat)) {
      const TGeoPoint typed = ParseGeoPoint(std::string(Line), "点");
      lon = {DMSToDegrees(typed.Lon), {}, 0, 0};
      lat = {DMSToDegrees(typed.Lat), {}, 0, 0};
    }
    const TGeoPoint p{{lon.Value, 0, 0}, {lat.Value, 0, 0}};
    // The point's name (PointLabel) is made only for a message.
    if (!IsOnEarth(lon.Value, lat.Value)) CheckLonLat(p, PointLabel(Line));
    TPlanePoint xy;
    if (local) {
      try {
        xy = LocalForward(*local, lon.Value, lat.Value);
      } catch (const TInputError& e) {
        throw TBadInput(PointLabel(Line) + "：" + e.what());
      }
      if (!std::isfinite(xy.X) || !std::isfinite(xy.Y)) CheckPlaneResult(xy, PointLabel(Line));
    } else {
      xy = GaussForward(o.Projection.Datum, p, o.Projection.IsThreeDegree, o.Projection.CentralMeridian);
      if (!std::isfinite(xy.X) || !std::isfinite(xy.Y)) CheckPlaneResult(xy, PointLabel(Line));
      CheckReadableEasting(xy.X, o.Projection, Line);
    }
    const auto [first, second] = InAxisOrder(order, xy);
    Csv.Number(lon).Number(lat).Number(first).Number(second);
    Csv.EndLine();
  });
  return 0;
}

int RunUnproject(const TArgs& Args) {
  const TSheetOptions o = ReadSheetOptions(Args, TFormatUse::Table);
  const std::optional<TLocalSystem> local = LocalSystemOptions(Args, o.Projection.Datum, Args.Has("--datum"));
  if (!local && !(o.Projection.CentralMeridian > 0)) throw TBadInput("中央经度必须是大于0的值！");
  TStreamAxis axis(AxisOption(Args), {local ? 0 : o.Projection.CentralMeridian, o.Projection.IsThreeDegree});
  TProgress progress(o.Progress, "点", Args.Positionals().size());
  const auto header = [&](const std::vector<std::string_view>& Sample) {
    axis.Decide(Sample);
    return PlaneColumns(axis.Order()) + ",经度,纬度";
  };
  StreamLines(o, Args.Positionals(), header, progress, [&](std::string_view Line, TCsvWriter& Csv) {
    // The plain numbers of the usual line are written back as they were
    // typed where that is their shortest text, as it is when a program wrote
    // them.
    TPlainDecimal x, y;
    if (!ParsePlainPair(Line, x, y)) {
      const std::vector<double> p = ParseNumbers(std::string(Line), 2, "点");
      x = {p[0], {}, 0, 0};
      y = {p[1], {}, 0, 0};
    }
    const double first = x.Value, second = y.Value;
    // The point's name (PointLabel) is made only for a message.
    TLonLatDeg g;
    try {
      const TPlanePoint en = axis.EastNorth(first, second);
      if (local) {
        const TGeodeticPosition l = LocalInverse(*local, en);
        g = {l.LonDeg, l.LatDeg};
      } else {
        g = GaussInverseDegrees(o.Projection.Datum, en.Y, en.X, o.Projection.IsThreeDegree,
                                o.Projection.CentralMeridian);
      }
    } catch (const TInputError& e) {
      throw TBadInput(PointLabel(Line) + "：" + e.what());
    } catch (const TBadInput& e) {
      throw TBadInput(PointLabel(Line) + "：" + e.what());
    }
    // A meridian east of 180° (the option takes 0° to 360°) gives longitudes
    // beyond 180°: the same places, given west of 0°.
    if (g.LonDeg > 180 && g.LonDeg <= 540) g.LonDeg -= 360;
    if (!IsOnEarth(g.LonDeg, g.LatDeg)) CheckGeoResult(g.LonDeg, g.LatDeg, PointLabel(Line));
    // The computed degrees, not the display's 0.001" carry of DegreesToDMS.
    Csv.Number(x).Number(y).Number(g.LonDeg).Number(g.LatDeg);
    Csv.EndLine();
  });
  return 0;
}

int RunGrid(const TArgs& Args) {
  NoPositionals(Args);
  const TSheetOptions o = ReadSheetOptions(Args, TFormatUse::PlaneGrid);
  const bool area = HasAreaOptions(Args);
  if (!area)
    for (const char* only : {"--layer", "--where", "--buffer", "--area-crs"})
      if (Args.Has(only)) throw TUsageError(std::string(only) + " 只用于 --area");
  // With an area file the range is optional: the area's sheets, or those of
  // them inside the range.
  std::vector<double> range;
  std::optional<TPlaneRange> areaRange;
  const bool square = Args.Has("--sheet-size");
  std::vector<double> step;
  if (!area || Args.Has("--range")) {
    TGridInput in = ReadGridRange(Args, !square && Args.Has("--step"));
    range = std::move(in.Range);
    step = std::move(in.Step);
    areaRange = TPlaneRange{range[0], range[1], range[2], range[3]};
  } else if (Args.Has("--axis")) {
    throw TUsageError("--axis 是 --range（和 --step）的坐标顺序");
  }
  if (Args.Has("--sheet-size")) {
    if (!area) {
      WriteSquareGrid(Args, o, range);
      return 0;
    }
    TAreaGridLayout layout;
    layout.Scheme = ReadSquareGridScheme(Args);
    WriteAreaGrid(Args, o, areaRange, layout);
    return 0;
  }
  for (const char* squareOnly : {"--zone-prefix", "--sheet-shape", "--numbering", "--survey-code"})
    if (Args.Has(squareOnly)) throw TUsageError(std::string(squareOnly) + " 只用于 --sheet-size");
  if (step.empty()) step = ParseNumbers(Args.Require("--step"), 2, "--step");
  long long startRow = kFirstGridRow, startCol = kFirstGridColumn;
  if (auto v = Args.Get("--start")) {
    const std::vector<long long> rc = ParseWholes(*v, 2, "--start", "行,列");
    startRow = rc[0];
    startCol = rc[1];
    if (startRow < 0 || startRow > 1'000'000'000 || startCol < 0 || startCol > 1'000'000'000)
      throw TBadInput("--start：行号和列号应为 0 到 1000000000");
  }
  const std::string naming = Args.Get("--naming").value_or("rowcol");
  if (naming != "rowcol" && naming != "coords") throw TBadInput("--naming：'" + naming + "' 应为 rowcol 或 coords");
  const bool byRowCol = naming == "rowcol";
  const std::string pattern = Args.Get("--pattern").value_or(byRowCol ? "[ROW]+[COL]" : "[Y]-[X]");
  if (area) {
    TAreaGridLayout layout;
    layout.StepX = step[0];
    layout.StepY = step[1];
    layout.StartRow = static_cast<int>(startRow);
    layout.StartCol = static_cast<int>(startCol);
    layout.ByRowCol = byRowCol;
    layout.Pattern = pattern;
    WriteAreaGrid(Args, o, areaRange, layout);
    return 0;
  }
  TProgress progress(o.Progress, "幅");
  TSheetJob job = SheetJobOf(o, TSheetColumns::Custom);
  job.Area = TPlaneRange{range[0], range[1], range[2], range[3]};
  job.SheetWidth = step[0];
  job.SheetHeight = step[1];
  WriteCustomSheets(
      o,
      [&](const std::function<void(const TCustomMapUnion&)>& Sheet) {
        class TVisit final : public TCustomSheetSink {
         public:
          explicit TVisit(const std::function<void(const TCustomMapUnion&)>& S) : S_(S) {}
          void BeginGrid(std::uint64_t, std::uint64_t) override {}
          void Sheet(const TCustomMapUnion& S) override { S_(S); }

         private:
          const std::function<void(const TCustomMapUnion&)>& S_;
        } visit(Sheet);
        const TCustomGridRefusal refusal = StreamCustomMapUnions(
            {range[0], range[1], range[2], range[3]}, static_cast<int>(startRow), static_cast<int>(startCol),
            byRowCol, pattern, step[0], step[1], visit, o.MaxSheets);
        if (refusal != TCustomGridRefusal::None) throw TBadInput(std::string(CustomGridRefusalText(refusal)));
      },
      std::move(job), progress);
  return 0;
}

}  // namespace varnolix::cli
