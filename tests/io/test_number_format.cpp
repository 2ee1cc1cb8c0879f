#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/errors.h"
#include "io/output/byte_buffer.h"
#include "io/sinks/text_tables.h"
#include "io/text/number_format.h"
#include "support/xorshift.h"

using namespace varnolix;

namespace {

struct TFormatCase {
  double Value;
  std::string Text;
};

}  // namespace

TEST(FormatGeneral, FifteenDigitsPositionalFromMinusFourToFourteenElseExponent) {
  const std::vector<TFormatCase> cases = {
      {0.0, "0"},
      {-0.0, "0"},
      {114, "114"},
      {-1500, "-1500"},
      {0.5, "0.5"},
      {38.25, "38.25"},
      {0.1 + 0.2, "0.3"},  // 0.30000000000000004 at 15 digits
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {1e-5, "1E-5"},
      {1.5e-5, "1.5E-5"},
      {-2.5e-7, "-2.5E-7"},
      {1e14, "100000000000000"},
      {99999999999999.99, "100000000000000"},  // rounds to e = 14
      {999999999999999.9, "1E15"},            // rounds up into e = 15
      {1e15, "1E15"},
      {123456789012345678.0, "1.23456789012346E17"},
      {-2.5e20, "-2.5E20"},
      {1e100, "1E100"},
      {5e-324, "4.94065645841247E-324"},
      {39521234.5678, "39521234.5678"},
      {4414567.123456789, "4414567.12345679"},
  };
  for (const TFormatCase& c : cases) EXPECT_EQ(FormatGeneral(c.Value), c.Text) << c.Text;
}

TEST(FormatGeneral, AnExactHalfRoundsAwayFromZero) {
  // Each value is exact in a double and has a 5 in its 16th significant digit,
  // so rounding to 15 digits meets an exact half; to even would go down.
  const std::vector<TFormatCase> cases = {
      {1000000000000005.0, "1.00000000000001E15"},
      {-1000000000000005.0, "-1.00000000000001E15"},
      {1000000000000025.0, "1.00000000000003E15"},
      {123456789012344.5, "123456789012345"},
      {-123456789012344.5, "-123456789012345"},
      {1000000000000004.0, "1E15"},  // below the half
      {1000000000000006.0, "1.00000000000001E15"},
      {1.000000000000005e16, "1.00000000000001E16"},
      {0.1352081298828125, "0.135208129882813"},
      {-0.09281158447265625, "-0.0928115844726563"},
  };
  for (const TFormatCase& c : cases) EXPECT_EQ(FormatGeneral(c.Value), c.Text) << c.Text;
}

TEST(FormatDecimalText, NeverUsesAnExponent) {
  const std::vector<TFormatCase> cases = {
      {116, "116"},           {15.5, "15.5"},   {0.001, "0.001"},
      {1e-5, "0.00001"},      {1e20, "100000000000000000000"},
      {1.23456789012345678e20, "123456789012346000000"},
      {59.999, "59.999"},     {0, "0"},         {-30, "-30"},
  };
  for (const TFormatCase& c : cases) EXPECT_EQ(FormatDecimalText(c.Value), c.Text) << c.Text;
}

TEST(FormatPlainShortest, ShortestRoundTripWithoutExponentFromOneE5ToOneE15) {
  const std::vector<TFormatCase> cases = {
      {500000, "500000"},
      {20500000, "20500000"},
      {4429607.3676543217, "4429607.367654322"},
      {0.1 + 0.2, "0.30000000000000004"},
      {116.5, "116.5"},
      {-3.25, "-3.25"},
      {1e-5, "0.00001"},
      {-1.5e-5, "-0.000015"},
      {1e15, "1000000000000000"},
      {123456789012345.6, "123456789012345.6"},
      {0, "0"},
      {-0.0, "-0"},
      {1e16, "1e+16"},
      {9e-6, "9e-06"},
      {1e300, "1e+300"},
  };
  for (const TFormatCase& c : cases) {
    EXPECT_EQ(FormatPlainShortest(c.Value), c.Text) << c.Text;
    EXPECT_EQ(ParseDecimal(FormatPlainShortest(c.Value)), std::optional<double>(c.Value)) << c.Text;
  }
}

// The positional shortest text is written without the C++ library; it must
// be the library's text for every double of the range: coordinates as typed
// (few digits, many trailing zeros in the digit places), whole numbers,
// powers of two and ten and their neighbours (the uneven rounding
// intervals), the ends of the range, and random doubles of every magnitude.
TEST(FormatPlainShortest, EqualsTheLibraryOverTheWholePositionalRange) {
  std::vector<double> values = {1e-5, std::nextafter(1e-5, 1.0), 1e15, std::nextafter(1e15, 0.0), 0.5, 1, 2, 10,
                                116.473611, 39.916667, 38500000.123, 4429000.5, 9.95, 0.3, 99999999999999.99};
  for (int e = -16; e <= 49; ++e) {
    const double p = std::ldexp(1.0, e);
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY)});
  }
  for (int e = -5; e <= 15; ++e) {
    const double p = std::pow(10.0, e);
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY)});
  }
  std::mt19937_64 random(20261221);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 100000; ++i) {
    const double magnitude = std::pow(10.0, -5 + 20 * unit(random));
    double v = magnitude;
    if (i % 3 == 1) {  // a value typed with 0 to 9 decimals
      const double scale = std::pow(10.0, static_cast<int>(random() % 10));
      v = std::round(magnitude * scale) / scale;
    } else if (i % 3 == 2) {  // a whole number
      v = std::round(magnitude);
    }
    if (v >= 1e-5 && v <= 1e15) values.push_back(i % 2 ? v : -v);
  }
  int failures = 0;
  for (const double v : values) {
    if (!(std::fabs(v) >= 1e-5 && std::fabs(v) <= 1e15)) continue;  // the exponent forms are the library's own
    char library[64];
    const std::string expected(library, std::to_chars(library, library + sizeof library, v, std::chars_format::fixed).ptr);
    if (FormatPlainShortest(v) != expected && ++failures < 10)
      ADD_FAILURE() << expected << " written as " << FormatPlainShortest(v);
  }
  EXPECT_EQ(failures, 0);
}

TEST(FormatInteger, TruncatesTowardZeroExactlyForEveryDouble) {
  const std::vector<TFormatCase> cases = {
      {115.9, "115"},
      {-115.9, "-115"},
      {-0.5, "0"},
      {0, "0"},
      {39.0, "39"},
      {1e20, "100000000000000000000"},
      {9007199254740993.0, "9007199254740992"},  // the double nearest
      {-4294967296.7, "-4294967296"},            // beyond 32 bits
  };
  for (const TFormatCase& c : cases) EXPECT_EQ(FormatInteger(c.Value), c.Text) << c.Text;
}

TEST(FormatTwoDecimals, RoundsTheExactValueAndAnExactHalfAwayFromZero) {
  const std::vector<TFormatCase> cases = {
      {15.125, "15.13"}, {59.999, "60.00"}, {0, "0.00"},       {117, "117.00"},
      {-0.125, "-0.13"}, {56.785, "56.78"}, {0.005, "0.01"},   {1e6, "1000000.00"},
  };
  for (const TFormatCase& c : cases) EXPECT_EQ(FormatTwoDecimals(c.Value), c.Text) << c.Text;
}

TEST(NumberFormats, RefuseValuesThatAreNotFinite) {
  for (const double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(FormatGeneral(v), TInputError);
    EXPECT_THROW(FormatDecimalText(v), TInputError);
    EXPECT_THROW(FormatInteger(v), TInputError);
    EXPECT_THROW(FormatTwoDecimals(v), TInputError);
  }
}

TEST(ParseDecimal, ReadsFullStopDecimalsWithBlanksAroundAndNothingElse) {
  struct Case {
    std::string Text;
    std::optional<double> Value;
  };
  const std::vector<Case> cases = {
      {"1", 1},         {"117.00", 117},  {" 1.5 ", 1.5},   {"\t-2\t", -2},    {"+3", 3},
      {".5", 0.5},      {"5.", 5},        {"1e3", 1000},    {"1E-3", 0.001},   {"-0.25e+1", -2.5},
      {"1,5", {}},      {"", {}},         {" ", {}},        {".", {}},         {"1e", {}},
      {"e3", {}},       {"inf", {}},      {"nan", {}},      {"0x10", {}},      {"1 2", {}},
      {"--1", {}},      {"1e400", {}},    {"1.5x", {}},     {"1.000,5", {}},   {"+", {}},
      {"1\xC2\xA0", {}},  // a no-break space is not a blank
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.Text), c.Value) << testing::PrintToString(c.Text);
}

TEST(NumberFormats, GeneralTextReadsBackToTheSameFifteenDigits) {
  // A round trip through the text keeps every value to 15 significant digits.
  for (const double v : {116.47361111111111, 39521234.567890123, 1.0 / 7, 6.02214076e23, 1.6e-19}) {
    const std::optional<double> back = ParseDecimal(FormatGeneral(v));
    ASSERT_TRUE(back) << FormatGeneral(v);
    EXPECT_NEAR(*back, v, std::fabs(v) * 1e-14) << FormatGeneral(v);
  }
}

// The general format must name the same 15-digit decimal as the C library's
// correctly rounded "%.14e" wherever no exact half is involved: short
// decimals (which take the shortest-digits path), long fractions, huge and
// tiny magnitudes.
TEST(FormatGeneral, AgreesWithTheCLibraryOnFifteenDigits) {
  test::TXorShift64 next(0x9E3779B97F4A7C15u);
  for (int i = 0; i < 200000; ++i) {
    double v = 0;
    switch (i % 4) {
      case 0: v = static_cast<double>(next() % 100000000) / 16; break;            // short decimals
      case 1: v = static_cast<double>(next() % 1000000007) / 3e3; break;          // long fractions
      case 2: v = std::ldexp(static_cast<double>(next() >> 11), static_cast<int>(next() % 200) - 150); break;
      default: {
        std::uint64_t bits = next() & 0x7FEFFFFFFFFFFFFFu;
        std::memcpy(&v, &bits, sizeof v);
      }
    }
    // Exact halves are the one place where the two differ on purpose (the C
    // library rounds them to even); the test above covers them.
    char exact[96];
    std::snprintf(exact, sizeof exact, "%.50e", v);
    const std::string digits = std::string(exact).substr(16, 36);  // digits 16 to 51
    if (digits == "5" + std::string(35, '0')) continue;
    char ref[64];
    std::snprintf(ref, sizeof ref, "%.14e", v);
    for (char& c : ref)
      if (c == ',') c = '.';  // the test locale's decimal comma
    const std::optional<double> expected = ParseDecimal(ref);
    const std::optional<double> actual = ParseDecimal(FormatGeneral(v));
    ASSERT_TRUE(expected && actual) << ref;
    ASSERT_EQ(*actual, *expected) << FormatGeneral(v) << " vs " << ref;
  }
}

TEST(ReadPlainDecimal, AgreesWithFromCharsAndRefusesAllButPlainDecimals) {
  test::TXorShift64 next(0x243F6A8885A308D3u);
  for (int i = 0; i < 200000; ++i) {
    std::string text = i % 3 == 0 ? "-" : "";
    text += std::to_string(next() % (i % 2 ? 1000 : 100000000000ull));
    if (i % 5) text += "." + std::string(static_cast<std::size_t>(next() % 4), '0') + std::to_string(next() % 100000000000000ull);
    double expected = 0, actual = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    const std::size_t first = text.find_first_not_of("-0.");
    const std::size_t significant =
        first == std::string::npos ? 0 : text.size() - first - (text.find('.', first) != std::string::npos);
    // Up to 18 significant digits are read here; longer texts are left to the full parsers.
    ASSERT_EQ(ReadPlainDecimal(text, actual), significant <= 18) << text;
    if (significant > 18) continue;
    ASSERT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0) << text;  // bit for bit, -0 too
  }
  double v = 0;
  for (const char* bad : {"", "-", ".5", "5.", "+5", " 5", "5 ", "1e5", "1,5", "--5", "0x10", "inf", "nan", "5.5.5"})
    EXPECT_FALSE(ReadPlainDecimal(bad, v)) << bad;
  ASSERT_TRUE(ReadPlainDecimal("-0", v));
  EXPECT_TRUE(std::signbit(v));
}

// The reader of a decimal at the start of a text stops at the first character
// that is not part of it, whether it falls inside a run of eight digits or
// after it, and reads the same double as the whole-text reader.
TEST(ReadPlainDecimalPrefix, StopsWhereTheNumberEnds) {
  struct Case {
    std::string Text;
    std::size_t Length;  // of the number; 0 for none
  };
  const std::vector<Case> cases = {
      {"39448022.419026725,3100491.5544001404", 18},
      {"12345678,9", 8},           // eight digits, then the comma
      {"1234567,9", 7},            // the comma inside the first eight bytes
      {"123456789012345678 ", 18},  // two runs of eight and two more
      {"-0.12345678x", 11},
      {"5.,1", 0},
      {",1", 0},
      {"-", 0},
      {"1234567890123456789,1", 0},  // 19 significant digits: the full parsers'
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    double v = -1;
    const char* end = ReadPlainDecimalPrefix(c.Text.data(), c.Text.data() + c.Text.size(), v);
    if (c.Length == 0) {
      EXPECT_EQ(end, nullptr);
      continue;
    }
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(static_cast<std::size_t>(end - c.Text.data()), c.Length);
    double whole = 0;
    ASSERT_TRUE(ReadPlainDecimal(c.Text.substr(0, c.Length), whole));
    EXPECT_EQ(v, whole);
  }
}

// A number read from text is written back by copying the text exactly where
// the writer would format the same characters: canonical shortest texts (as
// the projection writes them) are copied, texts with a trailing or leading
// zero, more digits than needed or outside the positional range are
// formatted. The bytes are those of Number(double) either way.
TEST(IsPlainShortest, CopiesATextExactlyWhereTheWriterWouldWriteIt) {
  test::TXorShift64 next(0x2545F4914F6CDD1Du);
  std::vector<std::string> texts = {"39448022.419026725", "3100491.5544001404", "116.5", "-0.5", "500000",
                                    "0.00001", "0.000001", "1000000000000000", "10000000000000000", "0.50",
                                    "05.5", "00.5", "0.1000000000000000055", "-0", "0", "5.", "1.0",
                                    "39448022.41902672", "999999999999999.99", "0.30000000000000004"};
  for (int i = 0; i < 100000; ++i) {
    // Shortest texts of random doubles, some with a zero added before or after.
    // 2^-17 to 2^50, a little beyond the positional range both ways.
    const double v = std::ldexp(1 + static_cast<double>(next() >> 12) / 4503599627370496.0,
                                static_cast<int>(next() % 68) - 17);
    std::string t = FormatPlainShortest(i % 2 ? v : -v);
    if (t.find('e') != std::string::npos) continue;
    if (i % 7 == 0) t += t.find('.') == std::string::npos ? ".0" : "0";
    if (i % 11 == 0) t = "0" + t;
    if (i % 13 == 0 && t.size() > 3) t.pop_back();  // one digit fewer: usually not the shortest of its value
    texts.push_back(t);
  }
  int copied = 0;
  for (const std::string& t : texts) {
    TPlainDecimal d;
    if (ReadPlainDecimalPrefix(t.data(), t.data() + t.size(), d) != t.data() + t.size()) continue;
    const bool same = FormatPlainShortest(d.Value) == t;
    // Outside the positional range (zero, -0, exponents) the writer formats.
    const bool positional = std::fabs(d.Value) >= 1e-5 && std::fabs(d.Value) <= 1e15;
    ASSERT_EQ(IsPlainShortest(d), same && positional) << t;
    copied += IsPlainShortest(d);
    TByteBuffer a, b;
    TCsvWriter(a).Number(d).Number(-1.25);
    TCsvWriter(b).Number(d.Value).Number(-1.25);
    ASSERT_EQ(a.View(), b.View()) << t;
  }
  EXPECT_GT(copied, 50000);
}
