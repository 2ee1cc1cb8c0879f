#include "core/numtext.h"
#include "core/float_charconv.h"

#include <charconv>
#include <cmath>

namespace varnolix {

namespace {

// True when Value * 10^Decimals lies exactly halfway between two integers. A
// double is a dyadic fraction, so that happens exactly when
// Value * 2^(Decimals + 1) is an odd integer.
bool IsExactHalf(double Value, int Decimals) {
  const double scaled = std::ldexp(Value, Decimals + 1);
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 0x1p53) return false;
  if (scaled != std::trunc(scaled)) return false;
  return std::fmod(std::fabs(scaled), 2.0) == 1.0;
}

}  // namespace

std::string FormatFixed(double Value, int Decimals, int MinWidth) {
  // std::to_chars rounds an exact half to even; nudging the value one step away
  // from zero makes it round away instead and changes no other digit.
  if (IsExactHalf(Value, Decimals)) Value = std::nextafter(Value, Value > 0 ? INFINITY : -INFINITY);
  char buf[400];
  const auto [end, ec] = ToChars(buf, buf + sizeof buf, Value, std::chars_format::fixed, Decimals);
  std::string text = ec == std::errc() ? std::string(buf, end) : FormatShortest(Value);
  if (text.size() < static_cast<std::size_t>(MinWidth))
    text.insert(0, static_cast<std::size_t>(MinWidth) - text.size(), ' ');
  return text;
}

std::string FormatShortest(double Value) {
  char buf[64];
  const auto end = ToChars(buf, buf + sizeof buf, Value).ptr;
  return std::string(buf, end);
}

}  // namespace varnolix
