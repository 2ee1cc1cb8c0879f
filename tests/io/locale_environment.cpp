// Every io test runs under a German locale, whose decimal separator is a comma,
// so that a number text that depends on the locale shows up as a failure.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

namespace {

class TDecimalCommaLocale : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the locale de_DE.UTF-8 is missing; run scripts/setup.sh to generate it";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "de_DE.UTF-8 should use a decimal comma";
  }
};

[[maybe_unused]] ::testing::Environment* const kLocale =
    ::testing::AddGlobalTestEnvironment(new TDecimalCommaLocale);

}  // namespace
