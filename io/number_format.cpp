#include "io/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/errors.h"
#include "core/numtext.h"

namespace varnolix {

namespace {

void RequireFinite(double Value) {
  if (!std::isfinite(Value)) throw TInputError("数值不是有限数，无法写入文件");
}

// The 15 significant digits of a finite non-zero |Value| and the decimal
// exponent of the rounded value: |Value| ≈ d.dddddddddddddd × 10^Exponent.
struct TDigits {
  std::string Digits;  // exactly 15 characters '0'..'9', the first non-zero
  int Exponent = 0;
};

// Digits and exponent of a scientific text "d.ddde±x" of to_chars, the
// digits padded with zeros to 15.
TDigits DigitsOf(std::string_view Text) {
  TDigits result;
  const std::size_t ePos = Text.find('e');
  result.Digits.reserve(15);
  for (std::size_t i = 0; i < ePos; ++i)
    if (Text[i] != '.') result.Digits += Text[i];
  result.Digits.resize(15, '0');
  const std::string_view exponent = Text.substr(ePos + 1);
  int e = 0;
  std::from_chars(exponent.data() + (exponent[0] == '+' ? 1 : 0), exponent.data() + exponent.size(), e);
  result.Exponent = e;
  return result;
}

TDigits RoundTo15(double Magnitude) {
  char buf[1100];
  const auto shortestEnd = std::to_chars(buf, buf + sizeof buf, Magnitude, std::chars_format::scientific).ptr;
  const std::string_view shortest(buf, static_cast<std::size_t>(shortestEnd - buf));
  const std::size_t ePos = shortest.find('e');
  const std::size_t digits = ePos - (ePos > 1 ? 1 : 0);
  // When the shortest text that reads back as this double has at most 15
  // significant digits, it is also the value rounded to 15 digits (every
  // decimal of 15 digits survives the trip through a double), and no half can
  // arise. Subnormal values carry fewer bits, so not for them.
  const bool normal = Magnitude >= std::numeric_limits<double>::min();
  if (normal && digits <= 15) return DigitsOf(shortest);
  // std::to_chars rounds correctly on the exact value but an exact half to
  // even. An exact half is a decimal of 16 digits ending in 5, and then that
  // decimal is the shortest text too; the full expansion confirms it, and the
  // half is nudged one unit in the last place away from zero, which moves no
  // other digit of the rounded result.
  if (!normal || (digits == 16 && shortest[ePos - 1] == '5')) {
    const auto full = std::to_chars(buf, buf + sizeof buf, Magnitude, std::chars_format::scientific, 800).ptr;
    const std::string_view exact(buf, static_cast<std::size_t>(full - buf));
    const std::size_t exactE = exact.find('e');
    const std::string_view tail = exact.substr(16, exactE - 16);  // digits 16 onward
    bool half = !tail.empty() && tail[0] == '5';
    for (std::size_t i = 1; half && i < tail.size(); ++i) half = tail[i] == '0';
    if (half) Magnitude = std::nextafter(Magnitude, INFINITY);
  }
  const auto end = std::to_chars(buf, buf + sizeof buf, Magnitude, std::chars_format::scientific, 14).ptr;
  return DigitsOf(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

// Positional text of Digits × 10^(Exponent - 14), trailing zeros dropped.
std::string Positional(const std::string& Digits, int Exponent) {
  std::string significant = Digits;
  while (significant.size() > 1 && significant.back() == '0') significant.pop_back();
  std::string text;
  if (Exponent < 0) {
    text = "0.";
    text.append(static_cast<std::size_t>(-Exponent - 1), '0');
    text += significant;
    return text;
  }
  const std::size_t whole = static_cast<std::size_t>(Exponent) + 1;
  if (significant.size() <= whole) {
    text = significant;
    text.append(whole - significant.size(), '0');
  } else {
    text = significant.substr(0, whole);
    text += '.';
    text += significant.substr(whole);
  }
  return text;
}

std::string FormatRounded(double Value, bool AllowExponent) {
  RequireFinite(Value);
  if (Value == 0) return "0";
  const TDigits d = RoundTo15(std::fabs(Value));
  std::string text = Value < 0 ? "-" : "";
  if (!AllowExponent || (d.Exponent >= -4 && d.Exponent <= 14)) return text + Positional(d.Digits, d.Exponent);
  std::string significant = d.Digits;
  while (significant.size() > 1 && significant.back() == '0') significant.pop_back();
  text += significant[0];
  if (significant.size() > 1) {
    text += '.';
    text += significant.substr(1);
  }
  text += 'E';
  if (d.Exponent < 0) text += '-';
  text += std::to_string(std::abs(d.Exponent));
  return text;
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

}  // namespace

std::string FormatInteger(double Value) {
  RequireFinite(Value);
  const double whole = std::trunc(Value) + 0.0;  // + 0.0 turns -0 into 0
  char buf[400];
  const auto end = std::to_chars(buf, buf + sizeof buf, whole, std::chars_format::fixed, 0).ptr;
  return std::string(buf, end);
}

std::string FormatTwoDecimals(double Value) {
  RequireFinite(Value);
  return FormatFixed(Value, 2);
}

std::string FormatGeneral(double Value) { return FormatRounded(Value, true); }

std::string FormatDecimalText(double Value) { return FormatRounded(Value, false); }

std::string_view TrimBlanks(std::string_view Text) {
  while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) Text.remove_prefix(1);
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t')) Text.remove_suffix(1);
  return Text;
}

std::optional<double> ParseDecimal(std::string_view Text) {
  Text = TrimBlanks(Text);
  std::size_t i = 0;
  bool negative = false;
  if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';
  const std::size_t numberStart = i;
  std::size_t digits = 0;
  while (i < Text.size() && IsDigit(Text[i])) ++i, ++digits;
  if (i < Text.size() && Text[i] == '.') {
    ++i;
    while (i < Text.size() && IsDigit(Text[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < Text.size() && (Text[i] == 'e' || Text[i] == 'E')) {
    ++i;
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < Text.size() && IsDigit(Text[i])) ++i, ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (i != Text.size()) return std::nullopt;
  // from_chars knows no '+' of its own and no locale; the syntax is checked.
  std::string body(Text.substr(numberStart));
  if (body[0] == '.') body.insert(0, 1, '0');
  double value = 0;
  const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  // Values beyond the range of a double (either way) are refused rather than
  // turned silently into infinity or zero.
  if (ec != std::errc() || ptr != body.data() + body.size() || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace varnolix
