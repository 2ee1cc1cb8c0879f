// The sheet of a point, conversion between the standards, and a property test
// that ties the grids, the look-up and the parsers together.
#include <gtest/gtest.h>

#include <random>

#include "core/angles.h"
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

TStandardMapUnion OnlySheet(const TStandardMapUnions& S) {
  EXPECT_EQ(S.size(), 1u);
  EXPECT_EQ(Count(S), 1u);
  return S.at(0).at(0);
}

}  // namespace

// 116°30′E 39°55′N lies on grid lines from 1:100,000 on: it belongs to the
// sheets east and north of them.
TEST(SheetsOfPoint, OnGridLinesAtEveryScale) {
  const std::vector<varnolix::test::TSheetCase> cases = {
      {0, "J-50", "J50", Rect({114, 0, 0}, {36, 0, 0}, {120, 0, 0}, {40, 0, 0})},
      {1, "J-50-A", "J50B001001", Rect({114, 0, 0}, {38, 0, 0}, {117, 0, 0}, {40, 0, 0})},
      {2, "J-50-[2]", "J50C001002", Rect({115, 30, 0}, {39, 0, 0}, {117, 0, 0}, {40, 0, 0})},
      {3, "J-50-6", "J50D001006", Rect({116, 30, 0}, {39, 40, 0}, {117, 0, 0}, {40, 0, 0})},
      {4, "J-50-6-A", "J50E001011", Rect({116, 30, 0}, {39, 50, 0}, {116, 45, 0}, {40, 0, 0})},
      {5, "J-50-6-A-1", "J50F001021", Rect({116, 30, 0}, {39, 55, 0}, {116, 37, 30}, {40, 0, 0})},
      {6, "J-50-6-(9)", "J50G002041", Rect({116, 30, 0}, {39, 55, 0}, {116, 33, 45}, {39, 57, 30})},
      {7, "J-50-6-(9)-C", "J50H004081", Rect({116, 30, 0}, {39, 55, 0}, {116, 31, 52.5}, {39, 56, 15})},
  };
  const TGeoPoint p{{116, 30, 0}, {39, 55, 0}};
  varnolix::test::ExpectOneSheetPerCase(
      cases, [&](int scale, bool isNew) { return SheetsOfPoint(p, scale, isNew, 0, true, TDatum::Beijing1954); });
}

TEST(SheetsOfPoint, CornersAndEdgesOfRows) {
  const TGeoPoint corner{{116, 30, 0}, {40, 0, 0}};
  const TStandardMapUnion o = OnlySheet(SheetsOfPoint(corner, 3, false, 0, true, TDatum::Beijing1954));
  EXPECT_EQ(o.Name, "K-50-138");
  EXPECT_EQ(o.Rect(), Rect({116, 30, 0}, {40, 0, 0}, {117, 0, 0}, {40, 20, 0}));
  EXPECT_EQ(OnlySheet(SheetsOfPoint(corner, 3, true, 0, true, TDatum::Beijing1954)).Name, "K50D012006");
  EXPECT_EQ(OnlySheet(SheetsOfPoint({{116, 28, 25}, {40, 0, 0}}, 0, false, 0, true, TDatum::Beijing1954)).Name, "K-50");
  // West of 0° the point is not snapped: its cell starts at the point, and the
  // column is (west / 6 + 31) truncated, 30 for 3°W.
  EXPECT_EQ(OnlySheet(SheetsOfPoint({{-3, 0, 0}, {30, 0, 0}}, 0, false, 0, true, TDatum::Beijing1954)).Name, "H-30");
  EXPECT_EQ(OnlySheet(SheetsOfPoint({{-3, 0, 0}, {30, 0, 0}}, 0, true, 0, true, TDatum::Beijing1954)).Name, "H30");
  // The corners are those of the generator, with the given projection.
  TStandardMapUnion projected = OnlySheet(SheetsOfPoint(corner, 3, true, 117, false, TDatum::Xian1980));
  TStandardMapUnion alone = projected;
  ProjectCorners(alone, {false, TDatum::Xian1980, 117});
  EXPECT_EQ(projected, alone);
}

TEST(GatherSheets, EverySheetOnceOuterMajorWhateverTheShape) {
  auto named = [](const char* n) {
    TStandardMapUnion s;
    s.Name = n;
    return s;
  };
  TStandardMapUnions src(3);
  src[0] = {named("a"), named("b")};
  src[2] = {named("c")};
  TStandardMapUnions result(2);
  GatherSheets(result, 1, src);
  EXPECT_TRUE(result[0].empty());
  EXPECT_EQ(Names({result[1]}), (std::vector<std::string>{"a", "b", "c"}));
  GatherSheets(result, 1, {});
  EXPECT_TRUE(result[1].empty());
}

TEST(Conversion, WorkedExamples) {
  struct Case {
    const char* Source;
    TConversionDirection Direction;
    int Target;
    std::vector<std::string> Names;
  };
  const auto oldToNew = TConversionDirection::OldToNew, newToOld = TConversionDirection::NewToOld;
  const std::vector<Case> cases = {
      {"J-50-5", oldToNew, 3, {"J50D001005"}},
      {"J-50-5", oldToNew, 4, {"J50E001009", "J50E002009", "J50E001010", "J50E002010"}},
      {"J-50-5", oldToNew, 1, {"J50B001001"}},
      {"J-50-5", oldToNew, 0, {"J50"}},
      {"J50E001010", newToOld, 4, {"J-50-5-B"}},
      {"J50E001010", newToOld, 6,
       {"J-50-5-(5)", "J-50-5-(13)", "J-50-5-(21)", "J-50-5-(29)", "J-50-5-(6)", "J-50-5-(14)", "J-50-5-(22)",
        "J-50-5-(30)", "J-50-5-(7)", "J-50-5-(15)", "J-50-5-(23)", "J-50-5-(31)", "J-50-5-(8)", "J-50-5-(16)",
        "J-50-5-(24)", "J-50-5-(32)"}},
      {"J50E001010", newToOld, 2, {"J-50-[2]"}},
      {"J50D001005", newToOld, 3, {"J-50-5"}},         // and back
      {"J50", newToOld, 0, {"J-50"}},
      {"J50D001005", oldToNew, 3, {}},                  // a number of the other standard yields nothing
      {"J-50-5", newToOld, 6, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Source << " -> " << c.Target);
    EXPECT_EQ(Names(ConvertSheetNumber(c.Source, c.Direction, c.Target, kBj54)), c.Names);
  }
  EXPECT_THROW(ConvertSheetNumber("J-5X", oldToNew, 3, kBj54), TConvertError);
}

TEST(Conversion, SourceSheetsKeepTheTextAndProjectOnlyWithAMeridian) {
  const TSourceSheet none = SourceSheetOf("J-50-5", {true, TDatum::Beijing1954, 0});
  EXPECT_EQ(none.Standard, TNumberStandard::Old);
  EXPECT_EQ(none.Sheet.Name, "J-50-5");
  EXPECT_EQ(none.Sheet.Rect(), Rect({116, 0, 0}, {39, 40, 0}, {116, 30, 0}, {40, 0, 0}));
  EXPECT_EQ(none.Sheet.UpperLeft, (TPlanePoint{0, 0}));
  EXPECT_EQ(none.Sheet.LowerRight, (TPlanePoint{0, 0}));

  const TSourceSheet fresh = SourceSheetOf("J50D001005", {false, TDatum::Beijing1954, 117});
  EXPECT_EQ(fresh.Standard, TNumberStandard::New);
  TStandardMapUnion alone = fresh.Sheet;
  ProjectCorners(alone, {false, TDatum::Beijing1954, 117});
  EXPECT_EQ(fresh.Sheet, alone);
  EXPECT_GT(fresh.Sheet.UpperLeft.X, 20'000'000);

  EXPECT_EQ(SourceSheetOf("ABCD", kBj54).Standard, TNumberStandard::None);
  EXPECT_EQ(SourceSheetOf("", kBj54).Standard, TNumberStandard::None);
}

// Over many random rectangles and points: every sheet of a point inside a
// rectangle is one of the rectangle's sheets, and every generated number parses
// back to its own extent.
TEST(Property, PointsFindTheirRectanglesSheetsAndNumbersParseBack) {
  std::mt19937_64 rng(20261220);
  std::uniform_real_distribution<double> lon(73, 135), lat(3, 54), frac(0, 1);
  for (int trial = 0; trial < 200; ++trial) {
    const int scale = trial % 8;
    const bool isNew = (trial / 8) % 2 == 0;
    const double cellLon = (scale == 0 ? 6 : 6.0 / ScaleAt(scale).PerMillion);
    const double cellLat = (scale == 0 ? 4 : 4.0 / ScaleAt(scale).PerMillion);
    const double w = lon(rng), s = lat(rng);
    const double e = w + frac(rng) * 3 * cellLon, n = s + frac(rng) * 3 * cellLat;
    const TGeoRect r{DegreesToDMS(w), DegreesToDMS(s), DegreesToDMS(e), DegreesToDMS(n)};
    const TStandardMapUnions sheets = GenerateStandardSheets(r, scale, isNew, kBj54);
    ASSERT_GT(Count(sheets), 0u);
    std::vector<std::string> names = Names(sheets);
    for (const auto& column : sheets)
      for (const TStandardMapUnion& sheet : column) {
        const TGeoRect parsed = isNew ? ParseNewNumber(sheet.Name) : ParseOldNumber(sheet.Name);
        ASSERT_EQ(NumberStandardOf(sheet.Name), isNew ? TNumberStandard::New : TNumberStandard::Old) << sheet.Name;
        ASSERT_NEAR(DMSToSeconds(parsed.MinLon), DMSToSeconds(sheet.MinLon), 1e-6) << sheet.Name;
        ASSERT_NEAR(DMSToSeconds(parsed.MinLat), DMSToSeconds(sheet.MinLat), 1e-6) << sheet.Name;
        ASSERT_NEAR(DMSToSeconds(parsed.MaxLon), DMSToSeconds(sheet.MaxLon), 1e-6) << sheet.Name;
        ASSERT_NEAR(DMSToSeconds(parsed.MaxLat), DMSToSeconds(sheet.MaxLat), 1e-6) << sheet.Name;
      }
    for (int k = 0; k < 5; ++k) {
      const TGeoPoint p{DegreesToDMS(w + frac(rng) * (e - w)), DegreesToDMS(s + frac(rng) * (n - s))};
      const TStandardMapUnion found = OnlySheet(SheetsOfPoint(p, scale, isNew, 0, true, TDatum::Beijing1954));
      EXPECT_NE(std::find(names.begin(), names.end(), found.Name), names.end())
          << found.Name << " for a point of a rectangle at scale " << scale;
    }
  }
}
