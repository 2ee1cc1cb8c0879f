#include "io/inputs/param_file.h"
#include "core/float_charconv.h"

#include <charconv>
#include <cmath>

#include "core/parse.h"
#include "io/text/number_format.h"
#include "io/output/text_lines_file.h"
#include "io/text/text_file.h"

namespace varnolix {

namespace {

std::string AngleLine(const TDMS& Angle) {
  return FormatInteger(Angle.Deg) + " " + FormatInteger(Angle.Min) + " " + FormatTwoDecimals(Angle.Sec);
}

double NumberOf(const std::string& Text, const std::string& FileName, std::size_t Line) {
  if (const auto value = ParseDecimal(Text)) return *value;
  throw TFileFormatError(FileLinePrefix(FileName, Line) + "'" + Text + "' 不是有效的数值", Line);
}

TDMS AngleOf(const std::string& Text, const std::string& FileName, std::size_t Line) {
  TDMS angle;
  const auto split = SplitStringAtMost(Text, ' ', 3);
  if (!split || split->empty()) return angle;
  const std::vector<std::string>& pieces = *split;
  angle.Deg = NumberOf(pieces[0], FileName, Line);
  if (pieces.size() >= 2) angle.Min = NumberOf(pieces[1], FileName, Line);
  if (pieces.size() == 3) angle.Sec = NumberOf(pieces[2], FileName, Line);
  return angle;
}

// An omitted amount: a whole number as such, otherwise the shortest
// positional text that reads back as the same double ("123.45"), never an
// exponent.
std::string AmountLine(double Value) {
  if (!std::isfinite(Value) || Value == std::trunc(Value)) return FormatInteger(Value);
  char Buf[400];
  const auto [End, Ec] = ToChars(Buf, Buf + sizeof Buf, Value, std::chars_format::fixed);
  return std::string(Buf, Ec == std::errc() ? End : Buf);
}

}  // namespace

std::vector<std::string> ParameterLines(const TPageParameters& P) {
  return {AngleLine(P.Rect.MinLon),
          AngleLine(P.Rect.MinLat),
          AngleLine(P.Rect.MaxLon),
          AngleLine(P.Rect.MaxLat),
          P.IsThreeDegree ? "3" : "6",
          FormatTwoDecimals(P.CentralMeridian),
          AmountLine(P.OmitX),
          AmountLine(P.OmitY)};
}

TPageParameters ParseParameterLines(const std::vector<std::string>& Lines, const std::string& FileName) {
  TPageParameters p;
  if (Lines.size() >= 4) {
    p.Rect.MinLon = AngleOf(Lines[0], FileName, 1);
    p.Rect.MinLat = AngleOf(Lines[1], FileName, 2);
    p.Rect.MaxLon = AngleOf(Lines[2], FileName, 3);
    p.Rect.MaxLat = AngleOf(Lines[3], FileName, 4);
  }
  if (Lines.size() >= 5) p.IsThreeDegree = Lines[4] != "6";
  if (Lines.size() >= 6) p.CentralMeridian = NumberOf(Lines[5], FileName, 6);
  if (Lines.size() >= 7) p.OmitX = NumberOf(Lines[6], FileName, 7);
  if (Lines.size() >= 8) p.OmitY = NumberOf(Lines[7], FileName, 8);
  return p;
}

void WriteParameterFile(const std::string& Path, const TPageParameters& Parameters) {
  WriteTextLines(Path, ParameterLines(Parameters));
}

TPageParameters ReadParameterFile(const std::string& Path) {
  return ParseParameterLines(ReadTextLines(Path), Path);
}

}  // namespace varnolix
