// rezone: plane coordinates from one zone (or local system) to another of the
// same datum, through the exact inverse and the forward projection.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/encodings.h"
#include "cli/output.h"
#include "cli/plane_options.h"
#include "cli/point_stream.h"
#include "cli/progress.h"
#include "core/varnolix.h"
#include "io/number_format.h"
#include "io/output_file.h"
#include "io/text_file.h"

namespace varnolix::cli {

namespace {

const char* const kRezoneHelp =
    "用法：varnolix-cli rezone --datum D --from-zone 3|6 --from-central-meridian L\n"
    "                          --to-zone 3|6 [--to-central-meridian L] [选项] [X,Y ...]\n"
    "换带：把平面坐标从一个投影带（或地方坐标系）换到同一坐标系的另一个带：3° 与 6° 互换、\n"
    "换到相邻带或任一中央经线。先按源带精确反算经纬度，再按目标带正算。带号的读写与 project、\n"
    "unproject 相同：源坐标没有带号时自动加上；给出 --to-central-meridian 时输出带号，\n"
    "不给时各点换到所在的目标带（不加带号）。点来自参数、--input 文件（每行一个点，GBK 或 UTF-8，\n"
    "# 开头的行和空行跳过，首行可为表头）或标准输入。输出 X,Y,X',Y'，与输入同序。\n"
    "  --datum D               坐标系：bj54（默认）、xa80 或 cgcs2000\n"
    "  --from-zone 3|6         源带宽（默认 3）\n"
    "  --from-central-meridian L  源中央经度（必须给出）\n"
    "  --from-local FILE       或：源为地方坐标系文件（见 unproject --local）\n"
    "  --to-zone 3|6           目标带宽（默认同源带宽）\n"
    "  --to-central-meridian L 目标中央经度（默认各点所在的目标带，不加带号）\n"
    "  --to-local FILE         或：目标为地方坐标系文件\n"
    "  --input FILE            从文件读点\n"
    "  -o FILE                 输出文件（默认标准输出），CSV\n"
    "  --threads N             线程数（默认全部处理器核心）\n";

bool ZoneWidth(const TArgs& Args, const char* Name, bool Default) {
  const auto v = Args.Get(Name);
  if (!v) return Default;
  if (*v != "3" && *v != "6") throw TBadInput(std::string(Name) + "：'" + *v + "' 应为 3 或 6");
  return *v == "3";
}

std::optional<double> Meridian(const TArgs& Args, const char* Name) {
  const auto v = Args.Get(Name);
  if (!v) return std::nullopt;
  const double m = DMSToDegrees(ParseAngle(*v, Name));
  if (!(m > 0 && m <= 360)) throw TBadInput(std::string(Name) + "：" + *v + " 应大于 0、不超过 360");
  return m;
}

}  // namespace

int RunRezone(const TArgv& Argv) {
  std::vector<TOptionDefinition> definitions = OutputOptionDefinitions();
  definitions.insert(definitions.end(), {{"--datum", true},
                                         {"--from-zone", true},
                                         {"--from-central-meridian", true},
                                         {"--from-local", true},
                                         {"--to-zone", true},
                                         {"--to-central-meridian", true},
                                         {"--to-local", true},
                                         {"--input", true},
                                         {"--axis", true},
                                         {"-o", true},
                                         {"--threads", true},
                                         {"--help", false},
                                         {"-h", false}});
  const TArgs args(Argv, definitions);
  if (args.Has("--help") || args.Has("-h")) {
    std::fputs(kRezoneHelp, stdout);
    std::fputs(kAxisHelp, stdout);
    std::fputs("  --encoding E            csv 的编码：utf-8（默认）、utf-8-bom 或 gbk\n"
               "  --progress              总是显示进度行（在标准错误上）\n"
               "  --no-progress           不显示进度行\n",
               stdout);
    return 0;
  }
  TDatum datum = TDatum::Beijing1954;
  if (auto v = args.Get("--datum")) {
    const auto d = DatumOfKey(*v);
    if (!d) throw TBadInput("--datum：'" + *v + "' 应为 " + std::string(DatumKeyList()));
    datum = *d;
  }
  // The two systems.
  TPlaneSystem from, to;
  if (auto file = args.Get("--from-local")) {
    if (args.Has("--from-zone") || args.Has("--from-central-meridian"))
      throw TUsageError("--from-local 与 --from-zone、--from-central-meridian 只能用一种");
    from = TPlaneSystem::LocalOf(LocalSystemFile("--from-local", *file));
  } else {
    const std::optional<double> m = Meridian(args, "--from-central-meridian");
    if (!m) throw TUsageError("需要 --from-central-meridian（源坐标的中央经度）或 --from-local");
    from = TPlaneSystem::National(datum, ZoneWidth(args, "--from-zone", true), *m);
  }
  if (auto file = args.Get("--to-local")) {
    if (args.Has("--to-zone") || args.Has("--to-central-meridian"))
      throw TUsageError("--to-local 与 --to-zone、--to-central-meridian 只能用一种");
    to = TPlaneSystem::LocalOf(LocalSystemFile("--to-local", *file));
  } else {
    to = TPlaneSystem::National(datum, ZoneWidth(args, "--to-zone", from.IsThreeDegree),
                                Meridian(args, "--to-central-meridian").value_or(0));
  }
  if (from.IsLocal && !args.Has("--datum")) datum = from.Datum;
  if (!to.IsLocal) to.Datum = datum;
  if (!from.IsLocal) from.Datum = datum;
  if (from.Datum != to.Datum)
    throw TBadInput("源与目标不是同一坐标系（" + std::string(DatumInfo(from.Datum).Name) + " 与 " +
                    std::string(DatumInfo(to.Datum).Name) + "）：换带不换坐标系，换坐标系用 transform");
  const TSheetOptions o = ReadSheetOptions(args, TFormatUse::Table);
  const std::optional<TAxisOrder> given = AxisOption(args);
  const TAxisZone axisZone{from.IsLocal ? 0 : from.CentralMeridian, from.IsThreeDegree};
  const auto header = [](TAxisOrder Order) {
    return PlaneColumns(Order) + "," + (Order == TAxisOrder::EastNorth ? "X',Y'" : "X'(北),Y'(东)");
  };
  // One point: its two numbers in input order, then the two in the target.
  const auto convert = [&](std::string_view Text, TAxisOrder Order, TCsvWriter& Csv) {
    const std::vector<double> n = ParseNumbers(std::string(Text), 2, "点");
    const TPlanePoint r = Rezone(from, to, EastNorthOf(Order, n[0], n[1]));
    if (!std::isfinite(r.X) || !std::isfinite(r.Y)) throw TInputError("换带的结果不是有限数");
    const auto [a, b] = InAxisOrder(Order, r);
    Csv.Number(n[0]).Number(n[1]).Number(a).Number(b);
    Csv.EndLine();
  };

  if (auto file = args.Get("--input")) {
    if (!args.Positionals().empty()) throw TUsageError("--input 与命令行上的点只能用一种");
    const std::vector<std::string> lines = ReadTextLines(*file);
    struct TLine {
      std::string_view Text;
      std::size_t Number;
    };
    std::vector<TLine> points;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string_view t = TrimBlanks(lines[i]);
      if (t.empty() || t[0] == '#') continue;
      // A first line without numbers is a header.
      if (points.empty() && !LeadingPair(t) && t.find_first_of("0123456789") == std::string_view::npos) continue;
      points.push_back({t, i + 1});
    }
    if (points.empty()) throw TBadInput("文件 " + *file + " 中没有点");
    std::vector<std::pair<double, double>> pairs;
    std::vector<std::size_t> owner;
    for (std::size_t k = 0; k < points.size(); ++k)
      if (auto p = LeadingPair(points[k].Text)) {
        pairs.push_back(*p);
        owner.push_back(k);
      }
    const TAxisOrder order = ResolveAxisOrder(given, pairs, axisZone, [&](std::size_t I) {
      return FileLinePrefix(*file, points[owner[I]].Number) + "点 '" + std::string(points[owner[I]].Text) + "'";
    });
    TByteBuffer rows;
    TCsvWriter csv(rows);
    for (const TLine& l : points) {
      try {
        if (auto p = LeadingPair(l.Text); p && !given) {
          if (auto o1 = AxisOrderOfPair(p->first, p->second, axisZone); o1 && *o1 != order)
            throw TBadInput("坐标顺序与前面的点不一致");
        }
        convert(l.Text, order, csv);
      } catch (const std::exception& e) {
        throw TBadInput(FileLinePrefix(*file, l.Number) + e.what() + "：" + VisibleText(l.Text));
      }
    }
    TOutputFile out(o.Output);
    out.SetEncoding(CsvEncoding(o.Encoding));
    out.Write(header(order) + "\n");
    out.Write(rows.View());
    out.Commit();
    return 0;
  }
  TStreamAxis axis(given, axisZone);
  TProgress progress(o.Progress, "点", args.Positionals().size());
  StreamLines(
      o, args.Positionals(),
      [&](const std::vector<std::string_view>& Sample) {
        axis.Decide(Sample);
        return header(axis.Order());
      },
      progress,
      [&](std::string_view Line, TCsvWriter& Csv) {
        try {
          const std::vector<double> n = ParseNumbers(std::string(Line), 2, "点");
          axis.EastNorth(n[0], n[1]);  // refuses a point of the other order
          convert(Line, axis.Order(), Csv);
        } catch (const std::exception& e) {
          throw TBadInput("点 '" + std::string(Line) + "'：" + e.what());
        }
      });
  return 0;
}

}  // namespace varnolix::cli
