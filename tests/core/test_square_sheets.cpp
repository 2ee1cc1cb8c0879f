// Square sheets of the large-scale plans: sizes, numbers by the south-west
// corner, the covering of a range and its refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/square_sheets.h"

using namespace varnolix;

namespace {

std::vector<std::string> NamesOf(const TCustomMapUnions& Rows) {
  std::vector<std::string> names;
  for (const auto& row : Rows)
    for (const TCustomMapUnion& s : row) names.push_back(s.Name);
  return names;
}

}  // namespace

TEST(SquareSheets, NamesAtEveryScale) {
  struct Case {
    int Scale;
    double Easting, Northing;  // south-west corner (metres)
    bool Keep;
    const char* Name;
  };
  const Case cases[] = {
      {7, 39616000, 3596000, false, "3596-616"},  // 1:5,000: whole kilometres
      {8, 39617000, 3598000, false, "3598.0-617.0"},
      {9, 617500, 3598000, false, "3598.0-617.5"},
      {10, 39617250, 3597750, false, "3597.75-617.25"},
      {10, 39617250, 3597750, true, "3597.75-39617.25"},
      {8, 20617000, 3598000, true, "3598.0-20617.0"},  // a 6° zone prefix
      {9, 617500, 3598000, true, "3598.0-617.5"},       // nothing to keep
      {10, 500000, 0, false, "0.00-500.00"},
      {10, 500000, -250, false, "-0.25-500.00"},  // south of the equator
      // West of the false origin: no prefix to drop, the minus in brackets.
      {8, -1000, -1000, false, "-1.0-(-1.0)"},
      {8, -1000, -1000, true, "-1.0-(-1.0)"},
      {8, -1000, 3598000, false, "3598.0-(-1.0)"},
      {8, 0, -1000, false, "-1.0-0.0"},
      {8, 999000, 3598000, false, "3598.0-999.0"},
      {10, -250, 0, false, "0.00-(-0.25)"},
  };
  for (const Case& c : cases) EXPECT_EQ(SquareSheetName(c.Easting, c.Northing, c.Scale, c.Keep), c.Name) << c.Name;
  EXPECT_EQ(SquareSheetSizeOf(7).SideM, 2000);
  EXPECT_EQ(SquareSheetSizeOf(8).SideM, 1000);
  EXPECT_EQ(SquareSheetSizeOf(9).SideM, 500);
  EXPECT_EQ(SquareSheetSizeOf(10).SideM, 250);
}

TEST(SquareSheets, CoverTheRangeSnappedOutwardRowsFromTheSouth) {
  // 617,100 to 617,600 east, 3,597,600 to 3,598,000 north at 1:500: columns
  // from 617,000 to 617,750, rows from 3,597,500 to 3,598,000.
  const TCustomMapUnions rows = CreateSquareSheets({39617100, 3597600, 39617600, 3598000}, 10, false);
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[0].size(), 3u);
  EXPECT_EQ(NamesOf(rows), (std::vector<std::string>{"3597.50-617.00", "3597.50-617.25", "3597.50-617.50",
                                                     "3597.75-617.00", "3597.75-617.25", "3597.75-617.50"}));
  const TCustomMapUnion& last = rows[1][2];
  EXPECT_EQ(last.MinX, 39617500);
  EXPECT_EQ(last.MaxX, 39617750);
  EXPECT_EQ(last.MinY, 3597750);
  EXPECT_EQ(last.MaxY, 3598000);
}

TEST(SquareSheets, PointsAndLinesTakeTheSheetTheyLieOn) {
  struct Case {
    TPlaneRange Range;
    int Scale;
    std::vector<std::string> Names;
  };
  const std::vector<Case> cases = {
      // The check point of the projection: inside one sheet at each scale.
      {{617474.92, 3597986.62, 617474.92, 3597986.62}, 7, {"3596-616"}},
      {{617474.92, 3597986.62, 617474.92, 3597986.62}, 8, {"3597.0-617.0"}},
      {{617474.92, 3597986.62, 617474.92, 3597986.62}, 9, {"3597.5-617.0"}},
      {{617474.92, 3597986.62, 617474.92, 3597986.62}, 10, {"3597.75-617.25"}},
      // On a corner: the sheet east and north of it.
      {{618000, 3598000, 618000, 3598000}, 8, {"3598.0-618.0"}},
      // A range ending on a sheet line stops there.
      {{617000, 3597000, 618000, 3598000}, 8, {"3597.0-617.0"}},
      // A line along a sheet line: one row of sheets.
      {{617000, 3598000, 619000, 3598000}, 8, {"3598.0-617.0", "3598.0-618.0"}},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesOf(CreateSquareSheets(c.Range, c.Scale, false)), c.Names);
}

TEST(SquareSheets, RefusesWhatNoSheetsCanCover) {
  const double nan = std::nan("");
  struct Case {
    TPlaneRange Range;
    int Scale;
    const char* Message;
  };
  const Case cases[] = {
      {{0, 0, 1000, 1000}, 6, "1:10000 没有正方形分幅"},
      {{0, 0, 1000, 1000}, 11, "没有正方形分幅"},
      {{nan, 0, 1000, 1000}, 8, "最小X不是有效的数值"},
      {{0, 0, 1000, INFINITY}, 8, "最大Y不是有效的数值"},
      {{0, 0, 2e9, 1000}, 8, "超出 ±1000000 km"},
      {{1000, 0, 0, 1000}, 8, "最大X小于最小X"},
      {{0, 1000, 1000, 0}, 8, "最大Y小于最小Y"},
  };
  for (const Case& c : cases) {
    try {
      CreateSquareSheets(c.Range, c.Scale, false);
      ADD_FAILURE() << "no error for " << c.Message;
    } catch (const TInputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
  }
  // 1,000 km square at 1:500: 4,000 x 4,000 sheets, refused before the first.
  int seen = 0;
  try {
    StreamSquareSheets({0, 0, 1e6, 1e6}, 10, false, [&](const TCustomMapUnion&) { ++seen; }, 1'000'000);
    ADD_FAILURE() << "no limit error";
  } catch (const TSheetLimitError& e) {
    EXPECT_EQ(e.Count(), 16e6);
  }
  EXPECT_EQ(seen, 0);
}

namespace {

TUrbanScheme Scheme(int Scale, TSheetShape Shape, TSheetNumbering Numbering, std::string Code = "") {
  TUrbanScheme s;
  s.ScaleIndex = Scale;
  s.Shape = Shape;
  s.Numbering = Numbering;
  s.SurveyCode = std::move(Code);
  return s;
}

constexpr TSheetShape kSquare = TSheetShape::Square;
constexpr TSheetShape kRect = TSheetShape::Rectangle;

}  // namespace

TEST(UrbanSheets, SizesOnPaperAndOnTheGround) {
  struct Case {
    int Scale;
    TSheetShape Shape;
    double WidthM, HeightM, WidthCm, HeightCm;
  };
  const Case cases[] = {
      {7, kSquare, 2000, 2000, 40, 40},  // 1:5,000 keeps its 40 x 40 cm
      {8, kSquare, 1000, 1000, 50, 50}, {9, kSquare, 500, 500, 50, 50}, {10, kSquare, 250, 250, 50, 50},
      // 40 cm north-south by 50 cm east-west.
      {8, kRect, 1000, 800, 50, 40},    {9, kRect, 500, 400, 50, 40},   {10, kRect, 250, 200, 50, 40},
  };
  for (const Case& c : cases) {
    const TUrbanSheetSize size = UrbanSheetSizeOf(Scheme(c.Scale, c.Shape, TSheetNumbering::SouthWestKm));
    EXPECT_EQ(size.WidthM, c.WidthM) << c.Scale;
    EXPECT_EQ(size.HeightM, c.HeightM) << c.Scale;
    EXPECT_EQ(size.WidthCm, c.WidthCm) << c.Scale;
    EXPECT_EQ(size.HeightCm, c.HeightCm) << c.Scale;
  }
}

TEST(UrbanSheets, EveryNumberingOverOneRange) {
  // 2 x 3 sheets at 1:500: rows from the south as the walk hands them over,
  // numbers counted from the north-west.
  const TPlaneRange range{617000, 3597000, 617700, 3597400};
  struct Case {
    TUrbanScheme Scheme;
    std::vector<std::string> Names;
  };
  const std::vector<Case> cases = {
      {Scheme(10, kRect, TSheetNumbering::SouthWestKm),
       {"3597.00-617.00", "3597.00-617.25", "3597.00-617.50", "3597.20-617.00", "3597.20-617.25", "3597.20-617.50"}},
      {Scheme(10, kRect, TSheetNumbering::Serial, "测区"),
       {"测区-4", "测区-5", "测区-6", "测区-1", "测区-2", "测区-3"}},
      {Scheme(10, kRect, TSheetNumbering::Serial), {"4", "5", "6", "1", "2", "3"}},
      {Scheme(10, kRect, TSheetNumbering::RowColumn), {"B-1", "B-2", "B-3", "A-1", "A-2", "A-3"}},
      // Square sheets of 250 m: rows 3,597,000 and 3,597,250 (the range ends
      // at 3,597,400, inside the second row).
      {Scheme(10, kSquare, TSheetNumbering::Base5000),
       {"3596-616-Ⅱ-Ⅲ-Ⅲ", "3596-616-Ⅱ-Ⅲ-Ⅳ", "3596-616-Ⅱ-Ⅳ-Ⅲ", "3596-616-Ⅱ-Ⅲ-Ⅰ", "3596-616-Ⅱ-Ⅲ-Ⅱ",
        "3596-616-Ⅱ-Ⅳ-Ⅰ"}},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesOf(CreateUrbanSheets(range, c.Scheme)), c.Names) << c.Names[0];
}

TEST(UrbanSheets, Base5000NumbersNestInTheirParents) {
  // The 1:5,000 sheet 3596-616 covers 616-618 km east, 3596-3598 km north.
  struct Case {
    int Scale;
    double Easting, Northing;  // south-west corner (metres)
    const char* Name;
  };
  const Case cases[] = {
      {7, 616000, 3596000, "3596-616"},
      {8, 616000, 3597000, "3596-616-Ⅰ"},        {8, 617000, 3597000, "3596-616-Ⅱ"},
      {8, 616000, 3596000, "3596-616-Ⅲ"},        {8, 617000, 3596000, "3596-616-Ⅳ"},
      {9, 617500, 3596000, "3596-616-Ⅳ-Ⅳ"},      {9, 616000, 3597500, "3596-616-Ⅰ-Ⅰ"},
      {10, 617750, 3597750, "3596-616-Ⅱ-Ⅱ-Ⅱ"},   {10, 616000, 3596000, "3596-616-Ⅲ-Ⅲ-Ⅲ"},
      {8, 616000, -1000, "-2-616-Ⅰ"},  // south of the equator: the parent still lies south-west
  };
  for (const Case& c : cases) {
    const TCustomMapUnions rows = CreateUrbanSheets({c.Easting + 1, c.Northing + 1, c.Easting + 1, c.Northing + 1},
                                                    Scheme(c.Scale, kSquare, TSheetNumbering::Base5000));
    EXPECT_EQ(NamesOf(rows), std::vector<std::string>{c.Name});
  }
}

TEST(UrbanSheets, SerialNumbersCountOnlyTheKeptSheets) {
  // 4 x 4 sheets of 1 km with a hole in the middle and the north-east corner
  // cut off:  row from the top  kept
  //   0      x x x .            1 2 3
  //   1      x . . x            4     5
  //   2      x . x x            6   7 8
  //   3      x x x x            9 10 11 12
  const std::vector<std::string> map = {"xxx.", "x..x", "x.xx", "xxxx"};
  const auto keep = [&](const TCustomMapUnion& s) {
    const auto col = static_cast<std::size_t>(s.MinX / 1000);
    const auto rowFromTop = static_cast<std::size_t>(3 - s.MinY / 1000);
    return map[rowFromTop][col] == 'x';
  };
  std::vector<std::string> names;
  StreamUrbanSheets({0, 0, 4000, 4000}, Scheme(8, kSquare, TSheetNumbering::Serial, "XX"),
                    [&](const TCustomMapUnion& s) { names.push_back(s.Name); }, kDefaultMaxSheets, keep);
  EXPECT_EQ(names, (std::vector<std::string>{"XX-9", "XX-10", "XX-11", "XX-12", "XX-6", "XX-7", "XX-8", "XX-4",
                                             "XX-5", "XX-1", "XX-2", "XX-3"}));
  // Rows and columns stay those of the grid.
  names.clear();
  StreamUrbanSheets({0, 0, 4000, 4000}, Scheme(8, kSquare, TSheetNumbering::RowColumn),
                    [&](const TCustomMapUnion& s) { names.push_back(s.Name); }, kDefaultMaxSheets, keep);
  EXPECT_EQ(names[4], "C-1");
  EXPECT_EQ(names[5], "C-3");
  EXPECT_EQ(names.back(), "A-3");
}

// West of the false origin every scheme numbered by the south-west corner
// names its sheets as SquareSheetName does, and the names read back.
TEST(UrbanSheets, SouthWestNamesWestOfTheOriginReadBack) {
  for (const bool keep : {false, true}) {
    TUrbanScheme scheme = Scheme(8, kSquare, TSheetNumbering::SouthWestKm);
    scheme.KeepZonePrefix = keep;
    std::vector<std::string> names;
    StreamUrbanSheets({-1000, -600, 100, 100}, scheme, [&](const TCustomMapUnion& s) {
      names.push_back(s.Name);
      EXPECT_EQ(s.Name, SquareSheetName(s.MinX, s.MinY, 8, keep));
      const auto back = ParseSouthWestNumber(s.Name, scheme);
      ASSERT_TRUE(back) << s.Name;
      EXPECT_EQ(back->MinX, s.MinX) << s.Name;
      EXPECT_EQ(back->MinY, s.MinY) << s.Name;
    });
    EXPECT_EQ(names, (std::vector<std::string>{"-1.0-(-1.0)", "-1.0-0.0", "0.0-(-1.0)", "0.0-0.0"}));
  }
}

TEST(UrbanSheets, RowLettersGoOnPastZ) {
  const std::pair<std::uint64_t, const char*> cases[] = {{0, "A"},   {25, "Z"},   {26, "AA"},
                                                         {51, "AZ"}, {701, "ZZ"}, {702, "AAA"}};
  for (const auto& [row, letters] : cases) EXPECT_EQ(RowLetters(row), letters);
}

TEST(UrbanSheets, SouthWestNumbersReadBack) {
  struct Case {
    TUrbanScheme Scheme;
    const char* Number;
    double MinX, MinY, MaxX, MaxY;
  };
  const Case cases[] = {
      {Scheme(10, kRect, TSheetNumbering::SouthWestKm), "3597.20-617.25", 617250, 3597200, 617500, 3597400},
      {Scheme(8, kSquare, TSheetNumbering::SouthWestKm), "3598.0-39617.0", 39617000, 3598000, 39618000, 3599000},
      {Scheme(10, kSquare, TSheetNumbering::SouthWestKm), "-0.25-500.00", 500000, -250, 500250, 0},
      // West of the false origin, as the names write it and as they were written before.
      {Scheme(8, kSquare, TSheetNumbering::SouthWestKm), "-1.0-(-1.0)", -1000, -1000, 0, 0},
      {Scheme(8, kSquare, TSheetNumbering::SouthWestKm), "-1.0--1.0", -1000, -1000, 0, 0},
  };
  for (const Case& c : cases) {
    const auto s = ParseSouthWestNumber(c.Number, c.Scheme);
    ASSERT_TRUE(s) << c.Number;
    EXPECT_EQ(*s, (TCustomMapUnion{c.Number, c.MinX, c.MinY, c.MaxX, c.MaxY}));
  }
  for (const char* notOne : {"", "3597.20", "J50G003040", "3597.2-x", "1e3-617", "+3597.2-617", "3597.2-(617.25)", "3597.2-()"})
    EXPECT_FALSE(ParseSouthWestNumber(notOne, Scheme(10, kRect, TSheetNumbering::SouthWestKm))) << notOne;
  // A number in the right shape off the sheet corners names the sheet size.
  EXPECT_THROW(ParseSouthWestNumber("3597.30-617.25", Scheme(10, kRect, TSheetNumbering::SouthWestKm)),
               TInputError);
}

TEST(UrbanSheets, RefusesSchemesThatDoNotExist) {
  struct Case {
    TUrbanScheme Scheme;
    const char* Message;
  };
  const Case cases[] = {
      {Scheme(7, kRect, TSheetNumbering::SouthWestKm), "1:5000 只有 40×40 cm"},
      {Scheme(9, kRect, TSheetNumbering::Base5000), "矩形图幅不能按 1:5000 图号编号"},
      {Scheme(6, kSquare, TSheetNumbering::Serial), "1:10000 没有正方形分幅"},
      {Scheme(8, kSquare, TSheetNumbering::RowColumn, "XX"), "测区代号只用于流水编号"},
      {Scheme(8, kSquare, TSheetNumbering::Serial, "A,B"), "含有控制字符或逗号"},
      {Scheme(8, kSquare, TSheetNumbering::Serial, "A\nB"), "含有控制字符或逗号"},
      {Scheme(8, kSquare, TSheetNumbering::Serial, std::string(65, 'x')), "测区代号太长"},
  };
  for (const Case& c : cases) {
    int seen = 0;
    try {
      StreamUrbanSheets({0, 0, 1000, 1000}, c.Scheme, [&](const TCustomMapUnion&) { ++seen; });
      ADD_FAILURE() << "no error for " << c.Message;
    } catch (const TInputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
    EXPECT_EQ(seen, 0);
  }
}
