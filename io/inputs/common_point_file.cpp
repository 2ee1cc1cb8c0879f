#include "io/inputs/common_point_file.h"

#include <cmath>
#include <optional>
#include <set>
#include <string_view>

#include "core/numtext.h"
#include "io/text/number_format.h"
#include "io/text/text_file.h"

namespace varnolix {

namespace {

// Fields of a CSV line; a field in double quotes may hold commas, and "" in
// it is one quote. Blanks around fields are dropped. Nothing when a quote is
// left open.
std::optional<std::vector<std::string>> CsvFields(std::string_view Line) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (true) {
    while (i < Line.size() && (Line[i] == ' ' || Line[i] == '\t')) ++i;
    std::string field;
    if (i < Line.size() && Line[i] == '"') {
      ++i;
      while (true) {
        if (i >= Line.size()) return std::nullopt;
        if (Line[i] == '"') {
          if (i + 1 < Line.size() && Line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += Line[i++];
      }
      while (i < Line.size() && (Line[i] == ' ' || Line[i] == '\t')) ++i;
      if (i < Line.size() && Line[i] != ',') return std::nullopt;
    } else {
      const std::size_t end = Line.find(',', i);
      field = std::string(TrimBlanks(Line.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i)));
      i = end == std::string_view::npos ? Line.size() : end;
    }
    fields.push_back(std::move(field));
    if (i >= Line.size()) return fields;
    ++i;  // the comma
  }
}

std::vector<std::string> BlankFields(std::string_view Line) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (i < Line.size()) {
    while (i < Line.size() && (Line[i] == ' ' || Line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < Line.size() && Line[i] != ' ' && Line[i] != '\t') ++i;
    if (i > start) fields.emplace_back(Line.substr(start, i - start));
  }
  return fields;
}

// Decimal degrees or D:M:S; a leading minus makes the whole angle negative.
std::optional<double> AngleOf(std::string_view Text) {
  Text = TrimBlanks(Text);
  if (Text.find(':') == std::string_view::npos) return ParseDecimal(Text);
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t colon = Text.find(':', start);
    parts.push_back(Text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (parts.size() != 3) return std::nullopt;
  const bool negative = !parts[0].empty() && parts[0][0] == '-';
  if (negative || (!parts[0].empty() && parts[0][0] == '+')) parts[0].remove_prefix(1);
  double v[3];
  for (int k = 0; k < 3; ++k) {
    // Only the degrees carry a sign; minutes and seconds are plain digits.
    if (parts[static_cast<std::size_t>(k)].empty() || parts[static_cast<std::size_t>(k)][0] == '-' ||
        parts[static_cast<std::size_t>(k)][0] == '+')
      return std::nullopt;
    const auto x = ParseDecimal(parts[static_cast<std::size_t>(k)]);
    if (!x || *x < 0) return std::nullopt;
    v[k] = *x;
  }
  if (v[1] >= 60 || v[2] >= 60) return std::nullopt;
  const double degrees = v[0] + v[1] / 60 + v[2] / 3600;
  return negative ? -degrees : degrees;
}

std::string Quoted(const std::string& Text) { return "'" + Text + "'"; }

}  // namespace

TCommonPointSet ParseCommonPointLines(const std::vector<std::string>& Lines, TCoordinateKind Kind,
                                      const std::string& FileName) {
  const bool geodetic = Kind == TCoordinateKind::Geodetic;
  TCommonPointSet set;
  std::optional<bool> heights;
  std::set<std::string> names;
  bool firstContentLine = true;
  for (std::size_t index = 0; index < Lines.size(); ++index) {
    const std::size_t line = index + 1;
    const std::string_view text = TrimBlanks(Lines[index]);
    if (text.empty() || text[0] == '#') continue;
    const auto fail = [&](const std::string& What) -> void {
      throw TFileFormatError(FileLinePrefix(FileName, line) + What + "：" + std::string(text), line);
    };
    std::vector<std::string> fields;
    if (text.find(',') != std::string_view::npos) {
      auto csv = CsvFields(text);
      if (!csv) fail("引号没有配对");
      fields = std::move(*csv);
    } else {
      fields = BlankFields(text);
    }
    const bool header = firstContentLine && fields.size() >= 2 && [&] {
      for (std::size_t k = 1; k < fields.size(); ++k)
        if (AngleOf(fields[k])) return false;
      return true;
    }();
    firstContentLine = false;
    if (header) continue;
    if (fields.size() != 5 && fields.size() != 7)
      fail("应有 5 个字段（点名、源坐标两个、目标坐标两个）或 7 个字段（各带大地高），实有 " +
           std::to_string(fields.size()) + " 个");
    const bool withHeights = fields.size() == 7;
    if (heights && *heights != withHeights)
      fail(withHeights ? "前面的点没有大地高，这一行却有" : "前面的点都有大地高，这一行却没有");
    heights = withHeights;
    TCommonPoint p;
    p.Name = fields[0];
    p.Line = line;
    if (p.Name.empty()) fail("点名为空");
    if (!names.insert(p.Name).second) fail("点名 " + p.Name + " 重复");
    const std::size_t per = withHeights ? 3 : 2;
    for (const bool target : {false, true}) {
      TPointCoordinates& c = target ? p.Target : p.Source;
      const std::size_t base = 1 + (target ? per : 0);
      const char* side = target ? "目标" : "源";
      const std::string& first = fields[base];
      const std::string& second = fields[base + 1];
      if (geodetic) {
        const auto lon = AngleOf(first), lat = AngleOf(second);
        if (!lon) fail(std::string(side) + "经度 " + Quoted(first) + " 不是十进制度或 度:分:秒");
        if (!lat) fail(std::string(side) + "纬度 " + Quoted(second) + " 不是十进制度或 度:分:秒");
        if (std::fabs(*lat) > 90 || *lon < -180 || *lon > 180)
          fail(std::string(side) + "经纬度 " + first + "," + second +
               " 超出范围（纬度 -90 到 90，经度 -180 到 180）；平面坐标请用 --plane");
        c.First = *lon;
        c.Second = *lat;
      } else {
        const auto x = ParseDecimal(first), y = ParseDecimal(second);
        if (!x) fail(std::string(side) + "X " + Quoted(first) + " 不是数");
        if (!y) fail(std::string(side) + "Y " + Quoted(second) + " 不是数");
        c.First = *x;
        c.Second = *y;
      }
      if (withHeights) {
        const auto h = ParseDecimal(fields[base + 2]);
        if (!h) fail(std::string(side) + "大地高 " + Quoted(fields[base + 2]) + " 不是数");
        c.Height = *h;
      }
    }
    set.Points.push_back(std::move(p));
  }
  set.HasHeights = heights.value_or(false);
  return set;
}

TCommonPointSet ReadCommonPointFile(const std::string& Path, TCoordinateKind Kind) {
  return ParseCommonPointLines(ReadTextLines(Path), Kind, Path);
}

std::vector<std::string> CommonPointLines(const TCommonPointSet& Set, TCoordinateKind Kind) {
  const bool geodetic = Kind == TCoordinateKind::Geodetic;
  std::string header = geodetic ? "点名,源经度,源纬度" : "点名,源X,源Y";
  if (Set.HasHeights) header += ",源大地高";
  header += geodetic ? ",目标经度,目标纬度" : ",目标X,目标Y";
  if (Set.HasHeights) header += ",目标大地高";
  std::vector<std::string> lines{header};
  for (const TCommonPoint& p : Set.Points) {
    std::string line;
    // A name with a separator, a quote, outer blanks or a leading "#" is quoted.
    const bool quote = p.Name.find_first_of(",\"") != std::string::npos || p.Name.empty() ||
                       p.Name.front() == ' ' || p.Name.back() == ' ' || p.Name.front() == '#' ||
                       p.Name.front() == '\t' || p.Name.back() == '\t';
    if (quote) {
      line += '"';
      for (const char c : p.Name) line += c == '"' ? std::string("\"\"") : std::string(1, c);
      line += '"';
    } else {
      line += p.Name;
    }
    for (const TPointCoordinates* c : {&p.Source, &p.Target}) {
      line += "," + FormatShortest(c->First) + "," + FormatShortest(c->Second);
      if (Set.HasHeights) line += "," + FormatShortest(c->Height);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace varnolix
