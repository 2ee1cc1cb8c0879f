#include "core/square_sheets.h"

#include <cmath>
#include <string>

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

std::string SquareSheetName(double EastingM, double NorthingM, int ScaleIndex, bool KeepZonePrefix) {
  const TSquareSheetSize size = SquareSheetSizeOf(ScaleIndex);
  // Only an easting of 1,000 km and more holds a prefix to drop; a smaller
  // or negative one is kept as it is.
  const double easting = KeepZonePrefix || EastingM < 1'000'000
                             ? EastingM
                             : EastingM - std::floor(EastingM / 1'000'000) * 1'000'000;
  const std::string east = Kilometres(easting, size.Decimals);
  // A negative easting stands in brackets, so that the hyphen between the two
  // is never next to its minus sign: "-1.0-(-1.0)".
  return Kilometres(NorthingM, size.Decimals) + "-" + (east.front() == '-' ? "(" + east + ")" : east);
}

void StreamSquareSheets(const TPlaneRange& Range, int ScaleIndex, bool KeepZonePrefix,
                        const std::function<void(const TCustomMapUnion&)>& Sheet, std::uint64_t MaxSheets) {
  const TSquareSheetSize size = SquareSheetSizeOf(ScaleIndex);
  CheckEdge(Range.MinX, "最小X");
  CheckEdge(Range.MinY, "最小Y");
  CheckEdge(Range.MaxX, "最大X");
  CheckEdge(Range.MaxY, "最大Y");
  const TSpan columns = SpanOf(Range.MinX, Range.MaxX, size.SideM, "X");
  const TSpan rows = SpanOf(Range.MinY, Range.MaxY, size.SideM, "Y");
  const double count = (columns.End - columns.First) * (rows.End - rows.First);
  if (count > static_cast<double>(MaxSheets)) throw TSheetLimitError(count, MaxSheets);

  // Corners are whole multiples of the side (metres), exact in doubles at
  // these magnitudes, so every name is exact too.
  TCustomMapUnion s;
  for (double r = rows.First; r < rows.End; ++r) {
    s.MinY = r * size.SideM;
    s.MaxY = s.MinY + size.SideM;
    for (double c = columns.First; c < columns.End; ++c) {
      s.MinX = c * size.SideM;
      s.MaxX = s.MinX + size.SideM;
      s.Name = SquareSheetName(s.MinX, s.MinY, ScaleIndex, KeepZonePrefix);
      Sheet(s);
    }
  }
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

}  // namespace varnolix
