#include "cli/args.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/datum.h"
#include "core/parse.h"
#include "core/scales.h"

namespace varnolix::cli {

namespace {

[[noreturn]] void ListOptions(const std::vector<TOptionSpec>& Specs) {
  TOptionListing listing;
  std::vector<std::string_view> seen;
  for (const TOptionSpec& s : Specs) {
    if (std::find(seen.begin(), seen.end(), s.Name) != seen.end()) continue;
    seen.push_back(s.Name);
    listing.Text += std::string(s.Name) + (s.TakesValue ? " value\n" : " flag\n");
  }
  throw listing;
}

}  // namespace

TArgs::TArgs(const std::vector<std::string>& Argv, const std::vector<TOptionSpec>& Specs) {
  for (const std::string& a : Argv) {
    if (a == "--") break;
    if (a == "--list-options") ListOptions(Specs);
  }
  bool optionsEnded = false;
  for (std::size_t i = 0; i < Argv.size(); ++i) {
    const std::string& a = Argv[i];
    // A negative number ("-3.5,40") is an argument, not an option.
    const bool looksLikeOption = a.size() > 1 && a[0] == '-' && !(std::isdigit(static_cast<unsigned char>(a[1])) || a[1] == '.');
    if (optionsEnded || !looksLikeOption) {
      Positionals_.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = a, value;
    bool inlineValue = false;
    if (const auto eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    const TOptionSpec* option = nullptr;
    for (const TOptionSpec& s : Specs)
      if (s.Name == name) option = &s;
    if (!option) throw TUsageError("未知选项 " + name);
    if (!option->TakesValue) {
      if (inlineValue) throw TUsageError("选项 " + name + " 不带值");
      Values_[name] = "";
      continue;
    }
    if (!inlineValue) {
      if (i + 1 >= Argv.size()) throw TUsageError("选项 " + name + " 缺少值");
      value = Argv[++i];
    }
    Values_[name] = value;
  }
}

std::optional<std::string> TArgs::Get(std::string_view Name) const {
  const auto it = Values_.find(std::string(Name));
  if (it == Values_.end()) return std::nullopt;
  return it->second;
}

std::string TArgs::Require(std::string_view Name) const {
  const auto v = Get(Name);
  if (!v) throw TUsageError("缺少选项 " + std::string(Name));
  return *v;
}

double ParseNumber(std::string_view Text, std::string_view What) {
  double v = 0;
  const char* first = Text.data();
  const char* last = first + Text.size();
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, v);
  if (Text.empty() || ec != std::errc() || end != last)
    throw TBadInput(std::string(What) + "：'" + std::string(Text) + "' 不是数");
  if (!std::isfinite(v)) throw TBadInput(std::string(What) + "：'" + std::string(Text) + "' 不是有限数");
  return v;
}

long long ParseWhole(std::string_view Text, std::string_view What) {
  long long v = 0;
  const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), v);
  if (Text.empty() || ec != std::errc() || end != Text.data() + Text.size())
    throw TBadInput(std::string(What) + "：'" + std::string(Text) + "' 不是整数");
  return v;
}

TDMS ParseAngle(std::string_view Text, std::string_view What) {
  if (Text.find(':') == std::string_view::npos) return {ParseNumber(Text, What), 0, 0};
  const std::vector<std::string> parts = SplitString(Text, ':');
  if (parts.size() != 3 || Text.back() == ':')
    throw TBadInput(std::string(What) + "：'" + std::string(Text) + "' 应为 度:分:秒");
  const bool negative = !parts[0].empty() && parts[0][0] == '-';
  TDMS a{ParseNumber(parts[0], What), ParseNumber(parts[1], What), ParseNumber(parts[2], What)};
  if (negative) {
    a.Min = -std::fabs(a.Min);
    a.Sec = -std::fabs(a.Sec);
  }
  return a;
}

std::vector<double> ParseNumbers(std::string_view Text, std::size_t N, std::string_view What) {
  const std::vector<std::string> parts = SplitString(Text, ',');
  if (parts.size() != N || (!Text.empty() && Text.back() == ','))
    throw TBadInput(std::string(What) + "：'" + std::string(Text) + "' 应为 " + std::to_string(N) + " 个以逗号分隔的数");
  std::vector<double> v;
  for (const std::string& p : parts) v.push_back(ParseNumber(p, What));
  return v;
}

TGeoPoint ParseGeoPoint(std::string_view Text, std::string_view What) {
  const std::vector<std::string> parts = SplitString(Text, ',');
  if (parts.size() != 2 || Text.back() == ',')
    throw TBadInput(std::string(What) + "：'" + std::string(Text) + "' 应为 经度,纬度");
  return {ParseAngle(parts[0], What), ParseAngle(parts[1], What)};
}

int ParseScale(std::string_view Text) {
  for (int i = 0; i < kScaleCount; ++i) {
    const TScale& s = kScales[static_cast<std::size_t>(i)];
    if (Text == s.Caption || Text == s.Ratio || Text == std::to_string(i)) return i;
  }
  throw TBadInput("--scale：'" + std::string(Text) +
                  "' 不是比例尺（可用 1:1000000 … 1:5000、1:1万 这样的名称，或序号 0 到 7）");
}

std::vector<TOptionSpec> SheetOptionSpecs() {
  return {{"--scale", true},  {"--standard", true}, {"--datum", true},       {"--zone", true},
          {"--central-meridian", true}, {"--omit", true}, {"--format", true}, {"-o", true},
          {"--max-sheets", true}, {"--encoding", true}, {"--geometry", true}, {"--help", false}, {"-h", false}};
}

TSheetOptions ReadSheetOptions(const TArgs& Args, TFormatUse Use) {
  TSheetOptions o;
  if (auto v = Args.Get("--scale")) o.ScaleIndex = ParseScale(*v);
  if (auto v = Args.Get("--standard")) {
    if (*v != "new" && *v != "old") throw TBadInput("--standard：'" + *v + "' 应为 new 或 old");
    o.NewStandard = *v == "new";
  }
  if (auto v = Args.Get("--datum")) {
    const std::optional<TDatum> datum = DatumOfKey(*v);
    if (!datum) throw TBadInput("--datum：'" + *v + "' 应为 " + std::string(DatumKeyList()));
    o.Projection.Datum = *datum;
  }
  if (auto v = Args.Get("--zone")) {
    if (*v != "3" && *v != "6") throw TBadInput("--zone：'" + *v + "' 应为 3 或 6");
    o.Projection.IsThreeDegree = *v == "3";
  }
  if (auto v = Args.Get("--central-meridian")) {
    o.Projection.CentralMeridian = ParseNumber(*v, "--central-meridian");
    if (o.Projection.CentralMeridian < 0 || o.Projection.CentralMeridian > 360)
      throw TBadInput("--central-meridian：" + *v + " 超出 0 到 360");
  }
  if (auto v = Args.Get("--omit")) {
    const auto xy = ParseNumbers(*v, 2, "--omit");
    o.OmitX = xy[0];
    o.OmitY = xy[1];
  }
  if (auto v = Args.Get("--encoding")) {
    if (*v != "gbk" && *v != "utf-8") throw TBadInput("--encoding：'" + *v + "' 应为 gbk 或 utf-8");
    o.Encoding = *v;
  }
  if (auto v = Args.Get("--geometry")) {
    if (*v != "degrees" && *v != "plane") throw TBadInput("--geometry：'" + *v + "' 应为 degrees 或 plane");
    o.Geometry = *v;
  }
  if (auto v = Args.Get("-o")) {
    if (v->empty()) throw TBadInput("-o：文件名为空");
    o.Output = *v;
  }
  const TFormatInfo& format = ResolveFormat(Args.Get("--format"), o.Output, Use);
  o.Format = std::string(format.Name);
  // Without a central meridian each corner is projected onto its own zone, so
  // the four corners of one sheet may lie in different plane systems and its
  // region would not be a polygon of any one of them.
  if (Use == TFormatUse::StandardSheets && format.NeedsMeridianForStandardSheets && o.Projection.CentralMeridian == 0)
    throw TUsageError("--format " + o.Format +
                      " 需要 --central-meridian：不给中央经度时，各角点投影到各自所在的带，"
                      "同一图幅的四个角不在同一个平面坐标系中，写出的区域无效");
  if (auto v = Args.Get("--max-sheets")) {
    const long long n = ParseWhole(*v, "--max-sheets");
    if (n < 1) throw TBadInput("--max-sheets：应为正整数");
    o.MaxSheets = static_cast<std::uint64_t>(n);
  }
  return o;
}

}  // namespace varnolix::cli
