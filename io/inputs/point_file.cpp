#include "io/inputs/point_file.h"
#include "core/float_charconv.h"

#include <charconv>
#include <cmath>

#include "core/angles.h"
#include "core/numtext.h"
#include "core/parse.h"
#include "io/text/number_format.h"
#include "io/output/text_lines_file.h"
#include "io/text/text_file.h"

namespace varnolix {

namespace {

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// The double nearest to a decimal text that is known to be digits with at most
// one full stop and at least one digit; infinity when it is beyond a double.
double DecimalValue(std::string_view Text) {
  std::string body(Text);
  if (body.empty() || body[0] == '.') body.insert(0, 1, '0');
  double value = 0;
  if (FromChars(body.data(), body.data() + body.size(), value).ec != std::errc()) return INFINITY;
  return value;
}

// Seconds to the nearest thousandth, an exact half to the even neighbour:
// std::to_chars rounds on the exact value of the double, halves to even.
double RoundSeconds(double Seconds) {
  if (!std::isfinite(Seconds)) return Seconds;
  char buf[400];
  const auto end = ToChars(buf, buf + sizeof buf, Seconds, std::chars_format::fixed, 3).ptr;
  double value = 0;
  FromChars(buf, end, value);
  return value + 0.0;
}

bool IsBlankLine(std::string_view Line) {
  for (const char c : Line)
    if (static_cast<unsigned char>(c) > 32) return false;
  return true;
}

bool AllNotAbove(const TDMS& A) { return A.Deg <= 0 && A.Min <= 0 && A.Sec <= 0; }

// Carries whole minutes out of seconds of 60 or more, and whole degrees out of
// minutes of 60 or more, on the magnitude of an angle whose fields share one
// sign; Round is applied to the seconds that remain. A packed text has two
// digits for each field, so 116°30′100″ must become 116°31′40″ before it is
// written, and 116.309999999 (seconds 99.99999, which round to 100) reads as
// that angle too.
template <typename TRound>
TDMS Carried(TDMS A, TRound Round) {
  const bool negative = AllNotAbove(A) && !(A.Deg == 0 && A.Min == 0 && A.Sec == 0);
  if (negative) A = {-A.Deg, -A.Min, -A.Sec};
  if (std::isfinite(A.Sec) && Round(A.Sec) >= 60) {
    const double seconds = Round(A.Sec);
    const double whole = std::floor(seconds / 60);
    A.Min += whole;
    A.Sec = Round(seconds - 60 * whole);
  }
  if (std::isfinite(A.Min) && A.Min >= 60 && A.Min == std::floor(A.Min)) {
    const double whole = std::floor(A.Min / 60);
    A.Deg += whole;
    A.Min -= 60 * whole;
  }
  if (negative) A = {-A.Deg + 0.0, -A.Min + 0.0, -A.Sec + 0.0};
  return A;
}

// The value of a field as FormatPackedAngle writes it.
double WrittenValue(double X) {
  double value = X;
  const std::string text = FormatDecimalText(X);
  FromChars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

std::string TwoDigitText(double X) {
  std::string text = FormatDecimalText(X);
  // Pad by the text as written, so that 9.9999999999999996, written "10",
  // stays two digits wide.
  const std::size_t point = text.find('.');
  if ((point == std::string::npos ? text.size() : point) == 1) text.insert(0, 1, '0');
  return text;
}

std::string FormatPackedAngle(const TDMS& Given) {
  // Seconds that are written as 60 or more move into the minutes.
  const TDMS Angle = std::isfinite(Given.Sec) ? Carried(Given, WrittenValue) : Given;
  if (AllNotAbove(Angle) && !(Angle.Deg == 0 && Angle.Min == 0 && Angle.Sec == 0))
    return "-" + FormatPackedAngle({-Angle.Deg, -Angle.Min, -Angle.Sec});
  std::string seconds = TwoDigitText(Angle.Sec);
  if (const std::size_t point = seconds.find('.'); point != std::string::npos) seconds.erase(point, 1);
  return FormatDecimalText(Angle.Deg) + "." + TwoDigitText(Angle.Min) + seconds;
}

std::optional<TDMS> ParsePackedAngle(std::string_view Text) {
  Text = TrimBlanks(Text);
  bool negative = false;
  if (!Text.empty() && (Text[0] == '+' || Text[0] == '-')) {
    negative = Text[0] == '-';
    Text.remove_prefix(1);
  }
  const std::size_t point = Text.find('.');
  const std::string_view whole = Text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : Text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  for (const char c : whole)
    if (!IsDigit(c)) return std::nullopt;
  for (const char c : fraction)
    if (!IsDigit(c)) return std::nullopt;
  std::string f(fraction);
  if (f.size() < 4) f.append(4 - f.size(), '0');
  TDMS angle;
  angle.Deg = whole.empty() ? 0 : DecimalValue(whole);
  angle.Min = DecimalValue(std::string_view(f).substr(0, 2));
  angle.Sec = DecimalValue(f.substr(2, 2) + "." + f.substr(4));
  if (!std::isfinite(angle.Deg)) return std::nullopt;
  if (negative) angle = {-angle.Deg + 0.0, -angle.Min + 0.0, -angle.Sec + 0.0};
  return angle;
}

std::string PointItemText(const TGeoPoint& Point) {
  return FormatPackedAngle(Point.Lon) + "_" + FormatPackedAngle(Point.Lat);
}

std::vector<std::string> PointFileLines(const std::vector<TGeoPoint>& Points) {
  std::vector<std::string> lines;
  lines.reserve(Points.size() + 1);
  lines.emplace_back("1");
  for (const TGeoPoint& p : Points) lines.push_back(FormatPackedAngle(p.Lon) + "," + FormatPackedAngle(p.Lat));
  return lines;
}

TPointFileRead ParsePointLines(const std::vector<std::string>& Lines) {
  TPointFileRead read;
  if (Lines.empty()) return read;
  const auto fail = [&read](std::size_t Line) {
    read.FormatError = true;
    read.ErrorLine = Line;
    return read;
  };
  const bool packed = Lines[0] == "1";
  if (!packed && Lines[0] != "2") return fail(1);
  const auto angleOf = [packed](const std::string& Piece) -> std::optional<TDMS> {
    if (packed) return ParsePackedAngle(Piece);
    if (const auto degrees = ParseDecimal(Piece)) return DegreesToDMS(*degrees);
    return std::nullopt;
  };
  for (std::size_t i = 1; i < Lines.size(); ++i) {
    if (IsBlankLine(Lines[i])) continue;
    const auto split = SplitStringAtMost(Lines[i], ',', 2);
    if (!split || split->size() != 2) return fail(i + 1);
    const std::vector<std::string>& pieces = *split;
    std::optional<TDMS> lon = angleOf(pieces[0]);
    std::optional<TDMS> lat = angleOf(pieces[1]);
    if (!lon || !lat) return fail(i + 1);
    lon->Sec = RoundSeconds(lon->Sec);
    lat->Sec = RoundSeconds(lat->Sec);
    *lon = Carried(*lon, RoundSeconds);
    *lat = Carried(*lat, RoundSeconds);
    if (DMSToSeconds(*lon) > 0 || DMSToSeconds(*lat) > 0) {
      read.Points.push_back({*lon, *lat});
      read.Lines.push_back(i + 1);
    }
  }
  return read;
}

std::optional<std::string> PackedAngleRefusal(const TDMS& Angle) {
  const auto describe = [&Angle] {
    return FormatShortest(Angle.Deg) + "°" + FormatShortest(Angle.Min) + "′" + FormatShortest(Angle.Sec) + "″";
  };
  if (!std::isfinite(Angle.Deg) || !std::isfinite(Angle.Min) || !std::isfinite(Angle.Sec))
    return "角度 " + describe() + " 不是有限数";
  const bool allAbove = Angle.Deg >= 0 && Angle.Min >= 0 && Angle.Sec >= 0;
  if (!allAbove && !AllNotAbove(Angle)) return "角度 " + describe() + " 的度、分、秒符号不一致，无法写成度.分秒";
  const TDMS carried = Carried(Angle, WrittenValue);
  const auto whole = [](double X) { return X == std::floor(X); };
  if (!whole(carried.Deg) || !whole(carried.Min))
    return "角度 " + describe() + " 的度或分不是整数，无法写成度.分秒";
  // Fifteen significant digits hold every whole number below 10^15 exactly.
  if (std::fabs(carried.Deg) >= 1e15) return "角度 " + describe() + " 太大，无法写成度.分秒";
  const std::optional<TDMS> back = ParsePackedAngle(FormatPackedAngle(Angle));
  if (!back || back->Deg != carried.Deg || back->Min != carried.Min || !(std::fabs(back->Sec - carried.Sec) <= 5e-4))
    return "角度 " + describe() + " 无法写成可以读回的度.分秒";
  return std::nullopt;
}

void WritePointFile(const std::string& Path, const std::vector<TGeoPoint>& Points) {
  // A point that its text would not give back is refused, never written.
  for (std::size_t i = 0; i < Points.size(); ++i)
    for (const TDMS* angle : {&Points[i].Lon, &Points[i].Lat})
      if (const auto refusal = PackedAngleRefusal(*angle))
        throw TFileFormatError(FileLinePrefix(Path, i + 2) + *refusal, i + 2);
  WriteTextLines(Path, PointFileLines(Points));
}

TPointFileRead ReadPointFile(const std::string& Path) { return ParsePointLines(ReadTextLines(Path)); }

}  // namespace varnolix
