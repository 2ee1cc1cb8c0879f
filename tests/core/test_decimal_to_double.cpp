// The exact reading of W × 10^Q: the double std::from_chars gives for the
// same text, bit for bit, on near ties, exact ties and random decimals.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/decimal_to_double.h"
#include "core/float_charconv.h"
#include "support/xorshift.h"

using namespace varnolix;

namespace {

double LibraryValue(std::uint64_t W, int Q) {
  char text[48];
  char* end = std::to_chars(text, text + 24, W).ptr;
  *end++ = 'e';
  end = std::to_chars(end, text + sizeof text, Q).ptr;
  double v = 0;
  FromChars(text, end, v);
  return v;
}

std::uint64_t Bits(double V) {
  std::uint64_t b = 0;
  std::memcpy(&b, &V, sizeof b);
  return b;
}

// Reads W × 10^Q and compares with the library; undecided cases (the caller
// then asks the library) are counted apart.
int Compare(std::uint64_t W, int Q, int& Undecided) {
  double v = -1;
  if (!ExactDecimalToDouble(W, Q, v)) {
    ++Undecided;
    return 0;
  }
  const double expected = LibraryValue(W, Q);
  EXPECT_EQ(Bits(v), Bits(expected)) << W << "e" << Q;
  return Bits(v) != Bits(expected);
}

}  // namespace

TEST(ExactDecimalToDouble, NearAndExactTiesAndTheEnds) {
  struct Case {
    std::uint64_t W;
    int Q;
  };
  const std::vector<Case> cases = {
      {39448022419026725u, -9},   // plane coordinates as the projection writes them
      {31004915544001404u, -10},
      {9007199254740993u, 0},     // 2^53 + 1: a tie, to even (2^53)
      {90071992547409930u, -1},   // the same tie with a trailing zero
      {90071992547409950u, -1},   // 2^53 + 3: a tie, to even (2^53 + 4)
      {90071992547409931u, -1},   // just above the tie
      {90071992547409929u, -1},   // just below it
      {45035996273704965u, -1},   // (2^53 + 1) / 2
      {225179981368524825u, -2},  // (2^53 + 1) / 4
      {999999999999999999u, -18},
      {999999999999999999u, 0},
      {1, -18},
      {1, -27},
      {18446744073709551615u, -27},  // the largest W
      {18446744073709551615u, -1},
      {17976931348623157u, -16},
      {22250738585072014u, -17},
      {1, 0},
      {0, -5},
  };
  int undecided = 0;
  for (const Case& c : cases) Compare(c.W, c.Q, undecided);
  double v = 7;
  EXPECT_FALSE(ExactDecimalToDouble(1, 1, v));  // exponents beyond the table
  EXPECT_FALSE(ExactDecimalToDouble(1, kMinExactDecimalExponent - 1, v));
  EXPECT_EQ(v, 7);
}

// Random decimals of 1 to 20 digits and the 19-digit neighbours of the
// midpoints between adjacent doubles, where the rounding is hardest.
TEST(ExactDecimalToDouble, AgreesWithTheLibraryOnRandomDecimalsAndNearMidpoints) {
  test::TXorShift64 next(0x9E3779B97F4A7C15u);
  int wrong = 0, undecided = 0, cases = 0;
  for (int i = 0; i < 600000 && wrong < 10; ++i) {
    const int digits = 1 + static_cast<int>(next() % 20);
    std::uint64_t w = next();
    if (digits < 20) {
      std::uint64_t p = 1;
      for (int d = 0; d < digits; ++d) p *= 10;
      w %= p;
    }
    const int q = -static_cast<int>(next() % (-kMinExactDecimalExponent + 1));
    wrong += Compare(w, q, undecided);
    ++cases;
  }
  for (int i = 0; i < 150000 && wrong < 10; ++i) {
    // A double of 1e-9 to 1e18, its midpoint with the next one exactly (as a
    // long double), 19 significant digits of it and the neighbours.
    const double d = std::ldexp(1.0 + static_cast<double>(next() >> 12) / 4503599627370496.0,
                                static_cast<int>(next() % 90) - 30);
    const long double mid = (static_cast<long double>(d) + std::nextafter(d, INFINITY)) / 2;
    char text[64];
    std::snprintf(text, sizeof text, "%.18Le", mid);
    // d.dddddddddddddddddde±XX: 19 digits and the exponent of the first.
    std::string digitsText = std::string(1, text[0]) + std::string(text + 2, 18);
    const int exponent = std::atoi(std::strchr(text, 'e') + 1);
    const std::uint64_t w = std::stoull(digitsText);
    const int q = exponent - 18;
    if (q > 0 || q < kMinExactDecimalExponent) continue;
    for (const std::uint64_t v : {w - 1, w, w + 1}) {
      wrong += Compare(v, q, undecided);
      ++cases;
    }
  }
  EXPECT_EQ(wrong, 0);
  // Exact values and ties are decided here too; only a product within 2^-64
  // of a rounding boundary would be left to the library.
  EXPECT_EQ(undecided, 0);
  RecordProperty("cases", cases);
  RecordProperty("undecided", undecided);
}
