// The number texts of the files: always a full stop, never a thousands
// separator, never the locale's conventions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnolix {

// "%d" of a real: the whole number truncated toward zero, exact for every
// finite double (1e20 is "100000000000000000000"); -0.5 is "0". Throws
// TInputError for an infinite value or NaN.
std::string FormatInteger(double Value);

// "%f": two decimals, rounded to the nearest on the exact value of the double,
// an exact half away from zero (15.125 is "15.13").
std::string FormatTwoDecimals(double Value);

// The general number format of the MIF files: rounded to 15 significant digits
// (an exact half away from zero), plain positional notation for decimal
// exponents -4 to 14, otherwise d.dddE[-]x ("1E15", "1.5E-5"); trailing zeros
// and a bare decimal point dropped; zero is "0". Throws TInputError for an
// infinite value or NaN.
std::string FormatGeneral(double Value);
// The same text written at Out, which has room for kMaxGeneralChars; returns
// the end of the text. For writers that format straight into their buffer.
inline constexpr std::size_t kMaxGeneralChars = 32;
char* PutGeneral(char* Out, double Value);

// The numbers of CSV and GeoJSON: the shortest text that reads back as the
// same double, positional (never an exponent) for magnitudes from 1e-5 to
// 1e15 and zero ("500000", "0.00001", "116.5", "-0" for negative zero);
// outside that range the shorter of the positional and the exponent form
// ("1e+16"). Infinite values and NaN give "inf" and "nan"; callers check.
std::string FormatPlainShortest(double Value);
inline constexpr std::size_t kMaxPlainShortestChars = 48;
char* PutPlainShortest(char* Out, double Value);

// The decimal text of the packed angles: rounded like FormatGeneral but always
// positional, never with an exponent (0.00001 is "0.00001", 1e20 is
// "100000000000000000000"). Throws TInputError for an infinite value or NaN.
std::string FormatDecimalText(double Value);

// Reads a decimal number: an optional sign, digits with an optional full stop
// (at least one digit on either side of it), an optional exponent (E or e, an
// optional sign, digits). Blanks (spaces and tabs) before and after the number
// are allowed. Nothing else is: no comma, no thousands separator, no "inf" or
// "nan", no hexadecimal. A value beyond the range of a double is refused.
std::optional<double> ParseDecimal(std::string_view Text);

// Reads a plain decimal — an optional minus, digits, an optional full stop
// followed by digits — into V, correctly rounded (as std::from_chars), fast
// for the usual case of at most 15 digits. False, V untouched or not, for
// anything else (a '+', blanks, an exponent, more than 18 digits, ...), which
// the full parsers then read or refuse.
bool ReadPlainDecimal(std::string_view Text, double& V);
// A plain decimal as it was read: its value, its text and its digits.
struct TPlainDecimal {
  double Value = 0;
  std::string_view Text;     // empty for a number that was not read as one
  std::uint64_t Digits = 0;  // without the point and the sign
  int Exponent = 0;          // |Value| = Digits × 10^Exponent, before rounding
};

// The same for the plain decimal at the start of [First, Last): its end, D
// set; nullptr, D untouched or not, where none is or ReadPlainDecimal would
// leave it to the full parsers.
const char* ReadPlainDecimalPrefix(const char* First, const char* Last, TPlainDecimal& D);
inline const char* ReadPlainDecimalPrefix(const char* First, const char* Last, double& V) {
  TPlainDecimal d;
  const char* const end = ReadPlainDecimalPrefix(First, Last, d);
  if (end) V = d.Value;
  return end;
}

// True when PutPlainShortest(D.Value) writes D.Text itself — a text that has
// no leading zeros, no trailing zeros after the point and the fewest digits
// that read back, as a program writing the shortest form made it — so that a
// number read is written back by copying its text.
bool IsPlainShortest(const TPlainDecimal& D);

// Text without the spaces and tabs at its start and end.
std::string_view TrimBlanks(std::string_view Text);

}  // namespace varnolix
