#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/parse.h"

using namespace varnolix;

namespace {

// A rectangle from its west, south, east and north edges, each written as
// degrees, minutes and seconds of arc.
TGeoRect Rect(TDMS West, TDMS South, TDMS East, TDMS North) { return {West, South, East, North}; }

const char* StandardName(TNumberStandard S) {
  switch (S) {
    case TNumberStandard::Old:
      return "old";
    case TNumberStandard::New:
      return "new";
    case TNumberStandard::None:
      break;
  }
  return "none";
}

}  // namespace

// Every text the parsers meet on the conversion page: recognised numbers with
// their extents, texts of neither standard, and texts whose integer piece does
// not convert. The extents of the two branches are those of the point
// 116°28'25"E 39°54'30"N at each scale; the old and new numbers of one scale
// must give the same sheet.
TEST(ParseNumber, RecognisesRefusesAndFails) {
  struct Case {
    std::string Text;
    TNumberStandard Standard;
    TGeoRect Extent;    // of the recognising parser; all zero when none does
    std::string Error;  // what() of the TConvertError, or empty
  };
  const TGeoRect none{};
  const TNumberStandard kOld = TNumberStandard::Old, kNew = TNumberStandard::New, kNone = TNumberStandard::None;
  const TGeoRect j50 = Rect({114, 0, 0}, {36, 0, 0}, {120, 0, 0}, {40, 0, 0});
  const TGeoRect s500k = Rect({114, 0, 0}, {38, 0, 0}, {117, 0, 0}, {40, 0, 0});
  const TGeoRect s250k = Rect({115, 30, 0}, {39, 0, 0}, {117, 0, 0}, {40, 0, 0});
  const TGeoRect s100k = Rect({116, 0, 0}, {39, 40, 0}, {116, 30, 0}, {40, 0, 0});
  const TGeoRect s50k = Rect({116, 15, 0}, {39, 50, 0}, {116, 30, 0}, {40, 0, 0});
  const TGeoRect s25k = Rect({116, 22, 30}, {39, 50, 0}, {116, 30, 0}, {39, 55, 0});
  const TGeoRect s10k = Rect({116, 26, 15}, {39, 52, 30}, {116, 30, 0}, {39, 55, 0});
  const TGeoRect s5k = Rect({116, 28, 7.5}, {39, 53, 45}, {116, 30, 0}, {39, 55, 0});
  const std::vector<Case> cases = {
      {"J-50", kOld, j50, ""},
      {"J-50-A", kOld, s500k, ""},
      {"J-50-[2]", kOld, s250k, ""},
      {"J-50-5", kOld, s100k, ""},
      {"J-50-5-B", kOld, s50k, ""},
      {"J-50-5-B-4", kOld, s25k, ""},
      {"J-50-5-(24)", kOld, s10k, ""},
      {"J-50-5-(24)-B", kOld, s5k, ""},
      {"J50", kNew, j50, ""},
      {"J50B001001", kNew, s500k, ""},
      {"J50C001002", kNew, s250k, ""},
      {"J50D001005", kNew, s100k, ""},
      {"J50E001010", kNew, s50k, ""},
      {"J50F002020", kNew, s25k, ""},
      {"J50G003040", kNew, s10k, ""},
      {"J50H005080", kNew, s5k, ""},
      // Lenient: numbers out of their range place a sheet of the right size elsewhere.
      {"J-50-145", kOld, Rect({114, 0, 0}, {35, 40, 0}, {114, 30, 0}, {36, 0, 0}), ""},
      {"j-50", kOld, Rect({114, 0, 0}, {164, 0, 0}, {120, 0, 0}, {168, 0, 0}), ""},
      {"J-5", kOld, Rect({-156, 0, 0}, {36, 0, 0}, {-150, 0, 0}, {40, 0, 0}), ""},
      // The letter of a 1:25,000 number is taken untested: "E" moves two
      // 1:50,000 rows south, just below J-50-5.
      {"J-50-5-E-1", kOld, Rect({116, 0, 0}, {39, 35, 0}, {116, 7, 30}, {39, 40, 0}), ""},
      // A text of three characters is a new number whatever its first one is:
      // "-" (code 45) lies 19 rows south of the equator.
      {"-50", kNew, Rect({114, 0, 0}, {-80, 0, 0}, {120, 0, 0}, {-76, 0, 0}), ""},
      // Neither shape.
      {"J-50-E", kNone, none, ""},
      {"J50X001001", kNone, none, ""},
      {"", kNone, none, ""},
      {"J", kNone, none, ""},
      {"J-50-5--1", kNone, none, ""},  // no 1:50,000 letter to take
      {"J-50-5-B-4-A", kNone, none, ""},
      {"J-50-5-7", kNone, none, ""},
      {"中", kNone, none, ""},  // three bytes, but not three characters
      // A piece that must be an integer and is not.
      {"J-5X", kNone, none, "'5X' 不是有效的整数"},
      {"J-50-5.5", kNone, none, "'5.5' 不是有效的整数"},
      {"J-50 ", kNone, none, "'50 ' 不是有效的整数"},
      {"JAB", kNone, none, "'AB' 不是有效的整数"},
      {"J-50-5-(24", kNone, none, "'(24' 不是有效的整数"},
      {"J-50-[2", kNone, none, "'[2' 不是有效的整数"},
      {"J-50-5-24-B", kNone, none, "'24' 不是有效的整数"},
      {"J-50-5-()", kNone, none, "'' 不是有效的整数"},
      {"J-50-][2]", kNone, none, "'][2]' 不是有效的整数"},
      // The bracketed number starts after the first character, not the first byte.
      {"J-50-中[2]", kNone, none, "'[2' 不是有效的整数"},
      {"J50E0X1010", kNone, none, "'0X1' 不是有效的整数"},
      {"J-99999999999", kNone, none, "'99999999999' 不是有效的整数"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.Text + "'");
    if (!c.Error.empty()) {
      try {
        NumberStandardOf(c.Text);
        ADD_FAILURE() << "no error";
      } catch (const TConvertError& e) {
        EXPECT_EQ(std::string(e.what()), c.Error);
      }
      continue;
    }
    EXPECT_STREQ(StandardName(NumberStandardOf(c.Text)), StandardName(c.Standard));
    const TGeoRect oldRect = ParseOldNumber(c.Text);
    const TGeoRect newRect = ParseNewNumber(c.Text);
    EXPECT_EQ(oldRect, c.Standard == kOld ? c.Extent : none);
    if (c.Standard != kOld) {
      EXPECT_EQ(newRect, c.Standard == kNew ? c.Extent : none);
    }
  }
}

// A sheet's extent must be exact: the seconds of arc are multiples of 7.5".
TEST(ParseNumber, SouthEasternSheetOfJ50) {
  EXPECT_EQ(ParseNewNumber("J50H192192"), Rect({119, 58, 7.5}, {36, 0, 0}, {120, 0, 0}, {36, 1, 15}));
}

TEST(ParseInteger, WholeTextIs32BitDecimal) {
  struct Case {
    std::string Text;
    std::optional<int> Value;  // none: TConvertError naming Text
  };
  const std::vector<Case> cases = {
      {"5", 5},
      {"-5", -5},
      {"+5", 5},
      {"007", 7},
      {"-0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"5.5", std::nullopt},
      {"5.", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"5X", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.Text + "'");
    if (c.Value) {
      EXPECT_EQ(ParseInteger(c.Text), *c.Value);
      continue;
    }
    try {
      ParseInteger(c.Text);
      ADD_FAILURE() << "no error";
    } catch (const TConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + c.Text + "' 不是有效的整数");
    }
  }
}

// Runs a test under a locale whose decimal separator is a comma, so that a
// conversion that follows the locale shows itself.
class GermanLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  }
  void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

 private:
  std::string saved_;
};

TEST_F(GermanLocale, IsNumberReadsDecimalNumbersWithAFullStop) {
  struct Case {
    std::string Text;
    bool Number;
  };
  const std::vector<Case> cases = {
      {"5", true},     {"-5", true},   {"+5", true},    {"5.5", true},   {".5", true},    {"5.", true},
      {"1e3", true},   {"-1.5E-3", true}, {"1e999", true}, {"5,5", false},  {"", false},     {" 5", false},
      {"5 ", false},   {"+", false},   {"-", false},    {".", false},    {"+-5", false},  {"1e", false},
      {"inf", false},  {"-nan", false}, {"0x10", false}, {"(24)", false}, {"B", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsNumber(c.Text), c.Number) << "'" << c.Text << "'";
}
