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
#include "io/sinks/text_tables.h"
#include "cli/plane_options.h"
#include "cli/point_stream.h"
#include "cli/progress.h"
#include "core/varnolix.h"
#include "io/text/number_format.h"
#include "io/output/output_file.h"
#include "io/text/text_file.h"

namespace varnolix::cli {

namespace {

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

int RunRezone(const TArgs& args) {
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
