#include "cli/args.h"
#include "core/float_charconv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "cli/encodings.h"
#include "cli/plane_options.h"
#include "core/datum.h"
#include "core/parse.h"
#include "core/scales.h"

namespace varnolix::cli {

TArgs::TArgs(const std::vector<std::string>& Argv, const std::vector<TOption>& Options) {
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
    const TOption* option = nullptr;
    for (const TOption& o : Options)
      if (o.Name == name) option = &o;
    if (!option) throw TUsageError("未知选项 " + name);
    if (!option->TakesValue()) {
      if (inlineValue) throw TUsageError("选项 " + name + " 不带值");
      Values_[name] = "";
      continue;
    }
    if (!inlineValue) {
      if (i + 1 >= Argv.size()) throw TUsageError("选项 " + name + " 缺少值");
      value = Argv[++i];
    }
    Values_[name] = value;
    AllValues_[name].push_back(value);
  }
}

std::vector<std::string> TArgs::GetAll(std::string_view Name) const {
  const auto it = AllValues_.find(std::string(Name));
  return it == AllValues_.end() ? std::vector<std::string>{} : it->second;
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

std::string Shown(std::string_view Text) {
  std::string out;
  for (const char c : Text) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0) {
      out += "\\0";
    } else if (u < 0x20 || u == 0x7F) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

[[noreturn]] void ThrowValue(std::string_view What, std::string_view Text, std::string_view Problem) {
  throw TBadInput(std::string(What) + "：'" + Shown(Text) + "' " + std::string(Problem));
}

// A number whose digits all read but which lies beyond the range of its type:
// too large when its magnitude overflows, too small when it underflows.
std::string_view RangeProblem(std::string_view Text) {
  const std::string s(Text);
  const double v = std::strtod(s.c_str(), nullptr);
  return std::fabs(v) >= 1 ? "数值太大" : "数值太小，接近 0 而无法表示";
}

}  // namespace

std::vector<std::string_view> Pieces(std::string_view Text, char Delimiter) {
  std::vector<std::string_view> pieces;
  for (std::size_t p = Text.find(Delimiter); p != std::string_view::npos; p = Text.find(Delimiter)) {
    pieces.push_back(Text.substr(0, p));
    Text.remove_prefix(p + 1);
  }
  pieces.push_back(Text);
  return pieces;
}

double ParseNumber(std::string_view Text, std::string_view What) {
  double v = 0;
  const char* first = Text.data();
  const char* last = first + Text.size();
  // One sign: "+5" and "-5", never "+-5".
  if (first != last && *first == '+') {
    ++first;
    if (first != last && *first == '-') ThrowValue(What, Text, "不是数");
  }
  const auto [end, ec] = FromChars(first, last, v);
  if (Text.empty() || end != last || (ec != std::errc() && ec != std::errc::result_out_of_range))
    ThrowValue(What, Text, "不是数");
  if (ec == std::errc::result_out_of_range) ThrowValue(What, Text, RangeProblem(Text));
  if (!std::isfinite(v)) ThrowValue(What, Text, "不是有限数");
  return v;
}

long long ParseWhole(std::string_view Text, std::string_view What) {
  long long v = 0;
  const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), v);
  if (Text.empty() || end != Text.data() + Text.size() ||
      (ec != std::errc() && ec != std::errc::result_out_of_range))
    ThrowValue(What, Text, "不是整数");
  if (ec == std::errc::result_out_of_range) ThrowValue(What, Text, Text.front() == '-' ? "数值太小" : "数值太大");
  return v;
}

TDMS ParseAngle(std::string_view Text, std::string_view What) {
  if (Text.find(':') == std::string_view::npos) return {ParseNumber(Text, What), 0, 0};
  const std::vector<std::string_view> parts = Pieces(Text, ':');
  if (parts.size() != 3) ThrowValue(What, Text, "应为 度:分:秒");
  // The sign stands in front of the degrees and holds for the whole angle.
  for (std::size_t i = 1; i < 3; ++i)
    if (!parts[i].empty() && (parts[i][0] == '-' || parts[i][0] == '+'))
      ThrowValue(What, Text, "的分和秒不带正负号，符号只写在度的前面");
  const bool negative = !parts[0].empty() && parts[0][0] == '-';
  TDMS a{ParseNumber(parts[0], What), ParseNumber(parts[1], What), ParseNumber(parts[2], What)};
  if (negative) {
    a.Min = -std::fabs(a.Min);
    a.Sec = -std::fabs(a.Sec);
  }
  return a;
}

std::vector<double> ParseNumbers(std::string_view Text, std::size_t N, std::string_view What) {
  const std::vector<std::string_view> parts = Pieces(Text, ',');
  if (parts.size() != N) ThrowValue(What, Text, "应为 " + std::to_string(N) + " 个以逗号分隔的数");
  std::vector<double> v;
  for (const std::string_view p : parts) v.push_back(ParseNumber(p, What));
  return v;
}

std::vector<long long> ParseWholes(std::string_view Text, std::size_t N, std::string_view What,
                                   std::string_view Expected) {
  const std::vector<std::string_view> parts = Pieces(Text, ',');
  if (parts.size() != N) ThrowValue(What, Text, "应为 " + std::string(Expected));
  std::vector<long long> v;
  for (const std::string_view p : parts) v.push_back(ParseWhole(p, What));
  return v;
}

TGeoPoint ParseGeoPoint(std::string_view Text, std::string_view What) {
  const std::vector<std::string_view> parts = Pieces(Text, ',');
  if (parts.size() != 2) ThrowValue(What, Text, "应为 经度,纬度");
  return {ParseAngle(parts[0], What), ParseAngle(parts[1], What)};
}

int ParseScale(std::string_view Text) {
  for (int i = 0; i < kScaleCount; ++i) {
    const TScale& s = kScales[static_cast<std::size_t>(i)];
    if (Text == s.Caption || Text == s.Ratio || Text == std::to_string(i)) return i;
  }
  throw TBadInput("--scale：'" + std::string(Text) +
                  "' 不是比例尺（可用 1:1000000 … 1:500、1:1万 这样的名称，或序号 0 到 10）");
}

void RequireNewStandardScale(int ScaleIndex, std::string_view Use) {
  const TScale& s = ScaleAt(ScaleIndex);
  if (s.InOldStandard) return;
  throw TUsageError("--scale " + std::string(s.Ratio) + " 只有新图幅号标准才有：" + std::string(Use) +
                    "最大到 1:5000");
}

TProjectionSettings ReadProjectionSettings(const TArgs& Args) {
  TProjectionSettings p;
  if (auto v = Args.Get("--datum")) {
    const std::optional<TDatum> datum = DatumOfKey(*v);
    if (!datum) throw TBadInput("--datum：'" + *v + "' 应为 " + std::string(DatumKeyList()));
    p.Datum = *datum;
  }
  if (auto v = Args.Get("--zone")) {
    if (*v != "3" && *v != "6") throw TBadInput("--zone：'" + *v + "' 应为 3 或 6");
    p.IsThreeDegree = *v == "3";
  }
  if (auto v = Args.Get("--central-meridian")) {
    p.CentralMeridian = ParseNumber(*v, "--central-meridian");
    if (p.CentralMeridian < 0 || p.CentralMeridian > 360)
      throw TBadInput("--central-meridian：" + *v + " 超出 0 到 360");
  }
  return p;
}

TSheetOptions ReadSheetOptions(const TArgs& Args, TFormatUse Use, bool ScaleList) {
  TSheetOptions o;
  if (auto v = Args.Get("--scale")) {
    if (ScaleList && v->find(',') != std::string::npos) {
      for (const std::string_view piece : Pieces(*v, ',')) o.Scales.push_back(ParseScale(piece));
    } else {
      o.Scales.push_back(ParseScale(*v));
    }
    o.ScaleIndex = o.Scales.front();
  } else {
    o.Scales.push_back(o.ScaleIndex);
  }
  if (auto v = Args.Get("--standard")) {
    if (*v != "new" && *v != "old") throw TBadInput("--standard：'" + *v + "' 应为 new 或 old");
    o.NewStandard = *v == "new";
  }
  if (!o.NewStandard)
    for (const int scale : o.Scales) RequireNewStandardScale(scale, "旧标准（--standard old）");
  o.Projection = ReadProjectionSettings(Args);
  // The corners of standard sheets may go into a local system instead of a
  // zone; an independent grid may name one as its coordinate system.
  if (Use == TFormatUse::StandardSheets || Use == TFormatUse::PlaneGrid) {
    o.Projection.Local = LocalSystemOptions(Args, o.Projection.Datum, Args.Has("--datum"));
    if (o.Projection.Local) o.Projection.Datum = o.Projection.Local->Datum;
  }
  if (auto v = Args.Get("--omit")) {
    const auto xy = ParseNumbers(*v, 2, "--omit");
    o.OmitX = xy[0];
    o.OmitY = xy[1];
  }
  if (auto v = Args.Get("--geometry")) {
    if (*v != "degrees" && *v != "plane") throw TBadInput("--geometry：'" + *v + "' 应为 degrees 或 plane");
    o.Geometry = *v;
  }
  o.SheetArea = Args.Has("--sheet-area");
  if (auto v = Args.Get("--params")) {
    if (v->empty()) throw TBadInput("--params：文件名为空");
    o.Params = *v;
  }
  if (auto v = Args.Get("-o")) {
    if (v->empty()) throw TBadInput("-o：文件名为空");
    o.Output = *v;
  }
  const TFormatInfo& format = ResolveFormat(Args.Get("--format"), o.Output, Use);
  o.Format = std::string(format.Name);
  if (o.SheetArea && !format.SheetAreaColumn && !Args.Has("--area"))
    throw TUsageError("--sheet-area 只用于 " + FormatNames(&TFormatInfo::SheetAreaColumn) +
                      "（--area 的工作簿和 GIS 格式总带有面积）");
  // Without a central meridian each corner is projected onto its own zone, so
  // the four corners of one sheet may lie in different plane systems and its
  // region would not be a polygon of any one of them.
  if (Use == TFormatUse::StandardSheets && format.NeedsMeridianForStandardSheets && o.Projection.CentralMeridian == 0 &&
      !o.Projection.Local)
    throw TUsageError("--format " + o.Format +
                      " 需要 --central-meridian：不给中央经度时，各角点投影到各自所在的带，"
                      "同一图幅的四个角不在同一个平面坐标系中，写出的区域无效");
  if (auto v = Args.Get("--threads")) {
    const long long n = ParseWhole(*v, "--threads");
    if (n < 1 || n > 1024) throw TBadInput("--threads：应为 1 到 1024 的整数");
    o.Threads = static_cast<unsigned>(n);
  }
  if (auto v = Args.Get("--max-sheets")) {
    const long long n = ParseWhole(*v, "--max-sheets");
    if (n < 1) throw TBadInput("--max-sheets：应为正整数");
    o.MaxSheets = static_cast<std::uint64_t>(n);
  }
  if (auto v = Args.Get("--encoding")) {
    CheckEncoding(o.Format, *v);
    o.Encoding = *v;
  }
  o.Progress = ReadProgressMode(Args);
  return o;
}

}  // namespace varnolix::cli
