// The shortest decimal digits of a double, found with integer arithmetic
// alone (Giulietti's Schubfach method, "The Schubfach way to render doubles",
// 2020): the fewest significant digits that read back as the value, the
// closest of them to it, an even last digit on a tie — the digits that
// std::to_chars chooses — in a few tens of nanoseconds and without the C++
// library's floating-point text functions, which some targets lack.
#pragma once

#include <cstddef>
#include <cstdint>

namespace varnolix {

// Value = Digits × 10^Exponent, Digits without trailing zeros (1 to 17
// digits).
struct TShortestDecimal {
  std::uint64_t Digits;
  int Exponent;
};

// For a positive normal double (DBL_MIN <= Magnitude <= DBL_MAX; not zero,
// subnormal, infinite or NaN, which callers treat apart).
TShortestDecimal ShortestDigits(double Magnitude);

// The decimal digits of N (below 10^17) written at Out: Count characters
// (at most 24), leading zeros included. Count is at least the number of N's
// digits. Out has room for Count + 8 characters: whole words are written.
void PutDigits(char* Out, std::uint64_t N, int Count);

// The number of decimal digits of N (1 for 0).
int DigitCount(std::uint64_t N);

// The positional text of Magnitude (1e-5 <= Magnitude <= 1e15, where every
// whole number is exact) from its shortest digits, as std::to_chars writes it
// with chars_format::fixed and no precision: "500000", "0.00001", "116.5".
// Out has room for kShortestFixedRoom characters (up to 8 beyond the text
// are overwritten); returns the end of the text.
inline constexpr std::size_t kShortestFixedRoom = 40;
char* PutShortestFixed(char* Out, double Magnitude);

}  // namespace varnolix
