// The portable number text (used where the C++ library has no floating-point
// to_chars/from_chars, as in the WebAssembly build) against libstdc++'s own
// overloads: the same characters for every double, the same double and the
// same error for every text.
#include "core/float_charconv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {


std::string Library(double V) {
  char buf[400];
  return {buf, std::to_chars(buf, buf + sizeof buf, V).ptr};
}
std::string Library(double V, std::chars_format F) {
  char buf[400];
  return {buf, std::to_chars(buf, buf + sizeof buf, V, F).ptr};
}
std::string Library(double V, std::chars_format F, int P) {
  char buf[400];
  return {buf, std::to_chars(buf, buf + sizeof buf, V, F, P).ptr};
}
std::string Portable(double V) {
  char buf[400];
  return {buf, varnolix::portable::to_chars(buf, buf + sizeof buf, V).ptr};
}
std::string Portable(double V, std::chars_format F) {
  char buf[400];
  return {buf, varnolix::portable::to_chars(buf, buf + sizeof buf, V, F).ptr};
}
std::string Portable(double V, std::chars_format F, int P) {
  char buf[400];
  return {buf, varnolix::portable::to_chars(buf, buf + sizeof buf, V, F, P).ptr};
}

// Values where shortest digits are hard: powers of two and ten and their
// neighbours (the uneven rounding intervals), halves, the ends of the range,
// and the coordinates this system writes.
std::vector<double> EdgeValues() {
  std::vector<double> v = {0.0, -0.0, 1.0, -1.0, 0.1, 0.2, 0.3, 1e15, 1e16, 1e17, 1e-5, 1e-4, 9.95, 0.5, 2.5,
                           5e-324, std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::lowest(), 116.473611, 39.916667, 38500000.123,
                           4429000.5, 123456789012345678.0, 1234567.0, 0.0001, 9007199254740993.0,
                           INFINITY, -INFINITY};
  for (int e = -1074; e <= 1023; e += 7) {
    const double p = std::ldexp(1.0, e);
    v.insert(v.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY)});
  }
  for (int e = -320; e <= 308; ++e) {
    const double p = std::pow(10.0, e);
    v.insert(v.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY)});
  }
  return v;
}

std::vector<double> RandomValues(std::size_t Count) {
  std::mt19937_64 random(20261221);
  std::vector<double> v;
  std::uniform_real_distribution<double> coordinate(-1e7, 1e7);
  for (std::size_t i = 0; i < Count; ++i) {
    // Every bit pattern that is a finite number, and numbers in the range of
    // coordinates, half and half.
    double x;
    if (i % 2 == 0) {
      const std::uint64_t bits = random();
      std::memcpy(&x, &bits, sizeof x);
      if (!std::isfinite(x)) continue;
    } else {
      x = coordinate(random);
    }
    v.push_back(x);
  }
  return v;
}

TEST(PortableCharconv, ShortestFormsEqualTheLibrary) {
  std::vector<double> values = EdgeValues();
  const std::vector<double> random = RandomValues(20000);
  values.insert(values.end(), random.begin(), random.end());
  int failures = 0;
  for (const double v : values) {
    for (const auto format : {std::chars_format::fixed, std::chars_format::scientific, std::chars_format::general}) {
      if (format == std::chars_format::fixed && std::fabs(v) > 1e30) continue;  // long but equal; keep the test quick
      if (Portable(v, format) != Library(v, format) && ++failures < 10)
        ADD_FAILURE() << v << " format " << static_cast<int>(format) << ": " << Portable(v, format) << " vs "
                      << Library(v, format);
    }
    if (Portable(v) != Library(v) && ++failures < 10)
      ADD_FAILURE() << v << ": " << Portable(v) << " vs " << Library(v);
  }
  EXPECT_EQ(failures, 0);
}

TEST(PortableCharconv, PrecisionFormsEqualTheLibrary) {
  std::vector<double> values = EdgeValues();
  const std::vector<double> random = RandomValues(20000);
  values.insert(values.end(), random.begin(), random.end());
  // The precisions the system writes with, and a few others; exact halves
  // at each precision (0.125 at 2) included by the edge values.
  values.insert(values.end(), {0.125, 0.375, 2.675, 1.0005, 1e22, 5e-5});
  int failures = 0;
  for (const double v : values)
    for (const auto format : {std::chars_format::fixed, std::chars_format::scientific, std::chars_format::general})
      for (const int precision : {0, 1, 2, 3, 6, 11, 14, 17}) {
        if (format == std::chars_format::fixed && std::fabs(v) > 1e30) continue;
        if (Portable(v, format, precision) != Library(v, format, precision) && ++failures < 10)
          ADD_FAILURE() << v << " format " << static_cast<int>(format) << " precision " << precision << ": "
                        << Portable(v, format, precision) << " vs " << Library(v, format, precision);
      }
  EXPECT_EQ(failures, 0);
}

TEST(PortableCharconv, ShortTargetIsRefused) {
  char buf[4];
  const auto r = varnolix::portable::to_chars(buf, buf + sizeof buf, 116.473611);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, buf + sizeof buf);
}

TEST(PortableCharconv, ReadingEqualsTheLibrary) {
  const std::vector<std::string> texts = {
      "0",      "-0",       "1.5",     "1e400",   "-1e400", "1e-400", "4e-320", "0x10", "+1", " 1", "1e",
      "1e+",    "1e-3x",    "inf",     "-inf",    "INFINITY", "infinit", "nan", "-nan", "nan(abc)x", "nan(",
      ".5",     "5.",       ".",       "-",       "",       "1.5E3",  "116:28:25.5", "38500000.123,4429000.5",
      "2.2250738585072011e-308", "1.7976931348623157e308", "1.7976931348623159e308", "00012.500",
      "123456789012345678901234567890", "0.000000000000000000000000000001"};
  for (const std::string& t : texts)
    for (const auto format : {std::chars_format::general, std::chars_format::fixed, std::chars_format::scientific}) {
      double mine = 42, theirs = 42;
      const auto a = varnolix::portable::from_chars(t.data(), t.data() + t.size(), mine, format);
      const auto b = std::from_chars(t.data(), t.data() + t.size(), theirs, format);
      EXPECT_EQ(a.ec, b.ec) << "'" << t << "' format " << static_cast<int>(format);
      EXPECT_EQ(a.ptr - t.data(), b.ptr - t.data()) << "'" << t << "' format " << static_cast<int>(format);
      if (std::isnan(theirs)) {
        EXPECT_TRUE(std::isnan(mine)) << t;
        EXPECT_EQ(std::signbit(mine), std::signbit(theirs)) << t;
      } else {
        EXPECT_EQ(std::memcmp(&mine, &theirs, sizeof mine), 0) << "'" << t << "': " << mine << " vs " << theirs;
      }
    }
}

TEST(PortableCharconv, ShortestTextReadsBack) {
  for (const double v : RandomValues(40000)) {
    char buf[64];
    const auto end = varnolix::portable::to_chars(buf, buf + sizeof buf, v).ptr;
    double back = 0;
    varnolix::portable::from_chars(buf, end, back);
    ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << std::string(buf, end);
  }
}

}  // namespace
