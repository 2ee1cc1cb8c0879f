#include "io/text/number_format.h"
#include "core/float_charconv.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/decimal_to_double.h"
#include "core/errors.h"
#include "core/numtext.h"
#include "core/shortest_digits.h"

namespace varnolix {

namespace {

void RequireFinite(double Value) {
  if (!std::isfinite(Value)) throw TInputError("数值不是有限数，无法写入文件");
}

// The 15 significant digits of a finite non-zero |Value| and the decimal
// exponent of the rounded value: |Value| ≈ d.dddddddddddddd × 10^Exponent.
struct TDigits {
  char Digits[15];  // '0'..'9', the first non-zero
  int Exponent = 0;
};

// True when Magnitude (finite, > 0) lies exactly halfway between two decimals
// of 15 significant digits whose last digit has the place value
// 10^(Exponent - 14): Magnitude × 10^(15 - Exponent) is then an integer that
// ends in 5. A double is m × 2^q, so the test is exact integer arithmetic.
bool IsExactHalfAt15(double Magnitude, int Exponent) {
  int binaryExponent = 0;
  const double fraction = std::frexp(Magnitude, &binaryExponent);
  auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  int q = binaryExponent - 53;
  if (m == 0) return false;
  const int zeros = __builtin_ctzll(m);
  m >>= zeros;
  q += zeros;
  // The integer N = m × 2^q × 10^k has 16 digits when it exists, so it is
  // below 10^16 < 2^54: any step that would overflow 64 bits rules it out.
  const int k = 15 - Exponent;
  const int width = 64 - __builtin_clzll(m);  // bits of m
  constexpr std::uint64_t kLimit = 10'000'000'000'000'000u;
  std::uint64_t n = 0;
  if (k >= 0) {
    if (q + k < 0 || q + k + width > 54) return false;
    n = m << (q + k);
    for (int i = 0; i < k; ++i) {
      if (n > kLimit) return false;
      n *= 5;
    }
  } else {
    const int j = -k;
    if (q < j || j > 22) return false;
    std::uint64_t fives = 1;
    for (int i = 0; i < j; ++i) fives *= 5;
    if (m % fives != 0) return false;
    n = m / fives;
    if (q - j + (64 - __builtin_clzll(n)) > 54) return false;
    n <<= (q - j);
  }
  return n % 10 == 5;
}

TDigits DigitsOfScientific(const char* Text, const char* End) {
  // "d.dddddddddddddde±x" with exactly 14 decimals.
  TDigits d;
  d.Digits[0] = Text[0];
  std::memcpy(d.Digits + 1, Text + 2, 14);
  const char* e = Text + 17;  // after 'e'
  const bool negative = *e == '-';
  int x = 0;
  for (++e; e < End; ++e) x = x * 10 + (*e - '0');
  d.Exponent = negative ? -x : x;
  return d;
}

TDigits RoundTo15(double Magnitude) {
  char buf[40];
  if (Magnitude >= std::numeric_limits<double>::min()) {
    // The shortest text that reads back as the double is the one closest to
    // its exact value among the shortest. With at most 15 digits it is the
    // value rounded to 15 digits: a double's neighbours are closer together
    // than decimals of 15 digits, so only one of those reads back as it. With
    // 17 digits, or 16 not ending in 5, no decimal halfway between two of 15
    // digits lies between the exact value and that text (it would have been
    // the shorter or the closer text), so rounding the text's digits rounds
    // the exact value. Only a text of 16 digits ending in 5 can be an exact
    // half; it takes the slow path below. Subnormal values carry fewer bits,
    // so not for them either.
    const TShortestDecimal shortest = ShortestDigits(Magnitude);
    const int n = DigitCount(shortest.Digits);
    char digits[32];  // room for whole words
    PutDigits(digits, shortest.Digits, n);
    TDigits d;
    d.Exponent = shortest.Exponent + n - 1;
    if (n <= 15) {
      std::memcpy(d.Digits, digits, static_cast<std::size_t>(n));
      std::memset(d.Digits + n, '0', static_cast<std::size_t>(15 - n));
      return d;
    }
    if (n == 17 || digits[15] != '5') {
      std::memcpy(d.Digits, digits, 15);
      if (digits[15] >= '5') {
        int i = 14;
        while (i >= 0 && d.Digits[i] == '9') d.Digits[i--] = '0';
        if (i >= 0) {
          ++d.Digits[i];
        } else {
          d.Digits[0] = '1';
          ++d.Exponent;
        }
      }
      return d;
    }
  }
  // std::to_chars rounds correctly on the exact value of the double but an
  // exact half to even. Halves are rare (the value must be a decimal of 16
  // digits ending in 5); for them the value is nudged one unit in the last
  // place away from zero, which moves no other digit of the rounded result.
  auto end = ToChars(buf, buf + sizeof buf, Magnitude, std::chars_format::scientific, 14).ptr;
  TDigits d = DigitsOfScientific(buf, end);
  if (IsExactHalfAt15(Magnitude, d.Exponent)) {
    end = ToChars(buf, buf + sizeof buf, std::nextafter(Magnitude, INFINITY), std::chars_format::scientific, 14).ptr;
    d = DigitsOfScientific(buf, end);
  }
  return d;
}

std::size_t SignificantCount(const TDigits& D) {
  std::size_t n = 15;
  while (n > 1 && D.Digits[n - 1] == '0') --n;
  return n;
}

// Positional text of the digits × 10^(Exponent - 14), trailing zeros dropped.
char* PutPositional(char* Out, const TDigits& D) {
  const std::size_t n = SignificantCount(D);
  if (D.Exponent < 0) {
    *Out++ = '0';
    *Out++ = '.';
    for (int i = 0; i < -D.Exponent - 1; ++i) *Out++ = '0';
    std::memcpy(Out, D.Digits, n);
    return Out + n;
  }
  const auto whole = static_cast<std::size_t>(D.Exponent) + 1;
  if (n <= whole) {
    std::memcpy(Out, D.Digits, n);
    Out += n;
    for (std::size_t i = n; i < whole; ++i) *Out++ = '0';
    return Out;
  }
  std::memcpy(Out, D.Digits, whole);
  Out += whole;
  *Out++ = '.';
  std::memcpy(Out, D.Digits + whole, n - whole);
  return Out + (n - whole);
}

char* PutRounded(char* Out, double Value, bool AllowExponent) {
  RequireFinite(Value);
  if (Value == 0) {
    *Out++ = '0';
    return Out;
  }
  const TDigits d = RoundTo15(std::fabs(Value));
  if (Value < 0) *Out++ = '-';
  if (!AllowExponent || (d.Exponent >= -4 && d.Exponent <= 14)) return PutPositional(Out, d);
  const std::size_t n = SignificantCount(d);
  *Out++ = d.Digits[0];
  if (n > 1) {
    *Out++ = '.';
    std::memcpy(Out, d.Digits + 1, n - 1);
    Out += n - 1;
  }
  *Out++ = 'E';
  if (d.Exponent < 0) *Out++ = '-';
  return std::to_chars(Out, Out + 8, std::abs(d.Exponent)).ptr;
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

}  // namespace

std::string FormatInteger(double Value) {
  RequireFinite(Value);
  const double whole = std::trunc(Value) + 0.0;  // + 0.0 turns -0 into 0
  char buf[400];
  const auto end = ToChars(buf, buf + sizeof buf, whole, std::chars_format::fixed, 0).ptr;
  return std::string(buf, end);
}

std::string FormatTwoDecimals(double Value) {
  RequireFinite(Value);
  return FormatFixed(Value, 2);
}

char* PutGeneral(char* Out, double Value) { return PutRounded(Out, Value, true); }

std::string FormatGeneral(double Value) {
  char buf[kMaxGeneralChars];
  return std::string(buf, PutGeneral(buf, Value));
}

std::string FormatDecimalText(double Value) {
  char buf[400];  // up to 309 whole digits
  return std::string(buf, PutRounded(buf, Value, false));
}

char* PutPlainShortest(char* Out, double Value) {
  const double magnitude = std::fabs(Value);
  // Within this range the shortest digits are written positionally even where
  // an exponent would be shorter: 500000, not 5e+05.
  if (magnitude >= 1e-5 && magnitude <= 1e15) {
    if (Value < 0) *Out++ = '-';
    return PutShortestFixed(Out, magnitude);
  }
  return ToChars(Out, Out + kMaxPlainShortestChars, Value,
                 Value == 0 ? std::chars_format::fixed : std::chars_format::general)
      .ptr;
}

std::string FormatPlainShortest(double Value) {
  char buf[kMaxPlainShortestChars];
  return std::string(buf, PutPlainShortest(buf, Value));
}

namespace {

// Eight bytes at P (little-endian order: the first in the lowest byte).
inline std::uint64_t LoadEight(const char* P) {
  std::uint64_t v = 0;
  std::memcpy(&v, P, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// True when all eight bytes are '0' to '9'.
inline bool AreEightDigits(std::uint64_t V) {
  return ((V & 0xF0F0F0F0F0F0F0F0u) | (((V + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) >> 4)) ==
         0x3333333333333333u;
}

// The number the eight digits spell, the first the most significant: pairs,
// then quadruples, then the whole by multiplications on all places at once.
inline std::uint32_t EightDigitsValue(std::uint64_t V) {
  V -= 0x3030303030303030u;
  V = V * 10 + (V >> 8);
  V = ((V & 0x000000FF000000FFu) * (100 + (std::uint64_t{1000000} << 32)) +
       ((V >> 16) & 0x000000FF000000FFu) * (1 + (std::uint64_t{10000} << 32))) >>
      32;
  return static_cast<std::uint32_t>(V);
}

// The digits from P added on to M (which wraps beyond 20 digits; callers
// count the digits), and the end of them.
struct TDigitRun {
  const char* End;
  std::uint64_t M;
};

inline TDigitRun AccumulateDigits(const char* P, const char* End, std::uint64_t M) {
  while (End - P >= 8) {
    const std::uint64_t eight = LoadEight(P);
    if (!AreEightDigits(eight)) break;
    M = M * 100000000 + EightDigitsValue(eight);
    P += 8;
  }
  for (; P < End && static_cast<unsigned char>(*P - '0') < 10; ++P) M = M * 10 + static_cast<unsigned>(*P - '0');
  return {P, M};
}

}  // namespace

const char* ReadPlainDecimalPrefix(const char* First, const char* Last, TPlainDecimal& D) {
  const bool negative = First < Last && *First == '-';
  const char* const start = First + negative;
  // The usual number, at most 18 digits in all, in one pass.
  TDigitRun run = AccumulateDigits(start, Last, 0);
  const auto whole = static_cast<std::size_t>(run.End - start);
  if (whole == 0) return nullptr;
  std::size_t fraction = 0;
  if (run.End < Last && *run.End == '.') {
    const char* const first = run.End + 1;
    run = AccumulateDigits(first, Last, run.M);
    fraction = static_cast<std::size_t>(run.End - first);
    if (fraction == 0) return nullptr;
  }
  const char* const p = run.End;
  std::uint64_t m = run.M;
  if (whole + fraction > 18) {
    // Longer texts: leading zeros do not count.
    m = 0;
    int digits = 0;
    for (const char* d = start; d < p; ++d) {
      if (*d == '.') continue;
      m = m * 10 + static_cast<unsigned>(*d - '0');
      digits += digits > 0 || *d != '0';
      if (digits > 18) return nullptr;
    }
  }
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  double v = 0;
  if (m < (std::uint64_t{1} << 53) && fraction <= 22) {
    // Both the mantissa (below 2^53) and the power of ten (up to 10^22) are
    // exact doubles, so one division rounds correctly.
    v = static_cast<double>(m) / kPowers[fraction];
  } else if (!ExactDecimalToDouble(m, -static_cast<int>(fraction), v)) {
    const auto [end, ec] = FromChars(start, p, v);
    if (ec != std::errc() || end != p || !std::isfinite(v)) return nullptr;
  }
  D.Value = negative ? -v : v;
  D.Text = std::string_view(First, static_cast<std::size_t>(p - First));
  D.Digits = m;
  D.Exponent = -static_cast<int>(fraction);
  return p;
}

bool ReadPlainDecimal(std::string_view Text, double& V) {
  const char* const end = Text.data() + Text.size();
  TPlainDecimal d;
  if (ReadPlainDecimalPrefix(Text.data(), end, d) != end) return false;
  V = d.Value;
  return true;
}

bool IsPlainShortest(const TPlainDecimal& D) {
  const double magnitude = std::fabs(D.Value);
  // The positional range of PutPlainShortest; also no text, zero and -0.
  if (D.Text.empty() || !(magnitude >= 1e-5 && magnitude <= 1e15)) return false;
  const char* const first = D.Text.data() + (D.Text[0] == '-');
  const char* const end = D.Text.data() + D.Text.size();
  // A leading zero only before the point, no trailing zero after it.
  if (*first == '0' && first + 1 < end && first[1] != '.') return false;
  if (D.Exponent < 0 && end[-1] == '0') return false;
  // Whole numbers are written without a point; a whole text up to 10^15 is
  // its value exactly.
  const auto whole = static_cast<std::uint64_t>(magnitude);
  if (static_cast<double>(whole) == magnitude || D.Exponent == 0) return D.Exponent == 0;
  // Otherwise the shortest digits are the text's (which end in a non-zero
  // digit, as the shortest digits do).
  const TShortestDecimal s = ShortestDigits(magnitude);
  return s.Digits == D.Digits && s.Exponent == D.Exponent;
}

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
  const auto [ptr, ec] = FromChars(body.data(), body.data() + body.size(), value);
  // Values beyond the range of a double (either way) are refused rather than
  // turned silently into infinity or zero.
  if (ec != std::errc() || ptr != body.data() + body.size() || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace varnolix
