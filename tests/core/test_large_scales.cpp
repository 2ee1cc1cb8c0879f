// The large scales of the new standard: 1:2,000 (I), 1:1,000 (J) and 1:500
// (K), through the grid walk, the parsers, the sheet of a point and conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/angles.h"
#include "core/errors.h"
#include "core/lookup.h"
#include "core/parse.h"
#include "core/scales.h"
#include "core/sheets.h"
#include "sheet_helpers.h"

using namespace varnolix;
using varnolix::test::Count;
using varnolix::test::Names;
using varnolix::test::Rect;

namespace {

const TProjectionSettings kBj54{true, TDatum::Beijing1954, 0};

TStandardMapUnions NewGrid(const TGeoRect& R, int Scale) { return GenerateStandardSheets(R, Scale, true, kBj54); }

// A rectangle from its west and north edges and its size, all in seconds.
TGeoRect SecondsRect(double West, double North, double W, double H) {
  return {SecondsToDMS(West), SecondsToDMS(North - H), SecondsToDMS(West + W), SecondsToDMS(North)};
}

}  // namespace

// One branch of the tree: a 1:5,000 sheet holds 3 x 3 sheets of 1:2,000, a
// 1:2,000 sheet 2 x 2 of 1:1,000, a 1:1,000 sheet 2 x 2 of 1:500, listed
// column by column from the west, each from the north, tiling the parent.
TEST(LargeScales, BranchOfTheTree) {
  struct Case {
    const char* Parent;
    TGeoRect ParentExtent;
    int Scale;
    std::vector<std::string> Children;
    TGeoRect FirstChild;  // the north-west child
  };
  // J50H010020: row 10, column 20 of 1:5,000 in J50 (114°E to 120°E, 36°N to 40°N).
  const std::vector<Case> cases = {
      {"J50H010020", Rect({114, 35, 37.5}, {39, 47, 30}, {114, 37, 30}, {39, 48, 45}), 8,
       {"J50I028058", "J50I029058", "J50I030058", "J50I028059", "J50I029059", "J50I030059", "J50I028060",
        "J50I029060", "J50I030060"},
       Rect({114, 35, 37.5}, {39, 48, 20}, {114, 36, 15}, {39, 48, 45})},
      {"J50I028058", Rect({114, 35, 37.5}, {39, 48, 20}, {114, 36, 15}, {39, 48, 45}), 9,
       {"J50J00550115", "J50J00560115", "J50J00550116", "J50J00560116"},
       Rect({114, 35, 37.5}, {39, 48, 32.5}, {114, 35, 56.25}, {39, 48, 45})},
      {"J50J00550115", Rect({114, 35, 37.5}, {39, 48, 32.5}, {114, 35, 56.25}, {39, 48, 45}), 10,
       {"J50K01090229", "J50K01100229", "J50K01090230", "J50K01100230"},
       Rect({114, 35, 37.5}, {39, 48, 38.75}, {114, 35, 46.875}, {39, 48, 45})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Parent);
    ASSERT_EQ(ParseNewNumber(c.Parent), c.ParentExtent);
    const TStandardMapUnions children = NewGrid(c.ParentExtent, c.Scale);
    EXPECT_EQ(Names(children), c.Children);
    EXPECT_EQ(children.front().front().Rect(), c.FirstChild);
    // The children tile the parent: the outer edges are the parent's.
    EXPECT_EQ(children.front().front().MinLon, c.ParentExtent.MinLon);
    EXPECT_EQ(children.front().front().MaxLat, c.ParentExtent.MaxLat);
    EXPECT_EQ(DMSToSeconds(children.back().back().MaxLon), DMSToSeconds(c.ParentExtent.MaxLon));
    EXPECT_EQ(DMSToSeconds(children.back().back().MinLat), DMSToSeconds(c.ParentExtent.MinLat));
  }
}

// The last row and column of J50 at each scale: the widest numbers there are.
TEST(LargeScales, SouthEastCornerSheetsOfJ50) {
  struct Case {
    int Scale;
    const char* Name;
    double W, H;  // cell (seconds)
  };
  const Case cases[] = {{8, "J50I576576", 37.5, 25}, {9, "J50J11521152", 18.75, 12.5}, {10, "J50K23042304", 9.375, 6.25}};
  const TGeoPoint nearCorner{{119, 59, 59.9}, {36, 0, 0.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TStandardMapUnions s = SheetsOfPoint(nearCorner, c.Scale, true, 0, true, TDatum::Beijing1954);
    ASSERT_EQ(Count(s), 1u);
    const TStandardMapUnion& sheet = s[0][0];
    EXPECT_EQ(sheet.Name, c.Name);
    EXPECT_EQ(DMSToSeconds(sheet.MaxLon), 120 * 3600);
    EXPECT_EQ(DMSToSeconds(sheet.MinLat), 36 * 3600);
    EXPECT_EQ(DMSToSeconds(sheet.MinLon), 120 * 3600 - c.W);
    EXPECT_EQ(DMSToSeconds(sheet.MaxLat), 36 * 3600 + c.H);
    EXPECT_EQ(ParseNewNumber(c.Name), sheet.Rect());
    // One step east and south crosses into K51, I51 and I50 (J51's west, I50's north row).
    const TStandardMapUnions across =
        NewGrid(SecondsRect(120 * 3600 - c.W, 36 * 3600 + c.H, 2 * c.W, 2 * c.H), c.Scale);
    ASSERT_EQ(Count(across), 4u);
    EXPECT_EQ(across[0][0].Name, c.Name);
    EXPECT_EQ(across[1][1].Name.substr(0, 4), std::string("I51") + ScaleAt(c.Scale).Letter);
  }
}

TEST(LargeScales, ParsingTheWiderNumbers) {
  struct Case {
    const char* Text;
    TNumberStandard Standard;
  };
  const TNumberStandard kNew = TNumberStandard::New, kNone = TNumberStandard::None;
  const Case cases[] = {
      {"J50I001001", kNew},   {"J50J00010001", kNew}, {"J50K00010001", kNew}, {"J50K23042304", kNew},
      {"J50I00010001", kNone},  // 1:2,000 numbers have three-digit rows and columns
      {"J50J001001", kNone},    // 1:1,000 and 1:500 have four
      {"J50K001001", kNone},   {"J50H00010001", kNone}, {"J50L00010001", kNone}, {"J50K0001000", kNone},
      {"J50K000100011", kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberStandardOf(c.Text), c.Standard) << c.Text;
  EXPECT_EQ(ParseNewNumber("J50J00010001"), Rect({114, 0, 0}, {39, 59, 47.5}, {114, 0, 18.75}, {40, 0, 0}));
  EXPECT_EQ(ParseNewNumber("J50I001001"), Rect({114, 0, 0}, {39, 59, 35}, {114, 0, 37.5}, {40, 0, 0}));
  try {
    NumberStandardOf("J50K0001000X");
    FAIL() << "no conversion error";
  } catch (const TConvertError& e) {
    EXPECT_STREQ(e.what(), "'000X' 不是有效的整数");
  }
}

// The old standard has no sheets below 1:5,000: every path refuses them with
// a message naming the scale, never a sheet with a truncated number.
TEST(LargeScales, TheOldStandardHasNone) {
  const TGeoRect r = Rect({116, 0, 0}, {39, 0, 0}, {116, 1, 0}, {39, 1, 0});
  for (int scale = kSharedScaleCount; scale < kScaleCount; ++scale) {
    SCOPED_TRACE(scale);
    try {
      GenerateStandardSheets(r, scale, false, kBj54);
      FAIL() << "no error";
    } catch (const TInputError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string(ScaleAt(scale).Ratio)), std::string::npos) << e.what();
    }
    EXPECT_THROW(StandardGridShape(r, scale, false), TInputError);
    EXPECT_THROW(SheetsOfPoint({{116, 0, 1}, {39, 0, 1}}, scale, false, 0, true, TDatum::Beijing1954), TInputError);
    EXPECT_THROW(ConvertSheetNumber("J50H001001", TConversionDirection::NewToOld, scale, kBj54), TInputError);
  }
  // A large-scale new number still converts to the old sheet that holds it.
  EXPECT_EQ(Names(ConvertSheetNumber("J50K00010001", TConversionDirection::NewToOld, 7, kBj54)),
            std::vector<std::string>{"J-50-1-(1)-A"});
}

TEST(LargeScales, OldNumbersConvertToLargeScaleSheets) {
  // J-50-5-(24)-B is J50H005080 (see the parser's table): nine 1:2,000 sheets,
  // and 16 x 9 sheets of 1:500 on the same rows and columns arithmetic.
  const TStandardMapUnions two = ConvertSheetNumber("J-50-5-(24)-B", TConversionDirection::OldToNew, 8, kBj54);
  EXPECT_EQ(Names(two), Names(NewGrid(ParseNewNumber("J50H005080"), 8)));
  EXPECT_EQ(two[0][0].Name, "J50I013238");
  const TStandardMapUnions k = ConvertSheetNumber("J-50-5-(24)-B", TConversionDirection::OldToNew, 10, kBj54);
  EXPECT_EQ(Count(k), 144u);
  EXPECT_EQ(k[0][0].Name, "J50K00490949");
  EXPECT_EQ(k.back().back().Name, "J50K00600960");
}

// Over random rectangles at the three scales: every generated number is a new
// number that parses back to its own extent, and the sheet of a point inside
// the rectangle is one of its sheets.
TEST(LargeScales, PropertyNumbersParseBackAndPointsFindTheirSheets) {
  std::mt19937_64 rng(20261221);
  std::uniform_real_distribution<double> lon(73, 135), lat(3, 54), frac(0, 1);
  for (int trial = 0; trial < 150; ++trial) {
    const int scale = kSharedScaleCount + trial % 3;
    const TScale& cell = ScaleAt(scale);
    const double w = lon(rng), s = lat(rng);
    const double e = w + frac(rng) * 4 * cell.CellLonSec / 3600, n = s + frac(rng) * 4 * cell.CellLatSec / 3600;
    const TGeoRect r{DegreesToDMS(w), DegreesToDMS(s), DegreesToDMS(e), DegreesToDMS(n)};
    const TStandardMapUnions sheets = NewGrid(r, scale);
    ASSERT_GT(Count(sheets), 0u);
    const std::vector<std::string> names = Names(sheets);
    for (const auto& column : sheets)
      for (const TStandardMapUnion& sheet : column) {
        ASSERT_EQ(sheet.Name.size(), cell.Digits == 3 ? 10u : 12u) << sheet.Name;
        ASSERT_EQ(sheet.Name[3], cell.Letter) << sheet.Name;
        ASSERT_EQ(NumberStandardOf(sheet.Name), TNumberStandard::New) << sheet.Name;
        const TGeoRect parsed = ParseNewNumber(sheet.Name);
        ASSERT_NEAR(DMSToSeconds(parsed.MinLon), DMSToSeconds(sheet.MinLon), 1e-6) << sheet.Name;
        ASSERT_NEAR(DMSToSeconds(parsed.MinLat), DMSToSeconds(sheet.MinLat), 1e-6) << sheet.Name;
        ASSERT_NEAR(DMSToSeconds(parsed.MaxLon), DMSToSeconds(sheet.MaxLon), 1e-6) << sheet.Name;
        ASSERT_NEAR(DMSToSeconds(parsed.MaxLat), DMSToSeconds(sheet.MaxLat), 1e-6) << sheet.Name;
      }
    for (int k = 0; k < 5; ++k) {
      const TGeoPoint p{DegreesToDMS(w + frac(rng) * (e - w)), DegreesToDMS(s + frac(rng) * (n - s))};
      const TStandardMapUnions found = SheetsOfPoint(p, scale, true, 0, true, TDatum::Beijing1954);
      ASSERT_EQ(Count(found), 1u);
      EXPECT_NE(std::find(names.begin(), names.end(), found[0][0].Name), names.end()) << found[0][0].Name;
    }
  }
}
