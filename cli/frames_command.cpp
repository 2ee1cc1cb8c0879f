// varnolix-cli frames: the frames of sheets into DXF and SVG; control-points:
// the corners and kilometre-grid intersections of sheets for georeferencing.
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/plane_options.h"
#include "io/sinks/text_tables.h"
#include "cli/square_grid.h"
#include "core/angles.h"
#include "core/datum_transform.h"
#include "core/neighbours.h"
#include "core/numtext.h"
#include "core/projection.h"
#include "core/square_sheets.h"
#include "io/maps/frame_layout.h"
#include "io/formats/frame_writers.h"
#include "io/output/output_file.h"
#include "io/text/text_reader.h"
#include "io/inputs/sheet_names_file.h"
#include "io/inputs/transform_param_file.h"

namespace varnolix::cli {

namespace {

// Frames of one run are built in memory before anything is written.
constexpr std::size_t kMaxFrames = 10000;

// About a degree of latitude on the ground (metres): the step of the
// correction of an inverse projection, which only needs the right size.
constexpr double kMetresPerDegree = 111'000;

// The sheets of a run and what their frames need to know of the grid.
struct TSheetSet {
  std::vector<TFrameRequest> Requests;
  std::optional<TUrbanScheme> Scheme;         // --sheet-size given
  std::set<std::string> GridNames;            // --from-grid: every number of the grid
};

std::optional<TUrbanScheme> ReadScheme(const TArgs& Args) {
  if (!Args.Has("--sheet-size")) {
    for (const char* o : {"--sheet-shape", "--numbering", "--survey-code", "--zone-prefix", "--range"})
      if (Args.Has(o)) throw TUsageError(std::string(o) + " 要与 --sheet-size 同用");
    return std::nullopt;
  }
  return ReadSheetSizeScheme(Args, "不是城市分幅的比例尺；只有 1:5000、1:2000、1:1000、1:500 四种");
}

// The number of the urban sheet at the centre of Extent moved by (Dx, Dy)
// sheets, for the schemes whose numbers follow from the position alone.
std::string UrbanNeighbour(const TUrbanScheme& Scheme, const TPlaneRange& Extent, int Dx, int Dy) {
  if (Scheme.Numbering != TSheetNumbering::SouthWestKm && Scheme.Numbering != TSheetNumbering::Base5000) return "";
  const double w = Extent.MaxX - Extent.MinX, h = Extent.MaxY - Extent.MinY;
  const double cx = (Extent.MinX + Extent.MaxX) / 2 + Dx * w, cy = (Extent.MinY + Extent.MaxY) / 2 + Dy * h;
  std::string name;
  StreamUrbanSheets({cx, cy, cx, cy}, Scheme, [&](const TCustomMapUnion& s) { name = s.Name; }, 1);
  return name;
}

TFrameRequest UrbanRequest(const TCustomMapUnion& Sheet, const TUrbanScheme& Scheme,
                           const std::map<std::pair<double, double>, std::string>* Grid) {
  const TPlaneRange extent{Sheet.MinX, Sheet.MinY, Sheet.MaxX, Sheet.MaxY};
  const double w = Sheet.MaxX - Sheet.MinX, h = Sheet.MaxY - Sheet.MinY;
  return PlaneFrameRequest(Sheet, Scheme.ScaleIndex, [&](int Dx, int Dy) {
    if (Grid) {
      const auto it = Grid->find({Sheet.MinX + Dx * w, Sheet.MinY + Dy * h});
      if (it != Grid->end()) return it->second;
    }
    return UrbanNeighbour(Scheme, extent, Dx, Dy);
  });
}

TFrameRequest StandardRequest(const std::string& Number, const TProjectionSettings& P) {
  try {
    return StandardFrameRequest(Number, P);
  } catch (const TInputError& e) {
    throw TBadInput(e.what());
  }
}

TSheetSet ReadSheets(const TArgs& Args, const TProjectionSettings& P) {
  TSheetSet set;
  set.Scheme = ReadScheme(Args);
  if (Args.Has("--from-grid")) {
    if (!set.Scheme) throw TUsageError("--from-grid 要与 --sheet-size 和 --range 同用");
    if (!Args.Positionals().empty() || Args.Has("--input"))
      throw TUsageError("--from-grid 不能再给图幅号或 --input");
    const auto range = ReadGridRange(Args, false).Range;
    TCustomMapUnions rows;
    try {
      rows = CreateUrbanSheets({range[0], range[1], range[2], range[3]}, *set.Scheme, kMaxFrames);
    } catch (const TSheetLimitError& e) {
      throw TBadInput("--range 有 " + FormatShortest(e.Count()) + " 幅，一次最多做 " + std::to_string(kMaxFrames) +
                      " 幅图廓");
    } catch (const TInputError& e) {
      throw TBadInput(e.what());
    }
    std::map<std::pair<double, double>, std::string> grid;
    for (const auto& row : rows)
      for (const TCustomMapUnion& s : row) grid[{s.MinX, s.MinY}] = s.Name, set.GridNames.insert(s.Name);
    // Listed as the numbers count, from the north-west.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
      for (const TCustomMapUnion& s : *row) set.Requests.push_back(UrbanRequest(s, *set.Scheme, &grid));
  } else {
    if (Args.Has("--range")) throw TUsageError("--range 只用于 --from-grid");
    std::vector<std::pair<std::string, std::string>> numbers;  // number, where it came from
    for (const std::string& n : Args.Positionals()) numbers.emplace_back(n, "图幅号 '" + Shown(n) + "'");
    if (auto file = Args.Get("--input")) {
      if (file->empty()) throw TBadInput("--input：文件名为空");
      for (TSourceLine& line : ReadNonBlankLines(*file))
        numbers.emplace_back(line.Text, *file + " 第 " + std::to_string(line.Number) + " 行");
    }
    if (numbers.empty()) throw TUsageError("缺少图幅号（命令行上、--input 或 --from-grid）");
    if (numbers.size() > kMaxFrames)
      throw TBadInput("有 " + std::to_string(numbers.size()) + " 个图幅号，一次最多做 " + std::to_string(kMaxFrames) +
                      " 幅图廓");
    for (const auto& [n, where] : numbers) {
      std::optional<TCustomMapUnion> urban;
      if (set.Scheme) {
        try {
          TUrbanScheme scheme = *set.Scheme;
          urban = ParseSouthWestNumber(n, scheme);
        } catch (const TInputError& e) {
          throw TBadInput(where + "：" + e.what());
        }
      }
      if (urban) {
        TUrbanScheme scheme = *set.Scheme;
        scheme.Numbering = TSheetNumbering::SouthWestKm;
        scheme.SurveyCode.clear();
        scheme.KeepZonePrefix = urban->MinX >= 1'000'000;  // the neighbours are written as the number is
        set.Requests.push_back(UrbanRequest(*urban, scheme, nullptr));
        continue;
      }
      try {
        set.Requests.push_back(StandardRequest(n, P));
      } catch (const TBadInput& e) {
        throw TBadInput(where + "：" + e.what() +
                        (set.Scheme ? "" : "（城市图幅的坐标编号要给出 --sheet-size）"));
      }
    }
  }
  return set;
}

// The names file; every number must be one the run knows how to read.
std::map<std::string, std::string> ReadNames(const std::string& File, const TSheetSet& Set) {
  return ReadSheetNamesFile(File, [&](std::string_view Number) {
    const std::string number(Number);
    if (Set.GridNames.count(number) > 0) return true;
    if (Set.Scheme) {
      try {
        if (ParseSouthWestNumber(number, *Set.Scheme)) return true;
      } catch (const TInputError&) {
      }
    }
    try {
      NeighboursOf(number);
      return true;
    } catch (const TInputError&) {
      return false;
    }
  });
}

// A file name made of a sheet number: the characters that a path or the
// common file systems give a meaning (separators, control characters,
// ":*?\"<>|") become "_", and a leading dot too, so that the name stays one
// plain entry of the folder.
std::string SheetFileName(const std::string& Number, std::string_view Extension) {
  std::string s;
  for (const char c : Number) {
    const auto u = static_cast<unsigned char>(c);
    s += (u < 0x20 || u == 0x7f || std::strchr("/\\:*?\"<>|", c)) ? '_' : c;
  }
  if (!s.empty() && s[0] == '.') s[0] = '_';
  if (s.empty() || s.size() > 200) throw TBadInput("图幅号 '" + Shown(Number) + "' 不能用作文件名");
  return s + std::string(Extension);
}

}  // namespace

int RunFrames(const TArgs& args) {
  const TProjectionSettings projection = ReadProjectionSettings(args);
  const bool perSheet = args.Has("--per-sheet");
  if (perSheet == args.Has("-o")) throw TUsageError("要给出 -o FILE 或 --per-sheet DIR 之一");
  const std::string target = perSheet ? args.Require("--per-sheet") : args.Require("-o");
  if (target.empty()) throw TBadInput(std::string(perSheet ? "--per-sheet" : "-o") + "：名字为空");
  if (args.Has("--overwrite") && !perSheet) throw TUsageError("--overwrite 只用于 --per-sheet");
  std::string format = args.Get("--format").value_or("");
  if (format.empty()) {
    const std::string ext = std::filesystem::path(target).extension().string();
    format = perSheet ? "dxf" : ext == ".svg" || ext == ".SVG" ? "svg" : ext == ".dxf" || ext == ".DXF" ? "dxf" : "";
    if (format.empty()) throw TUsageError("-o " + target + "：扩展名应为 .dxf 或 .svg（或给出 --format）");
  }
  if (format != "dxf" && format != "svg") throw TBadInput("--format：'" + format + "' 应为 dxf 或 svg");

  TSheetSet set = ReadSheets(args, projection);
  if (format == "svg" && !perSheet && set.Requests.size() > 1)
    throw TUsageError("SVG 一个文件只放一幅图廓；" + std::to_string(set.Requests.size()) + " 幅请用 --per-sheet DIR");
  std::map<std::string, std::string> names;
  if (auto file = args.Get("--names")) names = ReadNames(*file, set);
  std::vector<std::string> notes;
  for (const std::string& n : args.GetAll("--note"))
    if (!n.empty()) notes.push_back(n);
  if (!args.Has("--note")) notes = DefaultFrameNotes(projection.Datum, projection.IsThreeDegree, true);

  // Every frame is laid out, and every text checked, before anything is written.
  std::vector<TFrameLayout> layouts;
  for (TFrameRequest& r : set.Requests) {
    if (r.Standard) {
      r.Datum = projection.Datum;
      r.IsThreeDegree = projection.IsThreeDegree;
      r.CentralMeridian = projection.CentralMeridian;
    }
    if (const auto it = names.find(r.Number); it != names.end()) r.Name = it->second;
    for (auto& row : r.Neighbours)
      for (std::string& cell : row)
        if (const auto it = names.find(cell); it != names.end()) cell = it->second;
    r.Notes = notes;
    r.NeighbourZoneGrid = args.Has("--neighbour-grid");
    try {
      layouts.push_back(BuildFrameLayout(r));
    } catch (const TInputError& e) {
      throw TBadInput(e.what());
    }
    if (format == "dxf")
      if (auto refusal = FrameGbkRefusal(layouts.back()))
        throw TBadInput("图幅 " + r.Number + " 的文字" + *refusal + "，DXF 的 GBK 文字放不下");
  }

  if (!perSheet) {
    if (format == "svg") {
      WriteFrameSvg(target, layouts.front());
    } else {
      TFrameDxfWriter dxf(target);
      for (const TFrameLayout& l : layouts) dxf.Add(l);
      dxf.Commit();
    }
    return 0;
  }

  // One file a sheet. The folder is checked, and every file name made, first.
  namespace fs = std::filesystem;
  const fs::path dir(target);
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(dir, ec);
  const bool exists = fs::exists(st);
  if (exists && !fs::is_directory(fs::status(dir, ec)))
    throw TBadInput("--per-sheet：" + target + " 已存在，且不是文件夹");
  std::vector<std::string> files;
  std::set<std::string> seen;
  for (const TFrameLayout& l : layouts) {
    const std::string file = SheetFileName(l.Number, format == "svg" ? ".svg" : ".dxf");
    if (!seen.insert(file).second) throw TBadInput("图幅 " + l.Number + " 重复，或与另一图幅得到同一个文件名 " + file);
    files.push_back(file);
  }
  if (exists) {
    std::size_t others = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
      (void)e;
      ++others;
    }
    if (ec) throw TBadInput("--per-sheet：无法读取文件夹 " + target + "：" + ec.message());
    if (others > 0 && !args.Has("--overwrite"))
      throw TBadInput("--per-sheet：文件夹 " + target + " 中已有 " + std::to_string(others) +
                      " 个文件或文件夹；要写入其中请加 --overwrite");
    for (const std::string& f : files) {
      const fs::file_status fst = fs::symlink_status(dir / f, ec);
      if (fs::exists(fst) && !fs::is_regular_file(fst))
        throw TBadInput("--per-sheet：" + (dir / f).string() + " 已存在，且不是普通文件（如符号链接），不替换它");
    }
  } else if (!fs::create_directory(dir, ec)) {
    throw TBadInput("--per-sheet：无法建立文件夹 " + target + "：" + ec.message());
  }
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    const std::string path = (dir / files[i]).string();
    if (format == "svg") {
      WriteFrameSvg(path, layouts[i]);
    } else {
      TFrameDxfWriter dxf(path);
      dxf.Add(layouts[i]);
      dxf.Commit();
    }
  }
  return 0;
}

// ---- control-points ---------------------------------------------------------

int RunControlPoints(const TArgs& args) {
  const TProjectionSettings projection = ReadProjectionSettings(args);
  const std::string output = args.Get("-o").value_or("-");
  if (output.empty()) throw TBadInput("-o：文件名为空");
  std::string format = args.Get("--format").value_or(
      std::filesystem::path(output).extension() == ".points" ? "points" : "csv");
  if (format != "csv" && format != "points") throw TBadInput("--format：'" + format + "' 应为 csv 或 points");
  double dpi = 300;
  if (auto v = args.Get("--dpi")) {
    dpi = ParseNumber(*v, "--dpi");
    if (!(dpi > 0 && dpi <= 10000)) throw TBadInput("--dpi：应为 0 到 10000 之间的数");
  }
  std::optional<TTransformParameters> params;
  if (auto file = args.Get("--params")) {
    if (format == "points") throw TUsageError("--params 只用于 CSV");
    params = ReadTransformParameterFile(*file);
    if (params->Model == TTransformModel::Seven && params->From != projection.Datum)
      throw TBadInput("--params：参数文件的源坐标系是 " + std::string(DatumInfo(params->From).Name) + "，图幅用的是 " +
                      std::string(DatumInfo(projection.Datum).Name) + "（--datum）");
  }
  TSheetSet set = ReadSheets(args, projection);

  struct TPoint {
    std::string Sheet, Label;
    double Lon, Lat, X, Y;
    TPlanePoint Paper;  // (millimetres from the upper-left corner, Y down)
  };
  std::vector<TPoint> points;
  for (TFrameRequest& r : set.Requests) {
    r.Datum = projection.Datum;
    r.IsThreeDegree = projection.IsThreeDegree;
    r.CentralMeridian = projection.CentralMeridian;
    TFrameLayout layout;
    double meridian = projection.CentralMeridian;
    try {
      layout = BuildFrameLayout(r);
      if (r.Standard) meridian = FrameMeridian(r);
    } catch (const TInputError& e) {
      throw TBadInput(e.what());
    }
    if (meridian == 0)
      throw TUsageError("城市图幅 " + r.Number + " 的经纬度要由 --central-meridian 给出的中央经线反算");
    const auto& c = layout.InnerCorners;
    const double k = layout.MetresPerMm;
    const auto add = [&](std::string Label, TPlanePoint P) {
      const TPlanePoint target{EastingWithZonePrefix(P.X, projection.IsThreeDegree, meridian), P.Y};
      TGeoPoint g = GaussInverse(projection.Datum, target.Y, target.X, projection.IsThreeDegree, meridian);
      // The inverse series of the old datums leave centimetres (Beijing 1954
      // about 0.04" of latitude); a control point must project back onto its
      // own grid point, so the forward projection, exact to the millimetre,
      // corrects it until it does.
      double lon = DMSToDegrees(g.Lon), lat = DMSToDegrees(g.Lat);
      for (int i = 0; i < 4; ++i) {
        const TPlanePoint f =
            GaussForward(projection.Datum, {DegreesToDMS(lon), DegreesToDMS(lat)}, projection.IsThreeDegree, meridian);
        lat += (target.Y - f.Y) / kMetresPerDegree;
        lon += (target.X - f.X) / (kMetresPerDegree * std::cos(DegreesToRadians(lat)));
      }
      points.push_back({r.Number, std::move(Label), lon, lat, P.X, P.Y, {(P.X - c[0].X) / k, (c[0].Y - P.Y) / k}});
    };
    static const char* const kCorners[] = {"西北角", "东北角", "东南角", "西南角"};
    for (int i = 0; i < 4; ++i) {
      add(kCorners[i], c[static_cast<std::size_t>(i)]);
      // The corners of a standard sheet are its own meridians and parallels.
      if (r.Standard) {
        const TGeoRect& g = *r.Standard;
        points.back().Lon = DMSToDegrees(i == 0 || i == 3 ? g.MinLon : g.MaxLon);
        points.back().Lat = DMSToDegrees(i < 2 ? g.MaxLat : g.MinLat);
      }
    }
    const double spacing = GridSpacing(r.ScaleIndex, r.Standard.has_value());
    const int decimals = spacing >= 1000 ? 0 : spacing >= 100 ? 1 : 2;
    for (const TPlanePoint& p : FrameGridIntersections(layout, spacing))
      add(FormatFixed(p.Y / 1000 + 0.0, decimals) + "-" + FormatFixed(p.X / 1000 + 0.0, decimals), p);
  }

  TOutputFile out(output);
  TCsvWriter csv(out);
  if (format == "points") {
    out.Write("mapX,mapY,pixelX,pixelY,enable\n");
    const double perMm = dpi / 25.4;
    for (const TPoint& p : points) {
      csv.Number(p.X).Number(p.Y).Number(std::round(p.Paper.X * perMm * 100) / 100)
          .Number(-std::round(p.Paper.Y * perMm * 100) / 100 + 0.0).Number(1);
      csv.EndLine();
    }
    out.Commit();
    return 0;
  }
  std::string header = "图幅号,点名,经度,纬度,X,Y";
  if (params) header += params->Model == TTransformModel::Seven ? ",目标经度,目标纬度,目标X,目标Y" : ",目标X,目标Y";
  out.Write(header + "\n");
  for (const TPoint& p : points) {
    csv.Text(p.Sheet).Text(p.Label).Number(p.Lon).Number(p.Lat).Number(p.X).Number(p.Y);
    if (params) {
      try {
        if (params->Model == TTransformModel::Seven) {
          const TGeodeticPosition t =
              TransformBetweenDatums({p.Lon, p.Lat, 0}, params->From, params->To, params->Seven);
          const TPlanePoint xy = GeodeticToPlane(params->To, t.LonDeg, t.LatDeg, projection.IsThreeDegree,
                                                 projection.CentralMeridian);
          csv.Number(t.LonDeg).Number(t.LatDeg).Number(xy.X).Number(xy.Y);
        } else {
          const TPlanePoint t = ApplyFourParameters(params->Four, {p.X, p.Y});
          csv.Number(t.X).Number(t.Y);
        }
      } catch (const TVarnolixError& e) {
        throw TBadInput(p.Sheet + " " + p.Label + "：" + e.what());
      }
    }
    csv.EndLine();
  }
  out.Commit();
  return 0;
}

}  // namespace varnolix::cli
