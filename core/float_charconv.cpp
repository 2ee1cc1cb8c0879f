#include "core/float_charconv.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>

#include "core/shortest_digits.h"

namespace varnolix::portable {

namespace {

// printf and strtod follow the locale's decimal separator; numbers here are
// always written and read with the full stop, so each call runs in the "C"
// locale of its own thread whatever the program's locale is.
class TCLocaleScope {
 public:
  TCLocaleScope() : Previous(uselocale(CLocale())) {}
  ~TCLocaleScope() { uselocale(Previous); }
  TCLocaleScope(const TCLocaleScope&) = delete;
  TCLocaleScope& operator=(const TCLocaleScope&) = delete;

 private:
  static locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
  }
  locale_t Previous;
};

// A finite non-zero magnitude as its significant digits and the decimal
// exponent of the first one: Digits[0].Digits[1..] × 10^Exponent.
struct TDecimal {
  char Digits[32];  // room for whole words
  int Count = 0;
  int Exponent = 0;
};

// Digits and exponent of the text that "%.*e" wrote.
TDecimal DecimalOfScientific(const char* Text) {
  TDecimal d;
  const char* p = Text;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.Digits[d.Count++] = *p;
  d.Exponent = std::atoi(p + 1);
  return d;
}

double ValueOf(const TDecimal& D) {
  char text[48];
  std::memcpy(text, D.Digits, static_cast<std::size_t>(D.Count));
  std::snprintf(text + D.Count, sizeof text - static_cast<std::size_t>(D.Count), "e%d",
                D.Exponent - D.Count + 1);
  return std::strtod(text, nullptr);
}

// D moved by one unit in its last digit, up or down, keeping its digit count:
// up from 9…9 is 10…0 of the next exponent, down from 10…0 is 9…9 of the one
// before.
void Step(TDecimal& D, bool Up) {
  int i = D.Count - 1;
  if (Up) {
    while (i >= 0 && D.Digits[i] == '9') D.Digits[i--] = '0';
    if (i >= 0) {
      ++D.Digits[i];
    } else {
      D.Digits[0] = '1';
      ++D.Exponent;
    }
    return;
  }
  while (i >= 0 && D.Digits[i] == '0') D.Digits[i--] = '9';
  --D.Digits[i];  // a leading digit is never 0, so i >= 0
  if (D.Digits[0] == '0') {
    D.Digits[0] = '9';
    --D.Exponent;
  }
}

// The fewest significant digits that read back as Magnitude, the closest of
// them to it. A normal double's come from integer arithmetic alone. For the
// few subnormal ones, each length is tried: the correctly rounded decimal is
// the closest of all; when it does not read back, only its two neighbours can
// (the decimals that read back form an interval around the value).
TDecimal ShortestDecimal(double Magnitude) {
  char text[48];
  if (Magnitude >= std::numeric_limits<double>::min()) {
    const TShortestDecimal s = ShortestDigits(Magnitude);
    TDecimal d;
    d.Count = DigitCount(s.Digits);
    PutDigits(d.Digits, s.Digits, d.Count);
    d.Exponent = s.Exponent + d.Count - 1;
    return d;
  }
  // Subnormal values: a search through printf's precisions.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*e", digits - 1, Magnitude);
    const TDecimal rounded = DecimalOfScientific(text);
    if (ValueOf(rounded) == Magnitude) return rounded;
    for (const bool up : {true, false}) {
      TDecimal neighbour = rounded;
      Step(neighbour, up);
      if (ValueOf(neighbour) == Magnitude) return neighbour;
    }
  }
  std::snprintf(text, sizeof text, "%.16e", Magnitude);
  return DecimalOfScientific(text);
}

// The digits without their trailing zeros (a shortest decimal has none but
// the single zero of a power of ten's rounding).
void TrimZeros(TDecimal& D) {
  while (D.Count > 1 && D.Digits[D.Count - 1] == '0') --D.Count;
}

// A text built in place, as long as the longest fixed form of a double.
struct TText {
  char Chars[400];
  std::size_t Size = 0;
  void Add(char C) { Chars[Size++] = C; }
  void Add(const char* From, std::size_t N) {
    std::memcpy(Chars + Size, From, N);
    Size += N;
  }
  void Repeat(char C, std::size_t N) {
    std::memset(Chars + Size, C, N);
    Size += N;
  }
};

int ExponentDigits(int Exponent) {
  const int e = std::abs(Exponent);
  return e >= 100 ? 3 : 2;
}

std::size_t ScientificLength(const TDecimal& D) {
  return static_cast<std::size_t>(1 + (D.Count > 1 ? D.Count : 0) + 2 + ExponentDigits(D.Exponent));
}

std::size_t FixedLength(const TDecimal& D) {
  if (D.Exponent < 0) return static_cast<std::size_t>(1 + -D.Exponent + D.Count);
  const int whole = D.Exponent + 1;
  return static_cast<std::size_t>(D.Count <= whole ? whole : D.Count + 1);
}

void AddScientific(TText& Out, const TDecimal& D) {
  Out.Add(D.Digits[0]);
  if (D.Count > 1) {
    Out.Add('.');
    Out.Add(D.Digits + 1, static_cast<std::size_t>(D.Count - 1));
  }
  Out.Add('e');
  Out.Add(D.Exponent < 0 ? '-' : '+');
  int e = std::abs(D.Exponent);
  if (e >= 100) Out.Add(static_cast<char>('0' + e / 100)), e %= 100;
  Out.Add(static_cast<char>('0' + e / 10));
  Out.Add(static_cast<char>('0' + e % 10));
}

// Magnitude in positional form with D's digits. Where D has no digit after
// the units the value is a whole number, and among the texts of that length
// the exact one is the closest: its own digits, not D's padded with zeros.
void AddFixed(TText& Out, const TDecimal& D, double Magnitude) {
  if (D.Exponent < 0) {
    Out.Add("0.", 2);
    Out.Repeat('0', static_cast<std::size_t>(-D.Exponent - 1));
    Out.Add(D.Digits, static_cast<std::size_t>(D.Count));
    return;
  }
  const int whole = D.Exponent + 1;
  if (D.Count <= whole) {
    if (whole <= 15) {  // exact in any double below 10^15: the digits and zeros
      Out.Add(D.Digits, static_cast<std::size_t>(D.Count));
      Out.Repeat('0', static_cast<std::size_t>(whole - D.Count));
      return;
    }
    const int n = std::snprintf(Out.Chars + Out.Size, sizeof Out.Chars - Out.Size, "%.0f", Magnitude);
    Out.Size += static_cast<std::size_t>(n);
    return;
  }
  Out.Add(D.Digits, static_cast<std::size_t>(whole));
  Out.Add('.');
  Out.Add(D.Digits + whole, static_cast<std::size_t>(D.Count - whole));
}

std::to_chars_result Put(char* First, char* Last, const char* Text, std::size_t Size) {
  if (static_cast<std::size_t>(Last - First) < Size) return {Last, std::errc::value_too_large};
  std::memcpy(First, Text, Size);
  return {First + Size, std::errc()};
}
std::to_chars_result Put(char* First, char* Last, const std::string& Text) {
  return Put(First, Last, Text.data(), Text.size());
}

// inf, nan and zero, which carry no digits; empty for any other value.
std::string Special(double Value, std::chars_format Format) {
  const std::string sign = std::signbit(Value) ? "-" : "";
  if (std::isinf(Value)) return sign + "inf";
  if (std::isnan(Value)) return sign + "nan";
  if (Value == 0) return sign + (Format == std::chars_format::scientific ? "0e+00" : "0");
  return {};
}

enum class TShortestForm { Plain, Fixed, Scientific, General };

std::to_chars_result Shortest(char* First, char* Last, double Value, TShortestForm Form) {
  if (Value == 0 || !std::isfinite(Value)) {
    const std::chars_format format = Form == TShortestForm::Scientific ? std::chars_format::scientific
                                                                      : std::chars_format::general;
    return Put(First, Last, Special(Value, format));
  }
  const double magnitude = std::fabs(Value);
  TDecimal d = ShortestDecimal(magnitude);
  TrimZeros(d);
  TText out;
  if (Value < 0) out.Add('-');
  bool fixed = false;
  switch (Form) {
    case TShortestForm::Fixed:
      fixed = true;
      break;
    case TShortestForm::Scientific:
      break;
    case TShortestForm::General:
      // printf's %g rule at its default precision of six digits.
      fixed = d.Exponent >= -4 && d.Exponent < 6;
      break;
    case TShortestForm::Plain:
      // The shorter form, fixed on a tie.
      fixed = FixedLength(d) <= ScientificLength(d);
      break;
  }
  if (fixed) AddFixed(out, d, magnitude);
  else AddScientific(out, d);
  return Put(First, Last, out.Chars, out.Size);
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

bool StartsWithNoCase(const char* First, const char* Last, const char* Word) {
  const std::size_t n = std::strlen(Word);
  if (static_cast<std::size_t>(Last - First) < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = First[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != Word[i]) return false;
  }
  return true;
}

}  // namespace

std::to_chars_result to_chars(char* First, char* Last, double Value) {
  const TCLocaleScope c;
  return Shortest(First, Last, Value, TShortestForm::Plain);
}

std::to_chars_result to_chars(char* First, char* Last, double Value, std::chars_format Format) {
  const TCLocaleScope c;
  switch (Format) {
    case std::chars_format::fixed:
      return Shortest(First, Last, Value, TShortestForm::Fixed);
    case std::chars_format::scientific:
      return Shortest(First, Last, Value, TShortestForm::Scientific);
    default:
      return Shortest(First, Last, Value, TShortestForm::General);
  }
}

std::to_chars_result to_chars(char* First, char* Last, double Value, std::chars_format Format, int Precision) {
  const TCLocaleScope c;
  if (Precision < 0) Precision = 6;
  const char* directive = Format == std::chars_format::fixed        ? "%.*f"
                          : Format == std::chars_format::scientific ? "%.*e"
                                                                    : "%.*g";
  if (std::isnan(Value)) return Put(First, Last, std::signbit(Value) ? "-nan" : "nan");
  const int length = std::snprintf(nullptr, 0, directive, Precision, Value);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), directive, Precision, Value);
  text.resize(static_cast<std::size_t>(length));
  return Put(First, Last, text);
}

std::from_chars_result from_chars(const char* First, const char* Last, double& Value, std::chars_format Format) {
  const char* p = First;
  const bool negative = p < Last && *p == '-';
  if (negative) ++p;
  if (StartsWithNoCase(p, Last, "inf")) {
    p += StartsWithNoCase(p, Last, "infinity") ? 8 : 3;
    Value = negative ? -INFINITY : INFINITY;
    return {p, std::errc()};
  }
  if (StartsWithNoCase(p, Last, "nan")) {
    p += 3;
    if (p < Last && *p == '(') {
      const char* q = p + 1;
      while (q < Last && (IsDigit(*q) || *q == '_' || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z'))) ++q;
      if (q < Last && *q == ')') p = q + 1;
    }
    Value = negative ? -NAN : NAN;
    return {p, std::errc()};
  }
  const char* digits = p;
  bool nonzero = false;
  int count = 0;
  for (; p < Last && IsDigit(*p); ++p, ++count) nonzero |= *p != '0';
  if (p < Last && *p == '.') {
    ++p;
    for (; p < Last && IsDigit(*p); ++p, ++count) nonzero |= *p != '0';
  }
  if (count == 0) return {First, std::errc::invalid_argument};
  const bool takesExponent = (static_cast<int>(Format) & static_cast<int>(std::chars_format::scientific)) != 0;
  const bool needsExponent = Format == std::chars_format::scientific;
  bool hasExponent = false;
  if (takesExponent && p < Last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < Last && (*q == '+' || *q == '-')) ++q;
    if (q < Last && IsDigit(*q)) {
      while (q < Last && IsDigit(*q)) ++q;
      p = q;
      hasExponent = true;
    }
  }
  if (needsExponent && !hasExponent) return {First, std::errc::invalid_argument};
  const std::string text(negative ? digits - 1 : digits, p);
  const TCLocaleScope c;
  const double value = std::strtod(text.c_str(), nullptr);
  if (std::isinf(value) || (value == 0 && nonzero)) return {p, std::errc::result_out_of_range};
  Value = value;
  return {p, std::errc()};
}

}  // namespace varnolix::portable
