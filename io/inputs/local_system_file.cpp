#include "io/inputs/local_system_file.h"

#include <cmath>
#include <map>

#include "core/angles.h"
#include "core/errors.h"
#include "core/numtext.h"
#include "io/text/number_format.h"
#include "io/text/text_file.h"

namespace varnolix {

namespace {

// Decimal degrees or D:M:S.
std::optional<double> AngleText(std::string_view Text) {
  if (Text.find(':') == std::string_view::npos) return ParseDecimal(Text);
  double v[3];
  std::size_t start = 0;
  for (int k = 0; k < 3; ++k) {
    const std::size_t colon = Text.find(':', start);
    if ((k < 2) == (colon == std::string_view::npos)) return std::nullopt;
    const auto x = ParseDecimal(Text.substr(start, colon == std::string_view::npos ? colon : colon - start));
    if (!x || (k > 0 && (*x < 0 || *x >= 60))) return std::nullopt;
    v[k] = *x;
    start = colon + 1;
  }
  const double sign = v[0] < 0 || Text[0] == '-' ? -1 : 1;
  return sign * (std::fabs(v[0]) + v[1] / 60 + v[2] / 3600);
}

}  // namespace

TLocalSystem ParseLocalSystemLines(const std::vector<std::string>& Lines, const std::string& FileName) {
  struct TValue {
    std::string Text;
    std::size_t Line;
  };
  std::map<std::string, TValue> values;
  static const char* const kKeys[] = {"name",   "datum",        "central-meridian", "height",
                                      "scale-factor", "false-northing", "false-easting"};
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    const std::size_t line = i + 1;
    std::string_view text = Lines[i];
    if (i == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    text = TrimBlanks(text);
    if (text.empty()) continue;
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos)
      throw TFileFormatError(FileLinePrefix(FileName, line) + "应为 名称 = 值：" + VisibleText(Lines[i]), line);
    const std::string key(TrimBlanks(text.substr(0, eq)));
    bool known = false;
    for (const char* k : kKeys) known = known || key == k;
    if (!known) {
      std::string list;
      for (const char* k : kKeys) list += std::string(list.empty() ? "" : "、") + k;
      throw TFileFormatError(FileLinePrefix(FileName, line) + "未知的参数名 " + VisibleText(key) + "（可用的有 " +
                                 list + "）",
                             line);
    }
    if (values.count(key)) throw TFileFormatError(FileLinePrefix(FileName, line) + "参数 " + key + " 重复给出", line);
    values[key] = {std::string(TrimBlanks(text.substr(eq + 1))), line};
  }
  const auto fail = [&](const TValue& V, const std::string& What) -> void {
    throw TFileFormatError(FileLinePrefix(FileName, V.Line) + What + "：" + VisibleText(V.Text), V.Line);
  };
  const auto number = [&](const char* Key, double Default) {
    const auto it = values.find(Key);
    if (it == values.end()) return Default;
    const auto x = ParseDecimal(it->second.Text);
    if (!x) fail(it->second, std::string("参数 ") + Key + " 不是数");
    return *x;
  };
  TLocalSystem s;
  if (auto it = values.find("name"); it != values.end()) s.Name = it->second.Text;
  if (auto it = values.find("datum"); it != values.end()) {
    const auto d = DatumOfKey(it->second.Text);
    if (!d) fail(it->second, "参数 datum 应为 " + std::string(DatumKeyList()));
    s.Datum = *d;
  }
  const auto meridian = values.find("central-meridian");
  if (meridian == values.end()) throw TFileFormatError("文件 " + FileName + " 缺少参数 central-meridian", 0);
  const auto m = AngleText(meridian->second.Text);
  if (!m) fail(meridian->second, "参数 central-meridian 应为十进制度或 度:分:秒");
  s.CentralMeridian = *m;
  const bool height = values.count("height") > 0, factor = values.count("scale-factor") > 0;
  if (height && factor)
    fail(values["scale-factor"], "height 与 scale-factor 只能给出一个（投影面高程或比例因子）");
  try {
    if (height) s.ScaleFactor = ScaleFactorOfHeight(s.Datum, number("height", 0));
    if (factor) s.ScaleFactor = number("scale-factor", 1);
    s.FalseNorthing = number("false-northing", 0);
    s.FalseEasting = number("false-easting", 500'000);
    CheckLocalSystem(s);
  } catch (const TInputError& e) {
    throw TFileFormatError("文件 " + FileName + "：" + e.what(), 0);
  }
  return s;
}

TLocalSystem ReadLocalSystemFile(const std::string& Path) { return ParseLocalSystemLines(ReadTextLines(Path), Path); }

std::vector<std::string> LocalSystemLines(const TLocalSystem& S) {
  std::vector<std::string> lines = {"# 地方坐标系（高斯-克吕格投影）"};
  if (!S.Name.empty()) lines.push_back("name = " + S.Name);
  lines.push_back("datum = " + std::string(DatumInfo(S.Datum).Key));
  lines.push_back("central-meridian = " + FormatShortest(S.CentralMeridian));
  lines.push_back("scale-factor = " + FormatShortest(S.ScaleFactor));
  lines.push_back("false-northing = " + FormatShortest(S.FalseNorthing));
  lines.push_back("false-easting = " + FormatShortest(S.FalseEasting));
  return lines;
}

}  // namespace varnolix
