#include "cli/plane_options.h"

#include <cstdio>
#include <string>
#include <tuple>

#include "core/angles.h"
#include "core/errors.h"
#include "core/numtext.h"
#include "core/projection.h"
#include "io/inputs/local_system_file.h"
#include "io/text/number_format.h"

namespace varnolix::cli {

std::optional<TAxisOrder> AxisOption(const TArgs& Args) {
  const auto v = Args.Get("--axis");
  if (!v) return std::nullopt;
  const auto o = AxisOrderOfKey(*v);
  if (!o) throw TBadInput("--axis：'" + *v + "' 应为 ne（北坐标在前）或 en（东坐标在前）");
  return o;
}

namespace {

const char* const kLocalDetailOptions[] = {"--local-height", "--local-scale", "--false-northing", "--false-easting"};

}  // namespace

TLocalSystem LocalSystemFile(const std::string& Option, const std::string& Path) {
  if (Path.empty()) throw TBadInput(Option + "：文件名为空");
  return ReadLocalSystemFile(Path);
}

std::optional<TLocalSystem> LocalSystemOptions(const TArgs& Args, TDatum Datum, bool DatumGiven) {
  const bool file = Args.Has("--local"), meridian = Args.Has("--local-meridian");
  bool details = false;
  for (const char* o : kLocalDetailOptions) details = details || Args.Has(o);
  if (!file && !meridian) {
    if (details) throw TUsageError("地方坐标系需要 --local FILE 或 --local-meridian DEG");
    return std::nullopt;
  }
  if (file && (meridian || details))
    throw TUsageError("--local 文件与 --local-meridian 等选项只能用一种");
  if (Args.Has("--zone") || Args.Has("--central-meridian"))
    throw TUsageError("地方坐标系有自己的中央经线：不能再给 --zone 或 --central-meridian");
  if (file) {
    TLocalSystem s = LocalSystemFile("--local", *Args.Get("--local"));
    if (DatumGiven && s.Datum != Datum)
      throw TBadInput("--datum 与地方坐标系文件 " + *Args.Get("--local") + " 的 " +
                      std::string(DatumInfo(s.Datum).Name) + " 不符");
    return s;
  }
  TLocalSystem s;
  s.Datum = Datum;
  s.CentralMeridian = DMSToDegrees(ParseAngle(*Args.Get("--local-meridian"), "--local-meridian"));
  if (Args.Has("--local-height") && Args.Has("--local-scale"))
    throw TUsageError("--local-height 与 --local-scale 只能给出一个");
  try {
    if (auto v = Args.Get("--local-height")) s.ScaleFactor = ScaleFactorOfHeight(Datum, ParseNumber(*v, "--local-height"));
    if (auto v = Args.Get("--local-scale")) s.ScaleFactor = ParseNumber(*v, "--local-scale");
    if (auto v = Args.Get("--false-northing")) s.FalseNorthing = ParseNumber(*v, "--false-northing");
    if (auto v = Args.Get("--false-easting")) s.FalseEasting = ParseNumber(*v, "--false-easting");
    CheckLocalSystem(s);
  } catch (const TInputError& e) {
    throw TBadInput(e.what());
  }
  return s;
}

std::string PlaneColumns(TAxisOrder Order, std::string_view Prefix) {
  const std::string p(Prefix);
  return Order == TAxisOrder::EastNorth ? p + "X," + p + "Y" : p + "X(北)," + p + "Y(东)";
}

TAxisOrder ResolveAxisOrder(std::optional<TAxisOrder> Given, const std::vector<std::pair<double, double>>& Pairs,
                            const TAxisZone& Zone, const std::function<std::string(std::size_t)>& Label) {
  if (Given) return *Given;
  const TAxisDecision d = DecideAxisOrder(Pairs, Zone);
  using S = TAxisDecision::TStatus;
  if (d.Status == S::Mixed)
    throw TBadInput("坐标顺序不一致：" + Label(d.NorthEastIndex) + " 是北坐标在前，" + Label(d.EastNorthIndex) +
                    " 是东坐标在前；同一输入中的点应同序（整理后重试，或用 --axis ne|en 指明）");
  if (d.Status == S::Undecided && Zone.CentralMeridian != 0) {
    // A pair that the zones of China would decide but this meridian does
    // not: its easting has another zone's prefix, which is the fault.
    for (std::size_t i = 0; i < Pairs.size(); ++i) {
      const auto o = AxisOrderOfPair(Pairs[i].first, Pairs[i].second, {0, Zone.IsThreeDegree});
      if (!o) continue;
      const double easting = EastNorthOf(*o, Pairs[i].first, Pairs[i].second).X;
      try {
        DistanceFromMeridian(easting, Zone.IsThreeDegree, Zone.CentralMeridian);
      } catch (const TInputError& e) {
        throw TBadInput(Label(i) + "：" + e.what());
      }
    }
  }
  if (d.Status == S::Undecided)
    throw TBadInput(
        "无法由数值判定平面坐标的顺序（北坐标应在 1800000 到 6000000 米之间，东坐标小于 1000000 米或为带号合于"
        "中央经度的 8 位数）：请用 --axis ne（北坐标 X 在前）或 --axis en（东坐标在前）指明");
  std::fprintf(stderr, "varnolix-cli: 按数值判定平面坐标为%s（--axis %s）\n",
               std::string(AxisOrderDescription(d.Order)).c_str(), std::string(AxisOrderKey(d.Order)).c_str());
  return d.Order;
}

TGridInput ReadGridRange(const TArgs& Args, bool Step) {
  TGridInput g;
  g.Range = ParseNumbers(Args.Require("--range"), 4, "--range");
  if (Step) g.Step = ParseNumbers(Args.Require("--step"), 2, "--step");
  const std::optional<TAxisOrder> order = AxisOption(Args);
  if (order == TAxisOrder::NorthEast) {
    std::swap(g.Range[0], g.Range[1]);
    std::swap(g.Range[2], g.Range[3]);
    if (Step) std::swap(g.Step[0], g.Step[1]);
  }
  // A range turned round holds no sheet: say so rather than write an empty
  // list, as the square sheets do.
  for (const auto& [min, max, axis] : {std::tuple{g.Range[0], g.Range[2], "X"}, std::tuple{g.Range[1], g.Range[3], "Y"}})
    if (max < min) throw TBadInput(std::string("坐标范围错误：最大") + axis + "小于最小" + axis);
  return g;
}

std::optional<std::pair<double, double>> LeadingPair(std::string_view Text) {
  const std::size_t c1 = Text.find(',');
  if (c1 == std::string_view::npos) return std::nullopt;
  const std::size_t c2 = Text.find(',', c1 + 1);
  const auto a = ParseDecimal(Text.substr(0, c1));
  const auto b = ParseDecimal(Text.substr(c1 + 1, c2 == std::string_view::npos ? c2 : c2 - c1 - 1));
  if (!a || !b) return std::nullopt;
  return std::pair{*a, *b};
}

void TStreamAxis::Decide(const std::vector<std::string_view>& Sample) {
  std::vector<std::pair<double, double>> pairs;
  std::vector<std::string_view> lines;
  for (std::string_view line : Sample)
    if (auto p = LeadingPair(line)) {
      pairs.push_back(*p);
      lines.push_back(line);
    }
  if (!Given_ && pairs.empty()) {
    Order_ = TAxisOrder::EastNorth;  // nothing reads: the converter names the bad line
    return;
  }
  Order_ = ResolveAxisOrder(Given_, pairs, Zone_, [&](std::size_t I) { return "点 '" + std::string(lines[I]) + "'"; });
}

TPlanePoint TStreamAxis::EastNorth(double First, double Second) const {
  if (!Given_) {
    const std::optional<TAxisOrder> o = AxisOrderOfPair(First, Second, Zone_);
    if (o && *o != Order_)
      throw TBadInput(std::string("坐标顺序与前面的点不一致：这个点是") + std::string(AxisOrderDescription(*o)) +
                      "，前面的点是" + std::string(AxisOrderDescription(Order_)) + "（用 --axis ne|en 指明）");
  }
  return EastNorthOf(Order_, First, Second);
}

}  // namespace varnolix::cli
