#include "core/square_sheets.h"
#include "core/float_charconv.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "core/numtext.h"
#include "core/scales.h"

namespace varnolix {

namespace {

constexpr double kMaxAbsM = 1e9;

void CheckEdge(double V, const char* What) {
  if (!std::isfinite(V)) throw TInputError(std::string("坐标范围的") + What + "不是有效的数值");
  if (std::fabs(V) > kMaxAbsM)
    throw TInputError(std::string("坐标范围的") + What + " " + FormatShortest(V) + " 超出 ±1000000 km");
}

// First and one-past-last sheet index along one axis. A range of no extent
// keeps the one sheet it lies on.
struct TSpan {
  double First;
  double End;
};

TSpan SpanOf(double Min, double Max, double Side, const char* Axis) {
  if (Max < Min) throw TInputError(std::string("坐标范围错误：最大") + Axis + "小于最小" + Axis);
  const double first = std::floor(Min / Side);
  double end = std::ceil(Max / Side);
  if (end == first) end = first + 1;
  return {first, end};
}

std::string Kilometres(double Metres, int Decimals) {
  // + 0.0 turns a negative zero into zero, so no name reads "-0.0".
  return FormatFixed(Metres / 1000 + 0.0, Decimals);
}

}  // namespace

bool HasSquareSheets(int ScaleIndex) { return ScaleIndex >= 7 && ScaleIndex <= 10; }

TSquareSheetSize SquareSheetSizeOf(int ScaleIndex) {
  switch (ScaleIndex) {
    case 7: return {2000, 0};
    case 8: return {1000, 1};
    case 9: return {500, 1};
    case 10: return {250, 2};
    default: break;
  }
  const std::string name = ScaleIndex >= 0 && ScaleIndex < kScaleCount
                               ? std::string(kScales[static_cast<std::size_t>(ScaleIndex)].Ratio)
                               : "序号 " + std::to_string(ScaleIndex);
  throw TInputError("比例尺 " + name + " 没有正方形分幅（只有 1:5000、1:2000、1:1000、1:500）");
}

namespace {

std::string SouthWestName(double EastingM, double NorthingM, int Decimals, bool KeepZonePrefix) {
  // Only an easting of 1,000 km and more holds a prefix to drop; a smaller
  // or negative one is kept as it is.
  const double easting = KeepZonePrefix || EastingM < 1'000'000
                             ? EastingM
                             : EastingM - std::floor(EastingM / 1'000'000) * 1'000'000;
  const std::string east = Kilometres(easting, Decimals);
  // A negative easting stands in brackets, so that the hyphen between the two
  // is never next to its minus sign: "-1.0-(-1.0)".
  return Kilometres(NorthingM, Decimals) + "-" + (east.front() == '-' ? "(" + east + ")" : east);
}

}  // namespace

std::string SquareSheetName(double EastingM, double NorthingM, int ScaleIndex, bool KeepZonePrefix) {
  return SouthWestName(EastingM, NorthingM, SquareSheetSizeOf(ScaleIndex).Decimals, KeepZonePrefix);
}

void StreamSquareSheets(const TPlaneRange& Range, int ScaleIndex, bool KeepZonePrefix,
                        const std::function<void(const TCustomMapUnion&)>& Sheet, std::uint64_t MaxSheets) {
  TUrbanScheme scheme;
  scheme.ScaleIndex = ScaleIndex;
  scheme.KeepZonePrefix = KeepZonePrefix;
  StreamUrbanSheets(Range, scheme, Sheet, MaxSheets);
}

TCustomMapUnions CreateSquareSheets(const TPlaneRange& Range, int ScaleIndex, bool KeepZonePrefix,
                                    std::uint64_t MaxSheets) {
  TCustomMapUnions rows;
  double lastY = 0;
  StreamSquareSheets(
      Range, ScaleIndex, KeepZonePrefix,
      [&](const TCustomMapUnion& s) {
        if (rows.empty() || s.MinY != lastY) rows.emplace_back();
        lastY = s.MinY;
        rows.back().push_back(s);
      },
      MaxSheets);
  return rows;
}

TUrbanSheetSize UrbanSheetSizeOf(const TUrbanScheme& Scheme) {
  const TSquareSheetSize square = SquareSheetSizeOf(Scheme.ScaleIndex);
  const bool rectangle = Scheme.Shape == TSheetShape::Rectangle;
  if (rectangle && Scheme.ScaleIndex == 7)
    throw TInputError("1:5000 只有 40×40 cm 的正方形图幅，没有 40×50 cm 的矩形图幅");
  if (rectangle && Scheme.Numbering == TSheetNumbering::Base5000)
    throw TInputError("40×50 cm 的矩形图幅不能按 1:5000 图号编号（四分之一图幅只在正方形图幅中嵌套），请用 50×50 cm 图幅");
  if (!Scheme.SurveyCode.empty()) {
    if (Scheme.Numbering != TSheetNumbering::Serial) throw TInputError("测区代号只用于流水编号");
    if (Scheme.SurveyCode.size() > 64) throw TInputError("测区代号太长（最多 64 字节）");
    for (const char c : Scheme.SurveyCode)
      if (static_cast<unsigned char>(c) < 32 || c == 127 || c == ',')
        throw TInputError("测区代号 '" + WithVisibleNul(Scheme.SurveyCode) + "' 含有控制字符或逗号");
  }
  const double paperCm = Scheme.ScaleIndex == 7 ? 40 : 50;
  const double heightCm = rectangle ? 40 : paperCm;
  return {square.SideM, square.SideM * heightCm / paperCm, paperCm, heightCm, square.Decimals};
}

std::string RowLetters(std::uint64_t Row) {
  std::string letters;
  for (std::uint64_t n = Row + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), char('A' + (n - 1) % 26));
  return letters;
}

std::string_view QuarterNumeral(bool North, bool West) {
  if (North) return West ? "Ⅰ" : "Ⅱ";
  return West ? "Ⅲ" : "Ⅳ";
}

namespace {

// "3596-616-Ⅰ-Ⅱ" for the sheet whose south-west corner is (EastingM,
// NorthingM): the 1:5,000 sheet holding it, then its quarter in each scale
// down to its own side.
std::string Base5000Name(double EastingM, double NorthingM, double SideM, bool KeepZonePrefix) {
  const double side5000 = SquareSheetSizeOf(7).SideM;
  std::string name = SquareSheetName(std::floor(EastingM / side5000) * side5000,
                                     std::floor(NorthingM / side5000) * side5000, 7, KeepZonePrefix);
  for (double quarter = side5000 / 2; quarter >= SideM; quarter /= 2) {
    const double parentE = std::floor(EastingM / (2 * quarter)) * 2 * quarter;
    const double parentN = std::floor(NorthingM / (2 * quarter)) * 2 * quarter;
    name += '-';
    name += QuarterNumeral(NorthingM - parentN >= quarter, EastingM - parentE < quarter);
  }
  return name;
}

}  // namespace

void StreamUrbanSheets(const TPlaneRange& Range, const TUrbanScheme& Scheme,
                       const std::function<void(const TCustomMapUnion&)>& Sheet, std::uint64_t MaxSheets,
                       const TSheetFilter& Keep) {
  const TUrbanSheetSize size = UrbanSheetSizeOf(Scheme);
  CheckEdge(Range.MinX, "最小X");
  CheckEdge(Range.MinY, "最小Y");
  CheckEdge(Range.MaxX, "最大X");
  CheckEdge(Range.MaxY, "最大Y");
  const TSpan columns = SpanOf(Range.MinX, Range.MaxX, size.WidthM, "X");
  const TSpan rows = SpanOf(Range.MinY, Range.MaxY, size.HeightM, "Y");
  const double count = (columns.End - columns.First) * (rows.End - rows.First);
  if (count > static_cast<double>(MaxSheets)) throw TSheetLimitError(count, MaxSheets);
  const auto columnCount = static_cast<std::uint64_t>(columns.End - columns.First);
  const auto rowCount = static_cast<std::uint64_t>(rows.End - rows.First);

  // Corners are whole multiples of the sides (metres), exact in doubles at
  // these magnitudes, so every name is exact too.
  const auto extentAt = [&](std::uint64_t Row, std::uint64_t Column) {
    TCustomMapUnion s;
    s.MinY = (rows.First + static_cast<double>(Row)) * size.HeightM;
    s.MaxY = s.MinY + size.HeightM;
    s.MinX = (columns.First + static_cast<double>(Column)) * size.WidthM;
    s.MaxX = s.MinX + size.WidthM;
    return s;
  };

  // A serial number counts the kept sheets from the north-west, but the walk
  // starts in the south: the kept sheets of each row are counted first, one
  // bit a sheet, and the serial number of a row's first sheet is the sum of
  // the rows north of it.
  const bool serial = Scheme.Numbering == TSheetNumbering::Serial;
  std::vector<bool> kept;
  std::vector<std::uint64_t> firstSerial;  // by row from the south
  if (serial && Keep) {
    kept.resize(static_cast<std::size_t>(count));
    firstSerial.assign(static_cast<std::size_t>(rowCount), 0);
    for (std::uint64_t r = 0; r < rowCount; ++r)
      for (std::uint64_t c = 0; c < columnCount; ++c)
        if (Keep(extentAt(r, c))) {
          kept[static_cast<std::size_t>(r * columnCount + c)] = true;
          ++firstSerial[static_cast<std::size_t>(r)];
        }
    std::uint64_t above = 0;
    for (std::uint64_t r = rowCount; r-- > 0;) {
      const std::uint64_t inRow = firstSerial[static_cast<std::size_t>(r)];
      firstSerial[static_cast<std::size_t>(r)] = above + 1;
      above += inRow;
    }
  }

  for (std::uint64_t r = 0; r < rowCount; ++r) {
    const std::uint64_t fromTop = rowCount - 1 - r;
    std::uint64_t nextSerial = Keep ? (serial ? firstSerial[static_cast<std::size_t>(r)] : 0)
                                    : fromTop * columnCount + 1;
    for (std::uint64_t c = 0; c < columnCount; ++c) {
      TCustomMapUnion s = extentAt(r, c);
      if (serial && Keep) {
        if (!kept[static_cast<std::size_t>(r * columnCount + c)]) continue;
      } else if (Keep && !Keep(s)) {
        continue;
      }
      switch (Scheme.Numbering) {
        case TSheetNumbering::SouthWestKm:
          s.Name = SouthWestName(s.MinX, s.MinY, size.Decimals, Scheme.KeepZonePrefix);
          break;
        case TSheetNumbering::Serial:
          s.Name = Scheme.SurveyCode.empty() ? std::to_string(nextSerial)
                                             : Scheme.SurveyCode + "-" + std::to_string(nextSerial);
          ++nextSerial;
          break;
        case TSheetNumbering::RowColumn: s.Name = RowLetters(fromTop) + "-" + std::to_string(c + 1); break;
        case TSheetNumbering::Base5000:
          s.Name = Base5000Name(s.MinX, s.MinY, size.WidthM, Scheme.KeepZonePrefix);
          break;
      }
      Sheet(s);
    }
  }
}

TCustomMapUnions CreateUrbanSheets(const TPlaneRange& Range, const TUrbanScheme& Scheme, std::uint64_t MaxSheets,
                                   const TSheetFilter& Keep) {
  TCustomMapUnions rows;
  double lastY = 0;
  StreamUrbanSheets(
      Range, Scheme,
      [&](const TCustomMapUnion& s) {
        if (rows.empty() || s.MinY != lastY) rows.emplace_back();
        lastY = s.MinY;
        rows.back().push_back(s);
      },
      MaxSheets, Keep);
  return rows;
}

std::optional<TCustomMapUnion> ParseSouthWestNumber(std::string_view Number, const TUrbanScheme& Scheme) {
  const TUrbanSheetSize size = UrbanSheetSizeOf(Scheme);
  // The dash between the two numbers is the first one after a leading minus.
  const std::size_t dash = Number.find('-', 1);
  if (Number.empty() || dash == std::string_view::npos) return std::nullopt;
  // A negative easting is written in brackets: "3598.0-(-1.0)".
  std::string_view east = Number.substr(dash + 1);
  if (east.size() >= 2 && east.front() == '(' && east.back() == ')') {
    east = east.substr(1, east.size() - 2);
    if (east.empty() || east.front() != '-') return std::nullopt;
  }
  const auto read = [](std::string_view Text, double& Km) {
    if (Text.empty() || Text.front() == '+') return false;
    const auto [end, ec] = FromChars(Text.data(), Text.data() + Text.size(), Km);
    return ec == std::errc() && end == Text.data() + Text.size() && std::isfinite(Km) &&
           Text.find_first_of("eEnNiI") == std::string_view::npos;
  };
  double northKm = 0, eastKm = 0;
  if (!read(Number.substr(0, dash), northKm) || !read(east, eastKm)) return std::nullopt;
  if (std::fabs(northKm) > kMaxAbsM / 1000 || std::fabs(eastKm) > kMaxAbsM / 1000) return std::nullopt;
  // Sheet corners are whole metres.
  TCustomMapUnion s;
  s.MinY = std::round(northKm * 1000);
  s.MinX = std::round(eastKm * 1000);
  if (std::fabs(s.MinY - northKm * 1000) > 1e-3 || std::fabs(s.MinX - eastKm * 1000) > 1e-3 ||
      std::fmod(s.MinY, size.HeightM) != 0 || std::fmod(s.MinX, size.WidthM) != 0)
    throw TInputError("'" + std::string(Number) + "' 不是这种分幅的图幅西南角（图幅 " + FormatShortest(size.WidthM) +
                      " m × " + FormatShortest(size.HeightM) + " m）");
  s.MaxX = s.MinX + size.WidthM;
  s.MaxY = s.MinY + size.HeightM;
  s.Name = std::string(Number);
  return s;
}

}  // namespace varnolix
