#include "io/inputs/transform_param_file.h"

#include <cmath>
#include <initializer_list>
#include <map>
#include <optional>

#include "core/datum_transform.h"
#include "core/errors.h"
#include "core/numtext.h"
#include "io/text/number_format.h"
#include "io/output/text_lines_file.h"
#include "io/text/text_file.h"

namespace varnolix {

namespace {

std::string Line(std::string_view Key, const std::string& Value, std::string_view Comment = {}) {
  std::string s = std::string(Key) + " = " + Value;
  if (!Comment.empty()) s += "  # " + std::string(Comment);
  return s;
}

// Whether seven parameters carry points of the earth to points of the target
// ellipsoid: finite, and within 10 km of its surface (datum shifts move a
// point by metres to hundreds of metres).
bool SevenStayOnTheEllipsoid(const TSevenParameters& S, TDatum From, TDatum To) {
  static const TGeodeticPosition kProbes[] = {{0, 0, 0},   {90, 0, 0},    {180, 0, 0}, {-90, 0, 0},
                                             {0, 89.9, 0}, {0, -89.9, 0}, {117, 40, 0}, {75, 18, 0}};
  for (const TGeodeticPosition& probe : kProbes) {
    try {
      const TGeodeticPosition t = TransformBetweenDatums(probe, From, To, S);
      if (!std::isfinite(t.LonDeg) || !std::isfinite(t.LatDeg) || !(std::fabs(t.Height) <= 10'000)) return false;
    } catch (const TInputError&) {
      return false;
    }
  }
  return true;
}

// Whether four parameters carry plane points (also those with a zone prefix)
// to finite plane points within ±1,000,000 km.
bool FourStayOnThePlane(const TFourParameters& F) {
  static const TPlanePoint kProbes[] = {{500'000, 0}, {500'000, 6'000'000}, {39'500'000, 4'400'000}, {0, 0}};
  for (const TPlanePoint& probe : kProbes) {
    const TPlanePoint t = ApplyFourParameters(F, probe);
    if (!(std::fabs(t.X) <= 1e9) || !(std::fabs(t.Y) <= 1e9)) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> TransformParameterLines(const TTransformParameters& P) {
  const bool seven = P.Model == TTransformModel::Seven;
  const bool three = P.Model == TTransformModel::Three;
  const std::string rotationUnit(RotationUnitKey(P.RotationUnit)), scaleUnit(ScaleUnitKey(P.ScaleUnit));
  const char* rotationComment = P.RotationUnit == TRotationUnit::ArcSecond ? "秒" : "弧度";
  const std::string rotationCommentCcw = std::string(rotationComment) + "，逆时针为正";
  const char* scaleComment = P.ScaleUnit == TScaleUnit::Ppm ? "ppm" : "比例因子";
  const auto rotation = [&](double Sec) { return FormatShortest(SecondsToRotation(Sec, P.RotationUnit)); };
  const auto scale = [&](double Ppm) { return FormatShortest(PpmToScale(Ppm, P.ScaleUnit)); };
  std::vector<std::string> lines = {
      seven   ? "# Varnolix 七参数（布尔沙-沃尔夫）坐标转换参数"
      : three ? "# Varnolix 三参数（地心坐标平移）坐标转换参数"
              : "# Varnolix 四参数（平面相似变换）坐标转换参数",
      Line("model", seven ? "seven" : three ? "three" : "four"),
      Line("from", std::string(DatumInfo(P.From).Key), DatumInfo(P.From).Name),
      Line("to", std::string(DatumInfo(P.To).Key), DatumInfo(P.To).Name),
  };
  if (three) {
    const TSevenParameters& s = P.Seven;
    lines.push_back(Line("dx", FormatShortest(s.Dx), "米"));
    lines.push_back(Line("dy", FormatShortest(s.Dy), "米"));
    lines.push_back(Line("dz", FormatShortest(s.Dz), "米"));
  } else if (seven) {
    const TSevenParameters& s = P.Seven;
    lines.push_back(Line("convention", RotationConventionName(s.Convention), "旋转约定"));
    lines.push_back(Line("rotation-unit", rotationUnit, "旋转的单位：sec 秒，rad 弧度"));
    lines.push_back(Line("scale-unit", scaleUnit, "尺度的单位：ppm 百万分之一，factor 比例因子"));
    lines.push_back(Line("dx", FormatShortest(s.Dx), "米"));
    lines.push_back(Line("dy", FormatShortest(s.Dy), "米"));
    lines.push_back(Line("dz", FormatShortest(s.Dz), "米"));
    lines.push_back(Line("rx", rotation(s.Rx), rotationComment));
    lines.push_back(Line("ry", rotation(s.Ry), rotationComment));
    lines.push_back(Line("rz", rotation(s.Rz), rotationComment));
    lines.push_back(Line("scale", scale(s.ScalePpm), scaleComment));
  } else {
    const TFourParameters& f = P.Four;
    lines.push_back(Line("rotation-unit", rotationUnit, "旋转的单位：sec 秒，rad 弧度"));
    lines.push_back(Line("scale-unit", scaleUnit, "尺度的单位：ppm 百万分之一，factor 比例因子"));
    lines.push_back(Line("dx", FormatShortest(f.Dx), "东坐标平移，米"));
    lines.push_back(Line("dy", FormatShortest(f.Dy), "北坐标平移，米"));
    lines.push_back(Line("rotation", rotation(f.RotationSec), rotationCommentCcw));
    lines.push_back(Line("scale", scale(f.ScalePpm), scaleComment));
    lines.push_back(Line("zone", P.IsThreeDegree ? "3" : "6", "分带"));
    lines.push_back(Line("central-meridian", FormatShortest(P.CentralMeridian), "中央经度，度；0 为未给出"));
  }
  // An rms read from a file without points (or with points = 0) is kept too.
  if (P.Points > 0) lines.push_back(Line("points", std::to_string(P.Points), "公共点数"));
  if (P.Points > 0 || P.Rms != 0) lines.push_back(Line("rms", FormatShortest(P.Rms), "单位权中误差，米"));
  return lines;
}

TTransformParameters ParseTransformParameterLines(const std::vector<std::string>& Lines, const std::string& FileName) {
  struct TValue {
    std::string Text;
    std::size_t Line;
  };
  std::map<std::string, TValue> values;
  static const char* const kKeys[] = {"model", "from", "to", "convention", "dx", "dy", "dz", "rx", "ry", "rz",
                                      "scale", "rotation", "zone", "central-meridian", "points", "rms",
                                      "rotation-unit", "scale-unit"};
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    const std::size_t line = i + 1;
    std::string_view text = Lines[i];
    if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    text = TrimBlanks(text);
    if (text.empty()) continue;
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos)
      throw TFileFormatError(FileLinePrefix(FileName, line) + "应为 名称 = 值：" + Lines[i], line);
    const std::string key(TrimBlanks(text.substr(0, eq)));
    const std::string value(TrimBlanks(text.substr(eq + 1)));
    bool known = false;
    for (const char* k : kKeys) known = known || key == k;
    if (!known) throw TFileFormatError(FileLinePrefix(FileName, line) + "未知的参数名 " + key, line);
    if (values.count(key))
      throw TFileFormatError(FileLinePrefix(FileName, line) + "参数 " + key + " 重复给出", line);
    values[key] = {value, line};
  }
  const auto fail = [&](const TValue& V, const std::string& What) -> void {
    throw TFileFormatError(FileLinePrefix(FileName, V.Line) + What + "：" + V.Text, V.Line);
  };
  const auto require = [&](const std::string& Key) -> const TValue& {
    const auto it = values.find(Key);
    if (it == values.end()) throw TFileFormatError("文件 " + FileName + " 缺少参数 " + Key, 0);
    return it->second;
  };
  const auto number = [&](const std::string& Key) {
    const TValue& v = require(Key);
    const auto x = ParseDecimal(v.Text);
    if (!x) fail(v, "参数 " + Key + " 不是数");
    return *x;
  };
  const auto datum = [&](const std::string& Key) {
    const TValue& v = require(Key);
    const auto d = TransformDatumOfKey(v.Text);
    if (!d) fail(v, "参数 " + Key + " 应为 " + std::string(TransformDatumKeyList()));
    return *d;
  };

  TTransformParameters p;
  const TValue& model = require("model");
  if (model.Text != "seven" && model.Text != "four" && model.Text != "three")
    fail(model, "参数 model 应为 seven、three 或 four");
  p.Model = model.Text == "seven" ? TTransformModel::Seven
            : model.Text == "three" ? TTransformModel::Three
                                    : TTransformModel::Four;
  p.From = datum("from");
  p.To = datum("to");
  const bool seven = p.Model == TTransformModel::Seven;
  const bool three = p.Model == TTransformModel::Three;
  // A key of the other model is a sign of a mixed-up file.
  const std::vector<std::string> foreign =
      three   ? std::vector<std::string>{"rotation", "zone", "central-meridian", "convention", "rx", "ry", "rz", "scale",
                                         "rotation-unit", "scale-unit"}
      : seven ? std::vector<std::string>{"rotation", "zone", "central-meridian"}
              : std::vector<std::string>{"convention", "dz", "rx", "ry", "rz"};
  for (const std::string& k : foreign)
    if (const auto it = values.find(k); it != values.end())
      fail(it->second, "参数 " + k + " 不属于" + (three ? "三" : seven ? "七" : "四") + "参数模型");
  // The units: stated, or seconds and ppm where the values allow no doubt.
  const auto rotationUnit = values.find("rotation-unit");
  if (rotationUnit != values.end()) {
    const auto u = RotationUnitOfKey(rotationUnit->second.Text);
    if (!u) fail(rotationUnit->second, "参数 rotation-unit 应为 sec（秒）或 rad（弧度）");
    p.RotationUnit = *u;
  }
  const auto scaleUnit = values.find("scale-unit");
  if (scaleUnit != values.end()) {
    const auto u = ScaleUnitOfKey(scaleUnit->second.Text);
    if (!u) fail(scaleUnit->second, "参数 scale-unit 应为 ppm 或 factor（比例因子）");
    p.ScaleUnit = *u;
  }
  const auto rotationOf = [&](const std::string& Key) {
    try {
      return RotationToSeconds(number(Key), p.RotationUnit);
    } catch (const TInputError& e) {
      fail(values[Key], std::string("参数 ") + Key + "：" + e.what());
    }
    return 0.0;
  };
  const auto scaleOf = [&] {
    const double v = number("scale");
    if (scaleUnit == values.end() && v != 1 && std::fabs(v - 1) < 0.001)
      fail(values["scale"], "文件没有给出尺度的单位，这个值像是比例因子而不是 ppm；请加一行 scale-unit = factor "
                            "（或 scale-unit = ppm 确认是 ppm）");
    // In ppm the value is the parameter; how far it may go the check of the
    // whole transformation below says.
    if (p.ScaleUnit == TScaleUnit::Ppm) return v;
    try {
      return ScaleToPpm(v, p.ScaleUnit);
    } catch (const TInputError& e) {
      fail(values["scale"], std::string("参数 scale：") + e.what());
    }
    return 0.0;
  };
  const auto checkRotationsHaveUnits = [&](std::initializer_list<const char*> Keys) {
    if (rotationUnit != values.end()) return;
    bool anyNonZero = false, allTiny = true;
    for (const char* k : Keys) {
      const double v = std::fabs(number(k));
      anyNonZero = anyNonZero || v != 0;
      allTiny = allTiny && v < 1e-4;
    }
    if (anyNonZero && allTiny)
      throw TFileFormatError("文件 " + FileName +
                                 " 没有给出旋转的单位，而各旋转都小于 0.0001 秒，像是弧度；请加一行 rotation-unit = rad "
                                 "（或 rotation-unit = sec 确认是秒）",
                             values[*Keys.begin()].Line);
  };
  if (three) {
    p.Seven = ThreeParameters(number("dx"), number("dy"), number("dz"));
  } else if (seven) {
    const TValue& c = require("convention");
    if (c.Text != "position_vector" && c.Text != "coordinate_frame")
      fail(c, "参数 convention 应为 position_vector 或 coordinate_frame");
    checkRotationsHaveUnits({"rx", "ry", "rz"});
    p.Seven = {number("dx"), number("dy"),    number("dz"), rotationOf("rx"), rotationOf("ry"), rotationOf("rz"),
               scaleOf(),
               c.Text == "position_vector" ? TRotationConvention::PositionVector : TRotationConvention::CoordinateFrame};
  } else {
    checkRotationsHaveUnits({"rotation"});
    p.Four = {number("dx"), number("dy"), rotationOf("rotation"), scaleOf()};
    const TValue& zone = require("zone");
    if (zone.Text != "3" && zone.Text != "6") fail(zone, "参数 zone 应为 3 或 6");
    p.IsThreeDegree = zone.Text == "3";
    p.CentralMeridian = number("central-meridian");
    if (p.CentralMeridian < 0 || p.CentralMeridian > 360)
      fail(values["central-meridian"], "参数 central-meridian 超出 0 到 360");
  }
  // Numbers that read but cannot be a transformation (dx = 1e300 would put
  // every point at 0,0) are refused, naming the key that does it alone, or
  // all of them when only together they do.
  const auto refuse = [&](const std::vector<std::pair<const char*, bool>>& Alone) {
    std::string keys;
    for (const auto& [key, ok] : Alone)
      if (!ok) {
        if (!keys.empty()) keys += "、";
        keys += key;
      }
    const bool named = !keys.empty();
    if (!named)
      for (const auto& [key, ok] : Alone) keys += (keys.empty() ? "" : "、") + std::string(key);
    const std::string what =
        seven ? "转换后的点不在椭球面附近（或不是有限数）" : "转换后的平面坐标不是有限数或超出 ±1000000 km";
    if (named && keys.find("、") == std::string::npos)
      fail(values[keys], "参数 " + keys + " 不可能是转换参数：" + what);
    throw TFileFormatError(
        "文件 " + FileName + "：参数 " + keys + (named ? "" : " 合起来") + " 不可能是转换参数：" + what, 0);
  };
  if (seven) {
    const TSevenParameters& s = p.Seven;
    const auto alone = [&](TSevenParameters One) { return SevenStayOnTheEllipsoid(One, p.From, p.To); };
    const TRotationConvention c = s.Convention;
    if (!SevenStayOnTheEllipsoid(s, p.From, p.To))
      refuse({{"dx", alone({s.Dx, 0, 0, 0, 0, 0, 0, c})},
              {"dy", alone({0, s.Dy, 0, 0, 0, 0, 0, c})},
              {"dz", alone({0, 0, s.Dz, 0, 0, 0, 0, c})},
              {"rx", alone({0, 0, 0, s.Rx, 0, 0, 0, c})},
              {"ry", alone({0, 0, 0, 0, s.Ry, 0, 0, c})},
              {"rz", alone({0, 0, 0, 0, 0, s.Rz, 0, c})},
              {"scale", alone({0, 0, 0, 0, 0, 0, s.ScalePpm, c})}});
  } else {
    const TFourParameters& f = p.Four;
    if (!FourStayOnThePlane(f))
      refuse({{"dx", FourStayOnThePlane({f.Dx, 0, 0, 0})},
              {"dy", FourStayOnThePlane({0, f.Dy, 0, 0})},
              {"rotation", FourStayOnThePlane({0, 0, f.RotationSec, 0})},
              {"scale", FourStayOnThePlane({0, 0, 0, f.ScalePpm})}});
  }
  if (values.count("points")) {
    const double n = number("points");
    if (n < 0 || n != static_cast<double>(static_cast<std::size_t>(n)))
      fail(values["points"], "参数 points 应为非负整数");
    p.Points = static_cast<std::size_t>(n);
  }
  if (values.count("rms")) p.Rms = number("rms");
  return p;
}

void WriteTransformParameterFile(const std::string& Path, const TTransformParameters& P) {
  WriteTextLines(Path, TransformParameterLines(P));
}

TTransformParameters ReadTransformParameterFile(const std::string& Path) {
  return ParseTransformParameterLines(ReadTextLines(Path), Path);
}

}  // namespace varnolix
