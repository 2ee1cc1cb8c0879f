#include "cli/commands.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string_view>

#include "cli/args.h"
#include "cli/encodings.h"
#include "cli/exports.h"
#include "cli/formats.h"
#include "cli/grid_stream.h"
#include "cli/gis_exports.h"
#include "cli/output.h"
#include "cli/plane_options.h"
#include "cli/point_stream.h"
#include "cli/sheet_stream.h"
#include "cli/progress.h"
#include "cli/square_grid.h"
#include "cli/ranges.h"
#include "core/varnolix.h"
#include "io/text_file.h"
#include "io/text_reader.h"

namespace varnolix::cli {

namespace {

const char* const kSharedHelp =
    "  --scale S               比例尺：1:1000000 … 1:5000、1:1万 这样的名称或序号 0 到 7（默认 1:10000）；\n"
    "                          新标准还有 1:2000、1:1000、1:500（序号 8 到 10）\n"
    "  --standard new|old      新或旧图幅号标准（默认 new）\n"
    "  --datum D               坐标系：bj54（北京54）、xa80（西安80）或 cgcs2000（2000国家大地坐标系，也可写 2000）；默认 bj54\n"
    "  --zone 3|6              3度或6度分带（默认 3）\n"
    "  --central-meridian DEG  中央经度（默认 0，即按各点所在的带）\n"
    "  --omit X,Y              省略坐标大数（默认 0,0）\n"
    "  --max-sheets N          图幅数上限（默认 100000000）\n"
    "  --threads N             线程数（默认全部处理器核心；1 为单线程）\n"
    "角度可写成十进制度（116.473611）或 度:分:秒（116:28:25.5）。\n";

const char* const kOutputHelp =
    "  --encoding E            csv 的编码：utf-8（默认）、utf-8-bom 或 gbk；中文 Excel 能直接打开后两种；\n"
    "                          shp 的属性表：gbk（默认，附 .cpg）或 utf-8\n"
    "  --geometry G            shp、gpkg、fgb 的多边形：degrees（默认，经纬度范围）或 plane（四个角点的\n"
    "                          平面坐标，须给出 --central-meridian；坐标系为该带的投影坐标系）\n"
    "  --params FILE           kml：从北京54、西安80 换算到 2000国家大地坐标系的七参数文件（solve -o 保存的）。\n"
    "                          kml 是 WGS 84 经纬度；2000国家大地坐标系与 WGS 84 相差厘米级，直接写出，\n"
    "                          北京54、西安80 相差可达百米，须给出 --params\n"
    "  --progress              总是显示进度行（在标准错误上）\n"
    "  --no-progress           不显示进度行（默认只在标准错误是终端、工作量大时显示）\n";

// CSV in the encoding of --encoding; the other streamed formats are UTF-8.
void ApplyEncoding(TOutputFile& Out, const TSheetOptions& O) {
  if (O.Format == "csv") Out.SetEncoding(CsvEncoding(O.Encoding));
}

// The options of a command's --help that every writing command shares.
void PutOutputHelp() { std::fputs(kOutputHelp, stdout); }

// The --format and -o lines of a command's help, from the format table.
void PutFormatHelp(TFormatUse Use) {
  std::string needsFile;
  for (const TFormatInfo& f : OutputFormats())
    if (f.NeedsFile && std::find(f.Uses.begin(), f.Uses.end(), Use) != f.Uses.end())
      needsFile += (needsFile.empty() ? "" : "、") + std::string(f.Name);
  const std::string text = "  --format F              " + FormatList(Use) +
                           "（默认按 -o 文件的扩展名，否则 csv；与扩展名不符是用法错误）\n"
                           "  -o FILE                 输出文件（默认标准输出；" + needsFile + " 必须给出）\n";
  std::fputs(text.c_str(), stdout);
}

bool WantsHelp(const TArgs& Args) { return Args.Has("--help") || Args.Has("-h"); }

void NoPositionals(const TArgs& Args) {
  if (!Args.Positionals().empty()) throw TUsageError("多余的参数 " + Args.Positionals().front());
}

std::vector<TOptionDefinition> With(std::vector<TOptionDefinition> Definitions, std::initializer_list<TOptionDefinition> More) {
  Definitions.insert(Definitions.end(), More);
  return Definitions;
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

// Streams sheets as CSV rows or GeoJSON polygons, less the omitted amounts.
class TStreamSink final : public TSheetSink {
 public:
  TStreamSink(TOutputFile& File, const TSheetOptions& O, TProgress& Progress)
      : File_(File), Csv_(File), O_(O), Progress_(Progress) {
    ApplyEncoding(File, O);
    if (O.Format == "geojson") Json_.emplace(File);
  }
  void BeginGrid(std::size_t Columns, std::size_t Rows) override { Progress_.SetTotal(Columns * Rows); }
  void Sheet(const TStandardMapUnion& S) override {
    Progress_.Add();
    if (Json_) {
      Json_->Polygon(S.Name, DMSToDegrees(S.MinLon), DMSToDegrees(S.MinLat), DMSToDegrees(S.MaxLon),
                     DMSToDegrees(S.MaxLat));
      return;
    }
    if (!Prefix_.empty()) Csv_.Text(Prefix_);
    if (Point_) Csv_.Number(DMSToDegrees(Point_->Lon)).Number(DMSToDegrees(Point_->Lat));
    WriteStandardColumns(Csv_, S, O_.OmitX, O_.OmitY);
    Csv_.EndLine();
  }
  void Header(std::string_view Leading) {
    if (Json_) return File_.Write(kGeoJsonOpening);
    File_.Write(std::string(Leading) + std::string(kStandardColumns) + "\n");
  }
  void Finish() {
    if (Json_) File_.Write(kGeoJsonClosing);
  }
  void SetPrefix(std::string P) { Prefix_ = std::move(P); }
  void SetPoint(const TGeoPoint& P) { Point_ = P; }

 private:
  TOutputFile& File_;
  TCsvWriter Csv_;
  const TSheetOptions& O_;
  TProgress& Progress_;
  std::optional<TGeoJsonWriter> Json_;
  std::string Prefix_;
  std::optional<TGeoPoint> Point_;
};

bool IsStreamed(const TSheetOptions& O) { return O.Format == "csv" || O.Format == "geojson"; }

// Writes a result of one inner array per source (a number, a point); the CSV
// rows of source i begin with what Lead puts before the sheet's columns.
template <typename TLead>
void WritePerSource(const TSheetOptions& O, const TStandardMapUnions& Result, std::string_view LeadingColumns,
                    TLead Lead) {
  std::uint64_t total = 0;
  for (const auto& inner : Result) total += inner.size();
  TProgress progress(O.Progress, "幅", total);
  if (!IsStreamed(O)) return ExportStandard(O, Result);
  TOutputFile out(O.Output);
  TStreamSink sink(out, O, progress);
  sink.Header(LeadingColumns);
  for (std::size_t i = 0; i < Result.size(); ++i) {
    Lead(sink, i);
    for (const auto& s : Result[i]) sink.Sheet(s);
  }
  sink.Finish();
  out.Commit();
}

}  // namespace

int RunSheets(const TArgv& Argv) {
  const TArgs args(Argv, With(SheetOptionDefinitions(), {{"--lower-left", true}, {"--upper-right", true}}));
  if (WantsHelp(args)) {
    std::fputs(
        "用法：varnolix-cli sheets --lower-left LON,LAT --upper-right LON,LAT [选项]\n"
        "列出覆盖经纬度范围的标准图幅：图幅号、经纬度范围和四个角点的高斯-克吕格坐标。\n"
        "  --lower-left LON,LAT    左下角经纬度\n"
        "  --upper-right LON,LAT   右上角经纬度\n",
        stdout);
    PutFormatHelp(TFormatUse::StandardSheets);
    PutOutputHelp();
    std::fputs(kSharedHelp, stdout);
    return 0;
  }
  NoPositionals(args);
  const TSheetOptions o = ReadSheetOptions(args, TFormatUse::StandardSheets);
  const TGeoPoint ll = ParseGeoPoint(args.Require("--lower-left"), "--lower-left");
  const TGeoPoint ur = ParseGeoPoint(args.Require("--upper-right"), "--upper-right");
  const TGeoRect rect = SheetRectangle(ll, ur, o.ScaleIndex);
  // Laying the grid out checks it whole (limit, range, numbering) before
  // anything is written.
  const TStandardGrid grid(rect, o.ScaleIndex, o.NewStandard, o.Projection, o.MaxSheets);
  TProgress progress(o.Progress, "幅", grid.Count());
  if (IsGisFormat(o.Format)) {
    const TPlaneRange area{DMSToDegrees(ll.Lon), DMSToDegrees(ll.Lat), DMSToDegrees(ur.Lon), DMSToDegrees(ur.Lat)};
    WriteGisGrid(o, grid, area, progress);
    return 0;
  }
  WriteStandardGrid(o, grid, progress);
  return 0;
}

int RunConvert(const TArgv& Argv) {
  const TArgs args(Argv, With(SheetOptionDefinitions(), {{"--to", true}, {"--input", true}}));
  if (WantsHelp(args)) {
    std::fputs(
        "用法：varnolix-cli convert --to new|old [选项] [图幅号 ...]\n"
        "把图幅号转换为另一种标准在 --scale 比例尺下的图幅号（默认 1:10000）。\n"
        "没有给出图幅号时，读取 --input 文件（GBK 文本，每行一个图幅号）或标准输入的各行。\n"
        "  --to new|old            旧-->新 或 新-->旧\n"
        "  --input FILE            图幅号文件\n",
        stdout);
    PutFormatHelp(TFormatUse::StandardSheets);
    PutOutputHelp();
    std::fputs(kSharedHelp, stdout);
    return 0;
  }
  const TSheetOptions o = ReadSheetOptions(args, TFormatUse::StandardSheets);
  const std::string to = args.Require("--to");
  if (to != "new" && to != "old") throw TBadInput("--to：'" + to + "' 应为 new 或 old");
  const auto direction = to == "new" ? TConversionDirection::OldToNew : TConversionDirection::NewToOld;
  if (direction == TConversionDirection::NewToOld) RequireNewStandardScale(o.ScaleIndex, "旧图幅号（--to old）");
  // The lines of a file are named in messages by the file and the line.
  std::vector<std::string> sources;
  std::vector<std::string> where;  // the message prefix of each source
  if (auto file = args.Get("--input")) {
    NoPositionals(args);
    for (TSourceLine& line : ReadNonBlankLines(*file)) {
      where.push_back(FileLinePrefix(*file, line.Number));
      sources.push_back(std::move(line.Text));
    }
  } else {
    sources = ArgumentsOrStdin(args);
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
  TStandardMapUnions result(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (NumberStandardOf(sources[i]) != wanted)
      std::fprintf(stderr, "varnolix-cli: %s%s 不是%s图幅号，没有转换结果\n", where[i].c_str(),
                   VisibleText(sources[i]).c_str(),
                   wanted == TNumberStandard::Old ? "旧" : "新");
    GatherSheets(result, i, ConvertSheetNumber(sources[i], direction, o.ScaleIndex, o.Projection, o.MaxSheets));
  }
  if (IsGisFormat(o.Format)) {
    ExportGisStandard(o, o.ScaleIndex, direction == TConversionDirection::OldToNew, result, {});
    return 0;
  }
  WritePerSource(o, result, "原图幅号,", [&](TStreamSink& sink, std::size_t i) { sink.SetPrefix(sources[i]); });
  return 0;
}

int RunLocate(const TArgv& Argv) {
  const TArgs args(Argv, With(SheetOptionDefinitions(), {{"--input", true}}));
  if (WantsHelp(args)) {
    std::fputs(
        "用法：varnolix-cli locate [选项] [LON,LAT ...]\n"
        "找出每个点所在的图幅。没有给出点时，读取 --input 点文件（首行 1 为度.分秒、2 为十进制度）\n"
        "或标准输入的各行（每行 LON,LAT）。\n"
        "  --input FILE            点文件\n",
        stdout);
    PutFormatHelp(TFormatUse::StandardSheets);
    PutOutputHelp();
    std::fputs(kSharedHelp, stdout);
    return 0;
  }
  const TSheetOptions o = ReadSheetOptions(args, TFormatUse::StandardSheets);
  std::vector<TGeoPoint> points;
  std::vector<std::string> names;  // of each point in messages
  if (auto file = args.Get("--input")) {
    NoPositionals(args);
    points = ReadPointFile(*file);
    for (std::size_t i = 0; i < points.size(); ++i) names.push_back(*file + " 的第 " + std::to_string(i + 1) + " 个点");
  } else {
    for (const std::string& p : ArgumentsOrStdin(args)) {
      points.push_back(ParseGeoPoint(p, "点"));
      names.push_back("点 '" + p + "'");
    }
  }
  std::vector<TGeoPoint> lookups;
  for (std::size_t i = 0; i < points.size(); ++i) lookups.push_back(SheetLookupPoint(points[i], o.ScaleIndex, names[i]));
  TStandardMapUnions result(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    GatherSheets(result, i,
                 SheetsOfPoint(lookups[i], o.ScaleIndex, o.NewStandard, o.Projection.CentralMeridian,
                               o.Projection.IsThreeDegree, o.Projection.Datum));
  if (IsGisFormat(o.Format)) {
    TPictureRequest picture;
    for (const TGeoPoint& p : points) picture.Points.push_back({DMSToDegrees(p.Lon), DMSToDegrees(p.Lat)});
    ExportGisStandard(o, o.ScaleIndex, o.NewStandard, result, picture);
    return 0;
  }
  WritePerSource(o, result, "经度,纬度,", [&](TStreamSink& sink, std::size_t i) { sink.SetPoint(points[i]); });
  return 0;
}

int RunParse(const TArgv& Argv) {
  const TArgs args(Argv, With(OutputOptionDefinitions(), {{"--help", false}, {"-h", false}, {"-o", true}}));
  if (WantsHelp(args)) {
    std::fputs(
        "用法：varnolix-cli parse [-o FILE] 图幅号 ...\n"
        "给出每个图幅号的标准（old 或 new）和经纬度范围。\n"
        "  -o FILE                 输出文件（默认标准输出）\n",
        stdout);
    PutOutputHelp();
    return 0;
  }
  const std::string encoding = args.Get("--encoding").value_or("");
  if (args.Has("--encoding")) CheckEncoding("csv", encoding);
  ReadProgressMode(args);
  if (args.Positionals().empty()) throw TUsageError("缺少图幅号");
  struct TParsed {
    std::string Name;
    TNumberStandard Standard;
    TGeoRect Rect;
  };
  std::vector<TParsed> parsed;
  for (const std::string& n : args.Positionals()) {
    const TNumberStandard k = NumberStandardOf(n);
    if (k == TNumberStandard::None) throw TBadInput(n + "不是标准图幅号！");
    parsed.push_back({n, k, k == TNumberStandard::Old ? ParseOldNumber(n) : ParseNewNumber(n)});
    CheckNumberExtent(n, parsed.back().Rect);
    CheckNumberIsTheSheetsOwn(n, k == TNumberStandard::New, parsed.back().Rect);
  }
  const std::string output = args.Get("-o").value_or("-");
  ResolveFormat(std::nullopt, output, TFormatUse::Table);
  TOutputFile out(output);
  out.SetEncoding(CsvEncoding(encoding));
  TCsvWriter csv(out);
  out.Write("图幅号,标准,最小经度,最小纬度,最大经度,最大纬度\n");
  for (const TParsed& p : parsed) {
    csv.Text(p.Name)
        .Text(p.Standard == TNumberStandard::Old ? "old" : "new")
        .Number(DMSToDegrees(p.Rect.MinLon))
        .Number(DMSToDegrees(p.Rect.MinLat))
        .Number(DMSToDegrees(p.Rect.MaxLon))
        .Number(DMSToDegrees(p.Rect.MaxLat));
    csv.EndLine();
  }
  out.Commit();
  return 0;
}

namespace {

const std::vector<TOptionDefinition> kProjectionOptions = With(
    With(With(OutputOptionDefinitions(), {{"--datum", true}, {"--zone", true}, {"--central-meridian", true},
                                          {"-o", true}, {"--threads", true}, {"--help", false}, {"-h", false}}),
         {{"--axis", true}}),
    {{"--local", true}, {"--local-meridian", true}, {"--local-height", true}, {"--local-scale", true},
     {"--false-northing", true}, {"--false-easting", true}});

const char* const kProjectionHelp =
    "  --datum D               坐标系：bj54（北京54）、xa80（西安80）或 cgcs2000（2000国家大地坐标系，也可写 2000）；默认 bj54\n"
    "  --zone 3|6              3度或6度分带（默认 3）\n"
    "  --central-meridian DEG  中央经度\n"
    "  -o FILE                 输出文件（默认标准输出）\n"
    "  --threads N             线程数（默认全部处理器核心；1 为单线程）\n"
    "从标准输入读点时边读边写：遇到有误的行即停止并给出行号，此前各点已经写出。\n";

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

int RunProject(const TArgv& Argv) {
  const TArgs args(Argv, kProjectionOptions);
  if (WantsHelp(args)) {
    std::fputs(
        "用法：varnolix-cli project [选项] [LON,LAT ...]\n"
        "把经纬度投影为高斯-克吕格平面坐标（X 为东坐标，含假东和带号；Y 为北坐标）。\n"
        "没有给出点时，从标准输入每行读一个点。中央经度为 0（默认）时，各点投影到所在带的中央经线，不加带号。\n"
        "角度可写成十进制度或 度:分:秒。\n",
        stdout);
    std::fputs(kProjectionHelp, stdout);
    std::fputs("  --axis ne|en            输出的平面坐标顺序：en 东坐标在前（默认，列名 X,Y），\n"
               "                          ne 北坐标 X 在前（测量习惯，列名 X(北),Y(东)）\n",
               stdout);
    std::fputs(kLocalHelp, stdout);
    PutOutputHelp();
    return 0;
  }
  const TSheetOptions o = ReadSheetOptions(args, TFormatUse::Table);
  const std::optional<TLocalSystem> local = LocalSystemOptions(args, o.Projection.Datum, args.Has("--datum"));
  const TAxisOrder order = AxisOption(args).value_or(TAxisOrder::EastNorth);
  TProgress progress(o.Progress, "点", args.Positionals().size());
  StreamLines(o, args.Positionals(), "经度,纬度," + PlaneColumns(order), progress,
              [&](std::string_view Line, TCsvWriter& Csv) {
    double lon = 0, lat = 0;
    const TGeoPoint p = ParsePlainPair(Line, lon, lat) ? TGeoPoint{{lon, 0, 0}, {lat, 0, 0}}
                                                       : ParseGeoPoint(std::string(Line), "点");
    const std::string& what = PointLabel(Line);
    CheckLonLat(p, what);
    TPlanePoint xy;
    if (local) {
      try {
        xy = LocalForward(*local, DMSToDegrees(p.Lon), DMSToDegrees(p.Lat));
      } catch (const TInputError& e) {
        throw TBadInput(what + "：" + e.what());
      }
    } else {
      xy = GaussForward(o.Projection.Datum, p, o.Projection.IsThreeDegree, o.Projection.CentralMeridian);
    }
    CheckPlaneResult(xy, what);
    const auto [first, second] = InAxisOrder(order, xy);
    Csv.Number(DMSToDegrees(p.Lon)).Number(DMSToDegrees(p.Lat)).Number(first).Number(second);
    Csv.EndLine();
  });
  return 0;
}

int RunUnproject(const TArgv& Argv) {
  const TArgs args(Argv, kProjectionOptions);
  if (WantsHelp(args)) {
    std::fputs(
        "用法：varnolix-cli unproject --central-meridian DEG [选项] [点 ...]\n"
        "把高斯-克吕格平面坐标（米）反算为经纬度。点为两个数：东坐标,北坐标 或 北坐标 X,东坐标 Y\n"
        "（测量习惯），顺序见 --axis。没有带号的东坐标自动加上带号。没有给出点时，从标准输入每行读一个点。\n"
        "输出 X,Y,经度,纬度，X、Y 与输入同序。\n",
        stdout);
    std::fputs(kProjectionHelp, stdout);
    std::fputs(kAxisHelp, stdout);
    std::fputs(kLocalHelp, stdout);
    PutOutputHelp();
    return 0;
  }
  const TSheetOptions o = ReadSheetOptions(args, TFormatUse::Table);
  const std::optional<TLocalSystem> local = LocalSystemOptions(args, o.Projection.Datum, args.Has("--datum"));
  if (!local && !(o.Projection.CentralMeridian > 0)) throw TBadInput("中央经度必须是大于0的值！");
  TStreamAxis axis(AxisOption(args), {local ? 0 : o.Projection.CentralMeridian, o.Projection.IsThreeDegree});
  TProgress progress(o.Progress, "点", args.Positionals().size());
  const auto header = [&](const std::vector<std::string_view>& Sample) {
    axis.Decide(Sample);
    return PlaneColumns(axis.Order()) + ",经度,纬度";
  };
  StreamLines(o, args.Positionals(), header, progress, [&](std::string_view Line, TCsvWriter& Csv) {
    double first = 0, second = 0;
    if (!ParsePlainPair(Line, first, second)) {
      const std::vector<double> p = ParseNumbers(std::string(Line), 2, "点");
      first = p[0];
      second = p[1];
    }
    TPlanePoint en;
    try {
      en = axis.EastNorth(first, second);
    } catch (const TBadInput& e) {
      throw TBadInput(PointLabel(Line) + "：" + e.what());
    }
    if (local) {
      TGeodeticPosition g;
      try {
        g = LocalInverse(*local, en);
      } catch (const TInputError& e) {
        throw TBadInput(PointLabel(Line) + "：" + e.what());
      }
      const TGeoPoint gp{{g.LonDeg, 0, 0}, {g.LatDeg, 0, 0}};
      CheckGeoResult(gp, PointLabel(Line));
      Csv.Number(first).Number(second).Number(g.LonDeg).Number(g.LatDeg);
      Csv.EndLine();
      return;
    }
    const double x = en.X, y = en.Y;
    const double easting = EastingWithZonePrefix(x, o.Projection.IsThreeDegree, o.Projection.CentralMeridian);
    TGeoPoint g =
        GaussInverse(o.Projection.Datum, y, easting, o.Projection.IsThreeDegree, o.Projection.CentralMeridian);
    // A meridian east of 180° (the option takes 0° to 360°) gives longitudes
    // beyond 180°: the same places, given west of 0°.
    if (const double lon = DMSToDegrees(g.Lon); lon > 180 && lon <= 540) g.Lon = DegreesToDMS(lon - 360);
    CheckGeoResult(g, PointLabel(Line));
    Csv.Number(first).Number(second).Number(DMSToDegrees(g.Lon)).Number(DMSToDegrees(g.Lat));
    Csv.EndLine();
  });
  return 0;
}

int RunGrid(const TArgv& Argv) {
  const TArgs args(Argv, With(SheetOptionDefinitions(), {{"--range", true},
                                                   {"--step", true},
                                                   {"--start", true},
                                                   {"--naming", true},
                                                   {"--pattern", true},
                                                   {"--sheet-size", true},
                                                   {"--sheet-shape", true},
                                                   {"--numbering", true},
                                                   {"--survey-code", true},
                                                   {"--zone-prefix", true}}));
  if (WantsHelp(args)) {
    std::fputs(
        "用法：varnolix-cli grid --range MINX,MINY,MAXX,MAXY --step X,Y [选项]\n"
        "      varnolix-cli grid --range MINX,MINY,MAXX,MAXY --sheet-size S [--sheet-shape 50x50|40x50]\n"
        "                        [--numbering sw-km|serial|row-column|base-5000] [--survey-code XX]\n"
        "                        [--zone-prefix keep|drop] [选项]\n"
        "用等大的图幅覆盖独立坐标系中的矩形，并按格式为每幅命名。\n"
        "  --range MINX,MINY,MAXX,MAXY  坐标范围\n"
        "  --step X,Y              图幅在 X、Y 方向的大小\n"
        "  --start ROW,COL         起始行号、列号（默认 1,1，只用于 rowcol）\n"
        "  --naming rowcol|coords  按行列号或按坐标命名（默认 rowcol）\n"
        "  --pattern TEXT          编号格式（默认 rowcol 为 [ROW]+[COL]，coords 为 [Y]-[X]）\n"
        "  --sheet-size S          正方形分幅：1:5000（2 km）、1:2000（1 km）、1:1000（500 m）、1:500（250 m），\n"
        "                          范围向外扩到整幅，按西南角坐标公里数编号，北坐标在前（如 3598.0-617.5）；\n"
        "                          X 为东坐标，Y 为北坐标；不能与 --step、--start、--naming、--pattern 同用\n"
        "  --sheet-shape 50x50|40x50  1:2000、1:1000、1:500 的图幅：50×50 cm 正方形（默认）或\n"
        "                          40×50 cm 矩形（南北 40 cm、东西 50 cm）；1:5000 只有 40×40 cm\n"
        "  --numbering sw-km|serial|row-column|base-5000  编号方式：西南角坐标公里数（默认）、\n"
        "                          流水编号（从左到右、从上到下，测区代号-序号）、行列编号（行号 A、B…\n"
        "                          从上到下，列号 1、2…从左到右，先行后列，如 B-3）、以 1:5000 图号\n"
        "                          加 Ⅰ～Ⅳ（如 3596-616-Ⅱ-Ⅲ，只用于正方形图幅）\n"
        "  --survey-code XX        流水编号前的测区代号（只用于 --numbering serial）\n"
        "  --zone-prefix keep|drop 按坐标编号时保留或去掉东坐标的带号（默认 drop）\n"
        "  --max-sheets N          图幅数上限（默认 100000000）\n",
        stdout);
    PutFormatHelp(TFormatUse::PlaneGrid);
    PutOutputHelp();
    return 0;
  }
  NoPositionals(args);
  const TSheetOptions o = ReadSheetOptions(args, TFormatUse::PlaneGrid);
  const auto range = ParseNumbers(args.Require("--range"), 4, "--range");
  if (args.Has("--sheet-size")) {
    WriteSquareGrid(args, o, range);
    return 0;
  }
  for (const char* squareOnly : {"--zone-prefix", "--sheet-shape", "--numbering", "--survey-code"})
    if (args.Has(squareOnly)) throw TUsageError(std::string(squareOnly) + " 只用于 --sheet-size");
  const auto step = ParseNumbers(args.Require("--step"), 2, "--step");
  long long startRow = 1, startCol = 1;
  if (auto v = args.Get("--start")) {
    const std::vector<long long> rc = ParseWholes(*v, 2, "--start", "行,列");
    startRow = rc[0];
    startCol = rc[1];
    if (startRow < 0 || startRow > 1'000'000'000 || startCol < 0 || startCol > 1'000'000'000)
      throw TBadInput("--start：行号和列号应为 0 到 1000000000");
  }
  const std::string naming = args.Get("--naming").value_or("rowcol");
  if (naming != "rowcol" && naming != "coords") throw TBadInput("--naming：'" + naming + "' 应为 rowcol 或 coords");
  const bool byRowCol = naming == "rowcol";
  const std::string pattern = args.Get("--pattern").value_or(byRowCol ? "[ROW]+[COL]" : "[Y]-[X]");
  TProgress progress(o.Progress, "幅");
  if (IsStreamedCustomFormat(o)) {
    WriteCustomGridStreamed(o, progress, [&](TCustomSheetSink& Sink) {
      return StreamCustomMapUnions({range[0], range[1], range[2], range[3]}, static_cast<int>(startRow),
                                   static_cast<int>(startCol), byRowCol, pattern, step[0], step[1], Sink,
                                   o.MaxSheets);
    });
    return 0;
  }
  const TCustomGridResult grid =
      CreateCustomMapUnions({range[0], range[1], range[2], range[3]}, static_cast<int>(startRow),
                            static_cast<int>(startCol), byRowCol, pattern, step[0], step[1], o.MaxSheets);
  if (grid.Refusal != TCustomGridRefusal::None) throw TBadInput(std::string(CustomGridRefusalText(grid.Refusal)));
  std::uint64_t total = 0;
  for (const auto& row : grid.Sheets) total += row.size();
  progress.SetTotal(total);
  if (IsGisFormat(o.Format)) {
    ExportGisCustom(o, grid.Sheets,
                    {std::nullopt, TPlaneRange{range[0], range[1], range[2], range[3]}, {}, step[0], step[1]});
    return 0;
  }
  if (!IsStreamed(o)) {
    ExportCustom(o, grid.Sheets);
    return 0;
  }
  // Plane coordinates go to CSV only: GeoJSON holds longitude and latitude.
  TOutputFile out(o.Output);
  ApplyEncoding(out, o);
  TCsvWriter csv(out);
  out.Write("图幅号,最小X,最小Y,最大X,最大Y\n");
  for (const auto& row : grid.Sheets)
    for (const TCustomMapUnion& s : row) {
      progress.Add();
      csv.Text(s.Name).Number(s.MinX).Number(s.MinY).Number(s.MaxX).Number(s.MaxY);
      csv.EndLine();
    }
  out.Commit();
  return 0;
}

}  // namespace varnolix::cli
